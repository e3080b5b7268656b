// The media row of a loaded file: probes or takes the file's information, then gives
// its first output a name made from the file name (optionally with the profile's name
// and codecs) and the chosen profile.
#pragma once

#include "xqmediaitem.h"

#include <MediaEngine>

#include <QImage>
#include <QModelIndex>

class XqVideoItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqVideoItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqVideoItem() override;

    void setOutputNameWithProfileName(bool on) { m_outputNameWithProfileName = on; }
    bool outputNameWithProfileName() const { return m_outputNameWithProfileName; }

    // Probes the file (the model's synchronous path); false with the reason in error.
    bool loadFile(const QString &path, QString &error, bool requireAudio,
                  const QModelIndex &profileIndex);
    // Takes information probed by the file loader. False only when the input name does
    // not fit the engine's path field. A given profile stands in for the one of the
    // index (the loader's copy, or a codec variant of it); otherwise the index's profile
    // is used. A given profile name stands in for the profile library's name of the
    // index, so that the profile model is not asked.
    bool setLoadedFile(const QString &path, const QModelIndex &profileIndex,
                       const AVFileMediaInfo &info, QImage thumbnail, bool hasThumbnail,
                       const XqProfileItem *profile = nullptr,
                       const QString *profileName = nullptr);
    // The first output's name for a file.
    QString makeOutputBaseName(const QString &path, const QModelIndex &profileIndex,
                               const XqProfileItem *profile = nullptr,
                               const QString *profileName = nullptr) const;

    ItemType itemType() override;

private:
    void initFirstOutput(const QString &path, const QModelIndex &profileIndex,
                         const XqProfileItem *profile = nullptr,
                         const QString *profileName = nullptr);

    bool m_outputNameWithProfileName = false;
};
