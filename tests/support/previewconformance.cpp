/*
 * Records what a preview wrapper and its backend report, and judges each report on arrival against
 * the calls made so far. The tester's calls run through call(), which marks the time in which a
 * report would come too early. Wrapper signals reach wrapperReport() and backend signals
 * backendReport(), each with its own stop flag and its own list of violations. init() opens a new
 * round: it clears the reports and flags but keeps the violations. run() plays one scenario and
 * returns the violations together with the expectations that were not met.
 */
#include "previewconformance.h"

#include <QMutexLocker>
#include <QTest>

#include <memory>

// The backend is looked up once, here, so the wrapper must already have it; a backend it got later
// would not be watched.
PreviewConformance::PreviewConformance(QXQPreviewWrapper *wrapper, QObject *parent)
    : QObject(parent)
    , m_wrapper(wrapper)
{
    using W = QXQPreviewWrapper;
    // With the default connection type these handlers run on the tester's thread, directly if the
    // wrapper emits there. So m_insideCall can catch a report made within a call, and the
    // wrapper's lists need no lock.
    connect(wrapper, &W::previewStarted, this,
            [this] { wrapperReport(QStringLiteral("started")); });
    connect(wrapper, &W::previewPaused, this, [this] { wrapperReport(QStringLiteral("paused")); });
    connect(wrapper, &W::priviewAutoPaused, this,
            [this] { wrapperReport(QStringLiteral("autoPaused")); });
    connect(wrapper, &W::progressChanged, this,
            [this] { wrapperReport(QStringLiteral("progress")); });
    connect(wrapper, &W::gotOutputOriginal, this,
            [this] { wrapperReport(QStringLiteral("original")); });
    connect(wrapper, &W::gotOutputRender, this, [this](double seconds) {
        m_lastFrame = seconds;
        // Only the first frame after the echo is kept. -1 stands for none yet, so frame times must
        // be 0 or more.
        if (m_echoed && m_frameAfterEcho < 0)
            m_frameAfterEcho = seconds;
        wrapperReport(QStringLiteral("render"));
    });
    connect(wrapper, &W::gotOutputPicture, this,
            [this] { wrapperReport(QStringLiteral("picture")); });
    connect(wrapper, &W::hasSeekDone, this, [this](void *cookie) {
        // takeFirst() needs a non-empty list, so an echo too many is sorted out first. An echo out
        // of order still uses up one cookie, which keeps the count of open seeks right.
        if (m_cookies.isEmpty())
            m_violations << QStringLiteral("a seek echo without a seek");
        else if (m_cookies.takeFirst() != cookie)
            m_violations << QStringLiteral("seek echoes out of order");
        // The frame that counts is the last seek's: one asked before may show its own first.
        m_echoed = m_cookies.isEmpty();
        wrapperReport(QStringLiteral("seekDone"));
    });
    connect(wrapper, &W::previewStopped, this, [this](bool error) {
        m_stopError = error;
        // The state is read while the signal is being delivered, since a later look could not tell
        // whether it was already 0 for the handlers.
        if (m_wrapper && m_wrapper->xqPreviewState() != 0)
            m_violations << QStringLiteral("the state reads %1 when previewStopped arrives")
                                .arg(m_wrapper->xqPreviewState());
        wrapperReport(QStringLiteral("stopped"));
    });

    // The backend's own reports, where it emits them.
    XqPreviewBackend *backend = wrapper->backend();
    using B = XqPreviewBackend;
    // Direct, so that backendReport() runs on the emitting thread at the moment of the report. A
    // queued one could arrive after init() has cleared the stop flag and be counted for the wrong
    // play.
    const auto direct = Qt::DirectConnection;
    for (auto signal : {&B::previewStarted, &B::previewPaused, &B::priviewAutoPaused})
        connect(
            backend, signal, this, [this] { backendReport(QStringLiteral("report")); }, direct);
    connect(
        backend, &B::progressChanged, this, [this] { backendReport(QStringLiteral("progress")); },
        direct);
    connect(
        backend, &B::gotOutputRender, this, [this] { backendReport(QStringLiteral("frame")); },
        direct);
    connect(
        backend, &B::previewStopped, this, [this] { backendReport(QStringLiteral("stopped")); },
        direct);
}

// Names the running call for wrapperReport(). There is one name and no stack: a call nested in
// body would clear it early, and reports in the rest of the outer call would go unnoticed.
void PreviewConformance::call(const char *name, const std::function<void()> &body)
{
    m_insideCall = QString::fromLatin1(name);
    body();
    m_insideCall.clear();
}

