/*
 * Converts one output of a bound item and shows its preview and status. An item must be bound
 * before onConvert() does anything; onConvert() then gathers a setup from the item and the
 * settings, creates a job and connects its signals, which drive the item's process state, the
 * status page and this frame's own signals. When the job ends, m_job is cleared before
 * convertStopped goes out, so the next output can be bound and started from there. m_displayState
 * keeps the status while its display is switched off.
 */
#include "xqvideoconverter.h"

#include "ui_xqvideoconverter.h"
#include "xq3dscreentable.h"
#include "xqconvertjob.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <MediaEngine>
#include <bqresourcemgr.h>
#include <bqsettings.h>
#include <bqvideoviewer.h>

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

namespace {
// Input control bit: the 3D output of the input's 3D block is on.
constexpr int k3DOutputBit = 0x20;

QString picturePath(const char *name)
{
    return BqResourceMgr::instance()->productResourceRoot() + QLatin1String(name);
}
} // namespace

XqVideoConverter::XqVideoConverter(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoConverter)
{
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(2);
    QPixmap black(ui->wdgPreview->minimumSize());
    black.fill(Qt::black);
    ui->wdgPreviewBlack->setPixmap(black);
}

XqVideoConverter::~XqVideoConverter()
{
    // The job (a child) goes with the frame, and its wrapper before the job's records.
    stopMovie();
    delete ui;
}

bool XqVideoConverter::setCurrentItem(const QModelIndex &index, int outputNumber)
{
    // An invalid index or one of another model gives no item; the call then returns false and the
    // earlier binding stays.
    const auto *model = qobject_cast<const XqVideoModel *>(index.model());
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    return item && bind(item, outputNumber);
}

bool XqVideoConverter::setMergeItem(XqVideoModelItem *item, int outputNumber)
{
    return item && bind(item, outputNumber);
}

bool XqVideoConverter::bind(XqVideoModelItem *item, int outputNumber)
{
    m_pXqVMItem = item;
    m_bound = true;
    m_outputNumber = outputNumber;
    // Must follow the assignment of the item, whose inputs it measures.
    collectTotalConvertLength();
    ui->wdgPreview->clearVideo();
    return true;
}

void XqVideoConverter::setCPUAffinity(int mask)
{
    // Read when onConvert() builds the setup, so a change during a job applies to the next one.
    // The same goes for the thread count.
    m_cpuAffinity = mask;
}

void XqVideoConverter::setConvertThreadCount(int count)
{
    m_threadCount = count;
}

void XqVideoConverter::setOnlyConvertGet()
{
    m_onlyConvertGet = true;
}

void XqVideoConverter::setTotalConvertLength(double seconds)
{
    // The fraction is cut off, so 12.9 becomes 12. The finished seconds restart at 0, so this
    // belongs at the start of a run and not between its outputs.
    m_nConvertTotal = int(seconds);
    m_nConvertFinish = 0;
}

bool XqVideoConverter::isJobRunning() const
{
    // Stays true after a failed setup until the job's queued finished() arrives.
    return m_job && m_job->isStarted() && !m_job->isFinished();
}

void XqVideoConverter::collectInputs(QVector<CIInput> &inputs, bool &isMerge)
{
    isMerge = false;
    inputs = XqConvertJob::inputsOf(m_pXqVMItem.data());
}

void XqVideoConverter::collectTotalConvertLength()
{
    QVector<CIInput> inputs;
    bool isMerge = false;
    collectInputs(inputs, isMerge);
    m_nConvertStart = 0;
    // An item that is gone has no inputs, and the length is then 0.
    m_nConvertLength = XqConvertJob::lengthOf(inputs);
}

void XqVideoConverter::getOutput3DScreenInfo(int type3D, bool &split, bool &topBottom, bool &half)
{
    const Xq3DScreenLayout layout = Xq3DScreenTable::layoutOf(type3D);
    split = layout.split;
    topBottom = layout.topBottom;
    half = layout.half;
}

void XqVideoConverter::clearWidget()
{
    ui->wdgPreview->clearVideo();
}

