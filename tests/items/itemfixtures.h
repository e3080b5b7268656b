// Synthetic sources for the disc, sheet, merged and clip item tests: media information
// made in memory and rows filled from it, as the loaders do, without probing a file.
#pragma once

#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include "syntheticmedia.h"

#include <MediaEngine>

#include <QImage>

namespace itemfixtures {

inline AVFileMediaInfo mediaInfo(double duration, bool video = true, bool audio = true)
{
    return syntheticMediaInfo(duration, video, audio);
}

// Fills a row's input as a loader does; the row keeps no profile.
inline void fillRow(XqVideoModelItem *row, const QString &path, double duration,
                    double trimLength = 0, bool video = true)
{
    auto *media = static_cast<XqMediaItem *>(row);
    media->inputItem()->loadFromMediaInfo(path, mediaInfo(duration, video), QImage(), false);
    media->input()->trimLength = trimLength;
}

template<typename Row>
Row *makeRow(XqVideoModel *model, const QString &path, double duration, double trimLength = 0,
             bool video = true, QObject *parent = nullptr)
{
    auto *row = new Row(model, parent);
    fillRow(row, path, duration, trimLength, video);
    return row;
}

// The model's virtual root as the container it is.
inline XqVideoModelItemContainer *rootOf(XqVideoModel &model)
{
    return static_cast<XqVideoModelItemContainer *>(model.virtualRootItem());
}

inline QString mainPath(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    const CIInputFile *file = input ? input->GetMainInput() : nullptr;
    return file ? file->pathName() : QString();
}

inline QVariant dataOf(XqVideoModelItem *item, const char *key, int role)
{
    return item->data(QLatin1String(key), role);
}

inline int flagsOf(XqVideoModelItem *item, const char *key)
{
    return int(item->flags(QLatin1String(key)));
}

} // namespace itemfixtures
