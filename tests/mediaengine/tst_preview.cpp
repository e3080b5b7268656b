// The engine's preview behind QXQPreviewWrapper, over generated media: a play to the end with
// one previewStopped(false), pause and resume, the state table, steps, seeks with cookies,
// snapshots, each live edit in the next frame's pixels, the sound device, a first Init on
// another thread, bad input, and the reporting rules checked by the conformance tester against
// the scripted and the FFmpeg backends.
#include <MediaEngine>

#include "xqffmpegpreviewbackend.h"
#include "xqplaybackclock.h"
#include "xqsoundoutput.h"

#include <mediafixtures.h>
#include <previewconformance.h>
#include <scriptedpreviewbackend.h>

#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Scenario = PreviewConformance::Scenario;

// A sound device that plays in real time (scaled by the clock's rate) and remembers what it
// was given, so tests can hear what the preview sends.
class FakeSoundOutput : public XqSoundOutput
{
public:
    struct Log
    {
        QMutex mutex;
        int opens = 0;
        qint64 frames = 0;
        double volume = -1;
        QVector<double> volumes;
        int flushes = 0;
        int peak = 0; // the largest sample value written
    };

    FakeSoundOutput(std::shared_ptr<Log> log, double rate)
        : m_log(std::move(log))
        , m_rate(rate)
    { }

    bool open(int sampleRate, int channels) override
    {
        m_sampleRate = sampleRate;
        m_channels = std::min(channels, 2);
        QMutexLocker lock(&m_log->mutex);
        ++m_log->opens;
        return true;
    }
    int sampleRate() const override { return m_sampleRate; }
    int channels() const override { return m_channels; }
    int write(const qint16 *samples, int frames) override
    {
        drain();
        const int room = int(m_sampleRate * 0.2) - int(m_queued);
        const int took = std::clamp(frames, 0, std::max(0, room));
        m_queued += took;
        QMutexLocker lock(&m_log->mutex);
        m_log->frames += took;
        for (int i = 0; i < took * m_channels; ++i)
            m_log->peak = std::max(m_log->peak, std::abs(int(samples[i])));
        return took;
    }
    double queuedSeconds() const override
    {
        const_cast<FakeSoundOutput *>(this)->drain();
        return m_queued / double(m_sampleRate);
    }
    void setVolume(double gain) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->volume = gain;
        m_log->volumes << gain;
    }
    void pause() override { m_playing = false; }
    void resume() override
    {
        m_playing = true;
        m_since.start();
    }
    void flush() override
    {
        m_queued = 0;
        QMutexLocker lock(&m_log->mutex);
        ++m_log->flushes;
    }

private:
    void drain()
    {
        if (!m_playing || !m_since.isValid())
            return;
        const double played = m_since.nsecsElapsed() / 1e9 * m_rate * m_sampleRate;
        m_since.start();
        m_queued = std::max(0.0, m_queued - played);
    }

    std::shared_ptr<Log> m_log;
    double m_rate;
    int m_sampleRate = 0;
    int m_channels = 0;
    double m_queued = 0;
    bool m_playing = false;
    QElapsedTimer m_since;
};

// Previews made from now on play with these options (a fast clock, no device by default).
void installEngine(XqPreviewOptions options)
{
    if (!options.soundOutput)
        options.soundOutput = [] { return nullptr; };
    QXQPreviewWrapper::setBackendFactory([options] { return new XqFfmpegPreviewBackend(options); });
}

XqPreviewOptions fast(double rate = 8.0)
{
    XqPreviewOptions o;
    o.clockRate = rate;
    o.threads = 2;
    return o;
}

std::unique_ptr<CIInput> loadedInput(const QString &path)
{
    AVFileMediaInfo info;
    if (!QXQPreviewWrapper::GetFileInfo(path, &info))
        return nullptr;
    CIInputFile *file = createInputFile(CIFileType_Main);
    file->setPath(QStringLiteral("ufile:") + path);
    file->mediaInfo = info;
    auto input = std::make_unique<CIInput>();
    input->AddFile(file, true);
    return input;
}

// The preview of a player: no source frames, rendered frames of 160x120.
bool initFor(QXQPreviewWrapper *wrapper, const CIInput &input, QSize source = QSize(),
             QSize render = QSize(160, 120))
{
    return wrapper->Init(source, render, QSize(160, 120), QSize(4, 3), false, 0, &input);
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor at(const QImage &image, double fx, double fy)
{
    return image.pixelColor(int(image.width() * fx), int(image.height() * fy));
}

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Waits for the next rendered frame announced after now and fetches it.
bool nextFrame(QXQPreviewWrapper *wrapper, QImage *frame, double *seconds = nullptr,
               int timeoutMs = 10000)
{
    QSignalSpy spy(wrapper, &QXQPreviewWrapper::gotOutputRender);
    if (!spy.wait(timeoutMs))
        return false;
    if (seconds)
        *seconds = spy.last().first().toDouble();
    return wrapper->retrieveOutputRender(*frame);
}

} // namespace

class TstPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void conformance_data();
    void conformance();

    void playsToTheEndOnce();
    void stateTable();
    void pauseHoldsTheClock();
    void stepsOneFrame();
    void seeksAreAccurate();
    void snapshotOfTheFrameOnScreen();
    void sourceFramesOnlyWhenAsked();
    void liveEditInTheNextFrame_data();
    void liveEditInTheNextFrame();
    void editsWhilePlaying();
    void soundGoesToTheDevice();
    void silentSoundOnlyIsPacedByTheClock();
    void trimmedInputPlaysItsRange_data();
    void trimmedInputPlaysItsRange();
    void firstInitOnAnotherThread();
    void destroyedWhilePlayingReportsNothing();

    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void fileEndingPartWayStopsWithError();
    void fileCutWhilePlayingStopsWithError();
    void rangePastTheEndStopsWithError();
    void seekPastTheEndShowsTheLastFrame();
    void badWatermarksAreIgnored_data();
    void badWatermarksAreIgnored();
    void clockFollowsTheDevice();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MediaFixtures> m_media;
    QString m_halves;
};

void TstPreview::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_media = std::make_unique<MediaFixtures>(m_dir->path());
    m_halves = m_media->halvesMp4();
    QVERIFY2(!m_halves.isEmpty(), qPrintable(m_media->lastError()));
}

void TstPreview::cleanup()
{
    QXQPreviewWrapper::setBackendFactory({});
}

void TstPreview::conformance_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<bool>("engine"); // the FFmpeg backend, else the scripted one
    QTest::addColumn<QString>("fault"); // a rule the scripted backend breaks
    const QList<QPair<const char *, Scenario>> scenarios {
        {"play to the end", Scenario::PlayToEnd},
        {"pause and resume", Scenario::PauseAndResume},
        {"stop while playing", Scenario::StopWhilePlaying},
        {"stop while paused", Scenario::StopWhilePaused},
        {"stop when idle", Scenario::StopWhenIdle},
        {"failed init", Scenario::FailedInit},
        {"held first frame", Scenario::HeldFirstFrame},
        {"seek with cookie", Scenario::SeekWithCookie},
        {"step while held", Scenario::StepWhileHeld},
        {"init again while playing", Scenario::InitAgainWhilePlaying},
    };
    for (const auto &[name, scenario] : scenarios) {
        QTest::addRow("scripted: %s", name) << int(scenario) << false << QString();
        QTest::addRow("engine: %s", name) << int(scenario) << true << QString();
    }
    // The wrapper's gate masks a backend that breaks the rules.
    const QList<QPair<const char *, Scenario>> masked {
        {"stops twice", Scenario::PlayToEnd},
        {"stops twice", Scenario::StopWhilePaused},
        {"reports after its stop", Scenario::StopWhilePlaying},
        {"never reports its stop", Scenario::StopWhilePlaying},
        {"never reports its stop", Scenario::StopWhilePaused},
        {"reports a stop when idle", Scenario::StopWhenIdle},
        {"reports a stop when idle", Scenario::FailedInit},
    };
    for (const auto &[fault, scenario] : masked)
        QTest::addRow("scripted %s: %d", fault, int(scenario))
            << int(scenario) << false << QString::fromLatin1(fault);
}

