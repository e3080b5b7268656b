// The engine's preview: the default backend behind QXQPreviewWrapper, playing an input record
// with its edits through FFmpeg's libraries (XqPreviewWorker does the work on a thread of its
// own; this class answers the wrapper's calls and hands the worker's pictures out).
//
// init() ends any earlier preview silently, then opens the input and its edit graph on the
// calling thread (false when either cannot be made: nothing is reported) and starts the worker,
// which has the first frame ready before play() is called. The calls are safe from any thread
// while the worker runs; progress() and state() never wait. Frames come back as pictures
// (retrieveOutputRender at the render view size, retrieveOutputOriginal at the source view
// size when that is not empty, retrieveOutputPicture for a snapshot); the window handle is not
// used. Sound plays on the system's default device; without one the preview is silent and
// paced by its clock. The destructor stops and joins the worker without reporting.
#pragma once

#include "xqframemailbox.h"
#include "xqpreviewbackend.h"
#include "xqpreviewworker.h"

#include <QMutex>

#include <memory>

class MEDIAENGINE_EXPORT XqFfmpegPreviewBackend : public XqPreviewBackend
{
public:
    explicit XqFfmpegPreviewBackend(const XqPreviewOptions &options = XqPreviewOptions(),
                                    QObject *parent = nullptr);
    ~XqFfmpegPreviewBackend() override;

    bool init(const XqPreviewInitParams &params, const CIInput &input) override;
    void play() override;
    void pause() override;
    void stop() override;
    void pauseAfterPlay() override;
    void seekPos(int seconds) override;
    void seekNext() override;
    void seekPosWithCookie(double seconds, void *cookie) override;
    void snap() override;
    int progress(int *seconds) const override;
    int state() const override;

    void setEffectV(const CIEffectV &effect) override;
    void setEffectA(const CIEffectA &effect) override;
    void setCropAndZoom(const CICropAndZoom &crop) override;
    void setWaterMark(const AVWaterMark &mark) override;
    void setV3D(const AVVideo3D &video3D) override;
    // Subtitles are not drawn into the preview: turning them off is all it takes.
    bool setEffectS(const CIEffectS &effect) override;

    bool retrieveOutputPicture(QImage &picture) override;
    bool retrieveOutputOriginal(QImage &picture) override;
    bool retrieveOutputRender(QImage &picture) override;

    // Frames of the current preview so far (for the benchmark); zero without one.
    XqPreviewWorker::Counters counters() const;

private:
    // Calls run under m_callMutex, so a call from one thread never meets init() or stop()
    // of another half done; progress() and state() read the worker's atomics without it.
    std::shared_ptr<XqPreviewWorker> worker() const;

    XqPreviewOptions m_options;
    mutable QMutex m_callMutex;
    mutable QMutex m_workerMutex;
    std::shared_ptr<XqPreviewWorker> m_worker;
    XqFrameMailbox m_original;
    XqFrameMailbox m_render;
    XqFrameMailbox m_picture;
};
