// The conversion manager's run under a scripted converter backend whose reports come
// queued, as the engine's do: the parallel limit, pause and continue with reports still in
// flight, cancel, failures, jobs that cannot be set up, items deleted during the run, the
// progress figures, the log names and file, and the scheduler's running count.
#include "convertfixtures.h"

#include "xqconvertrecord.h"
#include "xqconvertscheduler.h"
#include "xqvideoconverter.h"
#include "xqvideoconverterpagewidget.h"
#include "xqvideomodelitemcontainer.h"

#include <bqresourcemgr.h>

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace convertfixtures;

namespace {
// The array is handed to setShownColumns() without a length, so the null entry has to stay last to
// mark its end.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// Gives the column 0 index of each item, in the order of the given list. The indexes are only good
// for the model as it stands now, so tests ask for them again after rows have moved or gone.
QList<QModelIndex> indexesOf(XqVideoModel &model, const QList<XqVideoModelItem *> &items)
{
    QList<QModelIndex> list;
    for (XqVideoModelItem *item : items)
        list << model.itemIndex(item, 0);
    return list;
}
} // namespace

// The managers are locals of the test functions, so they are destroyed before cleanup() drops the
// model they point to. A new test should keep to that and not store a manager in the class.
class TstConvertManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, while init() and cleanup() go around every
    // test function and every data row.
    void initTestCase();
    void init();
    void cleanup();

    void limitTwoWithFiveItems();
    void limitZeroAndEmptyList();
    void mergeRun();
    // Qt Test pairs a function with its rows by name: the _data function must be called exactly
    // like the test plus this suffix.
    void progressFigures_data();
    void progressFigures();
    void percentRestartsForEachOutput();
    void pauseStopsEveryStartedJob();
    void pauseAsksJobsThatHaveNotReportedYet();
    void continueKeepsTheLimit();
    void nextOutputWaitsWhilePaused();
    void pauseAndContinueInFlight();
    void cancelDuringMultiOutputItem();
    void cancelWhilePausedFinishes();
    void failureOnMiddleOutput();
    void setupFailures_data();
    void setupFailures();
    void itemDeletedDuringRun();
    void rowTakenOutBeforeItsTurn();
    void movedRowsKeepTheirRecords();
    void stopOneRecord();
    void reportsForEndedRecordsIgnored();
    void logNames();
    void logFile();
    void endDuringStartKeepsCount();
    void shownPage();

private:
    // Rows "r0", "r1"... of that length, with that many outputs each.
    QList<XqVideoModelItem *> addRows(int count, double duration, int outputs = 1);
    void run(XqVideoConverterManger &manager, const QList<XqVideoModelItem *> &items, int limit);
    ConvertState stateOf(XqVideoConverterManger &manager, XqVideoModelItem *item);
    // Whether every row's record is in that state (the first one that is not is printed).
    bool allIn(XqVideoConverterManger &manager, const QList<XqVideoModelItem *> &rows,
               ConvertState state);

    // Holds the profiles folder and the file that logFile() writes. It is declared first so that
    // it is destroyed last, after the members that may still use the folder.
    QTemporaryDir m_dir;
    // Made once and shared by the tests. The model keeps a pointer to its profile model, so this
    // must outlive m_model, which the declaration order ensures.
    std::unique_ptr<Profiles> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    // The tracked backends write into this object through its address, so it is replaced by a
    // fresh value in init() and not moved to another place.
    JobLog m_log;
    // A test changes this before it calls run(), which installs it again. A change made after
    // run() has no effect unless the script is installed once more.
    ScriptedConverterScript m_script;
};

// If a check fails here, Qt Test skips the test functions, so they can rely on the folder and the
// mp4 profile being there.
void TstConvertManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profiles = std::make_unique<Profiles>(m_dir.filePath(QStringLiteral("profiles")));
    QVERIFY(m_profiles->mp4.isValid());
}

// The profile model and the columns are set before a test adds its first row. Log and script go
// back to their defaults before the backend is installed, so that nothing set by the previous test
// reaches this one.
void TstConvertManager::init()
{
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(&m_profiles->model);
    m_model->setShownColumns(kNameColumn);
    m_log = JobLog();
    m_script = ScriptedConverterScript();
    installTracked(&m_log, m_script);
}

// Runs after a failed test too, so a scripted backend is not left installed for the next one.
void TstConvertManager::cleanup()
{
    ScriptedConverterBackend::uninstall();
    m_model.reset();
}

// The rows are untrimmed and get the fixture's own output names. For example, addRows(3, 8) makes
// r0, r1 and r2 of 8 seconds with one output each, and the first one writes outputFile("r0", 0).
QList<XqVideoModelItem *> TstConvertManager::addRows(int count, double duration, int outputs)
{
    QList<XqVideoModelItem *> rows;
    for (int i = 0; i < count; ++i)
        rows << addRow(*m_model, m_profiles->mp4, QStringLiteral("r%1").arg(i), duration, 0,
                       outputs);
    return rows;
}

// Stops at the first row in another state, and is true for an empty list. The printed row number
// is the place in the given list, not the row in the model.
bool TstConvertManager::allIn(XqVideoConverterManger &manager,
                              const QList<XqVideoModelItem *> &rows, ConvertState state)
{
    for (XqVideoModelItem *row : rows) {
        if (stateOf(manager, row) != state) {
            qWarning("row %d is in state %d", int(rows.indexOf(row)), int(stateOf(manager, row)));
            return false;
        }
    }
    return true;
}

