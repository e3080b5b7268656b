/*
 * Shows one part of a row, chosen by the label type: a name, a type picture or an arrow. Binding
 * an item reads what that type needs; names and type pictures are stored in the label, while the
 * arrow is fetched from the skin and drawn at each paint. Names too long for the label are elided
 * while painting, with the full name as tool tip. The type must be set before the item, since
 * binding branches on it.
 */
#include "itemwidgetlabelcell.h"

#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {
// Type pictures: the first for level 1, the second for 2, the third for 3, the fourth
// for any other level.
int typePictureSlot(int level)
{
    // Level 1 gives slot 0 and level 3 gives slot 2; level 0 or 5 falls to slot 3.
    return (level >= 1 && level <= 3) ? level - 1 : 3;
}

// Arrows: the second, third and fourth picture for levels 2 to 4, the first otherwise.
int arrowSlot(int level)
{
    // Level 2 gives slot 1 and level 4 gives slot 3; level 1 or 5 gives slot 0.
    return (level >= 2 && level <= 4) ? level - 1 : 0;
}

// Rows share a handful of skin pictures; each is turned into a pixmap once, not once per
// row.
QPixmap sharedPixmap(const QImage &image)
{
    // Keyed by QImage::cacheKey, so an image with changed contents gets its own entry. Entries are
    // not removed here. The cache has no lock and holds pixmaps, so it belongs to the GUI thread.
    static QHash<qint64, QPixmap> cache;
    if (image.isNull())
        return QPixmap();
    auto found = cache.constFind(image.cacheKey());
    if (found != cache.constEnd())
        return found.value();
    const QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(image.cacheKey(), pixmap);
    return pixmap;
}
} // namespace

ItemWidgetLabelCell::ItemWidgetLabelCell(QWidget *parent)
    : QLabel(parent)
{ }

ItemWidgetLabelCell::~ItemWidgetLabelCell() = default;

QString ItemWidgetLabelCell::name() const
{
    switch (labelType) {
    case SourceType:
        return QStringLiteral("videoSourceType");
    case TargetType:
        return QStringLiteral("videoTargetType");
    case Arrow:
        return QStringLiteral("videoArrow");
    default:
        return QStringLiteral("describle");
    }
}

void ItemWidgetLabelCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    if (labelType == Name) {
        shownName = item->name();
        setText(shownName);
        return;
    }
    // Set before any picture is chosen, because both the arrow and the type pictures depend on it.
    level = rowLevel();
    if (labelType == Arrow) {
        // Only the width is reserved here; paintEvent draws the arrow itself.
        setMinimumWidth(arrowPicture(level).width());
        return;
    }
    updateTypeIcon();
    if (labelType == TargetType)
        connect(item, &XqVideoModelItem::videoItemDataChanged, this,
                &ItemWidgetLabelCell::onVideoItemDataChanged);
}

QImage ItemWidgetLabelCell::typePicture(XqVideoModelItem *item, int labelType, int level)
{
    bool video = false;
    bool is3D = false;
    // Without a model both flags stay false, which selects the audio picture.
    if (XqVideoModel *model = modelOf(item)) {
        if (labelType == SourceType)
            model->getInputItemType(item, video, is3D);
        else
            model->isOutputItem(indexOf(item), video, is3D);
    }
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    const int slot = typePictureSlot(level);
    // The video flag is tested first, so the 3D flag counts only when there is video.
    return !video ? skin->thumbAudioTypeImageData(slot)
                  : (!is3D ? skin->thumb2DTypeImageData(slot) : skin->thumb3DTypeImageData(slot));
}

QImage ItemWidgetLabelCell::arrowPicture(int level)
{
    return SpecialSkinWidget::instance()->thumbArrowData(arrowSlot(level));
}

void ItemWidgetLabelCell::updateTypeIcon()
{
    if (!item || (labelType != SourceType && labelType != TargetType))
        return;
    setPixmap(sharedPixmap(typePicture(item, labelType, level)));
}

void ItemWidgetLabelCell::onVideoItemDataChanged(const char *key, int, const QVariant &)
{
    if (labelType == TargetType && key == XqVideoModelItem::xqvideo_column_3dflags)
        updateTypeIcon();
}

QString ItemWidgetLabelCell::shownText() const
{
    if (labelType != Name)
        return text();
    const int width = contentsRect().width();
    if (width >= fontMetrics().boundingRect(shownName).width())
        return shownName;
    return fontMetrics().elidedText(shownName, Qt::ElideMiddle, width);
}

QSize ItemWidgetLabelCell::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (labelType == Name && !shownName.isEmpty()) {
        // Below the name's width, or the name could never elide.
        const QMargins margins = contentsMargins();
        // The smaller of QLabel's own minimum and one ellipsis plus margins: with 180 against 10
        // and no margins, the label may shrink to 10.
        size.setWidth(qMin(size.width(),
                           fontMetrics().horizontalAdvance(QStringLiteral("\u2026"))
                               + margins.left() + margins.right()));
    }
    return size;
}

void ItemWidgetLabelCell::paintEvent(QPaintEvent *event)
{
    if (labelType == Arrow) {
        const QImage arrow = arrowPicture(level);
        if (arrow.isNull())
            return;
        QPainter painter(this);
        const QRect target(QPoint(0, 0), arrow.size());
        // Moves the picture's centre onto the label's: a 20x10 arrow in a 40x30 label has centres
        // (9,4) and (19,14), so it shifts by (10,10).
        painter.drawImage(target.translated(rect().center() - target.center()), arrow);
        return;
    }
    if (labelType == Name && !shownName.isEmpty()) {
        const QString shown = shownText();
        if (shown != shownName) {
            // Compared first so that repeated paints of the same elided name do not set the tool
            // tip again.
            if (toolTip() != shownName)
                setToolTip(shownName);
            QPainter painter(this);
            // QLabel's own painting is skipped on this path, so the frame has to be drawn here.
            drawFrame(&painter);
            style()->drawItemText(&painter, contentsRect(),
                                  QStyle::visualAlignment(layoutDirection(), alignment()),
                                  palette(), isEnabled(), shown, foregroundRole());
            return;
        }
        // The whole name fits again, so the tool tip left from the elided state is dropped.
        if (!toolTip().isEmpty())
            setToolTip(QString());
    }
    QLabel::paintEvent(event);
}
