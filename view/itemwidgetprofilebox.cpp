/*
 * Lets the box shrink below its content's width and paints the text elided, leaving measuring and
 * drawing to CComboBox helpers fed with the box's current style option.
 */
#include "itemwidgetprofilebox.h"

#include "ccombobox.h"

#include <QStyleOptionComboBox>

ItemWidgetProfileBox::ItemWidgetProfileBox(QWidget *parent)
    : XqProfileBox(parent)
{ }

ItemWidgetProfileBox::~ItemWidgetProfileBox() = default;

QSize ItemWidgetProfileBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize least = CComboBox::boxSize(this, option, CComboBox::leastTextWidth(this),
                                           !option.currentIcon.isNull());
    // Only the width may shrink: a hint of 200x24 with a least width of 60 gives 60x24.
    return QSize(qMin(hint.width(), least.width()), hint.height());
}

QString ItemWidgetProfileBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return CComboBox::fittingText(this, option);
}

void ItemWidgetProfileBox::paintEvent(QPaintEvent *)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    CComboBox::paintElided(this, option, nullptr);
}
