/*
 * Plays the current item in a preview and keeps two sets of controls, the player's own and the
 * full screen bar's, in step. The session holds the item, its input and the preview wrapper, and
 * the player asks for them at each use because they can go away. Play creates the wrapper if
 * needed, initialises it from the item and sends the request; the buttons then follow the
 * wrapper's reports, not the click. A reported stop and a stopPreview() that ends a play both pass
 * through finishPlay(). Host slots may delete the player, so code after such a signal checks a
 * QPointer first.
 */
#include "xqvideoplayer.h"

#include "ui_xqvideocontrolbar.h"
#include "ui_xqvideoplayer.h"
#include "xqplaybacksession.h"
#include "xqvideocontrolbar.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <Hostkit>
#include <MediaEngine>
#include <Viewkit>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTime>
#include <QUrl>

#include <cmath>

namespace {

// The 3D types whose picture holds two views, and how they are laid out.
void screenInfo(int type, bool &split, bool &topBottom, bool &half)
{
    // All three flags are written for every type, so nothing is left from an earlier call. Type 1
    // gives split alone, 2 adds half, 3 gives split and topBottom, and 4 sets all three; a type
    // outside 1 to 4 clears them all.
    split = type >= 1 && type <= 4;
    topBottom = type == 3 || type == 4;
    half = type == 2 || type == 4;
}

// 3661 gives 01:01:01, and 86400 gives 00:00:00 again.
QString clockText(int seconds)
{
    // A time of day from midnight: a day or more wraps.
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

XqVideoPlayer::XqVideoPlayer(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoPlayer)
    , m_session(new XqPlaybackSession(this))
{
    ui->setupUi(this);

    // 0 to 100 only holds until updatePlayRangeState() puts in the item's range in seconds.
    ui->sliderPlayPos->setRange(0, 100);
    ui->sliderPlayPos->setUsableRange(0, 100);
    ui->sliderPlayPos->setValue(0);
    ui->previewVolume->setRange(0, 100);
    ui->previewVolume->setValue(100);

    ui->wdgSource->hide();
    ui->wdgRender->show();
    // The player's own thumbnail button stays hidden; the control bar's shows.
    ui->btnThumbnail->hide();

    // Play stays off until setCurrentItem() finds an input; the stop button, seek bar and frame
    // buttons stay off until the wrapper reports a start.
    ui->btnPlay->setEnabled(false);
    ui->btnPause->hide();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->btnStepFrame), static_cast<QWidget *>(ui->btnStop),
          static_cast<QWidget *>(ui->btnSnap), static_cast<QWidget *>(ui->btnThumbnail),
          static_cast<QWidget *>(ui->sliderPlayPos), static_cast<QWidget *>(ui->btnPre),
          static_cast<QWidget *>(ui->btnNext)})
        w->setEnabled(false);
    ui->btnSpeakerOn->show();
    ui->btnSpeakerOff->hide();

    connect(ui->btnPlay, &QToolButton::clicked, this, &XqVideoPlayer::onBtnPlayClicked);
    connect(ui->btnPause, &QToolButton::clicked, this, &XqVideoPlayer::onBtnPauseClicked);
    connect(ui->btnStepFrame, &QToolButton::clicked, this, &XqVideoPlayer::onBtnStepFrameClicked);
    connect(ui->btnStop, &QToolButton::clicked, this, &XqVideoPlayer::onBtnStopClicked);
    connect(ui->btnSpeakerOn, &QToolButton::clicked, this, &XqVideoPlayer::onBtnSpeakerOnClicked);
    connect(ui->btnSpeakerOff, &QToolButton::clicked, this, &XqVideoPlayer::onBtnSpeakerOffClicked);
    connect(ui->previewVolume, &QAbstractSlider::valueChanged, this,
            &XqVideoPlayer::onPreviewVolumeChanged);
    connect(ui->btnSnapFolder, &QToolButton::clicked, this,
            &XqVideoPlayer::onBtnOpenSnapshotFolder);
    connect(ui->btnSnap, &QToolButton::clicked, this, &XqVideoPlayer::onBtnSnapClicked);
    connect(ui->btnThumbnail, &QToolButton::clicked, this, &XqVideoPlayer::onBtnThumbnailClicked);
    // Qt emits actionTriggered when the user moves the slider, before valueChanged, and does not
    // emit it for setValue(). The first signal marks the move as a seek and the second carries it
    // out, which keeps the player's own updates of the bar from seeking.
    connect(ui->sliderPlayPos, &QAbstractSlider::actionTriggered, this,
            &XqVideoPlayer::onPlaySeekingBarPlayPosPreChanged);
    connect(ui->sliderPlayPos, &QAbstractSlider::valueChanged, this,
            &XqVideoPlayer::onPlaySeekingBarPlayPosChanged);
    connect(ui->btnPre, &QToolButton::clicked, this, &XqVideoPlayer::onBtnPreClicked);
    connect(ui->btnNext, &QToolButton::clicked, this, &XqVideoPlayer::onBtnNextClicked);
    connect(BqResourceMgr::instance(), &BqResourceMgr::skinChanged, this,
            &XqVideoPlayer::onSkinchanged);
    // An item the list deletes is let go of as if the host had chosen none.
    connect(m_session, &XqPlaybackSession::itemGone, this,
            [this] { setCurrentItem(QModelIndex()); });

    // Made without a parent: the full screen viewer borrows it while there is one, and the
    // destructor deletes it.
    m_controlBar = new XqVideoControlBar;
    Ui::XqVideoControlBar *bar = m_controlBar->form();
    bar->sliderPlayPos->setRange(0, 100);
    bar->sliderPlayPos->setUsableRange(0, 100);
    bar->sliderPlayPos->setValue(0);
    bar->btnPause->hide();
    bar->btnPlay->show();
    for (QWidget *w :
         {static_cast<QWidget *>(bar->btnStepFrame), static_cast<QWidget *>(bar->btnStop),
          static_cast<QWidget *>(bar->btnSnap), static_cast<QWidget *>(bar->btnThumbnail),
          static_cast<QWidget *>(bar->sliderPlayPos)})
        w->setEnabled(false);
    bar->btnSpeakerOff->hide();
    bar->btnSpeakerOn->show();

    connect(bar->btnRestore, &QToolButton::clicked, this, &XqVideoPlayer::hideFullScreenViewer);
    connect(bar->btnPlay, &QToolButton::clicked, this, &XqVideoPlayer::onBtnPlayClicked);
    connect(bar->btnPause, &QToolButton::clicked, this, &XqVideoPlayer::onBtnPauseClicked);
    connect(bar->btnStepFrame, &QToolButton::clicked, this, &XqVideoPlayer::onBtnStepFrameClicked);
    connect(bar->btnStop, &QToolButton::clicked, this, &XqVideoPlayer::onBtnStopClicked);
    connect(bar->btnSpeakerOn, &QToolButton::clicked, this, &XqVideoPlayer::onBtnSpeakerOnClicked);
    connect(bar->btnSpeakerOff, &QToolButton::clicked, this,
            &XqVideoPlayer::onBtnSpeakerOffClicked);
    // The two volume sliders set each other. setValue() with the value already held emits nothing,
    // so the exchange ends after one round. Only the player's own slider drives
    // onPreviewVolumeChanged(), so a move of either one is handled once.
    connect(bar->previewVolume, &QAbstractSlider::valueChanged, ui->previewVolume,
            &QAbstractSlider::setValue);
    connect(ui->previewVolume, &QAbstractSlider::valueChanged, bar->previewVolume,
            &QAbstractSlider::setValue);
    connect(bar->btnSnapFolder, &QToolButton::clicked, this,
            &XqVideoPlayer::onBtnOpenSnapshotFolder);
    connect(bar->btnSnap, &QToolButton::clicked, this, &XqVideoPlayer::onBtnSnapClicked);
    connect(bar->btnThumbnail, &QToolButton::clicked, this, &XqVideoPlayer::onBtnThumbnailClicked);
    connect(bar->sliderPlayPos, &QAbstractSlider::actionTriggered, this,
            &XqVideoPlayer::onPlaySeekingBarPlayPosPreChanged);
    connect(bar->sliderPlayPos, &QAbstractSlider::valueChanged, this,
            &XqVideoPlayer::onPlaySeekingBarPlayPosChanged);

    ui->wdgSource->installEventFilter(this);
    ui->wdgRender->installEventFilter(this);
    ui->wdgRender->setShowStaticPicture(true, BqResourceMgr::instance()->previewInitPictruePath());
}

