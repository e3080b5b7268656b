// The worker thread of one DVD load of XqVideoModel.
//
// It reads the disc's structure through the model's DVD reader (lent for the run, not owned),
// probes every title of at least a second through its "udvd:" name, and builds one
// XqDVDTitleItem per usable title under one XqDVDItem, with a "Chapters" node when more than
// one of the title's parts lasts a second or more. Items are built here with no Qt parent (a
// title's chapter node and chapters are its Qt children), moved to the model's thread and
// handed over one title at a time by loadDVDItem, which the model connects as a blocking
// queued connection: from that signal on the title (and, with the first title, the disc node)
// belongs to the model. A run that hands over nothing, or whose delivery was stopped, ends
// with DVDLost.
//
// The profile of the titles' first outputs is copied on the model's thread by setLoadParam
// (XqLoadSnapshot); the worker never reads the GUI-owned profile model.
//
// The titles (and, with chapter pictures, the chapters) are probed ahead of the hand-overs on
// worker threads (XqProbeAhead, as many as the file loader's look-ahead); they are still
// built and handed over one after the other, in disc order.
//
// Stopping: userCanceled() (the user's cancel, from the GUI thread) lets no further title or
// chapter start and tells the reader; stopDelivery() (the disc left the drive) has later
// titles read and deleted instead of handed over; the base's requestCancel() (the model is
// going away) hands nothing more over. Titles whose packs read scrambled (CSS that could not
// be undone) are left out, and a run that finds nothing else says why.
//
// With a diagnostics folder (BqResourceMgr::testOutputDir) the run writes "Log.txt" there:
// the titles found, longest first, and, when the worker is deleted, the time the run took.
#pragma once

#include "xqloaderthread.h"
#include "xqloadsnapshot.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QXQDVDInfoWrapper;
class XqDVDItem;
class XqProbeAhead;
class XqDVDTitleItem;
class XqVideoModel;

// One title of the log: its whole seconds and its line.
struct DVDTitleLog
{
    int seconds = 0;
    QString text;
};
bool dvdTitleLogLessThan(const DVDTitleLog &left, const DVDTitleLog &right);

class XqLoadDVDThread : public XqLoaderThread
{
    Q_OBJECT
public:
    explicit XqLoadDVDThread(XqVideoModel *model);
    ~XqLoadDVDThread() override;

    // root: the folder holding VIDEO_TS with "/" separators and a trailing "/". The bool is
    // taken for the host's interface and not used.
    void setLoadParam(const QString &root, int parseMode, const QStringList &ifos,
                      QXQDVDInfoWrapper *reader, XqVideoModel *model, bool,
                      const QModelIndex &profileIndex);

    bool isSucceeded() const { return succeeded; }
    // "Succeed." when the run succeeded, else its failure text.
    QString resultMessage() const;
    bool hasLoadedTitles() const { return titlesDelivered; }
    bool isEncrypted() const { return encrypted; }
    // The disc left the drive: titles are read on but deleted instead of handed over, and no
    // further IFO is started. From the model's thread, inside a hand-over.
    void stopDelivery() { deliver.store(false); }
    void setUserCanceled() override { userCanceled(); }

    static QString audioCodingName(int codingType);
    // The pointer types of the hand-over signals under the names the connections use.
    static void registerMetaTypes();

Q_SIGNALS:
    void loadDVDItem(XqDVDItem *pXqDVDItem, XqDVDTitleItem *pDVDTitle, QString strDVDPath,
                     bool bFirst);
    void dvdParserInfo(QString strInfo);
    void DVDLost(XqDVDItem *pXqDVDItem);

public Q_SLOTS:
    void userCanceled();

private Q_SLOTS:
    void dvdParserMenu(int nCur, int nTotal);

protected:
    void run() override;

private:
    bool isStopping() const { return cancel.load() || isCancelRequested(); }
    // One title of the loaded IFO (index j within it); its hand-over, or its deletion.
    void loadTitle(int j, const QString &ifoName, int ifoIndex, int ifoCount);
    // Plans the probes the IFO loop will ask for, so that they run ahead of it.
    void planProbes();
    QString titlePath(int id) const;
    QString chapterPath(int id, int part) const;
    // The parts of title j of the loaded IFO that become chapters: none unless more than one
    // part lasts a second or more.
    QList<int> chapterParts(int j) const;
    void writeLog();
    void fail(const QString &message);

    QString resultMessageText;
    QString dvdRoot;
    QStringList ifoList;
    QXQDVDInfoWrapper *reader = nullptr;
    XqVideoModel *model = nullptr;
    std::atomic<bool> cancel {false};
    int parseMode = 1;
    QModelIndex profileIndex;
    XqLoadSnapshot snapshot;
    bool succeeded = true;
    std::unique_ptr<QElapsedTimer> logTimer;
    QString testFolder;
    bool loggingOn = false;
    QList<DVDTitleLog> titleLogs;
    bool titlesDelivered = false;
    bool encrypted = false;
    std::atomic<bool> deliver {true};

    // The run in progress.
    XqDVDItem *discNode = nullptr;
    bool firstDelivered = false;
    bool showTitleThumbnail = false;
    bool showChapterThumbnail = false;
    // A title was left out because its packs read scrambled.
    bool scrambledTitle = false;
    // Titles (by id) whose packs read scrambled.
    QHash<int, bool> scrambledIds;
    std::unique_ptr<XqProbeAhead> probes;
};
