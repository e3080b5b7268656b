// Add runs end to end: request, scan, loader thread, hand-over, dialogs and signals; the
// loader's checks, companions, variants and CUE sheets; the synchronous paths.
#include "xqaddfileprocessingdlg.h"
#include "xqaddfileresultdlg.h"
#include "xqaddrun.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqloadfilesthread.h"
#include "xqmediaoutputitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <dialogdriver.h>
#include <mediafixtures.h>
#include <syntheticmedia.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqproductinfo.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Exposes the synchronous paths of the model to the tests.
class SyncModel : public XqVideoModel
{
public:
    using XqVideoModel::loadSingleVideoFile;
    using XqVideoModel::loadSubDirFiles;
    using XqVideoModel::scanSubDirFolder;
};

// A model whose add run a loader of another kind is given to, as disc loading does.
class RunModel : public XqVideoModel
{
public:
    using XqVideoModel::addRun;
};

// A loader of another kind: two discs of two titles each built on its own thread and
// handed over title by title, one refused entry; with waitForCancel it waits for the
// user's cancel instead (bounded) and hands nothing over.
class DiscLoader : public XqLoaderThread
{
    Q_OBJECT
public:
    // The receiver thread is the model's thread. The items are created inside run() on this
    // loader's own thread, and the tests later check that every listed disc reports the model's
    // thread.
    DiscLoader(XqVideoModel *model, bool waitForCancel)
        : m_model(model)
        , m_waitForCancel(waitForCancel)
    {
        setReceiverThread(model->thread());
    }
    // Sets a flag and nothing else. run() polls the flag from the loader's thread while the call
    // comes from outside it, so the flag is atomic and the call never blocks.
    void setUserCanceled() override { userCanceled.store(true); }
    std::atomic<bool> userCanceled {false};

Q_SIGNALS:
    void titleReady(XqDVDItem *disc, XqDVDTitleItem *title, bool first);
    void refused(QString path, QString error);

protected:
    // Works in one of two ways. In waiting mode it polls until it is told to stop and emits
    // nothing. Otherwise it emits four titles, two for each of two discs, and then one refusal, so
    // a complete run gives two top-level rows and one line in the result dialog.
    void run() override
    {
        if (m_waitForCancel) {
            QElapsedTimer waited;
            waited.start();
            // Three things end the wait: the user's cancel, a cancel request from the model's
            // side, or 20 seconds. The time limit keeps a cancel that gets lost from hanging the
            // test program; the test then fails on its flag check instead.
            while (!userCanceled.load() && !isCancelRequested() && waited.elapsed() < 20000)
                QThread::msleep(5);
            return;
        }
        // One description on the stack serves all four titles, since the titles differ only in
        // their path and parent disc.
        AVFileMediaInfo info = syntheticMediaInfo(60);
        for (int d = 0; d < 2; ++d) {
            // Both discs have the same name and the same two title paths, so the second disc's
            // output names collide with the first's. That collision is what the test of unique
            // names relies on.
            auto *disc = new XqDVDItem(m_model);
            disc->setName(QStringLiteral("DISC"));
            for (int t = 1; t <= 2; ++t) {
                auto *title = new XqDVDTitleItem(m_model);
                title->initMediaData(QString(), QStringLiteral("udvd:/media/DISC//%1").arg(t),
                                     QModelIndex(), &info, QImage(), false);
                // The disc travels with its first title only. For t = 1 the receiver must list the
                // disc itself; for t = 2 the disc is already in the list and just gains a child.
                const bool first = t == 1;
                // The order of the conditions matters. For t = 1 the disc is made ready first and
                // then the title; for t = 2 the first half is false at once and only the title is
                // made ready, because the disc has already been handed over. A refusal ends the
                // loader with no further emits.
                if ((first && !readyForHandOver(disc)) || !readyForHandOver(title)) {
                    delete title;
                    return;
                }
                // The test connects this signal as blocking, so the emit returns only after the
                // receiver has dealt with the title. The second title therefore always finds its
                // disc in the list.
                emit titleReady(disc, title, first);
            }
        }
        // Emitted after the last title. It has no item to hand over, so an ordinary queued
        // connection is enough and the loader need not wait for it.
        emit refused(QStringLiteral("udvd:/media/OTHER"), QStringLiteral("No title found."));
    }

private:
    XqVideoModel *m_model;
    bool m_waitForCancel;
};

// What one add run showed and emitted.
struct RunRecord
{
    bool processingShown = false;
    // Stays at -1 when no progress dialog was shown, which tells that case apart from a dialog
    // with a maximum of 0.
    int maximum = -1;
    // Holds the values the bar changed to, not the deliveries. QProgressBar ignores a repeated
    // value and one outside its range, so two deliveries for a single counted entry leave just one
    // value here.
    QList<int> progressValues;
    QStringList processingPaths;
    bool resultShown = false;
    QString resultText;
    QStringList resultPaths;
    QStringList resultReasons;
    QStringList tableTexts; // "path|reason" per table row
    QStringList events; // "result", "appended" in the order they happened
};

// A null item, a missing input or a missing main file gives an empty string, so a failed lookup
// shows up as a failed comparison and not as a crash. The result carries a scheme in front of the
// path, as in "ufile:/dir/a.mp4", which is why callers compare the end of it or its last part.
QString mainPath(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    CIInputFile *main = input ? input->GetMainInput() : nullptr;
    return main ? main->pathName() : QString();
}

// QFile::copy does not overwrite, so an existing target is removed first. An empty source, which
// is what a fixture that could not be made returns, gives false. Parent folders are made as
// needed: "/sub/deeper/g_clip.mp4" creates both levels.
bool copyTo(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return !from.isEmpty() && QFile::copy(from, to);
}

// A short write counts as a failure. Empty content is allowed: 0 bytes written equals a size of 0,
// so the file exists and the call returns true, which the empty CUE sheet depends on.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}
} // namespace

// The fixtures and profiles are built once and shared, while every test makes its own model and,
// where it needs files, its own folder. The temporary folder is declared first and so destroyed
// last, after the objects that were given paths inside it. Tests that change a shared profile must
// put it back, because later tests read the same object.
class TstLoadFiles : public QObject
{
    Q_OBJECT
private:
    // Runs one add request through the dialogs; onProcessing may act on the progress
    // dialog before it is left to run until it closes itself.
    void runAdd(XqVideoModel &model, const std::function<void()> &request, RunRecord &record,
                const std::function<void(XqAddFileProcessingDlg *)> &onProcessing = {},
                const std::function<void(XqAddFileResultDlg *)> &onResult = {});

    QModelIndex profile(int n) const;
    XqVideoModelItem *row(XqVideoModel &model, int r) const
    {
        return model.virtualRootItem()->item(r);
    }

    // Must stay ahead of the fixtures and the profile model: members are destroyed in reverse
    // order, so the folder is removed when they are already gone.
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_fixtures;
    std::unique_ptr<XqProfileModel> m_profiles;
    XqFileInputFilter m_filter;
    QString m_video;
    QString m_wav;
    QString m_tiny;
    QString m_zero;
    QString m_mkv;
    int m_folderCounter = 0;
    // The worker count found before any test changed it. init() overwrites the global setting, so
    // the real default can be had only from this copy.
    int m_defaultWorkers = 0;

    // The counter is never reset, so the folders are case1, case2 and so on over the whole
    // program, and no test or data row sees the files of another.
    QString newFolder()
    {
        const QString path = m_dir.filePath(QStringLiteral("case%1").arg(++m_folderCounter));
        QDir().mkpath(path);
        return path;
    }
    // The model is given plain pointers to objects owned by the test class. They outlive the
    // models, which are local to the tests. Without this call a model has neither a profile for
    // its rows nor a filter to ask about extensions.
    void wire(XqVideoModel &model)
    {
        model.setProfileModel(m_profiles.get());
        model.setFileInputFilter(&m_filter);
    }

private Q_SLOTS:
    // Qt Test runs initTestCase() once, then init() and cleanup() around every test function and
    // every data row. A slot whose name ends in _data supplies the rows for the slot of the same
    // name.
    void initTestCase();
    void init();
    void cleanup();

    void mixedFolder();
    void entriesInOrder_data();
    void entriesInOrder();
    void singleFileTitleAndRefusal();
    void missingEntriesAreSilent();
    void appleNames_data();
    void appleNames();
    void requestsMadeDuringARun();
    void twoProfilesForOneFile();
    void outputNamesMadeUnique();
    void outputNameWithProfileName();
    void progressFloorInRun();
    void exportFromRun();
    void percentTextInNames();
    void scanCancel();
    void loadCancel();
    void lateCancelDoesNothing();
    void productSwitches_data();
    void productSwitches();
    void drmProtected();
    void noPlayableStreams();
    void pathTooLongForTheRecord_data();
    void pathTooLongForTheRecord();
    void pictureUnderAMediaName();
    void mxfCompanions_data();
    void mxfCompanions();
    void splitVariantsRestoreProfile();
    void cueSheetThreeTracks();
    void cueSheetSeveralFiles();
    void cueSheetFallbackName();
    void cueSheetGapAtTheEndOfTheFile();
    void cueSheetWithoutTracks();
    void cueSheetTwoProfiles();
    void symlinkLoopsAreNotFollowed();
    void syncPaths();
    void itemsMovedBeforeHandOver();
    void rowsTakeTheSnapshotsProfiles();
    void loaderOfAnotherKindRunsThroughTheRun();
    void userCancelReachesALoaderOfAnotherKind();
    void abandonedHandOver();
    void modelDestroyedDuringHandOver();
};

