// Preview speed of the engine against the ffmpeg command running the same edit graph.
//
// Source: 10 s 1920x1080 H.264 at 25 fps with AAC. Edits: crop, colour (brightness, contrast,
// saturation) and a picture watermark, rendered at 960x540.
//   (a) unpaced (every frame due at once): frames per second decoded, filtered and delivered
//       as pictures by the preview, against `ffmpeg -f null` with the edit graph the preview
//       builds (ending in 32-bit RGB, as the preview's pictures), same thread count: medians
//       of some rounds and the ratio preview/command (goal at least 0.9);
//   (b) paced: the time from Init to the first frame (PauseAfterPlay), against the command
//       showing its first frame (process start-up included);
//   (c) SeekPos and SeekPosWithCookie latency while paused: to the echo and to the frame,
//       against the command's accurate seek (-ss before the input) to its first frame there.
//       The source has one key frame every 10 s (x264's default), so a seek decodes from
//       the start of the file in both;
//   (d) the process's processor time over a second while paused (goal about 0);
//   (e) resident memory after 100 Init/Stop cycles against after the first 10 (no growth).
//
// Usage: bench_preview [rounds=3] [threads=4]
#include <MediaEngine>

#include <benchmedia.h>
#include <mediafixtures.h>
#include <xqeditgraphbuilder.h>
#include <xqffmpegpreviewbackend.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using benchmedia::kTimeoutMs;
using benchmedia::median;
using benchmedia::processorSeconds;
using benchmedia::runCommand;
constexpr int kSeconds = 10;
constexpr int kFrames = kSeconds * 25;
const QSize kRender(960, 540);

// Resident memory in MiB, from /proc.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void useEngine(bool paced, int threads)
{
    XqPreviewOptions options;
    options.paced = paced;
    options.threads = threads;
    options.soundOutput = [] { return nullptr; };
    QXQPreviewWrapper::setBackendFactory([options] { return new XqFfmpegPreviewBackend(options); });
}

bool initPreview(QXQPreviewWrapper &wrapper, const CIInput &input)
{
    return wrapper.Init(QSize(), kRender, kRender, QSize(16, 9), false, 0, &input);
}

struct Throughput
{
    double seconds = -1;
    XqPreviewWorker::Counters counters;
    int fetched = 0; // pictures the GUI thread fetched
};

// One unpaced play of the whole source.
Throughput playUnpaced(const CIInput &input)
{
    Throughput t;
    QXQPreviewWrapper wrapper;
    QEventLoop loop;
    bool error = true;
    QObject::connect(&wrapper, &QXQPreviewWrapper::previewStopped, [&](bool e) {
        error = e;
        loop.quit();
    });
    QObject::connect(&wrapper, &QXQPreviewWrapper::gotOutputRender, [&] {
        QImage frame;
        t.fetched += wrapper.retrieveOutputRender(frame) ? 1 : 0;
    });
    QElapsedTimer timer;
    timer.start();
    if (!initPreview(wrapper, input))
        return t;
    wrapper.Play();
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (error)
        return t;
    t.seconds = timer.nsecsElapsed() / 1e9;
    if (auto *b = dynamic_cast<XqFfmpegPreviewBackend *>(wrapper.backend()))
        t.counters = b->counters();
    return t;
}

// The ffmpeg command running the preview's edit graph, to 32-bit RGB, into nothing.
QStringList commandOf(const QString &dir, const CIInput &input, int threads)
{
    const XqGraphSource source = XqEditGraphBuilder::sourceOf(input);
    const XqOutputFormat format
        = XqEditGraphBuilder::previewFormat(kRender, QSize(16, 9), input, source);
    const XqEditGraph graph
        = XqEditGraphBuilder::build(input, source, format, XqEditGraphBuilder::Mode::Preview);
    QString text = graph.video;
    text.replace(QLatin1String("[vin]"), QLatin1String("[0:v]"))
        .replace(QLatin1String("[wm0]"), QLatin1String("[1:v]"))
        .replace(QLatin1String("[vout]"), QLatin1String("[pic]"));
    text += QLatin1String(";[pic]format=bgra[vout]");
    return {"-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-threads",
            QString::number(threads),
            "-i",
            dir + "/source.mp4",
            "-i",
            dir + "/mark.png",
            "-filter_complex_threads",
            QString::number(threads),
            "-filter_complex",
            text,
            "-map",
            "[vout]",
            "-f",
            "null",
            "-"};
}

