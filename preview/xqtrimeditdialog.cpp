/*
 * Cuts a source into segments while a preview plays it, and hands the result out as a clip. The
 * segments live in the draft, and the summary label follows the draft's signals. init() loads the
 * draft; a timer then starts the first preview initialisation on a worker thread, and until
 * onThreadFinished() has run, previewWrapper() answers null, which keeps the handlers away from
 * the engine. After a stop the preview is initialised again, this time in the dialog's own thread.
 * Closing passes through closeEvent(), which holds the dialog open while the first initialisation
 * runs.
 */
#include "xqtrimeditdialog.h"

#include "ui_xqtrimeditdialog.h"
#include "xqclipdraft.h"
#include "xqpreviewthread.h"
#include "xqtrimitem.h"
#include "xqtrimpiecewidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <Hostkit>
#include <MediaEngine>
#include <Viewkit>

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMovie>
#include <QStyle>
#include <QTime>
#include <QTimer>

namespace {
// The preview plays at the engine's neutral volume, scaled by the slider.
constexpr int kPlainVolume = 256;
// All but the 3D output (0x20): brightness and contrast, hue and saturation, crop and zoom,
// watermark, deinterlace and the three preview switches.
constexpr int kPreviewInputControl = 0x7005E;

// 3725 seconds read 01:02:05.
QString clockText(int seconds)
{
    return BqAutoTimeEidt::timeFromSeconds(seconds).toString(QStringLiteral("hh:mm:ss"));
}

// The source with plain edit settings, so the preview shows the unedited picture.
void makePlain(CIInput &input)
{
    // Null for a source without video: deinterlacing is then off and the crop falls back to 100 x
    // 100, the video size initPlayer() uses in that case.
    const AVVideoInfo *video = input.GetFirstEnabledVideoInfo();
    input.effectV.brightness = 0;
    input.effectV.contrast = 0;
    input.effectV.hue = 0;
    input.effectV.saturation = 0;
    input.effectV.deinterlace = video ? video->interlaced : 0;
    input.effectA.volume = kPlainVolume;
    input.cropAndZoom.left = 0;
    input.cropAndZoom.top = 0;
    input.cropAndZoom.width = video ? video->width : 100;
    input.cropAndZoom.height = video ? video->height : 100;
    input.cropAndZoom.zoomMode = 1;
    input.waterMark.file[0] = '\0';
    input.waterMark.transparency = 50;
    input.video3D.sourceFormat = 0;
    input.video3D.outputType = 0;
    input.video3D.depth = 0;
    input.video3D.swapLeftRight = 0;
    input.SetInputControl(kPreviewInputControl);
    // The whole source plays, whatever its trim range.
    input.trimStart = 0;
    input.trimLength = 0;
}
} // namespace