void TstLoadFiles::initTestCase()
{
    // Must come before the first init(), which sets the count to 2; read later, this would give 2
    // instead of the machine's default.
    m_defaultWorkers = XqLoadFilesThread::lookAheadWorkers();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fixtures"))));
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.filePath(QStringLiteral("fixtures")));
    m_video = m_fixtures->videoMp4();
    QVERIFY2(!m_video.isEmpty(), qPrintable(m_fixtures->lastError()));
    // Nine seconds of sound. The CUE tests do their sums with this length: a last track that
    // starts at 6 s lasts 3 s, and one that starts at 5 s lasts 4 s.
    m_wav = m_fixtures->wav(9000);
    QVERIFY2(!m_wav.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_tiny = m_fixtures->tinyVideo();
    QVERIFY2(!m_tiny.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_zero = m_fixtures->zeroByte();
    QVERIFY(!m_zero.isEmpty());
    m_mkv = m_fixtures->multiAudioMkv();
    QVERIFY2(!m_mkv.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_profiles
        = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("user")));
    // The tests use profiles 0 and 1, and several of them need the two to be different rows of the
    // tree. A failure in initTestCase() keeps the test functions from running, so a missing
    // profile is reported here once.
    QVERIFY(profile(0).isValid());
    QVERIFY(profile(1).isValid());
}

// Puts the global settings into a known state before every test. Two workers keep the results
// independent of the number of cores; entriesInOrder() sets its own count afterwards, and the next
// init() undoes that.
void TstLoadFiles::init()
{
    BqProductInfo::instance()->clearExtendParams();
    XqLoadFilesThread::setLookAheadWorkers(2);
}

// Runs after a failed test as well, so a product switch cannot leak into the next one. The
// save-file hook has to go because exportFromRun() installs a lambda that refers to its own local
// variables.
void TstLoadFiles::cleanup()
{
    BqProductInfo::instance()->clearExtendParams();
    XqAddFileResultDlg::setSaveFileHook(nullptr);
}

QModelIndex TstLoadFiles::profile(int n) const
{
    // The n-th profile of the tree, categories skipped.
    int seen = 0;
    for (int c = 0; c < m_profiles->rowCount(); ++c) {
        const QModelIndex category = m_profiles->index(c, 0);
        for (int r = 0; r < m_profiles->rowCount(category); ++r) {
            const QModelIndex index = m_profiles->index(r, 0, category);
            // The counter moves only for rows that really hold a profile, since && stops before
            // seen++ when there is none. For n = 1 the first profile compares 0 with 1 and goes
            // on, and the second compares 1 with 1 and is returned.
            if (m_profiles->profileByModelIndex(index) && seen++ == n)
                return index;
        }
    }
    // Reached when the tree has n profiles or fewer. The search looks one level below the
    // categories and no deeper.
    return QModelIndex();
}

// Registers handlers for both dialogs, makes the request, and then runs the event loop until the
// run is over. The progress handler notes the maximum, follows the bar and lets the dialog run;
// the result handler copies the refusals and presses OK. The callers then compare the filled
// record. A failed check in here leaves just this helper, so the caller's own checks still run.
void TstLoadFiles::runAdd(XqVideoModel &model, const std::function<void()> &request,
                          RunRecord &record,
                          const std::function<void(XqAddFileProcessingDlg *)> &onProcessing,
                          const std::function<void(XqAddFileResultDlg *)> &onResult)
{
    DialogDriver driver;
    bool done = false;
    driver.on(QStringLiteral("XqAddFileProcessingDlg"), [&](BqDialogBase *base) {
        auto *dialog = static_cast<XqAddFileProcessingDlg *>(base);
        record.processingShown = true;
        // Read before the dialog runs. The entries have been counted by then, so this is the
        // number of entries the scan found.
        record.maximum = dialog->processMaximum();
        // Found by its object name, so renaming the widget in the dialog breaks this lookup and
        // the others like it in the tests.
        auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("loadProgress"));
        QObject::connect(bar, &QProgressBar::valueChanged,
                         [&record](int value) { record.progressValues << value; });
        // A handler that runs events may see the run end before the dialog is left to
        // run by itself.
        bool finishedEarly = false;
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [&finishedEarly] { finishedEarly = true; });
        if (onProcessing)
            onProcessing(dialog);
        // If the callback let events through and the dialog finished meanwhile, its stored result
        // is used; running it again would wait for an end that has already come. Otherwise it is
        // given up to 60 seconds.
        const int result
            = finishedEarly ? dialog->result() : DialogDriver::runUntilDone(dialog, 60000);
        // Set after the dialog has finished, so the wait below cannot end while the progress
        // dialog is still running.
        done = true;
        return result;
    });
    driver.on(QStringLiteral("XqAddFileResultDlg"), [&](BqDialogBase *base) {
        // The refusals are copied before OK is pressed, while the dialog still exists. "result"
        // goes into the event list at the moment of showing, so its place relative to "appended"
        // tells which of the two came first.
        auto *dialog = static_cast<XqAddFileResultDlg *>(base);
        record.resultShown = true;
        record.events << QStringLiteral("result");
        record.resultText = dialog->infoText();
        record.resultPaths = dialog->failedFilePaths();
        record.resultReasons = dialog->failedFileReasons();
        // The table is read separately from the dialog's own lists, so a test can compare what the
        // user sees with what the dialog stores.
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblFailedFiles"));
        for (int r = 0; r < table->rowCount(); ++r)
            record.tableTexts << table->item(r, 0)->text() + QLatin1Char('|')
                    + table->item(r, 1)->text();
        // Runs after recording and before OK, so a callback can still press other buttons on an
        // open dialog.
        if (onResult)
            onResult(dialog);
        return DialogDriver::clickButton(dialog, QStringLiteral("btnOK"));
    });
    // Kept in a variable so that it can be cut at the end. Some tests call this helper twice on
    // one model with two records, and the first record must not receive the second run's events.
    auto connection = connect(&model, &XqVideoModel::filesAppended,
                              [&record] { record.events << QStringLiteral("appended"); });
    connect(&model, &XqVideoModel::destroyed, this, [&done] { done = true; });
    // The request by itself shows nothing here; the dialogs appear while the waits below process
    // events.
    request();
    // The run ends when its progress dialog is done, or at once after a scan cancel.
    QTRY_VERIFY_WITH_TIMEOUT(done || (!model.addFileProcessingDialog() && record.processingShown),
                             60000);
    QTRY_VERIFY_WITH_TIMEOUT(!model.addFileProcessingDialog(), 10000);
    // Delivers what is still queued, so a late signal reaches the record before the connection is
    // removed.
    QCoreApplication::processEvents();
    disconnect(connection);
    QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join(',')));
}

// ---- whole runs --------------------------------------------------------------------

void TstLoadFiles::mixedFolder()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a_clip.mp4"));
    // The capital B checks the sort order. A comparison by character code would put it before
    // "a_clip"; the rows expected below have it second, so case is ignored.
    QVERIFY(copyTo(m_wav, folder + "/B_sound.wav"));
    QVERIFY(copyTo(m_tiny, folder + "/c_tiny.mp4"));
    QVERIFY(copyTo(m_zero, folder + "/d_empty.mp4"));
    QVERIFY(writeText(folder + "/e_notes.txt", "just text\n"));
    QVERIFY(copyTo(m_video, folder + "/.hidden.mp4"));
    // In this folder "deeper" sorts before "f_multi", yet f_multi is expected first. A folder's
    // own files come before its subfolders.
    QVERIFY(copyTo(m_mkv, folder + "/sub/f_multi.mkv"));
    QVERIFY(copyTo(m_video, folder + "/sub/deeper/g_clip.mp4"));

    XqVideoModel model;
    wire(model);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    RunRecord record;
    runAdd(
        model, [&] { QVERIFY(model.loadFolder(folder, false, profile(0), nullptr)); }, record);

    // Hidden entries are not counted; subfolders are counted recursively.
    QCOMPARE(record.maximum, 7);
    // The seven counted entries split into four rows and three refusals. Every entry that was
    // counted ends up in one group or the other.
    QCOMPARE(model.rowCount(), 4);
    const QStringList expectedRows
        = {"/a_clip.mp4", "/B_sound.wav", "/sub/f_multi.mkv", "/sub/deeper/g_clip.mp4"};
    for (int r = 0; r < expectedRows.size(); ++r) {
        // The comparison includes the folder, so a file of the same name from somewhere else would
        // not pass. The scheme in front is left out.
        QVERIFY2(mainPath(row(model, r)).endsWith(folder + expectedRows.at(r)),
                 qPrintable(mainPath(row(model, r))));
        QCOMPARE(row(model, r)->itemType(), XqVideoModelItem::Type_VideoItem);
        // The item tree and the QObject tree are separate, so both parents are checked. The thread
        // check matters because the rows were built on the loader's thread.
        QCOMPARE(row(model, r)->parentItem(), model.virtualRootItem());
        QCOMPARE(row(model, r)->parent(), model.virtualRootItem());
        QCOMPARE(row(model, r)->thread(), model.thread());
        QCOMPARE(row(model, r)->profileIndex(), profile(0));
    }
    QVERIFY(record.resultShown);
    QCOMPARE(record.resultText, QStringLiteral("Failed: 3"));
    QCOMPARE(
        record.resultPaths,
        QStringList({folder + "/c_tiny.mp4", folder + "/d_empty.mp4", folder + "/e_notes.txt"}));
    // Three different stages refuse: the tiny video is read but is too small, the empty file
    // cannot be read, and the text file is turned away by its extension.
    QCOMPARE(record.resultReasons,
             QStringList({"Video width or height is less than 16.", "Failed to load file.",
                          "Unsupported file formats."}));
    QCOMPARE(record.tableTexts.size(), 3);
    QCOMPARE(record.tableTexts.at(0),
             folder + "/c_tiny.mp4|Video width or height is less than 16.");
    // Emitted once for the whole run, however many rows were added, and after the result dialog.
    QCOMPARE(appended.count(), 1);
    QCOMPARE(record.events, QStringList({"result", "appended"}));
    // Every delivery moved the bar; values run up to the number of entries.
    QCOMPARE(record.progressValues.last(), 7);
    QVERIFY(!model.addFileProcessingDialog());
}

