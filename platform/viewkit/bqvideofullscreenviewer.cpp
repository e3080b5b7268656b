/*
 * Shows the video in a frameless window with a borrowed control bar that appears on pointer
 * movement and disappears after a pause. showBar() places the bar and restarts the single-shot
 * timer, whose timeout runs hideBarWhenIdle(). The bar is reparented to the viewer while in use,
 * and releaseBar() hands it back, so the previous parent must be noted before the change.
 */
#include "bqvideofullscreenviewer.h"

#include <QKeyEvent>
#include <QMouseEvent>

BqVideoFullScreenViewer::BqVideoFullScreenViewer(QWidget *parent)
    : BqVideoViewer(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Without tracking, moves would arrive only while a button is held, and the bar would not
    // reappear.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(3000);
    connect(&m_hideTimer, &QTimer::timeout, this, &BqVideoFullScreenViewer::hideBarWhenIdle);
}

BqVideoFullScreenViewer::~BqVideoFullScreenViewer()
{
    // The bar is a child at this point, and ~QWidget would delete it with the viewer.
    releaseBar();
}

void BqVideoFullScreenViewer::setControlBar(QWidget *bar)
{
    if (bar == m_bar)
        return;
    releaseBar();
    if (!bar)
        return;
    m_bar = bar;
    m_barParent = bar->parentWidget();
    bar->setParent(this);
    bar->hide();
    placeBar();
    if (isVisible())
        showBar();
}

void BqVideoFullScreenViewer::releaseBar()
{
    m_hideTimer.stop();
    if (!m_bar)
        return;
    QWidget *bar = m_bar;
    m_bar = nullptr;
    bar->hide();
    // If the former parent has been deleted, the QPointer is null and the bar is left without a
    // parent.
    bar->setParent(m_barParent);
    m_barParent = nullptr;
}

void BqVideoFullScreenViewer::setAutoHideDelay(int msec)
{
    m_hideTimer.setInterval(qMax(0, msec));
}

void BqVideoFullScreenViewer::placeBar()
{
    if (!m_bar)
        return;
    const int height = qMin(m_bar->sizeHint().height(), this->height());
    m_bar->setGeometry(0, this->height() - height, width(), height);
}

void BqVideoFullScreenViewer::showBar()
{
    unsetCursor();
    if (m_bar) {
        placeBar();
        m_bar->show();
        m_bar->raise();
    }
    m_hideTimer.start();
}

void BqVideoFullScreenViewer::hideBarWhenIdle()
{
    // The timer is single-shot, so it must be started again to check later whether the pointer has
    // left the bar.
    if (m_bar && m_bar->isVisible() && m_bar->underMouse()) {
        m_hideTimer.start();
        return;
    }
    if (m_bar)
        m_bar->hide();
    // The pointer is hidden even when there is no bar.
    setCursor(Qt::BlankCursor);
}

void BqVideoFullScreenViewer::showEvent(QShowEvent *event)
{
    BqVideoViewer::showEvent(event);
    // Shown at first, so the user finds the controls.
    showBar();
}

void BqVideoFullScreenViewer::hideEvent(QHideEvent *event)
{
    m_hideTimer.stop();
    unsetCursor();
    BqVideoViewer::hideEvent(event);
}

void BqVideoFullScreenViewer::resizeEvent(QResizeEvent *event)
{
    BqVideoViewer::resizeEvent(event);
    placeBar();
}

void BqVideoFullScreenViewer::mouseMoveEvent(QMouseEvent *event)
{
    showBar();
    BqVideoViewer::mouseMoveEvent(event);
}

void BqVideoFullScreenViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        hide();
        event->accept();
        return;
    }
    BqVideoViewer::mouseDoubleClickEvent(event);
}

void BqVideoFullScreenViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    BqVideoViewer::keyPressEvent(event);
}
