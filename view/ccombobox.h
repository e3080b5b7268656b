// The combo box of the audio-track and subtitle cells: a popup at least as wide as its
// widest entry, a wheel that never changes the entry (the event goes on to the list
// view, which scrolls), and an optional icon painted in front of the current entry.
// The icon is lent by its owner (the skin holder, which lives as long as the process)
// and is not owned.
//
// The box asks for the width of its widest entry with that icon in front (and again when
// the entries change); a row narrower than that may give it less, down to a few
// characters, and the box then shows its text elided in the middle, with the whole text
// as its tool tip, never cut. The row's profile box paints the same way (paintElided).
//
// deferPopup() keeps a combo box (this one or any other, such as the profile box) from
// building its popup before it is first shown: under an application style sheet Qt
// builds the popup (a list view with scroll bars) on every style change, and every
// row widget gets one when the view takes it in, so each row would carry three unused
// popups.
#pragma once

#include <QComboBox>
#include <QSize>
#include <QStyleOptionComboBox>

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
    // The current entry's text as the box shows it at its width.
    QString shownText() const;

    // Defers the box's popup until the box is shown or opened.
    static void deferPopup(QComboBox *box);

    // For combo boxes of the rows: the size of a box around a text of that width (and the
    // icon when there is one), as the style frames it; the fewest pixels of text a box
    // of a row is given before it elides; and the painting of a box from its style option,
    // with the lent icon (when not null) and the text elided in the middle when it does
    // not fit, which returns the text shown.
    static QSize boxSize(const QWidget *box, const QStyleOptionComboBox &option, int textWidth,
                         bool withIcon);
    static int leastTextWidth(const QWidget *box);
    static QString paintElided(QWidget *box, QStyleOptionComboBox &option, const QIcon *icon);
    static QString fittingText(const QWidget *box, const QStyleOptionComboBox &option);

protected:
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The option the box paints with: its own, with the lent icon.
    QStyleOptionComboBox labelOption() const;
    int widestText() const;

    const QIcon *icon = nullptr;
    mutable QSize m_hint;
};