XqVideoPlayer::~XqVideoPlayer()
{
    // The wrapper goes first and silently: none of its signals may reach this half-destroyed
    // player or its form. A player deleted from inside one of the wrapper's signals (a host
    // slot) leaves the wrapper to be deleted once that signal is over.
    if (m_inWrapperSignal > 0)
        m_session->release(true);
    delete m_session;
    // previewWrapper(), currentItem(), currentInput() and playerState() test for null, so a call
    // that still arrives during the rest of the teardown finds nothing to use.
    m_session = nullptr;
    // The viewer has to go before the control bar, which it may still hold.
    destroyFullScreenViewer();
    delete m_controlBar;
    delete ui;
}

void XqVideoPlayer::getInput3DScreenInfo(int type, bool &split, bool &topBottom, bool &half)
{
    screenInfo(type, split, topBottom, half);
}

void XqVideoPlayer::getOutput3DScreenInfo(int type, bool &split, bool &topBottom, bool &half)
{
    screenInfo(type, split, topBottom, half);
}

QXQPreviewWrapper *XqVideoPlayer::previewWrapper() const
{
    return m_session ? m_session->wrapper() : nullptr;
}

XqVideoModelItem *XqVideoPlayer::currentItem() const
{
    return m_session ? m_session->item() : nullptr;
}

