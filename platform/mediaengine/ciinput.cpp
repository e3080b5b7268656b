#include "ciinput.h"

#include <QString>

namespace {

bool is3DName(const char (&path)[512])
{
    const QByteArray name = xqReadFixedField(path).toLower();
    return name.startsWith("ubd3d:") || name.startsWith("ubf3d:");
}

} // namespace

CIInput::CIInput() = default;

CIInput::~CIInput()
{
    releaseFiles();
}

CIInput::CIInput(const CIInput &other)
{
    CopyInput(&other);
}

CIInput &CIInput::operator=(const CIInput &other)
{
    CopyInput(&other);
    return *this;
}

void CIInput::releaseFiles()
{
    auto release = [](CIInputFile *file) {
        if (file && file->m_holders.fetch_sub(1) == 1)
            delete file;
    };
    release(m_main);
    m_main = nullptr;
    for (CIInputFile *file : std::as_const(m_companions))
        release(file);
    m_companions.clear();
}

void CIInput::CopyInput(const CIInput *other)
{
    if (!other || other == this)
        return;
    // Take the new references before dropping the old ones, so a companion
    // shared by both records survives the exchange.
    CIInputFile *main = nullptr;
    if (other->m_main) {
        main = other->m_main->clone();
        main->m_holders.store(1);
    }
    for (CIInputFile *file : other->m_companions)
        file->m_holders.fetch_add(1);
    const QList<CIInputFile *> companions = other->m_companions;

    releaseFiles();
    m_main = main;
    m_companions = companions;
    m_inputControl = other->m_inputControl;
    m_selectedVideo = other->m_selectedVideo;
    m_audioSel = other->m_audioSel;
    m_subSel = other->m_subSel;
    trimStart = other->trimStart;
    trimLength = other->trimLength;
    effectV = other->effectV;
    cropAndZoom = other->cropAndZoom;
    waterMark = other->waterMark;
    video3D = other->video3D;
    effectA = other->effectA;
}

void CIInput::AddFile(CIInputFile *file, bool main)
{
    if (!file || file == m_main || m_companions.contains(file))
        return;
    file->m_holders.fetch_add(1);
    if (!main) {
        m_companions.append(file);
        return;
    }
    if (m_main && m_main->m_holders.fetch_sub(1) == 1)
        delete m_main;
    m_main = file;

    // A new main file starts from the default selection: emptied, the selection is
    // rebuilt for the file's streams.
    const AVFileMediaInfo &info = file->mediaInfo;
    m_selectedVideo = info.videoCount > 0 ? 0 : -1;
    m_audioSel.clear();
    m_subSel.clear();
    syncSelection();

    // Full-frame crop of the new source, as the edit panels' defaults give it.
    cropAndZoom.left = 0;
    cropAndZoom.top = 0;
    if (m_selectedVideo >= 0) {
        cropAndZoom.width = info.videoStreams[0].width;
        cropAndZoom.height = info.videoStreams[0].height;
    } else {
        cropAndZoom.width = 100;
        cropAndZoom.height = 100;
    }
    if ((info.flags & AVFileMedia_3D) || is3DName(file->path))
        video3D.sourceFormat = AVVideo3D_Source3D;
}

CIInputFile *CIInput::GetMainInput()
{
    return m_main;
}

const CIInputFile *CIInput::GetMainInput() const
{
    return m_main;
}

QList<CIInputFile *> CIInput::companionFiles() const
{
    return m_companions;
}

int CIInput::GetVideoStreamCount() const
{
    return m_main ? m_main->mediaInfo.videoCount : 0;
}

int CIInput::GetAudioStreamCount() const
{
    return m_main ? m_main->mediaInfo.audioCount : 0;
}

int CIInput::GetSubStreamCount() const
{
    return m_main ? m_main->mediaInfo.subtitleCount : 0;
}

