/*
 * Runs a video editing panel with 3D, crop, effect, watermark and audio pages, a source viewer, an
 * output viewer and a preview player. The state being edited lives in one edit session that the
 * page binders and this panel share. setEditItem binds a list item, loads it into the session and
 * calls refreshEditor, which fills the pages and then sizes the viewers. Changes reported by the
 * session go out as editSettingChanged, and saveEditSettings hands the session the control bits to
 * store. The preview is created on the first play, and its signals drive the buttons, the seeking
 * bar and both viewers until stopAndReleasePreview drops it.
 */
#include "xqvideoeditorex.h"

#include "ui_xqvideoeditorex.h"
#include "xq3dpagebinder.h"
#include "xq3dscreentable.h"
#include "xqaudiopagebinder.h"
#include "xqcroppagebinder.h"
#include "xqeditsession.h"
#include "xqeffectpagebinder.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqwatermarkpagebinder.h"

#include <bqmessagebox.h>
#include <bqproductinfo.h>
#include <bqresourcemgr.h>
#include <ciinput.h>
#include <cooutput.h>
#include <qxqpreviewwrapper.h>

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <QTime>

#include <numeric>

namespace {
// Product switch read once by the constructor. While it is off the 3D tab stays hidden and
// updatePageUsability keeps the 3D page disabled.
const char *const kShow3DSwitch = "enableShow3DSettings";

// Adds the seconds to midnight, so 3661 gives "01:01:01". The result is a time of day, so it holds
// for values from 0 up to 86399.
QString hhmmss(int seconds)
{
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

// The viewer layout of a 3D source format.
Xq3DScreenLayout getInput3DScreenInfo(int format)
{
    // A 3D source packs its two views side by side at full size.
    return Xq3DScreenTable::layoutOf(format == AVVideo3D_Source3D ? 1 : format);
}

// The viewer layout of the working input's 3D output.
Xq3DScreenLayout outputLayoutOf(const CIInput *input)
{
    // The control bit decides, not the stored type: an outputType left over from earlier use has
    // no effect while 3D is off. The input must not be null.
    const bool threeD = input->GetInputControl() & CIInputControl_Video3D;
    return Xq3DScreenTable::layoutOf(threeD ? input->video3D.outputType : 0);
}

// Both divided by their greatest common divisor when both are positive.
bool reduceRatio(int &a, int &b)
{
    // Zero or negative values are left untouched and reported with false, which also keeps the
    // divisor below from being zero.
    if (a <= 0 || b <= 0)
        return false;
    // For 1920 and 1080 the divisor is 120, which leaves 16 and 9.
    const int divisor = std::gcd(a, b);
    a /= divisor;
    b /= divisor;
    return true;
}
} // namespace

XqVideoEditorEx::XqVideoEditorEx(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoEditorEx)
    , m_session(new XqEditSession(this))
{
    // The form must be built first, because the binders below are given pointers to its controls.
    // The panel's own connections are made last, so setting up the initial state does not run its
    // slots.
    ui->setupUi(this);
    const char *context = "XqVideoEditorEx";
    m_page3D = new Xq3DPageBinder(ui, m_session, this);
    m_pageCrop = new XqCropPageBinder(
        {ui->spinCropLeft, ui->spinCropTop, ui->spinCropWidth, ui->spinCropHeight, ui->cmbZoomMode,
         ui->chkKeepAspectRatio, ui->cmbAspectRatioMode, ui->frmOrgVideoViewer, QSize(16, 16)},
        m_session, this, context);
    m_pageEffect
        = new XqEffectPageBinder({ui->sliderBrightness, ui->spinBrightness, ui->sliderContrast,
                                  ui->spinContrast, ui->sliderSaturation, ui->spinSaturation,
                                  ui->sliderHue, ui->spinHue, ui->chkDeinterlacing},
                                 m_session, this, context);
    m_pageWatermark = new XqWatermarkPageBinder(
        {ui->frmOutVideoViewer, ui->chkWatermarkEnable, ui->radioWatermarkText,
         ui->radioWatermarkPic, ui->edtWatermarkText, ui->edtWatermarkPic, ui->btnWatermarkTextFont,
         ui->btnWatermarkTextColor, ui->btnWatermarkPicSel, ui->spinWatermarkLeft,
         ui->spinWatermarkTop, ui->spinWatermarkWidth, ui->spinWatermarkHeight,
         ui->spinWatermarkTransparent},
        m_session, this, context);
    m_pageAudio
        = new XqAudioPageBinder({ui->outputVolume, ui->spinOutputVolume}, m_session, this, context);

    // Key presses on these three controls pass through eventFilter, which moves the crop or
    // watermark rectangle or drops the key.
    ui->frmOrgVideoViewer->installEventFilter(this);
    ui->frmOutVideoViewer->installEventFilter(this);
    ui->edtWatermarkText->installEventFilter(this);

    // The casts give the braced list one element type, which the loop needs in order to deduce it.
    for (QSlider *slider :
         {static_cast<QSlider *>(ui->slider3DDepth), static_cast<QSlider *>(ui->sliderBrightness),
          static_cast<QSlider *>(ui->sliderContrast), static_cast<QSlider *>(ui->sliderSaturation),
          static_cast<QSlider *>(ui->sliderHue), static_cast<QSlider *>(ui->outputVolume)}) {
        slider->setTickPosition(QSlider::TicksAbove);
        slider->setTickInterval(25);
    }

    const QPair<QToolButton *, QStyle::StandardPixmap> icons[] = {
        {ui->btnPre, QStyle::SP_MediaSkipBackward},
        {ui->btnPlay, QStyle::SP_MediaPlay},
        {ui->btnPause, QStyle::SP_MediaPause},
        {ui->btnStepFrame, QStyle::SP_MediaSeekForward},
        {ui->btnStop, QStyle::SP_MediaStop},
        {ui->btnNext, QStyle::SP_MediaSkipForward},
        {ui->btnSpeakerOn, QStyle::SP_MediaVolume},
        {ui->btnSpeakerOff, QStyle::SP_MediaVolumeMuted},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(style()->standardIcon(icon.second));

    // Same button state as showStopped leaves behind: play visible, pause hidden, step and stop
    // disabled.
    ui->btnPause->hide();
    ui->btnPlay->show();
    ui->btnStepFrame->setEnabled(false);
    ui->btnStop->setEnabled(false);
    ui->btnSpeakerOff->hide();
    ui->btnSpeakerOn->show();

    m_page3D->set3DSettings(0, 0, false);
    m_page3D->update3DUsability();
    m_pageWatermark->forgetModeRects();

    // showPage below sets the visibility of this container and of the apply button again for the
    // first page. The child list stays hidden until refreshEditor finds the session in child mode.
    ui->frmOrgVideoContainer->hide();
    ui->cmbChildItem->hide();
    ui->btnApplyToAll->hide();

    // Without 3D the panel opens on the effect page, since the 3D page would have no tab to return
    // to it.
    m_show3D = BqProductInfo::instance()->isSwitchOn(QString::fromLatin1(kShow3DSwitch));
    if (!m_show3D) {
        ui->btn3D->hide();
        ui->labelOutLREyeResolution->hide();
        showPage(ui->pageEffect);
    } else {
        showPage(ui->page3D);
    }

    connect(ui->btn3D, &QToolButton::clicked, this, &XqVideoEditorEx::onShow3DPage);
    connect(ui->btnCrop, &QToolButton::clicked, this, &XqVideoEditorEx::onShowCropPage);
    connect(ui->btnEffect, &QToolButton::clicked, this, &XqVideoEditorEx::onShowEffectPage);
    connect(ui->btnWatermark, &QToolButton::clicked, this, &XqVideoEditorEx::onShowWatermarkPage);
    connect(ui->btnAudio, &QToolButton::clicked, this, &XqVideoEditorEx::onShowAudioPage);
    connect(ui->cmbChildItem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XqVideoEditorEx::onPreviewChildItemChanged);
    connect(ui->btnPlay, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnPlayClicked);
    connect(ui->btnPause, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnPauseClicked);
    connect(ui->btnStepFrame, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnStepFrameClicked);
    connect(ui->btnStop, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnStopClicked);
    connect(ui->btnSpeakerOn, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnSpeakerOnClicked);
    connect(ui->btnSpeakerOff, &QToolButton::clicked, this,
            &XqVideoEditorEx::onBtnSpeakerOffClicked);
    connect(ui->previewVolume, &QSlider::valueChanged, this,
            &XqVideoEditorEx::onPreviewVolumeChanged);
    // Qt emits actionTriggered for user actions only, and before the value changes. The first slot
    // marks a seek as pending and the second carries it out, so a setValue made by the code moves
    // the handle without seeking.
    connect(ui->playSeekingBar, &QSlider::actionTriggered, this,
            &XqVideoEditorEx::onPlaySeekingBarPlayPosPreChanged);
    connect(ui->playSeekingBar, &QSlider::valueChanged, this,
            &XqVideoEditorEx::onPlaySeekingBarPlayPosChanged);
    connect(ui->btnApplyToAll, &QPushButton::clicked, this,
            &XqVideoEditorEx::onBtnApplyToAllClicked);
    connect(ui->btnRestoreDefaults, &QPushButton::clicked, this,
            &XqVideoEditorEx::onBtnRestoreDefaultsClicked);
    connect(ui->btnPre, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnPreClicked);
    connect(ui->btnNext, &QToolButton::clicked, this, &XqVideoEditorEx::onBtnNextClicked);
    connect(m_session, &XqEditSession::settingChanged, this, &XqVideoEditorEx::editSettingChanged);
    connect(m_page3D, &Xq3DPageBinder::outputLayoutChanged, this,
            &XqVideoEditorEx::updateOutputLayout);
}

XqVideoEditorEx::~XqVideoEditorEx()
{
    // Must come first: showing the stopped state reads the session and writes to the form's
    // controls, so both have to exist still.
    stopAndReleasePreview();
    // The binders go before the controls they listen to.
    delete m_page3D;
    delete m_pageCrop;
    delete m_pageEffect;
    delete m_pageWatermark;
    delete m_pageAudio;
    // The binders were given the session, so it outlives them. Deleting ui frees only the struct
    // of pointers; the widgets are children of this frame and go with it.
    delete m_session;
    delete ui;
}

void XqVideoEditorEx::initComboBoxes()
{
    // Runs again on each language change, so both fills have to cope with lists that already hold
    // entries.
    m_page3D->fillComboBoxes();
    m_pageCrop->fillComboBoxes();
}

// ---- Binding ------------------------------------------------------------------------

bool XqVideoEditorEx::setEditItem(XqVideoModelItem *item)
{
    // When the session refuses the item, the panel's controls stay as they were.
    if (!m_session->setItem(item))
        return false;
    // Clearing a filled list emits currentIndexChanged with -1. The guard keeps
    // onPreviewChildItemChanged from taking that for a choice and loading child -1.
    m_childListGuard = true;
    ui->cmbChildItem->clear();
    m_childListGuard = false;
    ui->btnPre->setEnabled(false);
    ui->btnNext->setEnabled(false);
    m_pageWatermark->forgetModeRects();

    const bool ok = loadItemData();
    if (m_session->isChildMode()) {
        // The first entry added to an empty list becomes current and emits a change to row 0. The
        // guard stays up until the session's own child index is selected, so filling the list does
        // not load a child.
        m_childListGuard = true;
        const QStringList names = m_session->childNames();
        for (int row = 0; row < names.size(); ++row) {
            ui->cmbChildItem->addItem(names[row]);
            ui->cmbChildItem->setItemData(row, names[row], Qt::ToolTipRole);
        }
        ui->cmbChildItem->setCurrentIndex(m_session->childIndex());
        m_childListGuard = false;
    }
    m_page3D->setDepthAdjustable(m_session->isDepthAdjustable());
    // A failed load still leaves the item bound: the panel is shown disabled, and the neighbours
    // are looked up below so that the user can move on to another item.
    refreshEditor(!ok);
    m_page3D->update3DUsability();

    // Both start as null, so a neighbour the model does not set leaves its button disabled.
    XqVideoModelItem *previous = nullptr;
    XqVideoModelItem *next = nullptr;
    m_session->model()->getPreAndNextPlayItem(item, previous, next);
    m_previousItem = previous;
    m_nextItem = next;
    ui->btnPre->setEnabled(previous != nullptr);
    ui->btnNext->setEnabled(next != nullptr);
    return ok;
}

XqVideoModelItem *XqVideoEditorEx::editItem() const
{
    return m_session->item();
}

bool XqVideoEditorEx::loadItemData()
{
    // The result is kept because applying to all items and rewriting the labels both depend on
    // whether the session holds loaded data.
    m_loaded = m_session->load(m_session->childIndex());
    return m_loaded;
}

void XqVideoEditorEx::refreshEditor(bool disable)
{
    // This branch reads no input or output from the session, so it also serves after a failed
    // load. The bar gets a small dummy range with an empty usable part.
    if (disable) {
        updatePageUsability(true);
        updateOriginalInfo(nullptr);
        updateOutputInfo(nullptr, nullptr);
        ui->cmbChildItem->hide();
        ui->btnPlay->setEnabled(false);
        ui->playSeekingBar->setRange(0, 1);
        ui->playSeekingBar->setUsableRange(0, 0);
        ui->playSeekingBar->setValue(0);
        updatePlayPos(0, 0);
        ui->playSeekingBar->setEnabled(false);
        for (BqVideoOperationViewer *viewer : {ui->frmOrgVideoViewer, ui->frmOutVideoViewer}) {
            viewer->setShowFocusZone(false);
            viewer->setShowStaticPicture(false, QString());
        }
        return;
    }

    const CIInput *input = m_session->input();
    updatePageUsability(false);
    // In child mode the source labels show dashes rather than one child's values.
    updateOriginalInfo(m_session->isChildMode() ? nullptr : input);
    updateOutputInfo(input, m_session->output());
    ui->cmbChildItem->setVisible(m_session->isChildMode());

    ui->btnPlay->setEnabled(true);
    // With a duration of 100, a trim start of 10 and a trim length of 30, the bar runs from 0 to
    // 100, its usable part from 10 to 40, and the handle starts at 10.
    const int duration = int(m_session->duration());
    const int start = int(input->trimStart);
    ui->playSeekingBar->setRange(0, duration);
    ui->playSeekingBar->setUsableRange(start, int(input->trimStart + input->trimLength));
    ui->playSeekingBar->setValue(start);
    updatePlayPos(start, duration);
    // Seeking needs a running preview, so the bar stays disabled until onPreviewStarted enables
    // it.
    ui->playSeekingBar->setEnabled(false);

    // The pages are filled before the viewers are set up, because setUpViewers asks the crop page
    // for its minimum size and ratio rule and reads the watermark's rectangle and switch.
    m_page3D->fill();
    m_pageCrop->fill();
    m_pageEffect->fill();
    m_pageWatermark->fill();
    m_pageAudio->fill();
    setUpViewers();
}

void XqVideoEditorEx::setUpViewers()
{
    const CIInput *input = m_session->input();
    const COOutput *output = m_session->output();
    const AVVideoInfo *video = m_session->video();
    BqVideoOperationViewer *source = ui->frmOrgVideoViewer;
    BqVideoOperationViewer *render = ui->frmOutVideoViewer;
    const bool audioOnlyOutput = m_session->isOutputAudioOnly();

    XqEditSession::PreviewLayout layout;
    // A view that gets no picture keeps this zero size in the layout handed to the session.
    layout.sourceView = QSize(0, 0);
    layout.renderView = QSize(0, 0);
    source->reset();
    render->reset();

    if (video) {
        layout.videoSize = QSize(video->width, video->height);
        layout.aspectNum = video->aspectNum;
        layout.aspectDen = video->aspectDen;
        // Both branches below size the source view from the output viewer's width, not from the
        // source viewer's own.
        const int width = render->width();
        const int format = input->video3D.sourceFormat;
        // With a width of 400 the hint is asked for 800 and for twice the aspect ratio. If it
        // comes back 800 wide, one view gets 400.
        if (format == AVVideo3D_Source3D) {
            // Both views come side by side: the hint for the pair, then one view.
            layout.sourceView = source->calcVideoHint(2 * width, layout.videoSize,
                                                      2 * layout.aspectNum, layout.aspectDen);
            layout.sourceView.setWidth(layout.sourceView.width() / 2);
        } else {
            layout.sourceView = source->calcVideoHint(width, layout.videoSize, layout.aspectNum,
                                                      layout.aspectDen);
        }
        const Xq3DScreenLayout views = getInput3DScreenInfo(format);
        source->setInputVideo(layout.sourceView, views.split, views.topBottom, views.half);
        const CICropAndZoom &crop = input->cropAndZoom;
        source->setLogicVideo(layout.videoSize, layout.aspectNum, layout.aspectDen,
                              QRect(crop.left, crop.top, crop.width, crop.height),
                              m_pageCrop->minimumSize());
        // Runs after setLogicVideo, when the source viewer already holds the video size and the
        // crop rectangle that the ratio rule concerns.
        m_pageCrop->onProcKeepAspectRatio(true);
    }
    // In child mode the output viewer is set up even when the child has no video, as long as the
    // output itself carries video.
    if (video || (m_session->isChildMode() && output && !audioOnlyOutput)) {
        // An output width or height of 0 keeps the source's size and aspect ratio set above.
        // Otherwise the output's own values replace them, after the source viewer has been set up
        // with the source's.
        if (output && !audioOnlyOutput && output->width * output->height != 0) {
            layout.videoSize = QSize(output->width, output->height);
            layout.aspectNum = output->aspectNum;
            layout.aspectDen = output->aspectDen;
        }
        layout.renderView
            = render->calcVideoHint(layout.videoSize, layout.aspectNum, layout.aspectDen);
        const Xq3DScreenLayout views = outputLayoutOf(input);
        render->setInputVideo(layout.renderView, views.split, views.topBottom, views.half);
        // The watermark rectangle may not shrink below 16 by 16, the same size the crop page is
        // given in the constructor.
        render->setLogicVideo(layout.videoSize, layout.aspectNum, layout.aspectDen,
                              m_session->markRect(), QSize(16, 16));
    }
    // Stored in every case, so the session does not keep the layout of the previously shown item.
    m_session->setPreviewLayout(layout);
    render->setMaskUnfocusZone(false);

    if (video) {
        source->setShowFocusZone(true);
        // The rectangle on the output picture is the watermark's, so it shows only while the
        // watermark is enabled.
        render->setShowFocusZone(m_session->mark().enabled);
        source->setShowStaticPicture(false, QString());
        render->setShowStaticPicture(false, QString());
        return;
    }
    source->setShowFocusZone(false);
    render->setShowFocusZone(false);
    QString picture = BqResourceMgr::instance()->productResourceRoot()
        + QStringLiteral("/audiopreview_edit.png");
    // The product's own picture comes first; the resource manager's path is the fallback when that
    // file is missing.
    if (!QFile::exists(picture))
        picture = BqResourceMgr::instance()->previewAudioPicturePath();
    source->setShowStaticPicture(true, picture);
    // In child mode with a video output, the output viewer was set up for frames above, so the
    // picture must not cover it.
    if (m_session->isChildMode() && output && !audioOnlyOutput)
        render->setShowStaticPicture(false, QString());
    else
        render->setShowStaticPicture(true, picture);
}

// ---- Pages --------------------------------------------------------------------------

QWidget *XqVideoEditorEx::pageOf(int type) const
{
    // Types without a page give null. The loops over Page_3D to Page_Audio use the result
    // unchecked, so a type added between those two needs a case here.
    switch (type) {
    case Page_3D:
        return ui->page3D;
    case Page_Crop:
        return ui->pageCrop;
    case Page_Effect:
        return ui->pageEffect;
    case Page_Watermark:
        return ui->pageWatermark;
    case Page_Audio:
        return ui->pageAudio;
    default:
        return nullptr;
    }
}

void XqVideoEditorEx::updatePageUsability(bool disableAll)
{
    XqVideoModel *model = m_session->model();
    XqVideoModelItem *item = m_session->item();
    // Guards the calls below: without a model or an item the tests stop here and neither pointer
    // is used.
    const bool ready = !disableAll && model && item;
    const bool threeD = ready && m_show3D && model->is3DEditCanPerformed(item);
    const bool video = ready && model->isVideoEditCanPerformed(item);
    const bool audio = ready && model->isAudioEditCanPerformed(item);
    ui->btn3D->setEnabled(threeD);
    ui->page3D->setEnabled(threeD);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->btnCrop), ui->pageCrop, static_cast<QWidget *>(ui->btnEffect),
          ui->pageEffect, static_cast<QWidget *>(ui->btnWatermark), ui->pageWatermark})
        widget->setEnabled(video);
    ui->btnAudio->setEnabled(audio);
    ui->pageAudio->setEnabled(audio);

    QWidget *shown = ui->stackedWidget->currentWidget();
    // A page that is still usable stays in front. Otherwise the first enabled one in enum order
    // takes over: if only audio can be edited while the effect page is shown, the loop ends at the
    // audio page.
    if ((threeD || video || audio) && (!shown->isEnabled() || shown == ui->pageNone)) {
        for (int type = Page_3D; type <= Page_Audio; ++type) {
            if (pageOf(type)->isEnabled()) {
                showPage(pageOf(type));
                break;
            }
        }
    }
    // Asked again instead of using shown, because showPage may just have changed the current page.
    const bool enabled = ui->stackedWidget->currentWidget()->isEnabled();
    ui->btnApplyToAll->setEnabled(enabled);
    ui->btnRestoreDefaults->setEnabled(enabled);
}