// Sets up and starts a run in the order the manager needs: backend, model, limit, list, start. A
// failed QCOMPARE in here returns from this helper only, so the run is then not started but the
// calling test goes on, already marked as failed.
void TstConvertManager::run(XqVideoConverterManger &manager, const QList<XqVideoModelItem *> &items,
                            int limit)
{
    // init() has installed the default script already. This second call is what brings the test's
    // own changes to m_script into use.
    installTracked(&m_log, m_script);
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(limit);
    // The return value is the number of records made, one per item here.
    QCOMPARE(manager.setConvertItemsList(indexesOf(*m_model, items)), int(items.size()));
    manager.startConvert();
}

// Looks the index up anew on every call, so the answer follows the item when its row moves. The
// item must still exist: after a deletion, tests read the record they fetched beforehand.
ConvertState TstConvertManager::stateOf(XqVideoConverterManger &manager, XqVideoModelItem *item)
{
    return manager.getConvertstate(m_model->itemIndex(item, 0));
}

// Runs five items through two places and checks, from inside the stop signals, the moment at which
// the run counts as finished. Checking only at the end would not notice a run that reports itself
// finished too soon.
void TstConvertManager::limitTwoWithFiveItems()
{
    const QList<XqVideoModelItem *> rows = addRows(5, 4);
    XqVideoConverterManger manager;
    // The run is finished exactly when every record has ended.
    bool finishedEarly = false;
    bool finishedAtEnd = false;
    run(manager, rows, 2);
    for (XqVideoModelItem *row : rows) {
        // The run has been started already, but the reports come queued, so no stop signal can
        // have been sent before these connections are made.
        XqVideoConverter *converter = manager.getManger(m_model->itemIndex(row, 0))->converter;
        connect(converter, &XqVideoConverter::convertStopped, this, [&] {
            int ended = 0;
            // The comparison adds 1 for each row that has succeeded. With three of five ended, a
            // finished run would be too early. With five ended, it must be finished already inside
            // this last signal.
            for (XqVideoModelItem *r : rows)
                ended += stateOf(manager, r) == Convert_Succeeded;
            if (ended < rows.size() && manager.isConvertFinished())
                finishedEarly = true;
            if (ended == rows.size())
                finishedAtEnd = manager.isConvertFinished();
        });
    }
    // The first two jobs are made inside startConvert(), before the event loop runs.
    QCOMPARE(m_log.backends.size(), 2);
    // Started, but not converting before their jobs say so.
    QCOMPARE(stateOf(manager, rows[0]), Convert_Waiting);
    QVERIFY(!manager.isConvertFinished());
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QVERIFY(allIn(manager, rows, Convert_Succeeded));
    QVERIFY(!finishedEarly);
    QVERIFY(finishedAtEnd);
    // The peak must equal the limit: 3 would mean that it was broken, and 1 that the second place
    // was not used.
    QCOMPARE(m_log.maxActive, 2);
    // The outputs are logged in list order, so a free place goes to the next waiting row.
    QCOMPARE(m_log.outputs,
             QStringList({outputFile("r0", 0), outputFile("r1", 0), outputFile("r2", 0),
                          outputFile("r3", 0), outputFile("r4", 0)}));
    // The percent is not raised to 100 on success.
    QCOMPARE(manager.getConvertProgress(m_model->itemIndex(rows[0], 0)), 37);
}

// Covers two runs that have nothing to do: a limit of 0, where the record waits on, and an empty
// list, where there is no record at all. In neither case does the run count as finished.
void TstConvertManager::limitZeroAndEmptyList()
{
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 4);
    {
        // The block ends the first manager before the second one is set up on the same model.
        XqVideoConverterManger manager;
        run(manager, {row}, 0);
        // The spy is a temporary that lives until wait() returns, and wait() gives false when 100
        // ms pass without a signal. A job started inside run() would come before the spy, which is
        // why the number of backends is checked as well.
        QVERIFY(!QSignalSpy(manager.getManger(m_model->itemIndex(row, 0))->converter,
                            &XqVideoConverter::convertStarted)
                     .wait(100));
        QVERIFY(m_log.backends.isEmpty());
        QVERIFY(!manager.isConvertFinished());
        QCOMPARE(stateOf(manager, row), Convert_Waiting);
    }
    XqVideoConverterManger manager;
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(2);
    QCOMPARE(manager.setConvertItemsList({}), 0);
    manager.startConvert();
    QVERIFY(!manager.isConvertFinished());
    // The row is in the model but has no record in this manager, so the queries answer with their
    // fallback values: unknown, -1, a null record and a refused stop.
    QCOMPARE(stateOf(manager, row), Convert_Unknown);
    QCOMPARE(manager.getConvertProgress(m_model->itemIndex(row, 0)), -1);
    QCOMPARE(manager.getConvertLength(m_model->itemIndex(row, 0)), -1.0);
    QCOMPARE(manager.getm_nConvertLength(m_model->itemIndex(row, 0)), -1.0);
    QVERIFY(!manager.getManger(QModelIndex()));
    QVERIFY(!manager.doStopConvert(m_model->itemIndex(row, 0)));
    // An index whose item is not in the list gets no record.
    QCOMPARE(manager.setConvertItemsList({QModelIndex()}), 0);
}

