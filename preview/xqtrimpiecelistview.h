// The segment list of the clip dialog: a scroll area with one XqTrimPieceWidget per segment of
// an XqClipDraft, in the draft's order, named "Segment 1", "Segment 2", ... by position, with
// one row selected (marked by the dynamic property "currentSel" = "1" for the application's
// style sheet).
//
// The list is a view of its draft: rows are made, moved and deleted as the draft's segments
// are, whoever changed the draft. The list's own operations (appendPiece, removePiece, the
// rows' buttons) change the draft. A list without a draft given makes one of its own.
//
// Selection: setCurrentItem and a click on a row select it; currentItemChanged follows every
// change of the selected row, with null when the selected row went without a neighbour
// taking its place.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QVector>

class QVBoxLayout;
class XqClipDraft;
class XqTrimPieceWidget;
class XqVideoModelItem;

class XqTrimPieceListView : public QScrollArea
{
    Q_OBJECT
public:
    explicit XqTrimPieceListView(QWidget *parent = nullptr);
    ~XqTrimPieceListView() override;

    // Shows draft (not owned) in place of the list's own; rows follow it from now on.
    void setDraft(XqClipDraft *draft);
    XqClipDraft *draft() const { return m_draft; }

    int count() const { return m_pieces.size(); }
    XqTrimPieceWidget *item(int index) const;
    int indexOf(const XqTrimPieceWidget *widget) const;
    // Whether pointer is one of the rows (any pointer may be asked).
    bool contains(const void *pointer) const;
    XqTrimPieceWidget *currentItem() const { return m_current; }
    int totalDuration() const;

    // Adds a segment at the end of the draft; its row, null when the draft refused it.
    XqTrimPieceWidget *appendPiece(int start, int end, XqVideoModelItem *origin = nullptr);
    // Removes the row's segment, first selecting its neighbour (the next row, or the
    // previous one for the last) when selectNeighbour is set. False for a row not in the
    // list and for the last segment.
    bool removePiece(XqTrimPieceWidget *widget, bool selectNeighbour);
    bool movePieceUp(XqTrimPieceWidget *widget);
    bool movePieceDown(XqTrimPieceWidget *widget);
    void setCurrentItem(XqTrimPieceWidget *widget);
    void renumberPieces();
    void retranslateUi();
    // Locked: every row's buttons are disabled (a segment is playing).
    void setPiecesLocked(bool locked);
    bool piecesLocked() const { return m_locked; }
    // Scrolls so that the row is shown: its top when it lies above, its whole height when
    // its bottom lies below.
    void ensureWidgetVisible(XqTrimPieceWidget *widget);

public Q_SLOTS:
    void procItemClicked(XqTrimPieceWidget *item);
    void procEnsureMoveItemVisible();
    void onPieceBtnClicked(XqTrimPieceWidget *item, int button);

Q_SIGNALS:
    void currentItemChanged(XqTrimPieceWidget *item);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onSegmentInserted(int index);
    void onSegmentRemoved(int index, quint64 id);
    void onSegmentMoved(int from, int to);
    void clearRows();
    void markSelected(XqTrimPieceWidget *widget, bool selected);

    QFrame *m_content;
    QVBoxLayout *m_layout;
    QPointer<XqClipDraft> m_draft;
    XqClipDraft *m_ownDraft = nullptr;
    QVector<XqTrimPieceWidget *> m_pieces;
    XqTrimPieceWidget *m_current = nullptr;
    QPointer<XqTrimPieceWidget> m_lastMoved;
    bool m_locked = false;
};
