// The job widget of a conversion record: converts the checked outputs of one media item,
// one output at a time, and shows how the current one goes.
//
// The widget is bound to an item and an output number (setCurrentItem for an item of the
// list, setMergeItem for the merge item of a merge run); onConvert() starts that output as
// an XqConvertJob, which copies the item's input records and the output record and owns
// the engine's converter wrapper until the output's job ends. The job's start, pause,
// progress, stop and log reports come out as the widget's own signals; every job started
// ends with exactly one convertStopped, also when it cannot be set up (then queued, with
// bError). The conversion manager binds the next output after each stop and starts it
// again; a host may also drive a widget on its own.
//
// The status page shows the state of the current output: an animation while it is being
// prepared and while it converts, a picture when it is complete or failed, a caption when
// it is being stopped or was cancelled. It is drawn only while the status is shown
// (initPreviewMovie, which the manager calls for the page it shows).
//
// The widget keeps only a guarded pointer to its item: an item deleted meanwhile leaves
// the widget unbound, and the running job goes on with its copies. GUI thread only.
#pragma once

#include "xqvideoeditor_export.h"
#include "xqvideomodelitem.h"

#include <QFrame>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

class CIInput;
class QLabel;
class QMovie;
class XqConvertJob;

namespace Ui {
class XqVideoConverter;
}

class XQVIDEOEDITOR_EXPORT XqVideoConverter : public QFrame
{
    Q_OBJECT
public:
    // What the status page shows.
    enum DisplayState {
        Display_Preprocessing = 0,
        Display_Converting = 1,
        Display_Complete = 2,
        Display_Failed = 3,
        Display_Stopping = 4,
        Display_Canceled = 5,
    };

    explicit XqVideoConverter(QWidget *parent = nullptr);
    ~XqVideoConverter() override;

    // Binds the item of index (an index of an XqVideoModel) and its n-th checked output;
    // false when the index names no item.
    bool setCurrentItem(const QModelIndex &index, int outputNumber);
    // Binds the merge item of a merge run; false for null.
    bool setMergeItem(XqVideoModelItem *item, int outputNumber);
    void setCPUAffinity(int mask);
    void setConvertThreadCount(int count);
    void setOnlyConvertGet();
    // A total the host keeps; m_nConvertFinish starts again from 0.
    void setTotalConvertLength(double seconds);

    XqVideoModelItem *getm_pXqVMItem() const { return m_pXqVMItem.data(); }
    int outputNumber() const { return m_outputNumber; }
    int getm_nConvertStart() const { return m_nConvertStart; }
    // Seconds of media the bound output is made from.
    double getm_nConvertLength() const { return m_nConvertLength; }
    // Seconds of the outputs already stopped.
    double getm_nConvertFinish() const { return m_nConvertFinish; }
    int getm_nConvertTotal() const { return m_nConvertTotal; }
    int displayState() const { return m_displayState; }
    // Why the last job failed; empty when it did not.
    QString lastErrorText() const { return m_lastErrorText; }
    // Whether a job of this widget has been started and has not stopped yet.
    bool isJobRunning() const;

    void clearWidget();
    void initPreviewMovie();
    void uninitPreviewMovie();
    // Draws a display state; outside 0..5 the stored one. The failed, stopping and
    // cancelled states are also stored.
    void updateUi(int state);
    void showAudioPriview(bool audioOnly);

public Q_SLOTS:
    void onConvert();
    void onPause();
    void onContinue();
    void onCancel();
    void showPreview(bool checked);

    // Reports of the current job.
    void onConvertStarted();
    void onConvertPaused();
    void onConvertStopped(bool bError, bool bCanceled);
    void onProgressChanged(double nProgress);
    void onGotOutputPicture();

Q_SIGNALS:
    void convertStarted();
    void convertPaused();
    void convertStopped(bool bError, bool bCanceled);
    // Seconds of media converted in the current output.
    void progressChanged(double nProgress);
    // The same plus the outputs already stopped.
    void totalProgressChanged(double nProgress);
    void gotOutputLog(const QString &strLog);

protected:
    void changeEvent(QEvent *event) override;

    // Copies of the bound item's input records; isMerge is always false (a merge is told
    // by the number of records).
    void collectInputs(QVector<CIInput> &inputs, bool &isMerge);
    // Sets the job length of the bound output.
    void collectTotalConvertLength();
    static void getOutput3DScreenInfo(int type3D, bool &split, bool &topBottom, bool &half);

private:
    bool bind(XqVideoModelItem *item, int outputNumber);
    void stopMovie();
    void startMovie(const QString &picture);
    void showPicture(const QString &picture);
    void showCaption(const QString &text);
    void hideCaption();

    Ui::XqVideoConverter *ui;
    QPointer<XqVideoModelItem> m_pXqVMItem;
    bool m_bound = false;
    int m_outputNumber = 0;
    XqConvertJob *m_job = nullptr; // a child; the current output's job until it stops
    int m_threadCount = 0;
    int m_nConvertStart = 0;
    double m_nConvertLength = 0;
    int m_nConvertTotal = 0;
    double m_nConvertFinish = 0;
    bool m_progressSeen = false;
    bool m_onlyConvertGet = false;
    bool m_previewOn = true;
    QLabel *m_caption = nullptr;
    QMovie *m_movie = nullptr;
    int m_displayState = Display_Preprocessing;
    bool m_statusShown = false;
    int m_cpuAffinity = 0;
    QString m_lastErrorText;
};