// A merge run has a single record that stands for several items and belongs to no row of the
// model. It makes one job with both files as inputs, not one job per item.
void TstConvertManager::mergeRun()
{
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 3);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 5);
    // The test owns the merged item. It is declared before the manager and therefore outlives it.
    std::unique_ptr<XqMergedItem> merged(
        makeMerged(*m_model, m_profiles->mp4, {a, b}, QStringLiteral("/converted/joined.mp4")));
    XqVideoConverterManger manager;
    installTracked(&m_log, m_script);
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(1);
    QCOMPARE(manager.setConvertMergeItem(nullptr), 0);
    QCOMPARE(manager.setConvertMergeItem(merged.get()), 1);
    manager.startConvert();
    // Every index, valid or not, names the one merge record.
    VideoConverterManger *record = manager.getManger(QModelIndex());
    QVERIFY(record);
    QCOMPARE(manager.getManger(m_model->itemIndex(a, 0)), record);
    QVERIFY(!record->index.isValid());
    // The length of a merge is the sum of its items: 3 + 5 seconds.
    QCOMPARE(manager.getm_nConvertLength(QModelIndex()), 8.0);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(manager.getConvertstate(QModelIndex()), Convert_Succeeded);
    QCOMPARE(m_log.backends.size(), 1);
    QVERIFY(m_log.tasks[0].merge);
    QCOMPARE(m_log.tasks[0].inputs.size(), 2);
}

// The percent is the reported seconds over the length. With steps of 2 seconds in an 8 second
// item, the reports at 2, 4 and 6 give 25, 50 and 75. The one at 8 would give 100 but is held at
// 99.
void TstConvertManager::progressFigures_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("trim");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("length");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<double>("firstConverted");

    // An untrimmed item is as long as its file.
    QTest::newRow("untrimmed") << 8.0 << 0.0 << 2.0 << 8.0 << QList<int>({25, 50, 75, 99}) << 2.0;
    // The trimmed part counts, not the file: 4 of the 10 seconds are converted, so a report at 1
    // second is 25 percent and not 10.
    QTest::newRow("trimmed") << 10.0 << 4.0 << 1.0 << 4.0 << QList<int>({25, 50, 75, 99}) << 1.0;
    // A trim below half a second stands for the whole file.
    QTest::newRow("trim below 0.5 s")
        << 8.0 << 0.3 << 2.0 << 8.0 << QList<int>({25, 50, 75, 99}) << 2.0;
    // Reports past the length stay at 99.
    QTest::newRow("past the end") << 1.0 << 0.0 << 0.5 << 1.0 << QList<int>({50, 99, 99}) << 0.5;
    // A short item counts one second; a first report of 0 seconds counts as 1 converted.
    QTest::newRow("zero seconds") << 0.4 << 0.0 << 0.0 << 1.0 << QList<int>({0, 0, 0}) << 1.0;
}

// Does the steps of run() by hand, because the length has to be checked and the progress signal
// connected before the start.
void TstConvertManager::progressFigures()
{
    QFETCH(double, duration);
    QFETCH(double, trim);
    QFETCH(double, step);
    QFETCH(double, length);
    QFETCH(QList<int>, percents);
    QFETCH(double, firstConverted);
    // One report is scripted for each expected percent, so a new data row needs no step count of
    // its own.
    m_script.steps = int(percents.size());
    m_script.secondsPerStep = step;
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), duration, trim);
    XqVideoConverterManger manager;
    installTracked(&m_log, m_script);
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(1);
    manager.setConvertItemsList({m_model->itemIndex(row, 0)});
    const QModelIndex index = m_model->itemIndex(row, 0);
    QCOMPARE(manager.getm_nConvertLength(index), length);
    QList<int> seen;
    QList<double> converted;
    // Connected after the manager, so the record has taken each report in.
    connect(manager.getManger(index)->converter, &XqVideoConverter::progressChanged, this, [&] {
        // The two calls differ: getConvertLength() gives the seconds converted so far, while
        // getm_nConvertLength(), checked above, gives the whole length.
        seen << manager.getConvertProgress(index);
        converted << manager.getConvertLength(index);
        QCOMPARE(manager.getManger(index)->percent, seen.last());
    });
    manager.startConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    // Compares the number of reports along with their values. It has to come first: if no report
    // arrived, it ends the test before first() is called on an empty list.
    QCOMPARE(seen, percents);
    QCOMPARE(converted.first(), firstConverted);
}

// Each output is measured on its own against the 4 seconds of the item. Reports at 1 and 2 seconds
// give 25 and 50 for output 0, and the same again for output 1, instead of running on towards 100.
void TstConvertManager::percentRestartsForEachOutput()
{
    m_script.steps = 2;
    m_script.secondsPerStep = 1;
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 4, 0, 2);
    XqVideoConverterManger manager;
    run(manager, {row}, 1);
    const QModelIndex index = m_model->itemIndex(row, 0);
    QList<int> seen;
    QList<int> outputs;
    connect(manager.getManger(index)->converter, &XqVideoConverter::progressChanged, this, [&] {
        seen << manager.getConvertProgress(index);
        // Reads the number inside the signal, which shows that the record has moved to output 1
        // before that output's first report comes in.
        outputs << manager.getManger(index)->outputNumber;
    });
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(seen, QList<int>({25, 50, 25, 50}));
    QCOMPARE(outputs, QList<int>({0, 0, 1, 1}));
    QCOMPARE(m_log.outputs, QStringList({outputFile("a", 0), outputFile("a", 1)}));
    QCOMPARE(stateOf(manager, row), Convert_Succeeded);
}

