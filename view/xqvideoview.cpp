#include "xqvideoview.h"

#include "customitemdelegate.h"
#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqresourcemgr.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace {
// The deferred row signals leave the click's own event handling time to finish.
constexpr int kTriggerDelayMs = 200;
// Rows this many pages above and below the viewport get their widgets ahead of time...
constexpr int kAheadPages = 1;
// ...and rows farther away than this many pages lose theirs.
constexpr int kKeepPages = 2;
// A growing list is laid out and repainted at most once in this many milliseconds.
constexpr int kFlushIntervalMs = 250;
// The rows around the view wait for the paint of the rows in view, or this long.
constexpr int kNearRowsFallbackMs = 50;
} // namespace

const char *const XqVideoView::rowDragMimeType = "item/i-pointer";

XqVideoView::XqVideoView(QWidget *parent)
    : QTreeView(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setMouseTracking(true);

    m_delegate = new CustomItemDelegate(this);
    m_delegate->setView(this);
    setItemDelegateForColumn(0, m_delegate);
    connect(m_delegate, &QAbstractItemDelegate::sizeHintChanged, this,
            &QAbstractItemView::doItemsLayout, Qt::QueuedConnection);

    header()->hide();
    SpecialSkinWidget::instance();

    connect(this, &QTreeView::collapsed, this, &XqVideoView::onItemCollapsed);
    connect(this, &QTreeView::expanded, this, &XqVideoView::onItemExpanded);

    // Started by the paint that follows a placement (or, without one, after a moment), so
    // that the rows around the view are built once the rows in view show.
    m_nearRowsTimer.setSingleShot(true);
    connect(&m_nearRowsTimer, &QTimer::timeout, this, &XqVideoView::placeNearRowWidgets);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &XqVideoView::flushHeldLayout);
    m_selectionAnnounceTimer.setSingleShot(true);
    m_selectionAnnounceTimer.setInterval(0);
    connect(&m_selectionAnnounceTimer, &QTimer::timeout, this,
            [this]() { emit selectedItemsChanged(selectedItems()); });
}

XqVideoView::~XqVideoView()
{
    // The row widgets are deleted after this body, with the viewport; their controls
    // must not reach the registry then.
    for (const QObject *control : std::as_const(m_rowControls))
        disconnect(control, &QObject::destroyed, this, nullptr);
    m_rowControls.clear();
}

