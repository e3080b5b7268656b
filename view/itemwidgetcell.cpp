/*
 * Supplies the lookups that cells share, built on one another: from the item to its model, from
 * there to the view, the index and the level. A missing model or view gives a neutral answer
 * (null, an invalid index, level 1, not hovered), so callers need no checks of their own before
 * asking.
 */
#include "itemwidgetcell.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

ItemWidgetCell::~ItemWidgetCell() = default;

QString ItemWidgetCell::fixedText(const char *text, int size)
{
    // The search for the NUL is bounded by size, so a field filled to its end is not read past.
    return QString::fromLatin1(text, int(qstrnlen(text, size)));
}

bool ItemWidgetCell::showsUnknownLanguage(XqVideoModelItem *item)
{
    const XqVideoModelItem::ItemType type = item->itemType();
    return type == XqVideoModelItem::Type_BDMediaItem || type == XqVideoModelItem::Type_DVDChapter
        || type == XqVideoModelItem::Type_DVDTitle;
}

QString ItemWidgetCell::levelName(const QString &name, int level)
{
    if (level <= 1)
        return name;
    // Level 2 gives "name_1" and level 3 gives "name_2".
    return name + QLatin1Char('_') + QString::number(level - 1);
}

XqVideoModel *ItemWidgetCell::modelOf(XqVideoModelItem *item)
{
    return item ? item->model() : nullptr;
}

XqVideoView *ItemWidgetCell::viewOf(XqVideoModelItem *item)
{
    XqVideoModel *model = modelOf(item);
    return model ? model->view() : nullptr;
}

QModelIndex ItemWidgetCell::indexOf(XqVideoModelItem *item)
{
    XqVideoModel *model = modelOf(item);
    return model ? model->itemIndex(item, 0) : QModelIndex();
}

int ItemWidgetCell::levelOf(XqVideoModelItem *item)
{
    XqVideoView *view = viewOf(item);
    if (!view)
        return 1;
    return view->levelForIndex(indexOf(item));
}

int ItemWidgetCell::rowLevel() const
{
    return m_presetLevel != kNoLevel ? m_presetLevel : levelOf(item);
}

bool ItemWidgetCell::isHoveredRow() const
{
    XqVideoView *view = viewOf(item);
    XqVideoModel *model = modelOf(item);
    // An unbound cell has no view and answers false before its null item could be compared with
    // the result of the lookup.
    return view && model && model->itemByModelIndex(view->hoverIndex()) == item;
}

void ItemWidgetCell::registerWithView(QWidget *control) const
{
    if (XqVideoView *view = viewOf(item))
        view->registerRowControl(control);
}
