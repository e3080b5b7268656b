// A DVD chapter row under a title's "Chapters" node (XqDVDChapterItemContainer): a
// media row whose input is one part of a title, filled from what the DVD loader read.
// The chapter node owns it.
#pragma once

#include "xqmediaitem.h"

#include <QImage>
#include <QModelIndex>

class AVFileMediaInfo;

class XqDVDChapterItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqDVDChapterItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqDVDChapterItem() override;

    // The title set-up (XqDVDTitleItem::initMediaData) applied to the chapter: the
    // output is named prefix + "_" + the input's name (Chapter_<title>_<part>).
    bool initMediaData(const QString &prefix, const QString &path, const QModelIndex &profileIndex,
                       AVFileMediaInfo *info, QImage thumbnail, bool hasThumbnail,
                       const XqProfileItem *profile = nullptr);

    ItemType itemType() override;
    bool isContainDVDItem() override;
};
