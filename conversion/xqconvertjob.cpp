/*
 * Runs one engine conversion from value copies. The static helpers copy an item's input records
 * and add up their seconds; start() checks the setup, creates the wrapper, connects its reports
 * and hands it the records; the wrapper's stop comes back through onWrapperStopped. The wrapper is
 * given addresses inside m_setup, so those records must stay in place until it is deleted. A
 * failed setup and an engine stop both check m_finished, so the first of them emits finished() and
 * a later one is dropped.
 */
#include "xqconvertjob.h"

#include "xqvideomodelitem.h"

#include <QMetaObject>
#include <vector>

QVector<CIInput> XqConvertJob::inputsOf(XqVideoModelItem *item)
{
    QVector<CIInput> copies;
    if (!item)
        return copies;
    // The list is read in two calls, one without a buffer for the count and one that fills a
    // vector of that size. Slots left null are skipped below, so the result can be shorter than
    // count.
    const int count = item->inputList(nullptr, 0);
    if (count <= 0)
        return copies;
    std::vector<const CIInput *> listed(size_t(count), nullptr);
    item->inputList(listed.data(), count);
    copies.reserve(count);
    for (const CIInput *input : listed) {
        if (input)
            copies.append(*input);
    }
    return copies;
}

double XqConvertJob::inputLength(const CIInput &input)
{
    // A trim of 12 s counts as 12. A trim of 0.4 s is passed over, and a main file of 90 s then
    // counts as 90; without a main file the input adds 0.
    if (input.trimLength >= 0.5)
        return input.trimLength;
    const CIInputFile *file = input.GetMainInput();
    return file ? file->mediaInfo.duration : 0;
}

double XqConvertJob::lengthOf(const QVector<CIInput> &inputs)
{
    double sum = 0;
    for (const CIInput &input : inputs)
        sum += inputLength(input);
    // Inputs of 0.3 s and 0.4 s add up to 0.7 and count as 1, while an empty list stays at 0.
    return sum > 0 && sum < 1 ? 1 : sum;
}

XqConvertJob::XqConvertJob(const Setup &setup, QObject *parent)
    : QObject(parent)
    , m_setup(setup)
    , m_length(lengthOf(setup.inputs))
{ }

// The wrapper is also a child of the job, but QObject deletes children after the members, m_setup
// among them, are destroyed, so it is deleted by hand here. If it is gone already the pointer is
// null and the delete does nothing.
XqConvertJob::~XqConvertJob()
{
    // The wrapper goes before the records it was handed.
    delete m_wrapper.data();
}

void XqConvertJob::start()
{
    if (m_finished)
        return;
    if (m_started) {
        if (QXQConverterWrapper *w = liveWrapper()) {
            if (m_setup.onlyConvertGet)
                w->setOnlyConvertGet();
            w->Start();
        }
        return;
    }
    // Set before the checks, so a job whose setup fails counts as started and a second start()
    // does not run the setup again.
    m_started = true;
    if (m_setup.inputs.isEmpty()) {
        failSetup(NoInputError, tr("The item has no source to convert."));
        return;
    }
    if (!m_setup.hasOutput || m_setup.output.fileName().isEmpty()) {
        failSetup(NoOutputError, tr("The item has no output file to convert to."));
        return;
    }
    m_wrapper = new QXQConverterWrapper(this);
    if (m_setup.cpuAffinity != 0)
        m_wrapper->setCPUAffinity(m_setup.cpuAffinity);
    QXQConverterWrapper *w = m_wrapper;
    connect(w, &QXQConverterWrapper::gotOutputPicture, this, &XqConvertJob::pictureReady);
    connect(w, &QXQConverterWrapper::gotOutputLog, this, [this](const QString &text) {
        // The last log text that is not blank is kept, because it becomes the error text if the
        // engine stops with an error.
        if (!text.trimmed().isEmpty())
            m_lastLog = text.trimmed();
        emit log(text);
    });
    connect(w, &QXQConverterWrapper::convertStarted, this, &XqConvertJob::started);
    connect(w, &QXQConverterWrapper::convertPaused, this, &XqConvertJob::paused);
    connect(w, &QXQConverterWrapper::convertStopped, this, &XqConvertJob::onWrapperStopped);
    connect(w, &QXQConverterWrapper::progressChanged, this, &XqConvertJob::progress);
    // The reports are connected before Init and Start, so one sent from inside those calls is not
    // missed.
    if (!w->Init(m_setup.presetDir, m_setup.preview, m_setup.displaySize, m_setup.threadCount)) {
        releaseWrapper();
        failSetup(InitError, tr("The media engine could not set up the conversion."));
        return;
    }
    // Both calls pass addresses inside m_setup, not of local copies, so the records outlive this
    // method.
    if (m_setup.inputs.size() == 1)
        w->AddTask(&m_setup.output, &m_setup.inputs.first());
    else
        w->AddMergeTask(&m_setup.output, int(m_setup.inputs.size()), m_setup.inputs.constData());
    if (m_setup.onlyConvertGet)
        w->setOnlyConvertGet();
    w->Start();
}

QXQConverterWrapper *XqConvertJob::liveWrapper() const
{
    // After releaseWrapper() the wrapper still exists until the event loop deletes it, so the
    // pointer alone would not tell that it is off limits.
    return m_wrapperReleased ? nullptr : m_wrapper.data();
}

void XqConvertJob::suspend()
{
    if (QXQConverterWrapper *w = liveWrapper())
        w->Pause();
}

void XqConvertJob::resume()
{
    if (QXQConverterWrapper *w = liveWrapper())
        w->Continue();
}

void XqConvertJob::kill()
{
    if (QXQConverterWrapper *w = liveWrapper())
        w->Stop();
}

void XqConvertJob::togglePreview()
{
    // Flipped even without a wrapper, so a toggle before start() reaches Init through the setup.
    m_setup.preview = !m_setup.preview;
    if (QXQConverterWrapper *w = liveWrapper())
        w->TogglePreview();
}

bool XqConvertJob::retrievePicture(QImage &picture)
{
    QXQConverterWrapper *w = liveWrapper();
    return w && w->retrieveOutputPicture(picture);
}

void XqConvertJob::failSetup(Error error, const QString &text)
{
    m_error = error;
    m_errorText = text;
    // Queued like every engine report, so the caller that started the job has returned and
    // counted it before its end arrives.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_finished)
                return;
            // Set here and not in failSetup(), so isFinished() stays false until the end is really
            // reported.
            m_finished = true;
            emit finished(true, false);
        },
        Qt::QueuedConnection);
}

void XqConvertJob::onWrapperStopped(bool error, bool canceled)
{
    if (m_finished)
        return;
    m_finished = true;
    if (error) {
        m_error = EngineError;
        m_errorText
            = m_lastLog.isEmpty() ? tr("The media engine could not convert the item.") : m_lastLog;
    }
    // Released before finished() goes out, so a receiver that calls suspend() or kill() from there
    // no longer reaches the wrapper.
    releaseWrapper();
    emit finished(error, canceled);
}

void XqConvertJob::releaseWrapper()
{
    if (!liveWrapper())
        return;
    m_wrapperReleased = true;
    // Disconnected first, because the wrapper lives on until its deferred deletion and could still
    // send reports.
    m_wrapper->disconnect(this);
    // Deferred: the wrapper may be inside its own report. Should the job go first, its
    // destructor deletes the wrapper before the records it was handed.
    m_wrapper->deleteLater();
}
