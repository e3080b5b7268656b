/*
 * Paints up to three pictures in a centred line, leaving out the empty ones. setItem fetches them
 * and subscribes to the item's changes; after that only the output's picture is fetched again,
 * when the item's 3D flags change. sizeHint and paintEvent skip the same pictures and use the same
 * spacing, so a change to one has to be made in the other.
 */
#include "itemwidgettypebadges.h"

#include "itemwidgetlabelcell.h"
#include "xqvideomodelitem.h"

#include <QPainter>
#include <QStyle>

ItemWidgetTypeBadges::ItemWidgetTypeBadges(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

ItemWidgetTypeBadges::~ItemWidgetTypeBadges() = default;

void ItemWidgetTypeBadges::setItem(XqVideoModelItem *item, int level)
{
    m_item = item;
    m_level = level;
    if (!item)
        return;
    m_source = ItemWidgetLabelCell::typePicture(item, ItemWidgetLabelCell::SourceType, level);
    m_arrow = ItemWidgetLabelCell::arrowPicture(level);
    m_target = ItemWidgetLabelCell::typePicture(item, ItemWidgetLabelCell::TargetType, level);
    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetTypeBadges::onVideoItemDataChanged);
    updateGeometry();
    update();
}

void ItemWidgetTypeBadges::onVideoItemDataChanged(const char *key, int, const QVariant &)
{
    if (!m_item || key != XqVideoModelItem::xqvideo_column_3dflags)
        return;
    const QImage target
        = ItemWidgetLabelCell::typePicture(m_item, ItemWidgetLabelCell::TargetType, m_level);
    // An equal cache key means the same picture, so the row is spared a new layout.
    if (target.cacheKey() == m_target.cacheKey())
        return;
    m_target = target;
    updateGeometry();
    update();
}

int ItemWidgetTypeBadges::spacing() const
{
    // A style may answer with a negative value when it has no single spacing; 6 pixels stand in
    // then.
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    return spacing >= 0 ? spacing : 6;
}

// Pictures 24, 10 and 24 wide with a spacing of 6 need 58 + 12 = 70; without the arrow it is 48 +
// 6 = 54.
QSize ItemWidgetTypeBadges::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QImage *picture : {&m_source, &m_arrow, &m_target}) {
        if (picture->isNull())
            continue;
        width += picture->width();
        height = qMax(height, picture->height());
        ++shown;
    }
    if (shown > 1)
        width += (shown - 1) * spacing();
    return QSize(width, height);
}

void ItemWidgetTypeBadges::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize size = sizeHint();
    int x = (width() - size.width()) / 2;
    for (const QImage *picture : {&m_source, &m_arrow, &m_target}) {
        if (picture->isNull())
            continue;
        painter.drawImage(QPoint(x, (height() - picture->height()) / 2), *picture);
        x += picture->width() + spacing();
    }
}
