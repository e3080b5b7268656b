// The output profile box of a row: an XqProfileBox that a narrow row may give less than
// the width of its profile's name, down to a few characters; it then shows the name
// elided in the middle, as the row's track boxes do (CComboBox::paintElided), and keeps
// its tool tip (the profile's description).
//
// Made by the profile cell, which it owns as a Qt child.
#pragma once

#include <xqprofilebox.h>

class ItemWidgetProfileBox : public XqProfileBox
{
    Q_OBJECT
public:
    explicit ItemWidgetProfileBox(QWidget *parent = nullptr);
    ~ItemWidgetProfileBox() override;

    QSize minimumSizeHint() const override;
    // The current profile's name as the box shows it at its width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
