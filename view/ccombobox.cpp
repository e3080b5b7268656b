#include "ccombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>
#include <QtMath>

namespace {
// Swallows the style changes that reach a box before it is first shown and while its
// popup does not exist yet: the box's own reaction to them is to build the popup. The
// style is read again when the box is laid out and shown, so nothing else is lost.
class PopupDeferral : public QObject
{
public:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::StyleChange)
            return false;
        auto *box = static_cast<QWidget *>(object);
        if (box->testAttribute(Qt::WA_WState_Visible))
            return false;
        // The popup is the box's only direct child frame.
        return !box->findChild<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    }
};
} // namespace

CComboBox::CComboBox(QWidget *parent)
    : QComboBox(parent)
{
    deferPopup(this);
    // The size follows the entries, which the cells refill on a change of language or
    // profile. (The box's own policy for that, AdjustToContents, builds the popup.)
    auto entriesChanged = [this] {
        m_hint = QSize();
        updateGeometry();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, entriesChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, entriesChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, entriesChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, entriesChanged);
}

void CComboBox::deferPopup(QComboBox *box)
{
    // One filter for every box, never deleted: boxes drop it when they are deleted.
    static PopupDeferral *deferral = new PopupDeferral;
    if (box)
        box->installEventFilter(deferral);
}

CComboBox::~CComboBox() = default;

void CComboBox::showPopup()
{
    QAbstractItemView *popup = view();
    const QFontMetrics metrics(popup->font());
    int width = this->width();
    for (int row = 0; row < count(); ++row) {
        const QRect bounds = metrics.boundingRect(itemText(row));
        width = qMax(width, bounds.right() - bounds.left() + 25);
    }
    popup->setMinimumWidth(width);
    QComboBox::showPopup();
}

QSize CComboBox::sizeHint() const
{
    if (m_hint.isValid())
        return m_hint;
    // Measured as the toolkit measures a box whose entries carry icons: the widest text,
    // the icon and a gap of 4 pixels in front of it, inside the style's frame.
    const QFontMetrics metrics = fontMetrics();
    const bool withIcon = icon && !icon->isNull();
    int width = 0;
    for (int row = 0; row < count(); ++row)
        width = qMax(width, metrics.boundingRect(itemText(row)).width());
    if (count() == 0)
        width = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    int height = qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2;
    if (withIcon) {
        width += iconSize().width() + 4;
        height = qMax(height, iconSize().height() + 2);
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
    return m_hint;
}

QSize CComboBox::minimumSizeHint() const
{
    return sizeHint();
}

void CComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_hint = QSize();
    QComboBox::changeEvent(event);
}

void CComboBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void CComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (icon)
        option.currentIcon = *icon;
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
