#include "ccombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QStylePainter>
#include <QWheelEvent>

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
