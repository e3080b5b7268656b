// The conversion job widget on its own: binding and the job length, one task or one merge
// task per output, a second start, jobs that cannot be set up, the status page's pictures
// and captions, the total progress over several outputs, and a widget deleted while its job
// runs.
#include "convertfixtures.h"

#include "xqconvertjob.h"
#include "xqvideoconverter.h"
#include "xqvideoconverterpagewidget.h"

#include <bqvideoviewer.h>

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

using namespace convertfixtures;

namespace {
// One column name and then a null pointer that ends the list; init() gives it to each new model.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// Searches the whole child tree for type T and the object name, so it reaches widgets nested in
// the form. The result is null when there is no such child, and statusDrawnOnlyWhenShown() relies
// on that for the caption.
template<typename T> T *part(QWidget *widget, const char *name)
{
    return widget->findChild<T *>(QString::fromLatin1(name));
}

// The label holds either a running movie or a still picture, and the tests tell the states apart
// by which of the two is set.
QLabel *statusLabel(XqVideoConverter &converter)
{
    return part<QLabel>(&converter, "wdgPreviewMovie");
}

// Null until initPreviewMovie() has run, so a test must call that before it reads text or geometry
// from the caption.
QLabel *caption(XqVideoConverter &converter)
{
    return part<QLabel>(&converter, "lblWaiting");
}

// Index 2 is the page a new widget shows and the one found again after a job has ended.
int shownPage(XqVideoConverter &converter)
{
    return part<QStackedWidget>(&converter, "stackedWidget")->currentIndex();
}
} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each test function, and around
// each row of a data-driven one. Jobs run on a scripted engine backend. The tests read the outcome
// from signals, from child widgets found by name, and from m_log, which records what the backends
// were asked to do.
class TstVideoConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void binding();
    void jobLength_data();
    void jobLength();
    void oneTaskPerOutput();
    void secondStartOnlyStartsAgain();
    void setupFailureIsReportedQueued_data();
    void setupFailureIsReportedQueued();
    void endPictures_data();
    void endPictures();
    void statusDrawnOnlyWhenShown();
    void preprocessingAnimationIsKept();
    void totalProgressOverOutputs();
    void previewPictures();
    void deletedWhileRunning();

private:
    QTemporaryDir m_dir;
    // Shared by all tests and used by m_model through a plain pointer. The member order matters:
    // members are destroyed from last to first, so the model goes before the profiles, and the
    // profiles before the directory given to them.
    std::unique_ptr<Profiles> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    // installTracked() gets the address of this log, so init() empties it by assignment and the
    // address stays the same.
    JobLog m_log;
};

void TstVideoConverter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profiles = std::make_unique<Profiles>(m_dir.filePath(QStringLiteral("profiles")));
}

// Each test starts with an empty model, an empty log and the default script. A test that needs
// another script calls installTracked() again before it starts a job, which replaces the one set
// here.
void TstVideoConverter::init()
{
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(&m_profiles->model);
    m_model->setShownColumns(kNameColumn);
    m_log = JobLog();
    installTracked(&m_log, ScriptedConverterScript());
}

// By now the converters local to the test are destroyed, so the rows can be deleted with the
// model.
void TstVideoConverter::cleanup()
{
    ScriptedConverterBackend::uninstall();
    m_model.reset();
}

// Compares the converter inside its page with one made alone. The two carry different object
// names, and both are compared letter by letter, so changing either text breaks this test.
void TstVideoConverter::form()
{
    XqVideoConverterPageWidget page;
    XqVideoConverter *converter = page.converter();
    QVERIFY(converter);
    QCOMPARE(page.objectName(), QStringLiteral("XqVideoConverterPageWidget"));
    QCOMPARE(converter->objectName(), QStringLiteral("XqVideoConveter"));
    QCOMPARE(converter->parent(), &page);
    XqVideoConverter alone;
    QCOMPARE(alone.objectName(), QStringLiteral("XqVideoConverter"));
    QCOMPARE(shownPage(alone), 2);
    auto *viewer = part<BqVideoViewer>(&alone, "wdgPreview");
    QVERIFY(viewer);
    QCOMPARE(viewer->minimumSize(), QSize(400, 300));
    // The black picture has to fill the preview's 400 x 300 area; pixel (200, 150) is its centre.
    const QImage black = part<QLabel>(&alone, "wdgPreviewBlack")->pixmap().toImage();
    QCOMPARE(black.size(), QSize(400, 300));
    QCOMPARE(black.pixelColor(200, 150), QColor(Qt::black));
    QCOMPARE(alone.displayState(), int(XqVideoConverter::Display_Preprocessing));
}

