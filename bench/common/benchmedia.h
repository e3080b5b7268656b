// What the engine's benchmarks share: the edited source they time (a generated H.264/AAC
// file with a picture watermark beside it), its input record with the edits, running the
// ffmpeg command they compare with, and the figures they take.
#pragma once

#include <MediaEngine>

#include <mediafixtures.h>

#include <QColor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace benchmedia {

constexpr int kTimeoutMs = 600000;

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The process's processor seconds so far (user and system).
inline double processorSeconds()
{
    struct rusage u
    {
    };
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec
        + u.ru_stime.tv_usec / 1e6;
}

// The ffmpeg command run to its end: its wall seconds, -1 when it failed.
inline double runCommand(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(MediaFixtures::ffmpegProgram(), args);
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// DIR/source.mp4 (a test picture of that size at 25 fps with a 440 Hz tone, H.264 "veryfast"
// and stereo AAC, made once) and DIR/mark.png (a 160x90 half-clear picture with a red box).
inline bool makeEditedSource(const QString &dir, const QSize &size, int seconds)
{
    MediaFixtures fixtures(dir);
    const QString source = dir + QStringLiteral("/source.mp4");
    const QString length = QString::number(seconds);
    if (!QFileInfo::exists(source)
        && !fixtures.runFfmpeg(
            {"-f", "lavfi", "-i",
             QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3")
                 .arg(QString::number(size.width()), QString::number(size.height()), length),
             "-f", "lavfi", "-i",
             QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + length, "-c:v",
             "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"},
            source, kTimeoutMs)) {
        std::fprintf(stderr, "%s\n", qPrintable(fixtures.lastError()));
        return false;
    }
    QImage mark(160, 90, QImage::Format_ARGB32);
    mark.fill(QColor(255, 255, 255, 200));
    QPainter painter(&mark);
    painter.fillRect(20, 20, 120, 50, QColor(200, 20, 20));
    painter.end();
    return mark.save(dir + QStringLiteral("/mark.png"));
}

// The input record of DIR/source.mp4 with its edits: the crop (letterboxed), brightness,
// contrast and saturation, and the mark at (markLeft, 20) at 30 % transparency. Null when the
// source cannot be read.
inline std::unique_ptr<CIInput> editedInput(const QString &dir, const QRect &crop, int markLeft)
{
    const QString source = dir + QStringLiteral("/source.mp4");
    AVFileMediaInfo info;
    if (!QXQPreviewWrapper::GetFileInfo(source, &info))
        return nullptr;
    CIInputFile *file = createInputFile(CIFileType_Main);
    file->setPath(QStringLiteral("ufile:") + source);
    file->mediaInfo = info;
    auto input = std::make_unique<CIInput>();
    input->AddFile(file, true);
    input->cropAndZoom
        = CICropAndZoom {crop.x(), crop.y(), crop.width(), crop.height(), CIZoom_Letterbox};
    input->effectV.brightness = 10;
    input->effectV.contrast = 10;
    input->effectV.saturation = 20;
    input->waterMark.setFile(dir + QStringLiteral("/mark.png"));
    input->waterMark.left = markLeft;
    input->waterMark.top = 20;
    input->waterMark.width = 160;
    input->waterMark.height = 90;
    input->waterMark.transparency = 30;
    input->SetInputControl(CIInputControl_CropAndZoom | CIInputControl_EffectV
                           | CIInputControl_WaterMark);
    return input;
}

} // namespace benchmedia