void XqVideoEditorEx::showPage(QWidget *page)
{
    if (!page)
        return;
    ui->stackedWidget->setCurrentWidget(page);
    // Each tab is set from the page, so a click on the tab already in front, which would toggle it
    // off, leaves it checked.
    ui->btn3D->setChecked(page == ui->page3D);
    ui->btnCrop->setChecked(page == ui->pageCrop);
    ui->btnEffect->setChecked(page == ui->pageEffect);
    ui->btnWatermark->setChecked(page == ui->pageWatermark);
    ui->btnAudio->setChecked(page == ui->pageAudio);
    // The source picture matters for crop and effect only. The apply button below appears for just
    // the two pages that onBtnApplyToAllClicked accepts.
    ui->frmOrgVideoContainer->setVisible(page == ui->pageCrop || page == ui->pageEffect);
    ui->btnApplyToAll->setVisible(page == ui->pageEffect || page == ui->pageWatermark);
}

void XqVideoEditorEx::onShow3DPage()
{
    showPage(ui->page3D);
}

void XqVideoEditorEx::onShowCropPage()
{
    showPage(ui->pageCrop);
}

void XqVideoEditorEx::onShowEffectPage()
{
    showPage(ui->pageEffect);
}

void XqVideoEditorEx::onShowWatermarkPage()
{
    showPage(ui->pageWatermark);
}