void TstLoadFiles::entriesInOrder_data()
{
    QTest::addColumn<int>("workers");
    QTest::newRow("probed when reached") << 0;
    QTest::newRow("one worker ahead") << 1;
    QTest::newRow("three workers ahead") << 3;
    // -1: the default, which follows the machine's cores within a bound.
    QTest::newRow("the default number of workers") << -1;
}

void TstLoadFiles::entriesInOrder()
{
    // Files and folders mixed at the top level, with entries that are refused, missing or
    // not probed: the rows and refusals come in walk order however far ahead the loader
    // probes.
    QFETCH(int, workers);
    // The placeholder is replaced by the count saved in initTestCase(). The range checked here, 2
    // to 8, is the bound on the default whatever the machine.
    if (workers < 0) {
        workers = m_defaultWorkers;
        QVERIFY(workers >= 2 && workers <= 8);
    }
    // Overrides the 2 set by init() and has to come before the request, as the loader is created
    // during the run.
    XqLoadFilesThread::setLookAheadWorkers(workers);
    const QString folder = newFolder();
    // The folder mixes files that need probing with ones that fail it (2.mp4) or are refused
    // without it (2b.xyz). A loader that delivered results as soon as they were ready would mix up
    // their order.
    QVERIFY(copyTo(m_video, folder + "/d/1.mp4"));
    QVERIFY(copyTo(m_zero, folder + "/d/2.mp4"));
    QVERIFY(writeText(folder + "/d/2b.xyz", "x"));
    QVERIFY(copyTo(m_wav, folder + "/d/3.wav"));
    QVERIFY(copyTo(m_mkv, folder + "/d/x/4.mkv"));
    QVERIFY(copyTo(m_video, folder + "/d/x/5.mp4"));
    QVERIFY(copyTo(m_wav, folder + "/top.wav"));
    QVERIFY(copyTo(m_video, folder + "/top.mp4"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            // The folder d/x is asked for twice, once inside d and once by itself, and its files
            // are added both times; duplicates are not removed. The missing gone.mp4 is neither
            // counted nor refused.
            model.appendFiles({folder + "/top.wav", folder + "/d", folder + "/gone.mp4",
                               folder + "/top.mp4", folder + "/d/x"},
                              false, profile(0), nullptr);
        },
        record);
    // One for top.wav, six for d with its subfolder, none for gone.mp4, one for top.mp4 and two
    // for d/x make 10. Eight of them become rows and two are refused.
    QCOMPARE(record.maximum, 10);
    const QStringList expected = {"/top.wav",   "/d/1.mp4", "/d/3.wav",   "/d/x/4.mkv",
                                  "/d/x/5.mp4", "/top.mp4", "/d/x/4.mkv", "/d/x/5.mp4"};
    QCOMPARE(model.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QVERIFY2(mainPath(row(model, r)).endsWith(folder + expected.at(r)),
                 qPrintable(mainPath(row(model, r))));
    QCOMPARE(record.resultPaths, QStringList({folder + "/d/2.mp4", folder + "/d/2b.xyz"}));
}

void TstLoadFiles::singleFileTitleAndRefusal()
{
    // A single file with an extension the filter refuses. The run still goes through the progress
    // dialog with a maximum of 1 and ends with a result dialog.
    const QString folder = newFolder();
    const QString text = folder + "/readme.xyz";
    QVERIFY(writeText(text, "x"));
    XqVideoModel model;
    wire(model);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    RunRecord record;
    QString title;
    runAdd(
        model, [&] { model.appendFile(text, false, profile(0), nullptr); }, record,
        [&](XqAddFileProcessingDlg *dialog) { title = dialog->windowTitle(); });
    QCOMPARE(title, QStringLiteral("Add File"));
    QCOMPARE(record.maximum, 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(record.resultText, QStringLiteral("Failed: 1"));
    QCOMPARE(record.tableTexts, QStringList({text + "|Unsupported file formats."}));
    // A run that added no row does not announce files, even though it finished normally.
    QCOMPARE(appended.count(), 0);

    // appendFiles keeps the dialog's own title.
    RunRecord second;
    runAdd(
        model, [&] { model.appendFiles({m_video}, false, profile(0), nullptr); }, second,
        [&](XqAddFileProcessingDlg *dialog) { title = dialog->windowTitle(); });
    QCOMPARE(title, QStringLiteral("Add File(s)"));
    // The same model is used again: the refused run left no row behind, so this is its first.
    QCOMPARE(model.rowCount(), 1);
}

void TstLoadFiles::missingEntriesAreSilent()
{
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFiles(
                {m_dir.filePath("no/such/file.mp4"), m_video, m_dir.filePath("missing-folder")},
                false, profile(0), nullptr);
        },
        record);
    // Three paths were requested and one exists, so the maximum is 1. Paths that do not exist are
    // dropped before loading and cause no result dialog, unlike files that exist and cannot be
    // loaded.
    QCOMPARE(record.maximum, 1);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!record.resultShown);
    QCOMPARE(record.events, QStringList({"appended"}));
}

void TstLoadFiles::appleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Never looked up on disk: the filter is asked about the text after the last ".",
    // and the probe decides the rest.
    QTest::newRow("refused extension") << "apple:Library/Song Title.xyz"
                                       << "Unsupported file formats.";
    // The capital letters show that the prefix is recognised in either case; otherwise the entry
    // would be treated as a missing file and dropped silently, not refused.
    QTest::newRow("accepted extension") << "APPLE:Library/Song Title.m4a"
                                        << "Failed to load file.";
}

// Nothing exists under these names, yet each is counted as one entry and ends as a refusal. That
// is the difference from ordinary missing paths, which are skipped. The refusal lists the name
// just as it was given, with its prefix.
void TstLoadFiles::appleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({name}, false, profile(0), nullptr); }, record);
    QCOMPARE(record.maximum, 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(record.resultPaths, QStringList({name}));
    QCOMPARE(record.resultReasons, QStringList({reason}));
}

void TstLoadFiles::requestsMadeDuringARun()
{
    // Requests made before a run has started, or while it is open, each run once, in
    // order, each with its own entries and dialogs.
    XqVideoModel model;
    wire(model);
    DialogDriver driver;
    int runs = 0;
    bool thirdAsked = false;
    driver.on(QStringLiteral("XqAddFileProcessingDlg"), [&](BqDialogBase *dialog) {
        // The third request is made from inside the first run's dialog. The second was made before
        // any events ran, so it is ahead in the queue and the order is video, sound, mkv.
        if (++runs == 1 && !thirdAsked) {
            thirdAsked = true;
            model.appendFiles({m_mkv}, false, profile(0), nullptr);
        }
        return DialogDriver::runUntilDone(dialog, 30000);
    });
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    model.appendFiles({m_video}, false, profile(0), nullptr);
    model.appendFiles({m_wav}, false, profile(0), nullptr);
    // Three signals mean three separate runs: requests that are waiting are not merged into one.
    QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!model.addFileProcessingDialog(), 10000);
    // No fourth run follows.
    QVERIFY(!appended.wait(100));
    QCOMPARE(runs, 3);
    QCOMPARE(appended.count(), 3);
    QCOMPARE(model.rowCount(), 3);
    // Takes the part after the last slash, since the stored path begins with a scheme.
    QCOMPARE(mainPath(row(model, 0)).section('/', -1), QFileInfo(m_video).fileName());
    QCOMPARE(mainPath(row(model, 1)).section('/', -1), QFileInfo(m_wav).fileName());
    QCOMPARE(mainPath(row(model, 2)).section('/', -1), QFileInfo(m_mkv).fileName());
}

void TstLoadFiles::twoProfilesForOneFile()
{
    XqVideoModel model;
    wire(model);
    RunRecord record;
    QStringList announced;
    runAdd(
        model,
        [&] {
            // One entry with two profiles gives two rows, in the order of the profiles. The two
            // flags after the profile list ask for output names with the profile's name in them
            // and for one row per codec variant; both are off here.
            model.appendFilesWithProfiles({m_video}, false, {profile(0), profile(1)}, false, false,
                                          nullptr, false);
        },
        record,
        [&](XqAddFileProcessingDlg *dialog) {
            connect(dialog->findChild<QProgressBar *>(QStringLiteral("loadProgress")),
                    &QProgressBar::valueChanged, dialog,
                    [&, dialog] { announced << dialog->processingText(); });
        });
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(row(model, 0)->profileIndex(), profile(0));
    QCOMPARE(row(model, 1)->profileIndex(), profile(1));
    // Both rows refer to the same file and differ in their profile.
    QCOMPARE(mainPath(row(model, 0)), mainPath(row(model, 1)));
    // Two deliveries for one counted entry: the bar reaches 1 and ignores 2.
    QCOMPARE(record.maximum, 1);
    QCOMPARE(record.progressValues, QList<int>({1}));
    QCOMPARE(record.events, QStringList({"appended"}));
}

void TstLoadFiles::outputNamesMadeUnique()
{
    XqVideoModel model;
    wire(model);
    RunRecord record;
    // The same file twice with one profile: the second row's output may not take
    // the first row's name.
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles({m_video}, false, {profile(0), profile(0)}, false, false,
                                          nullptr, false);
        },
        record);
    QCOMPARE(model.rowCount(), 2);
    // The text of the output column is what the user sees, so uniqueness is checked there and not
    // in the stored data alone.
    const QString first
        = row(model, 0)
              ->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
              .toString();
    const QString second
        = row(model, 1)
              ->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
              .toString();
    QVERIFY(!first.isEmpty());
    QVERIFY2(first != second, qPrintable(first + QLatin1String(" / ") + second));
    // The first row keeps the plain name and the later one gets "(1)".
    QVERIFY2(second.contains(QLatin1String("(1)")), qPrintable(second));
}