// A refused binding returns false. The three refused cases are an invalid index, a null merge item
// and a valid index that belongs to a model of another type.
void TstVideoConverter::binding()
{
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 6);
    XqVideoConverter converter;
    QVERIFY(!converter.setCurrentItem(QModelIndex(), 0));
    QVERIFY(!converter.setMergeItem(nullptr, 0));
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("x")));
    QVERIFY(!converter.setCurrentItem(other.index(0, 0), 0));
    // Unbound, a start does nothing and reports nothing.
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    // A report could come queued, so the test waits 100 ms before it takes silence as the result.
    // The empty backend list shows that no engine job was even made.
    converter.onConvert();
    QVERIFY(!stopped.wait(100));
    QVERIFY(m_log.backends.isEmpty());
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), 0));
    QCOMPARE(converter.getm_pXqVMItem(), row);
    QCOMPARE(converter.getm_nConvertLength(), 6.0);
    QCOMPARE(converter.getm_nConvertStart(), 0);
    // The total is kept as a whole number with the fraction dropped: 12.7 gives 12, where rounding
    // would give 13.
    converter.setTotalConvertLength(12.7);
    QCOMPARE(converter.getm_nConvertTotal(), 12);
    QCOMPARE(converter.getm_nConvertFinish(), 0.0);
}

// durations and trims run in parallel, one entry per source in seconds, and a trim of 0 means the
// source is untrimmed. A row with more than one source is measured as a merge.
void TstVideoConverter::jobLength_data()
{
    QTest::addColumn<QList<double>>("durations");
    QTest::addColumn<QList<double>>("trims");
    QTest::addColumn<double>("length");
    QTest::newRow("untrimmed file") << QList<double> {7.5} << QList<double> {0} << 7.5;
    QTest::newRow("trimmed file") << QList<double> {7.5} << QList<double> {2.5} << 2.5;
    // A trim counts from half a second up, and the resulting length is then raised to the
    // one-second minimum: 0.5 gives 1. At 0.49 the trim is ignored and the full 7.5 seconds count.
    QTest::newRow("trim of half a second") << QList<double> {7.5} << QList<double> {0.5} << 1.0;
    QTest::newRow("trim below half a second") << QList<double> {7.5} << QList<double> {0.49} << 7.5;
    // Each source adds its trimmed length if it has one, otherwise its duration: 1.5 + 5 = 6.5.
    QTest::newRow("merge of trimmed and untrimmed")
        << QList<double> {3, 5} << QList<double> {1.5, 0} << 6.5;
    // Short lengths count one second.
    QTest::newRow("short sources") << QList<double> {0.3, 0.4} << QList<double> {0, 0} << 1.0;
}

// The length is ready as soon as the item is bound; no job is started here.
void TstVideoConverter::jobLength()
{
    QFETCH(QList<double>, durations);
    QFETCH(QList<double>, trims);
    QFETCH(double, length);
    QList<XqVideoModelItem *> sources;
    for (int i = 0; i < durations.size(); ++i)
        sources << addRow(*m_model, m_profiles->mp4, QStringLiteral("s%1").arg(i), durations[i],
                          trims[i]);
    XqVideoConverter converter;
    std::unique_ptr<XqMergedItem> merged;
    if (sources.size() == 1) {
        QVERIFY(converter.setCurrentItem(m_model->itemIndex(sources[0], 0), 0));
    } else {
        merged.reset(
            makeMerged(*m_model, m_profiles->mp4, sources, QStringLiteral("/converted/m.mp4")));
        QVERIFY(converter.setMergeItem(merged.get(), 0));
    }
    QCOMPARE(converter.getm_nConvertLength(), length);
}