void XqVideoView::setModel(QAbstractItemModel *model)
{
    auto *videoModel = qobject_cast<XqVideoModel *>(model);
    if (!videoModel || videoModel == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    releaseHeldLayout();
    m_model = videoModel;
    // Connected before the item view connects its own handlers, so that a change other
    // than an append finds the held layout done before the item view takes the change in.
    connect(videoModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &XqVideoView::onRowsAboutToBeInserted);
    connect(videoModel, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &XqVideoView::releaseHeldLayout);
    connect(videoModel, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &XqVideoView::releaseHeldLayout);
    connect(videoModel, &QAbstractItemModel::modelAboutToBeReset, this,
            &XqVideoView::releaseHeldLayout);
    connect(videoModel, &XqVideoModel::filesAppended, this, &XqVideoView::flushHeldLayout);
    QTreeView::setModel(videoModel);
    connect(videoModel, &QAbstractItemModel::rowsInserted, this, &XqVideoView::onModelRowsInserted);
    connect(videoModel, &QAbstractItemModel::rowsRemoved, this, &XqVideoView::onModelRowsRemoved);
    static const char *const shownColumns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    videoModel->setShownColumns(shownColumns);
    schedulePlacement();
}

XqVideoModel *XqVideoView::xqVideoModel() const
{
    return m_model.data();
}

void XqVideoView::setViewMode(ViewMode)
{
    // One mode only.
}

int XqVideoView::levelForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    int level = rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

bool XqVideoView::isItemVisibleGroupLastItem(const QModelIndex &index) const
{
    if (!m_model || !index.isValid())
        return false;
    QModelIndex row = index.sibling(index.row(), 0);
    // The tree view also marks rows without children expanded (expandAll does); only
    // shown children follow a row.
    if ((isExpanded(row) && m_model->rowCount(row) > 0) || !m_model->isItemLastChild(row))
        return false;
    // Walking up, every parent must be expanded (else the row is not shown at all) and,
    // below the top-level row, itself a last child.
    for (;;) {
        const QModelIndex parent = row.parent();
        if (!parent.isValid() || !isExpanded(parent))
            return false;
        if (m_model->isItemFirstLevelItem(parent))
            return true;
        if (!m_model->isItemLastChild(parent))
            return false;
        row = parent;
    }
}

QModelIndex XqVideoView::hoverIndex() const
{
    return indexAt(viewport()->mapFromGlobal(QCursor::pos()));
}

bool XqVideoView::isHoverRow(const QModelIndex &index) const
{
    return isHoverRow(index, hoverIndex());
}

bool XqVideoView::isHoverRow(const QModelIndex &index, const QModelIndex &hover) const
{
    if (selectionBehavior() != QAbstractItemView::SelectRows || !index.isValid())
        return false;
    return hover.isValid() && hover.parent() == index.parent() && hover.row() == index.row();
}

bool XqVideoView::areIndicesOfSameRow(const QModelIndex &first, const QModelIndex &second) const
{
    if (!m_model)
        return false;
    return m_model->itemByModelIndex(first) == m_model->itemByModelIndex(second);
}

bool XqVideoView::isItemSelected(const QModelIndex &index) const
{
    if (!m_model || !selectionModel() || !m_model->itemByModelIndex(index))
        return false;
    // An item has exactly one row, so its row being selected is its item being selected.
    // Asking the selection model keeps painting a list of thousands of selected rows quick.
    return selectionModel()->isSelected(index.sibling(index.row(), 0));
}

QModelIndexList XqVideoView::selectedItems() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection || !selection->model())
        return {};
    // The rows whose every column is selected, in the order QItemSelectionModel::selectedRows
    // gives them. Its own answer tests each row against every range, which is quadratic in a
    // scattered selection; removing such a selection row by row asks once per row. A range
    // that spans the row's columns answers for it at once.
    const QAbstractItemModel *model = selection->model();
    const QItemSelection ranges = selection->selection();
    // A row only partly in one range is whole when the ranges together hold each of its
    // selectable columns.
    auto wholeRow = [&](int row, const QModelIndex &parent) {
        bool any = false;
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex cell = model->index(row, column, parent);
            if (!(cell.flags() & Qt::ItemIsSelectable))
                continue;
            if (!ranges.contains(cell))
                return false;
            any = true;
        }
        return any;
    };
    QModelIndexList rows;
    QSet<QPair<QModelIndex, int>> seen;
    for (const QItemSelectionRange &range : ranges) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        const bool wholeRows = range.left() == 0 && range.right() >= model->columnCount(parent) - 1;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (seen.contains({parent, row}))
                continue;
            seen.insert({parent, row});
            if (wholeRows || wholeRow(row, parent))
                rows.append(model->index(row, 0, parent));
        }
    }
    return rows;
}

QModelIndex XqVideoView::currentItem() const
{
    const QModelIndexList rows = selectedItems();
    return rows.size() == 1 ? rows.first() : QModelIndex();
}

void XqVideoView::selectItem(const QModelIndex &index)
{
    // An invalid index names no row; it must not clear the user's selection.
    if (!selectionModel() || !m_model || !index.isValid() || index.model() != m_model)
        return;
    const QModelIndex first = index.sibling(index.row(), 0);
    const int lastColumn = qMax(0, m_model->columnCount(index.parent()) - 1);
    const QModelIndex last = m_model->index(index.row(), lastColumn, index.parent());
    selectionModel()->select(QItemSelection(first, last.isValid() ? last : first),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first, QAbstractItemView::EnsureVisible);
}

void XqVideoView::setCurrentItem(const QModelIndex &index)
{
    scrollTo(index, QAbstractItemView::EnsureVisible);
    selectItem(index);
}

void XqVideoView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Removing a scattered selection of a thousand rows is a thousand removals, each taking
    // its rows out of the selection: reading the whole selection again after each of them
    // made the removal quadratic. Those changes are announced once, when the run is over.
    if (m_removingRows) {
        m_selectionAnnounceTimer.start();
        return;
    }
    m_selectionAnnounceTimer.stop();
    emit selectedItemsChanged(selectedItems());
}

// Row triggers ---------------------------------------------------------------------

