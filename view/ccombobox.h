// The combo box of the audio-track and subtitle cells: a popup at least as wide as its
// widest entry, a wheel that never changes the entry (the event goes on to the list
// view, which scrolls), and an optional icon painted in front of the current entry.
// The icon is lent by its owner (the skin holder, which lives as long as the process)
// and is not owned.
#pragma once

#include <QComboBox>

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
        update();
    }
    const QIcon *currentIcon() const { return icon; }

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QIcon *icon = nullptr;
};