CIInput *XqVideoPlayer::currentInput() const
{
    return m_session ? m_session->input() : nullptr;
}

int XqVideoPlayer::durationSeconds() const
{
    // The duration is cut to whole seconds: 59.9 would give 59. 0 stands for no input or no main
    // file.
    const CIInput *input = currentInput();
    const CIInputFile *main = input ? input->GetMainInput() : nullptr;
    return main ? int(main->mediaInfo.duration) : 0;
}

// ---- choosing the item -------------------------------------------------------------------

bool XqVideoPlayer::setCurrentItem(const QModelIndex &index)
{
    XqVideoModelItem *item = nullptr;
    // An invalid index, or one of another kind of model, leaves the item null, which clears the
    // choice.
    if (index.isValid() && index.row() >= 0 && index.column() >= 0) {
        if (const auto *model = qobject_cast<const XqVideoModel *>(index.model()))
            item = model->itemByModelIndex(index);
    }
    // A play of the old item ends here: its wrapper goes, and with it its stop report, so the
    // player, the old item and the host are told of the stop now.
    const bool wasPlaying = m_session->state() != 0;
    m_session->setItem(item);
    // A seek begun on the old item must not reach the new one's wrapper. Left set, the flag would
    // also make onProgressChanged() ignore the new play's reports.
    m_seeking = false;
    if (wasPlaying) {
        showPlaying(false);
        enablePlayControls(false, false);
    }

    showIdlePicture();
    const CIInput *input = currentInput();
    ui->btnPlay->setEnabled(input != nullptr);
    updatePlayPosition(0, input ? durationSeconds() : 0);
    ui->btnPre->setEnabled(m_session->previousItem() != nullptr);
    ui->btnNext->setEnabled(m_session->nextItem() != nullptr);
    // Has to follow setItem(), since it reads the trim of the new item's input.
    updatePlayRangeState();
    // Told last, when the player already shows the new choice, so a slot that asks for the current
    // item gets the new one. No member is used after the signal.
    if (wasPlaying)
        emit previewStopped(false);
    return true;
}

XqVideoPlayer::PlayerState XqVideoPlayer::playerState() const
{
    // The session gives its state as a number; whatever is not 1 or 2, and also a missing session,
    // counts as stopped.
    switch (m_session ? m_session->state() : 0) {
    case 1:
        return Player_Playing;
    case 2:
        return Player_Paused;
    default:
        return Player_Stopped;
    }
}

bool XqVideoPlayer::updatePlayRangeState()
{
    const CIInput *input = currentInput();
    if (!currentItem() || !input) {
        ui->sliderPlayPos->setRange(0, 100);
        ui->sliderPlayPos->setUsableRange(0, 100);
        ui->sliderPlayPos->setValue(0);
        return true;
    }
    const int duration = durationSeconds();
    // A trim length below 1 stands for no trim, and the whole duration is taken.
    int length = int(input->trimLength);
    if (length < 1)
        length = duration;
    const int start = int(input->trimStart);
    for (BqPlaySeekingBar *bar : {ui->sliderPlayPos, m_controlBar->form()->sliderPlayPos}) {
        // The range comes before the value, because a slider forces its value into the range it
        // has at that moment. With a duration of 120, trim start 30 and trim length 45, the bar
        // runs from 0 to 120, its usable part from 30 to 75, and the handle stands at 30.
        bar->setRange(0, duration);
        bar->setUsableRange(start, start + length);
        bar->setValue(start);
    }
    return true;
}