// Binds the second of two outputs, so the log must show one merge task that writes only that file,
// with all three sources in it.
void TstVideoConverter::oneTaskPerOutput()
{
    QList<XqVideoModelItem *> sources;
    for (int i = 0; i < 3; ++i)
        sources << addRow(*m_model, m_profiles->mp4, QStringLiteral("s%1").arg(i), 2);
    std::unique_ptr<XqMergedItem> merged(
        makeMerged(*m_model, m_profiles->mp4, sources, QStringLiteral("/converted/m0.mp4")));
    merged->addOutputItem();
    // The output is set with the ufile: prefix, while the log compared below holds the plain path.
    merged->output(1, false)->setFile(QStringLiteral("ufile:/converted/m1.mp4"));
    XqVideoConverter converter;
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QVERIFY(converter.setMergeItem(merged.get(), 1));
    converter.onConvert();
    QVERIFY(stopped.wait(2000));
    // The two arguments are failed and canceled, in that order; both false means a normal end.
    QCOMPARE(stopped.first(), QVariantList({false, false}));
    QCOMPARE(m_log.tasks.size(), 1);
    QVERIFY(m_log.tasks[0].merge);
    QCOMPARE(m_log.tasks[0].inputs.size(), 3);
    QCOMPARE(m_log.outputs, QStringList({QStringLiteral("/converted/m1.mp4")}));
    // Checking the last input by name shows that the sources kept their order in the merge task.
    QCOMPARE(m_log.tasks[0].inputs[2].GetMainInput()->pathName(),
             QStringLiteral("ufile:/media/s2.mkv"));
    // A row with one source is one plain task.
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(sources[0], 0), 0));
    converter.onConvert();
    QVERIFY(stopped.wait(2000));
    QCOMPARE(m_log.tasks.size(), 2);
    QVERIFY(!m_log.tasks[1].merge);
    QCOMPARE(m_log.tasks[1].inputs.size(), 1);
    // Only the first three calls of the second job are compared, because the order of setup
    // matters here and later calls do not.
    QCOMPARE(
        m_log.callsOf(1).mid(0, 3),
        QStringList({QStringLiteral("init"), QStringLiteral("addTask"), QStringLiteral("start")}));
}

// A start while the job runs must neither make a second backend nor repeat init, addTask or start.
// It only passes the onlyConvertGet request on again, which is why that call appears twice in the
// list.
void TstVideoConverter::secondStartOnlyStartsAgain()
{
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 2);
    XqVideoConverter converter;
    converter.setOnlyConvertGet();
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), 0));
    converter.onConvert();
    QVERIFY(converter.isJobRunning());
    converter.onConvert();
    QCOMPARE(m_log.backends.size(), 1);
    QCOMPARE(m_log.backends[0]->calls,
             QStringList({QStringLiteral("init"), QStringLiteral("addTask"),
                          QStringLiteral("onlyConvertGet"), QStringLiteral("start"),
                          QStringLiteral("onlyConvertGet")}));
    // Two starts still end in one report: the first wait takes it, and the second shows that no
    // other follows.
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!stopped.wait(100));
}

// Each row breaks one of the three conditions and leaves the other two in order, so the error code
// can come only from that one.
void TstVideoConverter::setupFailureIsReportedQueued_data()
{
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<bool>("withOutputFile");
    QTest::addColumn<bool>("initOk");
    QTest::addColumn<int>("error");
    QTest::newRow("no input") << false << true << true << int(XqConvertJob::NoInputError);
    QTest::newRow("no output file") << true << false << true << int(XqConvertJob::NoOutputError);
    QTest::newRow("init refused") << true << true << false << int(XqConvertJob::InitError);
}

void TstVideoConverter::setupFailureIsReportedQueued()
{
    QFETCH(bool, withInput);
    QFETCH(bool, withOutputFile);
    QFETCH(bool, initOk);
    QFETCH(int, error);
    ScriptedConverterScript script;
    script.initOk = initOk;
    installTracked(&m_log, script);
    // Without an output file the row still has its one output, but with an empty file name. This
    // tests a missing name and not a missing output.
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 2, 0, 1,
                              {withOutputFile ? outputFile("a", 0) : QString()});
    // The job: its failure comes queued, with a code and a text.
    XqConvertJob::Setup setup;
    if (withInput)
        setup.inputs = XqConvertJob::inputsOf(row);
    setup.output = *row->output(0, false);
    setup.hasOutput = true;
    XqConvertJob job(setup);
    QSignalSpy finished(&job, &XqConvertJob::finished);
    job.start();
    // start() must return before the failure is reported, so that a caller can finish its own work
    // first. An emission inside start() would already be in the spy here.
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.first(), QVariantList({true, false}));
    QCOMPARE(int(job.error()), error);
    QVERIFY(!job.errorText().isEmpty());
    // Killing a job that has already reported its end must not make it report again.
    job.kill();
    QVERIFY(!finished.wait(100));
    // The input is missing only from the setup built by hand. The row still has its source, so
    // this case cannot be repeated through the widget.
    if (!withInput)
        return;

    // The job widget passes it on the same way and shows the failure.
    XqVideoConverter converter;
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), 0));
    converter.initPreviewMovie();
    converter.onConvert();
    QVERIFY(stopped.isEmpty());
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.first(), QVariantList({true, false}));
    // The widget has to hand on the job's own text, so both runs of the same failure must give
    // equal texts.
    QCOMPARE(converter.lastErrorText(), job.errorText());
    QCOMPARE(converter.displayState(), int(XqVideoConverter::Display_Failed));
    QVERIFY(!stopped.wait(100));
}

