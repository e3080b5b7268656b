// The geometry of a focus rectangle (a crop or watermark area) inside a
// logical frame, in whole logical pixels, without any widget: keeping it
// inside the frame and at least the minimum size, moving it, resizing it by
// one of eight handles, keeping a width-to-height ratio, and mapping between
// logical and view coordinates. BqVideoOperationViewer holds one.
//
// The ratio is kept either in logical pixels (keepRatioByLogic) or as
// displayed (keepRatioByView), where a logical pixel is pixelAspect times as
// wide as it is tall on screen.
//
// Rules for bad input (the nearest valid state):
// - an empty or negative frame makes the geometry invalid: the rectangle is
//   kept as given and every change is refused until a frame is set;
// - a minimum size larger than the frame is cut to the frame;
// - setRect cuts a rectangle larger than the frame to the frame, grows one
//   below the minimum to the minimum, and moves it inside the frame;
// - the four side setters refuse (change nothing, answer false) a value that
//   would put the rectangle outside the frame or below the minimum, or, with a
//   kept ratio, make the other side do so;
// - a ratio whose sides are not both positive keeps no ratio.
#pragma once

#include "viewkit_export.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

class VIEWKIT_EXPORT BqFocusRectGeometry
{
public:
    enum Handle {
        NoHandle = 0,
        LeftEdge = 0x1,
        TopEdge = 0x2,
        RightEdge = 0x4,
        BottomEdge = 0x8,
        TopLeft = TopEdge | LeftEdge,
        TopRight = TopEdge | RightEdge,
        BottomLeft = BottomEdge | LeftEdge,
        BottomRight = BottomEdge | RightEdge,
        Inside = 0x10 // the body: dragging it moves the rectangle
    };

    BqFocusRectGeometry();

    void setFrame(const QSize &frame);
    QSize frame() const { return m_frame; }
    bool isValid() const { return m_frame.width() > 0 && m_frame.height() > 0; }

    // Width of a logical pixel on screen divided by its height (1 = square).
    void setPixelAspect(double aspect);
    double pixelAspect() const { return m_pixelAspect; }

    void setMinimumSize(const QSize &size);
    // The minimum as it applies: at least 1x1, at most the frame.
    QSize minimumSize() const;

    void setRect(const QRect &rect);
    QRect rect() const { return m_rect; }

    void keepRatioByLogic(int width, int height);
    void keepRatioByView(int width, int height);
    void clearRatio();
    bool keepsRatio() const { return ratio() > 0; }
    // The kept width / height in logical pixels; 0 when none is kept.
    double ratio() const;

    // The four side setters; false (and no change) when refused.
    bool setLeft(int left);
    bool setTop(int top);
    bool setWidth(int width);
    bool setHeight(int height);

    // Changes of a drag, from the rectangle the drag started with. The answer
    // is always inside the frame, at least the minimum and at the kept ratio
    // (where the frame leaves room for it).
    QRect movedBy(const QRect &start, const QPoint &delta) const;
    QRect resizedTo(const QRect &start, int handle, const QPointF &point) const;
    // The largest rectangle at the kept ratio inside the current one, centred
    // on it (grown to the minimum when needed); the current one without a ratio.
    QRect fittedToRatio() const;

    // Mapping between logical coordinates and a view rectangle that shows the
    // whole frame.
    QRectF toView(const QRect &logical, const QRectF &view) const;
    QPointF toLogical(const QPointF &point, const QRectF &view) const;

private:
    enum class RatioMode { None, Logic, View };

    QRect bounded(const QRect &rect) const;
    QSize sizeForWidth(int width) const;
    QSize sizeForHeight(int height) const;
    bool accept(const QRect &rect);

    QSize m_frame;
    QSize m_minimum;
    QRect m_rect;
    double m_pixelAspect = 1;
    RatioMode m_ratioMode = RatioMode::None;
    int m_ratioWidth = 0;
    int m_ratioHeight = 0;
};
