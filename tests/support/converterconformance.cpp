/*
 * Listens to the signals of a converter wrapper and of its backend, and checks each report against
 * the calls made and the reports before it. Wrapper signals reach wrapperReport() on this object's
 * thread; backend signals reach backendReport() on the emitting thread, so the backend's record
 * and the call counters it reads are kept under m_backendMutex. Jobs must be driven through
 * start(), pause(), resume() and stop(), which keep the state the checks rest on. run() plays a
 * whole scenario this way. One tester follows one job, as the stopped state is not reset.
 */
#include "converterconformance.h"

#include <QMutexLocker>
#include <QTest>

ConverterConformance::ConverterConformance(QXQConverterWrapper *wrapper, QObject *parent)
    : QObject(parent)
    , m_wrapper(wrapper)
{
    using W = QXQConverterWrapper;
    // These connections are automatic ones: a signal emitted on this thread runs its slot at once,
    // so a report made inside a call finds m_insideCall still set. One emitted on another thread
    // is queued to this one, so the wrapper's lists need no lock.
    connect(wrapper, &W::convertStarted, this,
            [this] { wrapperReport(QStringLiteral("started")); });
    connect(wrapper, &W::convertPaused, this, [this] { wrapperReport(QStringLiteral("paused")); });
    connect(wrapper, &W::progressChanged, this, [this](double seconds) {
        if (seconds < m_lastProgress)
            m_violations << QStringLiteral("progress went back from %1 to %2")
                                .arg(m_lastProgress)
                                .arg(seconds);
        // Kept even after a step back, so 5, 3, 4 gives one violation (5 to 3) and not two.
        m_lastProgress = seconds;
        wrapperReport(QStringLiteral("progress"));
    });
    connect(wrapper, &W::gotOutputPicture, this,
            [this] { wrapperReport(QStringLiteral("picture")); });
    connect(wrapper, &W::gotOutputLog, this, [this](const QString &text) {
        m_log << text;
        wrapperReport(QStringLiteral("log"));
    });
    connect(wrapper, &W::convertStopped, this, [this](bool error, bool canceled) {
        // The flags are set before the report is recorded, so whoever sees "stopped" counted can
        // read them.
        m_stopError = error;
        m_stopCanceled = canceled;
        wrapperReport(QStringLiteral("stopped"));
    });

    // The backend's own reports, where it emits them.
    XqConverterBackend *backend = wrapper->backend();
    using B = XqConverterBackend;
    // The slot runs at the moment of the signal; if it were queued, the report would be judged
    // against call counters that may have moved on since.
    const auto direct = Qt::DirectConnection;
    connect(
        backend, &B::convertStarted, this, [this] { backendReport(QStringLiteral("started")); },
        direct);
    connect(
        backend, &B::convertPaused, this, [this] { backendReport(QStringLiteral("paused")); },
        direct);
    connect(
        backend, &B::progressChanged, this,
        [this](double s) { backendReport(QStringLiteral("progress"), s); }, direct);
    connect(
        backend, &B::gotOutputPicture, this, [this] { backendReport(QStringLiteral("picture")); },
        direct);
    connect(
        backend, &B::gotOutputLog, this, [this] { backendReport(QStringLiteral("log")); }, direct);
    connect(
        backend, &B::convertStopped, this, [this] { backendReport(QStringLiteral("stopped")); },
        direct);
}

bool ConverterConformance::start()
{
    m_insideCall = QStringLiteral("Start");
    // Set before the call and whatever it returns: a Start() that fails still owes a stop report.
    m_startCalled = true;
    const bool r = m_wrapper->Start();
    m_insideCall.clear();
    return r;
}

bool ConverterConformance::pause()
{
    m_insideCall = QStringLiteral("Pause");
    {
        // Counted before the call, as the backend may report the pause from its own thread before
        // Pause() returns. The lock is given up first, because a report made on this thread inside
        // Pause() would lock the same non-recursive mutex and hang.
        QMutexLocker lock(&m_backendMutex);
        ++m_pauseCalls;
    }
    const bool r = m_wrapper->Pause();
    m_insideCall.clear();
    return r;
}

