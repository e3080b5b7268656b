/*
 * Computes where a rectangle may lie in a frame of whole pixels. Direct changes go through
 * bounded(), which corrects a rectangle, or accept(), which refuses it, and both work against the
 * current frame and minimum size. The drag functions only compute an answer from the rectangle
 * passed in, so the caller has to store the result with setRect(). Both kinds read the kept
 * proportion through ratio(), always as logical width over height, so a ratio given as displayed
 * needs no separate handling elsewhere.
 */
#include "bqfocusrectgeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

BqFocusRectGeometry::BqFocusRectGeometry() = default;

void BqFocusRectGeometry::setFrame(const QSize &frame)
{
    // An unusable frame is stored as a default QSize, which isValid() rejects; bounded() then
    // passes the rectangle through until a real frame arrives and corrects it.
    m_frame = frame.width() > 0 && frame.height() > 0 ? frame : QSize();
    m_rect = bounded(m_rect);
}

void BqFocusRectGeometry::setPixelAspect(double aspect)
{
    // A NaN fails the comparison with 0 and so becomes 1 too; ratio() divides by this value and
    // needs it positive and finite.
    m_pixelAspect = aspect > 0 && std::isfinite(aspect) ? aspect : 1;
}

void BqFocusRectGeometry::setMinimumSize(const QSize &size)
{
    m_minimum = size;
    m_rect = bounded(m_rect);
}

QSize BqFocusRectGeometry::minimumSize() const
{
    QSize minimum(qMax(1, m_minimum.width()), qMax(1, m_minimum.height()));
    if (isValid())
        minimum = minimum.boundedTo(m_frame);
    return minimum;
}

QRect BqFocusRectGeometry::bounded(const QRect &rect) const
{
    if (!isValid())
        return rect;
    // The size is settled before the position, because the room left for x and y depends on it. In
    // a frame 100 wide, a rectangle at x 90 with width 50 has its x limited to 100 - 50 = 50.
    const QSize minimum = minimumSize();
    const int width = qBound(minimum.width(), rect.width(), m_frame.width());
    const int height = qBound(minimum.height(), rect.height(), m_frame.height());
    return QRect(qBound(0, rect.x(), m_frame.width() - width),
                 qBound(0, rect.y(), m_frame.height() - height), width, height);
}

void BqFocusRectGeometry::setRect(const QRect &rect)
{
    m_rect = bounded(rect);
}

void BqFocusRectGeometry::keepRatioByLogic(int width, int height)
{
    // The sides are stored even when they are not positive; the None mode keeps ratio() from
    // dividing by them. The current rectangle is not reshaped here: fittedToRatio() computes that
    // on request.
    m_ratioMode = width > 0 && height > 0 ? RatioMode::Logic : RatioMode::None;
    m_ratioWidth = width;
    m_ratioHeight = height;
}

void BqFocusRectGeometry::keepRatioByView(int width, int height)
{
    m_ratioMode = width > 0 && height > 0 ? RatioMode::View : RatioMode::None;
    m_ratioWidth = width;
    m_ratioHeight = height;
}

void BqFocusRectGeometry::clearRatio()
{
    m_ratioMode = RatioMode::None;
}

double BqFocusRectGeometry::ratio() const
{
    switch (m_ratioMode) {
    case RatioMode::Logic:
        return double(m_ratioWidth) / m_ratioHeight;
    case RatioMode::View:
        // Dividing by the pixel aspect turns a displayed ratio into a logical one. For 16:9 on
        // screen with pixels twice as wide as tall, the logical ratio is 16 / 9 / 2, about 0.89.
        return double(m_ratioWidth) / m_ratioHeight / m_pixelAspect;
    case RatioMode::None:
        break;
    }
    return 0;
}

QSize BqFocusRectGeometry::sizeForWidth(int width) const
{
    // Without a kept ratio the other side stays as it is. With a ratio of 2, a width of 100 gives
    // a height of 50, and accept() then checks both sides.
    const double kept = ratio();
    return QSize(width, kept > 0 ? qRound(width / kept) : m_rect.height());
}

QSize BqFocusRectGeometry::sizeForHeight(int height) const
{
    const double kept = ratio();
    return QSize(kept > 0 ? qRound(height * kept) : m_rect.width(), height);
}

