/*
 * Keeps two trim positions next to the slider's own value, draws them as wedges under the groove
 * and lets the left button drag them. Where both positions may need repair, after setTrimStartEnd
 * or a new range, normalise() settles them together; where one moves, boundedStart() or
 * boundedEnd() holds it against the other. A press is offered to the trim handles first, and
 * m_drag then decides whether moves and releases are handled here or by BqSlider. Signals come
 * from dragging alone, after the new position is stored.
 */
#include "bqtrimseekingbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <limits>

BqTrimSeekingBar::BqTrimSeekingBar(QWidget *parent)
    : BqTrimSeekingBar(Qt::Horizontal, parent)
{ }

BqTrimSeekingBar::BqTrimSeekingBar(Qt::Orientation orientation, QWidget *parent)
    : BqSlider(orientation, parent)
    , m_start(minimum())
    , m_end(maximum())
{ }

BqTrimSeekingBar::~BqTrimSeekingBar() = default;

void BqTrimSeekingBar::setTrimRangeColor(const QColor &color)
{
    m_rangeColor = color;
    update();
}

void BqTrimSeekingBar::setTrimHandleColor(const QColor &color)
{
    m_handleColor = color;
    update();
}

QColor BqTrimSeekingBar::effectiveRange() const
{
    return m_rangeColor.isValid() ? m_rangeColor
                                  : palette().color(QPalette::Highlight).lighter(160);
}

QColor BqTrimSeekingBar::effectiveTrimHandle() const
{
    return m_handleColor.isValid() ? m_handleColor : effectiveFill();
}

void BqTrimSeekingBar::normalise()
{
    // The span is taken in 64 bits because a range with a negative minimum and a large maximum can
    // exceed an int.
    const qint64 span = qint64(maximum()) - minimum();
    if (span < m_minLength) {
        m_start = minimum();
        m_end = maximum();
        return;
    }
    m_start = qBound(minimum(), m_start, maximum());
    m_end = qBound(minimum(), m_end, maximum());
    // With range 0 to 100 and minimum length 10, 40/30 becomes 40/50, while 95/97 becomes 90/100
    // because 95 + 10 lies beyond the range. The start cannot fall below the minimum here, since
    // shorter spans returned above.
    if (qint64(m_end) - m_start < m_minLength) {
        if (qint64(m_start) + m_minLength <= maximum())
            m_end = m_start + m_minLength;
        else {
            m_end = maximum();
            m_start = maximum() - m_minLength;
        }
    }
}

int BqTrimSeekingBar::boundedStart(int start) const
{
    // When the range is shorter than the minimum length, the latest start would lie before the
    // range. Raising it to minimum() keeps the limits given to qBound in order: range 0 to 5, end
    // 5 and length 10 give -5, raised to 0.
    const qint64 latest = qint64(m_end) - m_minLength;
    return int(qBound(qint64(minimum()), qint64(start), qMax(latest, qint64(minimum()))));
}

int BqTrimSeekingBar::boundedEnd(int end) const
{
    const qint64 earliest = qint64(m_start) + m_minLength;
    return int(qBound(qMin(earliest, qint64(maximum())), qint64(end), qint64(maximum())));
}

void BqTrimSeekingBar::setTrimStartEnd(int start, int end, int minLength)
{
    // Must be set before normalise(), which reads it.
    m_minLength = qMax(0, minLength);
    m_start = start;
    m_end = end;
    normalise();
    update();
}

void BqTrimSeekingBar::onTrimStartChanged(int start)
{
    m_start = boundedStart(start);
    update();
}

void BqTrimSeekingBar::onTrimEndChanged(int end)
{
    m_end = boundedEnd(end);
    update();
}

void BqTrimSeekingBar::onTrimLengthChanged(int length)
{
    // The sum is formed in 64 bits and cut to int before boundedEnd() sees it. A negative length
    // therefore ends at the minimum length after the start, or at the end of the range if that is
    // nearer.
    onTrimEndChanged(int(qBound(qint64(std::numeric_limits<int>::min()), qint64(m_start) + length,
                                qint64(std::numeric_limits<int>::max()))));
}

void BqTrimSeekingBar::sliderChange(SliderChange change)
{
    // The handles are repaired before the base class reacts, so whatever it triggers already finds
    // them inside the new range.
    if (change == SliderRangeChange)
        normalise();
    BqSlider::sliderChange(change);
}

