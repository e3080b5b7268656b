// The conversion manager: runs one conversion run over the items the model's conversion
// preparation chose (or over the merge item of a merge run).
//
// It makes one job record per item, with a job page (XqVideoConverterPageWidget holding
// an XqVideoConverter) in its stacked widget, starts waiting records in list order up to
// the parallel limit, and converts each item's checked outputs one after another on the
// item's job widget. The host wires a run in this order: setVideoModel,
// setMaxConverterCount, setCPUAffinity, setOnlyConvertGet (when wanted), then
// setConvertItemsList or setConvertMergeItem, then startConvert. The manager has no
// signals: the host polls it by model index (getConvertstate, getConvertProgress,
// isConvertFinished...).
//
// The run's logic lives in XqConvertScheduler (the limit, the running count, pause,
// continue and cancel for all) and XqConvertRecord (one item's outputs in turn); the
// manager binds them to the job widgets and keeps the plain records below up to date for
// the host. A record holds a persistent index, so rows moved during the run keep their
// records; an item deleted during the run ends its record as failed. A cancelled record
// converts nothing more, and a failure on any output fails the record.
//
// The manager owns its records, pages and job widgets; the model is borrowed. GUI thread.
#pragma once

#include "xqvideoeditor_export.h"

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>
#include <memory>
#include <vector>

class XqConvertRecord;
class XqConvertScheduler;
class XqVideoConverter;
class XqVideoConverterPageWidget;
class XqVideoModel;
class XqVideoModelItem;

namespace Ui {
class XqVideoConverterManger;
}

enum ConvertState {
    Convert_Unknown = -1, // no record for that index
    Convert_Waiting = 0,
    Convert_Converting = 1,
    Convert_Paused = 2,
    Convert_Succeeded = 3,
    Convert_Canceled = 4,
    Convert_Failed = 5,
};

// One job record as the host reads it. The manager keeps it up to date.
struct VideoConverterManger
{
    QPersistentModelIndex index; // invalid in the record of a merge run
    XqVideoConverter *converter = nullptr;
    XqVideoConverterPageWidget *page = nullptr;
    int outputNumber = 0; // the checked output under conversion, 0-based
    int state = Convert_Waiting; // a ConvertState
    int percent = 0; // 0 to 99
    // productDataDir() + "/" + the current output's file name + ".txt"; for the host.
    QString logPath;
    double converted = 0; // seconds converted in the current output
    QString errorText; // why the record failed; empty unless it is Convert_Failed
};

class XQVIDEOEDITOR_EXPORT XqVideoConverterManger : public QFrame
{
    Q_OBJECT
public:
    explicit XqVideoConverterManger(QWidget *parent = nullptr);
    ~XqVideoConverterManger() override;

    void setVideoModel(XqVideoModel *model);
    // Jobs that may run at once; nothing starts while it is 0.
    void setMaxConverterCount(int count);
    // Set before the list: copied into each job when its record is made.
    void setCPUAffinity(int mask);
    void setOnlyConvertGet();

    // Makes a record and a page for each index whose item the model reports valid; the
    // first record's page is shown. Returns the number of pages.
    int setConvertItemsList(QList<QModelIndex> list);
    int setConvertMergeItem(XqVideoModelItem *item);

    void startConvert();
    void pauseConvert();
    void continueConvert();
    void cancleConvert();
    // Shows the page of the record of index.
    void setCurrentManger(QModelIndex index);

    VideoConverterManger *getManger(QModelIndex index);
    VideoConverterManger *getmangerbyconverter(XqVideoConverter *converter);
    // -1 (Convert_Unknown) without a record.
    ConvertState getConvertstate(QModelIndex index);
    int getConvertProgress(QModelIndex index);
    double getConvertLength(QModelIndex index);
    double getm_nConvertLength(QModelIndex index);
    // Why the record failed (the engine's last word, or what kept it from starting);
    // empty for a record that has not failed or an index without a record.
    QString getConvertError(QModelIndex index);
    // True once no job runs and none is left to start.
    bool isConvertFinished();

    // Appends text to the file at path in the local 8-bit encoding. The file is replaced
    // whole (old content and new text), never left half written; false when it cannot be
    // written or the encoding cannot hold the text.
    static bool writetologfile(QString path, QString text);

public Q_SLOTS:
    void onStartConvert();
    // Stops the record of index for good: false for an index without a record or a
    // record that has not been started.
    bool doStopConvert(QModelIndex index);

    // Reports of the job widgets (the sender's record).
    void onItemConvertStarted();
    void onItemConvertPaused();
    void onProgressChanged(double nProgress);
    void onItemConvertStopped(bool bError, bool bCanceled);
    void onGotOutputLog(QString strLog);

private:
    struct Entry;
    Entry *entryOf(const QModelIndex &index) const;
    Entry *entryOfSender() const;
    void makeRecord(const QModelIndex &index, XqVideoModelItem *mergeItem);
    void refresh(Entry *entry);

    Ui::XqVideoConverterManger *ui;
    QList<QModelIndex> m_list;
    std::vector<std::unique_ptr<Entry>> m_entries;
    Entry *m_current = nullptr;
    XqVideoModel *m_model = nullptr;
    XqVideoModelItem *m_mergeItem = nullptr;
    bool m_mergeMode = false;
    bool m_onlyConvertGet = false;
    int m_cpuAffinity = 0;
    std::unique_ptr<XqConvertScheduler> m_scheduler;
};