// Paused jobs keep their places: the third row must not start while the first two are paused.
// Twelve steps of 20 ms keep a job going for about 240 ms, which leaves time for the pause to
// arrive before its end.
void TstConvertManager::pauseStopsEveryStartedJob()
{
    m_script.steps = 12;
    m_script.stepMs = 20;
    const QList<XqVideoModelItem *> rows = addRows(3, 20);
    XqVideoConverterManger manager;
    run(manager, rows, 2);
    QTRY_COMPARE(stateOf(manager, rows[1]), Convert_Converting);
    manager.pauseConvert();
    QTRY_COMPARE(stateOf(manager, rows[0]), Convert_Paused);
    QTRY_COMPARE(stateOf(manager, rows[1]), Convert_Paused);
    // Nothing moves while paused.
    QSignalSpy progress(manager.getManger(m_model->itemIndex(rows[0], 0))->converter,
                        &XqVideoConverter::progressChanged);
    QVERIFY(!progress.wait(150));
    QCOMPARE(stateOf(manager, rows[2]), Convert_Waiting);
    QCOMPARE(m_log.backends.size(), 2);
    manager.continueConvert();
    QTRY_COMPARE(stateOf(manager, rows[0]), Convert_Converting);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QVERIFY(allIn(manager, rows, Convert_Succeeded));
    // The peak covers the time after the continue too, so the third row had to wait for a paused
    // job to go on and end.
    QCOMPARE(m_log.maxActive, 2);
}

void TstConvertManager::pauseAsksJobsThatHaveNotReportedYet()
{
    // The jobs take a while to open: a pause that comes first still reaches them.
    m_script.openMs = 200;
    const QList<XqVideoModelItem *> rows = addRows(2, 4);
    XqVideoConverterManger manager;
    run(manager, rows, 2);
    // The jobs are still opening, so their records have not left the waiting state. A pause that
    // went by the record's state alone would miss them.
    QCOMPARE(stateOf(manager, rows[0]), Convert_Waiting);
    manager.pauseConvert();
    QTRY_COMPARE(stateOf(manager, rows[0]), Convert_Paused);
    QTRY_COMPARE(stateOf(manager, rows[1]), Convert_Paused);
    // The calls are read from the backends here, while the run is paused and both still exist.
    QVERIFY(m_log.backends[0]->calls.contains(QStringLiteral("pause")));
    QVERIFY(m_log.backends[1]->calls.contains(QStringLiteral("pause")));
    manager.continueConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, rows[0]), Convert_Succeeded);
    QCOMPARE(stateOf(manager, rows[1]), Convert_Succeeded);
}

