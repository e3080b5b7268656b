#include "qxqconverterwrapper.h"

#include "xqbackendfactory.h"
#include "xqconverterbackend.h"

namespace {

// Stands in until the engine's FFmpeg converter is built: Init fails, so the
// job widget adds nothing and waits for no report.
class XqUnavailableConverterBackend : public XqConverterBackend
{
public:
    using XqConverterBackend::XqConverterBackend;
    bool init(const XqConverterSettings &) override { return false; }
    void addTask(const XqConvertTask &) override { }
    void setOnlyConvertGet() override { }
    bool start() override { return false; }
    bool pause() override { return false; }
    bool resume() override { return false; }
    bool stop() override { return false; }
    void setPreview(bool) override { }
    bool retrieveOutputPicture(QImage &) override { return false; }
};

XqBackendFactory<XqConverterBackend> &factory()
{
    static XqBackendFactory<XqConverterBackend> f;
    return f;
}

} // namespace

QXQConverterWrapper::QXQConverterWrapper(QObject *parent)
    : QObject(parent)
{
    m_backend = factory().create();
    if (!m_backend)
        m_backend = new XqUnavailableConverterBackend;
    m_backend->setParent(this);

    const auto q = Qt::QueuedConnection;
    connect(m_backend, &XqConverterBackend::gotOutputPicture, this,
            &QXQConverterWrapper::gotOutputPicture, q);
    connect(m_backend, &XqConverterBackend::gotOutputLog, this, &QXQConverterWrapper::gotOutputLog,
            q);
    connect(m_backend, &XqConverterBackend::convertStarted, this,
            &QXQConverterWrapper::convertStarted, q);
    connect(m_backend, &XqConverterBackend::convertPaused, this,
            &QXQConverterWrapper::convertPaused, q);
    connect(m_backend, &XqConverterBackend::convertStopped, this,
            &QXQConverterWrapper::convertStopped, q);
    connect(m_backend, &XqConverterBackend::progressChanged, this,
            &QXQConverterWrapper::progressChanged, q);
}

QXQConverterWrapper::~QXQConverterWrapper()
{
    m_backend->blockSignals(true);
    m_backend->stop();
}

void QXQConverterWrapper::setBackendFactory(BackendFactory f)
{
    factory().set(std::move(f));
}

void QXQConverterWrapper::setCPUAffinity(int mask)
{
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
    return m_backend->start();
}

bool QXQConverterWrapper::Pause()
{
    return m_backend->pause();
}

bool QXQConverterWrapper::Continue()
{
    return m_backend->resume();
}

bool QXQConverterWrapper::Stop()
{
    return m_backend->stop();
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