XqTrimEditDialog::XqTrimEditDialog(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqTrimEditDialog)
    , m_draft(new XqClipDraft(this))
    , m_previewInput(new CIInput)
{
    m_draft->setObjectName(QStringLiteral("clipDraft"));
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XqTrimEditDialog"));
    Hostkit::customStyleNoEtchWin8(ui->bqDialogExClient);
    ui->frmTrimPieceList->setDraft(m_draft);
    ui->frmTrimPieceList->retranslateUi();

    m_draft->openLog(BqResourceMgr::instance()->testOutputDir());

    // The transport shows pictures, its texts are tool tips; the cutting buttons keep theirs.
    const std::pair<QToolButton *, QStyle::StandardPixmap> pictures[] = {
        {ui->btnPlay, QStyle::SP_MediaPlay},
        {ui->btnPause, QStyle::SP_MediaPause},
        {ui->btnStepFrame, QStyle::SP_MediaSeekForward},
        {ui->btnPlayTrim, QStyle::SP_MediaSkipForward},
        {ui->btnStop, QStyle::SP_MediaStop},
        {ui->btnSpeakerOn, QStyle::SP_MediaVolume},
        {ui->btnSpeakerOff, QStyle::SP_MediaVolumeMuted},
    };
    for (const auto &[button, picture] : pictures) {
        button->setIcon(style()->standardIcon(picture));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Of play and pause, and of the two speaker buttons, one is visible at a time; the handlers
    // below swap them.
    ui->btnPause->hide();
    ui->btnStop->setEnabled(false);
    ui->btnSpeakerOff->hide();
    // Set before the signal is connected below, so the page handler does not run for this change.
    ui->stackedWidget->setCurrentIndex(1);
    // Nothing may use the preview before its first initialisation has finished.
    setPreviewControlsEnabled(false);

    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this,
            &XqTrimEditDialog::onstackedWidgetCurrentidxchanged);
    connect(ui->btnPlay, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnPlayClicked);
    connect(ui->btnPause, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnPauseClicked);
    connect(ui->btnStepFrame, &QToolButton::clicked, this,
            &XqTrimEditDialog::onBtnStepFrameClicked);
    connect(ui->btnPlayTrim, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnPlayTrimClicked);
    connect(ui->btnStop, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnStopClicked);
    connect(ui->btnTrimStart, &QToolButton::clicked, this,
            &XqTrimEditDialog::onBtnTrimStartClicked);
    connect(ui->btnTrimEnd, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnTrimEndClicked);
    connect(ui->trimSeekingBar, &BqTrimSeekingBar::trimStartChanged, this,
            &XqTrimEditDialog::onTrimSeekingBarTrimStartChanged);
    connect(ui->trimSeekingBar, &BqTrimSeekingBar::trimEndChanged, this,
            &XqTrimEditDialog::onTrimSeekingBarTrimEndChanged);
    connect(ui->btnPieceNew2, &QToolButton::clicked, this, &XqTrimEditDialog::onBtnPieceNewClicked);
    connect(ui->btnPieceSplit, &QToolButton::clicked, this,
            &XqTrimEditDialog::onBtnPieceSplitClicked);
    connect(ui->btnSpeakerOn, &QToolButton::clicked, this,
            &XqTrimEditDialog::onBtnSpeakerOnClicked);
    connect(ui->btnSpeakerOff, &QToolButton::clicked, this,
            &XqTrimEditDialog::onBtnSpeakerOffClicked);
    connect(ui->previewVolume, &QSlider::valueChanged, this,
            &XqTrimEditDialog::onPreviewVolumeChanged);
    connect(ui->trimSeekingBar, &QSlider::actionTriggered, this,
            &XqTrimEditDialog::onTrimSeekingBarPlayPosPreChanged);
    connect(ui->trimSeekingBar, &QSlider::valueChanged, this,
            &XqTrimEditDialog::onTrimSeekingBarPlayPosChanged);
    connect(ui->frmTrimPieceList, &XqTrimPieceListView::currentItemChanged, this,
            &XqTrimEditDialog::onCurrentItemChanged);
    // The summary follows every change of the segments, whichever control made it.
    connect(m_draft, &XqClipDraft::segmentInserted, this, &XqTrimEditDialog::updatePiecesInfo);
    connect(m_draft, &XqClipDraft::segmentRemoved, this, &XqTrimEditDialog::updatePiecesInfo);
    // segmentMoved is not needed here: a move changes neither the number of segments nor their
    // total duration.
    connect(m_draft, &XqClipDraft::segmentChanged, this, &XqTrimEditDialog::updatePiecesInfo);

    postCreateDerivedDialog(true, false, nullptr);
}

XqTrimEditDialog::~XqTrimEditDialog()
{
    // The thread reads the preview record and calls the wrapper until it ends.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    uninitXqPreview();
    delete m_previewInput;
    delete ui;
}

QXQPreviewWrapper *XqTrimEditDialog::previewWrapper() const
{
    // The gate the handlers go through: m_preview exists as soon as the worker is set up, but it
    // is given out only after onThreadFinished() has taken it back. A handler that gets a wrapper
    // here needs no further check for a running initialisation.
    return m_firstInitDone ? m_preview : nullptr;
}

int XqTrimEditDialog::playPosition() const
{
    // In whole seconds, like the segments. It stays 0 while there is no usable preview, so the
    // handlers that change a segment by it check the wrapper first.
    int position = 0;
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->GetProgress(&position);
    return position;
}

int XqTrimEditDialog::duration() const
{
    return m_draft->total();
}

// ---- Loading ----------------------------------------------------------------------------

bool XqTrimEditDialog::init(const QModelIndex &index)
{
    // An index of another kind of model fails the cast and is refused, as is an invalid index,
    // whose model is null. A second call after a successful load is refused as well.
    auto *model = qobject_cast<XqVideoModel *>(const_cast<QAbstractItemModel *>(index.model()));
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    int select = 0;
    if (!item || m_loaded || !m_draft->load(model, item, &select))
        return false;
    m_loaded = true;
    m_selectRow = select;
    // For a source the box keeps the state the form gave it.
    if (m_draft->mode() == XqClipDraft::Mode::Clip)
        ui->chkMerge->setChecked(m_draft->clipMerges());

    const int total = duration();
    // The bar counts whole seconds of the source. The range comes first because a slider clamps
    // the values set later to it.
    ui->trimSeekingBar->setRange(0, total);
    ui->trimSeekingBar->setTrimStartEnd(0, total, 1);
    updatePlayPosition(0, total);
    if (!m_draft->hasVideo()) {
        const QString own = BqResourceMgr::instance()->productResourceRoot()
            + QStringLiteral("/audiopreview_clip.png");
        ui->wdgOrgVideo->setShowStaticPicture(
            true, QFile::exists(own) ? own : BqResourceMgr::instance()->previewAudioPicturePath());
    }
    updatePiecesInfo();
    // Runs from the event loop once init() has returned, so the caller can show the dialog before
    // the engine opens the source.
    QTimer::singleShot(1, this, &XqTrimEditDialog::postDialogInit);
    return true;
}