void TstPreview::conformance()
{
    QFETCH(int, scenario);
    QFETCH(bool, engine);
    QFETCH(QString, fault);
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QVERIFY(input);
    CIInput missing;
    CIInputFile *file = createInputFile(CIFileType_Main);
    file->setPath(QStringLiteral("ufile:") + m_dir->filePath(QStringLiteral("missing.mp4")));
    missing.AddFile(file, true);
    PreviewConformance::Setup setup;
    if (engine) {
        installEngine(fast(16.0));
    } else {
        ScriptedPreviewScript script;
        script.length = 2.0;
        script.stopTwice = fault == QLatin1String("stops twice");
        script.reportAfterStop = fault == QLatin1String("reports after its stop");
        script.stopUnanswered = fault == QLatin1String("never reports its stop");
        script.stopWhileIdle = fault == QLatin1String("reports a stop when idle");
        ScriptedPreviewBackend::install(script);
        setup.backendRules = fault.isEmpty();
    }
    setup.make = [] { return new QXQPreviewWrapper; };
    setup.init = [&](QXQPreviewWrapper *w) { return initFor(w, *input); };
    setup.initBad = [&](QXQPreviewWrapper *w) {
        if (!engine)
            ScriptedPreviewBackend::lastMade()->script.initOk = false;
        return initFor(w, missing);
    };
    setup.seekTarget = 1.6;
    const QStringList broken = PreviewConformance::run(Scenario(scenario), setup);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

void TstPreview::playsToTheEndOnce()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QVERIFY(input);
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QSignalSpy progress(&wrapper, &QXQPreviewWrapper::progressChanged);
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(started.count(), 1);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(stopped.first().first().toBool(), false);
    QCOMPARE(wrapper.xqPreviewState(), 0);
    // Every whole second of the 3 s source is reported, in order.
    QList<int> seconds;
    for (const QList<QVariant> &r : progress)
        seconds << r.first().toInt();
    QCOMPARE(seconds, QList<int>({0, 1, 2}));
    QVERIFY(frames.count() >= 2);
    QImage frame;
    QVERIFY(wrapper.retrieveOutputRender(frame));
    QCOMPARE(frame.size(), QSize(160, 120));
    // The last frame is near the end of the file.
    QVERIFY2(frames.last().first().toDouble() > 2.8,
             qPrintable(QString::number(frames.last().first().toDouble())));
    // Ended: a Play without a new Init does nothing.
    wrapper.Play();
    QVERIFY(!started.wait(200));
    QCOMPARE(wrapper.xqPreviewState(), 0);
}

void TstPreview::stateTable()
{
    installEngine(fast(1.0));
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy paused(&wrapper, &QXQPreviewWrapper::previewPaused);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    int seconds = -1;
    QCOMPARE(wrapper.xqPreviewState(), 0); // new
    QCOMPARE(wrapper.GetProgress(&seconds), 0);
    QVERIFY(initFor(&wrapper, *input));
    QCOMPARE(wrapper.xqPreviewState(), 0); // ready: the next play needs no Init
    wrapper.Play();
    QCOMPARE(wrapper.xqPreviewState(), 1);
    QVERIFY(started.wait(5000));
    wrapper.Pause();
    QCOMPARE(wrapper.xqPreviewState(), 2);
    QVERIFY(paused.wait(5000));
    QCOMPARE(wrapper.GetProgress(&seconds), 2);
    QCOMPARE(seconds, 0);
    wrapper.Pause(); // paused already: nothing
    QVERIFY(!paused.wait(100));
    wrapper.Play();
    QCOMPARE(wrapper.xqPreviewState(), 1);
    QVERIFY(started.wait(5000));
    wrapper.Stop();
    QCOMPARE(wrapper.xqPreviewState(), 0);
    QVERIFY(stopped.wait(5000));
    QCOMPARE(wrapper.xqPreviewState(), 0);
    QCOMPARE(wrapper.GetProgress(&seconds), 0);
    // A stopped preview plays again after a new Init.
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(started.wait(5000));
    QCOMPARE(started.count(), 3);
}

void TstPreview::pauseHoldsTheClock()
{
    installEngine(fast(8.0));
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy paused(&wrapper, &QXQPreviewWrapper::previewPaused);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(started.wait(5000));
    wrapper.Pause();
    QVERIFY(paused.wait(5000));
    // While paused nothing moves on and the play does not end, however long it waits.
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    QVERIFY(!stopped.wait(500)); // half a second at eight times real time would pass the end
    QCOMPARE(frames.count(), 0);
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), false);
}

void TstPreview::stepsOneFrame()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QVERIFY(initFor(&wrapper, *input));
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    QTRY_COMPARE(frames.count(), 1);
    QCOMPARE(frames.last().first().toDouble(), 0.0);
    for (int i = 1; i <= 3; ++i) {
        wrapper.SeekNext();
        QTRY_COMPARE(frames.count(), 1 + i);
        QVERIFY(qAbs(frames.last().first().toDouble() - 0.04 * i) < 0.001);
    }
    QCOMPARE(wrapper.xqPreviewState(), 2);
    QCOMPARE(started.count(), 0);
}