void TstLoadFiles::outputNameWithProfileName()
{
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            // The first flag after the profiles is on, so the output name is built from the file's
            // name, the profile's name and the two codecs.
            model.appendFilesWithProfiles({m_video}, false, {profile(0)}, true, false, nullptr,
                                          false);
        },
        record);
    QCOMPARE(model.rowCount(), 1);
    const XqProfileItem *used = m_profiles->profileByModelIndex(profile(0));
    // The profile's name is held by its tree node and not by the profile itself, so the node is
    // looked up through the index's internal id.
    const XqProfileModelItem *node = m_profiles->modelItemByModelIndexID(profile(0).internalId());
    QVERIFY(used && node);
    auto *video = static_cast<XqVideoItem *>(row(model, 0));
    // The expected shape is file-profile(video-audio). It goes through the same clean-up as the
    // real name, since profile and codec names may hold characters that the clean-up changes. The
    // arguments are given in one call, so a percent sign inside one is not taken for a
    // placeholder.
    QCOMPARE(
        video->firstOutputItem()->baseName(),
        XqMediaOutputItem::cleanName(QStringLiteral("%1-%2(%3-%4)")
                                         .arg(QFileInfo(m_video).completeBaseName(), node->name(),
                                              used->videoCodecName(), used->audioCodecName())));
    // The flag belongs to that request only.
    QVERIFY(!model.outputNameWithProfileName());
    RunRecord plain;
    runAdd(
        model, [&] { model.appendFiles({m_video}, false, profile(0), nullptr); }, plain);
    // The second run uses the same model and must go back to plain names. The start matches the
    // file's name, and the missing bracket shows that neither the codec part nor a "(1)" was
    // added.
    QCOMPARE(static_cast<XqVideoItem *>(row(model, 1))->firstOutputItem()->baseName().left(5),
             QFileInfo(m_video).completeBaseName().left(5));
    QVERIFY(
        !static_cast<XqVideoItem *>(row(model, 1))->firstOutputItem()->baseName().contains('('));
}

void TstLoadFiles::progressFloorInRun()
{
    const QString folder = newFolder();
    // The name sorts ahead of 001.txt to 099.txt, so the one playable file is delivered first and
    // the 99 refusals follow.
    QVERIFY(copyTo(m_video, folder + "/000.mp4"));
    for (int i = 1; i < 100; ++i)
        QVERIFY(writeText(folder + QStringLiteral("/%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.loadFolder(folder, false, profile(0), nullptr); }, record);
    // With 100 entries one entry is one percent. The first delivery would show 1 but shows 4,
    // deliveries two to four leave the bar there, and the fifth moves it to 5.
    QCOMPARE(record.maximum, 100);
    // The first delivery shows the 4 % floor; the bar then stays until the count passes it.
    QCOMPARE(record.progressValues.first(), 4);
    QCOMPARE(record.progressValues.last(), 100);
    QCOMPARE(record.resultText, QStringLiteral("Failed: 99"));
}

void TstLoadFiles::exportFromRun()
{
    const QString folder = newFolder();
    QVERIFY(writeText(folder + "/a.xyz", "x"));
    QVERIFY(copyTo(m_zero, folder + "/b.mp4"));
    QVERIFY(copyTo(m_tiny, folder + "/c.mp4"));
    const QString target = m_dir.filePath(QStringLiteral("exported/loadError.txt"));
    // Only the parent folder is made; the export has to create the file itself.
    QDir().mkpath(QFileInfo(target).path());
    QString proposed;
    // Takes the place of the file dialog, which would wait for a user. It keeps the name that was
    // proposed and returns the path to write to.
    XqAddFileResultDlg::setSaveFileHook([&](QWidget *, const QString &, const QString &name) {
        proposed = name;
        return target;
    });
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.loadFolder(folder, false, profile(0), nullptr); }, record, {},
        [](XqAddFileResultDlg *dialog) {
            // The export must not end the dialog: runAdd() presses OK on the same dialog after
            // this callback.
            QCOMPARE(DialogDriver::clickButton(dialog, QStringLiteral("btnExport")), 0);
        });
    QCOMPARE(proposed, QStringLiteral("loadError.txt"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One line per refusal in the order of the list: path, tab, reason, newline. The text is
    // compared in the local 8-bit encoding, so the bytes depend on the system's locale.
    const QByteArray expected = (folder + "/a.xyz\tUnsupported file formats.\n" + folder
                                 + "/b.mp4\tFailed to load file.\n" + folder
                                 + "/c.mp4\tVideo width or height is less than 16.\n")
                                    .toLocal8Bit();
    QCOMPARE(file.readAll(), expected);
}

void TstLoadFiles::percentTextInNames()
{
    const QString folder = newFolder();
    // Names that contain %1 and %2 would be damaged if a path went through QString::arg() and the
    // result were then filled in again.
    const QString good = folder + "/take %1 %2.mp4";
    const QString bad = folder + "/notes %1.xyz";
    QVERIFY(copyTo(m_video, good));
    QVERIFY(writeText(bad, "x"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    QStringList shown;
    runAdd(
        model,
        [&] {
            model.appendFiles({good, bad}, false, profile(0), nullptr);
        },
        record,
        [&](XqAddFileProcessingDlg *dialog) {
            // The text is compared with the complete path, so the dialog is made wide enough to
            // show a long path in full.
            dialog->resize(3000, dialog->height());
            connect(dialog->findChild<QProgressBar *>(QStringLiteral("loadProgress")),
                    &QProgressBar::valueChanged, dialog,
                    [&, dialog] { shown << dialog->processingText(); });
        });
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(mainPath(row(model, 0)).endsWith(good));
    // Without this check the loop below would pass when no text had been recorded at all.
    QVERIFY(!shown.isEmpty());
    for (const QString &text : shown)
        QVERIFY2(text == "Processing:" + good || text == "Processing:" + bad, qPrintable(text));
    QCOMPARE(record.tableTexts, QStringList({bad + "|Unsupported file formats."}));
}

void TstLoadFiles::scanCancel()
{
    const QString folder = newFolder();
    // Spreads 400 files over 20 folders; number 23, for instance, becomes sub3/f.txt23. The scan
    // then has enough to do that a cancel can reach it before it is finished.
    for (int i = 0; i < 400; ++i)
        QVERIFY(writeText(folder + QStringLiteral("/sub%1/f.txt").arg(i % 20) + QString::number(i),
                          "x"));
    XqVideoModel model;
    wire(model);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    bool clicked = false;
    // runAdd() cannot be used here, as it waits for a loading dialog that a cancelled scan does
    // not reach. A timer of 0 ms fires whenever the event loop is idle, so it sees the dialog
    // while it is still scanning.
    QTimer poller;
    connect(&poller, &QTimer::timeout, &model, [&] {
        XqAddFileProcessingDlg *dialog = model.addFileProcessingDialog();
        // The guard on clicked makes this one press, although the timer goes on firing until it is
        // stopped.
        if (dialog && dialog->isScanMode() && !clicked) {
            clicked = true;
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        }
    });
    poller.start(0);
    DialogDriver driver;
    model.loadFolder(folder, false, profile(0), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(clicked && !model.addFileProcessingDialog(), 20000);
    poller.stop();
    // Nothing is added after the cancel.
    QVERIFY(!appended.wait(50));
    // No dialog came to the driver, neither the loading stage nor a result. A cancel during the
    // scan ends the run silently.
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(appended.count(), 0);
}

void TstLoadFiles::loadCancel()
{
    const QString folder = newFolder();
    // The two-digit numbers make the sorted order equal to the order of creation, so the first row
    // has to be v00.mp4.
    for (int i = 0; i < 30; ++i)
        QVERIFY(
            copyTo(m_video, folder + QStringLiteral("/v%1.mp4").arg(i, 2, 10, QLatin1Char('0'))));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.loadFolder(folder, false, profile(0), nullptr); }, record,
        [&](XqAddFileProcessingDlg *dialog) {
            // Cancel while the first row is being handed over: the loader completes
            // that entry and walks no further.
            connect(&model, &QAbstractItemModel::rowsInserted, dialog, [dialog] {
                // A row is inserted on the model's thread during the hand-over. The cancel is thus
                // in place before the loader moves to the next of its 30 files. The check keeps
                // the button from being pressed twice.
                if (!dialog->isUserCanceled())
                    dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            });
        });
    // The row being handed over is kept, the other 29 files are not loaded, and the host still
    // hears that something was added.
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(mainPath(row(model, 0)).endsWith(QStringLiteral("/v00.mp4")));
    QVERIFY(!record.resultShown);
    QCOMPARE(record.events, QStringList({"appended"}));
}

void TstLoadFiles::lateCancelDoesNothing()
{
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({m_video}, false, profile(0), nullptr); }, record);
    QCOMPARE(model.rowCount(), 1);
    // The loader is gone (scheduled for deletion and deleted); a cancel now is harmless.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Called directly and then by name. The second form works only while the method stays known to
    // Qt's meta-object system under exactly this name, and the direct connection runs it before
    // the next line.
    model.onUserCancelAddFileProcess();
    QMetaObject::invokeMethod(&model, "onUserCancelAddFileProcess", Qt::DirectConnection);
    // A finished signal for no loader does nothing either.
    model.onLoadFileThreadFinished();
    QCOMPARE(model.rowCount(), 1);

    // Cancelling a loader that was never started works too, and a second cancel changes nothing.
    XqLoadFilesThread loader;
    QVERIFY(!loader.isUserCanceled());
    loader.setUserCanceled();
    loader.setUserCanceled();
    QVERIFY(loader.isUserCanceled());
}

void TstLoadFiles::productSwitches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("reasons");
    const QStringList none;
    // The count is 4 because the video and the sound file give one each and the sheet's two tracks
    // count singly.
    QTest::newRow("defaults") << QString() << QString() << 4 << none;
    // The sound file is refused for having no video, but the two tracks of the sheet still load
    // from that same file: 1 + 2 = 3. The switch does not apply to CUE tracks.
    QTest::newRow("must have video") << "isMustHaveVideoStream"
                                     << "1" << 3 << QStringList({"Unsupported file formats."});
    // The switch needs the value 1. Another word, such as "true", leaves it off.
    QTest::newRow("must have video, not 1") << "isMustHaveVideoStream"
                                            << "true" << 4 << none;
    // The space in front of the 1 does not matter for this switch. The sheet is refused as a
    // whole, so there is one reason and not one per track.
    QTest::newRow("cue unsupported") << "isCUEFileUnsupported"
                                     << " 1" << 2 << QStringList({"Unsupported file formats."});
}

void TstLoadFiles::productSwitches()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, rows);
    QFETCH(QStringList, reasons);
    // The defaults row has no key and sets nothing. cleanup() removes whatever is set here.
    if (!key.isEmpty())
        BqProductInfo::instance()->setExtendParam(key, value);
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a.mp4"));
    QVERIFY(copyTo(m_wav, folder + "/album.wav"));
    QVERIFY(writeText(folder + "/album.cue",
                      "FILE \"album.wav\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:04:00\n"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFiles({folder + "/a.mp4", folder + "/album.wav", folder + "/album.cue"},
                              false, profile(0), nullptr);
        },
        record);
    // A sheet is one top-level row with its tracks below it, so its children are counted in its
    // place: 1 + 1 + 2 gives the 4 of the defaults row.
    int delivered = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        delivered += row(model, r)->itemType() == XqVideoModelItem::Type_CUEItem
            ? row(model, r)->itemCount()
            : 1;
    QCOMPARE(delivered, rows);
    QCOMPARE(record.resultReasons, reasons);
}

