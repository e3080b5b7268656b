// A node of the media list that holds an ordered list of child rows: the model's
// virtual root and the base of every node with children (discs, sheets, output
// nodes, merged items, clips).
//
// The container owns its children and deletes them with itself. The plain child-list
// operations (appendItem, insertItem, removeItem, removeAll, setItemIndex) announce
// nothing to the model; insertChildItem(s), removeChildItem and the four moves do.
// Checking or unchecking a container pushes the state down to its whole subtree and
// then reports once to its own parent; children's changes pull the container's state
// up (checked, unchecked or partially checked).
#pragma once

#include "xqvideomodelitem.h"

class XqVideoModelItemContainer : public XqVideoModelItem
{
    Q_OBJECT
public:
    XqVideoModelItemContainer(XqVideoModel *model, QObject *parent = nullptr);
    ~XqVideoModelItemContainer() override;

    int itemCount() const override;
    XqVideoModelItem *item(int row) const override;
    int itemIndex(const XqVideoModelItem *child) const override;
    void setItemIndex(XqVideoModelItem *child, int row) override;
    void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state) override;
    void appendItem(const QList<XqVideoModelItem *> &items) override;
    void appendItem(XqVideoModelItem *item) override;
    void insertItem(int row, const QList<XqVideoModelItem *> &items) override;
    void insertItem(int row, XqVideoModelItem *item) override;
    void removeItem(XqVideoModelItem *item) override;
    void removeItem(int row) override;
    void removeAll(bool deleteItems) override;

    ItemType itemType() override;
    void setCheckState(Qt::CheckState state) override;
    void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark) override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;

    // Announcing operations. Inserting refuses an empty list, a row outside 0..count
    // (row -1 appends), a null item, an item listed twice and an item already a child.
    virtual bool insertChildItem(XqVideoModelItem *item, int row);
    virtual bool insertChildItems(const QList<XqVideoModelItem *> &items, int row);
    // Takes the child out without deleting it; its tree parent is cleared.
    virtual bool removeChildItem(XqVideoModelItem *item);
    // The same for the children of rows first to last, announced as one removal; the
    // state is taken from the remaining children when pullState is set (a caller that
    // removes several runs pulls it once at the end). removeChildItem of this class is
    // this for one row; a class that overrides removeChildItem is not emptied this way.
    bool removeChildRows(int first, int last, bool pullState = true);
    virtual int moveChildTop(XqVideoModelItem *child);
    virtual int moveChildUp(XqVideoModelItem *child);
    virtual int moveChildDown(XqVideoModelItem *child);
    virtual int moveChildBottom(XqVideoModelItem *child);

    // Takes the state of the children after they changed (keeps it without children).
    void updateCheckStateFromChildren();

protected:
    // Moves the child at fromRow to toRow, announcing the move; false when the rows are
    // invalid or equal, or when the model refuses the move.
    bool moveChildRow(int fromRow, int toRow);

private:
    friend class XqVideoModelItem;

    // Every change of the child list goes through these two, which keep each child's
    // listing (container, count, remembered row) and tell the model, whose name index
    // and path map follow the tree.
    void listChild(XqVideoModelItem *child, int row);
    void unlistChild(XqVideoModelItem *child);
    // A listed child's stored check state changed (called by the child's setCheckState
    // before it reports to its parent).
    void childCheckStateChanged(Qt::CheckState from, Qt::CheckState to);
    static int stateSlot(Qt::CheckState state);
    // Whether the counts below stand for the children's answers.
    bool countsAnswer() const;

    QList<XqVideoModelItem *> m_children;
    bool m_pushingDown = false;
    // Set once an item is listed here and in another container, or twice here: rows are
    // then found by searching the list, which is always right.
    bool m_searchRows = false;
    // How many children hold each check state (unchecked, partially checked, checked,
    // any other value), so that the state is pulled up without a walk over the children;
    // kept for children of the library's own classes, whose answer is the stored state.
    int m_stateCounts[4] = {0, 0, 0, 0};
    int m_otherClassChildren = 0;
};
