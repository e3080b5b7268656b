// Builds the widget of one row of the media list: picks the row layout by the item's
// kind, asks the cell factory for the cells that layout needs, binds every cell to the
// item, arranges the cells in frames and gives the row the margins that the skin holder
// prescribes for the row's tree level.
//
// One builder serves the process (instance(); never deleted). It registers itself with
// XqVideoModelItem as the item base's widget factory when the library is loaded, so
// XqVideoModelItem::generateWidget() builds through it. The caller owns every widget
// built (the item keeps it and the view takes it as the row's index widget).
#pragma once

class QFrame;
class QWidget;
class XqVideoModelItem;
class ItemWidgetCellFactory;

class ItemWidgetBuilder
{
public:
    static ItemWidgetBuilder *instance();

    // The new row widget, or null for kinds without one (model items, inputs, media
    // rows of the base kind, outputs, plain and output containers, merged items).
    QWidget *buildWidget(XqVideoModelItem *item);

    // Whether the item's own profile index names a usable profile of its model's
    // profile model.
    static bool hasUsableProfile(XqVideoModelItem *item);

private:
    ItemWidgetBuilder() = default;

    QFrame *buildMediaRow(XqVideoModelItem *item, int level);
    QFrame *buildHeaderRow(XqVideoModelItem *item, int level);
    QFrame *buildNameRow(XqVideoModelItem *item, int level);
    QFrame *buildTrimRow(XqVideoModelItem *item, int level);
    QFrame *buildTrimMediaRow(XqVideoModelItem *item, int level);

    ItemWidgetCellFactory *m_factory = nullptr;
};
