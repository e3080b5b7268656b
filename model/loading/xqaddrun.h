// The add runs of a media list: requests waiting their turn, the run in progress with its
// progress and result dialogs, its loader thread, and the rows that the loader hands over.
//
// XqVideoModel owns one XqAddRun; its add operations and its loading slots forward here.
// A request is run 1 ms after it was made, from the model's event loop, once the run
// before it has ended; each request is run once. A run opens the modal progress dialog,
// counts the request's entries on its scanning page (folders recursively), makes the
// loader thread the request names (Request::makeLoader: the file loader unless told
// otherwise), starts it and runs the dialog until the loader has finished. Then the
// result dialog lists the refused entries and the model tells the host that rows were
// added.
//
// Loaders hand over in three ways, the same for every loader (files and discs): a
// first-level row (rowArrived), a child row of a node that arrives with its first child
// (childArrived: the node is listed with it), and a refused entry (entryRefused).
//
// A disc load (runDiscLoad) is a run too, made at once by the model's disc operations,
// which ask their own questions and show their own progress dialog and result: the run
// starts the loader, waits for it and schedules it for deletion, takes in its titles
// through childArrived and tells the host that rows were added. File requests made
// meanwhile wait for it.
// Every handed-over item gets output names unique in the list before it is listed. The
// loader thread itself reads only the snapshot that its setLoadParam took (see
// XqLoadSnapshot), never the model.
//
// The progress dialog shows the path, the result and the count at most every few
// hundredths of a second (the first and the last ones always): laying it out and
// painting it for every delivery would cost a long run more than the deliveries.
//
// Everything here runs on the model's thread.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;
class XqAddFileProcessingDlg;
class XqCUEItem;
class XqCUEMediaItem;
class XqLoaderThread;
class XqVideoModel;
class XqVideoModelItem;
class XqVideoModelItemContainer;

class XqAddRun : public QObject
{
    Q_OBJECT
public:
    struct Request;
    // Makes the loader of a request, set up and connected to the run's model, not started.
    using LoaderMaker = std::function<XqLoaderThread *(XqVideoModel *model, const Request &)>;

    struct Request
    {
        QStringList paths;
        bool requireAudio = false;
        QList<QModelIndex> profileIndexes;
        QPointer<QWidget> parent;
        // The progress dialog is titled "Add File" instead of its own title.
        bool singleFileTitle = false;
        bool outputNameWithProfileName = false;
        bool splitVariants = false;
        // Count the entries on the scanning page before the loader starts (files and
        // folders); a loader without entries to count leaves it off.
        bool countEntries = true;
        // Null: the file loader (XqLoadFilesThread).
        LoaderMaker makeLoader;
    };

    explicit XqAddRun(XqVideoModel *model);
    ~XqAddRun() override;

    // Stores the request and schedules the model's appendFilesImpl 1 ms later.
    void request(const Request &request);
    // Runs the first waiting request unless a run is open (the model's appendFilesImpl).
    void runNext();

    // The run in progress.
    XqAddFileProcessingDlg *dialog() const { return m_dialog; }
    bool outputNameWithProfileName() const { return m_outputNameWithProfileName; }

    // Deliveries from the loader (through the model's slots).
    void entryStarted(const QString &path);
    void rowArrived(XqVideoModelItem *row);
    // row: where a later child goes among the node's children (-1 appends).
    void childArrived(XqVideoModelItemContainer *node, XqVideoModelItem *child, bool first,
                      int row = -1);
    // Several children of a node in one hand-over: with first, the node is listed with them
    // at nodeRow (-1: at the end); otherwise they go in at row (-1: at the end), in one
    // announcement.
    void childrenArrived(XqVideoModelItemContainer *node, const QList<XqVideoModelItem *> &children,
                         bool first, int row = -1, int nodeRow = -1);
    void sheetTrackArrived(XqCUEItem *sheet, XqCUEMediaItem *track, bool first);
    void entryRefused(const QString &path, const QString &error);
    // The user's cancel: the loader completes its entry, then stops.
    void cancel();
    // The loader's finished(); the loader that finished (a late one is passed over).
    void loaderFinished(QObject *loader);

    // A disc load, run now: the caller has made the progress dialog and the loader (set up,
    // its hand-overs connected, not started). The loader is adopted and started, the dialog
    // runs modally until the loader's finished() accepts it, and the loader is waited for
    // (never terminated: while it still runs, the model's event loop keeps serving its
    // hand-overs) and scheduled for deletion. False, with the loader deleted and nothing
    // started, while another run is open.
    bool runDiscLoad(QDialog &dialog, XqLoaderThread *loader);
    bool isRunOpen() const { return m_dialog || m_loader; }

    // The file loader of a request: XqLoadFilesThread with the request's parameters, its
    // deliveries connected to the model's loading slots.
    static XqLoaderThread *makeFileLoader(XqVideoModel *model, const Request &request);

private:
    void scheduleNext();
    void delivered(bool ok);
    // What the progress dialog is to show, shown now or when the pause since the last
    // showing is over.
    void showProgress(const QString &path, const QString &result);
    void flushProgress();
    // Counts the request's entries as the progress maximum; false when the user canceled.
    bool countEntries(const Request &request, int &count);

    XqVideoModel *m_model;
    QList<Request> m_pending;
    // The run in progress.
    QPointer<QWidget> m_parent;
    bool m_outputNameWithProfileName = false;
    int m_loadedCount = 0;
    int m_failedCount = 0;
    QStringList m_failedPaths;
    QStringList m_failedReasons;
    XqAddFileProcessingDlg *m_dialog = nullptr;
    QPointer<XqLoaderThread> m_loader;
    QString m_shownPath;
    QString m_pendingPath;
    QString m_pendingResult;
    QElapsedTimer m_lastShown;
    QTimer m_showTimer;
};
