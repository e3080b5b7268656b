// The preview and converter wrappers over a scripted backend: calls reach the
// backend, reports come back queued (never inside the causing call), the
// records are copied, and a destroyed wrapper reports nothing.
#include <MediaEngine>

#include <converterconformance.h>
#include <scriptedconverterbackend.h>
#include <scriptedpreviewbackend.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

using Scenario = ConverterConformance::Scenario;

// A wrapper over a scripted backend, ready to start.
QXQConverterWrapper *readyWrapper(const ScriptedConverterBackend::Script &script)
{
    // Installed before the wrapper is constructed, so that the backend the wrapper makes follows
    // this script.
    ScriptedConverterBackend::install(script);
    auto *wrapper = new QXQConverterWrapper;
    // A failed Init yields a null pointer. Otherwise the caller owns the returned wrapper, and it
    // has one task but is not started.
    if (!wrapper->Init(QString(), true, QSize(400, 300), 0)) {
        delete wrapper;
        return nullptr;
    }
    // Both records die when this function returns, so the helper works only because AddTask copies
    // them.
    COOutput output;
    CIInput input;
    wrapper->AddTask(&output, &input);
    return wrapper;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around every
// test and every data row. A slot ending in _data supplies the rows for the slot of the same name.
// Tests needing other behaviour install a second script over the one from init.
class TstMediaWrappers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ScriptedPreviewScript script;
        // A value unlikely to turn up by default; previewReportsAreQueued expects GetProgress to
        // hand back this 7.
        script.startAt = 7;
        ScriptedPreviewBackend::install(script);
        ScriptedConverterBackend::install();
    }
    // defaultBackends also calls this by hand, so for that test it runs twice and uninstalling
    // must be harmless when nothing is installed.
    void cleanup()
    {
        ScriptedPreviewBackend::uninstall();
        ScriptedConverterBackend::uninstall();
    }

    void previewReportsAreQueued();
    void previewStopOnIdleReportsNothing();
    void previewDestroyedReportsNothing();
    void previewLiveEditsReachBackend();
    void previewSeekEchoComesBeforeItsFrame();
    void previewLogLinesPassFromInit();
    void defaultBackends();
    void converterCopiesTasksAndQueuesReports();

    void reportGate_data();
    void reportGate();
    void reportGateDropsStaleGenerations();
    void scriptedBackendConforms_data();
    void scriptedBackendConforms();
    void gateMasksABackendThatBreaksTheRules_data();
    void gateMasksABackendThatBreaksTheRules();
    void converterDestroyedWhileRunningReportsNothing();
};

// Each step checks a spy twice: a count of 0 straight after the call shows the report was not
// delivered inside it, then the QTRY macro runs the event loop until the report arrives. The state
// and GetProgress are read directly.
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
    QCOMPARE(ScriptedPreviewBackend::lastMade()->input.trimStart, 4.0);

    wrapper.Play();
    QCOMPARE(started.count(), 0); // not inside the call
    // The state changes at once, before the report of it is delivered: 1 here while the started
    // count is still 0, and 0 again right after Stop.
    QCOMPARE(wrapper.xqPreviewState(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 2000);
    QVERIFY(progress.count() >= 1);
    // Starts at a value no position has, so a GetProgress that leaves it untouched is noticed.
    int seconds = -1;
    QCOMPARE(wrapper.GetProgress(&seconds), 1);
    QCOMPARE(seconds, 7);

    // Only the address matters: the wrapper hands the same pointer back in hasSeekDone so that a
    // caller can tell its seeks apart.
    int cookie = 0;
    wrapper.SeekPosWithCookie(2.5, &cookie);
    QCOMPARE(seekDone.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(seekDone.count(), 1, 2000);
    QCOMPARE(seekDone.first().first().value<void *>(), static_cast<void *>(&cookie));

    wrapper.Stop();
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(wrapper.xqPreviewState(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 2000);
    // False marks a stop the caller asked for; defaultBackends gets true from a play that failed.
    QCOMPARE(stopped.first().first().toBool(), false);
}

// Stop is called three times: before Init, during play and once more after that. Just the middle
// one may produce a report and reach the backend.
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
    // The wait returns false when no signal comes within 20 ms, which catches a second report that
    // arrives after the first.
    QVERIFY(!stopped.wait(20));
    QCOMPARE(ScriptedPreviewBackend::lastMade()->calls.count("stop"), 1);
}

// The wrapper is on the heap so that it can be destroyed between the call that causes a report and
// the delivery of that report.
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
    // Gives any report that outlived the wrapper its chance to arrive; without this the count
    // would be 0 whatever the wrapper did.
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
}

