/*
 * Runs an editing panel for one item of the video model, with a live preview beside the controls.
 * Init binds an item: the session loads its settings, the page binders fill their controls from
 * it, and GetEditParams later has the session save them. A preview is created by the first play
 * and let go when it reports that it stopped; in between, its signals drive the buttons, the seek
 * bar and the two viewers. The session is the state all parts share, and m_bound tells whether its
 * item may be edited here.
 */
#include "xqvideoeditor.h"

#include "ui_xqvideoeditor.h"
#include "xqaudiopagebinder.h"
#include "xqcroppagebinder.h"
#include "xqeditsession.h"
#include "xqeffectpagebinder.h"
#include "xqtrimpagebinder.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqwatermarkpagebinder.h"

#include <bqresourcemgr.h>
#include <ciinput.h>
#include <qxqpreviewwrapper.h>

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>

namespace {
const char *const kContext = "XqVideoEditor";

// The minimum size of the crop rectangle and of the watermark area.
const QSize kMinimumArea(32, 24);

// Every tab the changed test and the save look at, usable or not.
constexpr XqEditSession::Pages kEditedPages = XqEditSession::pageBit(XqEditSession::Page_Crop)
    | XqEditSession::pageBit(XqEditSession::Page_Effect)
    | XqEditSession::pageBit(XqEditSession::Page_Watermark)
    | XqEditSession::pageBit(XqEditSession::Page_Audio)
    | XqEditSession::pageBit(XqEditSession::Page_Trim);
} // namespace

