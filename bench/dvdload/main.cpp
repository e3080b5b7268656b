// Loading a DVD folder into the list (appendDVDFolder, from the folder scan to the rows),
// beside the media engine's bare probe of the same titles' VOB files. The disc is authored
// for the run: one title per title set, so that each title is one VOB file, each in three
// chapters, with AC-3 and MPEG audio. Goal: the load takes no longer than the probes.
//
// Two settings: the product's title and chapter pictures off (the titles are probed, the
// chapters take the titles' information), against GetFileInfo of each VOB; and on (every
// title and chapter probed with its picture), against GetFileInfoAndThumbnail of each VOB
// and of the same number of chapters' worth of VOB probes (a chapter probe is a VOB-like
// probe of its cells).
//
// The loader probes its titles ahead on as many worker threads as the file loader's look-ahead
// (XqLoadFilesThread::lookAheadWorkers); beside the plain probes, one after the other as a
// program would make them, the same probes on that many threads show what the look-ahead
// gives.
//
// Each figure is the median of 9 runs, taken in turn with its peers, with the spread below it;
// the ratio is the median of the ratios of the runs taken together.
//
// Usage: bench_dvdload [titles=8] [seconds=20] [folder]   (offscreen unless QT_QPA_PLATFORM
// is set)
#include "xqloadfilesthread.h"
#include "xqprobeahead.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <dialogdriver.h>
#include <dvdfixtures.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqdialogbase.h>
#include <bqmessagebox.h>
#include <bqproductinfo.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kRuns = 9;

struct Figures
{
    QList<double> runs;
    double median() const
    {
        QList<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    }
    QString spread() const
    {
        QList<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty()
            ? QString()
            : QStringLiteral("%1..%2").arg(sorted.first(), 0, 'f', 1).arg(sorted.last(), 0, 'f', 1);
    }
};

// Milliseconds of one DVD load into a fresh model; -1 when it did not list every title.
double loadOnce(XqProfileModel *profiles, const QString &disc, int titles)
{
    XqVideoModel model;
    model.setProfileModel(profiles);
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 3600000); });
    QElapsedTimer clock;
    clock.start();
    const bool ok = model.appendDVDFolder(disc + QLatin1Char('/'), false, profiles->defaultIndex(),
                                          nullptr, false, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    XqVideoModelItem *row = model.getDVDItem();
    if (!ok || !row || row->itemCount() != titles) {
        std::fprintf(stderr, "DVD load: %d titles listed, expected %d\n",
                     row ? row->itemCount() : 0, titles);
        return -1;
    }
    return ms;
}

// Milliseconds of probing each file once, one after the other, with the loader's probe
// (GetFileInfo, or GetFileInfoAndThumbnail at 160 x 120).
double probeOnce(const QStringList &files, bool pictures, int repeat)
{
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < repeat; ++r) {
        for (const QString &file : files) {
            if (!XqProbeAhead::probe(file, pictures).ok) {
                std::fprintf(stderr, "bare probe of %s failed\n", qPrintable(file));
                return -1;
            }
        }
    }
    return clock.nsecsElapsed() / 1e6;
}

// The same probes on a pool of that many threads.
double probeInParallel(const QStringList &files, bool pictures, int repeat, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, threads));
    std::atomic<int> failed {0};
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < repeat; ++r) {
        for (const QString &file : files) {
            pool.start([file, pictures, &failed] {
                if (!XqProbeAhead::probe(file, pictures).ok)
                    ++failed;
            });
        }
    }
    pool.waitForDone();
    return failed.load() ? -1 : clock.nsecsElapsed() / 1e6;
}

