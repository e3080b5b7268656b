// The trim page of the simple edit panel: the used range of the source as a start, an
// end and a length (three time edits, in whole seconds), the two trim handles of the
// panel's seeking bar and the start and end labels beside its buttons.
//
// The range stays inside the source and at least one second long: a start at or after
// the end is held one second before the end, an end at or before the start one second
// after the start, a length that would pass the end of the source is cut to it, and a
// length of 0 becomes one second. The start and the length are what is stored (the end
// follows them); a change of the start keeps the end.
//
// A time edit shows a time of day, so it cannot show 24 hours or more: such a time is
// shown (and can be typed) as 23:59:59 at most, while the range itself, the trim bar and
// the labels keep the real times. The rules work on the stored times, never on what an
// edit shows, so a capped edit never cuts the range.
#pragma once

#include "xqeditpagebinder.h"

class BqTrimSeekingBar;
class QLabel;
class QTime;
class QTimeEdit;

class XqTrimPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    struct Controls
    {
        QTimeEdit *tmTrimStart;
        QTimeEdit *tmTrimEnd;
        QTimeEdit *tmTrimLength;
        BqTrimSeekingBar *trimBar;
        QLabel *labelTrimStart;
        QLabel *labelTrimEnd;
    };

    // The last time a time edit can show: 23:59:59.
    static constexpr int MaxShownSeconds = 24 * 3600 - 1;

    XqTrimPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                     const char *context);

    // "hh:mm:ss" of a number of seconds, as the panel's labels show it (24 hours or more
    // read on: 25:00:00).
    static QString timeText(int seconds);
    // The time a time edit shows for a number of seconds (at most 23:59:59).
    static QTime shownTime(int seconds);

    // The source's duration and the used range, in whole seconds (truncated).
    int duration() const;
    int start() const;
    int length() const;
    // Where the used range ends: the truncated sum of start and length.
    int end() const;

    // Shows the working input's range; the range itself is kept.
    void fill();
    // The whole source.
    void reset();
    // A new start, end or length, as if typed (the rules above apply).
    void setStart(int seconds);
    void setEnd(int seconds);
    void setLength(int seconds);

Q_SIGNALS:
    // The user moved a trim handle of the bar to seconds: the preview goes there.
    void handleMoved(int seconds);

private:
    void onStartEdited(const QTime &time);
    void onEndEdited(const QTime &time);
    void onLengthEdited(const QTime &time);
    void onBarStartMoved(int seconds);
    void onBarEndMoved(int seconds);
    // Stores a new range and shows it everywhere.
    void store(double start, double length);
    void show();

    Controls ui;
};