XqVideoEditor::XqVideoEditor(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoEditor)
    , m_session(new XqEditSession(this))
{
    // Creates the controls, so it has to come before the binders, which take pointers to them.
    ui->setupUi(this);
    m_pageEffect = new XqEffectPageBinder(
        {ui->sliderBrightness, ui->spxBrightness, ui->sliderContrast, ui->spxContrast,
         ui->sliderSaturation, ui->spxSaturation, ui->sliderHue, ui->spxHue, ui->chkDeinterlacing},
        m_session, this, kContext);
    m_pageVolume
        = new XqAudioPageBinder({ui->outputVolume, ui->spxOutputVolume}, m_session, this, kContext);
    m_pageTrim = new XqTrimPageBinder({ui->tmTrimStart, ui->tmTrimEnd, ui->tmTrimLength,
                                       ui->trimSeekingBar, ui->labelTrimStart, ui->labelTrimEnd},
                                      m_session, this, kContext);
    m_pageCrop = new XqCropPageBinder({ui->spinCropLeft, ui->spinCropTop, ui->spinCropWidth,
                                       ui->spinCropHeight, ui->cmbZoomMode, ui->chkKeepAspectRatio,
                                       ui->cmbAspectRatioMode, ui->wdgOrgVideo, kMinimumArea},
                                      m_session, this, kContext);
    m_pageWatermark = new XqWatermarkPageBinder(
        {ui->wdgOutVideo, ui->chkWatermarkEnable, ui->radioWatermarkText, ui->radioWatermarkPic,
         ui->edtWatermarkText, ui->edtWatermarkPic, ui->btnWatermarkTextFont,
         ui->btnWatermarkTextColor, ui->btnWatermarkPicSel, ui->spinWatermarkLeft,
         ui->spinWatermarkTop, ui->spinWatermarkWidth, ui->spinWatermarkHeight,
         ui->spinWatermarkTransparent},
        m_session, this, kContext);
    // Needs the crop binder, whose combo boxes it fills, so it can't move above the binders.
    retranslateUi();

    ui->wdgOrgVideo->installEventFilter(this);
    ui->wdgOutVideo->installEventFilter(this);
    ui->edtWatermarkText->installEventFilter(this);

    // The casts give the list a single element type, whatever slider classes the form uses.
    for (QSlider *slider :
         {static_cast<QSlider *>(ui->sliderBrightness), static_cast<QSlider *>(ui->sliderContrast),
          static_cast<QSlider *>(ui->sliderSaturation), static_cast<QSlider *>(ui->sliderHue),
          static_cast<QSlider *>(ui->outputVolume)}) {
        slider->setTickPosition(QSlider::TicksAbove);
        slider->setTickInterval(25);
    }
    const QPair<QToolButton *, QStyle::StandardPixmap> icons[] = {
        {ui->btnPlay, QStyle::SP_MediaPlay},
        {ui->btnPause, QStyle::SP_MediaPause},
        {ui->btnStepFrame, QStyle::SP_MediaSeekForward},
        {ui->btnStop, QStyle::SP_MediaStop},
        {ui->btnSpeakerOn, QStyle::SP_MediaVolume},
        {ui->btnSpeakerOff, QStyle::SP_MediaVolumeMuted},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(style()->standardIcon(icon.second));

    ui->frmVideoEditorHeader->hide();
    ui->btnPause->hide();
    ui->btnStepFrame->setEnabled(false);
    ui->btnStop->setEnabled(false);
    ui->btnTrimStart->setEnabled(false);
    ui->btnTrimEnd->setEnabled(false);
    ui->btnSpeakerOff->hide();
    ui->wdgOutVideo->setMaskUnfocusZone(false);
    ui->tabVideoEdit->setCurrentIndex(Tab_Effect);
    // The volume slider isn't connected yet, so its starting value is handed to the session here.
    m_session->setPreviewSound(ui->previewVolume->value(), true);

    // clicked carries the button's checked state, which becomes the visibility of the frame.
    connect(ui->btnShowSource, &QToolButton::clicked, ui->frmOrgVideo, &QWidget::setVisible);
    connect(ui->btnShowRender, &QToolButton::clicked, ui->frmOutVideo, &QWidget::setVisible);
    connect(ui->cmbAspectRatio, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XqVideoEditor::on_aspectRatioChanged);
    connect(ui->btnPlay, &QToolButton::clicked, this, &XqVideoEditor::on_play);
    connect(ui->btnPause, &QToolButton::clicked, this, &XqVideoEditor::on_pause);
    connect(ui->btnStepFrame, &QToolButton::clicked, this, &XqVideoEditor::on_stepFrame);
    connect(ui->btnPlayTrim, &QToolButton::clicked, this, &XqVideoEditor::on_playTrim);
    connect(ui->btnStop, &QToolButton::clicked, this, &XqVideoEditor::on_stop);
    connect(ui->btnTrimStart, &QToolButton::clicked, this, &XqVideoEditor::on_trimStart);
    connect(ui->btnTrimEnd, &QToolButton::clicked, this, &XqVideoEditor::on_trimEnd);
    connect(ui->btnSpeakerOn, &QToolButton::clicked, this, &XqVideoEditor::on_speakerOn);
    connect(ui->btnSpeakerOff, &QToolButton::clicked, this, &XqVideoEditor::on_speakerOff);
    // A move by the user emits actionTriggered before valueChanged, while setValue from code emits
    // valueChanged alone. The first slot marks the seek as wanted and the second carries it out,
    // so moves made by code don't seek the preview.
    connect(ui->trimSeekingBar, &QSlider::actionTriggered, this,
            &XqVideoEditor::on_playPosPreChanged);
    connect(ui->trimSeekingBar, &QSlider::valueChanged, this, &XqVideoEditor::on_playPosChanged);
    connect(ui->previewVolume, &QSlider::valueChanged, this,
            &XqVideoEditor::onPreviewVolumeChanged);
    connect(m_pageTrim, &XqTrimPageBinder::handleMoved, this, &XqVideoEditor::onTrimHandleMoved);
    // The trim buttons follow the range as it changes.
    connect(m_session, &XqEditSession::settingChanged, this,
            [this] { UpdatePlayPos(ui->trimSeekingBar->value(), m_pageTrim->duration()); });
}

XqVideoEditor::~XqVideoEditor()
{
    // The preview goes first, while the viewers, binders and session that its reports use still
    // exist.
    m_session->releasePreview();
    // The binders go before the controls they listen to.
    delete m_pageEffect;
    delete m_pageVolume;
    delete m_pageTrim;
    delete m_pageCrop;
    delete m_pageWatermark;
    // The binders were built on the session, so it outlives them. Deleting ui frees just the
    // struct of pointers; the controls are children of this frame and go with its base class.
    delete m_session;
    delete ui;
}

void XqVideoEditor::retranslateUi()
{
    m_pageCrop->fillComboBoxes();
    // The choice is remembered by its data, not its text or row, because clear() drops it. On the
    // first call there is none, so 1 is looked up and row 0 (4:3) is chosen; after a choice of
    // 16:9 the data is 2 and row 1 comes back.
    const QVariant ratio = ui->cmbAspectRatio->currentData();
    // Keeps the emptying and refilling from reaching on_aspectRatioChanged, which would otherwise
    // run for states in between.
    const QSignalBlocker blocker(ui->cmbAspectRatio);
    ui->cmbAspectRatio->clear();
    ui->cmbAspectRatio->addItem(QStringLiteral("4:3"), 1);
    ui->cmbAspectRatio->addItem(QStringLiteral("16:9"), 2);
    const int row = ui->cmbAspectRatio->findData(ratio.isValid() ? ratio : QVariant(1));
    ui->cmbAspectRatio->setCurrentIndex(std::max(0, row));
}

// ---- Binding ------------------------------------------------------------------------

void XqVideoEditor::unbind()
{
    // Clears the flag alone: the session keeps its item and the controls keep their values, so
    // code that depends on a bound item has to test m_bound.
    m_bound = false;
}

bool XqVideoEditor::isBoundTo(const QModelIndex &index) const
{
    // The session's item is checked for validity before it is compared below. The comparison is by
    // item, not by row, so the answer stays right when the item has moved to another row.
    if (!m_bound || !m_session->isItemValid() || !index.isValid())
        return false;
    auto *model = qobject_cast<XqVideoModel *>(const_cast<QAbstractItemModel *>(index.model()));
    return model && model == m_session->model()
        && model->itemByModelIndex(index) == m_session->item();
}

// Binds the item at index and shows the tab page if that tab exists and is enabled. On false the
// panel is unbound, even if it was bound to another item before. An invalid index ends there too,
// since it has no model and so gives no item.
bool XqVideoEditor::Init(const QModelIndex &index, int page)
{
    unbind();
    auto *model = qobject_cast<XqVideoModel *>(const_cast<QAbstractItemModel *>(index.model()));
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    // The panel edits an item's own settings only: a merged item or a merging clip keeps
    // its edits in its children, which the host binds one by one.
    if (!item || !item->input() || !m_session->setItem(item) || !m_session->load(-1)
        || m_session->isChildMode())
        return false;
    m_bound = true;

    // The pages are filled before the viewers are set up, and the tabs are enabled or disabled
    // before one is chosen below.
    m_pageEffect->fill();
    m_pageVolume->fill();
    m_pageTrim->fill();
    m_pageCrop->fill();
    m_pageWatermark->fill();
    updateUsability();
    setUpViewers();
    // A page of -1 keeps the current tab. If that tab has just been disabled, as the crop tab is
    // when a sound file follows a video, the effect tab is shown instead.
    if (page >= 0 && page < ui->tabVideoEdit->count() && ui->tabVideoEdit->isTabEnabled(page))
        ui->tabVideoEdit->setCurrentIndex(page);
    else if (!ui->tabVideoEdit->isTabEnabled(ui->tabVideoEdit->currentIndex()))
        ui->tabVideoEdit->setCurrentIndex(Tab_Effect);
    // With a preview alive the bar follows its progress reports, so it goes back to 0 only without
    // one.
    if (!m_session->preview())
        UpdatePlayPos(0, m_pageTrim->duration());
    return true;
}

void XqVideoEditor::updateUsability()
{
    // Decided for every item bound: a panel that edited a sound file edits the next video
    // in full.
    const bool video = m_session->video() != nullptr;
    const bool audio = m_session->input()->GetFirstEnabledAudioInfo() != nullptr;
    for (QWidget *page : {ui->pageCrop, ui->pageWatermark}) {
        // The index is -1 once setAudioMode has taken the tab out; the page widget itself still
        // exists and is still switched.
        const int tab = ui->tabVideoEdit->indexOf(page);
        if (tab >= 0)
            ui->tabVideoEdit->setTabEnabled(tab, video);
        page->setEnabled(video);
    }
    // A missing crop tab is how a panel in audio mode is recognised, so the effect controls stay
    // off there even when the item has a video.
    enableVideoEffect(video && ui->tabVideoEdit->indexOf(ui->pageCrop) >= 0);
    ui->outputVolume->setEnabled(audio);
    ui->spxOutputVolume->setEnabled(audio);
    m_pageWatermark->updateWatermarkUsability();
}

// Lasts for the life of the panel, as no method here puts the tabs back. removeTab doesn't delete
// the page widgets, so the pointers to them stay valid and indexOf gives -1 for them.
void XqVideoEditor::setAudioMode()
{
    ui->tabVideoEdit->removeTab(ui->tabVideoEdit->indexOf(ui->pageWatermark));
    ui->tabVideoEdit->removeTab(ui->tabVideoEdit->indexOf(ui->pageCrop));
    enableVideoEffect(false);
}

void XqVideoEditor::enableVideoEffect(bool enabled)
{
    m_pageEffect->setEnabled(enabled);
}

// Lays out both viewers for the bound item and gives the session the same sizes. It runs at
// binding and again in InitXQPreview before the preview is initialised, because the viewers may
// have been resized in the meantime.
void XqVideoEditor::setUpViewers()
{
    BqVideoOperationViewer *source = ui->wdgOrgVideo;
    BqVideoOperationViewer *render = ui->wdgOutVideo;
    const AVVideoInfo *video = m_session->video();
    XqEditSession::PreviewLayout layout;
    layout.sourceView = QSize(0, 0);
    layout.renderView = QSize(0, 0);
    source->reset();
    render->reset();
    // Without a video both viewers show a fixed picture, and the session gets view sizes of 0 x 0.
    // onPreviewStopped later tells this case by the static picture.
    if (!video) {
        m_session->setPreviewLayout(layout);
        const QString picture = BqResourceMgr::instance()->previewAudioPicturePath();
        for (BqVideoOperationViewer *viewer : {source, render}) {
            viewer->setShowFocusZone(false);
            viewer->setShowStaticPicture(true, picture);
        }
        return;
    }

    const QSize size(video->width, video->height);
    // Two sizes are in play: the view size, which fits the widget, and the video's real size,
    // which setLogicVideo takes together with the crop rectangle.
    layout.sourceView = source->calcVideoHint(size, video->aspectNum, video->aspectDen);
    source->setInputVideo(layout.sourceView, false, false, false);
    const CICropAndZoom &crop = m_session->input()->cropAndZoom;
    source->setLogicVideo(size, video->aspectNum, video->aspectDen,
                          QRect(crop.left, crop.top, crop.width, crop.height), kMinimumArea);
    m_pageCrop->onProcKeepAspectRatio(true);

    // The mark lives in the output frame: the output's own size, or the source's for an
    // output that keeps it (or has no picture).
    const COOutput *output = m_session->output();
    layout.videoSize = size;
    layout.aspectNum = video->aspectNum;
    layout.aspectDen = video->aspectDen;
    // A 1920 x 1080 source with an output of 1280 x 720 puts the mark in a 1280 x 720 frame; if
    // either output dimension is 0, the frame stays 1920 x 1080.
    if (output && !m_session->isOutputAudioOnly() && output->width > 0 && output->height > 0) {
        layout.videoSize = QSize(output->width, output->height);
        layout.aspectNum = output->aspectNum;
        layout.aspectDen = output->aspectDen;
    }
    layout.renderView = render->calcVideoHint(layout.videoSize, layout.aspectNum, layout.aspectDen);
    render->setInputVideo(layout.renderView, false, false, false);
    render->setLogicVideo(layout.videoSize, layout.aspectNum, layout.aspectDen,
                          m_session->markRect(), kMinimumArea);
    m_session->setPreviewLayout(layout);

    source->setShowStaticPicture(false, QString());
    render->setShowStaticPicture(false, QString());
    source->setShowFocusZone(true);
    // The crop rectangle is shown for each video, but the mark's rectangle only while the mark is
    // enabled.
    render->setShowFocusZone(m_session->mark().enabled);
}

// ---- Changed test, write back, restore ------------------------------------------------

bool XqVideoEditor::GetEditParams(const QModelIndex &index, bool &applyToAll)
{
    // Saves into the bound item, so an index of some other item is refused. applyToAll is written
    // only after a successful save; on false the caller's value is untouched.
    if (!isBoundTo(index))
        return false;
    // This panel leaves the input-control bits as the item has them.
    if (!m_session->save(m_session->input()->GetInputControl(), nullptr, true))
        return false;
    applyToAll = ui->chkApplyToAll->isChecked();
    return true;
}

bool XqVideoEditor::isParamsChanged()
{
    // An unbound panel reports no change, whatever its controls still show.
    return m_bound && m_session->isChanged(kEditedPages);
}

// Resets the volume along with the effects and clears the apply-to-all box. resetAll and
// resetCurrentPage have no volume step of their own and rely on this one.
void XqVideoEditor::on_effectReset()
{
    m_pageEffect->reset();
    ui->chkApplyToAll->setChecked(false);
    m_pageVolume->reset();
}

void XqVideoEditor::resetCurrentPage()
{
    if (!m_bound)
        return;
    // Compares page widgets, not tab numbers, since the numbers shift when setAudioMode removes
    // tabs.
    QWidget *shown = ui->tabVideoEdit->currentWidget();
    if (shown == ui->pageEffect)
        on_effectReset();
    else if (shown == ui->pageTrim)
        m_pageTrim->reset();
    else if (shown == ui->pageCrop)
        m_pageCrop->reset();
    else if (shown == ui->pageWatermark)
        m_pageWatermark->reset();
}

void XqVideoEditor::resetAll()
{
    if (!m_bound)
        return;
    on_effectReset();
    m_pageTrim->reset();
    m_pageCrop->reset();
    m_pageWatermark->reset();
}

// ---- Preview ------------------------------------------------------------------------

bool XqVideoEditor::previewVolume(int &value) const
{
    // The slider's enabled state doubles as the sound switch: a disabled slider means muted, and
    // the value is still given so that it can be restored.
    value = ui->previewVolume->value();
    return ui->previewVolume->isEnabled();
}

void XqVideoEditor::setPreviewVolume(bool soundOn, int value)
{
    ui->previewVolume->setValue(value);
    ui->btnSpeakerOn->setVisible(soundOn);
    ui->btnSpeakerOff->setVisible(!soundOn);
    ui->previewVolume->setEnabled(soundOn);
    // Muting at 60 leaves the value at 60, so setValue emits nothing and the session would miss
    // the change. If the value does change, its signal comes before setEnabled and carries the old
    // sound state; this call sends the final one.
    onPreviewVolumeChanged();
}

void XqVideoEditor::onPreviewVolumeChanged()
{
    ui->previewVolume->setToolTip(QStringLiteral("%1%").arg(ui->previewVolume->value()));
    // The session is told even when no preview exists, so its stored sound state matches the
    // slider.
    m_session->setPreviewSound(ui->previewVolume->value(), ui->previewVolume->isEnabled());
    m_session->pushVolume();
}

// The speaker buttons show the present state, so a click on the "on" button mutes, and a click on
// the "off" button brings the sound back at the same value.
void XqVideoEditor::on_speakerOn()
{
    setPreviewVolume(false, ui->previewVolume->value());
}

void XqVideoEditor::on_speakerOff()
{
    setPreviewVolume(true, ui->previewVolume->value());
}

// Makes sure there is a preview to play and returns false if it can't be initialised. An existing
// one is reused as it is, so section counts only when a new preview is made: the trimmed part if
// true, the whole if false.
bool XqVideoEditor::InitXQPreview(bool section)
{
    if (m_session->preview())
        return true;
    QXQPreviewWrapper *preview = m_session->createPreview();
    // Connected before initPreview, so that reports sent during initialisation arrive too.
    connect(preview, &QXQPreviewWrapper::gotOutputOriginal, this,
            &XqVideoEditor::onGotOutputOriginal);
    connect(preview, &QXQPreviewWrapper::gotOutputRender, this, &XqVideoEditor::onGotOutputRender);
    connect(preview, &QXQPreviewWrapper::gotOutputLog, this, &XqVideoEditor::gotOutputLog);
    connect(preview, &QXQPreviewWrapper::previewStarted, this, &XqVideoEditor::onPreviewStarted);
    connect(preview, &QXQPreviewWrapper::previewPaused, this, &XqVideoEditor::onPreviewPaused);
    connect(preview, &QXQPreviewWrapper::previewStopped, this, &XqVideoEditor::onPreviewStopped);
    connect(preview, &QXQPreviewWrapper::progressChanged, this, &XqVideoEditor::onProgressChanged);
    // The viewers are laid out again for their size now.
    setUpViewers();
    m_session->setPreviewSound(ui->previewVolume->value(), ui->previewVolume->isEnabled());
    if (!m_session->initPreview(window()->winId(), !section)) {
        // Refused: the next play tries again with a new preview.
        m_session->releasePreview();
        return false;
    }
    // A section preview starts the bar at the trim start: with a start of 10 seconds it shows 10,
    // not 0.
    UpdatePlayPos(section ? m_pageTrim->start() : 0, m_pageTrim->duration());
    return true;
}

void XqVideoEditor::on_play()
{
    if (!m_bound || !InitXQPreview(false))
        return;
    // After a pause the same preview is still there, so this plays on with it.
    m_session->preview()->Play();
}

void XqVideoEditor::on_playTrim()
{
    if (!m_bound || !InitXQPreview(true))
        return;
    m_session->preview()->Play();
}

void XqVideoEditor::on_pause()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->Pause();
}

