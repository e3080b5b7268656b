// Adding N files through XqVideoModel::appendFiles, dialogs answered, timed from the call
// to filesAppended(), beside the media engine's bare probe-plus-thumbnail time for the
// same files: the ratio shows what the list costs on top of probing.
//
// Usage: bench_load [N=500] [folder]   (runs offscreen unless QT_QPA_PLATFORM is set)
#include "xqloadfilesthread.h"
#include "xqvideomodel.h"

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
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
double bareProbe(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    int ok = 0;
    for (const QString &file : files) {
        AVFileMediaInfo info;
        QImage picture;
        bool made = false;
        ok += QXQPreviewWrapper::GetFileInfoAndThumbnail(file, &info, QSize(160, 120), picture,
                                                         made)
            ? 1
            : 0;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (ok != files.size())
        std::fprintf(stderr, "bare probe: %d of %d files probed\n", ok, int(files.size()));
    return ms;
}

// One add run of the whole folder; returns the milliseconds to filesAppended, or -1.
double addRun(const QString &folder, const QStringList &files, XqProfileModel *profiles,
              XqFileInputFilter *filter, int expectedRows)
{
    XqVideoModel model;
    model.setProfileModel(profiles);
    model.setFileInputFilter(filter);
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddFileProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 600000); });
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
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    timer.start();
    Q_UNUSED(folder);
    model.appendFiles(files, false, profiles->defaultIndex(), nullptr);
    loop.exec();
    // Let the run unwind (the progress dialog's exec returns after filesAppended).
    QElapsedTimer unwind;
    unwind.start();
    while (model.addFileProcessingDialog() && unwind.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (model.rowCount() != expectedRows)
        std::fprintf(stderr, "add run: %d rows, expected %d\n", model.rowCount(), expectedRows);
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;

    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    MediaFixtures fixtures(folder);
    const QString source = fixtures.videoMp4();
    if (source.isEmpty()) {
        std::fprintf(stderr, "cannot make the source file: %s\n", qPrintable(fixtures.lastError()));
        return 1;
    }
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = media + QStringLiteral("/clip%1.mp4").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::exists(file))
            QFile::copy(source, file);
        files << file;
    }

    XqProfileModel profiles(QString(), folder + QStringLiteral("/profiles"));
    XqFileInputFilter filter;

    // Warm the file cache and the engine once, so both sides read from memory.
    bareProbe(files.mid(0, qMin(count, 20)));
    bareProbe(files);

    // The machine may be busy with other work: each figure is the best of a few
    // alternating repetitions.
    const int repetitions = 3;
    std::printf("bench_load: %d files (2 s 320x240 H.264 + AAC), thumbnails 160x120, "
                "best of %d\n",
                count, repetitions);
    std::printf("%-36s %10s %10s %8s %10s\n", "configuration", "add ms", "probe ms", "ratio",
                "overhead");
    const int defaultWorkers = XqLoadFilesThread::lookAheadWorkers();
    const QList<int> workerCounts = {0, 1, defaultWorkers};
    for (int workers : workerCounts) {
        XqLoadFilesThread::setLookAheadWorkers(workers);
        double probe = 1e300;
        double add = 1e300;
        for (int r = 0; r < repetitions; ++r) {
            probe = qMin(probe, bareProbe(files));
            const double run = addRun(folder, files, &profiles, &filter, count);
            if (run >= 0)
                add = qMin(add, run);
        }
        const QString label = workers == 0
            ? QStringLiteral("appendFiles, no look-ahead")
            : QStringLiteral("appendFiles, look-ahead %1 worker%2%3")
                  .arg(workers)
                  .arg(workers == 1 ? "" : "s")
                  .arg(workers == defaultWorkers ? " (default)" : "");
        std::printf("%-36s %10.1f %10.1f %8.3f %+9.1f %%\n", qPrintable(label), add, probe,
                    add / probe, (add / probe - 1.0) * 100.0);
        std::printf("%-36s %10.3f %10.3f\n", "  per file", add / count, probe / count);
    }
    XqLoadFilesThread::setLookAheadWorkers(defaultWorkers);
    return 0;
}
