/*
 * Makes small media files on demand for tests, mostly by having the ffmpeg command encode
 * generated patterns and tones, otherwise by writing or cutting files directly. A typical maker
 * joins input arguments from the helpers with codec and container options and hands them to
 * make(), which returns an existing file or lets runFfmpeg() create it. runFfmpeg() writes under a
 * partial name and renames on success, so a file under its final name counts as complete and is
 * reused. Failures give an empty string with the reason in m_error, which success does not clear,
 * so read it only after a failure.
 */
#include "mediafixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Arguments for one generated input, for example "-f lavfi -i
// testsrc2=size=320x240:rate=25:duration=2". Callers join several such lists, and the order of
// joining gives the input numbers that -map uses. The duration belongs to the source, so the
// encode ends by itself.
QStringList lavfiVideo(const QString &size, double seconds, int rate = 25)
{
    return {
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds)};
}

// A mono tone as one more input. Different frequencies keep several audio tracks in one file
// distinguishable.
QStringList lavfiSine(double seconds, int sampleRate, int frequency = 440)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                .arg(frequency)
                .arg(sampleRate)
                .arg(seconds)};
}

// Output options, so they have to follow every input in the list. The ultrafast preset also turns
// off scene cut detection, which leaves key frames to the GOP length alone; sparseKeyFrameTs()
// depends on that.
QStringList x264()
{
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"),  QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
}

} // namespace

// The path is made absolute so that later changes of the working directory do not move the
// fixtures. The folder itself is not created here.
MediaFixtures::MediaFixtures(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{ }

// XQ_FFMPEG wins over PATH and is returned without a check that it exists; a bad value shows up in
// runFfmpeg() as a failure to start. Unset and empty are treated alike. The result is empty when
// neither gives a program.
QString MediaFixtures::ffmpegProgram()
{
    const QString forced = qEnvironmentVariable("XQ_FFMPEG");
    if (!forced.isEmpty())
        return forced;
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString MediaFixtures::path(const QString &fileName) const
{
    return m_folder + QLatin1Char('/') + fileName;
}

// Runs ffmpeg with the arguments, which must not name an output, and leaves the result at target.
// Any earlier target is replaced, but only after the new file is complete.
bool MediaFixtures::runFfmpeg(const QStringList &arguments, const QString &target, int timeoutMs)
{
    const QString program = ffmpegProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("The ffmpeg command is not installed (needed to make the media "
                                 "fixtures; set XQ_FFMPEG or put ffmpeg on PATH).");
        return false;
    }
    const QFileInfo info(target);
    // The partial file lies in the target's own folder, so the final rename stays on one file
    // system. For "tone-250ms.wav" it is ".partial-tone-250ms.wav".
    const QString partial = info.path() + QStringLiteral("/.partial-") + info.completeBaseName()
        + QLatin1Char('.') + info.suffix();
    // -y overwrites a partial file left by an interrupted run instead of asking, and -nostdin
    // keeps ffmpeg from waiting for input. With the log level at error, the captured output is
    // short enough to quote in m_error.
    QStringList args
        = {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
           QStringLiteral("error"), QStringLiteral("-nostdin")};
    args += arguments;
    // The extension of the partial name keeps ffmpeg's format guess right.
    args << partial;
    QProcess process;
    // ffmpeg reports errors on stderr; merging the channels lets the single readAll() below pick
    // them up.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        m_error = QStringLiteral("Could not start %1: %2").arg(program, process.errorString());
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The process is killed and waited for before its output is removed, so that it does not
        // go on writing to the file.
        process.kill();
        process.waitForFinished(5000);
        m_error = QStringLiteral("ffmpeg timed out making %1").arg(target);
        QFile::remove(partial);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("ffmpeg failed making %1: %2")
                      .arg(target, QString::fromLocal8Bit(process.readAll()));
        QFile::remove(partial);
        return false;
    }
    // QFile::rename() does not overwrite, so an old target has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        m_error = QStringLiteral("Could not move %1 to %2").arg(partial, target);
        return false;
    }
    return true;
}

