/*
 * Treats the edited time as a count of seconds since midnight, so stepping is plain addition that
 * carries between sections. The total length is held only as the maximum time, which also bounds
 * each step in a known section.
 */
#include "bqautotimeeidt.h"

#include <QLineEdit>

namespace {
constexpr int LastSecondOfDay = 24 * 3600 - 1;
}

BqAutoTimeEidt::BqAutoTimeEidt(QWidget *parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("hh:mm:ss"));
    setTimeRange(QTime(0, 0), timeFromSeconds(LastSecondOfDay));
    setTime(QTime(0, 0));
    setCurrentSection(QDateTimeEdit::SecondSection);
    setContextMenuPolicy(Qt::PreventContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::PreventContextMenu);
}

BqAutoTimeEidt::~BqAutoTimeEidt() = default;

QTime BqAutoTimeEidt::timeFromSeconds(int seconds)
{
    return QTime(0, 0).addSecs(qBound(0, seconds, LastSecondOfDay));
}

int BqAutoTimeEidt::secondsOf(const QTime &time)
{
    // An invalid time counts as 0, the same as midnight.
    return time.isValid() ? QTime(0, 0).secsTo(time) : 0;
}

void BqAutoTimeEidt::setTotalSeconds(int seconds)
{
    setTimeRange(QTime(0, 0), timeFromSeconds(seconds));
}

void BqAutoTimeEidt::stepBy(int steps)
{
    int unit = 1;
    switch (currentSection()) {
    case QDateTimeEdit::HourSection:
        unit = 3600;
        break;
    case QDateTimeEdit::MinuteSection:
        unit = 60;
        break;
    case QDateTimeEdit::SecondSection:
        break;
    default:
        QTimeEdit::stepBy(steps);
        return;
    }
    // The sum is made in 64 bits so that a large step count cannot overflow before it is bounded.
    // One step up in the minutes at 00:59:30 gives 3570 + 60 = 3630, shown as 01:00:30.
    const qint64 target = qint64(seconds()) + qint64(steps) * unit;
    const int bounded
        = int(qBound(qint64(secondsOf(minimumTime())), target, qint64(secondsOf(maximumTime()))));
    const QDateTimeEdit::Section section = currentSection();
    setTime(timeFromSeconds(bounded));
    // Keep the section the user steps in.
    setCurrentSection(section);
    setSelectedSection(section);
}

QAbstractSpinBox::StepEnabled BqAutoTimeEidt::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // Compares whole times, not sections: at 00:01:00 the seconds read 00, yet a step down to
    // 00:00:59 stays possible.
    StepEnabled enabled = StepNone;
    if (time() > minimumTime())
        enabled |= StepDownEnabled;
    if (time() < maximumTime())
        enabled |= StepUpEnabled;
    return enabled;
}
