// The interface of one cell of a row widget: a cell binds one control (or, for the
// widget cells, itself) to one item of the media list. It fills the control from the
// item when it is bound (setItem), follows the item's videoItemDataChanged signal and
// writes the user's changes back into the item or reports them to the host through the
// model.
//
// Cells are made without a parent by ItemWidgetCellFactory. Control cells (a QObject
// owning nothing but its control) make themselves a Qt child of their control, widget
// cells are the widget; either way the row widget owns them through Qt parents once the
// row builder has placed widget(). The bound item is not owned.
//
// The helpers below are shared by every cell: the row's tree level (from the view, or
// preset by the row builder, which looks it up once per row), the level suffix of
// object names, the item's model index, the registration of clickable controls
// with the view, whether the pointer is over the row and the texts of the track lists.
#pragma once

#include <QModelIndex>
#include <QString>

class QWidget;
class XqVideoModel;
class XqVideoModelItem;
class XqVideoView;

class ItemWidgetCell
{
public:
    ItemWidgetCell() = default;
    virtual ~ItemWidgetCell();
    ItemWidgetCell(const ItemWidgetCell &) = delete;
    ItemWidgetCell &operator=(const ItemWidgetCell &) = delete;

    // The cell's key (the factory's key it was made for).
    virtual QString name() const = 0;
    // Binds the cell to an item; called once.
    virtual void setItem(XqVideoModelItem *item) = 0;
    // The widget that the row builder puts into the row.
    virtual QWidget *widget() = 0;

    // The row builder knows the row's level before it binds the cells and hands it on,
    // so that a row asks the view once, not once per cell.
    void presetLevel(int level) { m_presetLevel = level; }

    // "name" on level 1 and below, "name_<level - 1>" deeper down.
    static QString levelName(const QString &name, int level);
    // The tree level of the item's row as the view numbers it; 1 without a view.
    static int levelOf(XqVideoModelItem *item);
    // The item's model index in column 0 (invalid without a model).
    static QModelIndex indexOf(XqVideoModelItem *item);
    static XqVideoModel *modelOf(XqVideoModelItem *item);
    static XqVideoView *viewOf(XqVideoModelItem *item);
    // The text of a fixed-size character field of a media record: up to its first NUL,
    // at most size characters.
    static QString fixedText(const char *text, int size);
    // Disc rows name a stream without a language "Unknown"; plain files leave it empty.
    static bool showsUnknownLanguage(XqVideoModelItem *item);

protected:
    // The level of the bound item's row (the preset one when there is one).
    int rowLevel() const;
    // Lets the view select the row on a press of the control and pass its wheel on.
    void registerWithView(QWidget *control) const;
    // Whether the mouse pointer is over the bound item's row in the view.
    bool isHoveredRow() const;

    XqVideoModelItem *item = nullptr;

private:
    static constexpr int kNoLevel = -1000;
    int m_presetLevel = kNoLevel;
};