void TstLoadFiles::drmProtected()
{
    const QString encrypted = m_fixtures->encryptedMp4();
    QVERIFY2(!encrypted.isEmpty(), qPrintable(m_fixtures->lastError()));
    AVFileMediaInfo info;
    // Checks the fixture before the loader: if the encrypted file were not reported as protected,
    // the failure belongs here and not to the message below.
    QVERIFY(QXQPreviewWrapper::GetFileInfo(encrypted, &info));
    QVERIFY(info.flags & AVFileMedia_DRM);
    XqVideoModel model;
    wire(model);
    RunRecord record;
    // Required audio and the protected bit: the protection message wins.
    runAdd(
        model,
        [&] {
            model.appendFiles({encrypted, m_tiny}, true, profile(0), nullptr);
        },
        record);
    QCOMPARE(model.rowCount(), 0);
    // The tiny video was refused for its size in mixedFolder(). With audio required it is refused
    // for having no audio, so the audio check comes before the size check.
    QCOMPARE(record.resultReasons, QStringList({"DRM protected.", "No audio found."}));
}

void TstLoadFiles::noPlayableStreams()
{
    const QString folder = newFolder();
    QVERIFY(writeText(folder + "/s.srt", "1\n00:00:00,000 --> 00:00:01,000\nhello\n"));
    const QString subtitles = folder + "/subtitles-only.mkv";
    // The file holds one subtitle stream and neither picture nor sound. It can be read, so the
    // refusal has to come from the check of its streams.
    QVERIFY2(m_fixtures->runFfmpeg({"-i", folder + "/s.srt", "-c:s", "srt"}, subtitles),
             qPrintable(m_fixtures->lastError()));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFiles({subtitles, m_wav}, true, profile(0), nullptr);
        },
        record);
    // An audio-only file passes when audio is required.
    QCOMPARE(model.rowCount(), 1);
    // A file with neither kind of stream gets its own message even when audio is required, and not
    // the shorter "No audio found."
    QCOMPARE(record.resultReasons, QStringList({"No video and audio found."}));
}

void TstLoadFiles::pathTooLongForTheRecord_data()
{
    QTest::addColumn<bool>("splitVariants");
    QTest::addColumn<int>("profiles");
    QTest::newRow("one plain row") << false << 1;
    QTest::newRow("two plain rows") << false << 2;
    QTest::newRow("codec-variant rows") << true << 1;
}

void TstLoadFiles::pathTooLongForTheRecord()
{
    // A 600-byte UTF-8 path: the file is there, but its input name cannot be stored.
    QFETCH(bool, splitVariants);
    QFETCH(int, profiles);
    const QString folder = newFolder();
    // Each folder name takes 200 bytes, short enough for a file system that allows 255 bytes per
    // name, and three of them make the whole path longer than 600.
    const QString part(100, QChar(0xE9)); // 200 bytes in UTF-8
    const QString file = folder + "/" + part + "/" + part + "/" + part + "/clip.mp4";
    QVERIFY(file.toUtf8().size() > 600);
    QVERIFY(copyTo(m_video, file));

    const QModelIndex index = profile(0);
    XqProfileItem *shared = m_profiles->profileByModelIndex(index);
    // The profile belongs to the shared tree and is changed in place, so a full copy is kept to
    // put back after the run.
    const XqProfileItem original = *shared;
    // The list is separated by commas and the codec name stands before the "$". These two variants
    // give two rows when splitting is asked for and have no effect in the two plain cases.
    shared->setVideoCodecVariants(QStringLiteral("libx264$x,mpeg4$y"));
    shared->setAudioCodecVariants(QString());
    QList<QModelIndex> indexes = {index};
    if (profiles > 1)
        indexes << profile(1);

    XqVideoModel model;
    wire(model);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    RunRecord record;
    runAdd(
        model,
        [&] {
            // The long path comes first and a loadable file second, so the test also shows that
            // the refusal does not stop the run.
            model.appendFilesWithProfiles({file, m_video}, false, indexes, false, splitVariants,
                                          nullptr, false);
        },
        record);
    *shared = original;
    // Exactly one refusal for the file, in the result dialog; the short one loads.
    QCOMPARE(record.tableTexts, QStringList({file + "|Failed to load file."}));
    QCOMPARE(record.resultText, QStringLiteral("Failed: 1"));
    // The three data rows expect 1, 2 and 2 rows, all from the short path. A refused file leaves
    // no row for any profile or variant.
    QCOMPARE(model.rowCount(), profiles * (splitVariants ? 2 : 1));
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(mainPath(row(model, r)), "ufile:" + m_video);
    QCOMPARE(appended.count(), 1);

    // The model's synchronous path refuses it with the input item's message.
    SyncModel sync;
    wire(sync);
    QString error;
    QVERIFY(!sync.loadSingleVideoFile(nullptr, file, error, false));
    QCOMPARE(error, QStringLiteral("Load file failed."));
    QCOMPARE(sync.rowCount(), 0);
}

void TstLoadFiles::pictureUnderAMediaName()
{
    // The filter refuses pictures by their extension; a picture named .mkv is
    // refused in the same words once the probe sees what it is.
    const QString picture = m_fixtures->pictureNamedMkv();
    QVERIFY2(!picture.isEmpty(), qPrintable(m_fixtures->lastError()));
    const QString folder = newFolder();
    // The same picture under its true extension: this copy is refused by name, the other one after
    // probing, and the user reads the same text for both.
    QVERIFY(copyTo(picture, folder + "/holiday.png"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFiles({picture, folder + "/holiday.png", m_video}, false, profile(0),
                              nullptr);
        },
        record);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(record.tableTexts,
             QStringList({picture + "|Unsupported file formats.",
                          folder + "/holiday.png|Unsupported file formats."}));

    // The synchronous path refuses the picture as well, but with its general message.
    SyncModel sync;
    wire(sync);
    QString error;
    QVERIFY(!sync.loadSingleVideoFile(nullptr, picture, error, false));
    QCOMPARE(error, QStringLiteral("Load file failed."));
}

void TstLoadFiles::mxfCompanions_data()
{
    QTest::addColumn<QString>("videoFolder");
    QTest::addColumn<QStringList>("companions");
    // Companions are expected when the folder's name contains VIDEO in capitals. They always lie
    // in the sibling folder AUDIO, even for CAM_VIDEO_2, so the whole folder name is replaced and
    // not just the word in it. The lower-case row is the counter-example.
    QTest::newRow("VIDEO") << "VIDEO" << QStringList({"take1_a1.wav", "take1_a2.wav"});
    QTest::newRow("CAM_VIDEO_2") << "CAM_VIDEO_2" << QStringList({"take1_a1.wav", "take1_a2.wav"});
    QTest::newRow("lower case") << "video" << QStringList();
}

void TstLoadFiles::mxfCompanions()
{
    QFETCH(QString, videoFolder);
    QFETCH(QStringList, companions);
    const QString clip = newFolder() + "/CLIP";
    const QString mxf = clip + "/" + videoFolder + "/take1.mxf";
    QDir().mkpath(QFileInfo(mxf).path());
    // A one-second MPEG-2 test picture of 64 by 48 without sound, so any sound on the row must
    // come from the companion files.
    QVERIFY2(m_fixtures->runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1",
                                    "-c:v", "mpeg2video", "-f", "mxf"},
                                   mxf),
             qPrintable(m_fixtures->lastError()));
    // Two files match the clip's name. take2_a1 begins differently and take1_broken has the right
    // beginning but cannot be read, so both must be left out.
    QVERIFY(copyTo(m_wav, clip + "/AUDIO/take1_a1.wav"));
    QVERIFY(copyTo(m_wav, clip + "/AUDIO/take1_a2.wav"));
    QVERIFY(copyTo(m_wav, clip + "/AUDIO/take2_a1.wav"));
    QVERIFY(copyTo(m_zero, clip + "/AUDIO/take1_broken.wav"));

    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles({mxf}, false, {profile(0), profile(1)}, false, false,
                                          nullptr, false);
        },
        record);
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(!record.resultShown);
    for (int r = 0; r < 2; ++r) {
        // The list holds pointers. When the lists of the two rows are compared at the end, it is
        // the same records that are asked for and not merely equal ones.
        const QList<CIInputFile *> files = row(model, r)->input()->companionFiles();
        QStringList names;
        for (CIInputFile *file : files) {
            QCOMPARE(file->fileType, int(CIFileType_Companion));
            // A plain absolute path, no scheme.
            QVERIFY2(file->pathName().startsWith('/'), qPrintable(file->pathName()));
            // Shows that each companion was probed and has sound; a record with a path alone would
            // fail here.
            QVERIFY(file->mediaInfo.audioCount > 0);
            names << QFileInfo(file->pathName()).fileName();
        }
        // The order of the companions is not part of the check, so the names are sorted first.
        names.sort();
        QCOMPARE(names, companions);
    }
    // Both rows hold the same companion records.
    if (!companions.isEmpty())
        QCOMPARE(row(model, 0)->input()->companionFiles(),
                 row(model, 1)->input()->companionFiles());
}