void TstMediaWrappers::previewSeekEchoComesBeforeItsFrame()
{
    // A caller that takes a seek's picture from the first frame after its echo must get one,
    // even when an announcement of an earlier frame is still queued as the seek is asked.
    QXQPreviewWrapper wrapper;
    CIInput input;
    QVERIFY(wrapper.Init(QSize(160, 90), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    wrapper.PauseAfterPlay();
    // The spy can be attached after PauseAfterPlay because the report is queued and cannot be
    // delivered before the wait below runs the event loop.
    QSignalSpy held(&wrapper, &QXQPreviewWrapper::priviewAutoPaused);
    QVERIFY(held.wait(2000));
    QStringList seen;
    // All three signals write to one list, because the test is about their order and separate
    // spies would lose it. They are connected once the hold is reported, so the list begins with
    // what the seeks cause.
    connect(&wrapper, &QXQPreviewWrapper::hasSeekDone, this,
            [&seen](void *) { seen << QStringLiteral("echo"); });
    // A whole number prints without decimals, so a frame at 2.0 becomes "render 2", the text
    // searched for below.
    connect(&wrapper, &QXQPreviewWrapper::gotOutputRender, this,
            [&seen](double s) { seen << QStringLiteral("render %1").arg(s); });
    connect(&wrapper, &QXQPreviewWrapper::gotOutputOriginal, this,
            [&seen](double s) { seen << QStringLiteral("original %1").arg(s); });
    int cookie = 0;
    wrapper.SeekPos(1); // its frame's announcement is queued
    // Asked with no event loop run since the seek to 1, so that seek's announcements are still
    // pending. A valid order is "render 1", "echo", "render 2".
    wrapper.SeekPosWithCookie(2, &cookie);
    // Waits for a "render 2" behind the echo. With "render 1", "echo", "render 2" the echo is at
    // 1, the search from 1 finds 2, and 2 > 1 ends the wait. Before the echo arrives indexOf gives
    // -1, which as a start position would mean the last entry, hence the max with 0.
    QTRY_VERIFY_WITH_TIMEOUT(seen.indexOf(QStringLiteral("render 2"),
                                          std::max<int>(0, seen.indexOf(QStringLiteral("echo"))))
                                 > seen.indexOf(QStringLiteral("echo")),
                             2000);
    const int echo = seen.indexOf(QStringLiteral("echo"));
    // The wait can also end with a "render 2" and no echo, since 0 > -1, so the echo's presence is
    // checked separately.
    QVERIFY2(echo >= 0, qPrintable(seen.join(QLatin1String(", "))));
    // There is no second wait: the original picture's announcement must have arrived by the time
    // the render's has.
    QVERIFY2(seen.indexOf(QStringLiteral("original 2"), echo) > echo,
             qPrintable(seen.join(QLatin1String(", "))));
    // Frames before the echo name frames before the seek.
    for (int i = 0; i < echo; ++i)
        QVERIFY2(!seen.at(i).endsWith(QLatin1String(" 2")),
                 qPrintable(seen.join(QLatin1String(", "))));
}

void TstMediaWrappers::previewLogLinesPassFromInit()
{
    // What a backend says while it opens the source reaches the log before any play; a
    // failed Init's lines do not.
    ScriptedPreviewScript script;
    // The first Init both writes a line and fails; that line must never show up in the spy.
    script.initOk = false;
    script.initLog = QStringList {QStringLiteral("refused")};
    ScriptedPreviewBackend::install(script);
    QXQPreviewWrapper wrapper;
    QSignalSpy log(&wrapper, &QXQPreviewWrapper::gotOutputLog);
    CIInput input;
    QVERIFY(!wrapper.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    // The wrapper keeps the same backend from one Init to the next, so editing the script on this
    // object steers the Inits that follow.
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    backend->script.initOk = true;
    backend->script.initLog = QStringList {QStringLiteral("opened"), QStringLiteral("streams")};
    QVERIFY(wrapper.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    QCOMPARE(log.count(), 0); // queued, not inside the call
    // Two lines, not three: "refused" from the failed Init has been dropped, and the remaining two
    // keep the order in which they were written.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(), 2, 2000);
    QCOMPARE(log.at(0).first().toString(), QStringLiteral("opened"));
    QCOMPARE(log.at(1).first().toString(), QStringLiteral("streams"));
    // An Init again drops what the earlier one had not yet delivered.
    backend->script.initLog = QStringList {QStringLiteral("old")};
    QVERIFY(wrapper.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    backend->script.initLog = QStringList {QStringLiteral("new")};
    // No event loop runs between these two Inits, so "old" is still undelivered when the second
    // one begins.
    QVERIFY(wrapper.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    // Two earlier lines plus "new" make 3. Had "old" survived it would sit at index 2, so the text
    // is compared as well as the count.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(), 3, 2000);
    QCOMPARE(log.at(2).first().toString(), QStringLiteral("new"));
}

// The edits are made without any Init, which shows that the backend already exists and takes them
// at that point.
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
    // A null effect must not reach the backend; the exact list below would show an additional
    // entry if it did.
    wrapper.SetEffectA(nullptr);
    QCOMPARE(ScriptedPreviewBackend::lastMade()->calls,
             QStringList({"effectV", "effectA 128", "mark /tmp/m.png"}));
    QCOMPARE(ScriptedPreviewBackend::lastMade()->effectV.hue, 30.0);
    // A null input record makes Init return false, and a picture can still be fetched afterwards.
    QVERIFY(!wrapper.Init(QSize(), QSize(), QSize(), QSize(), false, 0, nullptr));
    QImage picture;
    QVERIFY(wrapper.retrieveOutputPicture(picture));
    QVERIFY(!picture.isNull());
}

void TstMediaWrappers::defaultBackends()
{
    // Undoes what init installed, so both wrappers below get real backends instead of scripted
    // ones.
    cleanup(); // the engine's own backends
    QXQPreviewWrapper preview;
    QSignalSpy stopped(&preview, &QXQPreviewWrapper::previewStopped);
    CIInput input;
    // The preview refuses a record without a file; the Play after it ends as a failed play.
    QVERIFY(!preview.Init(QSize(), QSize(160, 90), QSize(), QSize(), false, 0, &input));
    preview.Play();
    // Stopping straight after the failed play must neither turn its report into an ordinary stop
    // nor add another: a single report arrives, and its argument is true.
    preview.Stop();
    QCOMPARE(preview.xqPreviewState(), 0);
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.first().first().toBool(), true);
    QVERIFY(!stopped.wait(20));

    // The converter takes Init; a job started without a task ends as a failed job, saying why.
    QXQConverterWrapper converter;
    QSignalSpy convStopped(&converter, &QXQConverterWrapper::convertStopped);
    QSignalSpy log(&converter, &QXQConverterWrapper::gotOutputLog);
    QVERIFY(converter.Init(QString(), true, QSize(400, 300), 0));
    converter.Start();
    QCOMPARE(convStopped.count(), 0);
    QTRY_COMPARE(convStopped.count(), 1);
    // The pair is true, false for a failed job; a job stopped by the caller gives false, true in
    // converterCopiesTasksAndQueuesReports.
    QCOMPARE(convStopped.first().at(0).toBool(), true);
    QCOMPARE(convStopped.first().at(1).toBool(), false);
    // Read without a wait, so the explaining line has to be delivered no later than the stop
    // report.
    QCOMPARE(log.count(), 1);
}

// Records are changed after being handed over and the backend's task is compared with the values
// from before. The same wrapper then runs and stops the job to check when its reports arrive.
void TstMediaWrappers::converterCopiesTasksAndQueuesReports()
{
    QXQConverterWrapper wrapper;
    QSignalSpy started(&wrapper, &QXQConverterWrapper::convertStarted);
    QSignalSpy stopped(&wrapper, &QXQConverterWrapper::convertStopped);
    // Set before Init, and expected among the settings the backend holds once Init has returned.
    wrapper.setCPUAffinity(0x3);
    QVERIFY(wrapper.Init("/presets", true, QSize(400, 300), 2));
    QCOMPARE(ScriptedConverterBackend::lastMade()->settings.cpuAffinity, 0x3);
    QCOMPARE(ScriptedConverterBackend::lastMade()->settings.threadCount, 2);

    COOutput output;
    QVERIFY(output.setFile("ufile:/out/a.mp4"));
    CIInput inputs[2];
    inputs[0].trimLength = 3;
    inputs[1].trimLength = 4;
    CIInputFile *file = createInputFile(CIFileType_Main);
    QVERIFY(file->setPath("ufile:/in/b.mp4"));
    inputs[1].AddFile(file, true);
    wrapper.AddMergeTask(&output, 2, inputs);
    // From here on the caller's records differ from the task: width is 99 here against 0 there,
    // and the second trimLength is 0 against 4.
    output.width = 99;
    inputs[1].trimLength = 0;
    QCOMPARE(ScriptedConverterBackend::lastMade()->tasks.size(), 1);
    // A reference into the backend's own list, so it stays usable only while no task is added and
    // the backend lives.
    const XqConvertTask &task = ScriptedConverterBackend::lastMade()->tasks.first();
    QVERIFY(task.merge);
    QCOMPARE(task.output.width, 0);
    QCOMPARE(task.output.fileName(), QStringLiteral("ufile:/out/a.mp4"));
    QCOMPARE(task.inputs.size(), 2);
    QCOMPARE(task.inputs[1].trimLength, 4.0);
    // The copy has to reach down to the input's file, not just the plain fields of the record.
    QCOMPARE(task.inputs[1].GetMainInput()->pathName(), QStringLiteral("ufile:/in/b.mp4"));

    wrapper.Start();
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 2000);
    wrapper.Stop(); // the scripted backend reports inside the call
    QCOMPARE(stopped.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 2000);
    QCOMPARE(stopped.first().at(0).toBool(), false);
    QCOMPARE(stopped.first().at(1).toBool(), true);

    // The setting still reaches the backend after the job has stopped.
    wrapper.TogglePreview();
    QCOMPARE(ScriptedConverterBackend::lastMade()->settings.preview, false);
}

// Each row is a small script for reportGate. Steps and answers are separated by single spaces and
// matched by position, so both need the same number of words.
void TstMediaWrappers::reportGate_data()
{
    // Steps: calls in lower case (answered 1 when they go on to the backend), reports in
    // capitals (answered 1 when they pass to the callers).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("rule"); // "job": a refused start is a failed job
    // Enums travel through the table as int, which Qt Test can store without the enum type being
    // registered.
    QTest::addColumn<int>("state"); // at the end

    using St = XqReportGate::State;
    QTest::newRow("a plain job") << "start Log Started Progress Log Stopped"
                                 << "1 1 1 1 1 1"
                                 << "job" << int(St::Stopped);
    // A Stopped is admitted while the gate is still starting, so a job can end without ever having
    // reported its start. Everything after that is refused, a repeated Stopped included.
    QTest::newRow("nothing before the start, nothing after the stop")
        << "Progress Started start Stopped Progress Log Started Paused Stopped"
        << "0 0 1 1 0 0 0 0 0"
        << "job" << int(St::Stopped);
    // The second start is refused both before and after the Started report, so a run cannot be
    // begun twice in either state.
    QTest::newRow("a second start does nothing") << "start start Started start"
                                                 << "1 0 1 0"
                                                 << "job" << int(St::Running);
    QTest::newRow("progress waits for the start report") << "start Progress Started Progress"
                                                         << "1 0 1 1"
                                                         << "job" << int(St::Running);
    QTest::newRow("pause and continue")
        << "start Started pause Paused Progress resume Started Stopped"
        << "1 1 1 1 1 1 1 1"
        << "job" << int(St::Stopped);
    // Started needs a start or a resume before it and Paused needs a pause; the repeat of each is
    // answered 0.
    QTest::newRow("a start report only once per run and after a pause")
        << "start Started Started Paused Paused"
        << "1 1 0 1 0"
        << "job" << int(St::Paused);
    QTest::newRow("stop while paused, then nothing")
        << "start Started pause Paused stop Stopped stop resume"
        << "1 1 1 1 1 1 0 0"
        << "job" << int(St::Stopped);
    QTest::newRow("calls without a run go nowhere") << "pause resume stop"
                                                    << "0 0 0"
                                                    << "job" << int(St::Idle);
    // The refusal answers 1 because a failure has to be reported, and the Stopped carrying it is
    // then admitted and ends the run.
    QTest::newRow("a refused start of a job is reported as failed")
        << "start refused Stopped Started"
        << "1 1 1 0"
        << "job" << int(St::Stopped);
    // Under the preview rule the refusal leaves nothing to report, so Stopped is refused and the
    // gate can be started again at once.
    QTest::newRow("a refused start of a preview never started") << "start refused Stopped start"
                                                                << "1 0 0 1"
                                                                << "preview" << int(St::Starting);
    // The first "unanswered" gives 1 because the stop has had no Stopped yet. Once that report has
    // passed nothing is owed, and the second gives 0.
    QTest::newRow("an unanswered stop is owed a report")
        << "start Started stop unanswered Stopped unanswered"
        << "1 1 1 1 1 0"
        << "job" << int(St::Stopped);
    // After renew only log lines pass while idle: the Started before the start is still refused.
    // After Stopped the log is shut again.
    QTest::newRow("a preview's log lines pass from its Init to its stop")
        << "Log renew Log Started start Log Stopped Log"
        << "0 1 1 0 1 1 1 0"
        << "preview" << int(St::Stopped);
    // The refuse shuts the log that renew opened, and a later start opens it again, as the last
    // Log shows.
    QTest::newRow("a failed Init's log lines do not pass") << "renew refuse Log start Log"
                                                           << "1 1 0 1 1"
                                                           << "preview" << int(St::Starting);
}

// Plays a row's steps against one gate, collects an answer for each and compares the whole string,
// so a failure shows the full sequence. The end state is compared last.
void TstMediaWrappers::reportGate()
{
    QFETCH(QString, steps);
    QFETCH(QString, answers);
    QFETCH(QString, rule);
    QFETCH(int, state);
    // Any rule text other than "job" selects the preview's behaviour.
    XqReportGate gate(rule == QLatin1String("job") ? XqReportGate::FailedStart::FailedJob
                                                   : XqReportGate::FailedStart::NeverStarted);
    using R = XqReportGate::Report;
    const QHash<QString, R> reports {{"Started", R::Started},
                                     {"Paused", R::Paused},
                                     {"Progress", R::Progress},
                                     {"Log", R::Log},
                                     {"Stopped", R::Stopped}};
    QStringList got;
    // Capitalised words are looked up as reports and given the gate's current stamp, so none of
    // them is stale here; reportGateDropsStaleGenerations covers old stamps. The renew and refuse
    // calls return nothing to test, so they count as 1. A misspelt word fails the row.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        bool answer = false;
        if (reports.contains(step))
            answer = gate.admit(gate.stamp(), reports.value(step));
        else if (step == QLatin1String("start"))
            answer = gate.start();
        else if (step == QLatin1String("pause"))
            answer = gate.pause();
        else if (step == QLatin1String("resume"))
            answer = gate.resume();
        else if (step == QLatin1String("stop"))
            answer = gate.stop();
        else if (step == QLatin1String("refused"))
            answer = gate.startRefused();
        else if (step == QLatin1String("unanswered"))
            answer = gate.stopUnanswered();
        else if (step == QLatin1String("renew"))
            answer = (gate.renew(), true);
        else if (step == QLatin1String("refuse"))
            answer = (gate.refuse(), true);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        got << (answer ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QCOMPARE(got.join(QLatin1Char(' ')), answers);
    QCOMPARE(int(gate.state()), state);
}

void TstMediaWrappers::reportGateDropsStaleGenerations()
{
    XqReportGate gate(XqReportGate::FailedStart::NeverStarted);
    QVERIFY(gate.start());
    const quint64 first = gate.stamp();
    // Shows the stamp is good before the renewal, so its later refusal can come only from its age.
    QVERIFY(gate.admit(first, XqReportGate::Report::Started));
    gate.renew(); // a new Init
    QCOMPARE(gate.state(), XqReportGate::State::Idle);
    QVERIFY(gate.start());
    // The first run's stop, emitted before the new Init, arrives now: stale.
    QVERIFY(!gate.admit(first, XqReportGate::Report::Stopped));
    // The counterpart to the stale report: the second run is alive and admits reports that carry
    // its own stamp.
    QVERIFY(gate.admit(gate.stamp(), XqReportGate::Report::Started));
    // Closing outranks the stamp and the state: this Stopped is current and the run has started,
    // which would otherwise admit it.
    gate.close();
    QVERIFY(!gate.admit(gate.stamp(), XqReportGate::Report::Stopped));
}

void TstMediaWrappers::scriptedBackendConforms_data()
{
    QTest::addColumn<int>("scenario");
    QTest::newRow("run to the end") << int(Scenario::RunToEnd);
    QTest::newRow("pause and continue") << int(Scenario::PauseAndContinue);
    QTest::newRow("stop while paused") << int(Scenario::StopWhilePaused);
    QTest::newRow("stop while running") << int(Scenario::StopWhileRunning);
    QTest::newRow("stop before started") << int(Scenario::StopBeforeStarted);
    QTest::newRow("second start") << int(Scenario::SecondStart);
}

void TstMediaWrappers::scriptedBackendConforms()
{
    QFETCH(int, scenario);
    // The tester receives a function that makes a wrapper, not a finished one. It returns the
    // broken rules as text, so an empty list means success and the joined list explains a failure.
    const QStringList broken = ConverterConformance::run(
        Scenario(scenario), [] { return readyWrapper(ScriptedConverterBackend::Script()); });
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

void TstMediaWrappers::gateMasksABackendThatBreaksTheRules_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("fault");
    // The values run from 0 to 3 in this order, and the test function compares against those bare
    // numbers, so a reordering here must be repeated there.
    enum { StopTwice, ReportAfterStop, StopUnanswered, StartRefused };
    QTest::newRow("stops twice") << int(Scenario::RunToEnd) << int(StopTwice);
    // Pairs the double stop with a job that is stopped by a call, while the row above lets the job
    // finish by itself.
    QTest::newRow("stops twice when stopped") << int(Scenario::StopWhilePaused) << int(StopTwice);
    QTest::newRow("reports after its stop") << int(Scenario::RunToEnd) << int(ReportAfterStop);
    QTest::newRow("never answers a stop") << int(Scenario::StopWhilePaused) << int(StopUnanswered);
    QTest::newRow("refuses to start") << int(Scenario::FailedStart) << int(StartRefused);
}

void TstMediaWrappers::gateMasksABackendThatBreaksTheRules()
{
    QFETCH(int, scenario);
    QFETCH(int, fault);
    ScriptedConverterBackend::Script script;
    // Just one fault is active per row. The last line is inverted: startOk is true for faults 0 to
    // 2 and false for 3.
    script.stopTwice = fault == 0;
    script.reportAfterStop = fault == 1;
    script.stopUnanswered = fault == 2;
    script.startOk = fault != 3;
    // The backend's own faults are known; what callers see must still keep every rule.
    const QStringList broken = ConverterConformance::run(
        Scenario(scenario), [&] { return readyWrapper(script); }, 10000, false);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));

    // And the tester sees the backend's fault itself.
    if (fault <= 1) {
        QXQConverterWrapper *wrapper = readyWrapper(script);
        // Attached before the start, so that the tester sees the run from its first report.
        ConverterConformance t(wrapper);
        t.start();
        QVERIFY(t.waitFor(QStringLiteral("stopped")));
        QVERIFY(!t.backendViolations().isEmpty());
        delete wrapper;
    }
}

void TstMediaWrappers::converterDestroyedWhileRunningReportsNothing()
{
    ScriptedConverterBackend::Script script;
    // Enough steps that the job is still running when the wrapper is deleted.
    script.steps = 1000;
    QXQConverterWrapper *wrapper = readyWrapper(script);
    int reports = 0;
    connect(wrapper, &QXQConverterWrapper::convertStarted, this, [&] { ++reports; });
    connect(wrapper, &QXQConverterWrapper::convertStopped, this, [&] { ++reports; });
    connect(wrapper, &QXQConverterWrapper::progressChanged, this, [&] { ++reports; });
    // A QPointer becomes null when its object is destroyed, which lets the test see the backend's
    // end without touching a dead object.
    QPointer<ScriptedConverterBackend> backend = ScriptedConverterBackend::lastMade();
    wrapper->Start();
    QTRY_VERIFY(reports > 0);
    // The number of reports up to now depends on timing, so the test compares with this snapshot
    // and not with a fixed count.
    const int before = reports;
    // The backend's stop inside the destructor reports, and is dropped.
    delete wrapper;
    // The backend is destroyed within the delete itself, before any event loop runs again.
    QVERIFY(backend.isNull());
    // Runs the event loop for 30 ms, so that a report still queued would be delivered and raise
    // the count.
    QTest::qWait(30);
    QCOMPARE(reports, before);
}

// Creates a QCoreApplication, which supplies the event loop that queued reports need, and requires
// no display.
QTEST_GUILESS_MAIN(TstMediaWrappers)
#include "tst_mediawrappers.moc"