bool XqVideoView::isOnlySelectedRow(XqVideoModelItem *item) const
{
    const QModelIndexList rows = selectedItems();
    return rows.size() == 1 && m_model->itemByModelIndex(rows.first()) == item;
}

void XqVideoView::makeCurrent(const QModelIndex &index, XqVideoModelItem *item)
{
    if (!isOnlySelectedRow(item))
        setCurrentIndex(index.sibling(index.row(), 0));
}

void XqVideoView::emitDeferred(XqVideoModelItem *item, void (XqVideoView::*signal)())
{
    // The host answers on currentItem(). When the current row changed in the meantime
    // (the host removed this row after an earlier click and made the next one current),
    // the signal would act on a row the user never pointed at.
    QPointer<XqVideoModelItem> target(item);
    QTimer::singleShot(kTriggerDelayMs, this, [this, target, signal]() {
        if (!target || !m_model)
            return;
        const QModelIndex current = currentItem();
        if (!current.isValid() || m_model->itemByModelIndex(current) != target.data())
            return;
        emit(this->*signal)();
    });
}

void XqVideoView::triggerItemPlayEvent(const QModelIndex &index)
{
    if (!m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    if (!item || !item->input())
        return;
    if (item->playState() == XqVideoModelItem::Play_Playing) {
        if (isOnlySelectedRow(item))
            emit triggerCurItemPause();
        return;
    }
    makeCurrent(index, item);
    emitDeferred(item, &XqVideoView::triggerCurItemPlay);
}

void XqVideoView::triggerItemProfileSetting(const QModelIndex &index)
{
    if (!m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    if (!item
        || !(item->flags(QString::fromLatin1(XqVideoModelItem::xqvideo_column_profile))
             & Qt::ItemIsEditable))
        return;
    makeCurrent(index, item);
    emitDeferred(item, &XqVideoView::triggerCurItemProfileSetting);
}

void XqVideoView::triggerItemDelete(const QModelIndex &index)
{
    if (!m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    if (!item || !m_model->isRemoveCanPerformed(QModelIndexList {index}))
        return;
    makeCurrent(index, item);
    emitDeferred(item, &XqVideoView::triggerCurItemDelete);
}

void XqVideoView::triggerItemMoveUp(const QModelIndex &index)
{
    if (!m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    if (!item || !m_model->isMoveCanPerformed(index) || m_model->isItemFirstChild(index))
        return;
    makeCurrent(index, item);
    emitDeferred(item, &XqVideoView::triggerCurItemMoveUp);
}

void XqVideoView::triggerItemMoveDown(const QModelIndex &index)
{
    if (!m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    if (!item || !m_model->isMoveCanPerformed(index) || m_model->isItemLastChild(index))
        return;
    makeCurrent(index, item);
    emitDeferred(item, &XqVideoView::triggerCurItemMoveDown);
}

// Row controls -------------------------------------------------------------------

void XqVideoView::registerRowControl(QWidget *control)
{
    if (!control || m_rowControls.contains(control))
        return;
    m_rowControls.insert(control);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this,
            [this](QObject *object) { m_rowControls.remove(object); });
}

bool XqVideoView::isRowControl(const QObject *object) const
{
    return object && m_rowControls.contains(object);
}

bool XqVideoView::eventFilter(QObject *object, QEvent *event)
{
    // The view also filters its own scroll bars and, through the item view, its index
    // widgets; the row rules apply to registered row controls only.
    if (!m_rowControls.contains(object))
        return QTreeView::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = viewport()->mapFromGlobal(mouse->globalPosition().toPoint());
        const QModelIndex index = indexAt(pos);
        if (index.isValid() && !isItemSelected(index))
            selectItem(index);
        if (mouse->button() == Qt::RightButton) {
            m_menuPressControl = object;
            emit customContextMenuRequested(pos);
        } else {
            m_menuPressControl = nullptr;
        }
        break;
    }
    case QEvent::ContextMenu:
        // The toolkit follows a right press with a context-menu event that would travel
        // up to the viewport and ask for the menu a second time.
        if (m_menuPressControl == object
            && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse) {
            m_menuPressControl = nullptr;
            event->accept();
            return true;
        }
        break;
    case QEvent::Wheel: {
        // The list scrolls instead of the control. A filtered wheel event does not travel
        // on to the control's parents, so it is handed to the viewport here.
        auto *wheel = static_cast<QWheelEvent *>(event);
        QWheelEvent forwarded(viewport()->mapFromGlobal(wheel->globalPosition()),
                              wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(),
                              wheel->inverted(), wheel->source(), wheel->pointingDevice());
        forwarded.setTimestamp(wheel->timestamp());
        QCoreApplication::sendEvent(viewport(), &forwarded);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QTreeView::eventFilter(object, event);
}

bool XqVideoView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const QModelIndex index = indexAt(static_cast<QContextMenuEvent *>(event)->pos());
        if (index.isValid() && !isItemSelected(index))
            selectItem(index);
    }
    return QTreeView::viewportEvent(event);
}

// Row widgets --------------------------------------------------------------------

void XqVideoView::onModelRowsInserted(const QModelIndex &parent, int start, int end)
{
    setInsertIndexWidget(parent, start, end);
    // The parent may have got its first children, which changes its row height.
    if (parent.isValid())
        fitRowWidgetHeight(parent.sibling(parent.row(), 0));
}

void XqVideoView::onModelRowsRemoved(const QModelIndex &parent, int, int)
{
    m_removingRows = false;
    if (parent.isValid())
        fitRowWidgetHeight(parent.sibling(parent.row(), 0));
    // Rows below the removed ones move up into view.
    schedulePlacement();
}

void XqVideoView::setInsertIndexWidget(const QModelIndex &, int, int)
{
    // Building a widget for every inserted row freezes the list for seconds at a
    // thousand rows; rows that are not in view get theirs when they come into view.
    schedulePlacement();
}

void XqVideoView::schedulePlacement()
{
    if (m_placementPending)
        return;
    m_placementPending = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (m_placementPending)
                placeShownRowWidgets();
        },
        Qt::QueuedConnection);
}

