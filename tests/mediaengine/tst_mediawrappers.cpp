// The preview and converter wrappers over a scripted backend: calls reach the
// backend, reports come back queued (never inside the causing call), the
// records are copied, and a destroyed wrapper reports nothing.
#include <MediaEngine>

#include <QSignalSpy>
#include <QtTest>

namespace {

class ScriptedPreview : public XqPreviewBackend
{
public:
    int m_state = 0;
    QStringList calls;
    CIInput initInput;
    bool init(const XqPreviewInitParams &p, const CIInput &input) override
    {
        calls << QStringLiteral("init %1x%2").arg(p.renderView.width()).arg(p.renderView.height());
        initInput = input;
        m_state = 0;
        return true;
    }
    void play() override
    {
        calls << "play";
        m_state = 1;
        emit previewStarted(); // inside the call on purpose
        emit progressChanged(0);
    }
    void pause() override
    {
        calls << "pause";
        m_state = 2;
        emit previewPaused();
    }
    void stop() override
    {
        calls << "stop";
        m_state = 0;
        emit previewStopped(false);
    }
    void pauseAfterPlay() override
    {
        m_state = 2;
        emit priviewAutoPaused();
    }
    void seekPos(int s) override { calls << QStringLiteral("seek %1").arg(s); }
    void seekNext() override { calls << "next"; }
    void seekPosWithCookie(double, void *cookie) override { emit hasSeekDone(cookie); }
    void snap() override { emit gotOutputPicture(1.5); }
    int progress(int *seconds) const override
    {
        if (seconds)
            *seconds = 7;
        return m_state;
    }
    int state() const override { return m_state; }
    void setEffectV(const CIEffectV &e) override
    {
        calls << QStringLiteral("effectV %1").arg(e.hue);
    }
    void setEffectA(const CIEffectA &e) override
    {
        calls << QStringLiteral("volume %1").arg(e.volume);
    }
    void setCropAndZoom(const CICropAndZoom &) override { calls << "crop"; }
    void setWaterMark(const AVWaterMark &m) override { calls << "mark " + m.fileName(); }
    void setV3D(const AVVideo3D &) override { calls << "3d"; }
    bool setEffectS(const CIEffectS &) override { return true; }
    bool retrieveOutputPicture(QImage &p) override
    {
        p = QImage(4, 4, QImage::Format_RGB32);
        return true;
    }
    bool retrieveOutputOriginal(QImage &) override { return false; }
    bool retrieveOutputRender(QImage &) override { return false; }
};

class ScriptedConverter : public XqConverterBackend
{
public:
    QVector<XqConvertTask> tasks;
    XqConverterSettings settings;
    bool running = false;
    bool init(const XqConverterSettings &s) override
    {
        settings = s;
        return true;
    }
    void addTask(const XqConvertTask &t) override { tasks << t; }
    void setOnlyConvertGet() override { }
    bool start() override
    {
        if (running)
            return false;
        running = true;
        emit convertStarted();
        emit progressChanged(0.5);
        return true;
    }
    bool pause() override
    {
        emit convertPaused();
        return true;
    }
    bool resume() override
    {
        emit convertStarted();
        return true;
    }
    bool stop() override
    {
        if (!running)
            return false;
        running = false;
        emit convertStopped(false, true);
        return true;
    }
    void setPreview(bool on) override { settings.preview = on; }
    bool retrieveOutputPicture(QImage &) override { return false; }
};

ScriptedPreview *lastPreview = nullptr;
ScriptedConverter *lastConverter = nullptr;

} // namespace

class TstMediaWrappers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QXQPreviewWrapper::setBackendFactory([] { return lastPreview = new ScriptedPreview; });
        QXQConverterWrapper::setBackendFactory(
            [] { return lastConverter = new ScriptedConverter; });
    }
    void cleanup()
    {
        QXQPreviewWrapper::setBackendFactory({});
        QXQConverterWrapper::setBackendFactory({});
    }

    void previewReportsAreQueued();
    void previewStopOnIdleReportsNothing();
    void previewDestroyedReportsNothing();
    void previewLiveEditsReachBackend();
    void defaultBackendsRefuseInit();
    void converterCopiesTasksAndQueuesReports();
};

