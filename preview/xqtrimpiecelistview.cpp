/*
 * Keeps a column of row widgets in step with a draft's segments. Edits make a round trip: a button
 * or a call such as movePieceUp asks the draft to change, and the draft's signals then lead the
 * onSegment methods to alter the rows. The row vector and the layout keep the same order, so one
 * index serves both. Selection is separate state, changed through procItemClicked and dropped when
 * its row goes.
 */
#include "xqtrimpiecelistview.h"

#include "xqclipdraft.h"
#include "xqtrimpiecewidget.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

XqTrimPieceListView::XqTrimPieceListView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QFrame)
    , m_layout(new QVBoxLayout(m_content))
{
    // The row travels in currentItemChanged, whose header only names it.
    qRegisterMetaType<XqTrimPieceWidget *>();
    m_content->setObjectName(QStringLiteral("smsListContent"));
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Rows are inserted ahead of this stretch, which takes the spare height and keeps a short list
    // at the top.
    m_layout->addStretch();
    setWidget(m_content);
    setWidgetResizable(true);
    m_ownDraft = new XqClipDraft(this);
    setDraft(m_ownDraft);
}

XqTrimPieceListView::~XqTrimPieceListView()
{
    m_current = nullptr;
    // Rows from the last to the first, before the content widget goes with the area.
    while (!m_pieces.isEmpty())
        delete m_pieces.takeLast();
}

void XqTrimPieceListView::setDraft(XqClipDraft *draft)
{
    if (!draft || draft == m_draft)
        return;
    if (m_draft)
        disconnect(m_draft, nullptr, this, nullptr);
    // Must precede the change of m_draft: the new rows start from an empty vector, and handlers of
    // the null selection still see the old draft.
    clearRows();
    m_draft = draft;
    connect(draft, &XqClipDraft::segmentInserted, this, &XqTrimPieceListView::onSegmentInserted);
    connect(draft, &XqClipDraft::segmentRemoved, this, &XqTrimPieceListView::onSegmentRemoved);
    connect(draft, &XqClipDraft::segmentMoved, this, &XqTrimPieceListView::onSegmentMoved);
    // Existing segments are replayed as insertions in ascending order, so each index equals the
    // number of rows already there.
    for (int i = 0; i < draft->count(); ++i)
        onSegmentInserted(i);
    if (m_ownDraft && draft != m_ownDraft) {
        delete m_ownDraft;
        m_ownDraft = nullptr;
    }
}