// The fields are reset after Init returns, not before, so what arrives during Init is still judged
// by the old round and then dropped from the reports. A violation noted in that time stays. The
// reset also happens when Init fails.
bool PreviewConformance::init(const std::function<bool(QXQPreviewWrapper *)> &init)
{
    bool ok = false;
    call("Init", [&] { ok = init(m_wrapper); });
    {
        QMutexLocker lock(&m_backendMutex);
        m_backendStopped = false;
    }
    m_played = false;
    m_playCalled = false;
    m_pauseCalls = 0;
    m_autoPauseCalls = 0;
    m_stopped = false;
    m_stopError = false;
    m_cookies.clear();
    m_echoed = false;
    m_lastFrame = -1;
    m_frameAfterEcho = -1;
    m_reports.clear();
    return ok;
}

// The flags are set before the call, so a report from inside Play() is blamed only for being
// inside it, not also for coming before a play.
void PreviewConformance::play()
{
    m_played = true;
    m_playCalled = true;
    call("Play", [this] { m_wrapper->Play(); });
}

void PreviewConformance::pause()
{
    ++m_pauseCalls;
    call("Pause", [this] { m_wrapper->Pause(); });
}

// Leaves m_playCalled alone: a previewStarted that follows only this call is a violation.
void PreviewConformance::pauseAfterPlay()
{
    m_played = true;
    ++m_autoPauseCalls;
    call("PauseAfterPlay", [this] { m_wrapper->PauseAfterPlay(); });
}

void PreviewConformance::stop()
{
    call("Stop", [this] { m_wrapper->Stop(); });
}

// The cookie is queued before the call so that even an echo from inside it finds its match.
// Clearing the echo state makes frameAfterEcho() speak of this seek alone.
void PreviewConformance::seekWithCookie(double seconds, void *cookie)
{
    m_cookies << cookie;
    m_echoed = false;
    m_frameAfterEcho = -1;
    call("SeekPosWithCookie", [&] { m_wrapper->SeekPosWithCookie(seconds, cookie); });
}

// The count only permits a previewPaused, it does not demand one, so raising it for a step while
// held does no harm.
void PreviewConformance::step()
{
    // A step while playing pauses first.
    ++m_pauseCalls;
    call("SeekNext", [this] { m_wrapper->SeekNext(); });
}

// Runs the event loop, which delivers queued reports. The count is a total since the last init,
// not since this call: a resume has to wait for "started" 2, as 1 would be met at once by the
// first start.
bool PreviewConformance::waitFor(const QString &kind, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return this->count(kind) >= count; }, timeoutMs);
}

int PreviewConformance::count(const QString &kind) const
{
    return int(m_reports.count(kind));
}

QStringList PreviewConformance::backendViolations() const
{
    QMutexLocker lock(&m_backendMutex);
    return m_backendViolations;
}

// One report can break several rules and then adds a violation for each. The report is listed even
// when it breaks one, so count() and reports() show what really came.
void PreviewConformance::wrapperReport(const QString &kind)
{
    m_reports << kind;
    if (!m_insideCall.isEmpty())
        m_violations << QStringLiteral("%1 reported inside %2()").arg(kind, m_insideCall);
    // A second "stopped" ends here too, which is how more than one stop per play is caught. The
    // return spares a late report the checks below.
    if (m_stopped) {
        m_violations << QStringLiteral("%1 reported after previewStopped").arg(kind);
        return;
    }
    if (!m_played)
        m_violations << QStringLiteral("%1 reported before a play").arg(kind);
    // Pauses are not paired with their calls: after one Pause() any number of "paused" reports
    // passes this check.
    if (kind == QLatin1String("stopped"))
        m_stopped = true;
    else if (kind == QLatin1String("started") && !m_playCalled)
        m_violations << QStringLiteral("previewStarted without Play()");
    else if (kind == QLatin1String("paused") && m_pauseCalls == 0)
        m_violations << QStringLiteral("previewPaused without Pause()");
    else if (kind == QLatin1String("autoPaused") && m_autoPauseCalls == 0)
        m_violations << QStringLiteral("priviewAutoPaused without PauseAfterPlay()");
}

