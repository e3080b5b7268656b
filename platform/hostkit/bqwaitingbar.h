// A busy indicator: a block that sweeps across the bar while the widget is
// shown. It animates only while visible, so hidden bars cost nothing.
#pragma once

#include "hostkit_export.h"

#include <QBasicTimer>
#include <QWidget>

class HOSTKIT_EXPORT BqWaitingBar : public QWidget
{
    Q_OBJECT
public:
    explicit BqWaitingBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    int position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_position = 0;
};