void XqVideoEditor::on_stepFrame()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->SeekNext();
}

void XqVideoEditor::on_stop()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->Stop();
}

void XqVideoEditor::onPreviewStarted()
{
    QXQPreviewWrapper *preview = m_session->preview();
    if (!m_bound || !preview)
        return;
    ui->btnPlay->hide();
    ui->btnPause->show();
    ui->btnStepFrame->setEnabled(m_session->video() != nullptr);
    // While a preview exists, InitXQPreview would hand it back even if it was made for the whole
    // video, so playing the trimmed part has to wait for the stop.
    ui->btnPlayTrim->setEnabled(false);
    ui->btnStop->setEnabled(true);
    int position = 0;
    preview->GetProgress(&position);
    UpdatePlayPos(position, m_pageTrim->duration());
}

void XqVideoEditor::onPreviewPaused()
{
    ui->btnPause->hide();
    ui->btnPlay->show();
}

void XqVideoEditor::onPreviewStopped()
{
    // Let go of the preview before anything else: a play that comes while this stop is
    // handled makes a new one and never plays the old one, which goes once this report is
    // over; nothing it still has on its way reaches the panel.
    disconnect(m_session->preview(), nullptr, this, nullptr);
    m_session->releasePreviewLater();
    // A seek left pending would make onProgressChanged drop the reports of the next preview.
    m_seekPending = false;
    UpdatePlayPos(0, m_pageTrim->duration());
    ui->btnPause->hide();
    ui->btnPlay->show();
    ui->btnStepFrame->setEnabled(false);
    ui->btnPlayTrim->setEnabled(true);
    ui->btnStop->setEnabled(false);
    // The fixed picture of an item without video stays; otherwise the last frames are cleared.
    if (!ui->wdgOrgVideo->isShowStaticPicture()) {
        ui->wdgOrgVideo->clearVideo();
        ui->wdgOutVideo->clearVideo();
    }
}