void TstMediaWrappers::previewReportsAreQueued()
{
    QXQPreviewWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQPreviewWrapper::previewStarted);
    QSignalSpy progress(&wrapper, &QXQPreviewWrapper::progressChanged);
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    QSignalSpy seekDone(&wrapper, &QXQPreviewWrapper::hasSeekDone);
    CIInput input;
    input.trimStart = 4;
    QVERIFY(
        wrapper.Init(QSize(), QSize(320, 180), QSize(640, 360), QSize(16, 9), false, 0, &input));
    input.trimStart = 9; // the backend keeps what it was given during Init
    QCOMPARE(lastPreview->initInput.trimStart, 4.0);

    wrapper.Play();
    QCOMPARE(started.count(), 0); // not inside the call
    QCOMPARE(wrapper.xqPreviewState(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 2000);
    QCOMPARE(progress.count(), 1);
    int seconds = -1;
    QCOMPARE(wrapper.GetProgress(&seconds), 1);
    QCOMPARE(seconds, 7);

    int cookie = 0;
    wrapper.SeekPosWithCookie(2.5, &cookie);
    QCOMPARE(seekDone.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(seekDone.count(), 1, 2000);
    QCOMPARE(seekDone.first().first().value<void *>(), static_cast<void *>(&cookie));

    wrapper.Stop();
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(wrapper.xqPreviewState(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 2000);
    QCOMPARE(stopped.first().first().toBool(), false);
}

void TstMediaWrappers::previewStopOnIdleReportsNothing()
{
    QXQPreviewWrapper wrapper;
    QSignalSpy stopped(&wrapper, &QXQPreviewWrapper::previewStopped);
    wrapper.Stop();
    CIInput input;
    QVERIFY(wrapper.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    wrapper.Play();
    wrapper.Stop();
    wrapper.Stop(); // again, as the players do inside their stop handlers
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 2000);
    QTest::qWait(20);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(lastPreview->calls.count("stop"), 1);
}

void TstMediaWrappers::previewDestroyedReportsNothing()
{
    auto *wrapper = new QXQPreviewWrapper;
    int reports = 0;
    connect(wrapper, &QXQPreviewWrapper::previewStarted, this, [&] { ++reports; });
    connect(wrapper, &QXQPreviewWrapper::previewStopped, this, [&] { ++reports; });
    CIInput input;
    QVERIFY(wrapper->Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    wrapper->Play(); // its report is still queued
    delete wrapper; // and the destructor's stop reports nothing either
    QTest::qWait(20);
    QCOMPARE(reports, 0);
}

void TstMediaWrappers::previewLiveEditsReachBackend()
{
    QXQPreviewWrapper wrapper;
    CIEffectV effect;
    effect.hue = 30;
    CIEffectA volume;
    volume.volume = 128;
    AVWaterMark mark;
    QVERIFY(mark.setFile("/tmp/m.png"));
    wrapper.SetEffectV(&effect);
    wrapper.SetEffectA(&volume);
    wrapper.SetWaterMark(&mark);
    wrapper.SetEffectA(nullptr);
    QCOMPARE(lastPreview->calls, QStringList({"effectV 30", "volume 128", "mark /tmp/m.png"}));
    QVERIFY(!wrapper.Init(QSize(), QSize(), QSize(), QSize(), false, 0, nullptr));
    QImage picture;
    QVERIFY(wrapper.retrieveOutputPicture(picture));
    QCOMPARE(picture.size(), QSize(4, 4));
}

void TstMediaWrappers::defaultBackendsRefuseInit()
{
    cleanup(); // the engine's own backends
    QXQPreviewWrapper preview;
    QSignalSpy stopped(&preview, &QXQPreviewWrapper::previewStopped);
    CIInput input;
    QVERIFY(!preview.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    preview.Play();
    preview.Stop();
    QCOMPARE(preview.xqPreviewState(), 0);
    QXQConverterWrapper converter;
    QSignalSpy convStopped(&converter, &QXQConverterWrapper::convertStopped);
    QVERIFY(!converter.Init(QString(), true, QSize(400, 300), 0));
    QTest::qWait(20);
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(convStopped.count(), 0);
}

void TstMediaWrappers::converterCopiesTasksAndQueuesReports()
{
    QXQConverterWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQConverterWrapper::convertStarted);
    QSignalSpy stopped(&wrapper, &QXQConverterWrapper::convertStopped);
    wrapper.setCPUAffinity(0x3);
    QVERIFY(wrapper.Init("/presets", true, QSize(400, 300), 2));
    QCOMPARE(lastConverter->settings.cpuAffinity, 0x3);
    QCOMPARE(lastConverter->settings.threadCount, 2);

    COOutput output;
    QVERIFY(output.setFile("ufile:/out/a.mp4"));
    CIInput inputs[2];
    inputs[0].trimLength = 3;
    inputs[1].trimLength = 4;
    CIInputFile *file = createInputFile(CIFileType_Main);
    QVERIFY(file->setPath("ufile:/in/b.mp4"));
    inputs[1].AddFile(file, true);
    wrapper.AddMergeTask(&output, 2, inputs);
    output.width = 99;
    inputs[1].trimLength = 0;
    QCOMPARE(lastConverter->tasks.size(), 1);
    const XqConvertTask &task = lastConverter->tasks.first();
    QVERIFY(task.merge);
    QCOMPARE(task.output.width, 0);
    QCOMPARE(task.output.fileName(), QStringLiteral("ufile:/out/a.mp4"));
    QCOMPARE(task.inputs.size(), 2);
    QCOMPARE(task.inputs[1].trimLength, 4.0);
    QCOMPARE(task.inputs[1].GetMainInput()->pathName(), QStringLiteral("ufile:/in/b.mp4"));

    wrapper.Start();
    QCOMPARE(started.count(), 0);
    wrapper.Stop();
    QCOMPARE(stopped.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 2000);
    QCOMPARE(started.count(), 1);
    QCOMPARE(stopped.first().at(0).toBool(), false);
    QCOMPARE(stopped.first().at(1).toBool(), true);

    wrapper.TogglePreview();
    QCOMPARE(lastConverter->settings.preview, false);
}

QTEST_GUILESS_MAIN(TstMediaWrappers)
#include "tst_mediawrappers.moc"
