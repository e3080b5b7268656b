#include "qxqpreviewwrapper.h"

#include "ciinput.h"
#include "ffmpeg/xqffmpegpreviewbackend.h"
#include "xqbackendfactory.h"
#include "xqmediaprobe.h"
#include "xqpreviewbackend.h"

#include <QMutexLocker>

namespace {

XqBackendFactory<XqPreviewBackend> &factory()
{
    static XqBackendFactory<XqPreviewBackend> f;
    return f;
}

} // namespace

QXQPreviewWrapper::QXQPreviewWrapper(QObject *parent)
    : QObject(parent)
    , m_gate(XqReportGate::FailedStart::NeverStarted)
{
    m_backend = factory().create();
    if (!m_backend)
        m_backend = new XqFfmpegPreviewBackend;
    m_backend->setParent(this);

    using R = XqReportGate::Report;
    using B = XqPreviewBackend;
    xqGatedRelay(this, &m_gate, m_backend, &B::previewStarted, R::Started,
                 [this] { emit previewStarted(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::previewPaused, R::Paused,
                 [this] { emit previewPaused(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::previewStopped, R::Stopped,
                 [this](bool error) { emit previewStopped(error); });
    xqGatedRelay(this, &m_gate, m_backend, &B::priviewAutoPaused, R::AutoPaused,
                 [this] { emit priviewAutoPaused(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::progressChanged, R::Frame,
                 [this](int seconds) { emit progressChanged(seconds); });
    // The frame of a seek comes after its echo: the echo ends the coalescing of frame
    // announcements, so the seek's frame is not folded into one queued before the echo.
    connect(
        m_backend, &B::hasSeekDone, m_backend,
        [this] {
            endCoalescing(&m_originalRelay);
            endCoalescing(&m_renderRelay);
        },
        Qt::DirectConnection);
    xqGatedRelay(this, &m_gate, m_backend, &B::hasSeekDone, R::Frame,
                 [this](void *cookie) { emit hasSeekDone(cookie); });
    xqGatedRelay(this, &m_gate, m_backend, &B::gotOutputPicture, R::Frame,
                 [this](double seconds) { emit gotOutputPicture(seconds); });
    xqGatedRelay(this, &m_gate, m_backend, &B::gotOutputLog, R::Log,
                 [this](const QString &text) { emit gotOutputLog(text); });
    connect(
        m_backend, &B::gotOutputOriginal, m_backend,
        [this](double seconds) {
            relayFrame(&m_originalRelay, seconds, &QXQPreviewWrapper::gotOutputOriginal);
        },
        Qt::DirectConnection);
    connect(
        m_backend, &B::gotOutputRender, m_backend,
        [this](double seconds) {
            relayFrame(&m_renderRelay, seconds, &QXQPreviewWrapper::gotOutputRender);
        },
        Qt::DirectConnection);
}

QXQPreviewWrapper::~QXQPreviewWrapper()
{
    // Nothing is reported from here on. The backend's work is stopped and joined before the
    // gate and relays that its reports use go away.
    m_gate.close();
    m_backend->stop();
    delete m_backend;
    m_backend = nullptr;
}

void QXQPreviewWrapper::relayFrame(FrameRelay *relay, double seconds,
                                   void (QXQPreviewWrapper::*signal)(double))
{
    if (m_gate.isClosed())
        return;
    const quint64 stamp = m_gate.stamp();
    QMutexLocker lock(&relay->mutex);
    // An announcement of this run still waits in the queue: it will name this frame.
    if (relay->open && relay->open->stamp == stamp) {
        relay->open->seconds = seconds;
        return;
    }
    auto announcement = std::make_shared<FrameRelay::Announcement>();
    announcement->stamp = stamp;
    announcement->seconds = seconds;
    relay->open = announcement;
    QMetaObject::invokeMethod(
        this,
        [this, relay, signal, announcement]() {
            double newest = 0;
            {
                QMutexLocker lock(&relay->mutex);
                if (relay->open == announcement)
                    relay->open.reset();
                newest = announcement->seconds;
            }
            if (m_gate.admit(announcement->stamp, XqReportGate::Report::Frame))
                emit(this->*signal)(newest);
        },
        Qt::QueuedConnection);
}

void QXQPreviewWrapper::endCoalescing(FrameRelay *relay)
{
    QMutexLocker lock(&relay->mutex);
    relay->open.reset();
}

bool QXQPreviewWrapper::GetFileInfo(const QString &path, AVFileMediaInfo *info)
{
    return XqMediaProbe::probe(path, info, QSize(), nullptr, nullptr);
}

bool QXQPreviewWrapper::GetFileInfoAndThumbnail(const QString &path, AVFileMediaInfo *info,
                                                const QSize &size, QImage &picture, bool &made)
{
    made = false;
    return XqMediaProbe::probe(path, info, size, &picture, &made);
}

void QXQPreviewWrapper::setBackendFactory(BackendFactory f)
{
    factory().set(std::move(f));
}

bool QXQPreviewWrapper::Init(const QSize &sourceView, const QSize &renderView,
                             const QSize &videoSize, const QSize &aspect, bool flag, WId window,
                             const CIInput *input)
{
    XqPreviewInitParams params;
    params.sourceView = sourceView;
    params.renderView = renderView;
    params.videoSize = videoSize;
    params.aspect = aspect;
    params.flag = flag;
    params.window = window;
    m_ready = false;
    // Whatever an earlier preview reported carries the old stamp and is dropped. The new
    // stamp is in force while the backend initialises, so that what the engine says while it
    // opens the source reaches the log (the backend ends an earlier preview without a word;
    // were it to report that one's end here, the idle gate would drop it).
    m_gate.renew();
    const bool ok = input && m_backend->init(params, *input);
    if (!ok)
        m_gate.refuse();
    m_stopAsked = false;
    m_ready = ok;
    return ok;
}

void QXQPreviewWrapper::Play()
{
    if (m_stopAsked)
        return;
    if (m_gate.state() == XqReportGate::State::Idle) {
        if (!m_gate.start())
            return;
        if (!m_ready) {
            // Nothing was initialised to play: the play ends at once as a failed one, which is
            // how a player's host learns that the item cannot be played.
            m_stopAsked = true;
            m_backend->play();
            xqGatedReport(this, &m_gate, XqReportGate::Report::Stopped,
                          [this] { emit previewStopped(true); });
            return;
        }
    } else if (!m_gate.resume()) {
        return; // ended: the next play needs Init
    }
    m_backend->play();
}

void QXQPreviewWrapper::Pause()
{
    if (!m_stopAsked && m_gate.pause())
        m_backend->pause();
}

void QXQPreviewWrapper::Stop()
{
    if (m_stopAsked || !m_gate.stop())
        return;
    m_stopAsked = true;
    m_backend->stop();
    // Whatever the backend reported for this play is queued before this; a backend that
    // owes the stop report still gives the caller its one previewStopped.
    xqGatedReport(this, &m_gate, XqReportGate::Report::Stopped,
                  [this] { emit previewStopped(false); });
}

void QXQPreviewWrapper::PauseAfterPlay()
{
    if (m_stopAsked)
        return;
    if (m_gate.state() == XqReportGate::State::Idle) {
        if (!m_ready || !m_gate.start())
            return;
    } else if (!m_gate.pause()) {
        return;
    }
    m_backend->pauseAfterPlay();
}

void QXQPreviewWrapper::SeekPos(int seconds)
{
    m_backend->seekPos(seconds);
}

void QXQPreviewWrapper::SeekNext()
{
    m_backend->seekNext();
}

void QXQPreviewWrapper::SeekPosWithCookie(double seconds, void *cookie)
{
    m_backend->seekPosWithCookie(seconds, cookie);
}

void QXQPreviewWrapper::Snap()
{
    m_backend->snap();
}

int QXQPreviewWrapper::GetProgress(int *seconds) const
{
    const int state = xqPreviewState();
    m_backend->progress(seconds);
    return state;
}

int QXQPreviewWrapper::xqPreviewState() const
{
    if (m_stopAsked || !m_gate.runs())
        return 0;
    // A backend that has ended reads 0 before its stop report arrives; until then the run
    // is still the callers' (the state reads 0 when previewStopped arrives).
    const int backend = m_backend->state();
    if (backend == 1 || backend == 2)
        return backend;
    return m_gate.state() == XqReportGate::State::Paused ? 2 : 1;
}

void QXQPreviewWrapper::SetEffectV(CIEffectV *effect)
{
    if (effect)
        m_backend->setEffectV(*effect);
}

void QXQPreviewWrapper::SetEffectA(CIEffectA *effect)
{
    if (effect)
        m_backend->setEffectA(*effect);
}

void QXQPreviewWrapper::SetCropAndZoom(CICropAndZoom *crop)
{
    if (crop)
        m_backend->setCropAndZoom(*crop);
}

void QXQPreviewWrapper::SetWaterMark(AVWaterMark *mark)
{
    if (mark)
        m_backend->setWaterMark(*mark);
}

void QXQPreviewWrapper::SetV3D(AVVideo3D *video3D)
{
    if (video3D)
        m_backend->setV3D(*video3D);
}

bool QXQPreviewWrapper::SetEffectS(CIEffectS *effect)
{
    return effect && m_backend->setEffectS(*effect);
}

bool QXQPreviewWrapper::retrieveOutputPicture(QImage &picture)
{
    return m_backend->retrieveOutputPicture(picture);
}

bool QXQPreviewWrapper::retrieveOutputOriginal(QImage &picture)
{
    return m_backend->retrieveOutputOriginal(picture);
}

bool QXQPreviewWrapper::retrieveOutputRender(QImage &picture)
{
    return m_backend->retrieveOutputRender(picture);
}
