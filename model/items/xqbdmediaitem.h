// A Blu-ray playlist or stream file row under a Blu-ray disc node (XqBDItem): a media
// row whose input is filled from what the Blu-ray loader read. The disc node owns it.
#pragma once

#include "xqmediaitem.h"

#include <QImage>
#include <QModelIndex>

class AVFileMediaInfo;
class XqProfileItem;

class XqBDMediaItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqBDMediaItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqBDMediaItem() override;

    // Set-up from the loader's probe: the output is named after the input's name
    // without a trailing ".ssif" (any case), with prefix + "_" in front when the prefix
    // is not empty (a given profile stands in for the one of the index, so that a loader
    // thread need not ask the profile model). False when the input name does not fit the
    // engine.
    bool initMediaData(const QString &prefix, const QString &path, const QModelIndex &profileIndex,
                       AVFileMediaInfo *info, QImage thumbnail, bool hasThumbnail,
                       const XqProfileItem *profile = nullptr);

    ItemType itemType() override;
    bool isContainBDItem() override;
};
