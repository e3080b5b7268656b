/*
 * Turns a model row into something the widget's style can draw. paint looks up the item behind the
 * index, has rowPicture compose a small image for it and passes that image to the style as the
 * row's icon, so text and selection are drawn the usual way. rowPicture is static and caches
 * nothing, so the picture is composed anew on each paint.
 */
#include "xqvideoedititemdelegate.h"

#include "xqeditdialogvideoview.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqresourcemgr.h>

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {
int zoomed(int pixels)
{
    // Cuts the fraction off instead of rounding: 21 pixels at zoom 1.25 give 26.25 and so 26.
    return int(std::trunc(pixels * BqResourceMgr::getZoomDPI()));
}

// Where the 3D mark goes in the thumbnail, in unzoomed pixels.
const QRect kMarkRect(QPoint(14, 0), QPoint(27, 9));
} // namespace

XqVideoEditItemDelegate::XqVideoEditItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

XqVideoEditItemDelegate::~XqVideoEditItemDelegate() = default;

QImage XqVideoEditItemDelegate::rowPicture(const XqVideoModel *model, XqVideoModelItem *item)
{
    const QSize size(zoomed(28), zoomed(21));
    QImage picture;
    if (item) {
        const QImage thumbnail = item->decorationThumbnail();
        if (!thumbnail.isNull())
            picture = thumbnail.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Covers both a null item and an item without a thumbnail. A new QImage has undefined pixels,
    // so it has to be filled.
    if (picture.isNull()) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    const bool plain
        = item && !qobject_cast<XqMergedItem *>(item) && !qobject_cast<XqTrimItem *>(item);
    if (model && plain && item->isAllInput3DSource()) {
        const QImage mark = model->imgThumbInput3DEditImage();
        if (!mark.isNull()) {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(kMarkRect, mark);
        }
    }
    return picture;
}

QSize XqVideoEditItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(zoomed(24));
    return size;
}

bool XqVideoEditItemDelegate::editorEvent(QEvent *, QAbstractItemModel *,
                                          const QStyleOptionViewItem &, const QModelIndex &)
{
    // The base class would toggle a checkable item's check state on a click; returning false
    // leaves the event unhandled and the model unchanged.
    return false;
}

void XqVideoEditItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *model = qobject_cast<const XqVideoModel *>(index.model());
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    const QWidget *widget = m_view.data();
    QStyle *style = widget ? widget->style() : QApplication::style();

    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Has to follow initStyleOption, which sets this flag for an item that has a check state.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QImage picture = rowPicture(model, item);
    opt.icon = QIcon(QPixmap::fromImage(picture));
    opt.decorationSize = picture.size();
    opt.features |= QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
