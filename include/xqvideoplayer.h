// The preview player the host places beside the media list: it plays one item of the list
// (setCurrentItem) through a QXQPreviewWrapper with the item's edits, and lets the user play,
// pause, step a frame, stop, seek, set the volume or mute, take snapshots (one of which may
// become the item's thumbnail), open the snapshot folder and move to the previous or next item.
// It tells the host about playback through previewStarted, previewPaused and previewStopped
// and writes the play state into the item, which the list's thumbnail shows.
//
// The rendered view is sized after the item's first output; the source view stays hidden. The
// player also owns a full-screen viewer with a control bar of its own (XqVideoControlBar) that
// drives the same player; only a derived class shows it (showSourceVideoFullScreen,
// showRenderVideoFullScreen).
//
// Ownership: the player owns its forms, the control bar, the full-screen viewer and its
// preview wrapper (kept in an XqPlaybackSession: made at the first play of an item, released
// when the item changes, by stopPreview and by the destructor — never inside one of the
// wrapper's own signals). Items are borrowed from the model and watched. GUI thread.
#pragma once

#include "xqvideoeditor_export.h"

#include <QFrame>
#include <QModelIndex>
#include <QSize>
#include <QString>

class BqVideoFullScreenViewer;
class CIInput;
struct CIEffectS;
class QXQPreviewWrapper;
class XqPlaybackSession;
class XqVideoControlBar;
class XqVideoModelItem;

namespace Ui {
class XqVideoPlayer;
}

class XQVIDEOEDITOR_EXPORT XqVideoPlayer : public QFrame
{
    Q_OBJECT
public:
    enum PlayerState { Player_Stopped = 0, Player_Playing = 1, Player_Paused = 2 };
    Q_ENUM(PlayerState)

    explicit XqVideoPlayer(QWidget *parent = nullptr);
    ~XqVideoPlayer() override;

    // Makes the item of index current (none for an index that is not of an XqVideoModel);
    // always true. A playing preview is stopped and the old item reads stopped.
    bool setCurrentItem(const QModelIndex &index);
    PlayerState playerState() const;
    // The volume slider's value (0..100) into volume; whether the sound is on.
    bool previewVolume(int &volume) const;
    void setPreviewVolume(bool soundOn, int volume);
    // A subtitle effect for the running preview; false without one.
    bool SetEffectS(CIEffectS *effect);

    // 3D screen table: the viewer's layout flags of a 3D type (two views, stacked, half size).
    static void getInput3DScreenInfo(int type, bool &split, bool &topBottom, bool &half);
    static void getOutput3DScreenInfo(int type, bool &split, bool &topBottom, bool &half);

public slots:
    void startPreview();
    void pausePreview();
    void stopPreview();

signals:
    void previewStarted();
    void previewPaused();
    void previewStopped(bool bError);

protected slots:
    void onBtnPlayClicked();
    void onBtnPauseClicked();
    void onBtnStepFrameClicked();
    void onBtnStopClicked();
    void onBtnSpeakerOnClicked();
    void onBtnSpeakerOffClicked();
    void onPreviewVolumeChanged();
    void onBtnOpenSnapshotFolder();
    void onBtnSnapClicked();
    void onBtnThumbnailClicked();
    void onBtnPreClicked();
    void onBtnNextClicked();
    void onPlaySeekingBarPlayPosPreChanged(int nAction);
    void onPlaySeekingBarPlayPosChanged(int nPlayPos);
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool bError);
    void onProgressChanged(int nProgress);
    void onGotOutputPicture();
    void onGotOutputOriginal();
    void onGotOutputRender();
    void hideFullScreenViewer();
    void onSkinchanged(const QString &skin);

protected:
    bool initXQPreview();
    void uninitXqPreview();
    bool startXQPreview();
    bool updatePlayRangeState();
    void updatePlayPosition(int current, int total);
    void createFullScreenViewer();
    void destroyFullScreenViewer();
    void showSourceVideoFullScreen();
    void showRenderVideoFullScreen();
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslateUi();

    QXQPreviewWrapper *previewWrapper() const;
    XqVideoModelItem *currentItem() const;
    CIInput *currentInput() const;
    BqVideoFullScreenViewer *fullScreenViewer() const { return m_fullScreen; }
    XqVideoControlBar *controlBar() const { return m_controlBar; }

    Ui::XqVideoPlayer *ui;

private:
    // The player's and the control bar's widgets that follow the play state.
    void showPlaying(bool playing);
    void enablePlayControls(bool enabled, bool withVideo);
    void showIdlePicture();
    void setStaticPictures(bool show, const QString &path);
    void applyMute(bool muted);
    // The stopped state: the forms, the item and the host are told the play is over.
    void finishPlay(bool bError);
    int durationSeconds() const;

    XqPlaybackSession *m_session;
    XqVideoControlBar *m_controlBar = nullptr;
    BqVideoFullScreenViewer *m_fullScreen = nullptr;
    bool m_seeking = false;
    int m_inWrapperSignal = 0; // inside a slot the wrapper's signal called
    int m_playsAsked = 0; // plays asked for so far

    QSize m_sourceViewSize {-1, -1};
    QSize m_renderViewSize {-1, -1};
    bool m_fullScreenShowsSource = false;
    bool m_fullScreenShowsRender = false;
};