void CIInput::syncSelection() const
{
    // The main file's streams may be replaced after it was added (disc
    // loaders); a selection of another size is rebuilt: the first audio stream
    // on, no subtitle.
    const int videos = GetVideoStreamCount();
    if (m_selectedVideo >= videos)
        m_selectedVideo = videos > 0 ? 0 : -1;
    const int audios = GetAudioStreamCount();
    if (int(m_audioSel.size()) != audios) {
        m_audioSel.assign(size_t(audios), CIAudioStream());
        for (int i = 0; i < audios; ++i) {
            m_audioSel[size_t(i)].index = i;
            m_audioSel[size_t(i)].enabled = i == 0 ? 1 : 0;
        }
    }
    const int subs = GetSubStreamCount();
    if (int(m_subSel.size()) != subs) {
        m_subSel.assign(size_t(subs), CISubtitleStream());
        for (int i = 0; i < subs; ++i)
            m_subSel[size_t(i)].index = i;
    }
    for (int i = 0; i < audios; ++i)
        m_audioSel[size_t(i)].sourceId = m_main->mediaInfo.audioStreams[i].sourceId;
    for (int i = 0; i < subs; ++i)
        m_subSel[size_t(i)].sourceId = m_main->mediaInfo.subtitleStreams[i].sourceId;
}

int CIInput::selectedVideoStream() const
{
    syncSelection();
    return m_selectedVideo;
}

const AVVideoInfo *CIInput::GetFirstEnabledVideoInfo() const
{
    syncSelection();
    if (m_selectedVideo < 0)
        return nullptr;
    return &m_main->mediaInfo.videoStreams[m_selectedVideo];
}

const AVAudioInfo *CIInput::GetFirstEnabledAudioInfo() const
{
    syncSelection();
    for (size_t i = 0; i < m_audioSel.size(); ++i) {
        if (m_audioSel[i].enabled)
            return &m_main->mediaInfo.audioStreams[i];
    }
    return nullptr;
}

AVAudioInfo *CIInput::GetAudioInfo(int index)
{
    if (index < 0 || index >= GetAudioStreamCount())
        return nullptr;
    return &m_main->mediaInfo.audioStreams[index];
}

const AVAudioInfo *CIInput::GetAudioInfo(int index) const
{
    return const_cast<CIInput *>(this)->GetAudioInfo(index);
}

AVSubtitleInfo *CIInput::GetSubtitleInfo(int index)
{
    if (index < 0 || index >= GetSubStreamCount())
        return nullptr;
    return &m_main->mediaInfo.subtitleStreams[index];
}

const AVSubtitleInfo *CIInput::GetSubtitleInfo(int index) const
{
    return const_cast<CIInput *>(this)->GetSubtitleInfo(index);
}

CIAudioStream *CIInput::GetAudioStream(int index)
{
    syncSelection();
    if (index < 0 || index >= int(m_audioSel.size()))
        return nullptr;
    return &m_audioSel[size_t(index)];
}

const CIAudioStream *CIInput::GetAudioStream(int index) const
{
    return const_cast<CIInput *>(this)->GetAudioStream(index);
}

CISubtitleStream *CIInput::GetSubStream(int index)
{
    syncSelection();
    if (index < 0 || index >= int(m_subSel.size()))
        return nullptr;
    return &m_subSel[size_t(index)];
}

const CISubtitleStream *CIInput::GetSubStream(int index) const
{
    return const_cast<CIInput *>(this)->GetSubStream(index);
}

void CIInput::EnableAudioStream(int index, bool enable)
{
    syncSelection();
    const bool inRange = index >= 0 && index < int(m_audioSel.size());
    if (!enable) {
        if (inRange)
            m_audioSel[size_t(index)].enabled = 0;
        return;
    }
    for (size_t i = 0; i < m_audioSel.size(); ++i)
        m_audioSel[i].enabled = (inRange && int(i) == index) ? 1 : 0;
}

void CIInput::EnableSubtitleStream(int index, bool enable)
{
    syncSelection();
    const bool inRange = index >= 0 && index < int(m_subSel.size());
    if (!enable) {
        if (inRange)
            m_subSel[size_t(index)].enabled = 0;
        return;
    }
    for (size_t i = 0; i < m_subSel.size(); ++i)
        m_subSel[i].enabled = (inRange && int(i) == index) ? 1 : 0;
}
