// A widget that shows the frames of a preview, or a static picture in place of
// them. The frames are painted letterboxed and centred, smoothly scaled to the
// largest size that fits the widget; the rest is the background colour.
//
// The layout of the frames comes from setInputVideo: the display size of one
// view and the 3D packing. A picture of two views shows both, side by side or
// stacked; at full size each view keeps the display size (the picture is twice
// as wide or twice as tall), at half size the two views share that size (each
// squeezed to half, as a 2D player shows such a picture). Before any
// setInputVideo the frames are shown at their own size and shape.
//
// Bad input gives the nearest valid state: a null or empty frame blanks the
// picture like clearVideo; a 0x0 size or a 0:0 aspect in calcVideoHint falls
// back to what is known (see there); an empty size in setInputVideo means "no
// layout", so frames show at their own shape. The viewer keeps a shallow copy
// of the latest frame only; painting draws it straight into the target
// rectangle, so no copy of the frame is made per paint.
//
// Skin: qproperty-backgroundColor (default black).
#pragma once

#include "viewkit_export.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class VIEWKIT_EXPORT BqVideoViewer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    explicit BqVideoViewer(QWidget *parent = nullptr);
    ~BqVideoViewer() override;

    // The display size for a picture of videoSize pixels at display aspect
    // num:den in this viewer: the largest picture of that aspect that fits the
    // widget's contents, both sides even and at least 2. A 0:0 (or negative)
    // aspect means square pixels; with an empty videoSize too the answer is an
    // empty size. A viewer that has no size yet answers the picture's own
    // display size (its width, the height from the aspect).
    QSize calcVideoHint(const QSize &videoSize, int num, int den) const;

    // Size of one view as displayed and the 3D packing of the frames that
    // follow: split = two views, topBottom = stacked (else side by side),
    // half = each view at half size. Without split the other two are ignored.
    void setInputVideo(const QSize &viewSize, bool split, bool topBottom, bool half);
    QSize inputVideoSize() const { return m_viewSize; }
    bool isSplit() const { return m_split; }
    bool isTopBottom() const { return m_topBottom; }
    bool isHalf() const { return m_half; }

    // true: the picture file at path is shown instead of the video (centred,
    // scaled down to fit, never up); frames that arrive meanwhile are kept for
    // when the video comes back. A path that cannot be read shows only the
    // background. false: back to the video (the path is ignored).
    void setShowStaticPicture(bool show, const QString &path);
    bool isShowStaticPicture() const { return m_showStatic; }
    QString staticPicturePath() const { return m_staticPath; }

    // The frame shown when the video is shown; null after clearVideo.
    QImage currentFrame() const { return m_frame; }

    // Where the video picture lies in widget coordinates (empty when there is
    // no layout and no frame), and the rectangle of view 0 or 1 within it
    // (view 1 is empty unless the frames hold two views).
    QRect pictureRect() const;
    QRect viewRect(int view) const;

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void onUpdateVideo(const QImage &frame);
    void clearVideo();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Drawn after the video picture (not over a static picture).
    virtual void paintOverlay(QPainter &painter);

    // The largest even size at aspect (width / height) that fits box.
    static QSize fitToBox(double aspect, const QSize &box);
    // The display aspect of a picture of videoSize at num:den; 0 when unknown.
    static double displayAspect(const QSize &videoSize, int num, int den);

    // Forces the display aspect of one view (0 = the layout's own); the
    // operation viewer's aspect switch uses it.
    void setViewAspectOverride(double aspect);
    double viewAspectOverride() const { return m_aspectOverride; }
    // The display aspect of one view as painted; 0 when there is no layout.
    double viewDisplayAspect() const;

private:
    QSizeF layoutSize() const;

    QColor m_background;
    QImage m_frame;
    QImage m_staticPicture;
    QString m_staticPath;
    QSize m_viewSize;
    double m_aspectOverride = 0;
    bool m_split = false;
    bool m_topBottom = false;
    bool m_half = false;
    bool m_showStatic = false;
};