void XqVideoPlayer::updatePlayPosition(int current, int total)
{
    ui->labelCurrentTime->setText(clockText(current));
    ui->labelTotalTime->setText(clockText(total));
}

// ---- playing ------------------------------------------------------------------------------

void XqVideoPlayer::startPreview()
{
    // The button is enabled only while the current item has an input, so its state serves as the
    // test for something to play.
    if (!ui->btnPlay->isEnabled())
        return;
    onBtnPlayClicked();
}

void XqVideoPlayer::pausePreview()
{
    if (ui->btnPause->isEnabled() && previewWrapper())
        previewWrapper()->Pause();
}

void XqVideoPlayer::stopPreview()
{
    // The stop button is enabled by a reported start. Without one the host was never told of a
    // play, so the wrapper is released with no previewStopped signal.
    if (!ui->btnStop->isEnabled() || !previewWrapper()) {
        uninitXqPreview();
        return;
    }
    // The wrapper goes with its stop report: the stop is taken in here.
    const bool wasPlaying = m_session->stop();
    // Whether a play was going on has to be known before this, as it can no longer be asked of a
    // released wrapper.
    uninitXqPreview();
    if (wasPlaying)
        finishPlay(false);
}

void XqVideoPlayer::onBtnPlayClicked()
{
    if (!currentItem())
        return;
    // finishPlay() compares this count before and after it lets other slots run, to notice a play
    // asked for in between.
    ++m_playsAsked;
    initXQPreview();
    // Only a wrapper in state 0 is set up from the item; in another state it keeps its set-up and
    // just gets Play.
    if (previewWrapper()->xqPreviewState() == 0)
        startXQPreview();
    // Sent whatever the initialisation answered: the wrapper reports what becomes of it.
    if (QXQPreviewWrapper *w = previewWrapper())
        w->Play();
}

void XqVideoPlayer::onBtnPauseClicked()
{
    // This only sends the request; the buttons change in onPreviewPaused(), once the wrapper
    // reports it.
    if (QXQPreviewWrapper *w = previewWrapper())
        w->Pause();
}

void XqVideoPlayer::onBtnStepFrameClicked()
{
    if (QXQPreviewWrapper *w = previewWrapper())
        w->SeekNext();
}

void XqVideoPlayer::onBtnStopClicked()
{
    // Unlike stopPreview(), this keeps the wrapper, whose own stop report then leads to
    // finishPlay().
    if (QXQPreviewWrapper *w = previewWrapper())
        w->Stop();
}

bool XqVideoPlayer::initXQPreview()
{
    // The connections are handed over as a callback because the session is what provides the
    // wrapper. They may be made only once for a wrapper: a second set would run each slot twice
    // for one signal.
    m_session->ensureWrapper(this, [this](QXQPreviewWrapper *w) {
        connect(w, &QXQPreviewWrapper::gotOutputPicture, this, &XqVideoPlayer::onGotOutputPicture);
        connect(w, &QXQPreviewWrapper::gotOutputOriginal, this,
                &XqVideoPlayer::onGotOutputOriginal);
        connect(w, &QXQPreviewWrapper::gotOutputRender, this, &XqVideoPlayer::onGotOutputRender);
        connect(w, &QXQPreviewWrapper::previewStarted, this, &XqVideoPlayer::onPreviewStarted);
        connect(w, &QXQPreviewWrapper::previewPaused, this, &XqVideoPlayer::onPreviewPaused);
        connect(w, &QXQPreviewWrapper::previewStopped, this, &XqVideoPlayer::onPreviewStopped);
        connect(w, &QXQPreviewWrapper::progressChanged, this, &XqVideoPlayer::onProgressChanged);
    });
    return true;
}

void XqVideoPlayer::uninitXqPreview()
{
    m_session->release();
}