QRect BqTrimSeekingBar::trimHandleRect(bool end) const
{
    const int at = pixelForValue(end ? m_end : m_start);
    // The box begins just under the groove and reaches TrimHandleHeight past the round handle's
    // radius. With the present constants it starts 3 pixels below the centre line and is 11 thick
    // (6 - 2 - 1 + 8).
    return axisRect(at - TrimHandleWidth / 2, grooveCentre() + GrooveThickness / 2 + 1,
                    TrimHandleWidth,
                    HandleDiameter / 2 - GrooveThickness / 2 - 1 + TrimHandleHeight);
}

void BqTrimSeekingBar::paintTrack(QPainter &painter)
{
    paintGroove(painter);
    fillGrooveSpan(painter, m_start, m_end, effectiveRange());
}

void BqTrimSeekingBar::paintTrimHandle(QPainter &painter, bool end) const
{
    // A wedge under the groove, its point on the trim position.
    const QRect box = trimHandleRect(end);
    const double at = pixelForValue(end ? m_end : m_start) + 0.5;
    const double tip = isHorizontal() ? box.top() : box.left();
    const double base = tip + (isHorizontal() ? box.height() : box.width()) - 1;
    // Swaps the axes for a vertical bar, so one set of along/across coordinates describes the
    // wedge in both orientations.
    auto point = [this](double along, double across) {
        return isHorizontal() ? QPointF(along, across) : QPointF(across, along);
    };
    QPainterPath wedge;
    wedge.moveTo(point(at, tip));
    wedge.lineTo(point(at + TrimHandleWidth / 2.0 - 0.5, base));
    wedge.lineTo(point(at - TrimHandleWidth / 2.0 + 0.5, base));
    wedge.closeSubpath();
    painter.setPen(QPen(effectiveHandleBorder(), 1));
    painter.setBrush(effectiveTrimHandle());
    painter.drawPath(wedge);
}

void BqTrimSeekingBar::paintHandles(QPainter &painter)
{
    // The play handle is painted last and stays on top where it meets a wedge; the end wedge
    // likewise covers the start wedge.
    paintTrimHandle(painter, false);
    paintTrimHandle(painter, true);
    BqSlider::paintHandles(painter);
}

BqTrimSeekingBar::Drag BqTrimSeekingBar::trimHandleAt(const QPoint &point) const
{
    const bool onStart = trimHandleRect(false).contains(point);
    const bool onEnd = trimHandleRect(true).contains(point);
    if (onStart && onEnd) {
        // Both under the pointer: the nearer one, and at one place the one on
        // the pointer's side.
        const int along = alongOf(point);
        const int start = pixelForValue(m_start);
        const int end = pixelForValue(m_end);
        // Pixels are compared, not values, so different values that share a pixel count as one
        // place. With both at pixel 100 on a bar that is not upside down, a press at 97 takes the
        // start and one at 103 the end, so each can be pulled away from the other.
        if (start == end)
            return (along < start) != isUpsideDown() ? Drag::Start : Drag::End;
        return qAbs(along - start) <= qAbs(along - end) ? Drag::Start : Drag::End;
    }
    return onStart ? Drag::Start : onEnd ? Drag::End : Drag::None;
}

void BqTrimSeekingBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const Drag drag = event->button() == Qt::LeftButton ? trimHandleAt(point) : Drag::None;
    if (drag == Drag::None) {
        BqSlider::mousePressEvent(event);
        return;
    }
    m_drag = drag;
    // Remembers where on the handle it was caught, so it does not jump on the first move: caught
    // at pixel 103 with the handle at 100, a move to 110 asks for the value at 107.
    m_dragOffset = alongOf(point) - pixelForValue(drag == Drag::Start ? m_start : m_end);
    event->accept();
}

void BqTrimSeekingBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None) {
        BqSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const int value = valueForPixel(alongOf(event->position().toPoint()) - m_dragOffset);
    const bool start = m_drag == Drag::Start;
    int &handle = start ? m_start : m_end;
    const int bounded = start ? boundedStart(value) : boundedEnd(value);
    // Moves within one value, or against a limit, end here without a signal.
    if (bounded == handle)
        return;
    handle = bounded;
    update();
    if (start)
        Q_EMIT trimStartChanged(bounded);
    else
        Q_EMIT trimEndChanged(bounded);
}

void BqTrimSeekingBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a trim drag goes to the base and leaves the drag running.
    if (m_drag == Drag::None || event->button() != Qt::LeftButton) {
        BqSlider::mouseReleaseEvent(event);
        return;
    }
    m_drag = Drag::None;
    event->accept();
}