bool BqFocusRectGeometry::accept(const QRect &rect)
{
    if (!isValid())
        return false;
    const QSize minimum = minimumSize();
    if (rect.x() < 0 || rect.y() < 0 || rect.width() < minimum.width()
        || rect.height() < minimum.height() || rect.x() + rect.width() > m_frame.width()
        || rect.y() + rect.height() > m_frame.height())
        return false;
    m_rect = rect;
    return true;
}

bool BqFocusRectGeometry::setLeft(int left)
{
    return accept(QRect(QPoint(left, m_rect.y()), m_rect.size()));
}

bool BqFocusRectGeometry::setTop(int top)
{
    return accept(QRect(QPoint(m_rect.x(), top), m_rect.size()));
}

bool BqFocusRectGeometry::setWidth(int width)
{
    return accept(QRect(m_rect.topLeft(), sizeForWidth(width)));
}

bool BqFocusRectGeometry::setHeight(int height)
{
    return accept(QRect(m_rect.topLeft(), sizeForHeight(height)));
}

QRect BqFocusRectGeometry::movedBy(const QRect &start, const QPoint &delta) const
{
    // The size is passed on unchanged, so start must fit in the frame; otherwise the upper bound
    // of the position would fall below 0.
    if (!isValid())
        return start;
    const QRect moved = start.translated(delta);
    return QRect(qBound(0, moved.x(), m_frame.width() - moved.width()),
                 qBound(0, moved.y(), m_frame.height() - moved.height()), moved.width(),
                 moved.height());
}

namespace {

// One axis of a resize: what the pointer asks for, with the opposite side held,
// and the most the frame allows. A side the handle does not move keeps its size,
// or, with a ratio kept, its centre.
struct Span
{
    double want;
    double most;
};

Span spanOf(bool movesLow, bool movesHigh, int low, int size, double pointer, int frame,
            bool centred)
{
    // The high edge is exclusive, low + size. Dragging the low side holds that edge, so the size
    // can grow until the low side reaches 0: with low 20, size 30 and the pointer at 10, want is
    // 40 and most is 50.
    const double high = double(low) + size;
    if (movesLow)
        return {high - pointer, high};
    if (movesHigh)
        return {pointer - low, double(frame) - low};
    if (centred) {
        // Growth about a fixed centre goes both ways equally, so the nearer frame edge sets the
        // limit. With low 10, size 20 and frame 100, the centre is 20 and the size can reach 40.
        const double centre = low + size / 2.0;
        return {double(size), 2 * std::min(centre, frame - centre)};
    }
    return {double(size), double(size)};
}

// Where the new size starts on that axis.
int placeOf(bool movesLow, bool movesHigh, int low, int oldSize, int size, bool centred)
{
    // Shifting the start by the change in size keeps the high edge still: low 20 and size 30
    // resized to 40 start at 10, and the edge stays at 50.
    if (movesLow)
        return low + oldSize - size;
    if (!movesHigh && centred)
        return int(std::lround(low + oldSize / 2.0 - size / 2.0));
    return low;
}

} // namespace