void XqVideoEditorEx::onShowAudioPage()
{
    showPage(ui->pageAudio);
}

int XqVideoEditorEx::currentPageType() const
{
    QWidget *shown = ui->stackedWidget->currentWidget();
    // Compares widgets, so a current widget that belongs to none of the five types, such as
    // pageNone, ends as Page_None.
    for (int type = Page_3D; type <= Page_Audio; ++type) {
        if (pageOf(type) == shown)
            return type;
    }
    return Page_None;
}

bool XqVideoEditorEx::isPageEnabled(int type) const
{
    QWidget *page = pageOf(type);
    // A page need not be in front to count. Qt also reports it as disabled while a parent widget
    // is disabled, so disabling the whole panel makes every page unusable.
    return page && page->isEnabled();
}

void XqVideoEditorEx::showPageByType(int type)
{
    // Indexed by page type: the leading null fills slot 0, and the order has to follow the page
    // enum.
    const QToolButton *tabs[]
        = {nullptr, ui->btn3D, ui->btnCrop, ui->btnEffect, ui->btnWatermark, ui->btnAudio};
    // The range test comes first because it protects the array access. isHidden is true only for a
    // tab hidden explicitly, so a page can be chosen before the panel itself is on screen.
    if (type < Page_3D || type > Page_Audio || tabs[type]->isHidden())
        return;
    showPage(pageOf(type));
}