// Reuse goes by file name alone and the arguments are not compared. Any parameter that changes the
// content must therefore be part of the name, as in wav() and sparseKeyFrameTs().
QString MediaFixtures::make(const QString &fileName, const QStringList &arguments)
{
    const QString target = path(fileName);
    if (QFileInfo::exists(target))
        return target;
    return runFfmpeg(arguments, target) ? target : QString();
}

QString MediaFixtures::videoMp4()
{
    QStringList a = lavfiVideo(QStringLiteral("320x240"), 2) + lavfiSine(2, 44100);
    // Pixels of 4:3 on a 320x240 frame give a display aspect of 4/3 * 4/3 = 16:9, so the stored
    // size and the shown shape differ.
    a << QStringLiteral("-vf") << QStringLiteral("setsar=4/3");
    a += x264();
    a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-ac")
      << QStringLiteral("2") << QStringLiteral("-metadata:s:a:0") << QStringLiteral("language=eng");
    return make(QStringLiteral("video.mp4"), a);
}

QString MediaFixtures::wav(int milliseconds)
{
    // Dividing by 1000.0 keeps fractions of a second: 250 ms becomes 0.25 s, which is 2000 samples
    // at 8000 Hz.
    QStringList a = lavfiSine(milliseconds / 1000.0, 8000);
    a << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    return make(QStringLiteral("tone-%1ms.wav").arg(milliseconds), a);
}

QString MediaFixtures::multiAudioMkv()
{
    // ffmpeg reads the subtitle from a real file, so it is written beside the fixtures first. Its
    // one cue ends at 0.9 s, inside the 1 s clip.
    const QString srt = path(QStringLiteral("subtitle.srt"));
    if (!QFileInfo::exists(srt)) {
        QFile file(srt);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("Could not write %1").arg(srt);
            return QString();
        }
        file.write("1\n00:00:00,000 --> 00:00:00,900\nHallo\n\n");
    }
    QStringList a = lavfiVideo(QStringLiteral("64x48"), 1) + lavfiSine(1, 48000, 300)
        + lavfiSine(1, 48000, 500) + lavfiSine(1, 48000, 700);
    // Added after the video (input 0) and the three tones (1 to 3), the subtitle becomes input 4,
    // as the maps below expect.
    a << QStringLiteral("-i") << srt;
    // Without explicit maps ffmpeg would pick just one audio stream.
    a << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-map")
      << QStringLiteral("1") << QStringLiteral("-map") << QStringLiteral("2")
      << QStringLiteral("-map") << QStringLiteral("3") << QStringLiteral("-map")
      << QStringLiteral("4");
    a += x264();
    // The three tracks differ in channel count (1, 2 and 6) as well as in language and tone, so a
    // test can tell which one was chosen.
    a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-ac:a:0")
      << QStringLiteral("1") << QStringLiteral("-ac:a:1") << QStringLiteral("2")
      << QStringLiteral("-ac:a:2") << QStringLiteral("6") << QStringLiteral("-c:s")
      << QStringLiteral("srt") << QStringLiteral("-metadata:s:a:0")
      << QStringLiteral("language=eng") << QStringLiteral("-metadata:s:a:1")
      << QStringLiteral("language=fre") << QStringLiteral("-metadata:s:a:2")
      << QStringLiteral("language=jpn") << QStringLiteral("-metadata:s:s:0")
      << QStringLiteral("language=ger");
    return make(QStringLiteral("multiaudio.mkv"), a);
}

QString MediaFixtures::tinyVideo()
{
    QStringList a = lavfiVideo(QStringLiteral("8x8"), 1);
    a += x264();
    return make(QStringLiteral("tiny.mp4"), a);
}

QString MediaFixtures::coverArtMp3()
{
    QStringList a = lavfiSine(2, 44100);
    // At 25 frames per second, 0.04 s is exactly one frame, which becomes the cover.
    a << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
      << QStringLiteral("color=c=red:size=64x64:duration=0.04:rate=25");
    // The attached_pic disposition marks the PNG stream as cover art, not as a video track; -map
    // is given for both inputs so that tone and picture are both taken.
    a << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-map")
      << QStringLiteral("1") << QStringLiteral("-frames:v") << QStringLiteral("1")
      << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-c:v")
      << QStringLiteral("png") << QStringLiteral("-disposition:v:0")
      << QStringLiteral("attached_pic") << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    return make(QStringLiteral("cover.mp3"), a);
}

