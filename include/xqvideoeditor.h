// The simple edit panel: a frame a host places in a window of its own to edit one item
// of the media list on four tabs (Effect: picture effects, deinterlacing, output volume
// and an "Apply to all" choice; Trim: the used range of the source; Crop; Watermark),
// under a preview of the source and of the rendered output.
//
// Init binds an item and copies its settings; every edit changes only those copies and
// the running preview, and only GetEditParams writes them into the item (the one Init
// bound, nothing else). The panel changes none of the item's input-control bits and has
// no Apply to All of its own: GetEditParams hands the state of its check box to the host.
// It emits no change signal; the host asks isParamsChanged.
//
// A text watermark is rendered into a picture file the panel owns; the item's own file
// takes it only through GetEditParams, so edits that are thrown away never reach a
// conversion. The preview is made by each play (or section play) and let go of after
// every stop.
#pragma once

#include "xqvideoeditor_export.h"

#include <QFrame>
#include <QModelIndex>

class XqEditSession;
class XqAudioPageBinder;
class XqCropPageBinder;
class XqEffectPageBinder;
class XqTrimPageBinder;
class XqWatermarkPageBinder;

namespace Ui {
class XqVideoEditor;
}

class XQVIDEOEDITOR_EXPORT XqVideoEditor : public QFrame
{
    Q_OBJECT
public:
    // The tabs, in their order.
    enum Tab { Tab_Effect = 0, Tab_Trim = 1, Tab_Crop = 2, Tab_Watermark = 3 };

    explicit XqVideoEditor(QWidget *parent = nullptr);
    ~XqVideoEditor() override;

    // Binds the item of index and shows tab page (when it is offered and usable). False,
    // with the panel unbound, for an index without an item, an item without an output of
    // its own or of its owner, or an item whose settings are not its own (a merged item or
    // a clip that merges its segments: edit their children). A running preview is left as
    // it is.
    bool Init(const QModelIndex &index, int page);
    // Writes the working settings into the bound item when index names it, and gives the
    // state of "Apply to all"; false (nothing written) for any other index, when nothing
    // is bound, or when the item left its model or refuses the settings.
    bool GetEditParams(const QModelIndex &index, bool &applyToAll);
    // Whether the working settings differ from the bound item's (false when nothing is
    // bound or the item left its model).
    bool isParamsChanged();
    // Restore Defaults of the tab shown, or of all four (Effect, Trim, Crop, Watermark).
    void resetCurrentPage();
    void resetAll();
    // The preview volume slider's value; true when the sound is on.
    bool previewVolume(int &value) const;
    void setPreviewVolume(bool soundOn, int value);
    // For a host that edits sound only: the Crop and Watermark tabs go and the picture
    // effects are disabled.
    void setAudioMode();

Q_SIGNALS:
    // Every log text of the preview, as it comes.
    void gotOutputLog(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslateUi();
    void unbind();
    bool isBoundTo(const QModelIndex &index) const;
    void updateUsability();
    void setUpViewers();
    void UpdatePlayPos(int position, int total);
    void enableVideoEffect(bool enabled);
    void on_effectReset();

    // Preview.
    bool InitXQPreview(bool section);
    void on_play();
    void on_playTrim();
    void on_pause();
    void on_stepFrame();
    void on_stop();
    void on_trimStart();
    void on_trimEnd();
    void on_speakerOn();
    void on_speakerOff();
    void onPreviewVolumeChanged();
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped();
    void onProgressChanged(int seconds);
    void on_playPosPreChanged();
    void on_playPosChanged(int value);
    void onTrimHandleMoved(int seconds);
    void onGotOutputOriginal();
    void onGotOutputRender();
    void on_aspectRatioChanged(int index);

    Ui::XqVideoEditor *ui;
    XqEditSession *m_session;
    XqEffectPageBinder *m_pageEffect;
    XqAudioPageBinder *m_pageVolume;
    XqTrimPageBinder *m_pageTrim;
    XqCropPageBinder *m_pageCrop;
    XqWatermarkPageBinder *m_pageWatermark;
    bool m_bound = false;
    bool m_seekPending = false;
};