int XqVideoEditorEx::usablePages() const
{
    XqEditSession::Pages pages = 0;
    for (int type = Page_3D; type <= Page_Audio; ++type) {
        // The type is cast straight to the session's enum, so both enums must number their pages
        // alike.
        if (isPageEnabled(type))
            pages |= XqEditSession::pageBit(XqEditSession::Page(type));
    }
    return pages;
}

void XqVideoEditorEx::onPreviewChildItemChanged(int index)
{
    // Ignores changes made while setEditItem fills the list, and a choice of the child already
    // loaded, which would otherwise discard the page values for nothing.
    if (m_childListGuard || !m_session->isChildMode() || index == m_session->childIndex())
        return;
    int depth = 0;
    bool swap = false;
    // The 3D settings are taken from the page before the load, since loading replaces the
    // session's working input.
    const int type = m_page3D->get3DSettings(depth, swap);
    // The preview goes while the old child is still loaded, because resetting the play position
    // reads the session's current trim start and duration.
    stopAndReleasePreview();
    m_loaded = m_session->load(index);
    // The 3D output belongs to the owner: it stays while the other pages follow the child.
    // With 3D off the child keeps its own depth and switch, so that choosing a child is
    // no change by itself.
    const AVVideo3D &child = m_session->input()->video3D;
    if (type != 0)
        m_session->set3DOutput(type, depth, swap);
    else
        m_session->set3DOutput(0, child.depth, child.swapLeftRight != 0);
    refreshEditor(!m_loaded);
    emit previewchilditemchanged();
}