bool XqVideoPlayer::startXQPreview()
{
    QXQPreviewWrapper *wrapper = previewWrapper();
    XqVideoModelItem *item = currentItem();
    CIInput *input = currentInput();
    if (!wrapper || !item || !input)
        return false;
    // An item with no output of its own uses the first output of its parent. If neither has one,
    // there is nothing to initialise from and the method gives up before changing any view.
    const COOutput *output = nullptr;
    if (item->outputCount(false) > 0)
        output = item->output(0, false);
    else if (XqVideoModelItem *parent = item->parentItem();
             parent && parent->outputCount(false) > 0)
        output = parent->output(0, false);
    if (!output)
        return false;

    // Sizes from an earlier play are cleared, so an input without video passes empty view sizes to
    // Init().
    m_sourceViewSize = QSize(0, 0);
    m_renderViewSize = QSize(0, 0);
    // Used when the input has no enabled video, so that Init() still gets a picture size that is
    // not empty.
    QSize videoSize(100, 100);
    QSize aspect(0, 0);
    const AVVideoInfo *video = input->GetFirstEnabledVideoInfo();
    if (video) {
        videoSize = QSize(video->width, video->height);
        aspect = QSize(video->aspectNum, video->aspectDen);
        m_sourceViewSize = ui->wdgSource->calcVideoHint(videoSize, aspect.width(), aspect.height());
        bool split = false;
        bool topBottom = false;
        bool half = false;
        getInput3DScreenInfo(input->video3D.sourceFormat, split, topBottom, half);
        ui->wdgSource->setInputVideo(m_sourceViewSize, split, topBottom, half);
        // The render view follows the output's size. An output that is audio only, or has a width
        // or height of 0, leaves the source's size and aspect in place: a 1920x1080 source with a
        // 0x0 output is rendered as 1920x1080.
        if (!output->audioOnly && output->width * output->height != 0) {
            videoSize = QSize(output->width, output->height);
            aspect = QSize(output->aspectNum, output->aspectDen);
        }
        m_renderViewSize = ui->wdgRender->calcVideoHint(videoSize, aspect.width(), aspect.height());
        // The output type counts only while the 3D bit is set in the input's control flags.
        // Otherwise type 0 clears the three flags, which still hold the layout of the source view
        // at this point.
        const int type
            = (input->GetInputControl() & CIInputControl_Video3D) ? input->video3D.outputType : 0;
        getOutput3DScreenInfo(type, split, topBottom, half);
        ui->wdgRender->setInputVideo(m_renderViewSize, split, topBottom, half);
    }

    // The preview hears the player's volume; the item's record leaves the call as it came.
    const AVWaterMark markKept = input->waterMark;
    const int volumeKept = input->effectA.volume;
    int slider = 0;
    const bool soundOn = previewVolume(slider);
    // The item's own input carries the preview's volume only for the length of Init(). A return
    // added between here and the line that puts volumeKept back would leave the item with the
    // wrong volume.
    input->effectA.volume = XqPlaybackSession::previewVolume(volumeKept, slider, soundOn);
    // No source frames are wanted: the source view stays hidden.
    m_sourceViewSize = QSize(0, 0);
    const bool ok = wrapper->Init(m_sourceViewSize, m_renderViewSize, videoSize, aspect, false,
                                  window()->winId(), input);
    input->effectA.volume = volumeKept;
    if (video)
        input->waterMark = markKept;

    // Moving pictures need the static one switched off; an input without video shows the audio
    // picture instead. This happens whatever Init() answered.
    if (video)
        setStaticPictures(false, QString());
    else
        setStaticPictures(true, BqResourceMgr::instance()->previewAudioPicturePath());
    return ok;
}

// ---- reports of the preview ----------------------------------------------------------------

void XqVideoPlayer::showPlaying(bool playing)
{
    // Play and pause take turns: in each set of controls exactly one of the two is made visible.
    Ui::XqVideoControlBar *bar = m_controlBar->form();
    ui->btnPlay->setVisible(!playing);
    ui->btnPause->setVisible(playing);
    bar->btnPlay->setVisible(!playing);
    bar->btnPause->setVisible(playing);
}

void XqVideoPlayer::enablePlayControls(bool enabled, bool withVideo)
{
    Ui::XqVideoControlBar *bar = m_controlBar->form();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->btnStop), static_cast<QWidget *>(ui->sliderPlayPos),
          static_cast<QWidget *>(bar->btnStop), static_cast<QWidget *>(bar->sliderPlayPos)})
        w->setEnabled(enabled);
    // Stepping, snapshots and thumbnails need a picture, so they stay off for an input without
    // video even while it plays.
    for (QWidget *w :
         {static_cast<QWidget *>(ui->btnStepFrame), static_cast<QWidget *>(ui->btnSnap),
          static_cast<QWidget *>(ui->btnThumbnail), static_cast<QWidget *>(bar->btnStepFrame),
          static_cast<QWidget *>(bar->btnSnap), static_cast<QWidget *>(bar->btnThumbnail)})
        w->setEnabled(enabled && withVideo);
}

