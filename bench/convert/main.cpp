// Conversion speed of the engine against the ffmpeg command doing the same work.
//
// Source: 20 s 1280x720 H.264/AAC. Job: crop, colour, a picture watermark and a volume change,
// to 640x360 libx264 "veryfast" with AAC, in MP4.
//   (a) the engine (a QXQConverterWrapper, in process) and the ffmpeg command with the edit
//       graph the engine builds and the same encoder settings, in turn for some rounds:
//       medians, "speed ratio engine/command X" (the command's time over the engine's) and
//       both outputs' frame counts;
//   (b) 1, 2, 4 and 8 such jobs at once through wrappers: the throughput ratio to one job;
//   (c) the time from Stop to the stop report while running and while paused, and the
//       process's processor time over a second while paused.
//
// Usage: bench_convert [rounds=3]
//        bench_convert --make DIR     makes the source and the watermark in DIR
//        bench_convert --engine DIR   one engine job, DIR/source.mp4 to DIR/engine.mp4
//        bench_convert --command DIR  prints the ffmpeg command of the same job (for timing
//                                     whole processes side by side)
#include <MediaEngine>

#include <benchmedia.h>
#include <mediafixtures.h>
#include <xqeditgraphbuilder.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using benchmedia::kTimeoutMs;
using benchmedia::median;
using benchmedia::processorSeconds;
using benchmedia::runCommand;

// Video packets of the file: its frame count.
int frameCount(const QString &path)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    int frames = 0;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(fmt, packet) >= 0) {
            frames += packet->stream_index == video;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&fmt);
    return frames;
}

bool makeSources(const QString &dir)
{
    return benchmedia::makeEditedSource(dir, QSize(1280, 720), 20);
}

// The input record of the job: the source with its edits.
std::unique_ptr<CIInput> jobInput(const QString &dir)
{
    std::unique_ptr<CIInput> input = benchmedia::editedInput(dir, QRect(80, 40, 1120, 630), 460);
    if (input) {
        input->effectA.volume = 200;
        input->SetInputControl(input->GetInputControl() | CIInputControl_EffectA);
    }
    return input;
}

COOutput jobOutput(const QString &path)
{
    COOutput o;
    o.setFile(QStringLiteral("ufile:") + path);
    qstrncpy(o.format, "mp4", sizeof(o.format));
    qstrncpy(o.videoCodec, "libx264", sizeof(o.videoCodec));
    qstrncpy(o.audioCodec, "aac", sizeof(o.audioCodec));
    o.width = 640;
    o.height = 360;
    o.frameRate = -1;
    o.aspectNum = 16;
    o.aspectDen = 9;
    o.audioValueA = 48000;
    o.channels = 2;
    o.audioValueB = 128;
    qstrncpy(o.extraParams, "-preset veryfast", sizeof(o.extraParams));
    return o;
}

// The ffmpeg command of the same job: the engine's edit graph on the command's inputs.
QStringList commandOf(const QString &dir, const QString &out)
{
    std::unique_ptr<CIInput> input = jobInput(dir);
    if (!input)
        return {};
    const XqGraphSource source = XqEditGraphBuilder::sourceOf(*input);
    const COOutput output = jobOutput(out);
    const XqOutputFormat format = XqEditGraphBuilder::conversionFormat(output, *input, source);
    const XqEditGraph graph
        = XqEditGraphBuilder::build(*input, source, format, XqEditGraphBuilder::Mode::Conversion);
    QString text = graph.video + QLatin1Char(';') + graph.audio;
    text.replace(QLatin1String("[vin]"), QLatin1String("[0:v]"))
        .replace(QLatin1String("[ain]"), QLatin1String("[0:a]"))
        .replace(QLatin1String("[wm0]"), QLatin1String("[1:v]"));
    return {"-y",
            "-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-i",
            dir + "/source.mp4",
            "-i",
            dir + "/mark.png",
            "-filter_complex",
            text,
            "-map",
            "[vout]",
            "-map",
            "[aout]",
            "-c:v",
            "libx264",
            "-preset",
            "veryfast",
            "-c:a",
            "aac",
            "-b:a",
            "128k",
            out};
}

// Engine jobs, all started at once; the wall time until the last stops (-1 on a failure).
double runEngine(const QString &dir, const QStringList &outputs)
{
    std::unique_ptr<CIInput> input = jobInput(dir);
    if (!input)
        return -1;
    std::vector<std::unique_ptr<QXQConverterWrapper>> jobs;
    std::vector<COOutput> records;
    records.reserve(size_t(outputs.size()));
    int stopped = 0;
    bool failed = false;
    QEventLoop loop;
    for (const QString &out : outputs) {
        records.push_back(jobOutput(out));
        auto wrapper = std::make_unique<QXQConverterWrapper>();
        QObject::connect(wrapper.get(), &QXQConverterWrapper::convertStopped,
                         [&](bool error, bool canceled) {
                             failed = failed || error || canceled;
                             if (++stopped == outputs.size())
                                 loop.quit();
                         });
        QObject::connect(wrapper.get(), &QXQConverterWrapper::gotOutputLog,
                         [&](const QString &line) {
                             if (line.contains(QLatin1String("fail"), Qt::CaseInsensitive))
                                 std::fprintf(stderr, "%s\n", qPrintable(line));
                         });
        wrapper->Init(QString(), false, QSize(), 0);
        wrapper->AddTask(&records.back(), input.get());
        jobs.push_back(std::move(wrapper));
    }
    QElapsedTimer timer;
    timer.start();
    for (auto &job : jobs)
        job->Start();
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return failed || stopped != outputs.size() ? -1 : seconds;
}

