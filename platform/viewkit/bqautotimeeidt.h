// A time edit for positions and lengths in whole seconds, shown "hh:mm:ss"
// with the seconds section current and no context menu. Stepping carries
// across sections: one step up from 00:00:59 gives 00:01:00, and steps stop at
// the ends of the range instead of wrapping. Setting a time emits timeChanged
// at once (as QTimeEdit does), so a handler that puts a clamped time back sees
// that time come through itself.
//
// setTotalSeconds gives the range 00:00:00 to the total; a total below 0
// counts as 0 and one past a day as 23:59:59, the last time an edit of a
// time of day can hold.
#pragma once

#include "viewkit_export.h"

#include <QTimeEdit>

class VIEWKIT_EXPORT BqAutoTimeEidt : public QTimeEdit
{
    Q_OBJECT
public:
    explicit BqAutoTimeEidt(QWidget *parent = nullptr);
    ~BqAutoTimeEidt() override;

    void setTotalSeconds(int seconds);
    int totalSeconds() const { return secondsOf(maximumTime()); }
    // The time shown, counted in seconds from 00:00:00.
    int seconds() const { return secondsOf(time()); }

    // The time of day that many seconds after midnight, held to 0..23:59:59.
    static QTime timeFromSeconds(int seconds);
    static int secondsOf(const QTime &time);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};