void XqTrimEditDialog::postDialogInit()
{
    // A dialog closed before it got here starts no preview.
    if (m_result != 0)
        return;
    initXQPreview();
    // onCurrentItemChanged() returns early for the piece it already knows; with none known, the
    // row that load() chose is taken up in full, its signals included.
    m_current = nullptr;
    ui->frmTrimPieceList->setCurrentItem(ui->frmTrimPieceList->item(m_selectRow));
}

// ---- The current segment ------------------------------------------------------------------

void XqTrimEditDialog::onCurrentItemChanged(XqTrimPieceWidget *item)
{
    if (item == m_current)
        return;
    // Only the current piece may report its time edits to the dialog; a former one would still
    // move the trim marks and seek the preview.
    if (m_current)
        disconnect(m_current, nullptr, this, nullptr);
    // A section run stops at the end of the current segment, so it cannot go on when another piece
    // becomes current.
    if (m_section) {
        if (QXQPreviewWrapper *preview = previewWrapper())
            preview->Stop();
    }
    m_current = item;
    if (m_current) {
        showCurrentRange();
        connect(m_current, &XqTrimPieceWidget::trimStartChanged, this,
                &XqTrimEditDialog::onCurSelPieceWdgTrimStartChanged);
        connect(m_current, &XqTrimPieceWidget::trimEndChanged, this,
                &XqTrimEditDialog::onCurSelPieceWdgTrimEndChanged);
    } else {
        updateBtnTrimStartEndState(playPosition());
    }
    updatePieceCtrlButtonState();
}

int XqTrimEditDialog::currentSelItemIndex() const
{
    return m_current ? ui->frmTrimPieceList->indexOf(m_current) : -1;
}

void XqTrimEditDialog::showCurrentRange()
{
    if (!m_current)
        return;
    ui->trimSeekingBar->setTrimStartEnd(m_current->start(), m_current->end(), 1);
    updateBtnTrimStartEndState(playPosition());
    updateTrimRangeLabel();
}

void XqTrimEditDialog::updateBtnTrimStartEndState(int position)
{
    const bool ready = previewWrapper() && !m_closePending;
    if (!m_current || !ready) {
        ui->btnPieceSplit->setEnabled(false);
        ui->btnTrimStart->setEnabled(false);
        ui->btnTrimEnd->setEnabled(false);
        return;
    }
    const int s = m_current->start();
    const int e = m_current->end();
    // For a segment 10 to 20, a split needs a position from 11 to 19. The start may move to any
    // position below 20 except 10, the end to any above 10 except 20, so at least one second
    // remains. Both may also move outward: at position 5 the start button is enabled and lengthens
    // the segment.
    ui->btnPieceSplit->setEnabled(!m_section && position - s >= 1 && e - position >= 1);
    ui->btnTrimStart->setEnabled(position < e && position != s);
    ui->btnTrimEnd->setEnabled(position > s && position != e);
}

void XqTrimEditDialog::updatePieceCtrlButtonState()
{
    const bool ready = previewWrapper() && !m_closePending;
    // Nothing can be edited before the first initialisation is done or once a close is pending.
    // During a section run the list stays enabled, but its pieces are locked, because the run
    // depends on the current segment's end.
    ui->btnPieceNew2->setEnabled(ready && !m_section);
    ui->frmTrimPieceList->setEnabled(ready);
    ui->frmTrimPieceList->setPiecesLocked(m_section);
}

void XqTrimEditDialog::updateTrimRangeLabel()
{
    if (!m_current)
        return;
    ui->labelTrimStart->setText(tr("%1").arg(clockText(m_current->start())));
    ui->labelTrimEnd->setText(tr("%1").arg(clockText(m_current->end())));
}

void XqTrimEditDialog::updatePiecesInfo()
{
    ui->labelPiecesInfo->setText(tr("%1 Segment(s) / Total Duration %2")
                                     .arg(m_draft->count())
                                     .arg(clockText(m_draft->totalDuration())));
}

// ---- Setting start and end ------------------------------------------------------------------

void XqTrimEditDialog::seekTo(int seconds)
{
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->SeekPos(seconds);
}

void XqTrimEditDialog::seekForThumbnail(XqTrimPieceWidget *piece, int seconds)
{
    // The segment's id travels with the seek and comes back in onSeekDone(), so the frame goes to
    // the segment that asked for it even when another piece has become current meanwhile.
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->SeekPosWithCookie(double(seconds), XqClipDraft::cookieOf(piece->segmentId()));
}

void XqTrimEditDialog::fetchStartThumbnail(XqTrimPieceWidget *piece, bool useCache)
{
    // The cheapest picture is tried first: the real frame of another segment with the same start,
    // then the cached frame, and a seek only when neither serves. With the tolerance of 0.2, a
    // frame from 9.9 serves a start of 10, while one from 9.7 does not.
    if (!m_draft->hasVideo() || retrieveThumbnailFromOtherPiece(piece))
        return;
    if (useCache && isCachedImageUsable(piece->start()))
        piece->setThumbnail(m_draft->cachedImage(), true);
    else
        seekForThumbnail(piece, piece->start());
}

