// Probe-plus-thumbnail cost of the engine against the plain FFmpeg commands.
//
// Makes N small H.264/AAC files, then per round and per file times
//   engine:  QXQPreviewWrapper::GetFileInfoAndThumbnail (160x120), in process;
//   ffprobe: ffprobe -show_format -show_streams;
//   ffmpeg:  a one-frame 160x120 thumbnail with ffmpeg (same seek offset).
// Prints per-file medians over the rounds and the ratio engine / (ffprobe + ffmpeg).
//
// Usage: bench_probe [files=8] [rounds=5]
#include <MediaEngine>

#include <mediafixtures.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The vector is taken by value, so sorting it leaves the caller's samples in round order. An even
// count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 =
// 2.5. An empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Returns the wall time of one command in milliseconds, or -1 on failure, which no real time can
// equal; main tests for a negative value. The clock starts before the process is launched, so
// start-up and exit count as part of the command's cost.
double runMs(const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The command's report is discarded so that it cannot mix with the table on standard output;
    // its errors still reach the terminal.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // The wait also returns false when the program could not be started, so this one test covers a
    // failed start, a run over 60 seconds, a crash and a non-zero exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the lower bound turns that and negative
    // counts into 1, so there is at least one sample to take a median of.
    const int files = argc > 1 ? std::max(1, atoi(argv[1])) : 8;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    const QString ffmpeg = MediaFixtures::ffmpegProgram();
    if (ffprobe.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "ffmpeg and ffprobe are needed\n");
        return 1;
    }
    // Deletes the clips and the raw thumbnail when main returns, on the error paths too. It is
    // declared before the fixtures that work in it, so it outlives them.
    QTemporaryDir dir;
    MediaFixtures fixtures(dir.path());
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        // Lengths cycle through 6, 7, 8, 9 and 10 seconds: file 4 lasts 10 and file 5 is back at
        // 6. The table heading states this range, so change both together.
        const double seconds = 6 + i % 5;
        const QString target = dir.path() + QStringLiteral("/bench%1.mp4").arg(i);
        // The tone differs per file (file 2 gets 300 + 50 * 2 = 400 Hz). At 25 frames per second,
        // a key frame interval of at most 25 puts a seek point in every second, so a seek has few
        // frames to decode.
        const QStringList args
            = {QStringLiteral("-f"),
               QStringLiteral("lavfi"),
               QStringLiteral("-i"),
               QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds),
               QStringLiteral("-f"),
               QStringLiteral("lavfi"),
               QStringLiteral("-i"),
               QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                   .arg(300 + 50 * i)
                   .arg(seconds),
               QStringLiteral("-c:v"),
               QStringLiteral("libx264"),
               QStringLiteral("-preset"),
               QStringLiteral("ultrafast"),
               QStringLiteral("-g"),
               QStringLiteral("25"),
               QStringLiteral("-pix_fmt"),
               QStringLiteral("yuv420p"),
               QStringLiteral("-c:a"),
               QStringLiteral("aac")};
        if (!fixtures.runFfmpeg(args, target)) {
            std::fprintf(stderr, "%s\n", qPrintable(fixtures.lastError()));
            return 1;
        }
        paths << target;
    }
    const QString thumb = dir.path() + QStringLiteral("/thumb.raw");

    const size_t n = size_t(files);
    // Indexed by file, then by round: engine[2][1] is the third file's second run.
    std::vector<std::vector<double>> engine(n), probe(n), still(n);
    // Rounds are the outer loop, so the samples of one file are spread over the whole run, while
    // the three timings compared with each other are taken close together.
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < files; ++i) {
            const QString &path = paths.at(i);
            AVFileMediaInfo info;
            QImage picture;
            bool made = false;
            QElapsedTimer timer;
            timer.start();
            const bool ok = QXQPreviewWrapper::GetFileInfoAndThumbnail(path, &info, QSize(160, 120),
                                                                       picture, made);
            engine[size_t(i)].push_back(timer.nsecsElapsed() / 1e6);
            // Success needs both flags: the call can return true and still leave the thumbnail
            // unmade, and such a time would not be comparable with the ffmpeg command.
            if (!ok || !made) {
                std::fprintf(stderr, "engine failed on %s\n", qPrintable(path));
                return 1;
            }
            probe[size_t(i)].push_back(
                runMs(ffprobe,
                      {QStringLiteral("-v"), QStringLiteral("error"),
                       QStringLiteral("-show_format"), QStringLiteral("-show_streams"), path}));
            // The engine seeks a tenth into the file; the command does the same.
            const QString offset = QString::number(std::min(info.duration * 0.1, 10.0), 'f', 3);
            // With -ss ahead of -i, ffmpeg seeks in the input instead of decoding everything up to
            // the offset. The scale filter fits the frame inside the box and keeps its shape, so
            // 640x360 becomes 160x90. Every run overwrites the same output file, which is why -y
            // is passed.
            still[size_t(i)].push_back(
                runMs(ffmpeg,
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                       QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-ss"),
                       offset, QStringLiteral("-i"), path, QStringLiteral("-frames:v"),
                       QStringLiteral("1"), QStringLiteral("-vf"),
                       QStringLiteral("scale=160:120:force_original_aspect_ratio=decrease"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), QStringLiteral("-f"),
                       QStringLiteral("rawvideo"), thumb}));
            // A failed command has no time: no figures rather than wrong ones.
            if (probe[size_t(i)].back() < 0 || still[size_t(i)].back() < 0)
                return 1;
        }
    }

    std::printf("probe+thumbnail 160x120, %d files of 6-10 s 640x360 H.264/AAC, %d rounds "
                "(medians, ms)\n",
                files, rounds);
    std::printf("%-12s %10s %10s %10s %14s %8s\n", "file", "engine", "ffprobe", "ffmpeg-1f",
                "ffprobe+ffmpeg", "ratio");
    std::vector<double> allEngine, allCommands;
    for (int i = 0; i < files; ++i) {
        const double e = median(engine[size_t(i)]);
        const double p = median(probe[size_t(i)]);
        const double s = median(still[size_t(i)]);
        allEngine.push_back(e);
        // The sum of two separate medians, which may come from different rounds, not the median of
        // per-round sums.
        allCommands.push_back(p + s);
        std::printf("%-12s %10.2f %10.2f %10.2f %14.2f %8.3f\n",
                    qPrintable(QFileInfo(paths.at(i)).fileName()), e, p, s, p + s, e / (p + s));
    }
    // The closing figures are medians across files of the per-file medians, so the last ratio
    // divides two medians and is not the median of the ratio column.
    const double e = median(allEngine);
    const double c = median(allCommands);
    std::printf("median       %10.2f %25s %14.2f %8.3f\n", e, "", c, e / c);
    // The two figures are reciprocals: 20 ms against 100 ms prints 0.200 and 5.0x.
    std::printf("ratio engine/(ffprobe+ffmpeg) = %.3f (engine %.1fx faster)\n", e / c, c / e);
    return 0;
}