void XqVideoView::placeShownRowWidgets()
{
    m_placementPending = false;
    if (!m_model || m_placing || !isVisible())
        return;
    const int page = viewport()->height();
    if (page <= 0)
        return;
    m_placing = true;
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
        if (visualRect(index).top() >= page)
            break;
        placeRowWidget(index);
    }
    m_placing = false;
    m_nearRowsPending = true;
    m_nearRowsTimer.start(kNearRowsFallbackMs);
}

void XqVideoView::placeNearRowWidgets()
{
    m_nearRowsPending = false;
    if (!m_model || m_placing || !isVisible())
        return;
    const int page = viewport()->height();
    if (page <= 0)
        return;
    m_placing = true;
    QSet<const QWidget *> keep;
    auto takeRow = [&](const QModelIndex &index, int distance) {
        if (distance < kAheadPages * page)
            placeRowWidget(index);
        if (QWidget *widget = indexWidget(index))
            keep.insert(widget);
    };
    // Distances count from the viewport's edge; the rows in view are at distance 0.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (top.isValid()) {
        const int topY = visualRect(top).top();
        int y = topY;
        for (QModelIndex index = top; index.isValid(); index = indexBelow(index)) {
            const int distance = qMax(0, y - page);
            if (distance >= kKeepPages * page)
                break;
            takeRow(index, distance);
            y += rowHeight(index);
        }
        y = topY;
        for (QModelIndex index = indexAbove(top); index.isValid(); index = indexAbove(index)) {
            const int distance = qMax(0, -y);
            if (distance >= kKeepPages * page)
                break;
            y -= rowHeight(index);
            takeRow(index, distance);
        }
    }
    const QList<PlacedRow> placed = m_placedRows;
    for (const PlacedRow &row : placed) {
        if (!row.widget || keep.contains(row.widget) || !row.index.isValid())
            continue;
        const QModelIndex index = row.index;
        if (indexWidget(index) == row.widget && !isRowWidgetInUse(index, row.widget))
            releaseRowWidget(index);
    }
    m_placedRows.removeIf([](const PlacedRow &row) { return !row.widget || !row.item; });
    m_placing = false;
}

bool XqVideoView::isRowWidgetInUse(const QModelIndex &index, QWidget *widget) const
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && widget->isAncestorOf(focus))
        return true;
    // A popup is a window of its own, a child of its box only as an object.
    for (const QObject *object = QApplication::activePopupWidget(); object;
         object = object->parent()) {
        if (object == widget)
            return true;
    }
    // An open editor (the output name) without the focus.
    const QList<QLineEdit *> editors = widget->findChildren<QLineEdit *>();
    for (const QLineEdit *editor : editors) {
        if (editor->isVisibleTo(widget))
            return true;
    }
    if (isHoverRow(index))
        return true;
    return m_draggedItem && m_model && m_model->itemByModelIndex(index) == m_draggedItem;
}