bool XqTrimEditDialog::retrieveThumbnailFromOtherPiece(XqTrimPieceWidget *piece)
{
    return piece && m_draft->thumbnailFromOther(piece->draftIndex());
}

bool XqTrimEditDialog::isCachedImageUsable(double seconds) const
{
    return m_draft->isCachedImageUsable(seconds);
}

void XqTrimEditDialog::onBtnTrimStartClicked()
{
    if (!previewWrapper() || !m_current)
        return;
    const int position = playPosition();
    if (position == m_current->start())
        return;
    m_current->onTrimStartChanged(position);
    // The range is read back from the piece, since the draft may have bounded the value that was
    // asked.
    showCurrentRange();
    // The position came from the preview itself, so its latest frame normally shows the new start
    // and a seek can be spared.
    fetchStartThumbnail(m_current, true);
}

void XqTrimEditDialog::onBtnTrimEndClicked()
{
    if (!previewWrapper() || !m_current)
        return;
    const int position = playPosition();
    if (position == m_current->end())
        return;
    m_current->onTrimEndChanged(position);
    showCurrentRange();
}

void XqTrimEditDialog::onTrimSeekingBarTrimStartChanged(int value)
{
    // If the bar reports marks that showCurrentRange() has just set, the value equals the
    // segment's own and the round ends here.
    if (!m_current || value == m_current->start())
        return;
    m_current->onTrimStartChanged(value);
    showCurrentRange();
    // The preview goes to the new start either way. The seek carries a cookie only when the
    // segment still needs a picture; a plain seek is enough when another segment supplied it or
    // the source has no video. The piece's start is used instead of value because the draft may
    // have bounded it: 20 asked as the start of 10 to 20 becomes 19.
    if (m_draft->hasVideo() && !retrieveThumbnailFromOtherPiece(m_current))
        seekForThumbnail(m_current, m_current->start());
    else
        seekTo(m_current->start());
}

void XqTrimEditDialog::onTrimSeekingBarTrimEndChanged(int value)
{
    if (!m_current || value == m_current->end())
        return;
    m_current->onTrimEndChanged(value);
    showCurrentRange();
    seekTo(m_current->end());
}

void XqTrimEditDialog::onCurSelPieceWdgTrimStartChanged(int value)
{
    if (!m_current)
        return;
    // The change came from the piece, so nothing is written back to it; the trim bar, buttons and
    // labels are only brought into line before the seek.
    showCurrentRange();
    if (!m_draft->hasVideo() || retrieveThumbnailFromOtherPiece(m_current))
        seekTo(value);
    else
        seekForThumbnail(m_current, value);
}

void XqTrimEditDialog::onCurSelPieceWdgTrimEndChanged(int value)
{
    if (!m_current)
        return;
    showCurrentRange();
    seekTo(value);
}

// ---- Adding, splitting and removing ------------------------------------------------------------

void XqTrimEditDialog::onBtnPieceNewClicked()
{
    if (m_section || !previewWrapper())
        return;
    createNewPieceImpl(playPosition());
}

void XqTrimEditDialog::createNewPieceImpl(int position)
{
    // The new segment runs from the position to the end of the source and is brought into the
    // draft's bounds: at position 60 of a 60 second source it becomes 59 to 60. There is no piece
    // when the source is too short for one.
    XqTrimPieceWidget *piece = ui->frmTrimPieceList->appendPiece(position, duration());
    if (!piece)
        return;
    XqVideoModel *model = m_draft->model();
    if (!m_draft->hasVideo()) {
        piece->setThumbnail(model ? model->imgThumbAudioImage() : QImage(), false);
    } else if (!retrieveThumbnailFromOtherPiece(piece)) {
        if (isCachedImageUsable(piece->start())) {
            piece->setThumbnail(m_draft->cachedImage(), true);
        } else {
            // The placeholder is shown until the seek brings the frame. Passing false keeps it
            // from counting as a real frame, which thumbnailFromOther() would hand on to other
            // segments.
            piece->setThumbnail(model ? model->imgThumbVideoImage() : QImage(), false);
            seekForThumbnail(piece, piece->start());
        }
    }
    // Selecting the piece leads to onCurrentItemChanged(), which moves the trim marks to it and
    // makes it the one the buttons act on.
    ui->frmTrimPieceList->setCurrentItem(piece);
}

void XqTrimEditDialog::onBtnPieceSplitClicked()
{
    if (m_section || !previewWrapper() || !m_current)
        return;
    const int position = playPosition();
    // Only a position strictly inside the segment splits it into two valid ones.
    if (position - m_current->start() < 1 || m_current->end() - position < 1)
        return;
    // The current segment is shortened first, because createNewPieceImpl() selects the new piece
    // and m_current then no longer names this one. A split at 14 leaves 10 to 14 of a segment 10
    // to 20.
    m_current->onTrimEndChanged(position);
    createNewPieceImpl(position);
}

