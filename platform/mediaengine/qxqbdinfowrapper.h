// Reader of a Blu-ray disc's structure with libbluray: playlists with their
// durations, 3D forms and streams, and single stream files with their streams.
//
// Owned and called by one loader thread; the statics (the cache of open disc
// handles used by "ubd:" probes) are called from the GUI thread. A playlist
// handle stays valid until closePlaylist() or the reader's destruction; one
// stream file is open at a time. Stream ids are PIDs, equal to the probe's
// sourceId of the same streams.
#pragma once

#include "mediaengine_export.h"

#include <QObject>
#include <QString>
#include <memory>

class MEDIAENGINE_EXPORT QXQBDInfoWrapper : public QObject
{
    Q_OBJECT
public:
    // One audio or subtitle stream of the disc.
    struct StreamInfo_s
    {
        int id = 0; // PID
        char codec[32] = {}; // coding name ("AC3", "DTS-HD MA", "PGS", ...)
        char language[64] = {}; // 3-letter code
    };
    struct Playlist;
    using PlaylistHandle = Playlist *;

    explicit QXQBDInfoWrapper(QObject *parent = nullptr);
    ~QXQBDInfoWrapper() override;

    bool isBDEncrypted(const QString &discPath);
    bool openBDDisc(const QString &discPath);
    int getPlaylistCount() const;
    // The playlist's file name, e.g. "00800.mpls".
    QString getPlaylistID(int index) const;
    bool openPlaylist(const QString &id, PlaylistHandle &handle);
    void closePlaylist(PlaylistHandle handle);
    double getPlaylistDuration(PlaylistHandle handle) const;
    bool getPlaylistHas3D(PlaylistHandle handle) const;
    int getPlaylistVideoStreamCount(PlaylistHandle handle) const;
    int getPlaylistAudioStreamCount(PlaylistHandle handle) const;
    int getPlaylistSubtitleStreamCount(PlaylistHandle handle) const;
    bool getPlaylistAudioStreamInfo(PlaylistHandle handle, int index, StreamInfo_s *info) const;
    bool getPlaylistSubtitleStreamInfo(PlaylistHandle handle, int index, StreamInfo_s *info) const;

    // fileName: a stream file of BDMV/STREAM, e.g. "00012.m2ts".
    bool openBDFile(const QString &discPath, const QString &fileName);
    int getBDFileVideoStreamCount() const;
    int getBDFileAudioStreamCount() const;
    int getBDFileSubtitleStreamCount() const;
    bool getBDFileAudioStreamInfo(int index, StreamInfo_s *info) const;
    bool getBDFileSubtitleStreamInfo(int index, StreamInfo_s *info) const;
    void closeBDFile();

    static void initBDCache(bool enable);
    static void resetBDCache();

private:
    struct Disc;
    std::unique_ptr<Disc> m_disc;
};