void TstPreview::seeksAreAccurate()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy progress(&wrapper, &QXQPreviewWrapper::progressChanged);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));

    // Whole seconds land on the frame at that time (key frames are 0.4 s apart).
    QImage frame;
    double seconds = -1;
    wrapper.SeekPos(2);
    QVERIFY(nextFrame(&wrapper, &frame, &seconds));
    QCOMPARE(seconds, 2.0);
    QTRY_COMPARE(progress.last().first().toInt(), 2);

    // Cookies are echoed before the frame of their seek, in order; a run of seeks shows the
    // last one's frame.
    int a = 1;
    int b = 2;
    QStringList order;
    connect(&wrapper, &QXQPreviewWrapper::hasSeekDone, this, [&](void *cookie) {
        order << (cookie == &a ? "a" : cookie == &b ? "b" : "?");
    });
    connect(&wrapper, &QXQPreviewWrapper::gotOutputRender, this,
            [&](double s) { order << QString::number(s, 'f', 2); });
    wrapper.SeekPosWithCookie(0.5, &a);
    wrapper.SeekPosWithCookie(1.3, &b);
    QTRY_VERIFY(order.contains(QStringLiteral("1.32")) || order.contains(QStringLiteral("1.28"))
                || order.contains(QStringLiteral("1.30")));
    QCOMPARE(order.mid(0, 2), QStringList({"a", "b"}));
    QVERIFY2(order.last().toDouble() >= 1.3 - 0.2, qPrintable(order.join(' ')));
}

void TstPreview::snapshotOfTheFrameOnScreen()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy pictures(&wrapper, &QXQPreviewWrapper::gotOutputPicture);
    QImage picture;
    wrapper.Snap(); // nothing on screen yet
    QVERIFY(!pictures.wait(100));
    QVERIFY(!wrapper.retrieveOutputPicture(picture));
    // A 16:9 preview of 320x180 frames, shown at 160x90.
    QVERIFY(wrapper.Init(QSize(), QSize(160, 90), QSize(320, 180), QSize(16, 9), false, 0,
                         input.get()));
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    wrapper.Snap();
    QCOMPARE(pictures.count(), 0); // queued
    QVERIFY(pictures.wait(5000));
    QVERIFY(wrapper.retrieveOutputPicture(picture));
    QCOMPARE(picture.size(), QSize(320, 180));
    // The 4:3 source is letterboxed into 16:9: red at the left of the picture, black beside.
    QVERIFY2(near(at(picture, 0.3, 0.5), Qt::red), qPrintable(describe(at(picture, 0.3, 0.5))));
    QVERIFY2(near(at(picture, 0.7, 0.5), Qt::blue), qPrintable(describe(at(picture, 0.7, 0.5))));
    QVERIFY(near(at(picture, 0.02, 0.5), Qt::black));
}

void TstPreview::sourceFramesOnlyWhenAsked()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    input->cropAndZoom = CICropAndZoom {80, 0, 80, 120, CIZoom_Full};
    input->SetInputControl(CIInputControl_CropAndZoom);
    QImage frame;
    {
        QXQPreviewWrapper wrapper;
        QSignalSpy originals(&wrapper, &QXQPreviewWrapper::gotOutputOriginal);
        QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
        QVERIFY(initFor(&wrapper, *input));
        wrapper.PauseAfterPlay();
        QVERIFY(autoPaused.wait(5000));
        QVERIFY(!originals.wait(100));
        QVERIFY(!wrapper.retrieveOutputOriginal(frame));
    }
    QXQPreviewWrapper wrapper;
    QSignalSpy originals(&wrapper, &QXQPreviewWrapper::gotOutputOriginal);
    QVERIFY(initFor(&wrapper, *input, QSize(64, 48)));
    wrapper.PauseAfterPlay();
    QVERIFY(originals.wait(5000));
    QVERIFY(wrapper.retrieveOutputOriginal(frame));
    // The source frame has no edits: both halves, at the source view size.
    QCOMPARE(frame.size(), QSize(64, 48));
    QVERIFY(near(at(frame, 0.25, 0.5), Qt::red));
    QVERIFY(near(at(frame, 0.75, 0.5), Qt::blue));
    QImage render;
    QVERIFY(wrapper.retrieveOutputRender(render));
    QVERIFY2(near(centre(render), Qt::blue), qPrintable(describe(centre(render))));
}

void TstPreview::liveEditInTheNextFrame_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("brightness") << "brightness";
    QTest::newRow("hue") << "hue";
    QTest::newRow("crop") << "crop";
    QTest::newRow("watermark") << "watermark";
    QTest::newRow("3D side by side") << "3d";
    QTest::newRow("deinterlace") << "deinterlace";
}

