// Probes of input names made ahead of a disc loader that needs them one after the other: the
// loader plans the names it will ask for, in order, and takes each result when it gets there.
// Up to a window of planned names are probed meanwhile on worker threads (the media engine's
// probe is reentrant), so the loader's own work on one title overlaps the probes of the next.
//
// take() waits for a name's probe, or probes it on the calling thread when no worker has
// started it yet; a planned name that is never taken is dropped. Destruction drops what has
// not started and waits for the probes that have. One loader thread uses an object.
#pragma once

#include <MediaEngine>

#include <QHash>
#include <QImage>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <memory>

class XqProbeAhead
{
public:
    struct Result
    {
        bool ok = false;
        AVFileMediaInfo info;
        QImage picture;
        bool hasPicture = false;
    };

    // workers: threads probing ahead (0: every probe is made by take()).
    explicit XqProbeAhead(int workers);
    ~XqProbeAhead();
    XqProbeAhead(const XqProbeAhead &) = delete;
    XqProbeAhead &operator=(const XqProbeAhead &) = delete;

    // withPicture: GetFileInfoAndThumbnail at 160 x 120, else GetFileInfo.
    void plan(const QString &name, bool withPicture);
    // The probe of a name; a name that was not planned is probed now.
    Result take(const QString &name, bool withPicture);

    static Result probe(const QString &name, bool withPicture);

private:
    struct Job;
    void fill();

    const int m_workers;
    const size_t m_window;
    std::deque<std::shared_ptr<Job>> m_plan; // in plan order, started or not
    QHash<QString, std::shared_ptr<Job>> m_byName;
    size_t m_handed = 0; // jobs at the head of the plan handed to the pool
    QThreadPool m_pool;
};
