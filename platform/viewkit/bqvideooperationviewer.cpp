/*
 * Lays a movable, resizable focus rectangle over the video. The rectangle lives in m_geometry in
 * the coordinates of the logical frame, is mapped to the painted view for drawing, and pointer
 * positions are mapped back for dragging. isZoneActive() gates drawing, picking and the start of a
 * drag. A press stores the handle, rectangle and point it began with, and later moves work from
 * these. Code that applies a ratio or resizes takes the geometry through syncedGeometry(), which
 * first refreshes its pixel aspect. Drags and a ratio refit emit focusRectChanged; the onFocus...
 * slots do not.
 */
#include "bqvideooperationviewer.h"

#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace {

constexpr BqFocusRectGeometry::Handle HandleOrder[] = {
    // Corners first: on a small rectangle they win over the edges.
    BqFocusRectGeometry::TopLeft,    BqFocusRectGeometry::TopRight,
    BqFocusRectGeometry::BottomLeft, BqFocusRectGeometry::BottomRight,
    BqFocusRectGeometry::LeftEdge,   BqFocusRectGeometry::TopEdge,
    BqFocusRectGeometry::RightEdge,  BqFocusRectGeometry::BottomEdge,
};

// Opposite corners share a diagonal cursor because they resize along the same line. NoHandle falls
// to the default arrow.
Qt::CursorShape cursorFor(int handle)
{
    switch (handle) {
    case BqFocusRectGeometry::TopLeft:
    case BqFocusRectGeometry::BottomRight:
        return Qt::SizeFDiagCursor;
    case BqFocusRectGeometry::TopRight:
    case BqFocusRectGeometry::BottomLeft:
        return Qt::SizeBDiagCursor;
    case BqFocusRectGeometry::LeftEdge:
    case BqFocusRectGeometry::RightEdge:
        return Qt::SizeHorCursor;
    case BqFocusRectGeometry::TopEdge:
    case BqFocusRectGeometry::BottomEdge:
        return Qt::SizeVerCursor;
    case BqFocusRectGeometry::Inside:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

BqVideoOperationViewer::BqVideoOperationViewer(QWidget *parent)
    : BqVideoViewer(parent)
    , m_focusColor(Qt::white)
    , m_handleColor(Qt::white)
    , m_maskColor(0, 0, 0, 140)
{
    setFocusPolicy(Qt::StrongFocus);
    // Needed for the cursor to follow the handles while no button is down.
    setMouseTracking(true);
}

BqVideoOperationViewer::~BqVideoOperationViewer() = default;

QSize BqVideoOperationViewer::calcVideoHint(int width, const QSize &videoSize, int num,
                                            int den) const
{
    // Without a usable width, the overload that takes none decides.
    if (width <= 0)
        return calcVideoHint(videoSize, num, den);
    const double aspect = displayAspect(videoSize, num, den);
    const int height = contentsRect().height();
    // Before the widget has a height, a very large one stands in, so that the width is what limits
    // the size.
    return fitToBox(aspect,
                    QSize(width, height > 0 ? height : std::numeric_limits<int>::max() / 4));
}

void BqVideoOperationViewer::update3DInput(bool split, bool topBottom, bool half)
{
    // The current video size is passed back unchanged; only the 3D layout differs.
    setInputVideo(inputVideoSize(), split, topBottom, half);
}

void BqVideoOperationViewer::setLogicVideo(const QSize &video, int num, int den, QRect focus,
                                           QSize minSize)
{
    // A running drag is dropped because its starting rectangle and point belong to the old frame.
    // The frame and the minimum size are then set before the rectangle, so setRect() works with
    // the new ones.
    m_dragHandle = BqFocusRectGeometry::NoHandle;
    m_logicAspect = displayAspect(video, num, den);
    m_geometry.setFrame(video);
    m_geometry.setMinimumSize(minSize);
    m_geometry.setRect(focus);
    update();
}

void BqVideoOperationViewer::reset()
{
    clearVideo();
    setInputVideo(QSize(), false, false, false);
    // A fresh geometry drops the frame, the rectangle and any locked ratio together. The zone and
    // mask switches, the colours and m_aspectRatio are not assigned here.
    m_geometry = BqFocusRectGeometry();
    m_logicAspect = 0;
    m_dragHandle = BqFocusRectGeometry::NoHandle;
    update();
}

void BqVideoOperationViewer::setShowFocusZone(bool show)
{
    m_showZone = show;
    // Otherwise a drag begun before the zone was hidden would go on changing the rectangle.
    if (!show)
        m_dragHandle = BqFocusRectGeometry::NoHandle;
    update();
}

void BqVideoOperationViewer::setMaskUnfocusZone(bool mask)
{
    m_maskOutside = mask;
    update();
}

BqFocusRectGeometry &BqVideoOperationViewer::syncedGeometry()
{
    // The frame's own display aspect, unless the picture is switched to another
    // one; the painted size is rounded to even pixels and would drift from it.
    double shown = viewAspectOverride();
    if (shown <= 0)
        shown = m_logicAspect;
    if (shown <= 0)
        shown = viewDisplayAspect();
    const QSize frame = m_geometry.frame();
    // The pixel aspect is the shown aspect divided by the frame's own width to height. A 720x576
    // frame shown at 4:3 gives 1.333 * 576 / 720, about 1.067. An unknown aspect or an invalid
    // geometry gives 1, and the division is then not evaluated.
    m_geometry.setPixelAspect(
        shown > 0 && m_geometry.isValid() ? shown * frame.height() / frame.width() : 1);
    return m_geometry;
}

// Shared by both ratio setters: byView chooses whether width and height describe the ratio as seen
// on screen or in frame coordinates. Turning the lock off leaves the rectangle as it is.
void BqVideoOperationViewer::keepRatio(bool keep, bool byView, int width, int height, bool init)
{
    BqFocusRectGeometry &geometry = syncedGeometry();
    if (!keep) {
        geometry.clearRatio();
        return;
    }
    if (byView)
        geometry.keepRatioByView(width, height);
    else
        geometry.keepRatioByLogic(width, height);
    // With init the ratio is stored but the present rectangle is kept, without a signal, even if
    // it does not match.
    if (init || !geometry.isValid())
        return;
    const QRect fitted = geometry.fittedToRatio();
    if (fitted == geometry.rect())
        return;
    // Stored before the signal, so a receiver that reads the rectangle back gets the fitted one.
    geometry.setRect(fitted);
    update();
    Q_EMIT focusRectChanged(fitted);
}

void BqVideoOperationViewer::setFocusZoneKeepAspectRatioByLogic(bool keep, int width, int height,
                                                                bool init)
{
    keepRatio(keep, false, width, height, init);
}

void BqVideoOperationViewer::setFocusZoneKeepAspectRatioByView(bool keep, int width, int height,
                                                               bool init)
{
    keepRatio(keep, true, width, height, init);
}

void BqVideoOperationViewer::setAspectRatio(int ratio)
{
    m_aspectRatio = ratio;
    // 1 means 4:3 and 2 means 16:9; another value gives 0, which syncedGeometry() takes as no
    // override. The geometry's pixel aspect is not changed here but at the next syncedGeometry()
    // call.
    setViewAspectOverride(ratio == 1 ? 4.0 / 3.0 : ratio == 2 ? 16.0 / 9.0 : 0);
}

void BqVideoOperationViewer::onFocusRectChanged(const QRect &rect)
{
    // No signal is emitted, so focusRectChanged can be connected to a form that calls back here
    // without a loop.
    m_geometry.setRect(rect);
    update();
}

void BqVideoOperationViewer::onFocusLeftChanged(int left)
{
    if (m_geometry.setLeft(left))
        update();
}

void BqVideoOperationViewer::onFocusTopChanged(int top)
{
    if (m_geometry.setTop(top))
        update();
}

void BqVideoOperationViewer::onFocusWidthChanged(int width)
{
    // Unlike left and top, a size goes through syncedGeometry(), so the pixel aspect is current if
    // a locked ratio has to set the other side.
    if (syncedGeometry().setWidth(width))
        update();
}

void BqVideoOperationViewer::onFocusHeightChanged(int height)
{
    if (syncedGeometry().setHeight(height))
        update();
}

void BqVideoOperationViewer::setFocusColor(const QColor &color)
{
    m_focusColor = color.isValid() ? color : QColor(Qt::white);
    update();
}

void BqVideoOperationViewer::setHandleColor(const QColor &color)
{
    m_handleColor = color.isValid() ? color : QColor(Qt::white);
    update();
}

void BqVideoOperationViewer::setMaskColor(const QColor &color)
{
    m_maskColor = color.isValid() ? color : QColor(0, 0, 0, 140);
    update();
}

bool BqVideoOperationViewer::isZoneActive() const
{
    // View 0 must have an area because the handles are drawn and caught there.
    return m_showZone && m_geometry.isValid() && !isShowStaticPicture() && !viewRect(0).isEmpty();
}

QRectF BqVideoOperationViewer::focusViewRect(int view) const
{
    if (!isZoneActive())
        return QRectF();
    const QRect shown = viewRect(view);
    return shown.isEmpty() ? QRectF() : m_geometry.toView(m_geometry.rect(), QRectF(shown));
}

QPointF BqVideoOperationViewer::handleCentre(BqFocusRectGeometry::Handle handle) const
{
    const QRectF rect = focusViewRect(0);
    if (rect.isEmpty())
        return QPointF();
    // Handles are tested as bits: one with both the left and top bits gives the top left point,
    // while one with neither horizontal bit gets the middle of the width.
    const double x = (handle & BqFocusRectGeometry::LeftEdge) ? rect.left()
        : (handle & BqFocusRectGeometry::RightEdge)           ? rect.right()
                                                              : rect.center().x();
    const double y = (handle & BqFocusRectGeometry::TopEdge) ? rect.top()
        : (handle & BqFocusRectGeometry::BottomEdge)         ? rect.bottom()
                                                             : rect.center().y();
    return QPointF(x, y);
}

BqFocusRectGeometry::Handle BqVideoOperationViewer::handleAt(const QPoint &point) const
{
    const QRectF rect = focusViewRect(0);
    // This check must come first: for an empty rectangle handleCentre() returns (0, 0), and a
    // point near the widget's corner would pass for a handle.
    if (rect.isEmpty())
        return BqFocusRectGeometry::NoHandle;
    // A little more than the drawn square, so the handles are easy to catch.
    const double reach = HandleSize / 2.0 + 2;
    for (BqFocusRectGeometry::Handle handle : HandleOrder) {
        const QPointF centre = handleCentre(handle);
        if (qAbs(point.x() - centre.x()) <= reach && qAbs(point.y() - centre.y()) <= reach)
            return handle;
    }
    return rect.contains(point) ? BqFocusRectGeometry::Inside : BqFocusRectGeometry::NoHandle;
}

void BqVideoOperationViewer::paintOverlay(QPainter &painter)
{
    if (!isZoneActive())
        return;
    painter.save();
    // With two views the rectangle and mask are painted in both, so the picture stays alike for
    // each; an empty view is skipped.
    for (int view = 0; view < 2; ++view) {
        const QRect shown = viewRect(view);
        if (shown.isEmpty())
            continue;
        const QRectF focus = m_geometry.toView(m_geometry.rect(), QRectF(shown));
        if (m_maskOutside) {
            const QRectF area(shown);
            // The strips above and below take the full width and the side strips only the height
            // of the rectangle, so they do not overlap and a translucent mask is not darkened
            // twice.
            painter.fillRect(
                QRectF(area.left(), area.top(), area.width(), focus.top() - area.top()),
                m_maskColor);
            painter.fillRect(QRectF(area.left(), focus.bottom(), area.width(),
                                    area.bottom() + 1 - focus.bottom()),
                             m_maskColor);
            painter.fillRect(
                QRectF(area.left(), focus.top(), focus.left() - area.left(), focus.height()),
                m_maskColor);
            painter.fillRect(QRectF(focus.right(), focus.top(), area.right() + 1 - focus.right(),
                                    focus.height()),
                             m_maskColor);
        }
        // A dark outline keeps the line visible over bright pictures.
        const QRectF line = focus.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
        // One pixel outside the coloured line: for a left edge at 100 the coloured line runs at
        // 100.5 and the dark one at 99.5, on neighbouring pixels.
        painter.drawRect(line.adjusted(-1, -1, 1, 1));
        painter.setPen(QPen(m_focusColor, 1));
        painter.drawRect(line);
        // Handles appear in view 0 alone, which is where handleAt() looks for them.
        if (view != 0)
            continue;
        painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
        painter.setBrush(m_handleColor);
        for (BqFocusRectGeometry::Handle handle : HandleOrder) {
            const QPointF centre = handleCentre(handle);
            // The one-pixel pen adds half a pixel on each side, so a square of HandleSize - 1
            // comes out HandleSize wide.
            painter.drawRect(QRectF(centre.x() - HandleSize / 2.0, centre.y() - HandleSize / 2.0,
                                    HandleSize - 1, HandleSize - 1));
        }
    }
    painter.restore();
}

void BqVideoOperationViewer::mousePressEvent(QMouseEvent *event)
{
    const BqFocusRectGeometry::Handle handle
        = event->button() == Qt::LeftButton && isEnabled() && isZoneActive()
        ? handleAt(event->position().toPoint())
        : BqFocusRectGeometry::NoHandle;
    if (handle == BqFocusRectGeometry::NoHandle) {
        BqVideoViewer::mousePressEvent(event);
        return;
    }
    m_dragHandle = handle;
    // Kept for the whole drag. Each move is computed from this rectangle and point rather than
    // from the previous move, so rounding errors do not add up.
    m_dragStartRect = m_geometry.rect();
    m_dragStartPoint = m_geometry.toLogical(event->position(), QRectF(viewRect(0)));
    event->accept();
}

void BqVideoOperationViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragHandle == BqFocusRectGeometry::NoHandle) {
        if (isZoneActive())
            setCursor(cursorFor(handleAt(event->position().toPoint())));
        else
            unsetCursor();
        BqVideoViewer::mouseMoveEvent(event);
        return;
    }
    BqFocusRectGeometry &geometry = syncedGeometry();
    const QPointF point = geometry.toLogical(event->position(), QRectF(viewRect(0)));
    QRect next;
    if (m_dragHandle == BqFocusRectGeometry::Inside) {
        const QPointF delta = point - m_dragStartPoint;
        // The shift is rounded to whole frame pixels: from (100, 50) to (112.4, 47.6) moves the
        // starting rectangle by (12, -2).
        next = geometry.movedBy(m_dragStartRect, QPoint(qRound(delta.x()), qRound(delta.y())));
    } else {
        next = geometry.resizedTo(m_dragStartRect, m_dragHandle, point);
    }
    event->accept();
    // Small pointer moves often give the same rectangle, and then nothing is repainted or emitted.
    if (next == geometry.rect())
        return;
    geometry.setRect(next);
    update();
    Q_EMIT focusRectChanged(next);
}

void BqVideoOperationViewer::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end the drag.
    if (m_dragHandle == BqFocusRectGeometry::NoHandle || event->button() != Qt::LeftButton) {
        BqVideoViewer::mouseReleaseEvent(event);
        return;
    }
    m_dragHandle = BqFocusRectGeometry::NoHandle;
    event->accept();
}