void XqTrimEditDialog::onPieceRemove()
{
    // The draft never gives up its last segment, so with a single piece the request ends here.
    if (m_section || !previewWrapper() || !m_current || ui->frmTrimPieceList->count() < 2)
        return;
    ui->frmTrimPieceList->removePiece(m_current, true);
}

void XqTrimEditDialog::onSeekDone(void *cookie)
{
    // Segment ids start at 1, so 0 is free to mean a cookie that names no segment; such an answer
    // is dropped.
    if (const quint64 id = m_draft->idOfCookie(cookie))
        m_draft->seekAnswered(id);
}

void XqTrimEditDialog::keyPressEvent(QKeyEvent *event)
{
    // Arrives here only when the focused child has not used the key itself, so Delete in a text
    // field that handles it edits the text and removes no piece.
    if (event->key() == Qt::Key_Delete) {
        onPieceRemove();
        event->accept();
        return;
    }
    BqDialogBase::keyPressEvent(event);
}

// ---- The result and closing ------------------------------------------------------------------

bool XqTrimEditDialog::createNewTrimItem(XqVideoModelItem **item, bool &isEdit,
                                         const QModelIndex &profileIndex)
{
    return m_draft->build(item, isEdit, ui->chkMerge->isChecked(), profileIndex);
}

XqVideoModelItem *XqTrimEditDialog::editTrimItem() const
{
    return m_draft->editedClip();
}

XqVideoModelItem *XqTrimEditDialog::editSrcItem() const
{
    return m_draft->sourceItem();
}

bool XqTrimEditDialog::isModified(bool untouchedCountsAsSame) const
{
    return m_draft->isModified(ui->chkMerge->isChecked(), untouchedCountsAsSame);
}

int XqTrimEditDialog::querySavingModification()
{
    // A new cut that was not touched counts as unchanged here, so leaving it asks nothing and
    // answers No.
    if (!isModified(true))
        return QMessageBox::No;
    return BqMessageBox::question(this, tr("Clip"),
                                  tr("You have changed some settings, do you want to save?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes, QMessageBox::Cancel);
}

void XqTrimEditDialog::accept()
{
    // Set before close(), so that closeEvent() finds an answer and does not ask whether to save.
    m_result = QMessageBox::Yes;
    close();
}

void XqTrimEditDialog::reject()
{
    const int answer = querySavingModification();
    // On Cancel m_result stays as it was and close() is not called, so the dialog remains open.
    // Otherwise the answer is stored first, which spares the user a second question in
    // closeEvent().
    if (answer == QMessageBox::Yes || answer == QMessageBox::No) {
        m_result = answer;
        close();
    }
}

void XqTrimEditDialog::closeEvent(QCloseEvent *event)
{
    // Only a first initialisation that is running holds a close back; a dialog whose
    // init failed never starts one and closes at once.
    const bool initRunning = m_thread != nullptr;
    int answer = m_result;
    if (m_closePending) {
        // A further attempt to close while the worker still runs is ignored without asking again;
        // the answer is already in m_result.
        if (initRunning) {
            event->ignore();
            return;
        }
    } else {
        // 0 means that no answer has been given yet, as when the window is closed by its title bar
        // instead of through accept() or reject().
        if (answer == 0)
            answer = querySavingModification();
        // The close is put off, not refused: after a Yes, m_result and m_closePending are set and
        // the event is ignored. onThreadFinished() then calls close() again, m_thread is null by
        // that time, and the stored Yes is carried out below without a question.
        if (initRunning && answer != QMessageBox::Cancel) {
            m_result = answer;
            m_closePending = true;
            ui->frmControlPanel->setEnabled(false);
            ui->frmTrimPieceList->setEnabled(false);
            event->ignore();
            return;
        }
    }
    if (answer == QMessageBox::Yes) {
        m_result = answer;
        event->accept();
        // The base class is named because the dialog's own accept() would only call close() again.
        QDialog::accept();
    } else if (answer == QMessageBox::No) {
        m_result = answer;
        event->accept();
        QDialog::reject();
    } else {
        // The question was cancelled: the dialog stays and may be closed again.
        m_result = 0;
        event->ignore();
    }
}

void XqTrimEditDialog::retranslateUi()
{
    // Writes the form's own texts back into the controls, so the labels filled at run time have to
    // be set again after it.
    ui->retranslateUi(this);
    ui->frmTrimPieceList->retranslateUi();
    updatePiecesInfo();
    updateTrimRangeLabel();
    // The bar gets its own value back and stays where it is; only the two time texts are renewed.
    updatePlayPosition(ui->trimSeekingBar->value(), duration());
}

void XqTrimEditDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    BqDialogBase::changeEvent(event);
}

// ---- The preview -----------------------------------------------------------------------------

void XqTrimEditDialog::setPreviewControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *> {
             ui->btnStop, ui->btnPlay, ui->btnPlayTrim, ui->btnStepFrame, ui->trimSeekingBar,
             ui->btnSpeakerOff, ui->btnSpeakerOn, ui->previewVolume, ui->btnTrimStart,
             ui->btnTrimEnd, ui->btnPieceNew2, ui->btnPieceSplit, ui->frmTrimPieceList})
        control->setEnabled(enabled);
}