// An empty picture means the label must hold no pixmap, and an empty captionText means the caption
// must be hidden. Each end state uses one of the two.
void TstVideoConverter::endPictures_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("captionText");
    QTest::newRow("complete") << false << false << int(XqVideoConverter::Display_Complete)
                              << QStringLiteral(":/complete.png") << QString();
    QTest::newRow("failed") << true << false << int(XqVideoConverter::Display_Failed)
                            << QStringLiteral(":/failed.png") << QString();
    // A cancelled job is not shown as complete.
    QTest::newRow("canceled") << false << true << int(XqVideoConverter::Display_Canceled)
                              << QString() << QStringLiteral("Canceled");
}

// Follows the status page through one job: preprocessing before the start, converting from the
// first progress report, then the end state of the row.
void TstVideoConverter::endPictures()
{
    QFETCH(bool, fails);
    QFETCH(bool, cancel);
    QFETCH(int, display);
    QFETCH(QString, picture);
    QFETCH(QString, captionText);
    ScriptedConverterScript script;
    script.fails = fails;
    // Ten steps of 20 ms make a run of about 200 ms, which leaves time to cancel after the first
    // progress report.
    script.steps = 10;
    script.stepMs = 20;
    installTracked(&m_log, script);
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 2);
    XqVideoConverter converter;
    converter.initPreviewMovie();
    QVERIFY(statusLabel(converter)->movie());
    QVERIFY(caption(converter)->isVisibleTo(&converter));
    QVERIFY(caption(converter)->text().contains(QLatin1String("Preprocessing")));
    // The caption covers the lowest third of the 400 x 300 page.
    QCOMPARE(caption(converter)->geometry(), QRect(0, 200, 400, 100));
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QSignalSpy progress(&converter, &XqVideoConverter::progressChanged);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), 0));
    converter.onConvert();
    QVERIFY(progress.wait(2000));
    QCOMPARE(converter.displayState(), int(XqVideoConverter::Display_Converting));
    QCOMPARE(statusLabel(converter)->movie()->fileName(), QStringLiteral(":/convert.gif"));
    QVERIFY(!caption(converter)->isVisibleTo(&converter));
    if (cancel)
        converter.onCancel();
    QVERIFY(stopped.wait(3000));
    QCOMPARE(stopped.first(), QVariantList({fails, cancel}));
    QCOMPARE(converter.displayState(), display);
    QVERIFY(!statusLabel(converter)->movie());
    const QImage shown = statusLabel(converter)->pixmap().toImage();
    // A pixmap may keep its pixels in another format than the file was loaded with, so the
    // expected picture is converted to the shown format before the two are compared.
    if (picture.isEmpty())
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown, QImage(picture).convertToFormat(shown.format()));
    QCOMPARE(caption(converter)->isVisibleTo(&converter), !captionText.isEmpty());
    if (!captionText.isEmpty())
        QVERIFY(caption(converter)->text().contains(captionText));
    QCOMPARE(shownPage(converter), 2);
    // A language change draws the same state again.
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the label can be checked at once.
    QCoreApplication::sendEvent(&converter, &change);
    QCOMPARE(statusLabel(converter)->pixmap().toImage().isNull(), picture.isEmpty());
}

// Separates the stored state from what is drawn. Before initPreviewMovie() a state is only
// remembered; that call then draws the remembered one, here Stopping with its movie and caption.
void TstVideoConverter::statusDrawnOnlyWhenShown()
{
    XqVideoConverter converter;
    converter.updateUi(XqVideoConverter::Display_Stopping);
    QCOMPARE(converter.displayState(), int(XqVideoConverter::Display_Stopping));
    QVERIFY(!statusLabel(converter)->movie());
    QVERIFY(!caption(converter));
    converter.initPreviewMovie();
    QCOMPARE(statusLabel(converter)->movie()->fileName(), QStringLiteral(":/converterWaiting.gif"));
    QVERIFY(caption(converter)->text().contains(QLatin1String("Stopping")));
    converter.uninitPreviewMovie();
    QVERIFY(!statusLabel(converter)->movie());
    // States given directly but not stored: drawn, and the stored one comes back.
    converter.initPreviewMovie();
    // Complete is drawn as a still picture, but displayState() stays at Stopping, because a state
    // passed this way is not stored.
    converter.updateUi(XqVideoConverter::Display_Complete);
    QCOMPARE(converter.displayState(), int(XqVideoConverter::Display_Stopping));
    QVERIFY(!statusLabel(converter)->pixmap().isNull());
    // Passing -1 draws the stored state again, so the movie for Stopping takes the place of the
    // picture.
    converter.updateUi(-1);
    QVERIFY(statusLabel(converter)->movie());
}