QRect BqFocusRectGeometry::resizedTo(const QRect &start, int handle, const QPointF &point) const
{
    const bool movesLeft = handle & LeftEdge;
    const bool movesRight = handle & RightEdge;
    const bool movesTop = handle & TopEdge;
    const bool movesBottom = handle & BottomEdge;
    const bool horizontal = movesLeft || movesRight;
    const bool vertical = movesTop || movesBottom;
    // A handle with no edge bit, or with the Inside bit, is not a resize and leaves the rectangle
    // as it was.
    if (!isValid() || (handle & Inside) || (!horizontal && !vertical))
        return start;

    const double kept = ratio();
    const QSize minimum = minimumSize();
    const Span across = spanOf(movesLeft, movesRight, start.x(), start.width(), point.x(),
                               m_frame.width(), kept > 0);
    const Span down = spanOf(movesTop, movesBottom, start.y(), start.height(), point.y(),
                             m_frame.height(), kept > 0);

    double width;
    double height;
    if (kept > 0) {
        // A corner asks for a width and a height that rarely match the ratio, so the wanted point
        // is projected onto the line height = width / kept. With a ratio of 2 and 100 x 100
        // wanted, the width is (100 + 50) / 1.25 = 120 and the height 60.
        double want;
        if (horizontal && vertical) {
            // The size on the ratio's line nearest to the pointer's.
            want = (across.want + down.want / kept) / (1 + 1 / (kept * kept));
        } else {
            want = horizontal ? across.want : down.want * kept;
        }
        // The height limits are converted to widths, so that one clamp covers both axes. The lower
        // limit is capped by the upper one, which std::clamp needs; where both cannot hold, the
        // frame wins over the minimum.
        const double upper = std::min(across.most, down.most * kept);
        const double lower
            = std::min(upper, std::max<double>(minimum.width(), minimum.height() * kept));
        width = std::clamp(want, lower, upper);
        height = width / kept;
    } else {
        // std::clamp needs the most to be no less than the minimum. A start rectangle that lies
        // inside the frame and has at least the minimum size ensures this on both axes.
        width = horizontal ? std::clamp(across.want, double(minimum.width()), across.most)
                           : across.want;
        height = vertical ? std::clamp(down.want, double(minimum.height()), down.most) : down.want;
    }
    // Rounding comes last, and the floor of the available room keeps it from pushing an edge past
    // the frame. The sides round separately, so the whole-pixel ratio can be slightly off.
    const int w = qBound(1, int(std::lround(width)), int(std::floor(across.most)));
    const int h = qBound(1, int(std::lround(height)), int(std::floor(down.most)));
    const int x = placeOf(movesLeft, movesRight, start.x(), start.width(), w, kept > 0);
    const int y = placeOf(movesTop, movesBottom, start.y(), start.height(), h, kept > 0);
    return QRect(qBound(0, x, m_frame.width() - w), qBound(0, y, m_frame.height() - h), w, h);
}

QRect BqFocusRectGeometry::fittedToRatio() const
{
    const double kept = ratio();
    if (!isValid() || kept <= 0)
        return m_rect;
    // Starts from the full width and falls back on the full height when the result is too tall:
    // 100 x 50 at a ratio of 1 first gives 100 x 100, then 50 x 50.
    double width = m_rect.width();
    double height = width / kept;
    if (height > m_rect.height()) {
        height = m_rect.height();
        width = height * kept;
    }
    const QSize minimum = minimumSize();
    if (width < minimum.width() || height < minimum.height()) {
        width = std::max<double>(minimum.width(), minimum.height() * kept);
        height = width / kept;
    }
    // The frame limits come after the growth to the minimum, so the frame has the last word when
    // the ratio cannot satisfy both.
    if (width > m_frame.width()) {
        width = m_frame.width();
        height = width / kept;
    }
    if (height > m_frame.height()) {
        height = m_frame.height();
        width = height * kept;
    }
    const int w = qBound(1, int(std::lround(width)), m_frame.width());
    const int h = qBound(1, int(std::lround(height)), m_frame.height());
    // QRect::center() would round to whole pixels; the QRectF centre keeps the half, so a width of
    // 5 from 0 has its centre at 2.5.
    const QPointF centre = QRectF(m_rect).center();
    const int x = int(std::lround(centre.x() - w / 2.0));
    const int y = int(std::lround(centre.y() - h / 2.0));
    return QRect(qBound(0, x, m_frame.width() - w), qBound(0, y, m_frame.height() - h), w, h);
}

QRectF BqFocusRectGeometry::toView(const QRect &logical, const QRectF &view) const
{
    if (!isValid())
        return QRectF();
    // Each axis has its own scale, since the view may show logical pixels that are not square.
    const double scaleX = view.width() / m_frame.width();
    const double scaleY = view.height() / m_frame.height();
    return QRectF(view.x() + logical.x() * scaleX, view.y() + logical.y() * scaleY,
                  logical.width() * scaleX, logical.height() * scaleY);
}

QPointF BqFocusRectGeometry::toLogical(const QPointF &point, const QRectF &view) const
{
    // An empty view would mean dividing by zero, so the answer is the point (0, 0).
    if (!isValid() || view.width() <= 0 || view.height() <= 0)
        return QPointF();
    return QPointF((point.x() - view.x()) * m_frame.width() / view.width(),
                   (point.y() - view.y()) * m_frame.height() / view.height());
}