void XqVideoEditor::onProgressChanged(int seconds)
{
    // Between the user's move and the seek, a report still holds the old position and would pull
    // the bar back.
    if (!m_seekPending)
        UpdatePlayPos(seconds, m_pageTrim->duration());
}

void XqVideoEditor::UpdatePlayPos(int position, int total)
{
    // A handle the user holds stays under the pointer.
    if (!ui->trimSeekingBar->isSliderDown()) {
        // Without the blocker, valueChanged would call on_playPosChanged, which could take a
        // progress update for the user's seek.
        const QSignalBlocker blocker(ui->trimSeekingBar);
        ui->trimSeekingBar->setValue(position);
    }
    ui->labelCurrentTime->setText(tr("%1").arg(XqTrimPageBinder::timeText(position)));
    ui->labelTotalTime->setText(tr("%1").arg(XqTrimPageBinder::timeText(total)));
    // The play position can be taken as start or end only while a preview runs.
    const bool running = m_session->preview() != nullptr;
    // These two tests keep the start before the end. With a range of 10 to 50, position 10 allows
    // only a new start, 50 only a new end, and 30 allows both.
    ui->btnTrimEnd->setEnabled(running && m_pageTrim->start() < position);
    ui->btnTrimStart->setEnabled(running && position < m_pageTrim->end());
}

