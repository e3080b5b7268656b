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

QSize CComboBox::boxSize(const QWidget *box, const QStyleOptionComboBox &option, int textWidth,
                         bool withIcon)
{
    // As the toolkit measures a box whose entries carry icons: the text, the icon and a
    // gap of 4 pixels in front of it, inside the style's frame.
    const QFontMetrics metrics = box->fontMetrics();
    int width = textWidth;
    int height = qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2;
    if (withIcon) {
        width += option.iconSize.width() + 4;
        height = qMax(height, option.iconSize.height() + 2);
    }
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), box);
}

int CComboBox::leastTextWidth(const QWidget *box)
{
    return 8 * box->fontMetrics().horizontalAdvance(QLatin1Char('x'));
}

QString CComboBox::fittingText(const QWidget *box, const QStyleOptionComboBox &option)
{
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    // The label leaves a pixel on either side, and the icon and its gap in front.
    int room = field.width() - 2;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    const QFontMetrics metrics = box->fontMetrics();
    if (metrics.horizontalAdvance(option.currentText) <= room)
        return option.currentText;
    return metrics.elidedText(option.currentText, Qt::ElideMiddle, qMax(0, room));
}

QString CComboBox::paintElided(QWidget *box, QStyleOptionComboBox &option, const QIcon *icon)
{
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (icon)
        option.currentIcon = *icon;
    option.currentText = fittingText(box, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    return option.currentText;
}

QStyleOptionComboBox CComboBox::labelOption() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (icon)
        option.currentIcon = *icon;
    return option;
}

int CComboBox::widestText() const
{
    const QFontMetrics metrics = fontMetrics();
    if (count() == 0)
        return 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    int width = 0;
    for (int row = 0; row < count(); ++row)
        width = qMax(width, metrics.boundingRect(itemText(row)).width());
    return width;
}

QSize CComboBox::sizeHint() const
{
    if (!m_hint.isValid())
        m_hint = boxSize(this, labelOption(), widestText(), icon && !icon->isNull());
    return m_hint;
}

QSize CComboBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const int text = widestText();
    const int least = leastTextWidth(this);
    return text <= least ? hint : QSize(hint.width() - (text - least), hint.height());
}

QString CComboBox::shownText() const
{
    return fittingText(this, labelOption());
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
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString whole = option.currentText;
    const QString shown = paintElided(this, option, icon);
    const QString tip = shown == whole ? QString() : whole;
    if (toolTip() != tip)
        setToolTip(tip);
}
