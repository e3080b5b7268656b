// The input record of one source: its files (a main file and optional
// companions), the stream selection, the trim range and the edit blocks.
//
// An input owns its main file and holds a reference to each companion file
// (see CIInputFile). Copies (CopyInput, copy construction and assignment) are
// deep: the main file is copied, companion records are shared by reference, so
// the copy outlives the original safely.
//
// A new input is neutral: whole source, no effects, full-frame crop, volume
// 100 %, no watermark, no 3D output and no control bits, so an untouched input
// converts and previews unchanged. Adding the main file selects its first
// video and first audio stream and no subtitle.
#pragma once

#include "mediaengine_export.h"

#include "avfilemediainfo.h"
#include "cieditblocks.h"
#include "ciinputfile.h"

#include <QList>
#include <vector>

// Selection record of one audio stream.
struct CIAudioStream
{
    int index = 0; // position among the file's audio streams
    int sourceId = 0; // the stream's AVAudioInfo::sourceId
    int enabled = 0; // non-zero when selected
};

// Selection record of one subtitle stream.
struct CISubtitleStream
{
    int index = 0;
    int sourceId = 0;
    int enabled = 0;
};

class MEDIAENGINE_EXPORT CIInput
{
public:
    CIInput();
    ~CIInput();
    CIInput(const CIInput &other);
    CIInput &operator=(const CIInput &other);

    // Makes this record a full copy of other: files, selection, trim, blocks, bits.
    void CopyInput(const CIInput *other);

    // main true: file becomes the main file, owned by this input (a previous
    // main file is released). main false: a companion file, held by reference.
    // Adding the same record twice to one input is ignored.
    void AddFile(CIInputFile *file, bool main);

    CIInputFile *GetMainInput();
    const CIInputFile *GetMainInput() const;
    // Companion files in the order they were added.
    QList<CIInputFile *> companionFiles() const;

    int GetInputControl() const { return m_inputControl; }
    void SetInputControl(int bits) { m_inputControl = bits; }

    int GetVideoStreamCount() const;
    int GetAudioStreamCount() const;
    int GetSubStreamCount() const;

    const AVVideoInfo *GetFirstEnabledVideoInfo() const;
    const AVAudioInfo *GetFirstEnabledAudioInfo() const;
    AVAudioInfo *GetAudioInfo(int index);
    const AVAudioInfo *GetAudioInfo(int index) const;
    AVSubtitleInfo *GetSubtitleInfo(int index);
    const AVSubtitleInfo *GetSubtitleInfo(int index) const;

    CIAudioStream *GetAudioStream(int index);
    const CIAudioStream *GetAudioStream(int index) const;
    CISubtitleStream *GetSubStream(int index);
    const CISubtitleStream *GetSubStream(int index) const;

    // enable true: that stream becomes the only selected one of its kind;
    // -1 (or any index out of range) selects none. enable false deselects it.
    void EnableAudioStream(int index, bool enable);
    void EnableSubtitleStream(int index, bool enable);
    // The selected video stream (-1: none).
    int selectedVideoStream() const;

    double trimStart = 0; // seconds
    double trimLength = 0; // seconds; below 0.5 the whole source
    CIEffectV effectV;
    CICropAndZoom cropAndZoom;
    AVWaterMark waterMark;
    AVVideo3D video3D;
    CIEffectA effectA;

private:
    void releaseFiles();
    void syncSelection() const;

    CIInputFile *m_main = nullptr;
    QList<CIInputFile *> m_companions;
    int m_inputControl = 0;
    mutable int m_selectedVideo = -1;
    mutable std::vector<CIAudioStream> m_audioSel;
    mutable std::vector<CISubtitleStream> m_subSel;
};
