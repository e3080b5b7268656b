// Media probe and preview player of the engine.
//
// The statics GetFileInfo and GetFileInfoAndThumbnail probe one input name
// (a local path, "ufile:", "ubf:"/"ubf3d:" stream files; disc titles and
// playlists once their readers are in) with FFmpeg; they are reentrant and
// safe on any thread.
//
// An instance is one preview: Init with an input record, then Play, Pause,
// seeks and live edits. The work is done by a replaceable backend
// (XqPreviewBackend); its reports reach the wrapper's signals queued, on the
// wrapper's thread, never from inside the call that caused them. Stop on an
// idle preview reports nothing. Destruction stops the work and emits nothing.
#pragma once

#include "mediaengine_export.h"

#include "avfilemediainfo.h"
#include "cieditblocks.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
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
    // afterwards; an empty function restores the engine's own backend.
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
    XqPreviewBackend *m_backend = nullptr;
};
