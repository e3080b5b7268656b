// The CUE sheet node of the media list: a first-level row that groups the sheet's
// tracks (XqCUEMediaItem, one per track) and carries a tristate check box.
//
// The node owns its tracks (container behaviour). It has no meta-object of its own:
// metaObject(), inherits() and qobject_cast see an XqVideoModelItemContainer; tell it
// apart from other containers by itemType() (Type_CUEItem).
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqCUEItem : public XqVideoModelItemContainer
{
public:
    XqCUEItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqCUEItem() override;

    ItemType itemType() override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
};