// ---- Changed test, save, apply to all, restore ----------------------------------------

bool XqVideoEditorEx::isParamsChanged()
{
    // Only usable pages are compared, so values on a disabled page do not count as a change.
    return m_session->isChanged(usablePages());
}

bool XqVideoEditorEx::saveEditSettings()
{
    // The bits come from two kinds of test. 3D and watermark are optional features and follow
    // their check boxes; crop, effect and audio are set whenever their page can be used.
    int bits = 0;
    if (ui->chk3DEnable->isChecked())
        bits |= CIInputControl_Video3D;
    if (ui->pageCrop->isEnabled())
        bits |= CIInputControl_CropAndZoom;
    if (ui->pageEffect->isEnabled())
        bits |= CIInputControl_EffectV;
    if (ui->pageAudio->isEnabled())
        bits |= CIInputControl_EffectA;
    if (ui->chkWatermarkEnable->isChecked())
        bits |= CIInputControl_WaterMark;
    QString error;
    // On failure the user sees the session's message and the list row is not refreshed. The false
    // result tells the caller that nothing was confirmed as saved.
    if (!m_session->save(bits, &error)) {
        BqMessageBox::critical(this, tr("Edit"), error);
        return false;
    }
    updateMainwindow3DInfo();
    return true;
}

void XqVideoEditorEx::updateMainwindow3DInfo()
{
    // The list's row shows the 3D marks and the output size: have it refresh.
    if (XqVideoModelItem *item = m_session->item())
        item->shouldEmitDataChanged(XqVideoModelItem::xqvideo_column_resolution, 0, QVariant());
}

