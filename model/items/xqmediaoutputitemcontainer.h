// The output node of a media row: holds the row's outputs (XqMediaOutputItem) in order
// and deletes them with itself. It never gives up its last output. The node is shown
// as the row's only child row exactly while it holds two or more outputs; removing one
// of two hides it again, except while one of its own moves is under way.
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqMediaOutputItemContainer : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqMediaOutputItemContainer(XqVideoModel *model, QObject *parent = nullptr);
    ~XqMediaOutputItemContainer() override;

    // Set while the container moves one of its outputs (the node stays shown).
    bool isMoving() const { return m_moving; }
    // Takes the check state of the outputs after outputs were added without notice.
    void refreshCheckState() { updateCheckStateFromChildren(); }

    bool removeChildItem(XqVideoModelItem *item) override;
    int moveChildTop(XqVideoModelItem *child) override;
    int moveChildUp(XqVideoModelItem *child) override;
    int moveChildDown(XqVideoModelItem *child) override;
    int moveChildBottom(XqVideoModelItem *child) override;
    QVariant data(const QString &key, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    ItemType itemType() override;

private:
    // Takes the child out and puts it back at row; the new row, or -1.
    int moveTo(XqVideoModelItem *child, int row);

    bool m_moving = false;
};
