/*
 * Computes row heights and passes the row widgets' geometry and removal on to the view. sizeHint()
 * finds the view through viewFor(), asks it for the row's level and state, and hands these to
 * rowHeight() with the current zoom.
 */
#include "customitemdelegate.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <bqresourcemgr.h>

CustomItemDelegate::CustomItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void CustomItemDelegate::paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The view paints the row and the row widget shows its data.
}

int CustomItemDelegate::baseRowHeight(int level, bool hasChildren, bool expanded, double zoom)
{
    switch (level) {
    case 1:
        // Expansion counts only with children: an expanded row without any stays at 114.
        return int((hasChildren && expanded ? 104 : 114) * zoom);
    case 2:
        return int(104 * zoom);
    case 3:
        return int(47 * zoom);
    case 4:
        return int(95 * zoom);
    default:
        return 100;
    }
}

int CustomItemDelegate::groupLastStripHeight(double zoom)
{
    return int(10 * zoom);
}

int CustomItemDelegate::rowHeight(int level, bool hasChildren, bool expanded, bool groupLast,
                                  double zoom)
{
    // Base and strip are truncated separately: at zoom 1.25, level 3 gives 58 + 12 = 70, not the
    // 71 of 57 * 1.25. Code that places the strip must add the same two values.
    const int height = baseRowHeight(level, hasChildren, expanded, zoom);
    // The strip is the one the view paints under the last row of a group.
    if (level != 1 && groupLast)
        return height + groupLastStripHeight(zoom);
    return height;
}

XqVideoView *CustomItemDelegate::viewFor(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const XqVideoModel *>(index.model());
    // The model's view counts only while it shows this very model. The fallback may be null, as
    // the QPointer clears when the view is deleted.
    if (model && model->view() && model->view()->model() == model)
        return model->view();
    return m_view.data();
}

QSize CustomItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QSize size(option.rect.width(), 100);
    const auto *model = qobject_cast<const XqVideoModel *>(index.model());
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    XqVideoView *view = item ? viewFor(index) : nullptr;
    // Without an item or a view the height stays at 100, unzoomed.
    if (!view)
        return size;
    const QModelIndex row = index.sibling(index.row(), 0);
    const int level = view->levelForIndex(row);
    const bool groupLast = level != 1 && view->isItemVisibleGroupLastItem(row);
    size.setHeight(rowHeight(level, item->itemCount() > 0, view->isExpanded(row), groupLast,
                             BqResourceMgr::getZoomDPI()));
    return size;
}

void CustomItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
    if (editor && index.isValid() && m_view)
        editor->setGeometry(m_view->visualRect(index));
}

void CustomItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The item may still hand the widget out until it is deleted; it must build anew.
    if (m_view)
        m_view->forgetRowWidget(editor);
    // The base class schedules the widget's deletion, so the view has to forget it first.
    QStyledItemDelegate::destroyEditor(editor, index);
}

// No height is cached here; views that receive the signal ask sizeHint() again.
void CustomItemDelegate::emitSizeHintChanged(const QModelIndex &index)
{
    emit sizeHintChanged(index);
}
