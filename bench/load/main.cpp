// Adding files to the list as the example host does (profile model, input filter, model,
// the skinned list view shown in a window, Add Folder), timed from the call to
// filesAppended(), beside the media engine's bare probe-plus-thumbnail of the same files
// on as many threads as the loader probes with (its default look-ahead). In one run:
//
// - 2,000 and 20,000 files with the view, against the bare probe (goal: at most 1.5x);
// - the same 2,000 without a view (what the list costs apart from the view);
// - 2,000 files sharing one base name (one folder per card, each with 00000.mp4) against
//   2,000 distinct names (goal: at most 1.2x);
// - 20,000 files against 2,000 (goal: at most 11x, linear).
//
// The files are hard links of one generated clip (2 s, 320x240 H.264 + AAC) in a
// temporary folder, so both sides read from memory.
//
// Each figure is the median of 5 runs (3 at the larger size), taken in turn with the
// others, with the spread of the runs below it.
//
// Usage: bench_load [small=2000] [large=20000] [folder]   (offscreen unless QT_QPA_PLATFORM
// is set)
#include "xqloadfilesthread.h"
#include "xqvideomodel.h"
#include "xqvideoview.h"

#include <dialogdriver.h>
#include <mediafixtures.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqdialogbase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {
// Names the clip under path, as a hard link (a copy where links are refused).
bool place(const QString &clip, const QString &path)
{
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::link(QFile::encodeName(clip).constData(), QFile::encodeName(path).constData()) == 0
        || QFile::copy(clip, path);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QFileInfoList entries = XqLoadFilesThread::folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            files << filesBelow(entry.absoluteFilePath());
        else
            files << entry.absoluteFilePath();
    }
    return files;
}