bool XqTrimEditDialog::initXQPreview()
{
    // The wrapper is set up once. Later initialisations call initPlayer() directly and reuse it
    // with its connections.
    if (m_preview)
        return true;
    if (!m_thread) {
        m_thread = new PreviewThread(thread());
        // Made without a parent, because a QObject that has one cannot be moved to another thread.
        m_preview = new QXQPreviewWrapper;
        m_preview->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, this, &XqTrimEditDialog::onThreadFinished);
    }
    // A signal emitted on the worker thread is queued to the dialog's thread. Handlers that run
    // before onThreadFinished() find previewWrapper() null and leave the engine alone.
    connect(m_preview, &QXQPreviewWrapper::gotOutputRender, this,
            &XqTrimEditDialog::onGotOutputOriginal);
    connect(m_preview, &QXQPreviewWrapper::gotOutputLog, this, &XqTrimEditDialog::onGotOutputLog);
    connect(m_preview, &QXQPreviewWrapper::hasSeekDone, this, &XqTrimEditDialog::onSeekDone);
    connect(m_preview, &QXQPreviewWrapper::previewStarted, this,
            &XqTrimEditDialog::onPreviewStarted);
    connect(m_preview, &QXQPreviewWrapper::previewPaused, this, &XqTrimEditDialog::onPreviewPaused);
    connect(m_preview, &QXQPreviewWrapper::previewStopped, this,
            &XqTrimEditDialog::onPreviewStopped);
    connect(m_preview, &QXQPreviewWrapper::progressChanged, this,
            &XqTrimEditDialog::onProgressChanged);
    connect(m_preview, &QXQPreviewWrapper::priviewAutoPaused, this,
            &XqTrimEditDialog::onPreviewAutoPaused);

    // The plain settings and the preview volume go into a copy; the draft's record stays as it was
    // loaded.
    m_previewInput->CopyInput(&m_draft->input());
    makePlain(*m_previewInput);
    const bool answer = initPlayer();
    updatePiecesInfo();
    return answer;
}

bool XqTrimEditDialog::initPlayer()
{
    // Cleared for each initialisation, so that onPreviewStopped() can tell a preview that failed
    // before it played from one that did play.
    m_playedSinceInit = false;
    int volume = 0;
    const bool soundOn = previewVolume(volume);
    // The same rule as in applyVolume(), so the sound starts at the level the slider shows: at 50
    // it is 256 * 50 / 100 = 128.
    m_previewInput->effectA.volume = soundOn ? kPlainVolume * volume / 100 : 0;

    XqPreviewInitBlock block;
    block.sourceView = QSize(0, 0);
    block.videoSize = QSize(100, 100);
    block.aspect = QSize(0, 0);
    block.renderView = QSize(0, 0);
    if (const AVVideoInfo *video = m_previewInput->GetFirstEnabledVideoInfo()) {
        block.videoSize = QSize(video->width, video->height);
        block.aspect = QSize(video->aspectNum, video->aspectDen);
        block.renderView
            = ui->wdgOrgVideo->calcVideoHint(block.videoSize, video->aspectNum, video->aspectDen);
        ui->wdgOrgVideo->setInputVideo(block.renderView, false, false, false);
    }
    block.flag = false;
    // Read here because widgets may be used only in the GUI thread, while Init may run in the
    // worker.
    block.window = window()->winId();
    block.input = m_previewInput;

    // m_thread exists only for the first initialisation. Later ones run right here and hold the
    // dialog up until Init returns. In both cases PauseAfterPlay follows Init.
    if (m_thread) {
        setPreviewControlsEnabled(false);
        m_thread->setInit(block, m_preview);
        m_thread->start();
    } else {
        PreviewThread::initialise(m_preview, block);
        m_preview->PauseAfterPlay();
    }
    return true;
}

void XqTrimEditDialog::onThreadFinished()
{
    if (!m_thread)
        return;
    // finished() comes from the thread just before its run ends: let it end.
    m_thread->wait();
    // Deleted later because this slot is serving a signal of that very object.
    m_thread->deleteLater();
    m_thread = nullptr;
    // From here on previewWrapper() gives out the wrapper; playPosition() and the button updates
    // below depend on it.
    m_firstInitDone = true;

    // Play needs the held first frame: a preview that failed meanwhile has nothing to play.
    const bool holding = m_preview->xqPreviewState() != 0;
    ui->btnPlay->setEnabled(holding);
    ui->btnPlayTrim->setEnabled(holding);
    ui->btnStepFrame->setEnabled(m_draft->hasVideo());
    ui->trimSeekingBar->setEnabled(ui->stackedWidget->currentIndex() != 0);
    // The frame held after the first initialisation may have come while the preview
    // still counted as absent.
    QImage frame;
    if (m_preview->retrieveOutputRender(frame)) {
        ui->wdgOrgVideo->onUpdateVideo(frame);
        m_draft->cacheFrame(frame, playPosition());
    }
    // The worker has ended and m_thread is null, so closeEvent() no longer holds the close back
    // and uses the answer stored earlier. The controls are not enabled again for a dialog that is
    // going away.
    if (m_closePending) {
        close();
        return;
    }
    updatePieceCtrlButtonState();
    showCurrentRange();
    ui->btnSpeakerOff->setEnabled(true);
    ui->btnSpeakerOn->setEnabled(true);
    ui->previewVolume->setEnabled(m_soundOn);
    // applyVolume() does nothing while the wrapper is out of reach, so a volume set during the
    // initialisation is sent now.
    onPreviewVolumeChanged();
}

