// Blu-ray folders made at test time: the stream files are short BDAV transport streams made
// with the ffmpeg command (64x48 H.264 at 10 frames per second with a key frame every half
// second, AC-3 sound), and BdmvWriter lays out the disc index, the movie objects, the playlists
// and the clip information over them, so that libbluray reads the folder as a disc.
//
// A BdFixtures works in one folder (a QTemporaryDir of the test). Each disc is made once per
// folder and reused by later calls; a disc appears under its final name only when complete.
// A maker returns the folder holding BDMV (no trailing "/"), or an empty string with the
// reason in lastError(), so that a test can QVERIFY2 on it.
#pragma once

#include "bdmvwriter.h"
#include "mediafixtures.h"

#include <QList>
#include <QString>

class BdFixtures
{
public:
    struct Audio
    {
        int pid = 0x1100;
        QByteArray language; // the transport stream's own tag
    };
    enum class Ssif { None, Copy, SoundOnly };
    struct Clip
    {
        int number = 1;
        double seconds = 2;
        bool video = true;
        QList<Audio> audio;
        // CLIPINF/NNNNN.clpi is written (else the stream file stands alone).
        bool clipInfo = true;
        // Streams the clip information lists beyond those of the stream file (subtitles).
        QList<BdmvWriter::Stream> extraStreams;
        // STREAM/SSIF/NNNNN.ssif: none, a copy of the stream file, or one without picture.
        Ssif ssif = Ssif::None;
    };
    struct Playlist
    {
        int number = 0;
        int clip = 1;
        double seconds = 0; // from the clip's start; 0: all of it
        // The stream table; empty: the clip's streams.
        QList<BdmvWriter::Stream> streams;
    };

    static const int kVideoPid = 0x1011;

    explicit BdFixtures(const QString &folder);

    QString lastError() const { return m_error; }

    // The disc most tests use:
    // clips 00001 (12 s; sound 0x1100 "eng", 0x1101 "fre"; its clip information adds the
    //   subtitle 0x1200 "ger"), 00003 (5 s, sound 0x1100 "eng", no clip information, a sound-
    //   only SSIF/00003.ssif), 00004 (0.5 s, sound 0x1100) and 00012 (10.4 s, sound 0x1100
    //   "eng", SSIF/00012.ssif a copy);
    // playlists 00800 (clip 1 whole, 12 s; its table lists the picture, the sound 0x1100 as
    //   "jpn" and the subtitle 0x1200 "ger"), 00001 (clip 12 for 10.0 s), 00002 (clip 1 for
    //   9.9 s) and 00005 (clip 4, 0.5 s).
    QString standardDisc();
    // A disc of the clips and playlists given, named name; withIndex false leaves out
    // index.bdmv and MovieObject.bdmv.
    QString make(const QString &name, const QList<Clip> &clips, const QList<Playlist> &playlists,
                 bool withIndex = true);

    // Copies of the standard disc, damaged:
    // PLAYLIST/00800.mpls overwritten.
    QString damagedPlaylist();
    // CLIPINF/00001.clpi overwritten.
    QString damagedClipInfo();
    // Every playlist overwritten.
    QString damagedPlaylists();
    // A further playlist 00900 naming a clip 00099 that is not on the disc.
    QString missingClip();
    // Marked as AACS-protected (AACS/Unit_Key_RO.inf, AACS/MKB_RO.inf), with the payload of
    // every stream file's sound and picture packets scrambled.
    QString encryptedDisc();
    // Only BDMV/STREAM (no index.bdmv, movie objects, playlists or clip information).
    QString streamFilesOnly();

    // The standard clip's transport stream (for tests of a stream file alone).
    QString clipStream(const Clip &clip);

private:
    QString path(const QString &name) const;
    bool write(const QString &file, const QByteArray &data);
    template<typename Change> QString damagedCopy(const QString &name, Change change);

    MediaFixtures m_media;
    QString m_folder;
    QString m_error;
};