// The same command showing only the first frame from seconds on (an accurate seek: the frames
// before it are decoded and left out, as the preview's seeks do).
QStringList firstFrameCommand(QStringList command, double seconds)
{
    const int input = command.indexOf(QStringLiteral("-i"));
    command.insert(input, QStringLiteral("-ss"));
    command.insert(input + 1, QString::number(seconds, 'f', 3));
    command.insert(command.indexOf(QStringLiteral("-f")), QStringLiteral("-frames:v"));
    command.insert(command.indexOf(QStringLiteral("-f")), QStringLiteral("1"));
    return command;
}

// Waits for a signal (or the timeout): the seconds it took, -1 on the timeout.
template<typename Signal> double waitFor(QXQPreviewWrapper &wrapper, Signal signal, int ms = 20000)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    bool came = false;
    const auto c = QObject::connect(&wrapper, signal, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return came ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    const int threads = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 4;
    QTemporaryDir temp;
    const QString dir = temp.path();
    if (MediaFixtures::ffmpegProgram().isEmpty()
        || !benchmedia::makeEditedSource(dir, QSize(1920, 1080), kSeconds)) {
        std::fprintf(stderr, "the ffmpeg command is needed to make the source\n");
        return 1;
    }
    std::unique_ptr<CIInput> input = benchmedia::editedInput(dir, QRect(160, 90, 1600, 900), 780);
    if (!input) {
        std::fprintf(stderr, "the source cannot be probed\n");
        return 1;
    }

    // (a) unpaced throughput, preview and command in turn.
    useEngine(false, threads);
    const QStringList command = commandOf(dir, *input, threads);
    std::vector<double> previewTimes;
    std::vector<double> commandTimes;
    Throughput last;
    for (int r = 0; r < rounds; ++r) {
        const Throughput t = playUnpaced(*input);
        const double c = runCommand(command);
        if (t.seconds < 0 || c < 0) {
            std::fprintf(stderr, "round %d failed (preview %.2f s, command %.2f s)\n", r + 1,
                         t.seconds, c);
            return 1;
        }
        previewTimes.push_back(t.seconds);
        commandTimes.push_back(c);
        last = t;
    }
    const double pt = median(previewTimes);
    const double ct = median(commandTimes);
    std::printf("source: %d s 1920x1080 H.264, crop + colour + watermark, rendered at %dx%d, "
                "%d threads, %d rounds\n",
                kSeconds, kRender.width(), kRender.height(), threads, rounds);
    std::printf("(a) unpaced, median of %d\n", rounds);
    std::printf("    preview: %6.2f s  decoded %4llu (%6.1f fps)  filtered %4llu (%6.1f fps)  "
                "delivered %4llu (%6.1f fps), %d fetched by the GUI thread\n",
                pt, static_cast<unsigned long long>(last.counters.decoded),
                last.counters.decoded / pt, static_cast<unsigned long long>(last.counters.filtered),
                last.counters.filtered / pt, static_cast<unsigned long long>(last.counters.shown),
                last.counters.shown / pt, last.fetched);
    std::printf("    ffmpeg -f null, same graph to 32-bit RGB: %6.2f s  %d frames (%6.1f fps)\n",
                ct, kFrames, kFrames / ct);
    std::printf("    ratio preview/command: %.2f (goal >= 0.90)\n",
                (last.counters.shown / pt) / (kFrames / ct));

    // (b) to (e): paced, as a player plays.
    useEngine(true, threads);
    {
        std::vector<double> first;
        for (int r = 0; r < 5; ++r) {
            QXQPreviewWrapper wrapper;
            QElapsedTimer timer;
            timer.start();
            if (!initPreview(wrapper, *input))
                return 1;
            wrapper.PauseAfterPlay();
            const double toFrame = waitFor(wrapper, &QXQPreviewWrapper::gotOutputRender);
            if (toFrame < 0)
                return 1;
            first.push_back(timer.nsecsElapsed() / 1e9);
        }
        std::vector<double> peer;
        for (int r = 0; r < 5; ++r)
            peer.push_back(runCommand(firstFrameCommand(command, 0)));
        std::printf("(b) Init to the first frame: median %.1f ms (min %.1f, max %.1f)\n"
                    "    ffmpeg, same graph, -frames:v 1 (its start-up included): median %.1f ms\n",
                    median(first) * 1e3, *std::min_element(first.begin(), first.end()) * 1e3,
                    *std::max_element(first.begin(), first.end()) * 1e3, median(peer) * 1e3);
    }
    {
        QXQPreviewWrapper wrapper;
        if (!initPreview(wrapper, *input))
            return 1;
        wrapper.PauseAfterPlay();
        waitFor(wrapper, &QXQPreviewWrapper::priviewAutoPaused);
        std::vector<double> seek;
        std::vector<double> echo;
        std::vector<double> cookieFrame;
        std::vector<double> targets;
        QRandomGenerator random(20);
        for (int r = 0; r < 10; ++r) {
            QElapsedTimer timer;
            timer.start();
            const int target = random.bounded(kSeconds - 1);
            targets.push_back(target);
            wrapper.SeekPos(target);
            if (waitFor(wrapper, &QXQPreviewWrapper::gotOutputRender) < 0)
                return 1;
            seek.push_back(timer.nsecsElapsed() / 1e9);
        }
        for (int r = 0; r < 10; ++r) {
            int cookie = r;
            QElapsedTimer timer;
            timer.start();
            QEventLoop loop;
            double echoed = -1;
            const auto c1 = QObject::connect(&wrapper, &QXQPreviewWrapper::hasSeekDone,
                                             [&] { echoed = timer.nsecsElapsed() / 1e9; });
            const auto c2 = QObject::connect(&wrapper, &QXQPreviewWrapper::gotOutputRender, [&] {
                if (echoed >= 0)
                    loop.quit();
            });
            const double target = random.bounded(double(kSeconds - 1));
            targets.push_back(target);
            wrapper.SeekPosWithCookie(target, &cookie);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            QObject::disconnect(c1);
            QObject::disconnect(c2);
            if (echoed < 0)
                return 1;
            echo.push_back(echoed);
            cookieFrame.push_back(timer.nsecsElapsed() / 1e9);
        }
        std::vector<double> peer;
        for (double target : targets)
            peer.push_back(runCommand(firstFrameCommand(command, target)));
        std::printf("(c) while paused, median of 10 random targets:\n"
                    "    SeekPos to its frame %.1f ms; SeekPosWithCookie to the echo %.1f ms, "
                    "to its frame %.1f ms\n"
                    "    ffmpeg -ss T (accurate), same graph, -frames:v 1, the same %d targets "
                    "(its start-up included): median %.1f ms\n",
                    median(seek) * 1e3, median(echo) * 1e3, median(cookieFrame) * 1e3,
                    int(targets.size()), median(peer) * 1e3);

        // (d) paused: nothing runs.
        const double before = processorSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("(d) processor time over 1 s while paused: %.1f ms (goal about 0)\n",
                    (processorSeconds() - before) * 1e3);
        wrapper.Stop();
    }
    {
        // (e) cycles: Init, the first frame, Stop.
        double afterTen = 0;
        QXQPreviewWrapper wrapper;
        for (int cycle = 1; cycle <= 100; ++cycle) {
            if (!initPreview(wrapper, *input))
                return 1;
            wrapper.PauseAfterPlay();
            waitFor(wrapper, &QXQPreviewWrapper::gotOutputRender);
            wrapper.Stop();
            waitFor(wrapper, &QXQPreviewWrapper::previewStopped);
            if (cycle == 10)
                afterTen = residentMiB();
        }
        const double afterHundred = residentMiB();
        std::printf("(e) resident memory after 10 Init/Stop cycles %.1f MiB, after 100 %.1f MiB "
                    "(growth %.1f MiB)\n",
                    afterTen, afterHundred, afterHundred - afterTen);
    }
    return 0;
}