void XqVideoPlayer::onPreviewStarted()
{
    const CIInput *input = currentInput();
    // If the item went away between the request and this report, the controls stay as they are and
    // the host is not told.
    if (!currentItem() || !input)
        return;
    showPlaying(true);
    enablePlayControls(true, input->GetVideoStreamCount() > 0);
    m_session->setItemPlayState(XqVideoModelItem::Play_Playing);
    // A host slot may delete the player during the signal. The count then tells the destructor
    // that the wrapper is still inside its own signal and must not be deleted yet, and the
    // QPointer keeps the decrement away from a deleted object.
    QPointer<XqVideoPlayer> self(this);
    ++m_inWrapperSignal;
    emit previewStarted();
    if (self)
        --m_inWrapperSignal;
}

void XqVideoPlayer::onPreviewPaused()
{
    // Only the play and pause buttons change. Stop, the seek bars and the frame buttons stay
    // enabled, so they can be used while paused.
    showPlaying(false);
    m_session->setItemPlayState(XqVideoModelItem::Play_Paused);
    QPointer<XqVideoPlayer> self(this);
    ++m_inWrapperSignal;
    emit previewPaused();
    if (self)
        --m_inWrapperSignal;
}

void XqVideoPlayer::onPreviewStopped(bool bError)
{
    // The count covers the whole of finishPlay(), because other slots can run both in its event
    // processing and in its closing signal. stopPreview() calls finishPlay() without the count, as
    // it is not answering a wrapper signal.
    QPointer<XqVideoPlayer> self(this);
    ++m_inWrapperSignal;
    finishPlay(bError);
    if (self)
        --m_inWrapperSignal;
}

void XqVideoPlayer::finishPlay(bool bError)
{
    // Full screen ends with the play, even when the item is already gone. Clearing the two flags
    // keeps late frames out of the hidden viewer.
    if (m_fullScreen) {
        m_fullScreenShowsSource = false;
        m_fullScreenShowsRender = false;
        m_fullScreen->hide();
    }
    const CIInput *input = currentInput();
    if (!currentItem() || !input)
        return;
    updatePlayPosition(0, durationSeconds());
    showPlaying(false);
    enablePlayControls(false, false);
    // The handles return to the start of the trim, not to 0, as updatePlayRangeState() places them
    // for a newly chosen item.
    const int start = int(input->trimStart);
    ui->sliderPlayPos->setValue(start);
    m_controlBar->form()->sliderPlayPos->setValue(start);

    // Other slots may run in here (the host may choose another item, or delete the player):
    // everything is read again afterwards.
    QPointer<XqVideoPlayer> self(this);
    // If the count is 3 here and 4 after the events have run, a new play was asked for: the idle
    // picture, the stopped state and the extra stop are skipped, but the end of the old play is
    // still announced.
    const int playsAsked = m_playsAsked;
    QCoreApplication::processEvents();
    if (!self)
        return;

    // A play the host started meanwhile keeps its pictures, its item state and its wrapper.
    if (m_playsAsked == playsAsked) {
        showIdlePicture();
        m_session->setItemPlayState(XqVideoModelItem::Play_Stopped);
        // The wrapper stays for the next play; it is stopped once more only if it still plays.
        m_session->stop();
    }
    // No member may be used after this signal, since a slot may have deleted the player;
    // onPreviewStopped() checks its QPointer for that reason.
    emit previewStopped(bError);
}

void XqVideoPlayer::onProgressChanged(int nProgress)
{
    // Between the user's move and the seek, reported positions still belong to the old place and
    // would pull the bar back.
    if (m_seeking)
        return;
    // A bar under the user's pointer is left alone, or its handle would jump back.
    for (BqPlaySeekingBar *bar : {ui->sliderPlayPos, m_controlBar->form()->sliderPlayPos}) {
        if (!bar->isSliderDown())
            bar->setValue(nProgress);
    }
    updatePlayPosition(nProgress, durationSeconds());
}

void XqVideoPlayer::onPlaySeekingBarPlayPosPreChanged(int)
{
    // Used up by onPlaySeekingBarPlayPosChanged(), which clears it after the seek.
    m_seeking = true;
}

void XqVideoPlayer::onPlaySeekingBarPlayPosChanged(int nPlayPos)
{
    QXQPreviewWrapper *w = previewWrapper();
    // valueChanged also comes from setValue() in onProgressChanged(). Without the flag, each
    // progress report would make the wrapper seek to the place it has just reported. During a
    // drag, each further move sets the flag anew.
    if (!w || !m_seeking)
        return;
    w->SeekPos(nPlayPos);
    m_seeking = false;
}

