// A video viewer with a focus rectangle: the crop area on a source viewer, the
// watermark area on an output viewer. The rectangle lives in the logical frame
// that setLogicVideo names (the source picture, or the output picture) in
// logical pixels; the viewer maps it onto the shown picture. With two views
// the rectangle shows on both and is dragged on the first.
//
// The user drags the body to move the rectangle and the eight handles to
// resize it; it stays inside the frame, at least the minimum size, and at the
// kept ratio. Every drag step that changes it emits focusRectChanged. The
// caller's own calls (onFocusRectChanged, the four side setters, setLogicVideo,
// reset) never emit it. The one change the viewer makes on its own outside a
// drag, fitting the rectangle to a ratio the user has just chosen (a keep-ratio
// call with init false), is announced through focusRectChanged too, since the
// caller learns of the viewer's own changes only through that signal; with
// init true (a fill or reset) the rectangle is left as the caller gave it.
//
// Bad input follows BqFocusRectGeometry: a rectangle outside or larger than
// the frame is moved and cut into it, a minimum larger than the frame is cut to
// the frame, a side setter that would leave the frame changes nothing (the
// caller reads focusRect() back). Without a logical frame there is no
// rectangle to show or drag.
//
// Key presses are left to the caller's event filter; the viewer takes the
// strong focus policy so that it receives them.
//
// Skin: qproperty-focusColor (the rectangle's line, default white),
// qproperty-handleColor (the handles, default white), qproperty-maskColor (the
// area outside the rectangle, default translucent black), plus the viewer's
// qproperty-backgroundColor.
#pragma once

#include "bqfocusrectgeometry.h"
#include "bqvideoviewer.h"

class VIEWKIT_EXPORT BqVideoOperationViewer : public BqVideoViewer
{
    Q_OBJECT
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(QColor handleColor READ handleColor WRITE setHandleColor)
    Q_PROPERTY(QColor maskColor READ maskColor WRITE setMaskColor)
public:
    explicit BqVideoOperationViewer(QWidget *parent = nullptr);
    ~BqVideoOperationViewer() override;

    using BqVideoViewer::calcVideoHint;
    // The display size within the available width (and this viewer's height
    // when it has one); a width of 0 or less asks for the viewer's own width.
    QSize calcVideoHint(int width, const QSize &videoSize, int num, int den) const;

    // Changes the 3D layout of the frames, keeping the size of one view.
    void update3DInput(bool split, bool topBottom, bool half);

    // The logical frame, its display aspect (0:0 = square pixels), the focus
    // rectangle and its minimum size.
    void setLogicVideo(const QSize &video, int num, int den, QRect focus, QSize minSize);
    QSize logicVideoSize() const { return m_geometry.frame(); }

    // Back to no frame, no layout, no logical frame and no kept ratio; the
    // show, mask and aspect settings and a static picture stay.
    void reset();

    void setShowFocusZone(bool show);
    bool isShowFocusZone() const { return m_showZone; }
    void setMaskUnfocusZone(bool mask);
    bool isMaskUnfocusZone() const { return m_maskOutside; }

    QRect focusRect() const { return m_geometry.rect(); }

    // Keeps width:height in logical pixels (ByLogic) or as displayed (ByView);
    // keep false drops the ratio. See the class comment for init.
    void setFocusZoneKeepAspectRatioByLogic(bool keep, int width, int height, bool init);
    void setFocusZoneKeepAspectRatioByView(bool keep, int width, int height, bool init);

    // The display aspect of the picture: 1 = 4:3, 2 = 16:9, anything else the
    // layout's own.
    void setAspectRatio(int ratio);
    int aspectRatio() const { return m_aspectRatio; }

    // Where the rectangle shows on view 0 or 1 (empty when it does not show),
    // and the handle under a point of the widget.
    QRectF focusViewRect(int view = 0) const;
    BqFocusRectGeometry::Handle handleAt(const QPoint &point) const;
    // The centre of a handle of the shown rectangle.
    QPointF handleCentre(BqFocusRectGeometry::Handle handle) const;

    QColor focusColor() const { return m_focusColor; }
    void setFocusColor(const QColor &color);
    QColor handleColor() const { return m_handleColor; }
    void setHandleColor(const QColor &color);
    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor &color);

    static constexpr int HandleSize = 7;

public Q_SLOTS:
    void onFocusRectChanged(const QRect &rect);
    void onFocusLeftChanged(int left);
    void onFocusTopChanged(int top);
    void onFocusWidthChanged(int width);
    void onFocusHeightChanged(int height);

Q_SIGNALS:
    void focusRectChanged(const QRect &rect);

protected:
    void paintOverlay(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isZoneActive() const;
    // The geometry with the pixel aspect of the picture as it is now shown.
    BqFocusRectGeometry &syncedGeometry();
    void keepRatio(bool keep, bool byView, int width, int height, bool init);

    BqFocusRectGeometry m_geometry;
    QColor m_focusColor;
    QColor m_handleColor;
    QColor m_maskColor;
    QRect m_dragStartRect;
    QPointF m_dragStartPoint;
    double m_logicAspect = 0;
    int m_dragHandle = BqFocusRectGeometry::NoHandle;
    int m_aspectRatio = 0;
    bool m_showZone = false;
    bool m_maskOutside = true;
};