void XqVideoConverter::onConvert()
{
    if (!m_bound)
        return;
    // Until the first progress report of this output, showPreview() and showAudioPriview() stay on
    // page 2.
    m_progressSeen = false;
    ui->stackedWidget->setCurrentIndex(2);
    if (m_job) {
        // A job that runs already is only asked to start again, which it ignores.
        m_job->start();
        return;
    }
    XqConvertJob::Setup setup;
    bool isMerge = false;
    collectInputs(setup.inputs, isMerge);
    XqVideoModelItem *item = m_pXqVMItem.data();
    const COOutput *output = item ? item->output(m_outputNumber, true) : nullptr;
    // Without an output the job is created all the same: it reports the failure itself, so the
    // caller gets its convertStopped as for any other end.
    if (output) {
        setup.output = *output;
        setup.hasOutput = true;
    }
    setup.displaySize
        = ui->wdgPreview->calcVideoHint(QSize(setup.output.width, setup.output.height),
                                        setup.output.aspectNum, setup.output.aspectDen);
    bool split = false;
    bool topBottom = false;
    bool half = false;
    // The first input alone decides the layout, even when several are joined. With its 3D output
    // off the three flags stay false.
    if (!setup.inputs.isEmpty() && (setup.inputs.first().GetInputControl() & k3DOutputBit))
        getOutput3DScreenInfo(setup.inputs.first().video3D.outputType, split, topBottom, half);
    ui->wdgPreview->setInputVideo(setup.displaySize, split, topBottom, half);
    setup.presetDir = BqSettings::instance()->ffpresetDir();
    setup.preview = m_previewOn;
    setup.threadCount = m_threadCount;
    setup.cpuAffinity = m_cpuAffinity;
    setup.onlyConvertGet = m_onlyConvertGet;

    m_lastErrorText.clear();
    auto *job = new XqConvertJob(setup, this);
    // Set before start(), because the handlers connected below find the job through m_job.
    m_job = job;
    connect(job, &XqConvertJob::pictureReady, this, &XqVideoConverter::onGotOutputPicture);
    connect(job, &XqConvertJob::log, this, &XqVideoConverter::gotOutputLog);
    connect(job, &XqConvertJob::started, this, &XqVideoConverter::onConvertStarted);
    connect(job, &XqConvertJob::paused, this, &XqVideoConverter::onConvertPaused);
    connect(job, &XqConvertJob::finished, this, &XqVideoConverter::onConvertStopped);
    connect(job, &XqConvertJob::progress, this, &XqVideoConverter::onProgressChanged);
    job->start();
}

void XqVideoConverter::onPause()
{
    // This passes the request on; the item's state changes when the job reports that it has
    // paused.
    if (m_job)
        m_job->suspend();
}

void XqVideoConverter::onContinue()
{
    if (m_job)
        m_job->resume();
}

void XqVideoConverter::onCancel()
{
    if (m_job)
        m_job->kill();
}

void XqVideoConverter::showPreview(bool checked)
{
    // Kept for the setup of the next job; a job that exists already is told through its toggle
    // below.
    m_previewOn = checked;
    if (m_progressSeen)
        updateUi(-1);
    else
        ui->stackedWidget->setCurrentIndex(2);
    if (m_job)
        m_job->togglePreview();
}

void XqVideoConverter::onConvertStarted()
{
    // With the item gone there is no state to set, but the signal still goes out so that the
    // receivers can follow the job.
    if (XqVideoModelItem *item = m_pXqVMItem.data())
        item->setProcessState(XqVideoModelItem::State_Process);
    emit convertStarted();
}

void XqVideoConverter::onConvertPaused()
{
    if (XqVideoModelItem *item = m_pXqVMItem.data())
        item->setProcessState(XqVideoModelItem::State_Paused);
    emit convertPaused();
}

void XqVideoConverter::onProgressChanged(double nProgress)
{
    m_progressSeen = true;
    // Redrawn only on a change of state, since updateUi() would restart the animation at each
    // report.
    if (m_displayState != Display_Converting) {
        m_displayState = Display_Converting;
        updateUi(-1);
    }
    emit progressChanged(nProgress);
    // With 60 s finished in earlier outputs and 15 s done in this one, the total is 15 - 0 + 60 =
    // 75.
    emit totalProgressChanged(nProgress - m_nConvertStart + m_nConvertFinish);
}

void XqVideoConverter::onConvertStopped(bool bError, bool bCanceled)
{
    if (XqConvertJob *job = m_job) {
        // Cleared before the signal below, so an onConvert() called from there builds a new job
        // instead of starting the ended one again.
        m_job = nullptr;
        if (bError)
            m_lastErrorText = job->errorText();
        // The job may be inside its own report: it goes once that has returned.
        job->deleteLater();
    }
    // A cancelled output is not complete.
    m_displayState = bError ? Display_Failed : bCanceled ? Display_Canceled : Display_Complete;
    if (XqVideoModelItem *item = m_pXqVMItem.data())
        item->setProcessState(bError ? XqVideoModelItem::State_Error
                                     : XqVideoModelItem::State_Finish);
    // The full length is added after a failure or cancel too, so the next output's total goes on
    // from its end. This has to come before convertStopped, as a bind() from there replaces
    // m_nConvertLength with that of the next output.
    m_nConvertFinish += m_nConvertLength;
    // The manager may bind and start the next output from here; the state of this one is
    // drawn after that and stays until the next one reports progress.
    emit convertStopped(bError, bCanceled);
    updateUi(-1);
}