// ---- frames and snapshots -------------------------------------------------------------------

void XqVideoPlayer::onGotOutputPicture()
{
    // A picture is stored for the current item, so one that arrives after the item or the wrapper
    // has gone is dropped.
    if (currentItem() && previewWrapper())
        m_session->storeSnapshot();
}

void XqVideoPlayer::onGotOutputOriginal()
{
    QXQPreviewWrapper *w = previewWrapper();
    QImage frame;
    // The signal carries no image. The frame is fetched from the wrapper here, and if that fails
    // the view keeps what it shows.
    if (!w || !w->retrieveOutputOriginal(frame))
        return;
    ui->wdgSource->onUpdateVideo(frame);
    if (m_fullScreen && m_fullScreenShowsSource)
        m_fullScreen->onUpdateVideo(frame);
}

void XqVideoPlayer::onGotOutputRender()
{
    QXQPreviewWrapper *w = previewWrapper();
    QImage frame;
    if (!w || !w->retrieveOutputRender(frame))
        return;
    ui->wdgRender->onUpdateVideo(frame);
    // The viewer gets rendered frames only after showRenderVideoFullScreen() has set the flag; the
    // player's own view gets them in either case.
    if (m_fullScreen && m_fullScreenShowsRender)
        m_fullScreen->onUpdateVideo(frame);
}

void XqVideoPlayer::onBtnSnapClicked()
{
    if (QXQPreviewWrapper *w = previewWrapper())
        w->Snap();
}

void XqVideoPlayer::onBtnThumbnailClicked()
{
    // The session has to know of the request before Snap() is sent, because the picture comes back
    // later through onGotOutputPicture(), which only tells the session to store it.
    m_session->requestSnapshot(true);
    if (QXQPreviewWrapper *w = previewWrapper())
        w->Snap();
}

void XqVideoPlayer::onBtnOpenSnapshotFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(BqSettings::instance()->snapshotDir()));
}

// ---- sound ----------------------------------------------------------------------------------

bool XqVideoPlayer::previewVolume(int &volume) const
{
    volume = ui->previewVolume->value();
    // Mute is held as the slider's enabled state, which applyMute() sets. isEnabledTo(this) looks
    // no further up than the player, so a host that disables the whole player does not mute it.
    return ui->previewVolume->isEnabledTo(this);
}

void XqVideoPlayer::setPreviewVolume(bool soundOn, int volume)
{
    ui->previewVolume->setValue(volume);
    // The handlers are named after the button that was clicked: the speaker-off button shows while
    // muted, and clicking it turns the sound on.
    if (soundOn)
        onBtnSpeakerOffClicked();
    else
        onBtnSpeakerOnClicked();
}

void XqVideoPlayer::applyMute(bool muted)
{
    Ui::XqVideoControlBar *bar = m_controlBar->form();
    ui->btnSpeakerOn->setVisible(!muted);
    ui->btnSpeakerOff->setVisible(muted);
    ui->previewVolume->setEnabled(!muted);
    bar->btnSpeakerOn->setVisible(!muted);
    bar->btnSpeakerOff->setVisible(muted);
    bar->previewVolume->setEnabled(!muted);
    // Called directly because enabling or disabling a slider emits no valueChanged, and a running
    // preview would otherwise keep its old volume.
    onPreviewVolumeChanged();
}

void XqVideoPlayer::onBtnSpeakerOnClicked()
{
    applyMute(true);
}

void XqVideoPlayer::onBtnSpeakerOffClicked()
{
    applyMute(false);
}

void XqVideoPlayer::onPreviewVolumeChanged()
{
    QXQPreviewWrapper *w = previewWrapper();
    const CIInput *input = currentInput();
    // The item's volume is only read here; the result goes into a separate effect, so moving the
    // slider never changes the item. With no wrapper only the tooltips change, and
    // startXQPreview() works out the volume for the next play in the same way.
    if (w && input) {
        int slider = 0;
        const bool soundOn = previewVolume(slider);
        CIEffectA effect;
        effect.volume = XqPlaybackSession::previewVolume(input->effectA.volume, slider, soundOn);
        w->SetEffectA(&effect);
    }
    // A value of 80 gives "80%": arg() replaces %1 and leaves the last sign alone, as no digit
    // follows it.
    const QString tip = QStringLiteral("%1%").arg(ui->previewVolume->value());
    ui->previewVolume->setToolTip(tip);
    m_controlBar->form()->previewVolume->setToolTip(tip);
}