void XqTrimPieceListView::clearRows()
{
    if (m_current) {
        m_current = nullptr;
        emit currentItemChanged(nullptr);
    }
    while (!m_pieces.isEmpty()) {
        XqTrimPieceWidget *row = m_pieces.takeLast();
        m_layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

XqTrimPieceWidget *XqTrimPieceListView::item(int index) const
{
    return index >= 0 && index < m_pieces.size() ? m_pieces.at(index) : nullptr;
}

int XqTrimPieceListView::indexOf(const XqTrimPieceWidget *widget) const
{
    for (int i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces.at(i) == widget)
            return i;
    }
    return -1;
}

bool XqTrimPieceListView::contains(const void *pointer) const
{
    // Only addresses are compared and the pointer is never dereferenced, so it may even be stale.
    for (const XqTrimPieceWidget *row : m_pieces) {
        if (row == pointer)
            return true;
    }
    return false;
}

int XqTrimPieceListView::totalDuration() const
{
    return m_draft ? m_draft->totalDuration() : 0;
}

XqTrimPieceWidget *XqTrimPieceListView::appendPiece(int start, int end, XqVideoModelItem *origin)
{
    // Relies on segmentInserted having built the row by the time append returns. Without a draft,
    // -1 makes item() give null.
    const int index = m_draft ? m_draft->append(start, end, origin) : -1;
    return item(index);
}

bool XqTrimPieceListView::removePiece(XqTrimPieceWidget *widget, bool selectNeighbour)
{
    const int index = indexOf(widget);
    if (index < 0 || !m_draft || m_draft->count() < 2)
        return false;
    // Selecting first means onSegmentRemoved no longer finds the row current and emits no null. Of
    // rows 0, 1 and 2, removing 1 selects 2, and removing 2 selects 1.
    if (selectNeighbour) {
        XqTrimPieceWidget *neighbour = index + 1 < count() ? item(index + 1) : item(index - 1);
        procItemClicked(neighbour);
    }
    return m_draft->remove(widget->draftIndex());
}

bool XqTrimPieceListView::movePieceUp(XqTrimPieceWidget *widget)
{
    const int index = indexOf(widget);
    if (index <= 0 || !m_draft)
        return false;
    return m_draft->move(index, index - 1);
}

bool XqTrimPieceListView::movePieceDown(XqTrimPieceWidget *widget)
{
    const int index = indexOf(widget);
    if (index < 0 || index >= count() - 1 || !m_draft)
        return false;
    return m_draft->move(index, index + 1);
}

void XqTrimPieceListView::setCurrentItem(XqTrimPieceWidget *widget)
{
    procItemClicked(widget);
}

void XqTrimPieceListView::renumberPieces()
{
    for (int i = 0; i < m_pieces.size(); ++i)
        m_pieces.at(i)->setName(tr("Segment %1").arg(i + 1));
}

void XqTrimPieceListView::retranslateUi()
{
    renumberPieces();
}

void XqTrimPieceListView::setPiecesLocked(bool locked)
{
    // Remembered so that later insertions, removals and moves can apply the same state to the rows
    // again.
    m_locked = locked;
    for (XqTrimPieceWidget *row : m_pieces)
        row->updateButtonState(locked, this);
}

void XqTrimPieceListView::markSelected(XqTrimPieceWidget *widget, bool selected)
{
    widget->setSelected(selected);
    widget->setProperty("currentSel", selected ? QStringLiteral("1") : QString());
    widget->update();
    // The application's rules on the property apply again.
    setStyleSheet(QStringLiteral("foo{}"));
}

void XqTrimPieceListView::procItemClicked(XqTrimPieceWidget *item)
{
    // Null passes and clears the selection. Selecting the current row again emits nothing, and a
    // row from elsewhere is ignored.
    if (item == m_current || (item && indexOf(item) < 0))
        return;
    if (m_current)
        markSelected(m_current, false);
    m_current = item;
    if (m_current)
        markSelected(m_current, true);
    emit currentItemChanged(m_current);
    // Tested again because a handler of the signal may have changed the selection.
    if (m_current)
        ensureWidgetVisible(m_current);
}

void XqTrimPieceListView::ensureWidgetVisible(XqTrimPieceWidget *widget)
{
    if (!widget || indexOf(widget) < 0)
        return;
    // Keep the layout current so that a row just added has its place.
    m_content->adjustSize();
    // The content's y is minus the scroll position. Scrolled by 100 in a view 300 high, a row at
    // 380 with height 40 spans 280 to 320, so its bottom is cut off; using its height as the
    // margin scrolls to 120.
    const int offset = m_content->y();
    const int top = widget->y() + offset;
    const int bottom = top + widget->height();
    const int viewHeight = viewport()->height();
    const int left = widget->x();
    if (top < 0)
        ensureVisible(left, widget->y(), 0, 0);
    else if (bottom > viewHeight)
        ensureVisible(left, widget->y(), 0, widget->height());
}

void XqTrimPieceListView::procEnsureMoveItemVisible()
{
    ensureWidgetVisible(m_lastMoved);
    m_lastMoved = nullptr;
}

void XqTrimPieceListView::onPieceBtnClicked(XqTrimPieceWidget *item, int button)
{
    if (!item || indexOf(item) < 0)
        return;
    procItemClicked(item);
    switch (button) {
    case 0:
        removePiece(item, true);
        break;
    case 1:
        movePieceUp(item);
        break;
    case 2:
        movePieceDown(item);
        break;
    default:
        break;
    }
    setPiecesLocked(false);
}

void XqTrimPieceListView::onSegmentInserted(int index)
{
    // The row holds the segment's id rather than its index, since indexes shift as segments come
    // and go.
    auto *row = new XqTrimPieceWidget(m_draft, m_draft->segment(index).id, m_content);
    connect(row, &XqTrimPieceWidget::itemClicked, this, &XqTrimPieceListView::procItemClicked);
    connect(row, &XqTrimPieceWidget::btnClicked, this, &XqTrimPieceListView::onPieceBtnClicked);
    m_layout->insertWidget(index, row);
    m_pieces.insert(index, row);
    row->show();
    row->setName(tr("Segment %1").arg(index + 1));
    // Only an insertion before the end shifts later names: at index 1 among three rows, 2 < 4
    // renumbers; at index 3, 4 < 4 does not.
    if (index + 1 < m_pieces.size())
        renumberPieces();
    setPiecesLocked(m_locked);
}

void XqTrimPieceListView::onSegmentRemoved(int index, quint64 id)
{
    XqTrimPieceWidget *row = item(index);
    // A mismatched id leaves the rows untouched.
    if (!row || row->segmentId() != id)
        return;
    m_pieces.removeAt(index);
    m_layout->removeWidget(row);
    if (row == m_current) {
        m_current = nullptr;
        emit currentItemChanged(nullptr);
    }
    // A QPointer becomes null only on actual destruction, which deleteLater postpones, so it is
    // cleared by hand.
    if (row == m_lastMoved)
        m_lastMoved = nullptr;
    // Later: the row may be the one whose button is being handled.
    row->hide();
    row->deleteLater();
    renumberPieces();
    setPiecesLocked(m_locked);
}

void XqTrimPieceListView::onSegmentMoved(int from, int to)
{
    XqTrimPieceWidget *row = item(from);
    if (!row || to < 0 || to >= m_pieces.size())
        return;
    // The target is the final position: moving 0 to 2 turns A B C into B C A. Removing from the
    // layout before inserting gives the same order there.
    m_pieces.move(from, to);
    m_layout->removeWidget(row);
    m_layout->insertWidget(to, row);
    m_lastMoved = row;
    // Scrolling waits for the event loop, after this move is complete. If two moves come before
    // the timer fires, the later row is shown.
    QTimer::singleShot(1, this, &XqTrimPieceListView::procEnsureMoveItemVisible);
    renumberPieces();
    setPiecesLocked(m_locked);
}

void XqTrimPieceListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QScrollArea::changeEvent(event);
}