void TstLoadFiles::splitVariantsRestoreProfile()
{
    const QModelIndex index = profile(0);
    XqProfileItem *shared = m_profiles->profileByModelIndex(index);
    // Splitting works with the codecs of the shared profile, so the copy serves twice: to check
    // that the run put the codecs back and to undo the variant lists at the end.
    const XqProfileItem original = *shared;
    shared->setVideoCodecVariants(QStringLiteral("libx264$x,mpeg4$y"));
    shared->setAudioCodecVariants(QString());

    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles({m_video}, false, {index}, false, true, nullptr, false);
        },
        record);
    QCOMPARE(model.rowCount(), 2);
    // The codec is stored in the output as 8-bit text and is converted for the comparison. The
    // rows follow the order of the variant list.
    QCOMPARE(QString::fromLocal8Bit(row(model, 0)->output(0, false)->videoCodec),
             QStringLiteral("libx264"));
    QCOMPARE(QString::fromLocal8Bit(row(model, 1)->output(0, false)->videoCodec),
             QStringLiteral("mpeg4"));
    QCOMPARE(QString::fromLocal8Bit(row(model, 0)->output(0, false)->audioCodec), QString());
    QCOMPARE(QString::fromLocal8Bit(row(model, 1)->output(0, false)->audioCodec), QString());
    // The shared profile keeps its own codecs: a later add gets them.
    QCOMPARE(shared->videoCodecName(), original.videoCodecName());
    QCOMPARE(shared->audioCodecName(), original.audioCodecName());
    RunRecord later;
    runAdd(
        model, [&] { model.appendFiles({m_video}, false, index, nullptr); }, later);
    QCOMPARE(model.rowCount(), 3);
    // A later request without splitting gets the profile's own codec even though the variant list
    // is still set. Spaces around the name are dropped on the way to the output.
    QCOMPARE(QString::fromLocal8Bit(row(model, 2)->output(0, false)->videoCodec),
             original.videoCodecName().trimmed());

    // Two video and two audio variants give four rows, video variant outermost.
    shared->setAudioCodecVariants(QStringLiteral("aac$a,mp3"));
    RunRecord four;
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles({m_video}, false, {index}, false, true, nullptr, false);
        },
        four);
    // Two rows from the first run, one from the plain run and four from this one.
    QCOMPARE(model.rowCount(), 7);
    const QStringList pairs = {"libx264/aac", "libx264/mp3", "mpeg4/aac", "mpeg4/mp3"};
    // The new rows are 3 to 6. Audio changes fastest: i = 1 is row 4 with libx264/mp3, and i = 2
    // is row 5, where the video codec moves on to mpeg4.
    for (int i = 0; i < 4; ++i) {
        COOutput *output = row(model, 3 + i)->output(0, false);
        QCOMPARE(QString::fromLocal8Bit(output->videoCodec) + "/"
                     + QString::fromLocal8Bit(output->audioCodec),
                 pairs.at(i));
    }
    *shared = original;
}

// ---- CUE sheets --------------------------------------------------------------------

void TstLoadFiles::cueSheetThreeTracks()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_wav, folder + "/album.wav"));
    // The sheet begins with a UTF-8 byte order mark and uses Windows line ends, and the performer
    // line comes before any track. None of this may disturb the reading of the first lines.
    QVERIFY(writeText(folder + "/album.cue",
                      "\xEF\xBB\xBFPERFORMER \"Band\"\r\n"
                      "FILE \"album.wav\" WAVE\r\n"
                      "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                      "    INDEX 01 00:00:00\r\n"
                      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
                      "    INDEX 01 00:03:40\r\n"
                      "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n"
                      "    INDEX 01 00:06:00\r\n"));
    XqVideoModel model;
    wire(model);
    // Records the inserts themselves, since the final row count cannot show whether the sheet was
    // listed with its first track or filled later.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({folder + "/album.cue"}, false, profile(0), nullptr); },
        record);
    QCOMPARE(model.rowCount(), 1);
    XqVideoModelItem *sheet = row(model, 0);
    QCOMPARE(sheet->itemType(), XqVideoModelItem::Type_CUEItem);
    QCOMPARE(sheet->name(), QStringLiteral("album.cue"));
    QCOMPARE(sheet->thumbnail(), model.imgThumbCueImage());
    QCOMPARE(sheet->thread(), model.thread());
    QCOMPARE(sheet->itemCount(), 3);
    const QStringList titles = {"One", "Two", "Three"};
    // CUE times are minutes, seconds and frames. Track 2 is given as 00:03:40 and is expected at
    // 3, so the 40 frames are dropped. The lengths follow: 3 - 0, 6 - 3, and 9 - 6 to the end of
    // the nine-second file.
    const QList<double> starts = {0, 3, 6};
    const QList<double> lengths = {3, 3, 3};
    for (int i = 0; i < 3; ++i) {
        XqVideoModelItem *track = sheet->item(i);
        QCOMPARE(track->itemType(), XqVideoModelItem::Type_CUEMediaItem);
        QCOMPARE(track->name(), titles.at(i));
        QCOMPARE(track->parent(), sheet);
        QCOMPARE(track->parentItem(), sheet);
        CIInputFile *main = track->input()->GetMainInput();
        QVERIFY(main->pathName().endsWith(folder + "/album.wav"));
        QCOMPARE(main->startOffset, starts.at(i));
        // Durations are compared to a tenth of a second, because the probed length of the last
        // track need not be a whole number.
        QCOMPARE(qRound(main->mediaInfo.duration * 10), qRound(lengths.at(i) * 10));
    }
    // One insert of the sheet with its first track, then one per further track.
    QCOMPARE(inserted.count(), 3);
    // An invalid parent index means the top level, so the first insert is the sheet. The sheet is
    // one entry for the progress bar whatever the number of its tracks.
    QCOMPARE(inserted.at(0).at(0).value<QModelIndex>(), QModelIndex());
    QCOMPARE(record.maximum, 1);
    QCOMPARE(record.events, QStringList({"appended"}));
}

void TstLoadFiles::cueSheetSeveralFiles()
{
    const QString folder = newFolder();
    const QString four = m_fixtures->wav(4000);
    const QString three = m_fixtures->wav(3000);
    QVERIFY(copyTo(four, folder + "/CD1/one.wav"));
    QVERIFY(copyTo(three, folder + "/two.wav"));
    // The first file name uses a Windows backslash and has to be found as CD1/one.wav below the
    // sheet's folder.
    QVERIFY(writeText(folder + "/set.cue",
                      "FILE \"CD1\\one.wav\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:01:00\n"
                      "FILE \"two.wav\" WAVE\n"
                      "TRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 04 AUDIO\nINDEX 01 00:02:00\n"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({folder + "/set.cue"}, false, profile(0), nullptr); },
        record);
    QCOMPARE(model.rowCount(), 1);
    XqVideoModelItem *sheet = row(model, 0);
    QCOMPARE(sheet->itemCount(), 4);
    // A track before a track of another file lasts to the end of its own file.
    const QList<double> lengths = {1, 3, 2, 1};
    const QStringList files = {"/CD1/one.wav", "/CD1/one.wav", "/two.wav", "/two.wav"};
    for (int i = 0; i < 4; ++i) {
        CIInputFile *main = sheet->item(i)->input()->GetMainInput();
        QVERIFY2(main->pathName().endsWith(folder + files.at(i)), qPrintable(main->pathName()));
        QCOMPARE(qRound(main->mediaInfo.duration * 10), qRound(lengths.at(i) * 10));
    }
}

void TstLoadFiles::cueSheetGapAtTheEndOfTheFile()
{
    // Track 2's gap ends one.wav; the track itself is two.wav from its start.
    const QString folder = newFolder();
    QVERIFY(copyTo(m_fixtures->wav(4000), folder + "/one.wav"));
    QVERIFY(copyTo(m_fixtures->wav(3000), folder + "/two.wav"));
    // Track 2 has its INDEX 00 in the first file and its INDEX 01 in the second, so a FILE line
    // stands in the middle of a track. The file in force at INDEX 01 is the one that counts.
    QVERIFY(writeText(folder + "/gap.cue",
                      "FILE \"one.wav\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 00 00:03:00\n"
                      "FILE \"two.wav\" WAVE\n"
                      "INDEX 01 00:00:00\n"
                      "TRACK 03 AUDIO\nINDEX 01 00:02:00\n"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({folder + "/gap.cue"}, false, profile(0), nullptr); },
        record);
    QCOMPARE(model.rowCount(), 1);
    XqVideoModelItem *sheet = row(model, 0);
    QCOMPARE(sheet->itemCount(), 3);
    const QStringList files = {"/one.wav", "/two.wav", "/two.wav"};
    const QList<double> starts = {0, 0, 2};
    // Track 1 keeps all 4 seconds: the gap at 3 s belongs to track 2 but does not cut track 1
    // short. Track 2 lasts from 0 to 2 in two.wav, and track 3 from 2 to the end at 3.
    const QList<double> lengths = {4, 2, 1};
    for (int i = 0; i < 3; ++i) {
        CIInputFile *main = sheet->item(i)->input()->GetMainInput();
        QVERIFY2(main->pathName().endsWith(folder + files.at(i)), qPrintable(main->pathName()));
        QCOMPARE(main->startOffset, starts.at(i));
        QCOMPARE(qRound(main->mediaInfo.duration * 10), qRound(lengths.at(i) * 10));
    }
}