bool ConverterConformance::resume()
{
    m_insideCall = QStringLiteral("Continue");
    {
        // Counted ahead of Continue() for the same reason as in pause().
        QMutexLocker lock(&m_backendMutex);
        ++m_resumeCalls;
    }
    const bool r = m_wrapper->Continue();
    m_insideCall.clear();
    return r;
}

bool ConverterConformance::stop()
{
    m_insideCall = QStringLiteral("Stop");
    const bool r = m_wrapper->Stop();
    m_insideCall.clear();
    return r;
}

bool ConverterConformance::waitFor(const QString &kind, int count, int timeoutMs)
{
    // Events are processed while waiting, which lets queued reports arrive. The count covers the
    // whole job, so a kind reported earlier satisfies the wait at once.
    return QTest::qWaitFor([&] { return this->count(kind) >= count; }, timeoutMs);
}

int ConverterConformance::count(const QString &kind) const
{
    return int(m_reports.count(kind));
}

QStringList ConverterConformance::backendReports() const
{
    QMutexLocker lock(&m_backendMutex);
    return m_backendReports;
}

QStringList ConverterConformance::violations() const
{
    // Added to a copy, as a missing stop is a finding only until the job stops.
    QStringList all = m_violations;
    if (m_startCalled && !m_stopped)
        all << QStringLiteral("the started job has not reported its stop");
    return all;
}

QStringList ConverterConformance::backendViolations() const
{
    QMutexLocker lock(&m_backendMutex);
    return m_backendViolations;
}

void ConverterConformance::wrapperReport(const QString &kind)
{
    m_reports << kind;
    if (!m_insideCall.isEmpty())
        m_violations << QStringLiteral("%1 reported inside %2()").arg(kind, m_insideCall);
    // This also catches a second stop. Returning here keeps a late report from being judged by the
    // order rules as well.
    if (m_stopped) {
        m_violations << QStringLiteral("%1 reported after the stop").arg(kind);
        return;
    }
    if (!m_startCalled)
        m_violations << QStringLiteral("%1 reported before Start()").arg(kind);
    if (kind == QLatin1String("stopped"))
        m_stopped = true;
    else if (kind == QLatin1String("started"))
        m_started = true;
    else if ((kind == QLatin1String("progress") || kind == QLatin1String("picture")
              || kind == QLatin1String("paused"))
             && !m_started)
        m_violations << QStringLiteral("%1 reported before convertStarted").arg(kind);
}

void ConverterConformance::backendReport(const QString &kind, double progress)
{
    QMutexLocker lock(&m_backendMutex);
    m_backendReports << kind;
    QStringList &v = m_backendViolations;
    if (m_backendStopped) {
        v << QStringLiteral("backend reported %1 after its stop").arg(kind);
        return;
    }
    if (kind == QLatin1String("stopped")) {
        m_backendStopped = true;
    } else if (kind == QLatin1String("started")) {
        // A second start report answers a resume call.
        if (m_backendStarted && m_backendResumesSeen >= m_resumeCalls)
            v << QStringLiteral("backend reported started again without Continue()");
        // The first start report answers Start() and uses up no resume call. After one resume(),
        // the second start report compares 0 with 1 and passes, then stores 1; a third compares 1
        // with 1 and is a violation.
        if (m_backendStarted)
            m_backendResumesSeen = m_resumeCalls;
        m_backendStarted = true;
    } else if (kind == QLatin1String("paused")) {
        // One report may answer several pause() calls, since it catches up with the full count.
        if (m_backendPausesSeen >= m_pauseCalls)
            v << QStringLiteral("backend reported paused without Pause()");
        m_backendPausesSeen = m_pauseCalls;
        if (!m_backendStarted)
            v << QStringLiteral("backend reported paused before started");
    } else if (kind == QLatin1String("progress") || kind == QLatin1String("picture")) {
        if (!m_backendStarted)
            v << QStringLiteral("backend reported %1 before started").arg(kind);
        // Pictures come with the default of -1 and so leave the progress alone.
        if (progress >= 0) {
            if (progress < m_backendProgress)
                v << QStringLiteral("backend progress went back from %1 to %2")
                         .arg(m_backendProgress)
                         .arg(progress);
            m_backendProgress = progress;
        }
    }
}