// Asking for the preprocessing state while it is already shown must change nothing. The same movie
// pointer shows that the animation was not made anew, and page 1, set by hand, shows that the page
// was not switched back.
void TstVideoConverter::preprocessingAnimationIsKept()
{
    XqVideoConverter converter;
    converter.initPreviewMovie();
    QMovie *movie = statusLabel(converter)->movie();
    QVERIFY(movie);
    part<QStackedWidget>(&converter, "stackedWidget")->setCurrentIndex(1);
    converter.updateUi(XqVideoConverter::Display_Preprocessing);
    QCOMPARE(statusLabel(converter)->movie(), movie);
    QCOMPARE(shownPage(converter), 1);
}

// Each job reports 1 and 2 seconds. The first output counts as its full 5 seconds once it is done,
// although its last report was 2, so the second gives 5 + 1 = 6 and 5 + 2 = 7. After both, the
// finished length is 2 x 5 = 10.
void TstVideoConverter::totalProgressOverOutputs()
{
    ScriptedConverterScript script;
    script.steps = 2;
    script.secondsPerStep = 1;
    installTracked(&m_log, script);
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 5, 0, 2);
    XqVideoConverter converter;
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QSignalSpy total(&converter, &XqVideoConverter::totalProgressChanged);
    for (int n = 0; n < 2; ++n) {
        QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), n));
        converter.onConvert();
        // Each output must have stopped before the next is bound, since the converter handles one
        // job at a time and adds its length at the end.
        QVERIFY(stopped.wait(2000));
    }
    QList<double> totals;
    for (const QVariantList &args : std::as_const(total))
        totals << args.first().toDouble();
    // The second output starts at the first output's length.
    QCOMPARE(totals, QList<double>({1, 2, 6, 7}));
    QCOMPARE(converter.getm_nConvertFinish(), 10.0);
    QCOMPARE(m_log.outputs, QStringList({outputFile("a", 0), outputFile("a", 1)}));
}

// The viewer is filled by the running job, so the frame is polled for and not expected right after
// the start.
void TstVideoConverter::previewPictures()
{
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 2);
    XqVideoConverter converter;
    QSignalSpy stopped(&converter, &XqVideoConverter::convertStopped);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(row, 0), 0));
    converter.onConvert();
    auto *viewer = part<BqVideoViewer>(&converter, "wdgPreview");
    QTRY_VERIFY(!viewer->currentFrame().isNull());
    // The preview pictures have the output's display size.
    QCOMPARE(m_log.settings[0].displaySize, QSize(400, 300));
    QCOMPARE(viewer->inputVideoSize(), QSize(400, 300));
    // The job may already have stopped while the frame was polled for. Counting the reports covers
    // that case, whereas wait() would need a new one. Clearing only after the stop also keeps the
    // job from filling the viewer again.
    QTRY_COMPARE(stopped.size(), 1);
    converter.clearWidget();
    QVERIFY(viewer->currentFrame().isNull());
}

// The converter is on the heap so that it can be deleted in the middle of a job.
void TstVideoConverter::deletedWhileRunning()
{
    // The widget goes while its job runs: the engine job is stopped and nothing reports.
    ScriptedConverterScript script;
    // Fifty steps of 20 ms last about a second, so the job is still running when the first
    // progress report arrives and the widget is deleted.
    script.steps = 50;
    script.stepMs = 20;
    installTracked(&m_log, script);
    XqVideoItem *row = addRow(*m_model, m_profiles->mp4, QStringLiteral("a"), 2);
    auto *converter = new XqVideoConverter;
    QSignalSpy progress(converter, &XqVideoConverter::progressChanged);
    QVERIFY(converter->setCurrentItem(m_model->itemIndex(row, 0), 0));
    converter->onConvert();
    QVERIFY(progress.wait(2000));
    delete converter;
    // The log's pointer to the backend turns null when the backend is destroyed, so this shows
    // that it went together with the widget. The call list is kept apart from the backend and can
    // still be read.
    QVERIFY(m_log.backends[0].isNull());
    QVERIFY(m_log.calls[0].contains(QStringLiteral("stop")));
    QCOMPARE(m_log.active, 0);
}

// The class is declared in this source file, so the moc output has to be included here after it.
QTEST_MAIN(TstVideoConverter)
#include "tst_videoconverter.moc"
