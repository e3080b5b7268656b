// The worker thread of one Blu-ray load of XqVideoModel.
//
// It reads the disc through a reader of its own (QXQBDInfoWrapper, made with the worker and
// deleted with it) in one of two load modes: 1, the playlists of 10 s or more, longest first;
// 0, the stream files of the disc's STREAM folder. Every playlist or stream file that probes
// with a picture or sound (and lasts a second) becomes an XqBDMediaItem under one XqBDItem;
// with the product switch "enable3DInput", 3D forms ("ubd3d:", "ubf3d:") follow at the end.
//
// Items are built here with no Qt parent, moved to the model's thread and handed over by
// LoadedBDItems, which the model connects as a blocking queued connection: the 2D items one at
// a time, the 3D ones as one list at the end; the disc node goes with the first delivery and
// belongs to the model from then on. A disc that does not read (no STREAM folder, no stream
// file that opens), or that left the drive (stopDelivery), ends the run with BDLost, which
// hands the disc node over too. A node that was never handed over is deleted by the run.
//
// The profile of the first outputs is copied on the model's thread by setLoadParam
// (XqLoadSnapshot); the worker never reads the GUI-owned profile model.
//
// Stopping: userCanceled() (the user's cancel, from the GUI thread) starts no further playlist
// or stream file; stopDelivery() (from a hand-over) has later items made and deleted; the
// base's requestCancel() (the model is going away) hands nothing more over.
#pragma once

#include "xqdiscstreams.h"
#include "xqloaderthread.h"
#include "xqloadsnapshot.h"

#include <qxqbdinfowrapper.h>

#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <atomic>

class AVFileMediaInfo;
class XqBDItem;
class XqBDMediaItem;
class XqVideoModel;
class XqVideoModelItem;

class XqLoadBDThread : public XqLoaderThread
{
    Q_OBJECT
public:
    XqLoadBDThread();
    ~XqLoadBDThread() override;

    // name: the volume name (may be empty); path: the disc or the folder holding BDMV or
    // BDAV; mode: 1 playlists, 0 stream files. The bool is taken for the host's interface and
    // not used.
    void setLoadParam(const QString &name, const QString &path, int mode, XqVideoModel *model, bool,
                      const QModelIndex &profileIndex);

    bool isSucceeded() const { return succeeded; }
    // Nothing usable was found on a disc that reads well: it may be of a newer version.
    bool isNewBDVersion() const { return newVersion; }
    bool isEncrypted() const { return encrypted; }
    // "Succeed." when the run succeeded, else its failure text.
    QString resultMessage() const;
    // The disc path as the run uses it ("/" separators, no trailing "/") and the disc's name.
    QString discPath() const { return bdPath; }
    QString discName() const { return bdName; }
    // The disc left the drive: items are made on but deleted instead of handed over, and the
    // run ends with BDLost. From the model's thread, inside a hand-over.
    void stopDelivery() { deliver.store(false); }
    void setUserCanceled() override { userCanceled(); }

    // A stream file has a 3D form: STREAM/SSIF/<its number>.ssif beside it.
    static bool is3DStreamFile(const QString &discPath, const QString &fileName);
    // The number a disc file is named by ("00800.mpls" and "00800.m2ts" give 800).
    static int fileNumber(const QString &fileName);
    // The disc's streams of an open playlist or stream file, as the merge takes them.
    static QList<XqDiscStream> playlistAudioStreams(QXQBDInfoWrapper *reader,
                                                    QXQBDInfoWrapper::PlaylistHandle handle);
    static QList<XqDiscStream> playlistSubtitleStreams(QXQBDInfoWrapper *reader,
                                                       QXQBDInfoWrapper::PlaylistHandle handle);
    static QList<XqDiscStream> bdFileAudioStreams(QXQBDInfoWrapper *reader);
    static QList<XqDiscStream> bdFileSubtitleStreams(QXQBDInfoWrapper *reader);
    // The pointer types of the hand-over signals under the names the connections use.
    static void registerMetaTypes();

Q_SIGNALS:
    void BDParserInfo(QString strInfo);
    void LoadedBDItems(int nLoadMode, XqBDItem *pBDItem, QList<XqVideoModelItem *> *pItems,
                       QString strBDPath, bool bFirst);
    void BDLost(XqBDItem *pBDItem);

public Q_SLOTS:
    void userCanceled();

protected:
    void run() override;
    // The run made its disc node (on this thread), for tests that follow what becomes of it.
    virtual void discNodeMade(XqBDItem *) { }

private:
    struct Probe;
    bool isStopping() const { return cancel.load() || isCancelRequested(); }
    void fail(const QString &message);
    void loadPlaylists(bool load2D, bool load3D);
    int createPlaylistItem(QXQBDInfoWrapper::PlaylistHandle handle, int number, bool showThumbnail,
                           QImage *picture);
    int create3DPlaylistItem(QXQBDInfoWrapper::PlaylistHandle handle, int number,
                             bool useThumbnail);
    void loadStreamFiles(bool load2D, bool load3D);
    int createStreamFileItems(const QString &fileName, bool showThumbnail, bool load2D,
                              bool load3D);
    // Probes path as the items need it; false when the probe fails.
    static bool probe(const QString &path, bool thumbnail, Probe *result);
    // A new item from a probe, keeping the probed streams the disc lists (with the disc's
    // languages) and filling its track maps from them; null when it cannot be made.
    XqBDMediaItem *makeItem(const QString &path, Probe &probe,
                            const QList<XqDiscStream> &listedAudio,
                            const QList<XqDiscStream> &listedSubtitles);
    // Hands items over (or deletes them once delivery is stopped); false when the model is
    // going away.
    bool deliverItems(QList<XqVideoModelItem *> &items);
    // The stream folder the disc reads from: BDMV/STREAM, else BDAV/STREAM; empty without.
    QString streamFolder() const;
    bool readsWell() const;
    // The engine's name of playlist or stream file number on this disc ("ubd:DISC/800").
    QString inputNameOf(const QString &scheme, int number) const;

    QXQBDInfoWrapper *reader;
    std::atomic<bool> cancel {false};
    bool succeeded = true;
    QString resultMessageText;
    bool newVersion = false;
    QString givenName;
    QString bdPath;
    QString bdName;
    XqVideoModel *model = nullptr;
    XqBDItem *discNode = nullptr;
    QList<XqVideoModelItem *> playlist3DItems;
    QList<XqVideoModelItem *> bdFile3DItems;
    int loadMode = 1;
    bool flag = false;
    QModelIndex profileIndex;
    XqLoadSnapshot snapshot;
    bool encrypted = false;
    bool delivered = false;
    std::atomic<bool> deliver {true};
    bool showThumbnails = false;
};