void XqVideoConverter::onGotOutputPicture()
{
    QImage picture;
    // A picture report without a job is ignored, and a failed retrieval leaves the last picture in
    // place.
    if (m_job && m_job->retrievePicture(picture))
        ui->wdgPreview->onUpdateVideo(picture);
}

void XqVideoConverter::initPreviewMovie()
{
    // Switched on before the call, because updateUi() draws nothing while it is off.
    m_statusShown = true;
    updateUi(-1);
}

void XqVideoConverter::uninitPreviewMovie()
{
    // The state is still tracked while the display is off, so initPreviewMovie() can draw the
    // current one later.
    m_statusShown = false;
    stopMovie();
}

void XqVideoConverter::showAudioPriview(bool audioOnly)
{
    if (!m_progressSeen) {
        ui->stackedWidget->setCurrentIndex(2);
    } else if (audioOnly) {
        ui->stackedWidget->setCurrentIndex(1);
    } else {
        // Removes the last picture before the status is drawn again.
        ui->wdgPreview->clearVideo();
        updateUi(-1);
    }
}

void XqVideoConverter::updateUi(int state)
{
    // A value outside the enum's range, such as the -1 used by the callers here, stands for the
    // stored state.
    if (state < Display_Preprocessing || state > Display_Canceled)
        state = m_displayState;
    // These states are stored before the display check, so they are not lost while the status is
    // hidden. Converting and complete are stored by the progress and stop handlers.
    if (state == Display_Failed || state == Display_Stopping || state == Display_Canceled)
        m_displayState = state;
    if (!m_statusShown)
        return;
    switch (state) {
    case Display_Preprocessing:
        // A preprocessing animation that runs already goes on untouched.
        if (m_movie)
            return;
        startMovie(picturePath("/converterWaiting.gif"));
        showCaption(tr("<span style=\" color:#ffffff;\">Preprocessing. Please waiting...</span>"));
        break;
    case Display_Converting:
        startMovie(picturePath("/convert.gif"));
        hideCaption();
        break;
    case Display_Complete:
        showPicture(picturePath("/complete.png"));
        hideCaption();
        break;
    case Display_Failed:
        showPicture(picturePath("/failed.png"));
        hideCaption();
        break;
    case Display_Stopping:
        startMovie(picturePath("/converterWaiting.gif"));
        showCaption(tr("<span style=\" color:#ffffff;\">Stopping. Please waiting...</span>"));
        break;
    case Display_Canceled:
        // No picture belongs to this state: the empty path clears the label, and the caption alone
        // is shown.
        showPicture(QString());
        showCaption(tr("<span style=\" color:#ffffff;\">Canceled</span>"));
        break;
    }
    ui->stackedWidget->setCurrentIndex(2);
    update();
}

void XqVideoConverter::stopMovie()
{
    if (!m_movie)
        return;
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
}

void XqVideoConverter::startMovie(const QString &picture)
{
    // The old movie is deleted first, so at most one exists. QLabel does not take ownership of a
    // movie, which is why it is a child of the frame and stopMovie() deletes it.
    stopMovie();
    m_movie = new QMovie(picture, QByteArray(), this);
    ui->wdgPreviewMovie->setMovie(m_movie);
    m_movie->start();
}

void XqVideoConverter::showPicture(const QString &picture)
{
    // Stopped even for a still picture, so no animation goes on running behind it.
    stopMovie();
    if (picture.isEmpty())
        ui->wdgPreviewMovie->clear();
    else
        ui->wdgPreviewMovie->setPixmap(QPixmap(picture));
}

void XqVideoConverter::showCaption(const QString &text)
{
    // Created at first use and then reused; the page it sits on owns it.
    if (!m_caption) {
        m_caption = new QLabel(ui->page_3);
        m_caption->setObjectName(QStringLiteral("lblWaiting"));
        m_caption->setAlignment(Qt::AlignCenter);
    }
    const int w = ui->wdgPreview->minimumWidth();
    const int h = ui->wdgPreview->minimumHeight();
    // Places the caption in the lower third, in whole pixels: a height of 200 gives 200 / 3 = 66,
    // so it starts at 132 and is 66 high.
    m_caption->setGeometry(0, 2 * (h / 3), w, h / 3);
    m_caption->setText(text);
    m_caption->raise();
    m_caption->show();
}

void XqVideoConverter::hideCaption()
{
    // States without a caption may come before one was ever created.
    if (m_caption)
        m_caption->hide();
}

void XqVideoConverter::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form's texts include the status label's (empty), which takes its animation or
        // picture away: draw the status again.
        stopMovie();
        // The movie has to be gone by now: updateUi() leaves an existing preprocessing animation
        // alone and would not put it back into the label.
        updateUi(-1);
    }
    QFrame::changeEvent(event);
}