QString MediaFixtures::encryptedMp4()
{
    // The streams are encoded as usual and the MP4 muxer encrypts the samples, so the container
    // structure and track list can still be read without the key.
    QStringList a = lavfiVideo(QStringLiteral("64x48"), 1) + lavfiSine(1, 44100);
    a += x264();
    a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-encryption_scheme")
      << QStringLiteral("cenc-aes-ctr") << QStringLiteral("-encryption_key")
      << QStringLiteral("76a6c65c5ea762046bd749a2e632ccbb") << QStringLiteral("-encryption_kid")
      << QStringLiteral("a7e61c373e219033c21091fa607bf3b8");
    return make(QStringLiteral("encrypted.mp4"), a);
}

QString MediaFixtures::m2ts()
{
    QStringList a = lavfiVideo(QStringLiteral("160x120"), 1) + lavfiSine(1, 48000, 300)
        + lavfiSine(1, 48000, 600);
    // Streams are mapped as video, then AC-3, then MP2, and -streamid uses these output indexes to
    // set the PIDs 0x1011, 0x1100 and 0x1101. The m2ts mode writes 192-byte packets, each with a
    // 4-byte header before the usual 188 bytes.
    a << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-map")
      << QStringLiteral("1") << QStringLiteral("-map") << QStringLiteral("2")
      << QStringLiteral("-c:v") << QStringLiteral("mpeg2video") << QStringLiteral("-c:a:0")
      << QStringLiteral("ac3") << QStringLiteral("-c:a:1") << QStringLiteral("mp2")
      << QStringLiteral("-metadata:s:a:0") << QStringLiteral("language=eng")
      << QStringLiteral("-metadata:s:a:1") << QStringLiteral("language=fre")
      << QStringLiteral("-streamid") << QStringLiteral("0:0x1011") << QStringLiteral("-streamid")
      << QStringLiteral("1:0x1100") << QStringLiteral("-streamid") << QStringLiteral("2:0x1101")
      << QStringLiteral("-f") << QStringLiteral("mpegts") << QStringLiteral("-mpegts_m2ts_mode")
      << QStringLiteral("1");
    return make(QStringLiteral("stream.m2ts"), a);
}

// Builds only the stream folders of a disc, with no playlists or index. Calls with different
// numbers add to the same DISC folder, so earlier streams stay there.
QString MediaFixtures::blurayFolder(int streamNumber)
{
    const QString source = m2ts();
    if (source.isEmpty())
        return QString();
    const QString disc = path(QStringLiteral("DISC"));
    const QString stream = disc + QStringLiteral("/BDMV/STREAM");
    // Five digits with leading zeros: number 1 gives 00001.m2ts and SSIF/00001.ssif. Both are
    // plain copies of the same m2ts, so the ssif holds no interleaved second view.
    const QString m2tsFile = stream + QString::asprintf("/%05d.m2ts", streamNumber);
    const QString ssifFile = stream + QString::asprintf("/SSIF/%05d.ssif", streamNumber);
    if (!QDir().mkpath(stream + QStringLiteral("/SSIF"))) {
        m_error = QStringLiteral("Could not make %1").arg(stream);
        return QString();
    }
    for (const QString &file : {m2tsFile, ssifFile}) {
        if (!QFileInfo::exists(file) && !QFile::copy(source, file)) {
            m_error = QStringLiteral("Could not copy %1 to %2").arg(source, file);
            return QString();
        }
    }
    return disc;
}

QString MediaFixtures::stereoMkv()
{
    QStringList a = lavfiVideo(QStringLiteral("128x48"), 1);
    a += x264();
    // Here the side by side layout is recorded in the Matroska track, whereas framePackedMp4()
    // records it in the H.264 stream. Each eye gets 64x48 of the 128x48 frame.
    a << QStringLiteral("-metadata:s:v:0") << QStringLiteral("stereo_mode=left_right");
    return make(QStringLiteral("stereo.mkv"), a);
}