void XqVideoEditorEx::onBtnApplyToAllClicked()
{
    QWidget *shown = ui->stackedWidget->currentWidget();
    // Without loaded data the pages hold no values of this item that could be copied to the
    // others.
    if (!m_session->model() || !m_loaded || !shown->isEnabled())
        return;
    if (shown != ui->pageEffect && shown != ui->pageWatermark)
        return;
    // Any answer other than Yes, including closing the box, leaves the other items alone.
    if (BqMessageBox::question(
            this, tr("Edit"), tr("Are you sure you want to apply the settings to all items?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    if (shown == ui->pageEffect)
        m_session->applyEffectToAll();
    else
        m_session->applyWatermarkToAll();
    emit editSettingChanged();
}

void XqVideoEditorEx::onBtnRestoreDefaultsClicked()
{
    QWidget *shown = ui->stackedWidget->currentWidget();
    if (!shown->isEnabled())
        return;
    // Resets only the page in front; onAllSettingReset does the same for each enabled page.
    if (shown == ui->page3D)
        m_page3D->reset();
    else if (shown == ui->pageCrop)
        m_pageCrop->reset();
    else if (shown == ui->pageEffect)
        m_pageEffect->reset();
    else if (shown == ui->pageWatermark)
        m_pageWatermark->reset();
    else if (shown == ui->pageAudio)
        m_pageAudio->reset();
}

void XqVideoEditorEx::onAllSettingReset()
{
    // Disabled pages are skipped, so settings that cannot apply to this item are not touched.
    if (ui->page3D->isEnabled())
        m_page3D->reset();
    if (ui->pageCrop->isEnabled())
        m_pageCrop->reset();
    if (ui->pageEffect->isEnabled())
        m_pageEffect->reset();
    if (ui->pageWatermark->isEnabled())
        m_pageWatermark->reset();
    if (ui->pageAudio->isEnabled())
        m_pageAudio->reset();
}

// ---- Preview ------------------------------------------------------------------------

void XqVideoEditorEx::createPreview()
{
    // An existing preview is kept as it is. Connecting it a second time would run each slot twice
    // per signal.
    if (m_session->preview())
        return;
    QXQPreviewWrapper *preview = m_session->createPreview();
    connect(preview, &QXQPreviewWrapper::gotOutputOriginal, this,
            &XqVideoEditorEx::onGotOutputOriginal);
    connect(preview, &QXQPreviewWrapper::gotOutputRender, this,
            &XqVideoEditorEx::onGotOutputRender);
    connect(preview, &QXQPreviewWrapper::gotOutputLog, this, &XqVideoEditorEx::gotOutputLog);
    connect(preview, &QXQPreviewWrapper::previewStarted, this, &XqVideoEditorEx::onPreviewStarted);
    connect(preview, &QXQPreviewWrapper::previewPaused, this, &XqVideoEditorEx::onPreviewPaused);
    connect(preview, &QXQPreviewWrapper::previewStopped, this, &XqVideoEditorEx::onPreviewStopped);
    connect(preview, &QXQPreviewWrapper::progressChanged, this,
            &XqVideoEditorEx::onProgressChanged);
}

void XqVideoEditorEx::onBtnPlayClicked()
{
    createPreview();
    QXQPreviewWrapper *preview = m_session->preview();
    // Only in state 0 are the sound settings handed over and the preview initialised. In other
    // states, such as after a pause, the click goes straight to Play.
    if (preview->xqPreviewState() == 0) {
        m_session->setPreviewSound(ui->previewVolume->value(), ui->previewVolume->isEnabled());
        // A refusal is reported by the preview's own signals once it is asked to play.
        m_session->initPreview(window()->winId());
    }
    preview->Play();
}

void XqVideoEditorEx::onBtnPauseClicked()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->Pause();
}

void XqVideoEditorEx::onBtnStepFrameClicked()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->SeekNext();
}

void XqVideoEditorEx::onBtnStopClicked()
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->Stop();
}

void XqVideoEditorEx::startPreview()
{
    // The public start, pause and stop calls obey the button states, so other code cannot start a
    // preview that the user could not start.
    if (ui->btnPlay->isEnabled())
        onBtnPlayClicked();
}

void XqVideoEditorEx::pausePreview()
{
    // The panel hides the pause button when idle instead of disabling it, so this test can pass
    // without a preview; the slot's own null check covers that case.
    if (ui->btnPause->isEnabled())
        onBtnPauseClicked();
}

void XqVideoEditorEx::stopPreview()
{
    if (ui->btnStop->isEnabled())
        onBtnStopClicked();
}

void XqVideoEditorEx::stopAndReleasePreview()
{
    // Without a preview there is nothing to do, so callers need not check first and may call this
    // repeatedly.
    QXQPreviewWrapper *preview = m_session->preview();
    if (!preview)
        return;
    preview->Stop();
    m_session->releasePreview();
    // A released preview reports nothing more: the controls show the stop themselves.
    showStopped();
}

void XqVideoEditorEx::onPreviewStarted()
{
    // A start reported after the item is gone must not switch the controls to playing.
    if (!m_session->item())
        return;
    // Lets frames through to the viewers again; they are dropped while this is true.
    m_stopped = false;
    ui->btnPlay->hide();
    ui->btnPause->show();
    // Stepping by frame makes sense only with a video stream, so it stays off for audio.
    ui->btnStepFrame->setEnabled(m_session->video() != nullptr);
    ui->btnStop->setEnabled(true);
    ui->playSeekingBar->setEnabled(true);
}