void TstPreview::liveEditInTheNextFrame()
{
    QFETCH(QString, edit);
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    const QString green = m_media->greenPng();
    QVERIFY(!green.isEmpty());
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    QImage before;
    QTRY_VERIFY(wrapper.retrieveOutputRender(before));
    QVERIFY(near(at(before, 0.25, 0.5), Qt::red));

    // While paused, the frame on screen is rendered again with the edit.
    QImage after;
    if (edit == QLatin1String("brightness")) {
        CIEffectV e;
        e.brightness = 100;
        wrapper.SetEffectV(&e);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY2(qGray(at(after, 0.25, 0.5).rgb()) > qGray(at(before, 0.25, 0.5).rgb()) + 40,
                 qPrintable(describe(at(after, 0.25, 0.5))));
        // A second change of the levels goes to the running graph and shows as well.
        e.brightness = -100;
        wrapper.SetEffectV(&e);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY2(qGray(at(after, 0.25, 0.5).rgb()) < qGray(at(before, 0.25, 0.5).rgb()),
                 qPrintable(describe(at(after, 0.25, 0.5))));
    } else if (edit == QLatin1String("hue")) {
        CIEffectV e;
        e.hue = 66.7; // 120 degrees: red turns green
        wrapper.SetEffectV(&e);
        QVERIFY(nextFrame(&wrapper, &after));
        const QColor c = at(after, 0.25, 0.5);
        QVERIFY2(c.green() > c.red() + 60, qPrintable(describe(c)));
    } else if (edit == QLatin1String("crop")) {
        CICropAndZoom crop {80, 0, 80, 120, CIZoom_Full}; // the blue half
        wrapper.SetCropAndZoom(&crop);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY2(near(at(after, 0.1, 0.5), Qt::blue), qPrintable(describe(at(after, 0.1, 0.5))));
        QVERIFY(near(at(after, 0.9, 0.5), Qt::blue));
    } else if (edit == QLatin1String("watermark")) {
        AVWaterMark mark;
        QVERIFY(mark.setFile(green));
        mark.left = 0;
        mark.top = 0;
        mark.width = 40;
        mark.height = 40;
        mark.transparency = 0;
        wrapper.SetWaterMark(&mark);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY2(near(at(after, 0.1, 0.1), QColor(0, 255, 0)),
                 qPrintable(describe(at(after, 0.1, 0.1))));
        QVERIFY(near(at(after, 0.25, 0.7), Qt::red));
        // The file is read again at every call: a new picture in the same file shows.
        const QString own = m_dir->filePath(QStringLiteral("changing-mark.png"));
        QFile::remove(own);
        QVERIFY(QFile::copy(green, own));
        QVERIFY(mark.setFile(own));
        wrapper.SetWaterMark(&mark);
        QVERIFY(nextFrame(&wrapper, &after));
        QFile::remove(own);
        QVERIFY(QFile::copy(m_media->pictureNamedMkv(), own)); // a 64x48 dark green PNG
        mark.left = 80;
        wrapper.SetWaterMark(&mark);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY(near(at(after, 0.1, 0.1), Qt::red));
        QVERIFY2(qGreen(at(after, 0.6, 0.1).rgb()) > 100,
                 qPrintable(describe(at(after, 0.6, 0.1))));
    } else if (edit == QLatin1String("3d")) {
        AVVideo3D v;
        v.outputType = 1; // side by side, full size: the frame holds two views
        v.depth = 5;
        wrapper.SetV3D(&v);
        QVERIFY(nextFrame(&wrapper, &after));
        QCOMPARE(after.size(), QSize(320, 120));
        QVERIFY(near(at(after, 0.1, 0.5), Qt::red));
        QVERIFY(near(at(after, 0.6, 0.5), Qt::red));
        v.outputType = 0;
        wrapper.SetV3D(&v);
        QVERIFY(nextFrame(&wrapper, &after));
        QCOMPARE(after.size(), QSize(160, 120));
    } else if (edit == QLatin1String("deinterlace")) {
        CIEffectV e;
        e.deinterlace = 1;
        wrapper.SetEffectV(&e);
        QVERIFY(nextFrame(&wrapper, &after));
        QVERIFY(near(at(after, 0.25, 0.5), Qt::red));
        // Playing on through the new graph still reaches the end.
        QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
        wrapper.Play();
        QVERIFY(stopped.wait(10000));
        QCOMPARE(stopped.first().first().toBool(), false);
    }
}

void TstPreview::editsWhilePlaying()
{
    installEngine(fast(1.0));
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(started.wait(5000));
    CICropAndZoom crop {80, 0, 80, 120, CIZoom_Full};
    wrapper.SetCropAndZoom(&crop);
    // The frames read ahead are filtered again: the very next frame shows the crop.
    QImage frame;
    QVERIFY(nextFrame(&wrapper, &frame));
    QVERIFY2(near(at(frame, 0.1, 0.5), Qt::blue), qPrintable(describe(at(frame, 0.1, 0.5))));
    wrapper.Stop();
}

