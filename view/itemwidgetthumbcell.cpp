/*
 * Paints a row's thumbnail with the play or pause picture over it and turns a click on that
 * picture into a play request. setItem derives the level, the thumbnail size and whether the row
 * is playable; painting and mouse handling work from these and ask the item for its picture and
 * play state each time. Mouse moves only schedule a repaint, and paintEvent itself looks up the
 * cursor to choose the overlay.
 */
#include "itemwidgetthumbcell.h"

#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <bqresourcemgr.h>

#include <QCache>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// The picture scaled to the size, from the cache that every row shares. The cache holds
// up to 16 MiB of scaled pictures (about 400 thumbnails); a picture that dropped out is
// scaled again when its row is painted next.
QImage scaledPicture(const QImage &picture, const QSize &size)
{
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    const QString key
        = QStringLiteral("%1:%2x%3").arg(picture.cacheKey()).arg(size.width()).arg(size.height());
    if (const QImage *found = cache.object(key))
        return *found;
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The cache owns the new copy and deletes it at once if its cost exceeds the limit, so the
    // local image is returned, not the inserted one. A 116 x 87 picture at 4 bytes a pixel costs
    // 40368.
    cache.insert(key, new QImage(scaled), qMax<qsizetype>(1, scaled.sizeInBytes()));
    return scaled;
}
} // namespace

ItemWidgetThumbCell::ItemWidgetThumbCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("listThumb"));
}

ItemWidgetThumbCell::~ItemWidgetThumbCell() = default;

void ItemWidgetThumbCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    if (item->input()) {
        playable = true;
        // Without tracking, moves arrive only while a button is held, and the overlay would not
        // switch between normal and hovered.
        setMouseTracking(true);
    }
    level = rowLevel();
    if (level > 1)
        setObjectName(levelName(QStringLiteral("listThumb"), level));
    const double zoom = BqResourceMgr::getZoomDPI();
    const bool small = level > 3;
    // At zoom 1.5 the levels up to 3 get 174 x 130 (130.5 cut off), deeper levels 162 x 121.
    thumbSize = QSize(int(std::trunc((small ? 108 : 116) * zoom)),
                      int(std::trunc((small ? 81 : 87) * zoom)));
    setMinimumWidth(thumbSize.width());
    updateGeometry();
}

QSize ItemWidgetThumbCell::sizeHint() const
{
    return thumbSize.isValid() ? thumbSize : QWidget::sizeHint();
}

QPixmap ItemWidgetThumbCell::overlayPicture(bool hovered) const
{
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    const bool playing = item && item->playState() == XqVideoModelItem::Play_Playing;
    const int slot = hovered ? 1 : 0;
    if (level == 2)
        return playing ? skin->itemPauseImageLV2Pixmap(slot) : skin->itemPlayImageLV2Pixmap(slot);
    if (level == 4)
        return playing ? skin->itemPauseImageLV4Pixmap(slot) : skin->itemPlayImageLV4Pixmap(slot);
    return playing ? skin->itemPauseImageLV1Pixmap(slot) : skin->itemPlayImageLV1Pixmap(slot);
}

// The normal picture sets the area for both the hover test and the click, so the area stays put
// when a hovered picture of another size is drawn.
QRect ItemWidgetThumbCell::overlayRect() const
{
    const QPixmap normal = overlayPicture(false);
    if (normal.isNull())
        return QRect();
    QRect area(QPoint(0, 0), normal.size());
    area.moveCenter(rect().center());
    return area;
}

void ItemWidgetThumbCell::paintEvent(QPaintEvent *)
{
    if (!item)
        return;
    QPainter painter(this);
    const QImage picture = item->thumbnail();
    if (!picture.isNull()) {
        const QImage scaled = scaledPicture(picture, thumbSize);
        QRect target(QPoint(0, 0), scaled.size());
        target.moveCenter(rect().center());
        painter.drawImage(target, scaled);
    }
    if (!playable || !isHoveredRow())
        return;
    const QRect normalArea = overlayRect();
    if (normalArea.isNull())
        return;
    const bool overPicture = normalArea.contains(mapFromGlobal(QCursor::pos()));
    const QPixmap overlay = overlayPicture(overPicture);
    QRect target(QPoint(0, 0), overlay.size());
    target.moveCenter(rect().center());
    painter.drawPixmap(target, overlay);
}

void ItemWidgetThumbCell::mouseMoveEvent(QMouseEvent *event)
{
    update();
    QWidget::mouseMoveEvent(event);
}

void ItemWidgetThumbCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (playable && event->button() == Qt::LeftButton
        && overlayRect().contains(event->position().toPoint())) {
        if (XqVideoView *view = viewOf(item))
            view->triggerItemPlayEvent(indexOf(item));
    }
    // Accepted for every button, so that the release does not go on to the parent widget.
    event->accept();
}