// folder/clipNNNNN.mp4, count of them.
bool makeDistinct(const QString &clip, const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!place(clip, folder + QStringLiteral("/clip%1.mp4").arg(i, 5, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

// folder/cardNNNN/00000.mp4: one base name from many cameras' cards.
bool makeShared(const QString &clip, const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!place(clip,
                   folder + QStringLiteral("/card%1/00000.mp4").arg(i, 5, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

// The engine's probe and thumbnail of every file on that many threads.
double bareProbe(const QStringList &files, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::atomic<int> next {0};
    std::atomic<int> ok {0};
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            for (int i = next++; i < files.size(); i = next++) {
                AVFileMediaInfo info;
                QImage picture;
                bool made = false;
                if (QXQPreviewWrapper::GetFileInfoAndThumbnail(files.at(i), &info, QSize(160, 120),
                                                               picture, made))
                    ++ok;
            }
        });
    }
    pool.waitForDone();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (ok.load() != files.size())
        std::fprintf(stderr, "bare probe: %d of %d files probed\n", ok.load(), int(files.size()));
    return ms;
}

// The host's Add Folder on folder; milliseconds to filesAppended, or -1.
double addFolder(const QString &folder, int expectedRows, bool withView, XqProfileModel *profiles,
                 XqFileInputFilter *filter)
{
    QMainWindow window;
    window.resize(1000, 640);
    XqVideoModel model;
    model.setProfileModel(profiles);
    model.setFileInputFilter(filter);
    XqVideoView *view = nullptr;
    if (withView) {
        view = new XqVideoView(&window);
        view->setModel(&model);
        model.setXqVideoView(view);
        window.setCentralWidget(view);
        window.show();
        QCoreApplication::processEvents();
    }
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddFileProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 3600000); });
    driver.on(QStringLiteral("XqAddFileResultDlg"), [](BqDialogBase *dialog) {
        return DialogDriver::clickButton(dialog, QStringLiteral("btnOK"));
    });
    QEventLoop loop;
    QElapsedTimer timer;
    double ms = -1;
    QObject::connect(&model, &XqVideoModel::filesAppended, &loop, [&] {
        ms = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(3600000, &loop, &QEventLoop::quit);
    timer.start();
    model.loadFolder(folder, false, profiles->defaultIndex(), withView ? &window : nullptr);
    loop.exec();
    // Let the run unwind (the progress dialog's exec returns after filesAppended).
    QElapsedTimer unwind;
    unwind.start();
    while (model.addFileProcessingDialog() && unwind.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (model.rowCount() != expectedRows)
        std::fprintf(stderr, "add run: %d rows, expected %d\n", model.rowCount(), expectedRows);
    window.hide();
    delete view;
    return ms;
}

void line(const QString &what, double ours, const QString &peerName, double peer,
          const QString &goal)
{
    std::printf("%-46s %10.1f  %-34s %10.1f  %6.2fx  %s\n", qPrintable(what), ours,
                qPrintable(peerName), peer, ours / peer, qPrintable(goal));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    const int large = argc > 2 ? qMax(small, QString::fromLocal8Bit(argv[2]).toInt()) : 20000;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.path();
    QDir().mkpath(folder);

    MediaFixtures fixtures(folder);
    const QString clip = fixtures.videoMp4();
    if (clip.isEmpty()) {
        std::fprintf(stderr, "cannot make the clip: %s\n", qPrintable(fixtures.lastError()));
        return 1;
    }
    const QString smallFolder = folder + QStringLiteral("/distinct%1").arg(small);
    const QString largeFolder = folder + QStringLiteral("/distinct%1").arg(large);
    const QString sharedFolder = folder + QStringLiteral("/shared%1").arg(small);
    if (!makeDistinct(clip, smallFolder, small) || !makeDistinct(clip, largeFolder, large)
        || !makeShared(clip, sharedFolder, small)) {
        std::fprintf(stderr, "cannot place the files in %s\n", qPrintable(folder));
        return 1;
    }
    const QStringList smallFiles = filesBelow(smallFolder);
    const QStringList largeFiles = filesBelow(largeFolder);
    const QStringList sharedFiles = filesBelow(sharedFolder);

    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    if (skin.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(skin.readAll()));
    XqProfileModel profiles(QString(), folder + QStringLiteral("/profiles"));
    XqFileInputFilter filter;
    const int threads = XqLoadFilesThread::lookAheadWorkers();

    // Warm the file cache and the engine, so that both sides read from memory.
    bareProbe(smallFiles, threads);

    std::printf("bench_load: hard links of one 2 s 320x240 H.264 + AAC clip, thumbnails 160x120,"
                " %d look-ahead workers (the default on %d cores), default skin; ms\n",
                threads, QThread::idealThreadCount());
    std::printf("%-46s %10s  %-34s %10s  %7s  %s\n", "work", "ours", "peer", "peer", "ratio",
                "goal");

    // The machine may be busy with other work: each figure is the median of several runs
    // taken in turn with its peer, and the spread is printed beside it.
    struct Figure
    {
        QList<double> runs;
        void add(double ms)
        {
            if (ms >= 0)
                runs << ms;
        }
        double median() const
        {
            QList<double> sorted = runs;
            std::sort(sorted.begin(), sorted.end());
            return sorted.isEmpty() ? -1 : sorted.at(sorted.size() / 2);
        }
        QString spread() const
        {
            if (runs.isEmpty())
                return QString();
            return QStringLiteral("%1-%2")
                .arg(*std::min_element(runs.cbegin(), runs.cend()), 0, 'f', 0)
                .arg(*std::max_element(runs.cbegin(), runs.cend()), 0, 'f', 0);
        }
    };
    const int smallRuns = 5;
    const int largeRuns = 3;
    Figure probeSmall, addSmall, addSmallBare, addShared, probeLarge, addLarge;
    for (int r = 0; r < smallRuns; ++r) {
        probeSmall.add(bareProbe(smallFiles, threads));
        addSmall.add(addFolder(smallFolder, small, true, &profiles, &filter));
        addSmallBare.add(addFolder(smallFolder, small, false, &profiles, &filter));
        addShared.add(addFolder(sharedFolder, small, true, &profiles, &filter));
    }
    bareProbe(largeFiles, threads);
    for (int r = 0; r < largeRuns; ++r) {
        probeLarge.add(bareProbe(largeFiles, threads));
        addLarge.add(addFolder(largeFolder, large, true, &profiles, &filter));
    }

    const QString probeName = QStringLiteral("bare probe, %1 threads").arg(threads);
    auto show = [&](const QString &what, const Figure &ours, const QString &peerName,
                    const Figure &peer, const QString &goal) {
        line(what, ours.median(), peerName, peer.median(), goal);
        std::printf("%-46s %10s  %-34s %10s\n", "  spread of the runs", qPrintable(ours.spread()),
                    "", qPrintable(peer.spread()));
    };
    show(QStringLiteral("add %1 files, skinned view shown").arg(small), addSmall, probeName,
         probeSmall, QStringLiteral("<= 1.5x"));
    show(QStringLiteral("add %1 files, no view").arg(small), addSmallBare, probeName, probeSmall,
         QString());
    show(QStringLiteral("add %1 files of one base name, view").arg(small), addShared,
         QStringLiteral("%1 distinct names, view").arg(small), addSmall, QStringLiteral("<= 1.2x"));
    show(QStringLiteral("add %1 files, skinned view shown").arg(large), addLarge, probeName,
         probeLarge, QStringLiteral("<= 1.5x"));
    show(QStringLiteral("add %1 files against %2, view").arg(large).arg(small), addLarge,
         QStringLiteral("%1 files, view").arg(small), addSmall,
         QStringLiteral("<= %1x").arg(double(large) / small * 1.1));
    return 0;
}
