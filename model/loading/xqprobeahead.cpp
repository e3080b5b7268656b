/*
 * Runs media probes ahead of one consumer, using a sliding window over an ordered plan. plan()
 * queues a job and fill() hands jobs from the head of the queue to the pool; take() removes jobs
 * from that head, makes or awaits the wanted probe and refills the window. A job's atomic state
 * decides whether the pool or the taking thread probes, so the two never both do.
 */
#include "xqprobeahead.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>

struct XqProbeAhead::Job
{
    Job(const QString &probed, bool picture)
        : name(probed)
        , withPicture(picture)
    { }
    const QString name;
    const bool withPicture;
    // 0 waiting, 1 being probed, 2 done; whoever moves it from 0 makes the probe.
    std::atomic<int> state {0};
    QMutex mutex;
    QWaitCondition finished;
    Result result;

    // The thread that moves state from 0 to 1 probes; a later caller returns at once, perhaps
    // before the result exists.
    void run()
    {
        int expected = 0;
        if (!state.compare_exchange_strong(expected, 1))
            return;
        Result made = probe(name, withPicture);
        // Result and state change under the mutex, so a thread that has just seen an unfinished
        // state cannot miss the wake-up.
        QMutexLocker lock(&mutex);
        result = std::move(made);
        state.store(2);
        finished.wakeAll();
    }
};

XqProbeAhead::XqProbeAhead(int workers)
    : m_workers(std::max(0, workers))
    , m_window(size_t(std::max(0, workers)) * 2)
{
    m_pool.setMaxThreadCount(std::max(1, m_workers));
}

XqProbeAhead::~XqProbeAhead()
{
    // What no worker has started is not probed at all.
    for (const std::shared_ptr<Job> &job : m_plan) {
        int expected = 0;
        job->state.compare_exchange_strong(expected, 2);
    }
    // Jobs still queued in the pool find state 2 and return at once, so this waits only for probes
    // under way.
    m_pool.waitForDone();
}

XqProbeAhead::Result XqProbeAhead::probe(const QString &name, bool withPicture)
{
    Result result;
    result.ok = withPicture ? QXQPreviewWrapper::GetFileInfoAndThumbnail(
                    name, &result.info, QSize(160, 120), result.picture, result.hasPicture)
                            : QXQPreviewWrapper::GetFileInfo(name, &result.info);
    return result;
}

void XqProbeAhead::plan(const QString &name, bool withPicture)
{
    auto job = std::make_shared<Job>(name, withPicture);
    m_plan.push_back(job);
    m_byName.insert(name + (withPicture ? QLatin1Char('+') : QLatin1Char('-')), job);
    fill();
}

XqProbeAhead::Result XqProbeAhead::take(const QString &name, bool withPicture)
{
    const QString key = name + (withPicture ? QLatin1Char('+') : QLatin1Char('-'));
    const std::shared_ptr<Job> job = m_byName.take(key);
    if (!job)
        return probe(name, withPicture);
    // Names planned before this one and not taken are no longer wanted.
    while (!m_plan.empty() && m_plan.front() != job) {
        // With A, B and C planned, take(C) drops A and B; one already being probed runs on and its
        // result is discarded.
        std::shared_ptr<Job> skipped = m_plan.front();
        int expected = 0;
        skipped->state.compare_exchange_strong(expected, 2);
        m_byName.remove(skipped->name
                        + (skipped->withPicture ? QLatin1Char('+') : QLatin1Char('-')));
        m_plan.pop_front();
        m_handed = m_handed > 0 ? m_handed - 1 : 0;
    }
    if (!m_plan.empty()) {
        m_plan.pop_front();
        m_handed = m_handed > 0 ? m_handed - 1 : 0;
    }
    job->run();
    Result result;
    {
        QMutexLocker lock(&job->mutex);
        while (job->state.load() != 2)
            job->finished.wait(&job->mutex);
        result = std::move(job->result);
    }
    fill();
    return result;
}

void XqProbeAhead::fill()
{
    if (m_workers == 0)
        return;
    // With 2 workers the window is 4: of six planned names four are handed over, and taking the
    // first lets the fifth in.
    while (m_handed < m_plan.size() && m_handed < m_window) {
        std::shared_ptr<Job> job = m_plan[m_handed++];
        m_pool.start([job] { job->run(); });
    }
}