void TstPreview::soundGoesToTheDevice()
{
    auto log = std::make_shared<FakeSoundOutput::Log>();
    XqPreviewOptions options = fast(4.0);
    options.soundOutput = [log] { return new FakeSoundOutput(log, 4.0); };
    installEngine(options);
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    input->effectA.volume = 128; // the player's volume already applied: half
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(started.wait(5000));
    QTRY_COMPARE(log->volume, 0.5);
    CIEffectA muted;
    muted.volume = 0;
    wrapper.SetEffectA(&muted);
    QTRY_COMPARE(log->volume, 0.0);
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), false);
    QMutexLocker lock(&log->mutex);
    QCOMPARE(log->opens, 1);
    // The whole 3 s tone was handed to the device at its own rate, unscaled (the device
    // applies the gain).
    QVERIFY2(log->frames > 44100 * 2.8, qPrintable(QString::number(log->frames)));
    QVERIFY(log->peak > 1000);
}

void TstPreview::silentSoundOnlyIsPacedByTheClock()
{
    installEngine(fast(2.0));
    const QString tone = m_media->wav(1000);
    QVERIFY(!tone.isEmpty());
    std::unique_ptr<CIInput> input = loadedInput(tone);
    QXQPreviewWrapper wrapper;
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    QVERIFY(wrapper.Init(QSize(), QSize(), QSize(100, 100), QSize(), false, 0, input.get()));
    QElapsedTimer timer;
    timer.start();
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    // One second of sound at twice real time: about half a second, not at once.
    QVERIFY2(timer.elapsed() >= 350, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(stopped.first().first().toBool(), false);
    QCOMPARE(frames.count(), 0);
}

void TstPreview::trimmedInputPlaysItsRange_data()
{
    // The source (3 s) as a record gives it: a trim, or a track of a sheet (its start in the
    // file and its stated length). Positions and frame times are on the record's timeline.
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("stated"); // the record's duration; 0: the probe's
    QTest::addColumn<double>("first"); // the held first frame
    QTest::addColumn<double>("last"); // the play's last frame is just before this
    QTest::newRow("trimmed") << 1.0 << 1.0 << 0.0 << 0.0 << 1.0 << 2.0;
    QTest::newRow("a sheet's first track") << 0.0 << 0.0 << 0.0 << 1.5 << 0.0 << 1.5;
    QTest::newRow("a sheet's later track") << 0.0 << 0.0 << 1.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("the whole file") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 3.0;
}

void TstPreview::trimmedInputPlaysItsRange()
{
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(double, offset);
    QFETCH(double, stated);
    QFETCH(double, first);
    QFETCH(double, last);
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    input->trimStart = trimStart;
    input->trimLength = trimLength;
    input->GetMainInput()->startOffset = offset;
    if (stated > 0)
        input->GetMainInput()->mediaInfo.duration = stated;
    QXQPreviewWrapper wrapper;
    QSignalSpy progress(&wrapper, &QXQPreviewWrapper::progressChanged);
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(initFor(&wrapper, *input));
    int seconds = -1;
    wrapper.GetProgress(&seconds);
    QCOMPARE(seconds, int(first)); // positions are on the source timeline
    // The first frame of the range, held; then the play runs to the range's last frame.
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    QTRY_COMPARE(frames.count(), 1);
    QCOMPARE(frames.first().first().toDouble(), first);
    QCOMPARE(progress.first().first().toInt(), int(first));
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), false);
    const double end = frames.last().first().toDouble();
    QVERIFY2(end > last - 0.1 && end < last, qPrintable(QString::number(end)));
}

void TstPreview::firstInitOnAnotherThread()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    auto *wrapper = new QXQPreviewWrapper; // no parent: moved to the thread and back
    QSignalSpy autoPaused(wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QThread thread;
    thread.start();
    wrapper->moveToThread(&thread);
    std::atomic<bool> done {false};
    bool ok = false;
    QThread *gui = QThread::currentThread();
    QMetaObject::invokeMethod(wrapper, [&] {
        ok = initFor(wrapper, *input);
        wrapper->PauseAfterPlay();
        wrapper->moveToThread(gui);
        done = true;
    });
    // The position can be asked meanwhile; it never waits on Init.
    while (!done) {
        int seconds = -1;
        QElapsedTimer asked;
        asked.start();
        wrapper->GetProgress(&seconds);
        QVERIFY(asked.elapsed() < 50);
        QThread::msleep(1);
    }
    QVERIFY(ok);
    QCOMPARE(wrapper->thread(), gui);
    // The report made on the other thread arrives here.
    QVERIFY(autoPaused.count() == 1 || autoPaused.wait(5000));
    QImage frame;
    QTRY_VERIFY(wrapper->retrieveOutputRender(frame));
    QSignalSpy started(wrapper, &QXQPreviewWrapper::previewStarted);
    wrapper->Play();
    QVERIFY(started.wait(5000));
    thread.quit();
    thread.wait();
    delete wrapper;
}