void XqVideoEditor::on_trimStart()
{
    int position = 0;
    QXQPreviewWrapper *preview = m_session->preview();
    // GetProgress counts as successful when it returns non-zero; otherwise the trim start is left
    // alone instead of being set to 0.
    if (preview && preview->GetProgress(&position) != 0)
        m_pageTrim->setStart(position);
}

void XqVideoEditor::on_trimEnd()
{
    int position = 0;
    QXQPreviewWrapper *preview = m_session->preview();
    if (preview && preview->GetProgress(&position) != 0)
        m_pageTrim->setEnd(position);
}

// Shows the picture at the handle being dragged. It seeks directly, without m_seekPending, which
// belongs to the play position alone.
void XqVideoEditor::onTrimHandleMoved(int seconds)
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->SeekPos(seconds);
}

void XqVideoEditor::on_playPosPreChanged()
{
    if (m_session->preview())
        m_seekPending = true;
}

void XqVideoEditor::on_playPosChanged(int value)
{
    QXQPreviewWrapper *preview = m_session->preview();
    if (!preview || !m_seekPending)
        return;
    // The flag is cleared after the call, so a progress report delivered during SeekPos is still
    // dropped.
    preview->SeekPos(value);
    m_seekPending = false;
}

// The signal only announces a frame, which is fetched here. If there is none to fetch, the viewer
// keeps what it shows.
void XqVideoEditor::onGotOutputOriginal()
{
    QImage frame;
    QXQPreviewWrapper *preview = m_session->preview();
    if (preview && preview->retrieveOutputOriginal(frame))
        ui->wdgOrgVideo->onUpdateVideo(frame);
}