void XqVideoEditorEx::onPreviewPaused()
{
    // Only the two buttons swap. Stop and the seeking bar stay enabled, so the user can stop or
    // seek while paused.
    ui->btnPause->hide();
    ui->btnPlay->show();
}

void XqVideoEditorEx::onPreviewStopped(bool)
{
    if (QXQPreviewWrapper *preview = m_session->preview())
        preview->Stop();
    showStopped();
}

void XqVideoEditorEx::showStopped()
{
    // Puts the handle back to the trim start, not to 0. This can run twice for one stop, once for
    // the preview's signal and once for the release, so each step here must bear repeating. The
    // session's input must exist.
    updatePlayPos(int(m_session->input()->trimStart), int(m_session->duration()));
    ui->btnPause->hide();
    ui->btnPlay->show();
    ui->btnStepFrame->setEnabled(false);
    ui->btnStop->setEnabled(false);
    ui->playSeekingBar->setEnabled(false);
    // Frames announced before the stop may still arrive. This flag has the frame slots drop them,
    // so they do not paint over the cleared viewers.
    m_stopped = true;
    // A seek left pending would block the progress updates of the next run.
    m_seekPending = false;
    // The still picture shown for audio stays; only viewers used for video frames are cleared.
    if (!ui->frmOrgVideoViewer->isShowStaticPicture()) {
        ui->frmOrgVideoViewer->clearVideo();
        ui->frmOutVideoViewer->clearVideo();
    }
}

void XqVideoEditorEx::onProgressChanged(int seconds)
{
    // While a seek is pending, moving the handle from here would emit valueChanged, and the
    // playing position would be taken for the user's target.
    if (!m_seekPending)
        updatePlayPos(seconds, int(m_session->duration()));
}

void XqVideoEditorEx::onPlaySeekingBarPlayPosPreChanged(int)
{
    // Without a preview nothing would ever clear the flag through a seek, so it is not raised.
    if (m_session->preview())
        m_seekPending = true;
}

void XqVideoEditorEx::onPlaySeekingBarPlayPosChanged(int position)
{
    QXQPreviewWrapper *preview = m_session->preview();
    // Progress updates and resets change the value too, but with no seek pending they end here.
    if (!preview || !m_seekPending)
        return;
    preview->SeekPos(position);
    m_seekPending = false;
}

void XqVideoEditorEx::onGotOutputOriginal()
{
    QXQPreviewWrapper *preview = m_session->preview();
    QImage frame;
    // The signal carries no picture, so the frame is fetched here. The stop flag is tested first,
    // so a late frame is not even fetched.
    if (preview && !m_stopped && preview->retrieveOutputOriginal(frame))
        ui->frmOrgVideoViewer->onUpdateVideo(frame);
}

void XqVideoEditorEx::onGotOutputRender()
{
    QXQPreviewWrapper *preview = m_session->preview();
    QImage frame;
    if (preview && !m_stopped && preview->retrieveOutputRender(frame))
        ui->frmOutVideoViewer->onUpdateVideo(frame);
}

void XqVideoEditorEx::updatePlayPos(int position, int total)
{
    // A handle the user holds stays under the pointer.
    if (!ui->playSeekingBar->isSliderDown())
        ui->playSeekingBar->setValue(position);
    ui->labelPlayPosition->setText(QStringLiteral("%1/%2").arg(hhmmss(position), hhmmss(total)));
}

bool XqVideoEditorEx::previewVolume(int &value) const
{
    // The slider's enabled state doubles as the mute switch: the volume goes out through value,
    // and the result tells whether sound is on.
    value = ui->previewVolume->value();
    return ui->previewVolume->isEnabled();
}

void XqVideoEditorEx::onPreviewVolumeChanged()
{
    ui->previewVolume->setToolTip(QStringLiteral("%1%").arg(ui->previewVolume->value()));
    // The session gets the new values first, then pushVolume passes them on. The speaker buttons
    // call this slot as well, since muting changes only the enabled state and emits no
    // valueChanged.
    m_session->setPreviewSound(ui->previewVolume->value(), ui->previewVolume->isEnabled());
    m_session->pushVolume();
}

void XqVideoEditorEx::onBtnSpeakerOnClicked()
{
    // The visible button shows the present state, so clicking the "on" symbol mutes. The slider
    // keeps its value and the old volume returns when it is enabled again.
    ui->btnSpeakerOn->hide();
    ui->btnSpeakerOff->show();
    ui->previewVolume->setEnabled(false);
    onPreviewVolumeChanged();
}

void XqVideoEditorEx::onBtnSpeakerOffClicked()
{
    ui->btnSpeakerOff->hide();
    ui->btnSpeakerOn->show();
    ui->previewVolume->setEnabled(true);
    onPreviewVolumeChanged();
}

void XqVideoEditorEx::onBtnPreClicked()
{
    // Only asks for the selection to move; the panel keeps its item until setEditItem is called
    // with the other one.
    if (m_previousItem && m_session->model())
        emit currentSelectChange(m_session->model()->itemIndex(m_previousItem, 0));
}

void XqVideoEditorEx::onBtnNextClicked()
{
    if (m_nextItem && m_session->model())
        emit currentSelectChange(m_session->model()->itemIndex(m_nextItem, 0));
}

// ---- Info box -----------------------------------------------------------------------