void TstConvertManager::continueKeepsTheLimit()
{
    // One job does not pause: it is still running when the run continues, and must still
    // count against the limit.
    m_script.steps = 12;
    m_script.stepMs = 20;
    QList<XqVideoModelItem *> rows;
    // NOPAUSE in the output name makes the scripted job ignore the pause, so this row stays
    // converting while its neighbour pauses.
    rows << addRow(*m_model, m_profiles->mp4, QStringLiteral("r0-NOPAUSE"), 20);
    for (int i = 1; i < 4; ++i)
        rows << addRow(*m_model, m_profiles->mp4, QStringLiteral("r%1").arg(i), 20);
    XqVideoConverterManger manager;
    run(manager, rows, 2);
    QTRY_COMPARE(stateOf(manager, rows[1]), Convert_Converting);
    manager.pauseConvert();
    QTRY_COMPARE(stateOf(manager, rows[1]), Convert_Paused);
    QCOMPARE(stateOf(manager, rows[0]), Convert_Converting);
    manager.continueConvert();
    // Row 0 is still running and row 1 goes on, so both places are taken. If the continue counted
    // anew from the paused rows alone, a third job would appear here.
    QCOMPARE(m_log.backends.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(m_log.maxActive, 2);
    QVERIFY(allIn(manager, rows, Convert_Succeeded));
}

void TstConvertManager::nextOutputWaitsWhilePaused()
{
    // The jobs ignore the pause and end while the run is paused: neither the item's next
    // output nor a waiting record starts until the run continues.
    m_script.steps = 6;
    m_script.stepMs = 20;
    // Two outputs with names given by hand: only the first ignores the pause, so its job can run
    // to its end after pauseConvert().
    XqVideoItem *multi = addRow(
        *m_model, m_profiles->mp4, QStringLiteral("m"), 3, 0, 2,
        {QStringLiteral("/converted/m-0-NOPAUSE.mp4"), QStringLiteral("/converted/m-1.mp4")});
    XqVideoItem *waiting = addRow(*m_model, m_profiles->mp4, QStringLiteral("w"), 3);
    XqVideoConverterManger manager;
    run(manager, {multi, waiting}, 1);
    QTRY_COMPARE(stateOf(manager, multi), Convert_Converting);
    manager.pauseConvert();
    // Waits for the job to end by itself. The record still has an output to do, so it now reads as
    // paused and not as ended.
    QTRY_COMPARE(m_log.active, 0);
    QCOMPARE(stateOf(manager, multi), Convert_Paused);
    QVERIFY(!QSignalSpy(manager.getManger(m_model->itemIndex(multi, 0))->converter,
                        &XqVideoConverter::convertStarted)
                 .wait(150));
    QCOMPARE(m_log.backends.size(), 1);
    QCOMPARE(stateOf(manager, waiting), Convert_Waiting);
    // The record has already moved on to its second output, although no job has been made for it.
    QCOMPARE(manager.getManger(m_model->itemIndex(multi, 0))->outputNumber, 1);
    manager.continueConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    // The item's second output comes before the waiting row: an item finishes its outputs before
    // it gives up its place.
    QCOMPARE(m_log.outputs,
             QStringList({QStringLiteral("/converted/m-0-NOPAUSE.mp4"), outputFile("m", 1),
                          outputFile("w", 0)}));
    QCOMPARE(stateOf(manager, multi), Convert_Succeeded);
    QCOMPARE(stateOf(manager, waiting), Convert_Succeeded);
}

// Sends pause and continue so closely that reports of one command arrive after the next was given.
// The result must be the same as without them: no output lost, none converted twice and no more
// than two jobs at once.
void TstConvertManager::pauseAndContinueInFlight()
{
    m_script.steps = 8;
    m_script.stepMs = 15;
    const QList<XqVideoModelItem *> rows = addRows(4, 4, 2);
    XqVideoConverterManger manager;
    run(manager, rows, 2);
    QTRY_COMPARE(stateOf(manager, rows[0]), Convert_Converting);
    // Pause and continue before any of their reports has come back, several times.
    for (int i = 0; i < 5; ++i) {
        manager.pauseConvert();
        manager.continueConvert();
        // Delivers what is queued at this moment, so the following round starts with some reports
        // in and others still on their way.
        QCoreApplication::processEvents();
    }
    manager.pauseConvert();
    QCoreApplication::processEvents();
    manager.continueConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QVERIFY(allIn(manager, rows, Convert_Succeeded));
    QCOMPARE(m_log.maxActive, 2);
    // Four rows with two outputs each make 8. A larger number would mean that an output was
    // started twice.
    QCOMPARE(m_log.outputs.size(), 8);
}

// Cancel works in two ways: a waiting record ends inside the call, while a running one ends only
// when its job reports that it has stopped.
void TstConvertManager::cancelDuringMultiOutputItem()
{
    m_script.steps = 12;
    m_script.stepMs = 20;
    XqVideoItem *multi = addRow(*m_model, m_profiles->mp4, QStringLiteral("m"), 8, 0, 3);
    XqVideoItem *waiting = addRow(*m_model, m_profiles->mp4, QStringLiteral("w"), 8);
    XqVideoConverterManger manager;
    run(manager, {multi, waiting}, 1);
    VideoConverterManger *record = manager.getManger(m_model->itemIndex(multi, 0));
    record->converter->initPreviewMovie();
    QTRY_COMPARE(stateOf(manager, multi), Convert_Converting);
    manager.cancleConvert();
    QCOMPARE(stateOf(manager, waiting), Convert_Canceled);
    // The running job is being stopped: the run is not finished before it has ended.
    QVERIFY(!manager.isConvertFinished());
    QCOMPARE(record->converter->displayState(), int(XqVideoConverter::Display_Stopping));
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, multi), Convert_Canceled);
    QCOMPARE(record->state, int(Convert_Canceled));
    // The item's later outputs never started.
    QVERIFY(!QSignalSpy(record->converter, &XqVideoConverter::convertStarted).wait(150));
    // Only the first of the three outputs was begun, and the waiting row made no job at all.
    QCOMPARE(m_log.outputs, QStringList({outputFile("m", 0)}));
    QCOMPARE(record->outputNumber, 0);
    // Neither page shows the completed picture.
    QCOMPARE(record->converter->displayState(), int(XqVideoConverter::Display_Canceled));
    QCOMPARE(manager.getManger(m_model->itemIndex(waiting, 0))->converter->displayState(),
             int(XqVideoConverter::Display_Canceled));
}

// A paused job sends no progress and does not end by itself, so the cancel has to reach it without
// a continue before it. Otherwise the run would stay unfinished and the wait below would time out.
void TstConvertManager::cancelWhilePausedFinishes()
{
    m_script.steps = 12;
    m_script.stepMs = 20;
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 8);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 8);
    XqVideoConverterManger manager;
    run(manager, {a, b}, 1);
    QTRY_COMPARE(stateOf(manager, a), Convert_Converting);
    manager.pauseConvert();
    QTRY_COMPARE(stateOf(manager, a), Convert_Paused);
    manager.cancleConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, a), Convert_Canceled);
    QCOMPARE(stateOf(manager, b), Convert_Canceled);
    // The second row is cancelled before it gets a job, so only the first one made a backend.
    QCOMPARE(m_log.backends.size(), 1);
}

