// The media list view: a tree view over an XqVideoModel that shows one column, the item
// name, and covers each row with the item's row widget. Everything else is painted from
// the skin-property holder: the list background, a nine-part background per row chosen
// by tree level, expansion and state, a strip under the last visible row of a group and
// the branch mark of rows with children.
//
// The host creates and deletes the view, calls setModel() with its XqVideoModel and
// XqVideoModel::setXqVideoView() with the view. The view holds the model through a
// guarded pointer and does not own it.
//
// Row widgets: every row in view shows its item's row widget (built through the item when
// the row comes into view), and so do the rows within a page above and below it. The
// widgets of rows more than two pages away are let go of (XqVideoModelItem::takeItemWidget)
// and deleted, except the row being edited, hovered or with an open popup or the focus;
// a row that comes back gets a new widget from its item, which holds everything the row
// shows. So memory and the cost of a scroll step stay the same at 100 rows and at 100,000.
// The view owns the widgets it placed. Placing a widget never lays out the list again
// (a row widget never changes its row's height).
//
// A list that grows by rows appended at the end of their parents (a loader run) is laid
// out and repainted at most four times a second, and at once when the model announces the
// end of the run (filesAppended); any other change to the rows is taken in at once.
//
// Row controls that the cells want to select their row, ask for the context menu and pass
// the wheel on register with registerRowControl().
#pragma once

#include "xqvideoeditor_export.h"

#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

class CustomItemDelegate;
class XqVideoModel;
class XqVideoModelItem;

class XQVIDEOEDITOR_EXPORT XqVideoView : public QTreeView
{
    Q_OBJECT
public:
    enum ViewMode { ViewMode_List = 0 };
    Q_ENUM(ViewMode)

    // Mime type of a dragged row; meaningful only inside the process and this view.
    static const char *const rowDragMimeType;

    explicit XqVideoView(QWidget *parent = nullptr);
    ~XqVideoView() override;

    // Accepts only an XqVideoModel; anything else, or null, keeps the current model.
    void setModel(QAbstractItemModel *model) override;
    XqVideoModel *xqVideoModel() const;

    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);

    // Tree level: -1 for an invalid index, first-level rows 1 (0 when the host turned
    // root decoration off), their children one more, and so on.
    int levelForIndex(const QModelIndex &index) const;
    // A row below the top level that is the last visible row of its top-level subtree.
    bool isItemVisibleGroupLastItem(const QModelIndex &index) const;
    // The index under the mouse pointer.
    QModelIndex hoverIndex() const;
    // Whether the index's item is the item of a selected row.
    bool isItemSelected(const QModelIndex &index) const;
    // The selected rows, in column 0.
    QModelIndexList selectedItems() const;
    // The selected row when exactly one is selected; otherwise invalid.
    QModelIndex currentItem() const;
    // Makes the index's row the only selected row and scrolls to it.
    void selectItem(const QModelIndex &index);
    // Scrolls to the index, then selects it; the current index stays.
    void setCurrentItem(const QModelIndex &index);

    // Row triggers of the row cells. Each makes the row current and emits its signal
    // 200 ms later, when the row is still the current row then.
    void triggerItemPlayEvent(const QModelIndex &index);
    void triggerItemProfileSetting(const QModelIndex &index);
    void triggerItemDelete(const QModelIndex &index);
    void triggerItemMoveUp(const QModelIndex &index);
    void triggerItemMoveDown(const QModelIndex &index);

    // A control of a row widget: a press on it selects its row (a right press also asks
    // for the context menu) and its wheel events scroll the list instead of the control.
    // The registration ends with the control.
    void registerRowControl(QWidget *control);
    bool isRowControl(const QObject *object) const;

    // While rows are appended during a run, skips the layouts the appends ask for until
    // the next of four flushes a second; otherwise lays the rows out.
    void doItemsLayout() override;

signals:
    void selectedItemsChanged(const QModelIndexList &lstIndexes);
    void fileDropped(const QStringList &lstFiles);
    void triggerCurItemPlay();
    void triggerCurItemPause();
    // Declared for the host's connections; the view never emits it.
    void triggerCurItemStop();
    void triggerCurItemProfileSetting();
    void triggerCurItemDelete();
    void triggerCurItemMoveUp();
    void triggerCurItemMoveDown();

