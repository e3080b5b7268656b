// The "Chapters" node under a DVD title: holds the title's chapters
// (XqDVDChapterItem) and owns them (container behaviour).
//
// The node answers no flags, so its row shows no check box of its own, but it accepts
// a check state through setData: its state follows its chapters and is pushed down by
// its title (XqDVDTitleItem, which owns the node).
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqDVDChapterItemContainer : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqDVDChapterItemContainer(XqVideoModel *model, QObject *parent = nullptr);
    ~XqDVDChapterItemContainer() override;

    ItemType itemType() override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool isContainDVDItem() override;
};