void TstPreview::destroyedWhilePlayingReportsNothing()
{
    installEngine(fast(1.0));
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    int reports = 0;
    {
        QXQPreviewWrapper wrapper;
        QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
        for (auto signal : {&QXQPreviewWrapper::gotOutputRender})
            connect(&wrapper, signal, this, [&] { ++reports; });
        connect(&wrapper, &QXQPreviewWrapper::previewStopped, this, [&] { ++reports; });
        QVERIFY(initFor(&wrapper, *input));
        wrapper.Play();
        QVERIFY(started.wait(5000));
        reports = 0;
    }
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
}

void TstPreview::badFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("index lost") << "truncated";
    QTest::newRow("not media") << "text";
    QTest::newRow("no record") << "none";
}

void TstPreview::badFilesAreRefused()
{
    QFETCH(QString, kind);
    installEngine(fast());
    QString path;
    if (kind == QLatin1String("missing"))
        path = m_dir->filePath(QStringLiteral("nothing-here.mp4"));
    else if (kind == QLatin1String("empty"))
        path = m_media->zeroByte();
    else if (kind == QLatin1String("truncated"))
        path = m_media->truncatedMp4();
    else if (kind == QLatin1String("text"))
        path = m_media->notAPicturePng();
    CIInput input;
    if (!path.isEmpty()) {
        CIInputFile *file = createInputFile(CIFileType_Main);
        file->setPath(QStringLiteral("ufile:") + path);
        input.AddFile(file, true);
    }
    QXQPreviewWrapper wrapper;
    int reports = 0;
    for (auto signal : {&QXQPreviewWrapper::previewStarted, &QXQPreviewWrapper::previewPaused,
                        &QXQPreviewWrapper::priviewAutoPaused})
        connect(&wrapper, signal, this, [&] { ++reports; });
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(!wrapper.Init(QSize(), QSize(160, 120), QSize(160, 120), QSize(), false, 0,
                          kind == QLatin1String("none") ? nullptr : &input));
    // Nothing is held, nothing plays; a Play ends at once as a failed play.
    wrapper.PauseAfterPlay();
    wrapper.SeekPos(1);
    QVERIFY(!stopped.wait(100));
    wrapper.Play();
    wrapper.Stop();
    QCOMPARE(wrapper.xqPreviewState(), 0);
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.first().first().toBool(), true);
    QVERIFY(!stopped.wait(100));
    QCOMPARE(reports, 0);
}

void TstPreview::fileEndingPartWayStopsWithError()
{
    installEngine(fast());
    const QString cut = m_media->cutShortMkv();
    QVERIFY2(!cut.isEmpty(), qPrintable(m_media->lastError()));
    std::unique_ptr<CIInput> input = loadedInput(cut);
    QVERIFY(input);
    QXQPreviewWrapper wrapper;
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    QVERIFY(initFor(&wrapper, *input)); // the file opens and plays...
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QVERIFY(frames.count() > 0);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(stopped.first().first().toBool(), true); // ...and ends long before its length
    QCOMPARE(wrapper.xqPreviewState(), 0);
}

void TstPreview::fileCutWhilePlayingStopsWithError()
{
    installEngine(fast(1.0));
    // Noise does not compress: megabytes, far more than the reader holds ahead.
    const QString copy = m_dir->filePath(QStringLiteral("vanishing.mkv"));
    QVERIFY(m_media->runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=s=640x360:r=25:d=4,noise=alls=80:allf=t"),
                                QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                               copy));
    std::unique_ptr<CIInput> input = loadedInput(copy);
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(started.wait(5000));
    // Another program cuts the file to a tenth while it plays: the stream ends there.
    QFile file(copy);
    QVERIFY(file.resize(file.size() / 10));
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), true);
}

void TstPreview::rangePastTheEndStopsWithError()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    input->trimStart = 50;
    input->trimLength = 5;
    QXQPreviewWrapper wrapper;
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QSignalSpy log(&wrapper, &QXQPreviewWrapper::gotOutputLog);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.Play();
    QVERIFY(stopped.wait(5000));
    QCOMPARE(stopped.first().first().toBool(), true);
    // A zero-length trim is the whole source.
    input->trimStart = 1;
    input->trimLength = 0;
    QVERIFY(initFor(&wrapper, *input));
    int seconds = -1;
    wrapper.GetProgress(&seconds);
    QCOMPARE(seconds, 0);
    QSignalSpy frames(&wrapper, &QXQPreviewWrapper::gotOutputRender);
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.last().first().toBool(), false);
    // The first announcement may name a few frames at once on a busy machine; it is well
    // before the trim start all the same.
    QVERIFY2(frames.first().first().toDouble() < 0.5,
             qPrintable(QString::number(frames.first().first().toDouble())));
}

