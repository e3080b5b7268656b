// The extended edit panel: edits one item of the media list at a time on five pages
// (3D output, crop and zoom, picture effects and deinterlacing, text or picture
// watermark, output volume), with a live preview of the source and of the rendered
// output beside them and an info box with the source's and the output's sizes.
//
// The edit dialog wraps the panel; a host may also make it itself, bind an item with
// setEditItem() and write the edits back with saveEditSettings(). The panel works on
// copies: binding copies the item's settings, the pages change only the copies and the
// running preview, and the item changes only through saveEditSettings() or a page's
// Apply to All (which gives every item of the list the effect or the watermark). A
// merged item or a clip that merges its segments is edited through one of its children
// (chosen in the child list); its 3D choices stay with the owner.
//
// The panel owns its preview (made on the first play, released by stopAndReleasePreview
// and when the panel goes) and the temporary picture its text watermark is rendered to.
#pragma once

#include "xqvideoeditor_export.h"

#include <QFrame>
#include <QModelIndex>
#include <QPointer>

class XqVideoModelItem;
class XqEditSession;
class Xq3DPageBinder;
class XqCropPageBinder;
class XqEffectPageBinder;
class XqWatermarkPageBinder;
class XqAudioPageBinder;
class CIInput;
struct COOutput;

namespace Ui {
class XqVideoEditorEx;
}

class XQVIDEOEDITOR_EXPORT XqVideoEditorEx : public QFrame
{
    Q_OBJECT
public:
    enum EditPageType {
        Page_None = 0,
        Page_3D = 1,
        Page_Crop = 2,
        Page_Effect = 3,
        Page_Watermark = 4,
        Page_Audio = 5
    };

    explicit XqVideoEditorEx(QWidget *parent = nullptr);
    ~XqVideoEditorEx() override;

    // Binds an item (a running preview is not stopped: stopAndReleasePreview first).
    // False for a null item, an item without a model (nothing changes), or an item whose
    // settings cannot be edited (the panel then shows itself disabled).
    bool setEditItem(XqVideoModelItem *item);
    // The item bound last; null when none is, or when it was deleted.
    XqVideoModelItem *editItem() const;
    // Whether the page of that type (1 to 5) is usable.
    bool isPageEnabled(int type) const;
    // Shows the page of that type when its tab is offered.
    void showPageByType(int type);
    int currentPageType() const;
    // Whether the usable pages differ from the bound item's settings.
    bool isParamsChanged();
    // Writes the settings into the bound item. A refusal (the item left the list, or
    // refuses the settings) is reported in a message box and answered false.
    bool saveEditSettings();
    void stopAndReleasePreview();
    // The preview volume slider's value; true when the sound is on.
    bool previewVolume(int &value) const;

Q_SIGNALS:
    void gotOutputLog(const QString &text);
    // The working settings changed (a page, Restore Defaults, Apply to All).
    void editSettingChanged();
    void previewchilditemchanged();
    // The user asked for the previous or next item (its column-0 index).
    void currentSelectChange(const QModelIndex &index);

public Q_SLOTS:
    void onShow3DPage();
    void onShowCropPage();
    void onShowEffectPage();
    void onShowWatermarkPage();
    void onShowAudioPage();
    void onPreviewChildItemChanged(int index);
    void onBtnApplyToAllClicked();
    void onBtnRestoreDefaultsClicked();
    // Restore All: resets every usable page.
    void onAllSettingReset();
    void startPreview();
    void pausePreview();
    void stopPreview();
    void onBtnPlayClicked();
    void onBtnPauseClicked();
    void onBtnStepFrameClicked();
    void onBtnStopClicked();
    void onBtnSpeakerOnClicked();
    void onBtnSpeakerOffClicked();
    void onPreviewVolumeChanged();
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool error);
    void onProgressChanged(int seconds);
    void onPlaySeekingBarPlayPosPreChanged(int action);
    void onPlaySeekingBarPlayPosChanged(int position);
    void onGotOutputOriginal();
    void onGotOutputRender();
    void onBtnPreClicked();
    void onBtnNextClicked();
    void updateMainwindow3DInfo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initComboBoxes();
    void showPage(QWidget *page);
    QWidget *pageOf(int type) const;
    void updatePageUsability(bool disableAll);
    bool loadItemData();
    void refreshEditor(bool disable);
    void setUpViewers();
    void createPreview();
    // The transport as a stopped preview shows it.
    void showStopped();
    void updatePlayPos(int position, int total);
    void updateOriginalInfo(const CIInput *input);
    void updateOutputInfo(const CIInput *input, const COOutput *output);
    void updateOutputLayout();
    void refreshTexts();
    int usablePages() const;

    Ui::XqVideoEditorEx *ui;
    XqEditSession *m_session;
    Xq3DPageBinder *m_page3D;
    XqCropPageBinder *m_pageCrop;
    XqEffectPageBinder *m_pageEffect;
    XqWatermarkPageBinder *m_pageWatermark;
    XqAudioPageBinder *m_pageAudio;
    QPointer<XqVideoModelItem> m_previousItem;
    QPointer<XqVideoModelItem> m_nextItem;
    bool m_loaded = false;
    bool m_show3D = false;
    bool m_seekPending = false;
    bool m_stopped = false;
    bool m_childListGuard = false;
};
