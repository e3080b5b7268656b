// A video viewer in a window of its own, without frame, that its owner places
// over a whole screen. A control bar handed to it (setControlBar) shows along
// the bottom edge when the pointer moves and hides again, with the pointer,
// after a few seconds of stillness (not while the pointer is over the bar).
// Escape or a double click leaves full screen: the viewer hides itself; its
// owner sees the Hide event through its event filter.
//
// The viewer borrows the bar: setControlBar(nullptr), or a new bar, gives the
// old one back to the parent it had (hidden); a bar deleted elsewhere is
// dropped. The viewer never deletes a bar.
#pragma once

#include "bqvideoviewer.h"

#include <QPointer>
#include <QTimer>

class VIEWKIT_EXPORT BqVideoFullScreenViewer : public BqVideoViewer
{
    Q_OBJECT
public:
    explicit BqVideoFullScreenViewer(QWidget *parent = nullptr);
    ~BqVideoFullScreenViewer() override;

    void setControlBar(QWidget *bar);
    QWidget *controlBar() const { return m_bar; }

    // How long the bar stays after the pointer stops, in milliseconds (3000).
    void setAutoHideDelay(int msec);
    int autoHideDelay() const { return m_hideTimer.interval(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeBar();
    void showBar();
    void hideBarWhenIdle();
    void releaseBar();

    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_barParent;
    QTimer m_hideTimer;
};
