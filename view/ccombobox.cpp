#include "ccombobox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QIcon>
#include <QStylePainter>
#include <QWheelEvent>

CComboBox::CComboBox(QWidget *parent)
    : QComboBox(parent)
{ }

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
