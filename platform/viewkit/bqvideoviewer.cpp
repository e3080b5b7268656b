/*
 * Shows video frames or a still picture centred in a widget and answers where the picture and its
 * one or two views lie. Setters store the layout, the latest frame and the aspect override and
 * schedule repaints; rectangles are not cached but worked out from that state on each call.
 * layoutSize is the root: pictureRect scales it into the contents rectangle and viewRect cuts the
 * result into views. paintEvent draws into the same pictureRect, so the answers match the screen,
 * and then calls paintOverlay for subclasses.
 */
#include "bqvideoviewer.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Formats the raster engine draws without converting first.
bool isDirectFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Clears the lowest bit after flooring, so 225.9 gives 224; anything under 2 becomes 2.
int evenAtLeastTwo(double length)
{
    const int whole = static_cast<int>(std::floor(length)) & ~1;
    return whole < 2 ? 2 : whole;
}

} // namespace

BqVideoViewer::BqVideoViewer(QWidget *parent)
    : QWidget(parent)
    , m_background(Qt::black)
{
    // The viewer paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BqVideoViewer::~BqVideoViewer() = default;

double BqVideoViewer::displayAspect(const QSize &videoSize, int num, int den)
{
    if (num > 0 && den > 0)
        return double(num) / double(den);
    if (videoSize.width() > 0 && videoSize.height() > 0)
        return double(videoSize.width()) / double(videoSize.height());
    return 0;
}

QSize BqVideoViewer::fitToBox(double aspect, const QSize &box)
{
    if (aspect <= 0 || box.width() <= 0 || box.height() <= 0)
        return QSize();
    // Tries the full width first and falls back to the full height when that is too tall. For
    // 16:9, a 400x300 box gives 400 by 225, cut to 400x224; a 400x100 box gives 177.8 by 100, cut
    // to 176x100.
    double width = box.width();
    double height = width / aspect;
    if (height > box.height()) {
        height = box.height();
        width = height * aspect;
    }
    return QSize(evenAtLeastTwo(width), evenAtLeastTwo(height));
}

QSize BqVideoViewer::calcVideoHint(const QSize &videoSize, int num, int den) const
{
    const double aspect = displayAspect(videoSize, num, den);
    if (aspect <= 0)
        return QSize();
    const QSize box = contentsRect().size();
    if (box.isEmpty()) {
        // Not laid out yet: the picture's own display size.
        const int width = videoSize.width() > 0 ? videoSize.width() : videoSize.height();
        if (width <= 0)
            return QSize();
        return QSize(evenAtLeastTwo(width), evenAtLeastTwo(width / aspect));
    }
    return fitToBox(aspect, box);
}

void BqVideoViewer::setInputVideo(const QSize &viewSize, bool split, bool topBottom, bool half)
{
    m_viewSize = viewSize.isValid() && !viewSize.isEmpty() ? viewSize : QSize();
    m_split = split;
    m_topBottom = split && topBottom;
    m_half = split && half;
    update();
}

void BqVideoViewer::setShowStaticPicture(bool show, const QString &path)
{
    if (show) {
        // The file is read on entering still mode or when the path changes; repeating the same
        // path while the still shows reuses the loaded image, even if the file has changed since.
        if (!m_showStatic || path != m_staticPath) {
            m_staticPath = path;
            m_staticPicture = path.isEmpty() ? QImage() : QImage(path);
        }
        // The video the picture replaces is over; its last frame must not come
        // back when the video is shown again.
        if (!m_showStatic)
            m_frame = QImage();
    } else {
        m_staticPath.clear();
        m_staticPicture = QImage();
    }
    m_showStatic = show;
    update();
}

void BqVideoViewer::onUpdateVideo(const QImage &frame)
{
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0) {
        clearVideo();
        return;
    }
    // One conversion per frame at most, so painting never converts.
    m_frame = isDirectFormat(frame.format())
        ? frame
        : frame.convertToFormat(frame.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
    if (!m_showStatic)
        update();
}

void BqVideoViewer::clearVideo()
{
    m_frame = QImage();
    update();
}

void BqVideoViewer::setBackgroundColor(const QColor &color)
{
    m_background = color.isValid() ? color : QColor(Qt::black);
    update();
}

void BqVideoViewer::setViewAspectOverride(double aspect)
{
    m_aspectOverride = aspect > 0 ? aspect : 0;
    update();
}

// The override replaces the view's width before any doubling: two full-size side-by-side views of
// 1920x1080 forced to 4:3 become 1440 wide each, 2880x1080 together. Without a set view size the
// frame's own size is used and the override has no effect.
QSizeF BqVideoViewer::layoutSize() const
{
    QSizeF size;
    if (!m_viewSize.isEmpty()) {
        size = QSizeF(m_viewSize);
        if (m_aspectOverride > 0)
            size.setWidth(size.height() * m_aspectOverride);
        if (m_split && !m_half) {
            if (m_topBottom)
                size.setHeight(size.height() * 2);
            else
                size.setWidth(size.width() * 2);
        }
    } else if (!m_frame.isNull()) {
        size = QSizeF(m_frame.size());
    }
    return size;
}

double BqVideoViewer::viewDisplayAspect() const
{
    const QSizeF size = layoutSize();
    if (size.isEmpty())
        return 0;
    // The layout covers both views, so one view's share is taken out: side by side, a full-size
    // 3840x1080 layout gives 1.78 per view, a half-size 1920x1080 one gives 0.89, the squeezed
    // shape as painted.
    double aspect = size.width() / size.height();
    if (m_split)
        aspect = m_topBottom ? aspect * 2 : aspect / 2;
    return aspect;
}

QRect BqVideoViewer::pictureRect() const
{
    const QSizeF size = layoutSize();
    const QRect box = contentsRect();
    if (size.isEmpty() || box.isEmpty())
        return QRect();
    // The smaller scale makes both sides fit. An extreme shape could round to 0 on one side, hence
    // the minimum of 1 below.
    const double scale = qMin(box.width() / size.width(), box.height() / size.height());
    const int width = qMax(1, qRound(size.width() * scale));
    const int height = qMax(1, qRound(size.height() * scale));
    return QRect(box.x() + (box.width() - width) / 2, box.y() + (box.height() - height) / 2, width,
                 height);
}

QRect BqVideoViewer::viewRect(int view) const
{
    const QRect picture = pictureRect();
    if (picture.isEmpty() || view < 0 || view > 1)
        return QRect();
    if (!m_split)
        return view == 0 ? picture : QRect();
    // In both packings the second view takes the remainder, so an odd length of 101 splits into 50
    // and 51 with no gap or overlap.
    if (m_topBottom) {
        const int first = picture.height() / 2;
        return view == 0
            ? QRect(picture.x(), picture.y(), picture.width(), first)
            : QRect(picture.x(), picture.y() + first, picture.width(), picture.height() - first);
    }
    const int first = picture.width() / 2;
    return view == 0
        ? QRect(picture.x(), picture.y(), first, picture.height())
        : QRect(picture.x() + first, picture.y(), picture.width() - first, picture.height());
}

QSize BqVideoViewer::sizeHint() const
{
    return QSize(320, 240);
}

QSize BqVideoViewer::minimumSizeHint() const
{
    return QSize(16, 16);
}

void BqVideoViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt does not clear the widget first, so this fill must come before
    // the early returns or old pixels would remain.
    painter.fillRect(event->rect(), m_background);
    if (m_showStatic) {
        if (m_staticPicture.isNull())
            return;
        const QRect box = contentsRect();
        QSize size = m_staticPicture.size();
        if (size.width() > box.width() || size.height() > box.height())
            size.scale(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2, size.width(),
                           size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_staticPicture);
        return;
    }
    if (!m_frame.isNull()) {
        const QRect target = pictureRect();
        if (!target.isEmpty()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The frame is stretched to the target whatever its own pixel shape; this is how the
            // display aspect takes effect.
            painter.drawImage(target, m_frame);
        }
    }
    paintOverlay(painter);
}

void BqVideoViewer::paintOverlay(QPainter &) { }
