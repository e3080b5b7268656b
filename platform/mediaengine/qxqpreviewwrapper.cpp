#include "qxqpreviewwrapper.h"

#include "ciinput.h"
#include "xqbackendfactory.h"
#include "xqmediaprobe.h"
#include "xqpreviewbackend.h"

namespace {

// Stands in until the engine's FFmpeg player is built: nothing can be played,
// so Init fails and nothing is ever reported.
class XqUnavailablePreviewBackend : public XqPreviewBackend
{
public:
    using XqPreviewBackend::XqPreviewBackend;
    bool init(const XqPreviewInitParams &, const CIInput &) override { return false; }
    void play() override { }
    void pause() override { }
    void stop() override { }
    void pauseAfterPlay() override { }
    void seekPos(int) override { }
    void seekNext() override { }
    void seekPosWithCookie(double, void *) override { }
    void snap() override { }
    int progress(int *seconds) const override
    {
        if (seconds)
            *seconds = 0;
        return 0;
    }
    int state() const override { return 0; }
    void setEffectV(const CIEffectV &) override { }
    void setEffectA(const CIEffectA &) override { }
    void setCropAndZoom(const CICropAndZoom &) override { }
    void setWaterMark(const AVWaterMark &) override { }
    void setV3D(const AVVideo3D &) override { }
    bool setEffectS(const CIEffectS &) override { return false; }
    bool retrieveOutputPicture(QImage &) override { return false; }
    bool retrieveOutputOriginal(QImage &) override { return false; }
    bool retrieveOutputRender(QImage &) override { return false; }
};

XqBackendFactory<XqPreviewBackend> &factory()
{
    static XqBackendFactory<XqPreviewBackend> f;
    return f;
}

} // namespace

QXQPreviewWrapper::QXQPreviewWrapper(QObject *parent)
    : QObject(parent)
{
    m_backend = factory().create();
    if (!m_backend)
        m_backend = new XqUnavailablePreviewBackend;
    m_backend->setParent(this);

    const auto q = Qt::QueuedConnection;
    connect(m_backend, &XqPreviewBackend::previewStarted, this, &QXQPreviewWrapper::previewStarted,
            q);
    connect(m_backend, &XqPreviewBackend::previewPaused, this, &QXQPreviewWrapper::previewPaused,
            q);
    connect(m_backend, &XqPreviewBackend::previewStopped, this, &QXQPreviewWrapper::previewStopped,
            q);
    connect(m_backend, &XqPreviewBackend::progressChanged, this,
            &QXQPreviewWrapper::progressChanged, q);
    connect(m_backend, &XqPreviewBackend::priviewAutoPaused, this,
            &QXQPreviewWrapper::priviewAutoPaused, q);
    connect(m_backend, &XqPreviewBackend::hasSeekDone, this, &QXQPreviewWrapper::hasSeekDone, q);
    connect(m_backend, &XqPreviewBackend::gotOutputPicture, this,
            &QXQPreviewWrapper::gotOutputPicture, q);
    connect(m_backend, &XqPreviewBackend::gotOutputOriginal, this,
            &QXQPreviewWrapper::gotOutputOriginal, q);
    connect(m_backend, &XqPreviewBackend::gotOutputRender, this,
            &QXQPreviewWrapper::gotOutputRender, q);
    connect(m_backend, &XqPreviewBackend::gotOutputLog, this, &QXQPreviewWrapper::gotOutputLog, q);
}

QXQPreviewWrapper::~QXQPreviewWrapper()
{
    // Reports still queued die with this object; the backend goes silent first.
    m_backend->blockSignals(true);
    m_backend->stop();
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
    if (!input)
        return false;
    XqPreviewInitParams params;
    params.sourceView = sourceView;
    params.renderView = renderView;
    params.videoSize = videoSize;
    params.aspect = aspect;
    params.flag = flag;
    params.window = window;
    return m_backend->init(params, *input);
}

void QXQPreviewWrapper::Play()
{
    m_backend->play();
}

void QXQPreviewWrapper::Pause()
{
    m_backend->pause();
}

void QXQPreviewWrapper::Stop()
{
    if (m_backend->state() == 0)
        return;
    m_backend->stop();
}

void QXQPreviewWrapper::PauseAfterPlay()
{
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
    return m_backend->progress(seconds);
}

int QXQPreviewWrapper::xqPreviewState() const
{
    return m_backend->state();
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