// May run on a thread of the backend, so it touches only the two fields under m_backendMutex. It
// checks the time after a stop and nothing else; reports before a play are not judged at this
// level.
void PreviewConformance::backendReport(const QString &kind)
{
    QMutexLocker lock(&m_backendMutex);
    if (m_backendStopped) {
        m_backendViolations << QStringLiteral("the backend reported %1 after its stop").arg(kind);
        return;
    }
    if (kind == QLatin1String("stopped"))
        m_backendStopped = true;
}

// An unmet expectation is noted and the scenario goes on, so one run can list several. Mostly it
// is a refused Init that ends it early, as no later step would mean anything.
QStringList PreviewConformance::run(Scenario scenario, const Setup &setup, int timeoutMs)
{
    std::unique_ptr<QXQPreviewWrapper> wrapper(setup.make());
    if (!wrapper)
        return {QStringLiteral("no wrapper was made")};
    // Declared after the wrapper and so destroyed before it: the tester is disconnected by the
    // time the wrapper is deleted.
    PreviewConformance t(wrapper.get());
    QStringList unmet;
    auto expect = [&](bool ok, const QString &what) {
        if (!ok)
            unmet << what;
        return ok;
    };
    // True when the whole time passes without a new wrapper report. It counts from its own start,
    // so reports that came earlier need a check of their own.
    auto nothingMore = [&](int ms) {
        const int before = int(t.m_reports.size());
        return !QTest::qWaitFor([&] { return int(t.m_reports.size()) > before; }, ms);
    };
    const int wait = timeoutMs;

    switch (scenario) {
    case Scenario::PlayToEnd:
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no start"));
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no end"));
        expect(!t.stopError(), QStringLiteral("the end was reported as an error"));
        expect(t.count(QStringLiteral("progress")) > 0, QStringLiteral("no progress"));
        expect(t.count(QStringLiteral("stopped")) == 1, QStringLiteral("not one stop"));
        break;
    case Scenario::PauseAndResume:
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no start"));
        t.pause();
        // Read before the event loop runs again: the state must change within Pause() itself,
        // while the report comes later.
        expect(wrapper->xqPreviewState() == 2, QStringLiteral("not paused after Pause"));
        expect(t.waitFor(QStringLiteral("paused"), 1, wait), QStringLiteral("no pause"));
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 2, wait), QStringLiteral("no resume"));
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no end"));
        expect(!t.stopError(), QStringLiteral("the end was reported as an error"));
        break;
    case Scenario::StopWhilePlaying:
    case Scenario::StopWhilePaused:
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no start"));
        if (scenario == Scenario::StopWhilePaused) {
            t.pause();
            expect(t.waitFor(QStringLiteral("paused"), 1, wait), QStringLiteral("no pause"));
        }
        t.stop();
        // As with Pause, the state must be right on return, ahead of the report.
        expect(wrapper->xqPreviewState() == 0, QStringLiteral("not idle after Stop"));
        t.stop(); // a second Stop, as the players send in their stop handlers
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no stop"));
        expect(!t.stopError(), QStringLiteral("a Stop was reported as an error"));
        expect(nothingMore(100), QStringLiteral("a report after the stop"));
        expect(t.count(QStringLiteral("stopped")) == 1, QStringLiteral("not one stop"));
        break;
    case Scenario::StopWhenIdle:
        t.stop();
        expect(t.init(setup.init), QStringLiteral("Init refused"));
        t.stop();
        expect(nothingMore(100), QStringLiteral("an idle Stop reported"));
        // The wait above starts after the Stop, so this also covers a report that came before it.
        expect(t.m_reports.isEmpty(), QStringLiteral("an idle Stop reported"));
        break;
    case Scenario::FailedInit:
        expect(!t.init(setup.initBad), QStringLiteral("a bad Init was taken"));
        // After a refused Init this call must stay silent, whereas the Play below must answer with
        // an error.
        t.pauseAfterPlay();
        expect(nothingMore(150), QStringLiteral("a failed Init reported"));
        expect(t.m_reports.isEmpty(), QStringLiteral("a failed Init reported"));
        t.play();
        expect(wrapper->xqPreviewState() == 0, QStringLiteral("not idle after a failed Init"));
        // No event loop has run since Play(), so its end is still due. This Stop must neither
        // swallow that end, nor turn it into one without error, nor add a second.
        t.stop();
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait),
               QStringLiteral("a Play after a failed Init did not end"));
        expect(t.stopError(), QStringLiteral("a Play after a failed Init ended without an error"));
        expect(nothingMore(150), QStringLiteral("a report after the stop"));
        expect(t.m_reports == QStringList {QStringLiteral("stopped")},
               QStringLiteral("a Play after a failed Init reported %1")
                   .arg(t.m_reports.join(QLatin1Char(' '))));
        break;
    case Scenario::HeldFirstFrame:
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.pauseAfterPlay();
        expect(wrapper->xqPreviewState() == 2, QStringLiteral("not paused after PauseAfterPlay"));
        expect(t.waitFor(QStringLiteral("autoPaused"), 1, wait),
               QStringLiteral("no priviewAutoPaused"));
        expect(t.waitFor(QStringLiteral("render"), 1, wait), QStringLiteral("no held frame"));
        // Also makes sure that the "started" awaited after the Play below comes from that Play.
        expect(t.count(QStringLiteral("started")) == 0,
               QStringLiteral("previewStarted after PauseAfterPlay"));
        {
            QImage frame;
            expect(wrapper->retrieveOutputRender(frame) && !frame.isNull(),
                   QStringLiteral("the held frame cannot be fetched"));
        }
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no resume"));
        t.stop();
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no stop"));
        break;
    case Scenario::SeekWithCookie: {
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.pauseAfterPlay();
        expect(t.waitFor(QStringLiteral("autoPaused"), 1, wait),
               QStringLiteral("no priviewAutoPaused"));
        int first = 1;
        int second = 2;
        // Two seeks in a row, with the addresses of two locals as distinct cookies. With a target
        // of 1.0 they go to 0.5 and 1.0. The first echo leaves one cookie open, so a frame at 0.5
        // is not taken; after the second echo the next frame is.
        t.seekWithCookie(setup.seekTarget / 2, &first);
        t.seekWithCookie(setup.seekTarget, &second);
        expect(t.waitFor(QStringLiteral("seekDone"), 2, wait), QStringLiteral("no echoes"));
        expect(QTest::qWaitFor([&] { return t.frameAfterEcho() >= 0; }, wait),
               QStringLiteral("no frame after the echo"));
        // Allows 0.2 s below the target: for 1.0 a frame at 0.9 passes, and one at 0.5, from the
        // first seek, fails.
        expect(t.frameAfterEcho() >= setup.seekTarget - 0.2,
               QStringLiteral("the frame after the echo is at %1 s, before the target %2 s")
                   .arg(t.frameAfterEcho())
                   .arg(setup.seekTarget));
        t.stop();
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no stop"));
        break;
    }
    case Scenario::StepWhileHeld: {
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.pauseAfterPlay();
        expect(t.waitFor(QStringLiteral("autoPaused"), 1, wait),
               QStringLiteral("no priviewAutoPaused"));
        expect(t.waitFor(QStringLiteral("render"), 1, wait), QStringLiteral("no held frame"));
        const double held = t.lastFrameTime();
        // Taken before the step, so that the wait below asks for one frame more than were there
        // already.
        const int frames = t.count(QStringLiteral("render"));
        t.step();
        expect(t.waitFor(QStringLiteral("render"), frames + 1, wait),
               QStringLiteral("no frame after a step"));
        expect(t.lastFrameTime() > held, QStringLiteral("the step did not move on"));
        expect(wrapper->xqPreviewState() == 2, QStringLiteral("not paused after a step"));
        t.stop();
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no stop"));
        break;
    }
    case Scenario::InitAgainWhilePlaying:
        if (!expect(t.init(setup.init), QStringLiteral("Init refused")))
            break;
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no start"));
        expect(t.init(setup.init), QStringLiteral("the second Init refused"));
        expect(wrapper->xqPreviewState() == 0, QStringLiteral("not idle after a new Init"));
        // init() has cleared m_played, so a leftover report of the first play is also noted as one
        // before a play.
        expect(nothingMore(100), QStringLiteral("the first play reported after a new Init"));
        t.play();
        expect(t.waitFor(QStringLiteral("started"), 1, wait), QStringLiteral("no second start"));
        t.stop();
        expect(t.waitFor(QStringLiteral("stopped"), 1, wait), QStringLiteral("no stop"));
        expect(nothingMore(100), QStringLiteral("a report after the stop"));
        break;
    }
    // Violations of the wrapper rules come first, then what the scenario missed.
    QStringList all = t.violations() + unmet;
    if (setup.backendRules)
        all += t.backendViolations();
    return all;
}
