/*
 * Drives one conversion by passing calls to a backend and the backend's signals to its own, with
 * the report gate between them in both directions. Start, pause, resume and stop ask the gate
 * first and reach the backend only if it agrees. When the backend then refuses a start or a stop,
 * the wrapper can issue the closing report itself. Settings reach the backend in Init(), so the
 * CPU mask must be set before that call.
 */
#include "qxqconverterwrapper.h"

#include "ffmpeg/xqffmpegconverterbackend.h"
#include "xqbackendfactory.h"
#include "xqconverterbackend.h"

namespace {

// A function-local static is built on first use, so the factory exists even if it is set during
// static initialisation elsewhere. All wrappers share it.
XqBackendFactory<XqConverterBackend> &factory()
{
    static XqBackendFactory<XqConverterBackend> f;
    return f;
}

} // namespace

QXQConverterWrapper::QXQConverterWrapper(QObject *parent)
    : QObject(parent)
    , m_gate(XqReportGate::FailedStart::FailedJob)
{
    m_backend = factory().create();
    // Without a backend from the factory the FFmpeg one is used, so m_backend is never null until
    // the destructor.
    if (!m_backend)
        m_backend = new XqFfmpegConverterBackend;
    m_backend->setParent(this);

    using R = XqReportGate::Report;
    using B = XqConverterBackend;
    xqGatedRelay(this, &m_gate, m_backend, &B::gotOutputPicture, R::Progress,
                 [this] { emit gotOutputPicture(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::gotOutputLog, R::Log,
                 [this](const QString &text) { emit gotOutputLog(text); });
    xqGatedRelay(this, &m_gate, m_backend, &B::convertStarted, R::Started,
                 [this] { emit convertStarted(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::convertPaused, R::Paused,
                 [this] { emit convertPaused(); });
    xqGatedRelay(this, &m_gate, m_backend, &B::convertStopped, R::Stopped,
                 [this](bool error, bool canceled) { emit convertStopped(error, canceled); });
    xqGatedRelay(this, &m_gate, m_backend, &B::progressChanged, R::Progress,
                 [this](double seconds) { emit progressChanged(seconds); });
}

QXQConverterWrapper::~QXQConverterWrapper()
{
    // Nothing is reported from here on. The backend's work is stopped and joined (its
    // destructor waits for its threads) before the gate that its relays use goes away.
    m_gate.close();
    m_backend->stop();
    // Deleted by hand although it is a child of this object: QObject deletes children in its own
    // destructor, which runs after the member m_gate is already gone.
    delete m_backend;
    m_backend = nullptr;
}

void QXQConverterWrapper::setBackendFactory(BackendFactory f)
{
    factory().set(std::move(f));
}

void QXQConverterWrapper::setCPUAffinity(int mask)
{
    // Only remembered here; a change after Init() waits for the next Init().
    m_cpuAffinity = mask;
}

bool QXQConverterWrapper::Init(const QString &presetDir, bool preview, const QSize &displaySize,
                               int threadCount)
{
    XqConverterSettings settings;
    settings.presetDir = presetDir;
    settings.preview = preview;
    settings.displaySize = displaySize;
    settings.threadCount = threadCount;
    settings.cpuAffinity = m_cpuAffinity;
    // Keeps the starting state, so that the first TogglePreview() flips what the backend was
    // really given.
    m_preview = preview;
    return m_backend->init(settings);
}

void QXQConverterWrapper::AddTask(const COOutput *output, const CIInput *input)
{
    if (!output || !input)
        return;
    XqConvertTask task;
    task.output = *output;
    task.inputs.append(*input);
    m_backend->addTask(task);
}

void QXQConverterWrapper::AddMergeTask(const COOutput *output, int count, const CIInput *inputs)
{
    // An incomplete call adds no task and says nothing to the caller. Otherwise inputs must point
    // to at least count records.
    if (!output || !inputs || count < 1)
        return;
    XqConvertTask task;
    task.output = *output;
    task.merge = true;
    task.inputs.reserve(count);
    for (int i = 0; i < count; ++i)
        task.inputs.append(inputs[i]);
    m_backend->addTask(task);
}

void QXQConverterWrapper::setOnlyConvertGet()
{
    m_backend->setOnlyConvertGet();
}

bool QXQConverterWrapper::Start()
{
    // False at this point means that no new job began and nothing will be reported. False at the
    // end of the method means that the backend refused the job.
    if (!m_gate.start())
        return false;
    if (m_backend->start())
        return true;
    // The caller has started a job and waits for its stop: a refused start is a failed job.
    if (m_gate.startRefused())
        xqGatedReport(this, &m_gate, XqReportGate::Report::Stopped,
                      [this] { emit convertStopped(true, false); });
    return false;
}

bool QXQConverterWrapper::Pause()
{
    // The backend is not asked at all when the gate declines.
    return m_gate.pause() && m_backend->pause();
}

bool QXQConverterWrapper::Continue()
{
    return m_gate.resume() && m_backend->resume();
}

bool QXQConverterWrapper::Stop()
{
    if (!m_gate.stop())
        return false;
    if (m_backend->stop())
        return true;
    // A backend without a job to stop still owes the caller its one stop report.
    if (m_gate.stopUnanswered())
        xqGatedReport(this, &m_gate, XqReportGate::Report::Stopped,
                      [this] { emit convertStopped(false, true); });
    return false;
}

void QXQConverterWrapper::TogglePreview()
{
    m_preview = !m_preview;
    m_backend->setPreview(m_preview);
}

bool QXQConverterWrapper::retrieveOutputPicture(QImage &picture)
{
    return m_backend->retrieveOutputPicture(picture);
}