protected slots:
    void onModelRowsInserted(const QModelIndex &parent, int start, int end);
    void onItemCollapsed(const QModelIndex &index);
    void onItemExpanded(const QModelIndex &index);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                 const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

    bool areIndicesOfSameRow(const QModelIndex &first, const QModelIndex &second) const;
    // Stretches the picture onto target in nine parts; border's left, top, right and
    // bottom coordinates are the widths of the fixed edges (negative counts as 0).
    void paintItemBackground(QPainter *painter, const QRect &target, const QPixmap &picture,
                             const QRect &border) const;
    // Rows were inserted: the ones that are in view get their widgets before the next
    // paint, the others when they come into view.
    void setInsertIndexWidget(const QModelIndex &parent, int first, int last);
    // Asks for a new layout when the row's height can have changed.
    void updateItemHeight(const QModelIndex &index);

private slots:
    void onModelRowsRemoved(const QModelIndex &parent, int start, int end);

private:
    friend class CustomItemDelegate;

    // Builds and places the widgets of the rows in the viewport, then leaves the rows
    // around it to placeNearRowWidgets(), which runs once the view has painted them.
    void placeShownRowWidgets();
    void schedulePlacement();
    // Places the widgets of the rows within a page of the viewport and lets go of those of
    // rows more than two pages away that are not in use.
    void placeNearRowWidgets();
    void placeRowWidget(const QModelIndex &index);
    void releaseRowWidget(const QModelIndex &index);
    // A widget the view placed is going away (released by the view, or by the item view
    // on a removal or reset): its item must not hand it out again.
    void forgetRowWidget(QWidget *widget);
    // Whether the row's widget must stay: it holds the focus or an open popup, it is being
    // edited, it is under the pointer or it is being dragged.
    bool isRowWidgetInUse(const QModelIndex &index, QWidget *widget) const;
    // Appends of a run: the first one after a quiet spell is laid out at once, the ones
    // that follow within the flush interval wait for the flush.
    void onRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    // Ends the wait: lays out what the appends asked for (now, or when the item view
    // next needs its layout, while the model is between the halves of a change).
    void flushHeldLayout();
    void releaseHeldLayout();
    // A row was collapsed or expanded: its height and the rows shown change.
    void takeInExpansion(const QModelIndex &index);
    // Caps the row widget at its row's height, so that its size hint never overrides it.
    void fitRowWidgetHeight(const QModelIndex &index);
    void fitRowWidgetHeight(const QModelIndex &index, QWidget *widget);
    bool isHoverRow(const QModelIndex &index) const;
    bool isHoverRow(const QModelIndex &index, const QModelIndex &hover) const;
    // Drags that carry URLs are taken as a copy; any other drag is refused.
    static void acceptUrlDrag(QDragMoveEvent *event);
    bool isOnlySelectedRow(XqVideoModelItem *item) const;
    void makeCurrent(const QModelIndex &index, XqVideoModelItem *item);
    void emitDeferred(XqVideoModelItem *item, void (XqVideoView::*signal)());
    // The item of a row drag, only when the drag is this view's own and still running.
    XqVideoModelItem *draggedRowItem(const QDropEvent *event) const;

    QPointer<XqVideoModel> m_model;
    CustomItemDelegate *m_delegate = nullptr;
    ViewMode m_viewMode = ViewMode_List;
    QSet<const QObject *> m_rowControls;
    // The control whose right press already asked for the context menu.
    QPointer<QObject> m_menuPressControl;
    QPointer<XqVideoModelItem> m_draggedItem;
    bool m_placementPending = false;
    bool m_placing = false;

    struct PlacedRow
    {
        QPointer<QWidget> widget;
        QPointer<XqVideoModelItem> item;
        QPersistentModelIndex index;
    };
    // The row widgets the view placed, in no particular order.
    QList<PlacedRow> m_placedRows;
    QTimer m_nearRowsTimer;
    bool m_nearRowsPending = false;
    // Set while the view takes back the layout that placing an index widget asks for.
    bool m_takingBackLayout = false;

    QTimer m_flushTimer;
    // Since the last layout that took in appended rows.
    QElapsedTimer m_sinceGrowth;
    bool m_appendedSinceLayout = false;
    bool m_holdingLayout = false;
    bool m_layoutOwed = false;

    // Set between a removal's announcement and its end: the selection changes a removal
    // brings are announced once, after the last removal of the run, with what is left.
    bool m_removingRows = false;
    QTimer m_selectionAnnounceTimer;
};
