/*
 * Limits a slider's user moves to a usable range and paints that range on the groove. The ends are
 * stored as given and bounded to the slider's range each time they are read, so painting and
 * userBound() follow later changes of minimum or maximum. Show-only mode turns off input and the
 * handle and changes how the range is coloured.
 */
#include "bqplayseekingbar.h"

#include <QPainter>

#include <limits>

BqPlaySeekingBar::BqPlaySeekingBar(QWidget *parent)
    : BqPlaySeekingBar(Qt::Horizontal, parent)
{ }

// The widest possible ends make the whole range usable, whatever range the slider gets later.
BqPlaySeekingBar::BqPlaySeekingBar(Qt::Orientation orientation, QWidget *parent)
    : BqSlider(orientation, parent)
    , m_usableStart(std::numeric_limits<int>::min())
    , m_usableEnd(std::numeric_limits<int>::max())
{ }

BqPlaySeekingBar::~BqPlaySeekingBar() = default;

void BqPlaySeekingBar::setUsableRange(int start, int end)
{
    m_usableStart = qMin(start, end);
    m_usableEnd = qMax(start, end);
    update();
}

void BqPlaySeekingBar::setMinUsablePos(int start)
{
    m_usableStart = start;
    m_usableEnd = qMax(m_usableEnd, qint64(start));
    update();
}

void BqPlaySeekingBar::setMaxUsablePos(int end)
{
    m_usableEnd = end;
    m_usableStart = qMin(m_usableStart, qint64(end));
    update();
}

int BqPlaySeekingBar::minUsablePos() const
{
    // Bounding on reading loses nothing: a stored start of 50 reads as 30 while the maximum is 30,
    // and as 50 again once the maximum is 100.
    return int(qBound(qint64(minimum()), m_usableStart, qint64(maximum())));
}

int BqPlaySeekingBar::maxUsablePos() const
{
    return int(qBound(qint64(minimum()), m_usableEnd, qint64(maximum())));
}

void BqPlaySeekingBar::setTrimRangeShowOnly(bool showOnly)
{
    // Returning early matters: a second call with true would save NoFocus as the policy to
    // restore.
    if (showOnly == m_showOnly)
        return;
    if (showOnly)
        m_focusPolicy = focusPolicy();
    m_showOnly = showOnly;
    setFocusPolicy(showOnly ? Qt::NoFocus : m_focusPolicy);
    update();
}

void BqPlaySeekingBar::setUsableColor(const QColor &color)
{
    m_usableColor = color;
    update();
}

QColor BqPlaySeekingBar::effectiveUsable() const
{
    if (m_usableColor.isValid())
        return m_usableColor;
    return palette().color(QPalette::Highlight).lighter(160);
}

int BqPlaySeekingBar::userBound(int value) const
{
    return qBound(minUsablePos(), value, maxUsablePos());
}

void BqPlaySeekingBar::paintTrack(QPainter &painter)
{
    // Painted from back to front: the groove, then the usable range, then the played part over it,
    // which stops at the usable end even when the position lies beyond.
    paintGroove(painter);
    // Shown only, the range is all there is to see: it takes the strong colour.
    fillGrooveSpan(painter, minUsablePos(), maxUsablePos(),
                   m_showOnly ? effectiveFill() : effectiveUsable());
    // The part of the usable range already played.
    if (!m_showOnly && sliderPosition() > minUsablePos())
        fillGrooveSpan(painter, minUsablePos(), qMin(sliderPosition(), maxUsablePos()),
                       effectiveFill());
}

void BqPlaySeekingBar::paintHandles(QPainter &painter)
{
    if (!m_showOnly)
        BqSlider::paintHandles(painter);
}
