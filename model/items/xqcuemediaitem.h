// A CUE track row under a CUE sheet node (XqCUEItem): a media row whose input is the
// sheet's audio file from the track's start, filled from what the file loader read.
// Its name is the track's title. The sheet node owns it.
#pragma once

#include "xqmediaitem.h"

#include <QImage>
#include <QModelIndex>

class AVFileMediaInfo;

class XqCUEMediaItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqCUEMediaItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqCUEMediaItem() override;

    // Set-up from the loader's probe: the track is named title, and its output too (the
    // input's name when title is empty; no prefix). False when the input name does not
    // fit the engine. A given profile stands in for the one of the index (the loader
    // passes its copy).
    bool initMediaData(const QString &title, const QString &path, const QModelIndex &profileIndex,
                       AVFileMediaInfo *info, QImage thumbnail, bool hasThumbnail,
                       const XqProfileItem *profile = nullptr);

    ItemType itemType() override;
    QVariant data(const QString &key, int role) override;
};