void XqVideoView::placeRowWidget(const QModelIndex &index)
{
    const QModelIndex row = index.sibling(index.row(), 0);
    if (indexWidget(row))
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(row);
    if (!item)
        return;
    QWidget *widget = item->generateWidget();
    if (!widget)
        return;
    // The item view lays every row out again after taking in an index widget, in case the
    // widget changes its row's height; a row widget capped at its row's height never does,
    // so that layout is taken back at once. A layout owed for another reason runs first.
    fitRowWidgetHeight(row, widget);
    executeDelayedItemsLayout();
    setIndexWidget(row, widget);
    m_takingBackLayout = true;
    executeDelayedItemsLayout();
    m_takingBackLayout = false;
    m_placedRows.append({widget, item, QPersistentModelIndex(row)});
}

void XqVideoView::releaseRowWidget(const QModelIndex &index)
{
    QWidget *widget = indexWidget(index);
    if (!widget)
        return;
    forgetRowWidget(widget);
    // The item view hides the widget and has the delegate delete it later.
    setIndexWidget(index, nullptr);
}

void XqVideoView::forgetRowWidget(QWidget *widget)
{
    for (PlacedRow &row : m_placedRows) {
        if (row.widget != widget)
            continue;
        if (row.item && row.item->getItemWidget() == widget)
            row.item->takeItemWidget();
        row.item.clear();
    }
}

void XqVideoView::fitRowWidgetHeight(const QModelIndex &index)
{
    fitRowWidgetHeight(index, indexWidget(index));
}

void XqVideoView::fitRowWidgetHeight(const QModelIndex &index, QWidget *widget)
{
    if (!widget || !m_model)
        return;
    XqVideoModelItem *item = m_model->itemByModelIndex(index);
    const int height
        = CustomItemDelegate::baseRowHeight(levelForIndex(index), item && item->itemCount() > 0,
                                            isExpanded(index), BqResourceMgr::getZoomDPI());
    if (widget->maximumHeight() != height)
        widget->setMaximumHeight(height);
}

void XqVideoView::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    schedulePlacement();
}

void XqVideoView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    schedulePlacement();
}

void XqVideoView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Before the scrolled-in rows are painted.
    if (dy != 0)
        placeShownRowWidgets();
}

void XqVideoView::updateGeometries()
{
    QTreeView::updateGeometries();
    // Called after every layout: inserts, removals, expansion, resets.
    schedulePlacement();
}

void XqVideoView::onItemCollapsed(const QModelIndex &index)
{
    takeInExpansion(index);
}

void XqVideoView::onItemExpanded(const QModelIndex &index)
{
    takeInExpansion(index);
}

void XqVideoView::takeInExpansion(const QModelIndex &index)
{
    flushHeldLayout();
    updateItemHeight(index);
    schedulePlacement();
}

// Layouts of a growing list -------------------------------------------------------

void XqVideoView::doItemsLayout()
{
    if (m_takingBackLayout)
        return;
    if (m_holdingLayout) {
        // Only appends are held: the rows the item view knows stay valid, the new ones
        // show at the flush.
        m_layoutOwed = true;
        return;
    }
    QTreeView::doItemsLayout();
    if (m_appendedSinceLayout) {
        m_appendedSinceLayout = false;
        m_sinceGrowth.start();
    }
}

void XqVideoView::onRowsAboutToBeInserted(const QModelIndex &parent, int first, int)
{
    if (!m_model || first != m_model->rowCount(parent)) {
        releaseHeldLayout();
        return;
    }
    m_appendedSinceLayout = true;
    // The first append after a quiet spell shows at once.
    if (m_holdingLayout || !m_sinceGrowth.isValid())
        return;
    const qint64 since = m_sinceGrowth.elapsed();
    if (since >= kFlushIntervalMs)
        return;
    m_holdingLayout = true;
    m_flushTimer.start(int(kFlushIntervalMs - since));
}