void XqTrimEditDialog::uninitXqPreview()
{
    if (m_preview) {
        // Disconnected before the Stop, or its report would reach onPreviewStopped() and schedule
        // a new initialisation.
        disconnect(m_preview, nullptr, this, nullptr);
        m_preview->Stop();
        m_preview->deleteLater();
        m_preview = nullptr;
    }
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
}

void XqTrimEditDialog::updatePlayPosition(int current, int total)
{
    // This emits valueChanged, which onTrimSeekingBarPlayPosChanged() ignores unless m_seeking is
    // set, so showing the progress does not seek.
    ui->trimSeekingBar->setValue(current);
    ui->labelCurrentTime->setText(tr("%1").arg(clockText(current)));
    ui->labelTotalTime->setText(tr("%1").arg(clockText(total)));
}

void XqTrimEditDialog::onBtnPlayClicked()
{
    if (ui->stackedWidget->currentIndex() == 0)
        return;
    if (QXQPreviewWrapper *preview = previewWrapper()) {
        preview->Play();
        // Plain play is not bound to the segment: with m_section off, onProgressChanged() lets it
        // run past the segment's end.
        m_section = false;
        updatePieceCtrlButtonState();
    }
}

void XqTrimEditDialog::onBtnPauseClicked()
{
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->Pause();
}

void XqTrimEditDialog::onBtnStepFrameClicked()
{
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->SeekNext();
}

void XqTrimEditDialog::onBtnStopClicked()
{
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->Stop();
}

void XqTrimEditDialog::onBtnPlayTrimClicked()
{
    if (ui->stackedWidget->currentIndex() == 0)
        return;
    QXQPreviewWrapper *preview = previewWrapper();
    if (!preview || !m_current)
        return;
    // Locks the pieces and makes onProgressChanged() stop the preview at the segment's end.
    // onPreviewStopped() and a plain play clear it again.
    m_section = true;
    updatePieceCtrlButtonState();
    preview->SeekPos(m_current->start());
    // Shows the start at once instead of waiting for the engine's next report.
    onProgressChanged(m_current->start());
    QTimer::singleShot(1, this, &XqTrimEditDialog::postBtnPlayTrimClicked);
}

void XqTrimEditDialog::postBtnPlayTrimClicked()
{
    if (QXQPreviewWrapper *preview = previewWrapper())
        preview->Play();
}

void XqTrimEditDialog::onPreviewStarted()
{
    m_playedSinceInit = true;
    ui->btnPlay->hide();
    ui->btnPause->show();
    // A section run is started only from a preview that is not playing; a pause enables the button
    // again.
    ui->btnPlayTrim->setEnabled(false);
    ui->btnStop->setEnabled(previewWrapper() != nullptr);
}

void XqTrimEditDialog::onPreviewPaused()
{
    ui->btnPause->hide();
    ui->btnPlay->show();
    ui->btnPlayTrim->setEnabled(previewWrapper() != nullptr);
}

void XqTrimEditDialog::onPreviewAutoPaused()
{
    if (!previewWrapper())
        return;
    // onPreviewStopped() has turned both buttons off; they come back when the preview reports that
    // it holds after being initialised again.
    ui->btnPlay->setEnabled(true);
    ui->btnPlayTrim->setEnabled(true);
}

void XqTrimEditDialog::onPreviewStopped(bool bError)
{
    ui->btnPlay->setEnabled(false);
    ui->btnPause->hide();
    ui->btnPlay->show();
    ui->btnPlayTrim->setEnabled(false);
    ui->btnStop->setEnabled(false);
    // Whatever caused the stop, the section run is over; clearing the flag before the two updates
    // unlocks the pieces again.
    m_section = false;
    updatePieceCtrlButtonState();
    updateBtnTrimStartEndState(playPosition());
    // A preview that failed before it played is not initialised again, or a source that
    // cannot be played would be tried over and over.
    if (!previewWrapper() || (bError && !m_playedSinceInit))
        return;
    // Left to the event loop, so that the wrapper is not initialised again inside its own stop
    // signal.
    QTimer::singleShot(1, this, &XqTrimEditDialog::postPreviewStopped);
}

void XqTrimEditDialog::postPreviewStopped()
{
    if (!previewWrapper())
        return;
    initPlayer();
    onProgressChanged(0);
}