void TstLoadFiles::cueSheetFallbackName()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_wav, folder + "/concert.wav"));
    // The file named in the sheet does not exist. The sound file with the same base name as the
    // sheet, concert.wav, is used in its place.
    QVERIFY(writeText(folder + "/concert.cue",
                      "FILE \"Original Name.ape\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:05:00\n"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.appendFiles({folder + "/concert.cue"}, false, profile(0), nullptr); },
        record);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(row(model, 0)->itemCount(), 2);
    CIInputFile *second = row(model, 0)->item(1)->input()->GetMainInput();
    QVERIFY(second->pathName().endsWith(folder + "/concert.wav"));
    QCOMPARE(second->startOffset, 5.0);
    // From 5 s to the end of the nine-second file.
    QCOMPARE(qRound(second->mediaInfo.duration), 4);
}

void TstLoadFiles::cueSheetWithoutTracks()
{
    const QString folder = newFolder();
    // Three causes with one message: the sound file is missing, it exists but cannot be read, or
    // the sheet has no content at all.
    QVERIFY(copyTo(m_zero, folder + "/broken.wav"));
    QVERIFY(writeText(folder + "/missing.cue",
                      "FILE \"gone.wav\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    QVERIFY(writeText(folder + "/broken.cue",
                      "FILE \"broken.wav\" WAVE\n"
                      "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:00:10\n"));
    QVERIFY(writeText(folder + "/empty.cue", ""));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles(
                {folder + "/missing.cue", folder + "/broken.cue", folder + "/empty.cue", m_video},
                false, {profile(0), profile(1)}, false, false, nullptr, false);
        },
        record);
    // Each sheet is refused once, however many profiles were asked for.
    QCOMPARE(record.resultPaths,
             QStringList({folder + "/missing.cue", folder + "/broken.cue", folder + "/empty.cue"}));
    QCOMPARE(record.resultReasons, QStringList(3, QStringLiteral("No cue item added.")));
    // Both rows come from the video, one per profile; the refused sheets leave no empty nodes
    // behind.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(row(model, 0)->itemType(), XqVideoModelItem::Type_VideoItem);
}

void TstLoadFiles::cueSheetTwoProfiles()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_wav, folder + "/a.wav"));
    // The file name has no quotes here, which the sheet's reader must accept too.
    QVERIFY(writeText(folder + "/a.cue",
                      "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"));
    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            model.appendFilesWithProfiles({folder + "/a.cue"}, false, {profile(0), profile(1)},
                                          false, false, nullptr, false);
        },
        record);
    // One sheet node per profile.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(row(model, 0)->item(0)->profileIndex(), profile(0));
    QCOMPARE(row(model, 1)->item(1)->profileIndex(), profile(1));
    // Two sheets were delivered for one counted entry, so the bar moves once.
    QCOMPARE(record.progressValues, QList<int>({1}));
}

// ---- walks and threads -------------------------------------------------------------

void TstLoadFiles::symlinkLoopsAreNotFollowed()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a.mp4"));
    QVERIFY(copyTo(m_video, folder + "/inner/b.mp4"));
    // The link points back to the folder being walked. A walk that followed it would go round
    // without end or count the same files again.
    QVERIFY(QFile::link(folder, folder + "/inner/loop"));
    // A link to a file is an ordinary entry. It and b.mp4 are the two entries of the inner folder,
    // and with a.mp4 at the top the count is 3.
    QVERIFY(QFile::link(folder + "/a.mp4", folder + "/inner/c-link.mp4"));

    QCOMPARE(XqLoadFilesThread::folderEntries(folder + "/inner").size(), 2);

    XqVideoModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model, [&] { model.loadFolder(folder, false, profile(0), nullptr); }, record);
    QCOMPARE(record.maximum, 3);
    QCOMPARE(model.rowCount(), 3);

    // The synchronous walk keeps the same rule for links, and both of its passes accept a null
    // dialog.
    SyncModel sync;
    wire(sync);
    int count = 0;
    QVERIFY(sync.scanSubDirFolder(nullptr, folder, false, count));
    QCOMPARE(count, 3);
    int loaded = 0;
    int failed = 0;
    QStringList paths;
    QStringList reasons;
    QVERIFY(sync.loadSubDirFiles(nullptr, folder, false, loaded, failed, paths, reasons));
    QCOMPARE(loaded, 3);
    QCOMPARE(failed, 0);
}

void TstLoadFiles::syncPaths()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a.mp4"));
    QVERIFY(writeText(folder + "/b.xyz", "x"));
    QVERIFY(copyTo(m_zero, folder + "/sub/c.mp4"));
    SyncModel model;
    wire(model);
    // The synchronous methods report to whatever dialog they are given. The test sets the mode and
    // the maximum itself, as no scan has done so here.
    XqAddFileProcessingDlg dialog;
    dialog.setScanMode(false);
    dialog.setProcessMaximum(3);
    int count = 0;
    QVERIFY(model.scanSubDirFolder(&dialog, folder, false, count));
    QCOMPARE(count, 3);
    // A folder that does not exist makes the scan return false.
    QVERIFY(!model.scanSubDirFolder(&dialog, folder + "/none", false, count));

    int loaded = 0;
    int failed = 0;
    QStringList paths;
    QStringList reasons;
    QVERIFY(model.loadSubDirFiles(&dialog, folder, false, loaded, failed, paths, reasons));
    QCOMPARE(loaded, 1);
    QCOMPARE(failed, 2);
    // Refusals are listed in walk order, with the path and the reason at the same position. The
    // wording for a refused extension differs from that of the threaded run.
    QCOMPARE(paths, QStringList({folder + "/b.xyz", folder + "/sub/c.mp4"}));
    QCOMPARE(reasons.at(0), QStringLiteral("Not supported file formats."));
    QVERIFY(!reasons.at(1).isEmpty());
    // Loaded and failed entries both move the bar: 1 + 2 = 3.
    QCOMPARE(dialog.processValue(), 3);
    QCOMPARE(model.rowCount(), 1);
    // Rows from this path belong to the model object itself, while those of a threaded run belong
    // to the virtual root item. No profile is passed in, so the default one is used.
    QCOMPARE(row(model, 0)->parent(), &model);
    QCOMPARE(row(model, 0)->profileIndex(), m_profiles->defaultIndex());

    // A cancel stops the walk after the entry in progress.
    QSignalSpy cancel(&dialog, &XqAddFileProcessingDlg::userCancelProcess);
    // Closing the dialog counts as the user's cancel. The counters are set back so that they
    // measure the cancelled walk alone.
    dialog.reject();
    loaded = failed = 0;
    QVERIFY(!model.loadSubDirFiles(&dialog, folder, false, loaded, failed, paths, reasons));
    // The cancel is noticed after an entry and not before the first one, so exactly one entry is
    // still handled. The scan behaves in the same way.
    QCOMPARE(loaded + failed, 1);
    count = 0;
    QVERIFY(!model.scanSubDirFolder(&dialog, folder, false, count));
    QCOMPARE(count, 1);
}