// FAIL in the name makes the second of three outputs fail. The third is still converted, and its
// success must not wipe out the earlier failure.
void TstConvertManager::failureOnMiddleOutput()
{
    XqVideoItem *multi = addRow(
        *m_model, m_profiles->mp4, QStringLiteral("m"), 3, 0, 3,
        {outputFile("m", 0), QStringLiteral("/converted/m-1-FAIL.mp4"), outputFile("m", 2)});
    XqVideoItem *next = addRow(*m_model, m_profiles->mp4, QStringLiteral("n"), 3);
    XqVideoConverterManger manager;
    run(manager, {multi, next}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    // Every output was converted, but the record failed.
    QCOMPARE(m_log.outputs.size(), 4);
    QCOMPARE(stateOf(manager, multi), Convert_Failed);
    QVERIFY(!manager.getConvertError(m_model->itemIndex(multi, 0)).isEmpty());
    QCOMPARE(stateOf(manager, next), Convert_Succeeded);
    QVERIFY(manager.getConvertError(m_model->itemIndex(next, 0)).isEmpty());
}

// jobsMade counts the good row too. Without an output file the broken row makes no job, which
// leaves 1. In the other two rows its job is made and then refused, which gives 2.
void TstConvertManager::setupFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("initOk");
    QTest::addColumn<bool>("startOk");
    QTest::addColumn<int>("jobsMade");
    QTest::newRow("no output file") << QString() << true << true << 1;
    QTest::newRow("init refused") << outputFile("a", 0) << false << true << 2;
    QTest::newRow("start refused") << outputFile("a", 0) << true << false << 2;
}

void TstConvertManager::setupFailures()
{
    QFETCH(QString, file);
    QFETCH(bool, initOk);
    QFETCH(bool, startOk);
    QFETCH(int, jobsMade);
    m_script.startOk = startOk;
    XqVideoItem *broken = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 3, 0, 1, {file});
    XqVideoItem *good = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 3);
    // Names the backend by its place in the log: 0 is the first one made, which belongs to the
    // broken row.
    if (!initOk)
        m_log.refuseInitOf = 0;
    XqVideoConverterManger manager;
    run(manager, {broken, good}, 1);
    // The first job was made inside run() with the refusing script. The good row's job is made
    // later, from the event loop, and so gets the plain script installed here.
    if (!startOk)
        installTracked(&m_log, ScriptedConverterScript());
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, broken), Convert_Failed);
    QVERIFY(!manager.getConvertError(m_model->itemIndex(broken, 0)).isEmpty());
    QCOMPARE(stateOf(manager, good), Convert_Succeeded);
    QCOMPARE(m_log.backends.size(), jobsMade);
}

void TstConvertManager::itemDeletedDuringRun()
{
    m_script.steps = 12;
    m_script.stepMs = 20;
    const QList<XqVideoModelItem *> rows = addRows(3, 8);
    XqVideoConverterManger manager;
    run(manager, rows, 1);
    // The records are fetched before the rows are deleted. Afterwards rows[0] and rows[2] point to
    // deleted items, so only the records may be used to read their states.
    VideoConverterManger *running = manager.getManger(m_model->itemIndex(rows[0], 0));
    VideoConverterManger *waiting = manager.getManger(m_model->itemIndex(rows[2], 0));
    QTRY_COMPARE(running->state, int(Convert_Converting));
    XqVideoModelItem *focus = nullptr;
    QVERIFY(m_model->removeIndexes({m_model->itemIndex(rows[0], 0)}, focus));
    QVERIFY(m_model->removeIndexes({m_model->itemIndex(rows[2], 0)}, focus));
    // The waiting record fails at once; the running one once its job has stopped.
    QCOMPARE(waiting->state, int(Convert_Failed));
    QVERIFY(!running->converter->getm_pXqVMItem());
    QTRY_COMPARE(running->state, int(Convert_Failed));
    // The pointer in the log clears itself when the backend is destroyed. The list in m_log.calls
    // remains, which is why the stop is looked up there and not in the backend.
    QTRY_VERIFY(m_log.backends[0].isNull());
    QVERIFY(m_log.calls[0].contains(QStringLiteral("stop")));
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, rows[1]), Convert_Succeeded);
    // The first output was begun before its row was deleted, so it is listed. The third row failed
    // while waiting and has no output here.
    QCOMPARE(m_log.outputs, QStringList({outputFile("r0", 0), outputFile("r1", 0)}));
    // No record answers for the invalid index the deleted rows left.
    QCOMPARE(manager.getConvertstate(QModelIndex()), Convert_Unknown);
}

// Unlike a deletion, this leaves the item alive but outside the model, so a check for a deleted
// item would not notice it.
void TstConvertManager::rowTakenOutBeforeItsTurn()
{
    // A row taken out of the list (not deleted) is no longer converted when its turn comes.
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 3);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 3);
    XqVideoConverterManger manager;
    run(manager, {a, b}, 1);
    // Fetched now, because the item has no valid index any more once it is out of the model.
    VideoConverterManger *taken = manager.getManger(m_model->itemIndex(b, 0));
    QVERIFY(m_model->virtualRootItem()->removeChildItem(b));
    // The model no longer owns the item after removeChildItem(), so the test takes it over and
    // deletes it at its end.
    std::unique_ptr<XqVideoItem> owned(b);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, a), Convert_Succeeded);
    QCOMPARE(taken->state, int(Convert_Failed));
    QCOMPARE(m_log.outputs, QStringList({outputFile("a", 0)}));
}

