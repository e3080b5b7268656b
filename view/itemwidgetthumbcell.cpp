#include "itemwidgetthumbcell.h"

#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <bqresourcemgr.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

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
        setMouseTracking(true);
    }
    level = rowLevel();
    if (level > 1)
        setObjectName(levelName(QStringLiteral("listThumb"), level));
    const double zoom = BqResourceMgr::getZoomDPI();
    const bool small = level > 3;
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

QRect ItemWidgetThumbCell::overlayRect() const
{
    const QPixmap normal = overlayPicture(false);
    if (normal.isNull())
        return QRect();
    QRect area(QPoint(0, 0), normal.size());
    area.moveCenter(rect().center());
    return area;
}

bool ItemWidgetThumbCell::isHoveredRow() const
{
    XqVideoView *view = viewOf(item);
    XqVideoModel *model = modelOf(item);
    if (!view || !model)
        return false;
    return model->itemByModelIndex(view->hoverIndex()) == item;
}

void ItemWidgetThumbCell::paintEvent(QPaintEvent *)
{
    if (!item)
        return;
    QPainter painter(this);
    const QImage picture = item->thumbnail();
    if (!picture.isNull()) {
        if (m_scaledKey != picture.cacheKey() || m_scaled.size() != thumbSize) {
            m_scaled = picture.scaled(thumbSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_scaledKey = picture.cacheKey();
        }
        QRect target(QPoint(0, 0), m_scaled.size());
        target.moveCenter(rect().center());
        painter.drawImage(target, m_scaled);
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
    event->accept();
}