void TstLoadFiles::itemsMovedBeforeHandOver()
{
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a.mp4"));
    QVERIFY(copyTo(m_wav, folder + "/b.wav"));
    QVERIFY(writeText(folder + "/b.cue", "FILE b.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    XqVideoModel model;
    wire(model);
    // The loader is run without the model's add run, so the test's own handlers receive the items.
    XqLoadFilesThread loader;
    loader.setLoadParam({folder}, false, QSize(160, 120), &m_filter, &model, {profile(0)}, false);
    QAtomicInt rows = 0;
    QAtomicInt wrongThread = 0;
    // Direct connections run on the loader thread at the moment of the emit.
    connect(
        &loader, &XqLoadFilesThread::loadFileResult, &loader,
        [&](QString, bool ok, QString, XqVideoItem *item) {
            if (ok && item) {
                rows.ref();
                // The thread is checked inside the handler, at the moment of the emit. An item
                // that was moved only later would be counted as wrong.
                if (item->thread() != model.thread())
                    wrongThread.ref();
                delete item;
            }
        },
        Qt::DirectConnection);
    connect(
        &loader, &XqLoadFilesThread::loadedCUEMediaFile, &loader,
        [&](XqCUEItem *sheet, XqCUEMediaItem *track, QString, bool first) {
            rows.ref();
            if (sheet->thread() != model.thread() || track->thread() != model.thread())
                wrongThread.ref();
            // The test stands in for the model here: it joins the track to its sheet and then
            // deletes the sheet in place of listing it.
            if (first) {
                sheet->appendItem(track);
                delete sheet;
            }
        },
        Qt::DirectConnection);
    loader.start();
    // Waiting blocks this thread without running events. That works because both connections are
    // direct and need nothing from it.
    QVERIFY(loader.wait(30000));
    // The video, the sound file and the one track of the sheet.
    QCOMPARE(rows.loadRelaxed(), 3);
    QCOMPARE(wrongThread.loadRelaxed(), 0);

    // The names the string-based connections use are registered.
    QVERIFY(QMetaType::fromName("XqVideoItem*").isValid());
    QVERIFY(QMetaType::fromName("XqCUEItem*").isValid());
    QVERIFY(QMetaType::fromName("XqCUEMediaItem*").isValid());
}

void TstLoadFiles::rowsTakeTheSnapshotsProfiles()
{
    // The loader reads the profiles copied when it was set up, never the model: a model
    // that has lost its profile model meanwhile still gets rows with the requested one.
    const QString folder = newFolder();
    QVERIFY(copyTo(m_video, folder + "/a.mp4"));
    QVERIFY(copyTo(m_wav, folder + "/b.wav"));
    QVERIFY(writeText(folder + "/b.cue", "FILE b.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    const XqProfileItem *wanted = m_profiles->profileByModelIndex(profile(1));
    QVERIFY(wanted);
    XqVideoModel model;
    wire(model);
    XqLoadFilesThread loader;
    loader.setLoadParam({folder}, false, QSize(160, 120), &m_filter, &model, {profile(1)}, false);
    // Taken away after setLoadParam() and before start(). A loader that asked the model for its
    // profile would now find none.
    model.setProfileModel(nullptr);
    QStringList extensions;
    QList<QModelIndex> indexes;
    QMutex mutex;
    // Runs on the loader's thread. The lists are guarded while it works, and the test reads them
    // only after wait() has returned.
    auto take = [&](XqMediaItem *item) {
        QMutexLocker lock(&mutex);
        extensions << item->firstOutputItem()->extension();
        indexes << item->firstOutputItem()->profileIndex();
    };
    connect(
        &loader, &XqLoadFilesThread::loadFileResult, &loader,
        [&](QString, bool ok, QString, XqVideoItem *item) {
            if (ok && item)
                take(item);
            // Also reached for a refused entry, whose item may be null; deleting null does
            // nothing.
            delete item;
        },
        Qt::DirectConnection);
    connect(
        &loader, &XqLoadFilesThread::loadedCUEMediaFile, &loader,
        [&](XqCUEItem *sheet, XqCUEMediaItem *track, QString, bool first) {
            take(track);
            if (first) {
                sheet->appendItem(track);
                delete sheet;
            }
        },
        Qt::DirectConnection);
    loader.start();
    QVERIFY(loader.wait(30000));
    // The video, the sound file and the sheet's track.
    QCOMPARE(extensions, QStringList(3, wanted->extension()));
    QCOMPARE(indexes, QList<QModelIndex>(3, profile(1)));
}

void TstLoadFiles::loaderOfAnotherKindRunsThroughTheRun()
{
    // A disc loader given to the add run gets the run's progress dialog and its hand-over:
    // a disc is listed with its first title, later titles join it, names are made unique
    // in the list, refusals are listed, and the host hears that rows were added.
    RunModel model;
    wire(model);
    RunRecord record;
    runAdd(
        model,
        [&] {
            XqAddRun::Request request;
            // Disc titles are not files to be counted in folders, so the run skips the counting
            // step and goes on to the loader.
            request.countEntries = false;
            // The run calls this when it wants its loader and passes the model. The cast back to
            // RunModel is valid because the request is made on that same object, and it is what
            // gives access to the run.
            request.makeLoader = [](XqVideoModel *target, const XqAddRun::Request &) {
                auto *loader = new DiscLoader(target, false);
                XqAddRun *run = static_cast<RunModel *>(target)->addRun();
                // Blocking makes the loader wait until the title has been placed. The receiver
                // must live in a thread other than the loader's, since a blocking call within one
                // thread would lock itself up.
                connect(
                    loader, &DiscLoader::titleReady, target,
                    [run](XqDVDItem *disc, XqDVDTitleItem *title, bool first) {
                        run->childArrived(disc, title, first);
                    },
                    Qt::BlockingQueuedConnection);
                // An ordinary connection becomes a queued one across threads. The refusal carries
                // two strings by value, so the loader can go on at once.
                connect(loader, &DiscLoader::refused, target,
                        [run](const QString &path, const QString &error) {
                            run->entryRefused(path, error);
                        });
                return loader;
            };
            model.addRun()->request(request);
        },
        record);
    QVERIFY(record.processingShown);
    QCOMPARE(model.rowCount(), 2);
    QStringList names;
    for (int d = 0; d < 2; ++d) {
        XqVideoModelItem *disc = row(model, d);
        QCOMPARE(disc->itemType(), XqVideoModelItem::Type_DVDItem);
        QCOMPARE(disc->itemCount(), 2);
        QCOMPARE(disc->thread(), model.thread());
        // The names are collected as disc 1 title 1, disc 1 title 2, disc 2 title 1, disc 2 title
        // 2. So names 2 and 3 must equal names 0 and 1 with "(1)" added.
        for (int t = 0; t < 2; ++t)
            names << static_cast<XqDVDTitleItem *>(disc->item(t))->firstOutputItem()->baseName();
    }
    QCOMPARE(names.at(2), names.at(0) + "(1)");
    QCOMPARE(names.at(3), names.at(1) + "(1)");
    QVERIFY(names.at(0) != names.at(1));
    QCOMPARE(record.resultPaths, QStringList({"udvd:/media/OTHER"}));
    QCOMPARE(record.events, QStringList({"result", "appended"}));
}

void TstLoadFiles::userCancelReachesALoaderOfAnotherKind()
{
    RunModel model;
    wire(model);
    QPointer<DiscLoader> started;
    bool canceledSeen = false;
    RunRecord record;
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    runAdd(
        model,
        [&] {
            XqAddRun::Request request;
            request.countEntries = false;
            request.makeLoader = [&](XqVideoModel *target, const XqAddRun::Request &) {
                auto *loader = new DiscLoader(target, true);
                // The flag is copied into a local variable when the thread ends, so the test need
                // not touch the loader after the run.
                connect(loader, &QThread::finished, target,
                        [&canceledSeen, loader] { canceledSeen = loader->userCanceled.load(); });
                started = loader;
                return loader;
            };
            model.addRun()->request(request);
        },
        record,
        [](XqAddFileProcessingDlg *dialog) {
            // Queued, so the click happens once the dialog is being run and not inside this
            // callback, before its event loop has started.
            QMetaObject::invokeMethod(dialog, "onBtnCancelClicked", Qt::QueuedConnection);
        });
    QVERIFY(record.processingShown);
    // True only if setUserCanceled() was called on the loader. Had the wait ended by the time
    // limit or by the model's own cancel request, this would still be false.
    QVERIFY(canceledSeen);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!record.resultShown);
    QCOMPARE(appended.count(), 0);
}

void TstLoadFiles::abandonedHandOver()
{
    // A loader blocked in a hand-over that the model will never receive returns once the
    // model asks it to stop and drops the pending call, and hands nothing more over.
    const QString folder = newFolder();
    for (int i = 0; i < 5; ++i)
        QVERIFY(copyTo(m_video, folder + QStringLiteral("/%1.mp4").arg(i)));
    XqVideoModel model;
    wire(model);
    // Lives in the test's thread, which runs no events while the loader works, so a call posted to
    // it stays undelivered.
    QObject receiver;
    auto *loader = new XqLoadFilesThread;
    loader->setLoadParam({folder}, false, QSize(160, 120), &m_filter, &model, {profile(0)}, false);
    QAtomicInt emitted = 0;
    // Connected before the blocking handler, and slots run in the order of connection. The count
    // is therefore raised before the loader begins to wait.
    connect(
        loader, &XqLoadFilesThread::loadFileResult, loader,
        [&](QString, bool, QString, XqVideoItem *) { emitted.ref(); }, Qt::DirectConnection);
    QList<XqVideoItem *> received;
    connect(
        loader, &XqLoadFilesThread::loadFileResult, &receiver,
        [&](QString, bool, QString, XqVideoItem *item) { received << item; },
        Qt::BlockingQueuedConnection);
    loader->start();
    // The first hand-over is posted and waits for this thread, which runs no events.
    QElapsedTimer waited;
    waited.start();
    while (emitted.loadRelaxed() < 1 && waited.elapsed() < 20000)
        QThread::msleep(5);
    QCOMPARE(emitted.loadRelaxed(), 1);
    // The thread is still alive after 100 ms, which shows that it is held in the hand-over and has
    // not simply finished.
    QVERIFY(!loader->wait(100));
    // The order of these steps matters. The cancel comes first, so the loader does not go on to
    // another file when it is released. The disconnect prevents new calls, and removing the posted
    // call releases the waiting thread, because Qt wakes the sender when a blocking call is
    // destroyed undelivered.
    loader->requestCancel();
    disconnect(loader, nullptr, &receiver, nullptr);
    QCoreApplication::removePostedEvents(&receiver, QEvent::MetaCall);
    QVERIFY(loader->wait(10000));
    // Still 1 of 5 files: after its release the loader emitted nothing more.
    QCOMPARE(emitted.loadRelaxed(), 1);
    QVERIFY(received.isEmpty());
    delete loader;
}

void TstLoadFiles::modelDestroyedDuringHandOver()
{
    // The progress dialog is answered at once, so the run goes on without it; the model
    // is then destroyed while its loader waits in a hand-over that will never be run.
    const QString folder = newFolder();
    for (int i = 0; i < 8; ++i)
        QVERIFY(copyTo(m_video, folder + QStringLiteral("/%1.mp4").arg(i)));
    auto *model = new XqVideoModel;
    wire(*model);
    DialogDriver driver;
    bool answered = false;
    // Answers at once without running the dialog, so control returns to the test while the loader
    // is still at work.
    driver.on(QStringLiteral("XqAddFileProcessingDlg"), [&](BqDialogBase *) {
        answered = true;
        return 0;
    });
    model->loadFolder(folder, false, profile(0), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    // No events run here: the loader blocks in its first hand-over.
    QThread::msleep(300);
    QElapsedTimer timer;
    timer.start();
    // The destructor has to free the waiting loader before it can join it. If it only waited, the
    // two threads would hold each other, and the time check below is there to notice a long delay.
    delete model;
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    // What the run left queued is delivered: it shows no dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(driver.unexpected().isEmpty());
}

// Supplies main() with an application object, which the dialogs need. The generated file is
// included after it because the classes with Q_OBJECT are defined in this source and not in a
// header.
QTEST_MAIN(TstLoadFiles)
#include "tst_loadfiles.moc"