void XqVideoView::releaseHeldLayout()
{
    m_flushTimer.stop();
    m_holdingLayout = false;
    if (m_layoutOwed) {
        m_layoutOwed = false;
        scheduleDelayedItemsLayout();
    }
}

void XqVideoView::flushHeldLayout()
{
    m_flushTimer.stop();
    m_holdingLayout = false;
    if (m_layoutOwed) {
        m_layoutOwed = false;
        doItemsLayout();
    }
}

void XqVideoView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    releaseHeldLayout();
    m_removingRows = true;
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void XqVideoView::updateItemHeight(const QModelIndex &index)
{
    if (!m_model || !index.isValid())
        return;
    const QModelIndex row = index.sibling(index.row(), 0);
    XqVideoModelItem *item = m_model->itemByModelIndex(row);
    const bool topWithChildren
        = m_model->isItemFirstLevelItem(row) && item && item->itemCount() > 0;
    if (topWithChildren || m_model->isItemLastChild(row)) {
        fitRowWidgetHeight(row);
        m_delegate->emitSizeHintChanged(row);
    }
}

// Painting -----------------------------------------------------------------------

void XqVideoView::paintEvent(QPaintEvent *event)
{
    // A placement still queued (the first paint after show can come before it) runs
    // now, so that no row is ever painted without its widget.
    if (m_placementPending)
        placeShownRowWidgets();
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    {
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        const QPixmap background = skin->viewBgImagePixmap();
        if (!background.isNull())
            painter.drawPixmap(area, background);
        const QPixmap tile = skin->viewBgBrushPixmap();
        if (!tile.isNull())
            painter.fillRect(area, QBrush(tile));
    }
    QTreeView::paintEvent(event);
    if (m_nearRowsPending)
        m_nearRowsTimer.start(0);
}

void XqVideoView::paintItemBackground(QPainter *painter, const QRect &target,
                                      const QPixmap &picture, const QRect &border) const
{
    if (!painter || picture.isNull() || target.isEmpty())
        return;
    const qreal W = picture.width();
    const qreal H = picture.height();
    // A border that was never set reads right and bottom -1: no fixed edge there.
    const qreal L = qMax(0, border.left());
    const qreal T = qMax(0, border.top());
    const qreal R = qMax(0, border.right());
    const qreal B = qMax(0, border.bottom());
    const qreal x1 = target.left();
    const qreal y1 = target.top();
    const qreal x2 = target.right();
    const qreal y2 = target.bottom();
    const qreal width = x2 - x1 + 1;
    const qreal height = y2 - y1 + 1;

    const struct
    {
        QRectF target;
        QRectF source;
    } parts[9] = {
        {{x1, y1, L, T}, {0, 0, L, T}},
        {{x2 - R + 1, y1, R, T}, {W - R, 0, R, T}},
        {{x1, y2 - B + 1, L, B}, {0, H - B, L, B}},
        {{x2 - R + 1, y2 - B + 1, R, B}, {W - R, H - B, R, B}},
        {{x1 + L, y1, width - L - R, T}, {L, 0, W - R - L, T}},
        {{x1, y1 + T, L, height - T - B}, {0, T, L, H - B - T}},
        {{x2 - R + 1, y1 + T, R, height - T - B}, {W - R, T, R, H - B - T}},
        {{x1 + L, y2 - B + 1, width - L - R, B}, {L, H - B, W - R - L, B}},
        {{x1 + L, y1 + T, width - L - R, height - T - B}, {L, T, W - R - L, H - B - T}},
    };
    for (const auto &part : parts) {
        // QPainter reads a zero-sized source part as "to the picture's edge" and would
        // stretch the whole remainder into it.
        if (part.target.width() <= 0 || part.target.height() <= 0 || part.source.width() <= 0
            || part.source.height() <= 0)
            continue;
        painter->drawPixmap(part.target, picture, part.source);
    }
}