// Stop latency (s) of one job, stopped once it has converted 3 s, running or paused; while
// paused, *idle gets the process's processor seconds over one second.
double stopLatency(const QString &dir, bool paused, double *idle)
{
    std::unique_ptr<CIInput> input = jobInput(dir);
    const COOutput output = jobOutput(dir + QStringLiteral("/stopped.mp4"));
    QXQConverterWrapper wrapper;
    QEventLoop loop;
    bool stopped = false;
    bool pausedNow = false;
    double progress = 0;
    QObject::connect(&wrapper, &QXQConverterWrapper::progressChanged, [&](double s) {
        progress = s;
        if (s >= 3)
            loop.quit();
    });
    QObject::connect(&wrapper, &QXQConverterWrapper::convertPaused, [&] {
        pausedNow = true;
        loop.quit();
    });
    QObject::connect(&wrapper, &QXQConverterWrapper::convertStopped, [&] {
        stopped = true;
        loop.quit();
    });
    wrapper.Init(QString(), false, QSize(), 0);
    wrapper.AddTask(&output, input.get());
    wrapper.Start();
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    while (progress < 3 && !stopped)
        loop.exec();
    if (stopped)
        return -1;
    if (paused) {
        wrapper.Pause();
        while (!pausedNow && !stopped)
            loop.exec();
        const double before = processorSeconds();
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        *idle = processorSeconds() - before;
    }
    QElapsedTimer timer;
    timer.start();
    wrapper.Stop();
    while (!stopped)
        loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--make"))
        return makeSources(args.at(2)) ? 0 : 1;
    if (args.size() >= 3 && args.at(1) == QLatin1String("--engine"))
        return runEngine(args.at(2), {args.at(2) + QStringLiteral("/engine.mp4")}) < 0 ? 1 : 0;
    if (args.size() >= 3 && args.at(1) == QLatin1String("--command")) {
        const QStringList command
            = commandOf(args.at(2), args.at(2) + QStringLiteral("/command.mp4"));
        std::printf("%s", qPrintable(MediaFixtures::ffmpegProgram()));
        for (const QString &a : command)
            std::printf(" %s",
                        qPrintable(a.contains(QLatin1Char(' ')) || a.contains(';')
                                       ? QLatin1Char('\'') + a + QLatin1Char('\'')
                                       : a));
        std::printf("\n");
        return command.isEmpty() ? 1 : 0;
    }
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    QTemporaryDir temp;
    const QString dir = temp.path();
    if (MediaFixtures::ffmpegProgram().isEmpty() || !makeSources(dir)) {
        std::fprintf(stderr, "the ffmpeg command is needed to make the source\n");
        return 1;
    }
    const QString engineOut = dir + QStringLiteral("/engine.mp4");
    const QString commandOut = dir + QStringLiteral("/command.mp4");
    const QStringList command = commandOf(dir, commandOut);

    // (a) one job, engine and command in turn.
    std::vector<double> engine;
    std::vector<double> cmd;
    for (int r = 0; r < rounds; ++r) {
        engine.push_back(runEngine(dir, {engineOut}));
        cmd.push_back(runCommand(command));
        if (engine.back() < 0 || cmd.back() < 0) {
            std::fprintf(stderr, "a conversion failed\n");
            return 1;
        }
    }
    const double e = median(engine);
    const double c = median(cmd);
    std::printf("convert: 20 s 1280x720 H.264/AAC, crop + colour + picture watermark + volume, "
                "to 640x360 libx264 veryfast + AAC, %d rounds (medians)\n",
                rounds);
    std::printf("%-10s %10s %10s\n", "", "seconds", "frames");
    std::printf("%-10s %10.3f %10d\n", "engine", e, frameCount(engineOut));
    std::printf("%-10s %10.3f %10d\n", "command", c, frameCount(commandOut));
    std::printf("speed ratio engine/command %.3f\n", c / e);

    // (b) jobs at once.
    std::printf("\njobs at once (engine)  %10s %14s %10s\n", "seconds", "jobs/minute", "ratio");
    double single = 0;
    for (int jobs : {1, 2, 4, 8}) {
        QStringList outs;
        for (int i = 0; i < jobs; ++i)
            outs << dir + QStringLiteral("/parallel%1.mp4").arg(i);
        const double seconds = runEngine(dir, outs);
        if (seconds < 0) {
            std::fprintf(stderr, "a parallel conversion failed\n");
            return 1;
        }
        const double perMinute = jobs * 60.0 / seconds;
        if (jobs == 1)
            single = perMinute;
        std::printf("%-22d %10.3f %14.2f %10.2f\n", jobs, seconds, perMinute, perMinute / single);
    }

    // (c) stopping.
    double idle = 0;
    const double running = stopLatency(dir, false, &idle);
    const double parked = stopLatency(dir, true, &idle);
    std::printf("\nstop latency running %.3f s, paused %.3f s; processor time while paused %.3f s "
                "per second\n",
                running, parked, idle);
    return 0;
}
