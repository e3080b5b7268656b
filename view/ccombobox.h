// The combo box of the audio-track and subtitle cells: a popup at least as wide as its
// widest entry, a wheel that never changes the entry (the event goes on to the list
// view, which scrolls), and an optional icon painted in front of the current entry.
// The icon is lent by its owner (the skin holder, which lives as long as the process)
// and is not owned. The box is as wide as its widest entry with that icon in front,
// and follows its entries when they change.
//
// deferPopup() keeps a combo box (this one or any other, such as the profile box) from
// building its popup before it is first shown: under an application style sheet Qt
// builds the popup (a list view with scroll bars) on every style change, and every
// row widget gets one when the view takes it in, so each row would carry three unused
// popups.
#pragma once

#include <QComboBox>
#include <QSize>

class QIcon;

class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget *parent = nullptr);
    ~CComboBox() override;

    void setIcon(const QIcon *newIcon)
    {
        icon = newIcon;
        m_hint = QSize();
        updateGeometry();
        update();
    }
    const QIcon *currentIcon() const { return icon; }

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Defers the box's popup until the box is shown or opened.
    static void deferPopup(QComboBox *box);

protected:
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QIcon *icon = nullptr;
    mutable QSize m_hint;
};