void XqVideoView::drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                          const QModelIndex &index) const
{
    if (!m_model || !index.isValid())
        return;
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    QStyleOptionViewItem option = options;
    // The pointer is looked up once per row: every lookup maps the cursor and hit-tests.
    const QModelIndex hoverAt = hoverIndex();
    const bool hover = isHoverRow(index, hoverAt);
    const bool selected = isItemSelected(index);
    const int level = levelForIndex(index);
    const QModelIndex row = index.sibling(index.row(), 0);
    XqVideoModelItem *item = m_model->itemByModelIndex(row);
    const bool hasChildren = item && item->itemCount() > 0;
    const bool expanded = isExpanded(row);
    const double zoom = BqResourceMgr::getZoomDPI();

    QRect rowRect = option.rect;
    QRect stripRect;
    if (level > 1 && isItemVisibleGroupLastItem(row)) {
        const int strip = CustomItemDelegate::groupLastStripHeight(zoom);
        rowRect.setBottom(rowRect.bottom() - strip);
        stripRect = QRect(rowRect.left(), rowRect.bottom() + 1, rowRect.width(), strip);
        option.rect = rowRect;
    }

    const int state = selected ? 2 : (hover ? 1 : 0);
    QPixmap picture;
    QRect border;
    switch (level) {
    case 1:
        if (expanded && hasChildren) {
            picture = skin->openItemBgImageLV1Pixmap(state);
            border = skin->openItemBgImageLV1BorderRect();
        } else {
            picture = skin->itemBgImageLV1Pixmap(state);
            border = skin->itemBgImageLV1BorderRect();
        }
        break;
    case 2:
        if (row.row() == 0) {
            picture = skin->itemBgImageLV2FirstPixmap(state);
            border = skin->itemBgImageLV2FirstBorderRect();
        } else if (expanded && hasChildren) {
            picture = skin->openItemBgImageLV2Pixmap(state);
            border = skin->openItemBgImageLV2BorderRect();
        } else {
            picture = skin->itemBgImageLV2Pixmap(state);
            border = skin->itemBgImageLV2BorderRect();
        }
        break;
    case 3:
        picture = skin->openItemBgImageLV3Pixmap(state);
        border = skin->openItemBgImageLV3BorderRect();
        break;
    case 4:
        picture = skin->itemBgImageLV4Pixmap(state);
        border = skin->itemBgImageLV4BorderRect();
        break;
    default:
        break;
    }
    paintItemBackground(painter, rowRect, picture, border);
    if (!stripRect.isEmpty())
        paintItemBackground(painter, stripRect, skin->itemBgBottomImagePixmap(0),
                            skin->itemBgBottomImageBorderRect());

    const QHeaderView *head = header();
    for (int section = 0; section < head->count(); ++section) {
        const int column = head->logicalIndex(section);
        if (head->isSectionHidden(column))
            continue;
        const QModelIndex cell = m_model->index(index.row(), column, index.parent());
        if (!cell.isValid())
            continue;

        QStyleOptionViewItem cellOption = option;
        QRect cellRect = visualRect(cell);
        cellRect.setTop(option.rect.top());
        cellRect.setHeight(option.rect.height());
        cellOption.rect = cellRect;
        cellOption.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        if (selectionModel() && selectionModel()->isSelected(cell))
            cellOption.state |= QStyle::State_Selected;
        if (hover || cell == hoverAt)
            cellOption.state |= QStyle::State_MouseOver;
        const Qt::ItemFlags flags = m_model->flags(cell);
        if (flags & Qt::ItemIsEnabled) {
            cellOption.state |= QStyle::State_Enabled;
            cellOption.palette.setCurrentColorGroup(hasFocus() ? QPalette::Active
                                                               : QPalette::Inactive);
        } else {
            cellOption.state &= ~QStyle::State_Enabled;
            cellOption.palette.setCurrentColorGroup(QPalette::Disabled);
        }

        QAbstractItemDelegate *delegate = itemDelegateForIndex(cell);
        painter->save();
        if (QWidget *widget = indexWidget(cell)) {
            if (level == 1 && hasChildren) {
                QMargins margins = skin->itemMargins(1, true, expanded);
                skin->fixItemMargins(margins);
                if (widget->contentsMargins() != margins)
                    widget->setContentsMargins(margins);
            }
            QRect place = visualRect(cell);
            place.setHeight(qMin(option.rect.height(), widget->maximumHeight()));
            if (widget->geometry() != place)
                widget->setGeometry(place);
            painter->setClipRect(place, Qt::IntersectClip);
        } else {
            painter->setClipRect(cellRect, Qt::IntersectClip);
        }
        if (delegate)
            delegate->paint(painter, cellOption, cell);
        painter->restore();

        if (column == 0 && level > 0) {
            const int columnLeft = columnViewportPosition(0);
            const int columnWidth = this->columnWidth(0);
            const int branchWidth = indentation() * level;
            const QRect branch(isRightToLeft() ? columnLeft + columnWidth - branchWidth
                                               : columnLeft,
                               option.rect.top(), branchWidth, option.rect.height());
            painter->save();
            if (branchWidth > columnWidth)
                painter->setClipRect(
                    QRect(columnLeft, option.rect.top(), columnWidth, option.rect.height()),
                    Qt::IntersectClip);
            drawBranches(painter, branch, row);
            painter->restore();
        }
    }
}