void XqVideoEditorEx::updateOriginalInfo(const CIInput *input)
{
    const QString none = QStringLiteral(" -");
    // A null input leaves both streams null, and each label then shows a dash.
    const AVVideoInfo *video = input ? input->GetFirstEnabledVideoInfo() : nullptr;
    const AVAudioInfo *audio = input ? input->GetFirstEnabledAudioInfo() : nullptr;
    if (video) {
        ui->labelOrgResolution->setText(
            tr("Resolution:") + QStringLiteral(" %1*%2").arg(video->width).arg(video->height));
        // Both parts must be non-zero; an aspect ratio known only in part shows as a dash.
        ui->labelOrgAspectRatio->setText(
            tr("Aspect Ratio:")
            + (video->aspectNum && video->aspectDen
                   ? QStringLiteral(" %1:%2").arg(video->aspectNum).arg(video->aspectDen)
                   : none));
    } else {
        ui->labelOrgResolution->setText(tr("Resolution:") + none);
        ui->labelOrgAspectRatio->setText(tr("Aspect Ratio:") + none);
    }
    ui->labelOrgChannels->setText(tr("Channels:")
                                  + (audio ? QStringLiteral(" %1").arg(audio->channels) : none));
}

void XqVideoEditorEx::updateOutputInfo(const CIInput *input, const COOutput *output)
{
    const QString none = QStringLiteral(" -");
    if (output && output->audioOnly != 1) {
        int w = output->width;
        int h = output->height;
        int num = output->aspectNum;
        int den = output->aspectDen;
        // An output that keeps the source's size shows the source's.
        const AVVideoInfo *video = input ? input->GetFirstEnabledVideoInfo() : nullptr;
        // The aspect ratio is replaced together with the size, so the two always describe the same
        // picture.
        if ((w <= 0 || h <= 0) && video) {
            w = video->width;
            h = video->height;
            num = video->aspectNum;
            den = video->aspectDen;
        }
        QSize frame(w, h);
        QSize eye(w, h);
        if (input && (input->GetInputControl() & CIInputControl_Video3D)) {
            // frame is the whole output picture and eye is one view. From 1920*1080, type 1 gives
            // a frame of 3840*1080, type 2 an eye of 960*1080, type 3 a frame of 1920*2160 and
            // type 4 an eye of 1920*540. Other types leave both equal.
            switch (input->video3D.outputType) {
            case 1:
                frame.setWidth(2 * w);
                break;
            case 2:
                eye.setWidth(w / 2);
                break;
            case 3:
                frame.setHeight(2 * h);
                break;
            case 4:
                eye.setHeight(h / 2);
                break;
            default:
                break;
            }
            ui->labelOutLREyeResolution->setText(
                tr("Left/Right Eye Size:")
                + QStringLiteral(" %1*%2").arg(eye.width()).arg(eye.height()));
        } else {
            ui->labelOutLREyeResolution->setText(tr("Left/Right Eye Size:") + none);
        }
        ui->labelOutResolution->setText(
            tr("Resolution:") + QStringLiteral(" %1*%2").arg(frame.width()).arg(frame.height()));
        // A missing ratio is worked out from w and h, not from the widened or heightened 3D frame:
        // 1280 and 720 share 80 and give 16:9.
        if (num == 0 || den == 0) {
            num = w;
            den = h;
            reduceRatio(num, den);
        }
        ui->labelOutAspectRatio->setText(tr("Aspect Ratio:")
                                         + QStringLiteral(" %1:%2").arg(num).arg(den));
    } else {
        ui->labelOutResolution->setText(tr("Resolution:") + none);
        ui->labelOutLREyeResolution->setText(tr("Left/Right Eye Size:") + none);
        ui->labelOutAspectRatio->setText(tr("Aspect Ratio:") + none);
    }
    // Outside the video branch, because an output with audio only still has channels to show.
    ui->labelOutChannels->setText(tr("Channels:")
                                  + (output ? QStringLiteral(" %1").arg(output->channels) : none));
}

void XqVideoEditorEx::updateOutputLayout()
{
    const CIInput *input = m_session->input();
    updateOutputInfo(input, m_session->output());
    const Xq3DScreenLayout views = outputLayoutOf(input);
    // Changes only how the output viewer splits its picture; the sizes set by setUpViewers stay as
    // they are.
    ui->frmOutVideoViewer->update3DInput(views.split, views.topBottom, views.half);
}

void XqVideoEditorEx::refreshTexts()
{
    // The form's translation puts its own texts back into the labels the panel fills.
    const bool bound = m_loaded && m_session->item();
    // While nothing is loaded the labels fall back to dashes and the total time to 0, so the
    // session's input is not read.
    updateOriginalInfo(bound && !m_session->isChildMode() ? m_session->input() : nullptr);
    updateOutputInfo(bound ? m_session->input() : nullptr, bound ? m_session->output() : nullptr);
    // The bar already holds this position, so passing it back rewrites the time label without
    // moving the handle or seeking.
    const int position = ui->playSeekingBar->value();
    updatePlayPos(position, bound ? int(m_session->duration()) : 0);
}

// ---- Events -------------------------------------------------------------------------

bool XqVideoEditorEx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == ui->frmOrgVideoViewer) {
            // The key is consumed whatever moveByKey makes of it, so no key press on a viewer gets
            // through to Qt's own handling. The output viewer below works the same way.
            m_pageCrop->moveByKey(key);
            return true;
        }
        if (watched == ui->frmOutVideoViewer) {
            m_pageWatermark->moveByKey(key);
            return true;
        }
        // Return does not reach the text control. The keypad's Enter has a different key code and
        // passes through.
        if (watched == ui->edtWatermarkText && key == Qt::Key_Return)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void XqVideoEditorEx::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The order matters: retranslating resets the form's texts, so the lists and the labels
        // filled by the panel have to be written afterwards.
        ui->retranslateUi(this);
        initComboBoxes();
        refreshTexts();
    }
}
