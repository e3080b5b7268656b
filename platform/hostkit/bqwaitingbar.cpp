/*
 * An endless progress bar: a timer advances m_position and requests a repaint, and paintEvent()
 * turns that position into a block sliding from left to right. The timer runs only while the
 * widget is shown.
 */
#include "bqwaitingbar.h"

#include <QPainter>
#include <QTimerEvent>

BqWaitingBar::BqWaitingBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BqWaitingBar::sizeHint() const
{
    return QSize(200, 12);
}

void BqWaitingBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect bar = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(bar);
    const int blockWidth = qMax(8, width() / 5);
    const int travel = width() + blockWidth;
    // The block enters and leaves fully hidden. At width 200 it is 40 wide and travel is 240, so x
    // runs from -40 to 199; steps of 4 every 40 ms make one pass in 2.4 seconds.
    const int x = (m_position % qMax(1, travel)) - blockWidth;
    painter.fillRect(QRect(x, 1, blockWidth, height() - 2), palette().color(QPalette::Highlight));
}

void BqWaitingBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_position += qMax(2, width() / 50);
    update();
}

void BqWaitingBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(40, this);
}

void BqWaitingBar::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