void XqTrimEditDialog::onProgressChanged(int nProgress)
{
    // While the user drags the handle or a seek is about to be sent, progress reports must not
    // pull the bar back. The buttons below still follow the reported position.
    if (!m_seeking && !ui->trimSeekingBar->isSliderDown())
        updatePlayPosition(nProgress, duration());
    updateBtnTrimStartEndState(nProgress);
    // In a section run of 10 to 20, the report of 20 stops the preview. onPreviewStopped() then
    // has it initialised again, and the position returns to 0.
    if (m_section && m_current && nProgress >= m_current->end()) {
        if (QXQPreviewWrapper *preview = previewWrapper())
            preview->Stop();
    }
}

void XqTrimEditDialog::onTrimSeekingBarPlayPosPreChanged(int)
{
    // The slider emits actionTriggered for the user's own actions before the value changes, and
    // not for setValue(). The flag therefore tells onTrimSeekingBarPlayPosChanged() that the
    // coming value is a seek by the user.
    if (previewWrapper())
        m_seeking = true;
}

void XqTrimEditDialog::onTrimSeekingBarPlayPosChanged(int nPlayPos)
{
    QXQPreviewWrapper *preview = previewWrapper();
    if (!preview || !m_seeking)
        return;
    preview->SeekPos(nPlayPos);
    m_seeking = false;
}

void XqTrimEditDialog::onstackedWidgetCurrentidxchanged(int idx)
{
    if (idx == 0)
        ui->trimSeekingBar->setEnabled(false);
    else if (idx == 1)
        ui->trimSeekingBar->setEnabled(previewWrapper() != nullptr);
}

// ---- Volume ---------------------------------------------------------------------------------

bool XqTrimEditDialog::previewVolume(int &value) const
{
    // The slider's value is returned even when the sound is off; the result tells the caller
    // whether it applies.
    value = ui->previewVolume->value();
    return m_soundOn;
}

void XqTrimEditDialog::setPreviewVolume(bool soundOn, int value)
{
    ui->previewVolume->setValue(value);
    // Each speaker button shows the present state and a click leaves it: btnSpeakerOff is visible
    // while the sound is off, and its slot turns the sound on.
    if (soundOn)
        onBtnSpeakerOffClicked();
    else
        onBtnSpeakerOnClicked();
}

void XqTrimEditDialog::applyVolume()
{
    QXQPreviewWrapper *preview = previewWrapper();
    if (!preview)
        return;
    // The engine gets the preview record's sound settings with only the volume replaced. The
    // record itself can stay as it is, because initPlayer() works the volume out from the slider
    // again.
    CIEffectA effect = m_previewInput->effectA;
    effect.volume = m_soundOn ? kPlainVolume * ui->previewVolume->value() / 100 : 0;
    preview->SetEffectA(&effect);
}

void XqTrimEditDialog::onPreviewVolumeChanged()
{
    ui->previewVolume->setToolTip(QStringLiteral("%1%").arg(ui->previewVolume->value()));
    applyVolume();
}

void XqTrimEditDialog::onBtnSpeakerOnClicked()
{
    ui->btnSpeakerOn->hide();
    ui->btnSpeakerOff->show();
    ui->previewVolume->setEnabled(false);
    m_soundOn = false;
    applyVolume();
}

void XqTrimEditDialog::onBtnSpeakerOffClicked()
{
    ui->btnSpeakerOff->hide();
    ui->btnSpeakerOn->show();
    // The slider follows the speaker state but stays disabled until there is a usable preview;
    // onThreadFinished() enables it then if the sound is on.
    ui->previewVolume->setEnabled(previewWrapper() != nullptr);
    m_soundOn = true;
    applyVolume();
}

// ---- Frames, log, waiting animation -------------------------------------------------------------

void XqTrimEditDialog::onGotOutputOriginal(double timestamp)
{
    QXQPreviewWrapper *preview = previewWrapper();
    QImage frame;
    // A frame reported while previewWrapper() is still null stays with the wrapper, and
    // onThreadFinished() tries to fetch it there.
    if (!preview || !preview->retrieveOutputRender(frame))
        return;
    ui->wdgOrgVideo->onUpdateVideo(frame);
    // The draft also gives the frame to a segment that waits for its thumbnail, which is how the
    // picture asked for by seekForThumbnail() arrives.
    m_draft->cacheFrame(frame, timestamp);
}

void XqTrimEditDialog::onGotOutputLog(const QString &strLog)
{
    m_draft->appendLog(strLog);
}

void XqTrimEditDialog::initwaitemovie()
{
    // The animation is made once; uninitXqPreview() stops and deletes it and clears the pointer.
    if (m_movie)
        return;
    const QString path
        = BqResourceMgr::instance()->productResourceRoot() + QStringLiteral("/cilpwait.gif");
    m_movie = new QMovie(path, QByteArray(), this);
    ui->lblmovie->setMovie(m_movie);
    m_movie->start();
}