QString MediaFixtures::framePackedMp4()
{
    QStringList a = lavfiVideo(QStringLiteral("128x48"), 1);
    a += x264();
    // Value 3 is side by side in the frame packing message that x264 writes into the video stream.
    a << QStringLiteral("-x264-params") << QStringLiteral("frame-packing=3");
    return make(QStringLiteral("framepacked.mp4"), a);
}

// Truncated anew on each call, so the file is empty even if something wrote to it in between.
QString MediaFixtures::zeroByte()
{
    const QString target = path(QStringLiteral("empty.mp4"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("Could not write %1").arg(target);
        return QString();
    }
    return target;
}

QString MediaFixtures::truncatedMp4()
{
    const QString target = path(QStringLiteral("truncated.mp4"));
    if (QFileInfo::exists(target))
        return target;
    const QString source = videoMp4();
    if (source.isEmpty())
        return QString();
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Could not write %1").arg(target);
        return QString();
    }
    // The MP4 muxer writes its index (moov) after the media data by default, so the first 4 KiB
    // hold the file type and the start of the data but no index.
    const QByteArray head = in.read(4096);
    // flush() brings out write errors that buffering would hide. On failure the file is removed,
    // or the existence check above would return it next time.
    if (head.size() < 4096 || out.write(head) != head.size() || !out.flush()) {
        out.remove();
        m_error = QStringLiteral("Could not write the first 4 KiB of %1 to %2").arg(source, target);
        return QString();
    }
    return target;
}

QString MediaFixtures::sparseKeyFrameTs(bool longGop)
{
    // At 25 frames per second the short clip has 200 frames, below x264's default key frame
    // interval of 250, so only the first is a key frame. The long one has 750 frames with an
    // interval of 300, which puts key frames at 0, 12 and 24 s.
    const int seconds = longGop ? 30 : 8;
    QStringList a = lavfiVideo(QStringLiteral("64x48"), seconds) + lavfiSine(seconds, 48000);
    a += x264();
    if (longGop)
        a << QStringLiteral("-g") << QStringLiteral("300");
    a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-f")
      << QStringLiteral("mpegts");
    return make(longGop ? QStringLiteral("gop12s.ts") : QStringLiteral("onekey.ts"), a);
}

QString MediaFixtures::rotatedMp4(int degrees)
{
    const QString target = path(QStringLiteral("rotated%1.mp4").arg(degrees));
    if (QFileInfo::exists(target))
        return target;
    // The upright source, red above blue in a 96x64 frame, is encoded once and shared by all
    // angles. The rotated files carry the same pixels and differ only in metadata, so the colours
    // show whether a player applied the rotation.
    const QString plain = path(QStringLiteral("redoverblue.mp4"));
    if (!QFileInfo::exists(plain)) {
        QStringList a = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("color=c=red:s=96x32:d=2,format=yuv420p[a];"
                                        "color=c=blue:s=96x32:d=2,format=yuv420p[b];"
                                        "[a][b]vstack[out0]")};
        a += x264();
        if (!runFfmpeg(a, plain))
            return QString();
    }
    // FFmpeg writes the display matrix only when it copies the stream.
    const QStringList a = {QStringLiteral("-i"),
                           plain,
                           QStringLiteral("-c"),
                           QStringLiteral("copy"),
                           QStringLiteral("-metadata:s:v:0"),
                           QStringLiteral("rotate=%1").arg(degrees)};
    return runFfmpeg(a, target) ? target : QString();
}

QString MediaFixtures::liveWebm()
{
    QStringList a = lavfiVideo(QStringLiteral("64x48"), 3) + lavfiSine(3, 48000);
    // With -live the muxer writes for a stream that cannot be rewound, so the file carries no
    // total duration and no seek index.
    a << QStringLiteral("-c:v") << QStringLiteral("libvpx") << QStringLiteral("-deadline")
      << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
      << QStringLiteral("-c:a") << QStringLiteral("libopus") << QStringLiteral("-live")
      << QStringLiteral("1") << QStringLiteral("-f") << QStringLiteral("webm");
    return make(QStringLiteral("live.webm"), a);
}

