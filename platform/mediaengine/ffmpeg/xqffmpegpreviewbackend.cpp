/*
 * Forwards each preview call to the current worker and keeps the pictures that can be fetched. A
 * call copies the worker's shared pointer under m_workerMutex and then works on its copy, so a
 * worker that init() or the destructor swaps out lives until the last call using it returns.
 * init(), stop() and the destructor also hold m_callMutex for their whole run. Reports come back
 * through callbacks that emit this object's signals, while pictures wait in mailboxes for the
 * retrieve calls.
 */
#include "xqffmpegpreviewbackend.h"

#include <QMutexLocker>

XqFfmpegPreviewBackend::XqFfmpegPreviewBackend(const XqPreviewOptions &options, QObject *parent)
    : XqPreviewBackend(parent)
    , m_options(options)
{ }

XqFfmpegPreviewBackend::~XqFfmpegPreviewBackend()
{
    // Taken before m_workerMutex, in the same order as in init(), so the two locks cannot
    // deadlock.
    QMutexLocker calls(&m_callMutex);
    std::shared_ptr<XqPreviewWorker> old;
    {
        QMutexLocker lock(&m_workerMutex);
        // Only the swap happens under this lock; stopping the worker under it would make
        // progress() and state() wait.
        old.swap(m_worker);
    }
    if (old) {
        // Silenced before it is stopped: its callbacks capture this object, which is being
        // destroyed.
        old->silence();
        old->stop();
    }
}

std::shared_ptr<XqPreviewWorker> XqFfmpegPreviewBackend::worker() const
{
    QMutexLocker lock(&m_workerMutex);
    return m_worker;
}

bool XqFfmpegPreviewBackend::init(const XqPreviewInitParams &params, const CIInput &input)
{
    QMutexLocker calls(&m_callMutex);
    std::shared_ptr<XqPreviewWorker> old;
    {
        QMutexLocker lock(&m_workerMutex);
        old.swap(m_worker);
    }
    // The earlier preview ends without a word: its caller has started a new one.
    if (old) {
        old->silence();
        old->stop();
        old.reset();
    }
    // Emptied after the old worker is stopped, since it holds pointers to the first two and a late
    // picture would otherwise show up in the new preview.
    m_original.clear();
    m_render.clear();
    m_picture.clear();

    XqPreviewWorker::Reports reports;
    reports.started = [this] { emit previewStarted(); };
    reports.paused = [this] { emit previewPaused(); };
    reports.autoPaused = [this] { emit priviewAutoPaused(); };
    reports.stopped = [this](bool error) { emit previewStopped(error); };
    reports.progress = [this](int seconds) { emit progressChanged(seconds); };
    reports.seekDone = [this](void *cookie) { emit hasSeekDone(cookie); };
    reports.original = [this](double seconds) { emit gotOutputOriginal(seconds); };
    reports.render = [this](double seconds) { emit gotOutputRender(seconds); };
    reports.log = [this](const QString &line) { emit gotOutputLog(line); };
    auto made = std::make_shared<XqPreviewWorker>(m_options, params, input, std::move(reports),
                                                  &m_original, &m_render);
    QString why;
    // On failure m_worker stays empty, as the old worker was swapped out above: later calls do
    // nothing and state() returns 0.
    if (!made->open(&why)) {
        made->silence();
        return false;
    }
    made->start();
    // Published only after open() and start(), so calls from other threads find either no worker
    // or a started one.
    QMutexLocker lock(&m_workerMutex);
    m_worker = std::move(made);
    return true;
}

void XqFfmpegPreviewBackend::play()
{
    if (auto w = worker())
        w->play();
}

void XqFfmpegPreviewBackend::pause()
{
    if (auto w = worker())
        w->pause();
}

void XqFfmpegPreviewBackend::stop()
{
    QMutexLocker calls(&m_callMutex);
    if (auto w = worker())
        w->stop();
}

void XqFfmpegPreviewBackend::pauseAfterPlay()
{
    if (auto w = worker())
        w->pauseAfterPlay();
}

void XqFfmpegPreviewBackend::seekPos(int seconds)
{
    if (auto w = worker())
        w->seek(seconds, false, nullptr);
}

void XqFfmpegPreviewBackend::seekNext()
{
    if (auto w = worker())
        w->step();
}

void XqFfmpegPreviewBackend::seekPosWithCookie(double seconds, void *cookie)
{
    if (auto w = worker())
        w->seek(seconds, true, cookie);
}

void XqFfmpegPreviewBackend::snap()
{
    auto w = worker();
    QImage picture;
    double seconds = 0;
    // Without a snapshot no signal is sent, and the mailbox keeps what it had.
    if (!w || !w->snapshot(&picture, &seconds))
        return;
    // Stored before the signal, so a directly connected slot can already fetch it.
    m_picture.put(picture, seconds);
    emit gotOutputPicture(seconds);
}

int XqFfmpegPreviewBackend::progress(int *seconds) const
{
    // One copy serves both values, so position and state come from the same worker even if init()
    // replaces it meanwhile.
    auto w = worker();
    if (seconds)
        *seconds = w ? w->position() : 0;
    return w ? w->state() : 0;
}

int XqFfmpegPreviewBackend::state() const
{
    auto w = worker();
    return w ? w->state() : 0;
}

void XqFfmpegPreviewBackend::setEffectV(const CIEffectV &effect)
{
    if (auto w = worker())
        w->setEffectV(effect);
}

void XqFfmpegPreviewBackend::setEffectA(const CIEffectA &effect)
{
    if (auto w = worker())
        w->setVolume(effect.volume);
}

void XqFfmpegPreviewBackend::setCropAndZoom(const CICropAndZoom &crop)
{
    if (auto w = worker())
        w->setCropAndZoom(crop);
}

void XqFfmpegPreviewBackend::setWaterMark(const AVWaterMark &mark)
{
    if (auto w = worker())
        w->setWaterMark(mark);
}

void XqFfmpegPreviewBackend::setV3D(const AVVideo3D &video3D)
{
    if (auto w = worker())
        w->setV3D(video3D);
}

bool XqFfmpegPreviewBackend::setEffectS(const CIEffectS &effect)
{
    return effect.enabled == 0;
}

bool XqFfmpegPreviewBackend::retrieveOutputPicture(QImage &picture)
{
    return m_picture.take(picture);
}

bool XqFfmpegPreviewBackend::retrieveOutputOriginal(QImage &picture)
{
    return m_original.take(picture);
}

bool XqFfmpegPreviewBackend::retrieveOutputRender(QImage &picture)
{
    return m_render.take(picture);
}

XqPreviewWorker::Counters XqFfmpegPreviewBackend::counters() const
{
    auto w = worker();
    return w ? w->counters() : XqPreviewWorker::Counters();
}
