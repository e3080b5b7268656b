// The worker thread of one add run of XqVideoModel.
//
// It walks the run's entries (files, folders, "apple:" names) in order, probes each file
// once with the media engine, refuses it with a message or builds its rows: one
// XqVideoItem per output profile (or per codec variant pair of the profile), with the
// separate audio files of an MXF video as companions; a CUE sheet becomes an XqCUEItem
// with one XqCUEMediaItem per track. Every item is built here, moved to the model's
// thread and then handed over by a signal that the model connects as a blocking queued
// connection; from that signal on the item belongs to the receiver.
//
// The loader reads nothing of the GUI-owned model: setLoadParam, called on the model's
// thread, copies the requested profiles and the naming switch into a snapshot
// (XqLoadSnapshot); the model pointer only goes into the items it builds.
//
// While the current file is handed over, the next files of the walk may already be
// probed on worker threads (look-ahead); rows are still delivered in walk order and the
// same signals are emitted as without it.
//
// Two flags end a run early, both atomics set from the GUI thread: setUserCanceled()
// (the user's cancel: the entry in progress is completed, then the walk stops) and the
// base's requestCancel() (the model is going away: nothing more is handed over, items
// not yet handed over are deleted here).
#pragma once

#include "xqloaderthread.h"
#include "xqloadsnapshot.h"

#include <QFileInfoList>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <memory>

class AVFileMediaInfo;
class CIInputFile;
class XqCUEItem;
class XqCUEMediaItem;
class XqFileInputFilter;
class XqProfileItem;
class XqVideoItem;
class XqVideoModel;

class XqLoadFilesThread : public XqLoaderThread
{
    Q_OBJECT
public:
    explicit XqLoadFilesThread(QObject *parent = nullptr);
    ~XqLoadFilesThread() override;

    void setLoadParam(QStringList paths, bool requireAudio, const QSize &thumbnailSize,
                      XqFileInputFilter *filter, XqVideoModel *model,
                      const QList<QModelIndex> &profileIndexes, bool splitVariants);
    // The user asked to stop; safe from any thread, at any time: the entry in progress is
    // completed, then the walk stops.
    void setUserCanceled() override;
    bool isUserCanceled() const { return canceled.load(); }

    static bool isCUEFile(const QString &path);
    static bool isMXFFile(const QString &path);
    static bool isCUEFileSupported();
    static bool mustHaveVideoStream();
    static bool isAppleName(const QString &path);

    // The entries of a folder as every add walk sees them: directories and files, hidden
    // and system entries left out, sorted by name regardless of case with directories
    // after files. Symbolic links to directories are left out, so that a link to an
    // ancestor cannot make a walk endless; links to files are kept.
    static QFileInfoList folderEntries(const QString &folder);

    // Number of worker threads that probe ahead of the walk; 0 probes each file only when
    // the walk reaches it. Applies to loaders started afterwards. By default it follows the
    // number of cores (one less, from 2 to 8).
    static void setLookAheadWorkers(int workers);
    static int lookAheadWorkers();

    // The pointer types of the hand-over signals under the names the connections use.
    static void registerMetaTypes();

Q_SIGNALS:
    void startLoadSingleFile(QString strFilePath);
    void loadFileResult(QString strFilePath, bool bLoadResult, QString strError,
                        XqVideoItem *pVideoItem);
    void loadedCUEMediaFile(XqCUEItem *pCUEItem, XqCUEMediaItem *pMediaFile, QString strFilePath,
                            bool bfirst);

protected:
    void run() override;

    void loadPaths(QStringList paths);
    bool loadDirFiles(const QString &folder, bool requireAudio);
    void loadSingleFile(const QString &path, bool requireAudio);
    bool checkFileInfo(const QString &path, QString &error, bool requireAudio,
                       AVFileMediaInfo *info, QImage &thumbnail, bool &hasThumbnail) const;
    bool loadCUEFile(const QString &cuePath, QString &error, bool requireAudio,
                     const QModelIndex &profileIndex, XqCUEItem **sheetItem);

private:
    class LookAhead;
    struct Probe;

    bool isStopping() const;
    // The extension the filter is asked about.
    static QString filterExtension(const QString &path);
    // Files of a walk that the look-ahead may probe before the walk reaches them.
    bool isLookAheadCandidate(const QFileInfo &entry) const;
    // The look-ahead candidates of the entries in the order the walk reaches them.
    void planWalk(const QStringList &entries, QStringList &plan) const;
    void planFolder(const QString &folder, QStringList &plan) const;
    void planLookAhead(const QStringList &files);
    // The probe of path: the look-ahead's when it has one, else probed now.
    void probe(const QString &path, bool requireAudio, Probe &result);
    QList<CIInputFile *> gatherCompanions(const QString &path, bool requireAudio,
                                          QString &error) const;
    void makeRows(const QString &path, const Probe &probe, const QList<CIInputFile *> &companions,
                  const QString &error);
    // A row of path for the requested profile (or the given variant of it), with the
    // companions added; null when the row refuses the file.
    XqVideoItem *buildRow(const QString &path, const XqLoadSnapshot::Profile &entry,
                          const Probe &probe, const QList<CIInputFile *> &companions,
                          const XqProfileItem *variant = nullptr) const;
    bool makeRow(const QString &path, const XqLoadSnapshot::Profile &entry, const Probe &probe,
                 const QList<CIInputFile *> &companions, const QString &error);
    // The snapshot's entry of a requested profile index, null for another index.
    const XqLoadSnapshot::Profile *snapshotProfile(const QModelIndex &index) const;
    bool handOver(const QString &path, bool ok, const QString &error, XqVideoItem *row);

    QStringList paths;
    bool requireAudio = false;
    std::atomic<bool> canceled {false};
    XqFileInputFilter *filter = nullptr;
    XqVideoModel *model = nullptr;
    QSize thumbnailSize {-1, -1};
    QList<QModelIndex> profileIndexes;
    bool splitVariants = false;
    XqLoadSnapshot m_snapshot;
    std::unique_ptr<LookAhead> m_lookAhead;
};