bool XqVideoPlayer::SetEffectS(CIEffectS *effect)
{
    QXQPreviewWrapper *w = previewWrapper();
    // The effect reaches only a wrapper that exists now. Without one the answer is false and
    // nothing is kept for a later play.
    return w && w->SetEffectS(effect);
}

// ---- previous and next ------------------------------------------------------------------------

void XqVideoPlayer::onBtnPreClicked()
{
    XqVideoModelItem *item = currentItem();
    XqVideoModelItem *previous = m_session->previousItem();
    if (!item || !previous || !item->model() || !item->model()->view())
        return;
    // The item is selected in the list's view instead of being set in the player, so the selection
    // in the list moves along with it.
    item->model()->view()->selectItem(item->model()->itemIndex(previous, 0));
}

void XqVideoPlayer::onBtnNextClicked()
{
    XqVideoModelItem *item = currentItem();
    XqVideoModelItem *next = m_session->nextItem();
    if (!item || !next || !item->model() || !item->model()->view())
        return;
    // Goes through the list's view for the same reason as onBtnPreClicked().
    item->model()->view()->selectItem(item->model()->itemIndex(next, 0));
}

// ---- pictures and full screen -------------------------------------------------------------------

void XqVideoPlayer::setStaticPictures(bool show, const QString &path)
{
    ui->wdgSource->setShowStaticPicture(show, path);
    ui->wdgRender->setShowStaticPicture(show, path);
    // The viewer is made on first use, so there may be none to keep in step.
    if (m_fullScreen)
        m_fullScreen->setShowStaticPicture(show, path);
}

void XqVideoPlayer::showIdlePicture()
{
    setStaticPictures(true, BqResourceMgr::instance()->previewInitPictruePath());
}

void XqVideoPlayer::onSkinchanged(const QString &)
{
    // While frames are showing there is no picture to replace, and setting one would switch the
    // static picture on over the video.
    if (ui->wdgRender->isShowStaticPicture())
        ui->wdgRender->setShowStaticPicture(true,
                                            BqResourceMgr::instance()->previewInitPictruePath());
}

void XqVideoPlayer::createFullScreenViewer()
{
    if (m_fullScreen)
        return;
    // Made on the first request for full screen and then reused, hidden in between. It has no
    // parent, so destroyFullScreenViewer() has to delete it.
    m_fullScreen = new BqVideoFullScreenViewer(nullptr);
    m_fullScreen->installEventFilter(this);
    m_fullScreen->setControlBar(m_controlBar);
    m_fullScreen->hide();
    if (QScreen *s = screen())
        m_fullScreen->setGeometry(s->geometry());
}

void XqVideoPlayer::destroyFullScreenViewer()
{
    if (!m_fullScreen)
        return;
    m_fullScreen->hide();
    // The bar is taken back before the viewer is deleted, because the player goes on using it and
    // deletes it itself.
    m_fullScreen->setControlBar(nullptr);
    delete m_fullScreen;
    m_fullScreen = nullptr;
}

void XqVideoPlayer::showSourceVideoFullScreen()
{
    createFullScreenViewer();
    // With no wrapper there are no frames to show, so the viewer is made but stays hidden.
    if (!previewWrapper())
        return;
    m_fullScreen->setInputVideo(m_sourceViewSize, false, false, false);
    m_fullScreenShowsSource = true;
    m_fullScreen->show();
}

void XqVideoPlayer::showRenderVideoFullScreen()
{
    createFullScreenViewer();
    if (!previewWrapper())
        return;
    // This is the size startXQPreview() worked out for the latest play, so the viewer starts from
    // the same picture size as the render view.
    m_fullScreen->setInputVideo(m_renderViewSize, false, false, false);
    m_fullScreenShowsRender = true;
    m_fullScreen->show();
}

void XqVideoPlayer::hideFullScreenViewer()
{
    // Only the viewer is affected: the play goes on, and its frames still reach the player's own
    // view.
    m_fullScreenShowsSource = false;
    m_fullScreenShowsRender = false;
    if (m_fullScreen)
        m_fullScreen->hide();
}

// ---- events
// ---------------------------------------------------------------------------------------

void XqVideoPlayer::changeEvent(QEvent *event)
{
    // This covers the player's own form; the control bar translates its form in its own
    // changeEvent().
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QFrame::changeEvent(event);
}

bool XqVideoPlayer::eventFilter(QObject *watched, QEvent *event)
{
    return QFrame::eventFilter(watched, event);
}

void XqVideoPlayer::retranslateUi() { }
