// Shared set-up of the cell and row-builder tests: a profile model with a few test
// profiles, rows filled from media information made in memory (as the file loader fills
// them, without probing), and item classes that answer any item kind so that every
// layout of the row builder can be reached.
#pragma once

#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <MediaEngine>
#include <XqProfile>

#include <QImage>
#include <QModelIndex>
#include <QVector>

namespace cellfixtures {

struct AudioStream
{
    int channels = 2;
    const char *codec = "aac";
    const char *layout = "stereo";
    const char *language = "eng";
    int id = 0;
    int sourceId = 0;
};

struct SubtitleStream
{
    const char *language = "eng";
    int id = 0;
    int sourceId = 0;
};

inline AVFileMediaInfo mediaInfo(bool video, const QVector<AudioStream> &audio,
                                 const QVector<SubtitleStream> &subtitles = {},
                                 double duration = 10)
{
    AVFileMediaInfo info;
    info.duration = duration;
    int index = 0;
    if (video) {
        AVVideoInfo v;
        v.index = index++;
        v.width = 640;
        v.height = 480;
        v.frameRateNum = 25;
        v.frameRateDen = 1;
        qstrncpy(v.codecName, "h264", sizeof(v.codecName));
        info.replaceVideoStream({v});
    }
    QVector<AVAudioInfo> audios;
    for (const AudioStream &stream : audio) {
        AVAudioInfo a;
        a.index = index++;
        a.channels = stream.channels;
        a.sampleRate = 48000;
        a.id = stream.id;
        a.sourceId = stream.sourceId;
        qstrncpy(a.codecName, stream.codec, sizeof(a.codecName));
        qstrncpy(a.channelLayout, stream.layout, sizeof(a.channelLayout));
        qstrncpy(a.language, stream.language, sizeof(a.language));
        audios << a;
    }
    info.replaceAudioStream(audios);
    QVector<AVSubtitleInfo> subs;
    for (const SubtitleStream &stream : subtitles) {
        AVSubtitleInfo s;
        s.index = index++;
        s.id = stream.id;
        s.sourceId = stream.sourceId;
        qstrncpy(s.language, stream.language, sizeof(s.language));
        subs << s;
    }
    info.replaceSubtitleStream(subs);
    return info;
}

inline AVFileMediaInfo plainVideo()
{
    return mediaInfo(true, {AudioStream()});
}

// A profile for the test profile model.
inline XqProfileItem videoProfile(int width, int height, int channels)
{
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    profile.setFormatName(QStringLiteral("mp4"));
    profile.setVideoCodecName(QStringLiteral("libx264"));
    profile.setWidth(width);
    profile.setHeight(height);
    profile.setFrameRate(25000);
    profile.setVideoBitRate(2000);
    profile.setAspect(4, 3);
    profile.setAudioCodecName(QStringLiteral("aac"));
    profile.setAudioSampleRate(48000);
    profile.setAudioBitRate(128);
    profile.setAudioChannels(channels);
    return profile;
}

inline XqProfileItem audioProfile()
{
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp3"));
    profile.setFormatName(QStringLiteral("mp3"));
    profile.setAudioOutput(true);
    profile.setAudioCodecName(QStringLiteral("libmp3lame"));
    profile.setAudioChannels(2);
    return profile;
}

inline XqVideoModelItemContainer *rootOf(XqVideoModel *model)
{
    return static_cast<XqVideoModelItemContainer *>(model->virtualRootItem());
}

// A media row that answers the item kind it is given; everything else is a video row.
class KindRow : public XqVideoItem
{
public:
    KindRow(XqVideoModel *model, ItemType type)
        : XqVideoItem(model)
        , m_type(type)
    { }
    ItemType itemType() override { return m_type; }

private:
    ItemType m_type;
};

// A container that answers the item kind it is given and, optionally, a profile index.
class KindContainer : public XqVideoModelItemContainer
{
public:
    KindContainer(XqVideoModel *model, ItemType type, const QString &name)
        : XqVideoModelItemContainer(model)
        , m_type(type)
    {
        setName(name);
    }
    ItemType itemType() override { return m_type; }
    QModelIndex profileIndex() override { return profile; }

    QModelIndex profile;

private:
    ItemType m_type;
};

// A row filled as the file loader fills it.
template<typename Row = XqVideoItem, typename... Args>
Row *makeRow(XqVideoModel *model, const QString &path, const QModelIndex &profile,
             const AVFileMediaInfo &info, Args... args)
{
    auto *row = new Row(model, args...);
    QImage thumbnail(64, 48, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkCyan);
    if (!row->setLoadedFile(path, profile, info, thumbnail, true))
        qFatal("cannot set up a test row");
    return row;
}

} // namespace cellfixtures
