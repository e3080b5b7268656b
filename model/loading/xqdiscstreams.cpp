#include "xqdiscstreams.h"

#include "xqvideomodelitem.h"

#include <avfilemediainfo.h>
#include <ci_audioinfo.h>
#include <ci_subtitle.h>
#include <xqfixedfield.h>

#include <QMap>
#include <QVector>

namespace {

template<typename Stream>
QList<XqDiscStream> keep(Stream *probed, int count, const QList<XqDiscStream> &listed,
                         QVector<Stream> *kept)
{
    QList<XqDiscStream> found;
    for (const XqDiscStream &disc : listed) {
        for (int p = 0; p < count; ++p) {
            if (probed[p].sourceId == disc.id) {
                Stream stream = probed[p];
                xqWriteDisplayField(stream.language, disc.language);
                kept->append(stream);
                found.append(disc);
                break;
            }
        }
    }
    return found;
}

} // namespace

QList<XqDiscStream> XqDiscStreams::keepAudio(AVFileMediaInfo *info,
                                             const QList<XqDiscStream> &listed)
{
    QVector<AVAudioInfo> kept;
    const QList<XqDiscStream> found = keep(info->audioStreams, info->audioCount, listed, &kept);
    info->replaceAudioStream(kept);
    return found;
}

QList<XqDiscStream> XqDiscStreams::keepSubtitles(AVFileMediaInfo *info,
                                                 const QList<XqDiscStream> &listed)
{
    QVector<AVSubtitleInfo> kept;
    const QList<XqDiscStream> found
        = keep(info->subtitleStreams, info->subtitleCount, listed, &kept);
    info->replaceSubtitleStream(kept);
    return found;
}

void XqDiscStreams::fillTrackMaps(XqVideoModelItem *row, const QList<XqDiscStream> &audio,
                                  const QList<XqDiscStream> &subtitles)
{
    QMap<int, CI_AudioInfo> *audioTracks = nullptr;
    row->getAudioInputsEx(&audioTracks);
    QMap<int, CI_Subtitle> *subtitleTracks = nullptr;
    row->getSubtitleEx(&subtitleTracks);
    for (const XqDiscStream &disc : audio) {
        CI_AudioInfo track;
        track.id = disc.id;
        xqWriteDisplayField(track.codec, disc.codec);
        xqWriteDisplayField(track.language, disc.language);
        if (audioTracks)
            audioTracks->insert(track.id, track);
    }
    for (const XqDiscStream &disc : subtitles) {
        CI_Subtitle track;
        track.id = disc.id;
        xqWriteDisplayField(track.language, disc.language);
        if (subtitleTracks)
            subtitleTracks->insert(track.id, track);
    }
}