void TstConvertManager::movedRowsKeepTheirRecords()
{
    m_script.steps = 10;
    m_script.stepMs = 20;
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 8);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 8);
    XqVideoConverterManger manager;
    run(manager, {a, b}, 1);
    QTRY_COMPARE(stateOf(manager, a), Convert_Converting);
    // Swaps the two rows while the first is converting. If records were kept by row number, each
    // item would now answer with the state of the other.
    QVERIFY(m_model->moveDown(m_model->itemIndex(a, 0)) >= 0);
    QCOMPARE(m_model->itemIndex(a, 0).row(), 1);
    QCOMPARE(stateOf(manager, a), Convert_Converting);
    QCOMPARE(stateOf(manager, b), Convert_Waiting);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, a), Convert_Succeeded);
    QCOMPARE(stateOf(manager, b), Convert_Succeeded);
}

// Stopping one record differs from cancelling the run: its remaining outputs are dropped, but the
// next waiting record still gets its turn.
void TstConvertManager::stopOneRecord()
{
    m_script.steps = 12;
    m_script.stepMs = 20;
    XqVideoItem *multi = addRow(*m_model, m_profiles->mp4, QStringLiteral("m"), 8, 0, 2);
    XqVideoItem *waiting = addRow(*m_model, m_profiles->mp4, QStringLiteral("w"), 8);
    XqVideoConverterManger manager;
    run(manager, {multi, waiting}, 1);
    // A record that has not started refuses the stop and keeps its turn, as its success at the end
    // shows.
    QVERIFY(!manager.doStopConvert(m_model->itemIndex(waiting, 0)));
    QTRY_COMPARE(stateOf(manager, multi), Convert_Converting);
    QVERIFY(manager.doStopConvert(m_model->itemIndex(multi, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(stateOf(manager, multi), Convert_Canceled);
    QCOMPARE(stateOf(manager, waiting), Convert_Succeeded);
    QCOMPARE(m_log.outputs, QStringList({outputFile("m", 0), outputFile("w", 0)}));
    // An ended record takes the stop and stays as it is.
    QVERIFY(manager.doStopConvert(m_model->itemIndex(waiting, 0)));
    QCOMPARE(stateOf(manager, waiting), Convert_Succeeded);
}

void TstConvertManager::reportsForEndedRecordsIgnored()
{
    m_script.steps = 4;
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 8);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 8);
    XqVideoConverterManger manager;
    // Only the first row is put in the list. The second stays without a record for the last check.
    run(manager, {a}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    const QModelIndex index = m_model->itemIndex(a, 0);
    // Kept to compare with later: the second job reports other seconds, and its figures must not
    // replace this one.
    const int percent = manager.getConvertProgress(index);
    // The host starts the ended record's job widget again: its job reports start, pause,
    // progress and stop, and the record takes none of them.
    XqVideoConverter *converter = manager.getManger(index)->converter;
    // The spies are made after the run has ended, so they hold only the signals of the second job.
    QSignalSpy stopped(converter, &XqVideoConverter::convertStopped);
    QSignalSpy started(converter, &XqVideoConverter::convertStarted);
    QSignalSpy progress(converter, &XqVideoConverter::progressChanged);
    ScriptedConverterScript longer;
    longer.secondsPerStep = 3;
    installTracked(&m_log, longer);
    converter->onConvert();
    QVERIFY(started.wait(2000));
    converter->onPause();
    QTRY_COMPARE(manager.getManger(index)->state, int(Convert_Succeeded));
    converter->onContinue();
    QVERIFY(stopped.wait(2000));
    // Shows that progress was really reported. Without this, an unchanged percent could also mean
    // that no report came.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(manager.getConvertstate(index), Convert_Succeeded);
    QCOMPARE(manager.getConvertProgress(index), percent);
    QVERIFY(manager.isConvertFinished());
    // Direct calls without a job widget behind them change nothing either.
    manager.onItemConvertStopped(true, false);
    QCOMPARE(manager.getConvertstate(index), Convert_Succeeded);
    QCOMPARE(manager.getConvertstate(m_model->itemIndex(b, 0)), Convert_Unknown);
}

// The log name is the product data folder plus the output's file name plus ".txt", so it changes
// with each output of an item.
void TstConvertManager::logNames()
{
    XqVideoItem *multi = addRow(*m_model, m_profiles->mp4, QStringLiteral("m"), 3, 0, 2);
    XqVideoConverterManger manager;
    const QString folder = BqResourceMgr::instance()->productDataDir();
    run(manager, {multi}, 1);
    VideoConverterManger *record = manager.getManger(m_model->itemIndex(multi, 0));
    QCOMPARE(record->logPath, folder + QStringLiteral("/m-0.mp4.txt"));
    QStringList seen;
    // The record must carry the new name by the time the start is signalled, since a host that
    // writes the log would read it then. The start of output 0 is still queued here, so it is seen
    // too.
    connect(record->converter, &XqVideoConverter::convertStarted, this,
            [&] { seen << record->logPath; });
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 10000);
    QCOMPARE(seen,
             QStringList({folder + QStringLiteral("/m-0.mp4.txt"),
                          folder + QStringLiteral("/m-1.mp4.txt")}));
    // Nothing inside writes the log.
    QVERIFY(!QFile::exists(record->logPath));
}

void TstConvertManager::logFile()
{
    const QString path = m_dir.filePath(QStringLiteral("m-0.mp4.txt"));
    // The first call creates the file and the second appends to it, as the joined content below
    // shows.
    QVERIFY(XqVideoConverterManger::writetologfile(path, QStringLiteral("first line\n")));
    QVERIFY(XqVideoConverterManger::writetologfile(path, QStringLiteral("second line\n")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first line\nsecond line\n"));
    file.close();
    // A folder that does not exist: nothing is written, and nothing is left behind.
    const QString missing = m_dir.filePath(QStringLiteral("missing/log.txt"));
    QVERIFY(!XqVideoConverterManger::writetologfile(missing, QStringLiteral("x")));
    QVERIFY(!QFile::exists(missing));
    // Hidden files are listed as well, so a leftover temporary file would show up. The list holds
    // files only and expects this one alone, so other tests must not write files directly into the
    // folder.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("m-0.mp4.txt")}));
}

// Drives the scheduler and its records without a manager or jobs. The runner stands in for the
// job, so the stop can come at the one moment that queued reports do not produce.
void TstConvertManager::endDuringStartKeepsCount()
{
    // A record whose job ends while it is being started (the stop comes inside the start)
    // leaves the count where it was: the next record runs alone, as the limit says.
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 3);
    XqConvertScheduler scheduler;
    scheduler.setLimit(1);
    // Owns the records, while the scheduler and the runners hold plain pointers to them. Because
    // the vector stores unique pointers, the records stay where they are when it grows.
    std::vector<std::unique_ptr<XqConvertRecord>> records;
    QList<int> startedOutputs;
    for (int i = 0; i < 3; ++i) {
        records.push_back(std::make_unique<XqConvertRecord>(QModelIndex(), row));
        XqConvertRecord *record = records.back().get();
        XqConvertRecord::Runner runner;
        // Record 0 ends inside its own start and still returns true, so the scheduler learns of
        // the end before it learns that the start worked.
        runner.startOutput = [record, i, &startedOutputs](int) {
            startedOutputs << i;
            if (i == 0)
                record->jobStopped(false, false, QString());
            return true;
        };
        record->setRunner(runner);
        scheduler.append(record);
    }
    scheduler.start();
    // With a limit of 1, record 0 starts and ends, which frees the place for record 1, and record
    // 2 waits. Counting the ended record as running would block record 1. Taking its place off
    // twice would let record 2 start as well.
    QCOMPARE(startedOutputs, QList<int>({0, 1}));
    QCOMPARE(scheduler.running(), 1);
    QCOMPARE(records[0]->state(), Convert_Succeeded);
    QCOMPARE(records[2]->state(), Convert_Waiting);
    QVERIFY(!scheduler.isFinished());
    // This stop starts record 2 inside the call, so the next line can check it without an event
    // loop.
    records[1]->jobStopped(false, false, QString());
    QCOMPARE(startedOutputs, QList<int>({0, 1, 2}));
    records[2]->jobStopped(true, false, QStringLiteral("broken"));
    QCOMPARE(scheduler.running(), 0);
    QVERIFY(scheduler.isFinished());
    QCOMPARE(records[2]->state(), Convert_Failed);
    QCOMPARE(records[2]->errorText(), QStringLiteral("broken"));
}

// Only the pages are looked at, so the run is not started and no job is needed.
void TstConvertManager::shownPage()
{
    XqVideoItem *a = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 3);
    XqVideoItem *b = addRow(*m_model, m_profiles->mp4, QStringLiteral("b"), 3);
    XqVideoConverterManger manager;
    manager.setVideoModel(m_model.get());
    // The stack and the movie label are found by their object names, so renaming them in the
    // widgets breaks this test.
    auto *stack = manager.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(stack);
    QCOMPARE(stack->count(), 0);
    QCOMPARE(manager.setConvertItemsList(indexesOf(*m_model, {a, b})), 2);
    QCOMPARE(stack->count(), 2);
    VideoConverterManger *first = manager.getManger(m_model->itemIndex(a, 0));
    VideoConverterManger *second = manager.getManger(m_model->itemIndex(b, 0));
    // The first record's page is shown as soon as the list is set, without a call to
    // setCurrentManger().
    QCOMPARE(stack->currentWidget(), first->page);
    QCOMPARE(first->page->converter(), first->converter);
    QCOMPARE(manager.getmangerbyconverter(second->converter), second);
    QVERIFY(!manager.getmangerbyconverter(nullptr));
    manager.setCurrentManger(m_model->itemIndex(b, 0));
    QCOMPARE(stack->currentWidget(), second->page);
    // The status is drawn for the shown page only.
    auto *movie = second->converter->findChild<QLabel *>(QStringLiteral("wdgPreviewMovie"));
    QVERIFY(movie->movie());
    QVERIFY(!first->converter->findChild<QLabel *>(QStringLiteral("wdgPreviewMovie"))->movie());
}

// The converter widgets need an application object, which this macro creates before it runs the
// tests. The moc file is included below because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TstConvertManager)
#include "tst_convertmanager.moc"
