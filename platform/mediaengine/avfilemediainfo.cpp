#include "avfilemediainfo.h"

#include <utility>

AVFileMediaInfo::AVFileMediaInfo() = default;
AVFileMediaInfo::~AVFileMediaInfo() = default;

AVFileMediaInfo::AVFileMediaInfo(const AVFileMediaInfo &other)
    : duration(other.duration)
    , reserved0(other.reserved0)
    , flags(other.flags)
    , m_video(other.m_video)
    , m_audio(other.m_audio)
    , m_subtitle(other.m_subtitle)
{
    reserved1[0] = other.reserved1[0];
    reserved1[1] = other.reserved1[1];
    repoint();
}

AVFileMediaInfo &AVFileMediaInfo::operator=(const AVFileMediaInfo &other)
{
    if (this != &other) {
        AVFileMediaInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AVFileMediaInfo::AVFileMediaInfo(AVFileMediaInfo &&other) noexcept
    : duration(other.duration)
    , reserved0(other.reserved0)
    , flags(other.flags)
    , m_video(std::move(other.m_video))
    , m_audio(std::move(other.m_audio))
    , m_subtitle(std::move(other.m_subtitle))
{
    reserved1[0] = other.reserved1[0];
    reserved1[1] = other.reserved1[1];
    repoint();
    other.clear();
}

AVFileMediaInfo &AVFileMediaInfo::operator=(AVFileMediaInfo &&other) noexcept
{
    if (this != &other) {
        duration = other.duration;
        reserved0 = other.reserved0;
        flags = other.flags;
        reserved1[0] = other.reserved1[0];
        reserved1[1] = other.reserved1[1];
        m_video = std::move(other.m_video);
        m_audio = std::move(other.m_audio);
        m_subtitle = std::move(other.m_subtitle);
        repoint();
        other.clear();
    }
    return *this;
}

void AVFileMediaInfo::replaceVideoStream(const QVector<AVVideoInfo> &streams)
{
    m_video.assign(streams.cbegin(), streams.cend());
    repoint();
}

void AVFileMediaInfo::replaceAudioStream(const QVector<AVAudioInfo> &streams)
{
    m_audio.assign(streams.cbegin(), streams.cend());
    repoint();
}

void AVFileMediaInfo::replaceSubtitleStream(const QVector<AVSubtitleInfo> &streams)
{
    m_subtitle.assign(streams.cbegin(), streams.cend());
    repoint();
}

void AVFileMediaInfo::clear()
{
    duration = 0;
    reserved0 = 0;
    flags = 0;
    reserved1[0] = reserved1[1] = 0;
    m_video.clear();
    m_audio.clear();
    m_subtitle.clear();
    repoint();
}

void AVFileMediaInfo::repoint()
{
    videoCount = int(m_video.size());
    videoStreams = m_video.empty() ? nullptr : m_video.data();
    audioCount = int(m_audio.size());
    audioStreams = m_audio.empty() ? nullptr : m_audio.data();
    subtitleCount = int(m_subtitle.size());
    subtitleStreams = m_subtitle.empty() ? nullptr : m_subtitle.data();
}