QStringList ConverterConformance::run(Scenario scenario,
                                      const std::function<QXQConverterWrapper *()> &make,
                                      int timeoutMs, bool backendRules)
{
    QXQConverterWrapper *wrapper = make();
    if (!wrapper)
        return {QStringLiteral("no wrapper ready to start")};
    ConverterConformance t(wrapper);
    QStringList unmet;
    auto expect = [&](bool ok, const QString &what) {
        if (!ok)
            unmet << what;
        return ok;
    };
    auto waitStop = [&] {
        return expect(t.waitFor(QStringLiteral("stopped"), 1, timeoutMs), "no stop report");
    };
    using S = Scenario;
    switch (scenario) {
    case S::RunToEnd:
        t.start();
        if (waitStop())
            expect(!t.stopError() && !t.stopCanceled(), "the job did not end as done");
        expect(t.count(QStringLiteral("started")) == 1, "not one start report");
        break;
    case S::SecondStart:
        t.start();
        expect(!t.start(), "a second Start was taken");
        if (waitStop())
            expect(!t.stopError() && !t.stopCanceled(), "the job did not end as done");
        expect(t.count(QStringLiteral("started")) == 1, "not one start report");
        break;
    case S::PauseAndContinue:
        t.start();
        t.pause();
        // Without the pause the remaining steps would test something else, so the scenario ends
        // here.
        if (!expect(t.waitFor(QStringLiteral("paused"), 1, timeoutMs), "no pause report"))
            break;
        t.resume();
        if (waitStop())
            expect(!t.stopError() && !t.stopCanceled(), "the job did not end as done");
        expect(t.count(QStringLiteral("started")) == 2, "not a start report after Continue");
        break;
    case S::StopWhilePaused:
        t.start();
        t.pause();
        if (!expect(t.waitFor(QStringLiteral("paused"), 1, timeoutMs), "no pause report"))
            break;
        t.stop();
        if (waitStop())
            expect(!t.stopError() && t.stopCanceled(), "the job did not end as cancelled");
        break;
    case S::StopWhileRunning:
        t.start();
        t.pause();
        if (!expect(t.waitFor(QStringLiteral("paused"), 1, timeoutMs), "no pause report"))
            break;
        // No wait for the second start report: the stop has to meet a job that is just resuming.
        // Whether that report still comes is left open, so the starts are not counted here.
        t.resume();
        t.stop();
        if (waitStop())
            expect(!t.stopError() && t.stopCanceled(), "the job did not end as cancelled");
        break;
    case S::StopBeforeStarted:
        t.start();
        t.stop();
        if (waitStop())
            expect(!t.stopError() && t.stopCanceled(), "the job did not end as cancelled");
        break;
    case S::FailedStart:
        t.start();
        if (waitStop())
            expect(t.stopError() && !t.stopCanceled(), "the job did not end as failed");
        break;
    }
    // Nothing may follow the stop: let anything still queued arrive.
    QTest::qWait(30);
    QStringList all = unmet + t.violations();
    if (!unmet.isEmpty())
        all << QStringLiteral("reports: ") + t.reports().join(QLatin1Char(' '))
            << QStringLiteral("log: ") + t.logLines().join(QStringLiteral(" | "));
    if (backendRules)
        all += t.backendViolations();
    // The lists have been read by now, so reports made while the wrapper is torn down do not
    // count.
    delete wrapper;
    return all;
}