QString MediaFixtures::absurdAspectNut()
{
    QStringList a = lavfiVideo(QStringLiteral("16x64"), 1);
    // The max value lets setsar keep the extreme ratio instead of rounding it to small terms. The
    // display aspect becomes 16/64 divided by 2100000000, or 1 to 8400000000, whose second term
    // does not fit in 32 bits.
    a << QStringLiteral("-vf") << QStringLiteral("setsar=sar=1/2100000000:max=2147483647")
      << QStringLiteral("-c:v") << QStringLiteral("ffv1") << QStringLiteral("-f")
      << QStringLiteral("nut");
    return make(QStringLiteral("absurdaspect.nut"), a);
}

QString MediaFixtures::pictureNamedMkv()
{
    // A PNG picture under a video extension: -f image2 overrides the format that ffmpeg would
    // guess from ".mkv", and -update 1 allows a single file name without a number pattern. The
    // colour source has no end, so -frames:v 1 stops it.
    const QStringList a = {QStringLiteral("-f"),        QStringLiteral("lavfi"),
                           QStringLiteral("-i"),        QStringLiteral("color=c=green:s=64x48"),
                           QStringLiteral("-frames:v"), QStringLiteral("1"),
                           QStringLiteral("-c:v"),      QStringLiteral("png"),
                           QStringLiteral("-f"),        QStringLiteral("image2"),
                           QStringLiteral("-update"),   QStringLiteral("1")};
    return make(QStringLiteral("picture.mkv"), a);
}

namespace {

// Red on the left and blue on the right, 80 pixels each, in a 160x120 frame. The single arg() call
// fills both %1 places. A GOP of 10 frames puts a key frame every 0.4 s, which gives seeks close
// targets.
QStringList halvesAndTone(double seconds)
{
    QStringList a = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("color=c=red:s=80x120:r=25:d=%1,format=yuv420p[a];"
                                    "color=c=blue:s=80x120:r=25:d=%1,format=yuv420p[b];"
                                    "[a][b]hstack[out0]")
                         .arg(seconds)};
    a += lavfiSine(seconds, 44100);
    a += x264();
    a << QStringLiteral("-g") << QStringLiteral("10") << QStringLiteral("-c:a")
      << QStringLiteral("aac") << QStringLiteral("-ac") << QStringLiteral("2");
    return a;
}

} // namespace

QString MediaFixtures::halvesMp4()
{
    return make(QStringLiteral("halves.mp4"), halvesAndTone(3));
}

QString MediaFixtures::cutShortMkv()
{
    const QString target = path(QStringLiteral("cutshort.mkv"));
    if (QFileInfo::exists(target))
        return target;
    const QString whole = make(QStringLiteral("halves4s.mkv"), halvesAndTone(4));
    if (whole.isEmpty())
        return QString();
    QFile in(whole);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Could not write %1").arg(target);
        return QString();
    }
    // Multiplying before dividing keeps the integer result exact to the byte: 100005 bytes give
    // 40002. The header at the start still states the full length of about 4 s, while the data
    // ends well before it.
    const QByteArray head = in.read(in.size() * 4 / 10);
    if (out.write(head) != head.size() || !out.flush()) {
        out.remove();
        m_error = QStringLiteral("Could not write %1").arg(target);
        return QString();
    }
    return target;
}

QString MediaFixtures::greenPng()
{
    const QStringList a = {QStringLiteral("-f"),        QStringLiteral("lavfi"),
                           QStringLiteral("-i"),        QStringLiteral("color=c=0x00ff00:s=32x32"),
                           QStringLiteral("-frames:v"), QStringLiteral("1"),
                           QStringLiteral("-update"),   QStringLiteral("1")};
    return make(QStringLiteral("green.png"), a);
}

// Plain text under a picture extension, for code that must cope with content that does not decode.
// Like zeroByte() it is rewritten on each call and needs no ffmpeg.
QString MediaFixtures::notAPicturePng()
{
    const QString target = path(QStringLiteral("notapicture.png"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write("this is not a picture\n") <= 0) {
        m_error = QStringLiteral("Could not write %1").arg(target);
        return QString();
    }
    return target;
}
