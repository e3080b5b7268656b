/*
 * Keeps three time edits, a trim bar and two labels in step with the trim start and length of the
 * session's working input. A typed time or a moved handle goes through a setter that limits it,
 * then through store(), which writes the range, refreshes the controls and announces the change. A
 * rejected or unchanged value only refreshes the controls, so they fall back to the stored range.
 * The refresh runs under a guard that the change handlers test, or it would come back as a new
 * edit.
 */
#include "xqtrimpagebinder.h"

#include "xqeditsession.h"

#include <bqtrimseekingbar.h>
#include <ciinput.h>

#include <QLabel>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>

namespace {
int secondsOf(const QTime &time)
{
    return QTime(0, 0).secsTo(time);
}
} // namespace

XqTrimPageBinder::XqTrimPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                                   const char *context)
    : XqEditPageBinder(session, panel, context)
    , ui(controls)
{
    for (QTimeEdit *edit : {ui.tmTrimStart, ui.tmTrimEnd, ui.tmTrimLength}) {
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
    }
    connect(ui.tmTrimStart, &QTimeEdit::timeChanged, this, &XqTrimPageBinder::onStartEdited);
    connect(ui.tmTrimEnd, &QTimeEdit::timeChanged, this, &XqTrimPageBinder::onEndEdited);
    connect(ui.tmTrimLength, &QTimeEdit::timeChanged, this, &XqTrimPageBinder::onLengthEdited);
    connect(ui.trimBar, &BqTrimSeekingBar::trimStartChanged, this,
            &XqTrimPageBinder::onBarStartMoved);
    connect(ui.trimBar, &BqTrimSeekingBar::trimEndChanged, this, &XqTrimPageBinder::onBarEndMoved);
}

QString XqTrimPageBinder::timeText(int seconds)
{
    seconds = std::max(0, seconds);
    // For example 3725 seconds: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5 give 01:02:05.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QTime XqTrimPageBinder::shownTime(int seconds)
{
    // QTime wraps at midnight, so without the upper limit 90000 seconds (25 hours) would show as
    // 01:00:00 instead of 23:59:59.
    return QTime(0, 0).addSecs(std::clamp(seconds, 0, MaxShownSeconds));
}

int XqTrimPageBinder::duration() const
{
    return int(m_session->duration());
}

int XqTrimPageBinder::start() const
{
    return int(m_session->input()->trimStart);
}

int XqTrimPageBinder::length() const
{
    return int(m_session->input()->trimLength);
}

int XqTrimPageBinder::end() const
{
    const CIInput *input = m_session->input();
    // Added before it is truncated, so it can be one more than start() + length(): a start of 1.6
    // and a length of 2.6 end at 4, while the truncated parts give 1 + 2 = 3.
    return int(input->trimStart + input->trimLength);
}

void XqTrimPageBinder::show()
{
    Guard guard(this);
    const int total = duration();
    const QTime last = shownTime(total);
    // The limits come before the values: an edit still limited to a shorter previous source would
    // cut the new times.
    for (QTimeEdit *edit : {ui.tmTrimStart, ui.tmTrimEnd, ui.tmTrimLength})
        edit->setTimeRange(QTime(0, 0), last);
    ui.tmTrimStart->setTime(shownTime(start()));
    ui.tmTrimEnd->setTime(shownTime(start() + length()));
    ui.tmTrimLength->setTime(shownTime(length()));
    ui.trimBar->setRange(0, total);
    ui.trimBar->setTrimStartEnd(start(), end(), 1);
    ui.labelTrimStart->setText(panelText("%1").arg(timeText(start())));
    ui.labelTrimEnd->setText(panelText("%1").arg(timeText(start() + length())));
}

void XqTrimPageBinder::fill()
{
    show();
}

void XqTrimPageBinder::store(double start, double length)
{
    CIInput *input = m_session->input();
    input->trimStart = start;
    input->trimLength = length;
    // The controls are refreshed before the announcement, so a receiver of settingChanged finds
    // them already showing the new range.
    show();
    m_session->changed();
}

void XqTrimPageBinder::reset()
{
    store(0, m_session->duration());
}

void XqTrimPageBinder::setStart(int seconds)
{
    const int s = start();
    const int e = s + length();
    // Held one second before the end; a range too short for that keeps its start.
    const int c = std::min(seconds, e - 1);
    // With a range of 10 to 20, a typed 25 is held at 19 and leaves a length of 1. Asking for 10
    // again changes nothing, and show() only puts the controls right.
    if (c < 0 || c == s) {
        show();
        return;
    }
    store(c, e - c);
}

void XqTrimPageBinder::setLength(int seconds)
{
    const int s = start();
    int c = seconds > 0 ? seconds : 1;
    // With a 60 second source and a start of 50, a length of 30 is cut to 10. A start at or past
    // the truncated duration leaves 0 or less, which is refused below.
    c = std::min(c, duration() - s);
    if (c <= 0 || c == length()) {
        show();
        return;
    }
    // The stored start is passed on as it is, not through start(), so its fraction of a second
    // survives a change of length or end.
    store(m_session->input()->trimStart, c);
}

void XqTrimPageBinder::setEnd(int seconds)
{
    const int s = start();
    const int c = seconds > s ? seconds : s + 1;
    if (c == s + length()) {
        show();
        return;
    }
    // The end is not stored; it becomes a length, and setLength() also cuts it at the end of the
    // source.
    setLength(c - s);
}

void XqTrimPageBinder::onStartEdited(const QTime &time)
{
    if (!isGuarded())
        setStart(secondsOf(time));
}

void XqTrimPageBinder::onEndEdited(const QTime &time)
{
    if (!isGuarded())
        setEnd(secondsOf(time));
}

void XqTrimPageBinder::onLengthEdited(const QTime &time)
{
    if (!isGuarded())
        setLength(secondsOf(time));
}

void XqTrimPageBinder::onBarStartMoved(int seconds)
{
    if (isGuarded() || seconds == start())
        return;
    // The range is stored before the signal goes out, so a receiver that reads it gets the new
    // one.
    setStart(seconds);
    emit handleMoved(seconds);
}

void XqTrimPageBinder::onBarEndMoved(int seconds)
{
    if (isGuarded() || seconds == start() + length())
        return;
    setEnd(seconds);
    emit handleMoved(seconds);
}
