// The clip dialog ("Clip"): the user cuts one source into segments while it plays in the
// dialog's own preview, then the host builds a clip item from them.
//
// Host calling order: construct; init(index) on a row the model lets be cut
// (XqVideoModel::isTrimCanPerformed) or on a clip or one of its segments; exec(); when it
// answered accepted, createNewTrimItem(&item, isEdit, profile index); then
// XqVideoModel::appendTrimItem(item), or editTrimItem(dialog.editTrimItem(), item) when isEdit
// came back true; delete the dialog. Until the host inserts the result the list is never
// changed: closing the dialog in any other way leaves it as it was.
//
// The segments live in the dialog's draft (XqClipDraft, a child object) and are shown by its
// segment list; the preview plays the whole source paused at its first frame. The first
// initialisation of the preview runs in a thread of its own (PreviewThread) so the dialog shows
// at once; until it has finished the dialog calls nothing on the preview (it counts as absent:
// position 0, no seeks), keeps every control that would use it disabled, and a close asked
// for meanwhile waits for its end. The destructor waits for that thread before it stops and
// releases the preview, so nothing the thread reads is deleted under it.
//
// A source that was never trimmed (trim length below half a second, converted whole by the
// engine) opens as one segment over the whole source. The draft keeps every segment at least
// one second long and inside the source, whatever is typed or dragged.
#pragma once

#include "xqvideoeditor_export.h"

#include <bqdialogbase.h>

#include <QImage>
#include <QModelIndex>
#include <QPointer>

class CIInput;
class PreviewThread;
class QMovie;
class QXQPreviewWrapper;
class XqClipDraft;
class XqTrimPieceWidget;
class XqVideoModelItem;

namespace Ui {
class XqTrimEditDialog;
}

class XQVIDEOEDITOR_EXPORT XqTrimEditDialog : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqTrimEditDialog(QWidget *parent = nullptr);
    ~XqTrimEditDialog() override;

    // Loads a source or a clip. False for an index without an XqVideoModel or an item, an
    // item without an input record, or a source shorter than one segment; nothing is loaded
    // and the dialog can still be closed.
    bool init(const QModelIndex &index);
    // The new clip item (not in the list yet) and whether it replaces editTrimItem(). False,
    // building nothing, for a null or occupied item argument or when nothing was loaded.
    bool createNewTrimItem(XqVideoModelItem **item, bool &isEdit, const QModelIndex &profileIndex);
    XqVideoModelItem *editTrimItem() const;
    XqVideoModelItem *editSrcItem() const;
    int currentSelItemIndex() const;
    // Whether the segments or the merge choice differ from what was loaded; in source mode
    // untouchedCountsAsSame false makes every cut count as changed.
    bool isModified(bool untouchedCountsAsSame) const;

    // The volume slider's value (0 to 100); answers whether sound is on.
    bool previewVolume(int &value) const;
    void setPreviewVolume(bool soundOn, int value);
    void initwaitemovie();

    // The preview, null until its first initialisation has finished.
    QXQPreviewWrapper *previewWrapper() const;
    bool isFirstPreviewInitDone() const { return m_firstInitDone; }

protected:
    int querySavingModification();
    void retranslateUi();
    void createNewPieceImpl(int position);
    void updateBtnTrimStartEndState(int position);
    void updatePieceCtrlButtonState();
    void updatePiecesInfo();
    void updateTrimRangeLabel();
    bool retrieveThumbnailFromOtherPiece(XqTrimPieceWidget *piece);
    bool isCachedImageUsable(double seconds) const;

    bool initXQPreview();
    bool initPlayer();
    void uninitXqPreview();
    void updatePlayPosition(int current, int total);

    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

protected Q_SLOTS:
    void postDialogInit();
    void onCurrentItemChanged(XqTrimPieceWidget *item);
    void onBtnTrimStartClicked();
    void onBtnTrimEndClicked();
    void onTrimSeekingBarTrimStartChanged(int value);
    void onTrimSeekingBarTrimEndChanged(int value);
    void onCurSelPieceWdgTrimStartChanged(int value);
    void onCurSelPieceWdgTrimEndChanged(int value);
    void onBtnPieceNewClicked();
    void onBtnPieceSplitClicked();
    void onPieceRemove();
    void onSeekDone(void *cookie);

    void onBtnPlayClicked();
    void onBtnPauseClicked();
    void onBtnStepFrameClicked();
    void onBtnPlayTrimClicked();
    void postBtnPlayTrimClicked();
    void onBtnStopClicked();
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewAutoPaused();
    void onPreviewStopped(bool bError);
    void postPreviewStopped();
    void onProgressChanged(int nProgress);
    void onTrimSeekingBarPlayPosPreChanged(int nAction);
    void onTrimSeekingBarPlayPosChanged(int nPlayPos);
    void onBtnSpeakerOnClicked();
    void onBtnSpeakerOffClicked();
    void onPreviewVolumeChanged();
    void onGotOutputOriginal(double timestamp);
    void onGotOutputLog(const QString &strLog);
    void onstackedWidgetCurrentidxchanged(int idx);
    void onThreadFinished();

private:
    // The play position in whole seconds; 0 without a usable preview.
    int playPosition() const;
    // The whole-source duration in seconds.
    int duration() const;
    // Gives the segment its start thumbnail, or asks the preview for it.
    void fetchStartThumbnail(XqTrimPieceWidget *piece, bool useCache);
    void seekTo(int seconds);
    void seekForThumbnail(XqTrimPieceWidget *piece, int seconds);
    // The trim bar, buttons and labels show the current segment as the draft holds it.
    void showCurrentRange();
    void setPreviewControlsEnabled(bool enabled);
    void applyVolume();

    Ui::XqTrimEditDialog *ui;
    XqClipDraft *m_draft;
    // The record the preview plays: the source with plain edit settings over its whole
    // length; read by the preview thread while that runs, and by nothing else.
    CIInput *m_previewInput;
    QXQPreviewWrapper *m_preview = nullptr;
    PreviewThread *m_thread = nullptr;
    // A row of the list; the list says when it goes (currentItemChanged).
    QPointer<XqTrimPieceWidget> m_current;
    int m_selectRow = -1;
    QMovie *m_movie = nullptr;
    int m_result = 0;
    bool m_loaded = false;
    bool m_seeking = false;
    bool m_section = false;
    bool m_firstInitDone = false;
    bool m_closePending = false;
    bool m_soundOn = true;
    // The preview started playing since the last initialisation; an error stop initialises
    // again only then, so a source that fails at once is not tried in a loop.
    bool m_playedSinceInit = false;
};