void XqVideoEditor::onGotOutputRender()
{
    QImage frame;
    QXQPreviewWrapper *preview = m_session->preview();
    if (preview && preview->retrieveOutputRender(frame))
        ui->wdgOutVideo->onUpdateVideo(frame);
}

void XqVideoEditor::on_aspectRatioChanged(int index)
{
    // The data is 1 for 4:3 and 2 for 16:9; both viewers get it, and updateGeometry tells the
    // layout that the preferred size may have changed.
    const int ratio = ui->cmbAspectRatio->itemData(index).toInt();
    ui->wdgOrgVideo->setAspectRatio(ratio);
    ui->wdgOutVideo->setAspectRatio(ratio);
    updateGeometry();
}

// ---- Events -------------------------------------------------------------------------

bool XqVideoEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == ui->wdgOrgVideo) {
            // Every key pressed on a viewer ends here, whether or not it moves the rectangle, so
            // none goes on to the viewer or its parents.
            m_pageCrop->moveByKey(key);
            return true;
        }
        if (watched == ui->wdgOutVideo) {
            m_pageWatermark->moveByKey(key);
            return true;
        }
        // Return is swallowed so that it neither acts in the text box nor travels up to a dialog's
        // default button.
        if (watched == ui->edtWatermarkText && key == Qt::Key_Return)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void XqVideoEditor::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Sets the form's own texts again, so the steps below have to follow it: they refill the
        // combo boxes and rewrite the trim and time labels.
        ui->retranslateUi(this);
        retranslateUi();
        if (m_bound)
            m_pageTrim->fill();
        // An unbound panel has no length to show, so the total is given as 0.
        UpdatePlayPos(ui->trimSeekingBar->value(), m_bound ? m_pageTrim->duration() : 0);
    }
}
