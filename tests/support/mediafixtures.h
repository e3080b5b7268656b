// Small media files made at test time with the ffmpeg command.
//
// A MediaFixtures works in one folder (a QTemporaryDir of the test). Each
// fixture is made once per folder and reused by later calls; files appear
// under their final name only when complete. A maker returns the file's path,
// or an empty string with the reason in lastError() (ffmpeg missing, failed
// or timed out), so a test can QVERIFY2 on it with a clear message.
#pragma once

#include <QString>
#include <QStringList>

class MediaFixtures
{
public:
    explicit MediaFixtures(const QString &folder);

    QString folder() const { return m_folder; }
    QString lastError() const { return m_error; }
    // The ffmpeg command that is run ($XQ_FFMPEG, else "ffmpeg" on PATH).
    static QString ffmpegProgram();

    // 2 s, 320x240 H.264 with sample aspect 4:3 (display 16:9) at 25 fps,
    // AAC stereo 44.1 kHz, language "eng".
    QString videoMp4();
    // Mono 8 kHz PCM of exactly that many milliseconds.
    QString wav(int milliseconds);
    // 1 s Matroska, 64x48 video, three audio tracks (mono "eng", stereo "fre",
    // 5.1 "jpn") and one subtitle track "ger".
    QString multiAudioMkv();
    // 1 s, 8x8 H.264 video without audio.
    QString tinyVideo();
    // 2 s MP3 with a PNG cover picture (an attached picture, not a video).
    QString coverArtMp3();
    // 1 s MP4, H.264 and AAC, CENC-encrypted (AES-CTR).
    QString encryptedMp4();
    // 1 s BDAV transport stream (m2ts): MPEG-2 video on PID 0x1011, AC-3 "eng"
    // on PID 0x1100, MP2 "fre" on PID 0x1101.
    QString m2ts();
    // The m2ts laid out as stream file N of a Blu-ray folder DISC:
    // DISC/BDMV/STREAM/%05d.m2ts and DISC/BDMV/STREAM/SSIF/%05d.ssif.
    // Returns DISC.
    QString blurayFolder(int streamNumber);
    // 1 s Matroska, 128x48 side-by-side video marked stereo_mode left_right.
    QString stereoMkv();
    // 1 s H.264 in MP4 with frame-packing SEI (side by side) in the stream.
    QString framePackedMp4();
    // An empty file named empty.mp4.
    QString zeroByte();
    // The first 4 KiB of videoMp4() (its index lies at the end): a damaged file.
    QString truncatedMp4();
    // H.264 and 48 kHz AAC in MPEG-TS whose key frames are far apart: 8 s with
    // x264's default GOP (one key frame), or 30 s with a key frame every 12 s.
    QString sparseKeyFrameTs(bool longGop);
    // 96x64 H.264 in MP4, red above blue, with a display matrix that turns it by
    // degrees counter-clockwise as FFmpeg's "rotate" tag writes it (90: red left).
    QString rotatedMp4(int degrees);
    // 3 s VP8 and Opus WebM written as a live recorder writes it: no duration
    // element and no cues.
    QString liveWebm();
    // 16x64 FFV1 in NUT with the sample aspect 1:2100000000, whose display aspect
    // (1:8400000000) does not fit two ints.
    QString absurdAspectNut();
    // A 64x48 PNG picture named picture.mkv.
    QString pictureNamedMkv();
    // 3 s, 160x120 H.264 at 25 fps (a key frame every 10 frames), the left half red and the
    // right half blue, with 44.1 kHz stereo AAC.
    QString halvesMp4();
    // The same picture and sound for 4 s in Matroska (which states its length), cut after
    // 40 % of its bytes: a file that ends part way.
    QString cutShortMkv();
    // A 32x32 opaque green PNG picture (a watermark).
    QString greenPng();
    // A text file named notapicture.png.
    QString notAPicturePng();

    // Runs ffmpeg with these arguments (after -y -hide_banner -loglevel error)
    // into target, written first under a temporary name; bounded wait.
    bool runFfmpeg(const QStringList &arguments, const QString &target, int timeoutMs = 60000);

private:
    QString make(const QString &fileName, const QStringList &arguments);
    QString path(const QString &fileName) const;

    QString m_folder;
    QString m_error;
};
