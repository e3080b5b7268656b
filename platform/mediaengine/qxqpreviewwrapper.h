// Media probe and preview player of the engine.
//
// The statics GetFileInfo and GetFileInfoAndThumbnail probe one input name
// (a local path, "ufile:", "ubf:"/"ubf3d:" stream files; disc titles and
// playlists once their readers are in) with FFmpeg; they are reentrant and
// safe on any thread.
//
// An instance is one preview: Init with an input record, then Play, Pause,
// seeks and live edits. The work is done by a replaceable backend
// (XqPreviewBackend; the engine's own plays with FFmpeg); its reports pass a
// report gate (XqReportGate) and reach the wrapper's signals queued, on the
// wrapper's thread, never from inside the call that caused them, whichever
// backend is installed:
//   - Init starts a new preview: whatever an earlier one had not yet reported
//     is dropped. A failed Init reports nothing; a Play after it (or without
//     any Init) ends at once with previewStopped(true), a PauseAfterPlay after
//     it does nothing.
//   - previewStopped comes once per play, last; the state reads 0 when it
//     arrives. Stop on an idle preview reports nothing.
//   - At most one announcement of each frame kind (gotOutputOriginal,
//     gotOutputRender) waits in the queue; it carries the time of the newest
//     frame, the one that the retrieve call then gives. A seek's echo
//     (hasSeekDone) ends it: the seek's frame is announced after the echo.
//   - Log lines pass from Init on (not those of a failed Init) until the
//     stop's report.
// The wrapper keeps no state tied to the thread that made it: it may be moved
// to another thread for its first Init and back; reports follow it. Public
// calls are safe while the backend's workers run; GetProgress and
// xqPreviewState may be asked from another thread while Init runs.
// Destruction stops the work and emits nothing.
#pragma once

#include "mediaengine_export.h"

#include "avfilemediainfo.h"
#include "cieditblocks.h"
#include "xqreportgate.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <qwindowdefs.h>

class CIInput;
class XqPreviewBackend;

class MEDIAENGINE_EXPORT QXQPreviewWrapper : public QObject
{
    Q_OBJECT
public:
    explicit QXQPreviewWrapper(QObject *parent = nullptr);
    ~QXQPreviewWrapper() override;

    // Fills info from the input name; false when it cannot be read.
    static bool GetFileInfo(const QString &path, AVFileMediaInfo *info);
    // As GetFileInfo, plus a picture fitted into size keeping the display
    // aspect; made is true only when a frame was decoded.
    static bool GetFileInfoAndThumbnail(const QString &path, AVFileMediaInfo *info,
                                        const QSize &size, QImage &picture, bool &made);

    // Test seam: the factory makes the backend of every wrapper constructed
    // afterwards; an empty function restores the engine's own backend (FFmpeg).
    using BackendFactory = std::function<XqPreviewBackend *()>;
    static void setBackendFactory(BackendFactory factory);

    bool Init(const QSize &sourceView, const QSize &renderView, const QSize &videoSize,
              const QSize &aspect, bool flag, WId window, const CIInput *input);
    void Play();
    void Pause();
    void Stop();
    void PauseAfterPlay();
    void SeekPos(int seconds);
    void SeekNext();
    void SeekPosWithCookie(double seconds, void *cookie);
    void Snap();
    // Writes the position in whole seconds; returns the state (0: no position).
    int GetProgress(int *seconds) const;
    // 0 idle (new, stopped, ended or failed: the next play needs Init), 1 playing, 2 paused.
    int xqPreviewState() const;

    void SetEffectV(CIEffectV *effect);
    void SetEffectA(CIEffectA *effect);
    void SetCropAndZoom(CICropAndZoom *crop);
    void SetWaterMark(AVWaterMark *mark);
    void SetV3D(AVVideo3D *video3D);
    bool SetEffectS(CIEffectS *effect);

    bool retrieveOutputPicture(QImage &picture);
    bool retrieveOutputOriginal(QImage &picture);
    bool retrieveOutputRender(QImage &picture);

    XqPreviewBackend *backend() const { return m_backend; }

signals:
    void previewStarted();
    void previewPaused();
    void previewStopped(bool error);
    void progressChanged(int seconds);
    void priviewAutoPaused();
    void hasSeekDone(void *cookie);
    void gotOutputPicture(double seconds);
    void gotOutputOriginal(double seconds);
    void gotOutputRender(double seconds);
    void gotOutputLog(const QString &text);

private:
    // Coalesces one kind of frame announcement (see the class comment): frames take the open
    // announcement, the one still queued, until it is delivered or a seek's echo ends it.
    struct FrameRelay
    {
        struct Announcement
        {
            quint64 stamp = 0;
            double seconds = 0; // the newest frame it names
        };
        QMutex mutex;
        std::shared_ptr<Announcement> open;
    };
    void relayFrame(FrameRelay *relay, double seconds, void (QXQPreviewWrapper::*signal)(double));
    void endCoalescing(FrameRelay *relay);

    XqPreviewBackend *m_backend = nullptr;
    XqReportGate m_gate;
    std::atomic<bool> m_ready {false}; // the last Init succeeded
    std::atomic<bool> m_stopAsked {false}; // Stop ended the run; its report may still be queued
    FrameRelay m_originalRelay;
    FrameRelay m_renderRelay;
};