void TstPreview::seekPastTheEndShowsTheLastFrame()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QVERIFY(initFor(&wrapper, *input));
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    QImage frame;
    double seconds = -1;
    int cookie = 0;
    wrapper.SeekPosWithCookie(1e9, &cookie);
    QVERIFY(nextFrame(&wrapper, &frame, &seconds));
    QVERIFY2(seconds > 2.8 && seconds < 3.0, qPrintable(QString::number(seconds)));
    wrapper.SeekPos(-5); // before the start: the first frame
    QVERIFY(nextFrame(&wrapper, &frame, &seconds));
    QCOMPARE(seconds, 0.0);
    wrapper.SeekPosWithCookie(qQNaN(), &cookie); // no place at all: ignored
    QVERIFY(!stopped.wait(200));
    QCOMPARE(wrapper.xqPreviewState(), 2);
    // Playing from past the end ends the play normally.
    wrapper.SeekPos(100);
    wrapper.Play();
    QVERIFY(stopped.wait(5000));
    QCOMPARE(stopped.first().first().toBool(), false);
}

void TstPreview::badWatermarksAreIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no picture") << "text";
    QTest::newRow("missing") << "missing";
}

void TstPreview::badWatermarksAreIgnored()
{
    installEngine(fast());
    std::unique_ptr<CIInput> input = loadedInput(m_halves);
    const QString text = m_media->notAPicturePng();
    AVWaterMark bad;
    QVERIFY(bad.setFile(text));
    bad.width = 40;
    bad.height = 40;
    bad.transparency = 0;
    // At Init: the preview plays without the mark and says why.
    input->waterMark = bad;
    QXQPreviewWrapper wrapper;
    QSignalSpy autoPaused(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QSignalSpy log(&wrapper, &QXQPreviewWrapper::gotOutputLog);
    QVERIFY(initFor(&wrapper, *input));
    // What the opening said reaches the log before anything plays.
    QTRY_VERIFY(!log.isEmpty());
    QVERIFY2(log.last().first().toString().contains(QLatin1String("no watermark")),
             qPrintable(log.last().first().toString()));
    wrapper.PauseAfterPlay();
    QVERIFY(autoPaused.wait(5000));
    QImage frame;
    QTRY_VERIFY(wrapper.retrieveOutputRender(frame));
    QVERIFY(near(at(frame, 0.1, 0.1), Qt::red));
    // Live: a good mark, then a missing file and a file that is no picture leave it as it was.
    AVWaterMark good = bad;
    QVERIFY(good.setFile(m_media->greenPng()));
    wrapper.SetWaterMark(&good);
    QVERIFY(nextFrame(&wrapper, &frame));
    QVERIFY2(near(at(frame, 0.1, 0.1), QColor(0, 255, 0)),
             qPrintable(describe(at(frame, 0.1, 0.1))));
    QFETCH(QString, kind);
    AVWaterMark broken = bad;
    if (kind == QLatin1String("missing"))
        QVERIFY(broken.setFile(m_dir->filePath(QStringLiteral("gone.png"))));
    wrapper.SetWaterMark(&broken);
    CIEffectV e; // an edit after it still shows: the worker went on, with the good mark
    e.brightness = 1;
    wrapper.SetEffectV(&e);
    QVERIFY(nextFrame(&wrapper, &frame));
    QVERIFY2(near(at(frame, 0.1, 0.1), QColor(0, 255, 0)),
             qPrintable(describe(at(frame, 0.1, 0.1))));
    QTRY_VERIFY(log.count() > 0);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    wrapper.Play();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), false);
}

void TstPreview::clockFollowsTheDevice()
{
    XqPlaybackClock clock(1.0, true);
    clock.start(10.0);
    QVERIFY(clock.now() >= 10.0 && clock.now() < 10.5);
    clock.follow(clock.now() + 0.01); // within a frame: left alone
    QVERIFY(clock.now() < 10.5);
    clock.follow(20.0); // the device is far ahead: the clock follows it
    QVERIFY(clock.now() >= 20.0 && clock.now() < 20.5);
    clock.pause();
    const double held = clock.now();
    clock.follow(30.0); // paused: nothing moves
    QCOMPARE(clock.now(), held);
    XqPlaybackClock unpaced(1.0, false);
    unpaced.start(0);
    QVERIFY(qIsInf(unpaced.now()));
    const auto due = unpaced.when(5.0); // at once
    QVERIFY(due <= std::chrono::steady_clock::now());
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