void XqVideoView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (!m_model || !index.isValid() || m_model->rowCount(index) <= 0)
        return;
    const bool hover = isHoverRow(index);
    const bool selected = isItemSelected(index);
    const int boxWidth = indentation();
    const QRect box(isRightToLeft() ? rect.left() : rect.right() - boxWidth + 1, rect.top(),
                    boxWidth, rect.height());
    const int state = selected ? 2 : (hover ? 1 : 0);
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    const QPixmap picture = isExpanded(index) ? skin->itemBranchOpenImagePixmap(state)
                                              : skin->itemBranchCloseImagePixmap(state);

    painter->save();
    painter->setClipRect(box, Qt::IntersectClip);
    int top = -2;
    if (XqVideoModelItem *item = m_model->itemByModelIndex(index))
        item->getCheckBoxTop(top);
    if (top == -2) {
        top = box.top() + (box.height() - picture.height()) / 2;
    } else if (top <= 0) {
        painter->restore();
        return;
    }
    const int left = box.left() + (box.width() - picture.width()) / 2;
    if (!picture.isNull())
        painter->drawPixmap(left, top, picture);
    painter->restore();
}

// Dragging and dropping ----------------------------------------------------------

void XqVideoView::startDrag(Qt::DropActions)
{
    if (!m_model)
        return;
    const QModelIndex current = currentItem();
    XqVideoModelItem *item = m_model->itemByModelIndex(current);
    if (!item)
        return;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << quint64(reinterpret_cast<quintptr>(item));
    }
    QPixmap picture;
    if (QWidget *widget = item->getItemWidget()) {
        picture = QPixmap(widget->size());
        picture.fill(Qt::transparent);
        widget->render(&picture);
    }
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(rowDragMimeType), bytes);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    m_draggedItem = item;
    drag->exec(Qt::MoveAction);
    m_draggedItem = nullptr;
}

XqVideoModelItem *XqVideoView::draggedRowItem(const QDropEvent *event) const
{
    // The payload is an address: it is compared with the row this view is dragging and
    // never turned back into a pointer.
    if (event->source() != this || !m_draggedItem || !m_model)
        return nullptr;
    QByteArray bytes = event->mimeData()->data(QString::fromLatin1(rowDragMimeType));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    quint64 address = 0;
    stream >> address;
    if (stream.status() != QDataStream::Ok
        || address != quint64(reinterpret_cast<quintptr>(m_draggedItem.data())))
        return nullptr;
    if (!m_model->itemIndex(m_draggedItem.data(), 0).isValid())
        return nullptr;
    return m_draggedItem.data();
}

void XqVideoView::acceptUrlDrag(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void XqVideoView::dragEnterEvent(QDragEnterEvent *event)
{
    acceptUrlDrag(event);
}

void XqVideoView::dragMoveEvent(QDragMoveEvent *event)
{
    acceptUrlDrag(event);
}

void XqVideoView::dragLeaveEvent(QDragLeaveEvent *) { }

void XqVideoView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(QString::fromLatin1(rowDragMimeType))) {
        // A row is never a file drop, and dropping it moves nothing.
        event->ignore();
        XqVideoModelItem *dragged = draggedRowItem(event);
        if (!dragged)
            return;
        const QModelIndex target = indexAt(event->position().toPoint());
        XqVideoModelItem *targetItem = m_model->itemByModelIndex(target);
        if (targetItem && targetItem->parentItem() == dragged->parentItem())
            event->accept();
        return;
    }
    if (!data->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QStringList files;
    const QList<QUrl> urls = data->urls();
    files.reserve(urls.size());
    for (const QUrl &url : urls)
        files << url.toLocalFile();
    emit fileDropped(files);
}