void printRow(const QString &what, const Figures &ours, const QString &peerWhat,
              const Figures &peer)
{
    QList<double> ratios;
    for (int i = 0; i < ours.runs.size() && i < peer.runs.size(); ++i)
        ratios << (peer.runs.at(i) > 0 ? ours.runs.at(i) / peer.runs.at(i) : 0);
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios.isEmpty() ? 0 : ratios.at(ratios.size() / 2);
    std::printf("%-40s %9.1f  %-46s %9.1f  %5.2fx  %s\n", qPrintable(what), ours.median(),
                qPrintable(peerWhat), peer.median(), ratio, ratio <= 1.0 ? "ok" : "slower");
    std::printf("%-40s %9s  %-46s %9s\n", "", qPrintable(ours.spread()), "",
                qPrintable(peer.spread()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int titles = argc > 1 ? std::max(1, atoi(argv[1])) : 8;
    const double seconds = argc > 2 ? std::max(2.0, atof(argv[2])) : 20;
    QTemporaryDir temporary;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path();
    QDir().mkpath(folder);

    DvdFixtures fixtures(folder);
    QList<DvdFixtures::TitleSet> sets;
    for (int t = 0; t < titles; ++t) {
        DvdFixtures::TitleSet set;
        set.audio = {{QStringLiteral("ac3"), QStringLiteral("en")},
                     {QStringLiteral("mp2"), QStringLiteral("fr")}};
        // Slightly different lengths: every title is a file of its own.
        set.titles = {
            {seconds + t * 0.2, QStringLiteral("0,%1,%2").arg(seconds / 3).arg(2 * seconds / 3)}};
        sets << set;
    }
    std::printf("authoring %d titles of %.0f s ...\n", titles, seconds);
    std::fflush(stdout);
    const QString disc
        = fixtures.author(QStringLiteral("bench-dvd-%1x%2").arg(titles).arg(seconds), sets);
    if (disc.isEmpty()) {
        std::fprintf(stderr, "cannot author the disc: %s\n", qPrintable(fixtures.lastError()));
        return 1;
    }
    QStringList vobs;
    QStringList names;
    for (int t = 1; t <= titles; ++t) {
        vobs << disc + QStringLiteral("/VIDEO_TS/VTS_%1_1.VOB").arg(t, 2, 10, QLatin1Char('0'));
        names << QStringLiteral("udvd:%1//%2").arg(disc).arg(t);
    }

    XqProfileModel profiles;
    const int workers = XqLoadFilesThread::lookAheadWorkers();
    std::printf("%d titles of %.0f s in %d chapters; look-ahead of %d threads\n", titles, seconds,
                3, workers);
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    std::printf("%-40s %9s  %-46s %9s  %6s\n", "ours", "ms", "peer", "ms", "ratio");
    for (const bool pictures : {false, true}) {
        BqProductInfo::instance()->setExtendParam(QStringLiteral("isShowTitleThumbnail"),
                                                  pictures ? QStringLiteral("1") : QString());
        BqProductInfo::instance()->setExtendParam(QStringLiteral("isShowChapterThumbnail"),
                                                  pictures ? QStringLiteral("1") : QString());
        // With pictures every title and its three chapters are probed: four probes a title.
        const int probesPerTitle = pictures ? 4 : 1;
        Figures load;
        Figures probe;
        Figures titleProbe;
        Figures parallel;
        // One run of each first, not counted: the files are in memory for both sides.
        loadOnce(&profiles, disc, titles);
        probeOnce(vobs, pictures, probesPerTitle);
        for (int run = 0; run < kRuns; ++run) {
            const double ours = loadOnce(&profiles, disc, titles);
            const double peer = probeOnce(vobs, pictures, probesPerTitle);
            if (ours < 0 || peer < 0)
                return 1;
            load.runs << ours;
            probe.runs << peer;
            titleProbe.runs << probeOnce(names, pictures, 1);
            parallel.runs << probeInParallel(vobs, pictures, probesPerTitle, workers);
        }
        printRow(pictures ? QStringLiteral("DVD load, title+chapter pictures")
                          : QStringLiteral("DVD load, no pictures"),
                 load,
                 pictures ? QStringLiteral("VOB probe + picture, x4 (title, 3 chapters)")
                          : QStringLiteral("VOB probe, once per title"),
                 probe);
        printRow(QString(), load,
                 QStringLiteral("the same on %1 threads (the look-ahead's)").arg(workers),
                 parallel);
        if (!pictures)
            printRow(QStringLiteral("udvd: probe of each title"), titleProbe,
                     QStringLiteral("VOB probe, once per title"), probe);
    }
    return 0;
}
