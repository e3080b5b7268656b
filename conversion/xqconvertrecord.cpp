/*
 * Takes one item through its outputs as a small state machine. start() has the runner begin an
 * output, the job reports update state and progress, and jobStopped() chooses what follows: the
 * next output, a wait for resume(), or finish(). Pause, cancel and failure are noted in flags when
 * they happen, and finish() turns the flags into the final state. Once that state is set, later
 * requests and reports change nothing.
 */
#include "xqconvertrecord.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <MediaEngine>
#include <bqresourcemgr.h>

#include <QFileInfo>

XqConvertRecord::XqConvertRecord(const QModelIndex &index, XqVideoModelItem *item, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_item(item)
    , m_merge(!index.isValid())
{
    // A null item leaves the log path empty, and the record fails when it is started.
    if (item) {
        connect(item, &QObject::destroyed, this, &XqConvertRecord::onItemDestroyed);
        m_logPath = logPathOf(item->output(0, true));
    }
}

XqConvertRecord::~XqConvertRecord() = default;

XqVideoModelItem *XqConvertRecord::item() const
{
    if (!m_item)
        return nullptr;
    // The merge item has no row to check. m_merge is fixed at construction, because a row's index
    // that turns invalid later must not pass for a merge item.
    if (m_merge)
        return m_item.data();
    // A row taken out of the list (its index gone) is no longer this record's to convert.
    const auto *model = qobject_cast<const XqVideoModel *>(m_index.model());
    if (!m_index.isValid() || !model || model->itemByModelIndex(m_index) != m_item)
        return nullptr;
    return m_item.data();
}

bool XqConvertRecord::isFinal() const
{
    return m_state == Convert_Succeeded || m_state == Convert_Canceled || m_state == Convert_Failed;
}

QString XqConvertRecord::logPathOf(const COOutput *output)
{
    QString path = output ? output->fileName() : QString();
    // The prefix is 6 characters long and matched in any case: "ufile:/out/clip.mp4" becomes
    // "/out/clip.mp4", and the log is named "clip.mp4.txt".
    if (path.startsWith(QLatin1String("ufile:"), Qt::CaseInsensitive))
        path.remove(0, 6);
    return BqResourceMgr::instance()->productDataDir() + QLatin1Char('/')
        + QFileInfo(path).fileName() + QStringLiteral(".txt");
}

void XqConvertRecord::start()
{
    if (m_started || isFinal())
        return;
    m_started = true;
    startOutput(m_output);
}

void XqConvertRecord::startOutput(int n)
{
    // Looked up again for each output, since the item can go away between two of them.
    XqVideoModelItem *source = item();
    if (!source) {
        fail(tr("The item was removed from the list before it was converted."));
        finish();
        return;
    }
    m_output = n;
    m_logPath = logPathOf(source->output(n, true));
    // Set before the runner is called, so reports that arrive during the call are accepted; it is
    // taken back when the runner refuses.
    m_jobRunning = true;
    emit changed();
    // A refused output ends the record at once, unlike a job that stops with an error, after which
    // the later outputs still get their turn.
    if (!m_runner.startOutput || !m_runner.startOutput(n)) {
        m_jobRunning = false;
        fail(tr("The item's output %1 cannot be converted.").arg(n + 1));
        finish();
    }
}

void XqConvertRecord::pause()
{
    if (!m_started || isFinal())
        return;
    // Kept as a flag because the job may stop before it pauses; jobStopped() then holds back the
    // next output.
    m_pauseAsked = true;
    if (m_jobRunning && m_runner.pause)
        m_runner.pause();
}

void XqConvertRecord::resume()
{
    if (!m_started || isFinal() || !(m_pauseAsked || m_state == Convert_Paused))
        return;
    m_pauseAsked = false;
    // jobStopped() has already moved m_output to the held output, so it is started as it stands.
    if (m_betweenOutputs) {
        m_betweenOutputs = false;
        startOutput(m_output);
    } else if (m_jobRunning && m_runner.resume) {
        m_runner.resume();
    }
}

void XqConvertRecord::cancel()
{
    if (isFinal())
        return;
    m_cancelAsked = true;
    // ended() is not emitted here: the scheduler has not counted this record as started, and an
    // end would put its running count out.
    if (!m_started) {
        setState(Convert_Canceled);
        return;
    }
    // A running job ends the record through jobStopped(). A record held between outputs has no
    // stop to wait for, so it ends here.
    if (m_jobRunning) {
        if (m_runner.cancel)
            m_runner.cancel();
    } else {
        finish();
    }
}

bool XqConvertRecord::stop()
{
    if (!m_started)
        return false;
    cancel();
    return true;
}

void XqConvertRecord::jobStarted()
{
    if (m_jobRunning && !isFinal())
        setState(Convert_Converting);
}

void XqConvertRecord::jobPaused()
{
    if (m_jobRunning && !isFinal())
        setState(Convert_Paused);
}

void XqConvertRecord::jobProgress(double seconds, double length)
{
    if (!m_jobRunning || isFinal())
        return;
    // The job widget's start offset is always 0, so the seconds are those of this output.
    if (length == 0)
        length = 1;
    // At 30 s of 120 s this gives 25. At 120 s it would give 100 and is held at 99, so full
    // progress is not shown before the job has stopped.
    m_percent = qBound(0, int(seconds * 100 / length), 99);
    m_converted = seconds == 0 ? 1.0 : seconds;
    emit changed();
}

void XqConvertRecord::jobStopped(bool error, bool canceled, const QString &errorText)
{
    if (!m_jobRunning || isFinal())
        return;
    // Cleared first, so a repeated stop report is dropped and startOutput() can set it again for
    // the next job.
    m_jobRunning = false;
    if (error)
        fail(errorText);
    if (canceled)
        m_cancelAsked = true;
    const int next = m_output + 1;
    XqVideoModelItem *source = item();
    // Checked before the output count and the pause, so a cancel also ends a record that has
    // outputs left or is asked to pause.
    if (m_cancelAsked || !source) {
        if (!source)
            fail(tr("The item was removed from the list during the conversion."));
        finish();
        return;
    }
    // Outputs are numbered from 0: with two of them, next is 1 after the first and the run goes
    // on, and 2 after the second, which ends it.
    if (source->outputCount(true) <= next) {
        finish();
        return;
    }
    if (m_pauseAsked) {
        // The run is paused: the next output starts with continue.
        m_output = next;
        m_betweenOutputs = true;
        setState(Convert_Paused);
        return;
    }
    startOutput(next);
}

void XqConvertRecord::fail(const QString &text)
{
    // The first failure's text is kept; a later one replaces it only if it was empty.
    if (!m_failed || m_errorText.isEmpty())
        m_errorText = text;
    m_failed = true;
}

void XqConvertRecord::finish()
{
    if (isFinal())
        return;
    m_betweenOutputs = false;
    // A failure outranks a cancel, so a record that failed on one output and was then cancelled
    // ends as failed. The state is set before ended(), so receivers read the final one.
    setState(m_failed ? Convert_Failed : m_cancelAsked ? Convert_Canceled : Convert_Succeeded);
    if (m_started)
        emit ended();
}

void XqConvertRecord::setState(ConvertState state)
{
    m_state = state;
    emit changed();
}

void XqConvertRecord::onItemDestroyed()
{
    if (isFinal())
        return;
    fail(tr("The item was removed from the list during the conversion."));
    if (m_jobRunning) {
        // The job works on copies; it is stopped, and its stop ends the record.
        if (m_runner.cancel)
            m_runner.cancel();
    } else {
        finish();
    }
}
