// The replaceable worker behind QXQPreviewWrapper.
//
// The wrapper forwards every call to its backend and relays the backend's
// signals to its own through queued connections, so a report never arrives
// inside the call that caused it, whichever thread the backend emits on.
// Tests install a scripted backend with QXQPreviewWrapper::setBackendFactory;
// the engine's own backend plays with FFmpeg. The wrapper owns its backend
// (a Qt child, so it follows the wrapper across threads).
#pragma once

#include "mediaengine_export.h"

#include "cieditblocks.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <qwindowdefs.h>

class CIInput;

struct XqPreviewInitParams
{
    QSize sourceView; // size of source frames; empty: no source frames wanted
    QSize renderView; // size of rendered frames
    QSize videoSize; // the picture the preview renders
    QSize aspect; // display aspect (num, den); 0:0 unknown
    bool flag = false;
    WId window = 0; // native window handle; frames come back as pictures only
};

class MEDIAENGINE_EXPORT XqPreviewBackend : public QObject
{
    Q_OBJECT
public:
    explicit XqPreviewBackend(QObject *parent = nullptr)
        : QObject(parent)
    { }
    ~XqPreviewBackend() override = default;

    // Copies what it needs of input during the call.
    virtual bool init(const XqPreviewInitParams &params, const CIInput &input) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void pauseAfterPlay() = 0;
    virtual void seekPos(int seconds) = 0;
    virtual void seekNext() = 0;
    virtual void seekPosWithCookie(double seconds, void *cookie) = 0;
    virtual void snap() = 0;
    // Writes the position (whole seconds) and returns the state; never waits on init.
    virtual int progress(int *seconds) const = 0;
    // 0 idle (the next play needs init), 1 playing, 2 paused.
    virtual int state() const = 0;

    virtual void setEffectV(const CIEffectV &effect) = 0;
    virtual void setEffectA(const CIEffectA &effect) = 0;
    virtual void setCropAndZoom(const CICropAndZoom &crop) = 0;
    virtual void setWaterMark(const AVWaterMark &mark) = 0;
    virtual void setV3D(const AVVideo3D &video3D) = 0;
    virtual bool setEffectS(const CIEffectS &effect) = 0;

    virtual bool retrieveOutputPicture(QImage &picture) = 0;
    virtual bool retrieveOutputOriginal(QImage &picture) = 0;
    virtual bool retrieveOutputRender(QImage &picture) = 0;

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
};
