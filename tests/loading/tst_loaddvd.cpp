// DVD loads end to end over DVD folders authored at test time: the titles and their order in
// each loading mode, chapters, input names, audio and subtitle tracks, the log, replacing a
// loaded DVD, failures and their messages, cancel, a disc that leaves its drive.
#include "xqadddvdprocessingdlg.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdparsermodedlg.h"
#include "xqdvdtitleitem.h"
#include "xqloaddvdthread.h"
#include "xqloadfilesthread.h"
#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include "discloadhelpers.h"

#include <dialogdriver.h>
#include <dvdfixtures.h>
#include <fixturefiles.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqfileutils.h>
#include <bqmessagebox.h>
#include <bqproductinfo.h>
#include <bqsettings.h>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace disctest;

namespace {

// Column list for setShownColumns(); the null pointer marks its end and has to stay last.
const char *const kNameOnly[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// The model's reader, for the tests that follow its life.
class DvdModel : public XqVideoModel
{
public:
    using XqVideoModel::dvdInfoReader;
};

// What one DVD load showed.
struct DvdRun
{
    // What appendDVDFolder() returned. A cancelled load also gives true; a failed one, or a
    // refused question, gives false.
    bool result = false;
    bool dialogShown = false;
    // Progress text read once the dialog has finished, so it is the last one shown.
    QString lastInfo;
    QList<BqMessageBoxRecord> boxes;
    QStringList dialogs;

    // Joins title and text of each box, so that a failed check for "no boxes" prints what was
    // shown.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const BqMessageBoxRecord &box : boxes)
            texts << box.title + QLatin1Char('|') + box.text;
        return texts;
    }
};

// Null when the model holds no DVD row, since qobject_cast passes a null pointer through.
XqDVDItem *discOf(XqVideoModel &model)
{
    return qobject_cast<XqDVDItem *>(model.getDVDItem());
}

// Looks through the direct children of the disc row and skips those that are not titles. Gives
// null both when there is no disc and when no title has that name, so callers check it before use
// where a title may be missing.
XqDVDTitleItem *titleNamed(XqVideoModel &model, const QString &name)
{
    XqDVDItem *disc = discOf(model);
    for (int i = 0; disc && i < disc->itemCount(); ++i) {
        auto *title = qobject_cast<XqDVDTitleItem *>(disc->item(i));
        if (title && title->name() == name)
            return title;
    }
    return nullptr;
}

} // namespace

// Runs whole DVD loads through XqVideoModel::appendDVDFolder() and then reads the resulting tree,
// probe data, message boxes and reader. initTestCase() authors the disc once; tests build a fresh
// model, call wire() to give it the profiles, and go through load(), which plays the user by
// answering dialogs and boxes. The standard disc has four titles of 4, 0.5, 2 and 3 s, and the
// expected names and orders below rest on these lengths. Simulated drives, product parameters, the
// message box responder and the look-ahead count are process-wide, so init() and cleanup() put
// them back around each row.
class TstLoadDvd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void titlesInEachMode_data();
    void titlesInEachMode();
    void chaptersOnlyWhereTwoPartsLastASecond();
    void discFolderNamedWithPercentSigns();
    void itemsAreReadyForTheModel();
    void audioAndSubtitleTracksSurviveTheProbe_data();
    void audioAndSubtitleTracksSurviveTheProbe();
    void thumbnailSwitches();
    void logOfTheTitles();
    void replacingALoadedDvd_data();
    void replacingALoadedDvd();
    void modeQuestion_data();
    void modeQuestion();
    void volumeNameNamesTheDisc();
    void badInput_data();
    void badInput();
    void encryptedDiscSaysWhy_data();
    void encryptedDiscSaysWhy();
    void cancelAfterTheFirstTitleKeepsIt();
    void cancelAtOnceSaysNothing();
    void dialogEndedEarlyStillWaitsForTheLoader();
    void discLeavesTheDrive_data();
    void discLeavesTheDrive();
    void removingTheDvdReleasesTheReader();

private:
    // The defaults describe an undisturbed load in mode 1 with questions answered Yes. An empty
    // onModeDialog also means that the model is told not to ask for the mode.
    DvdRun load(XqVideoModel &model, const QString &root, int mode = 1, bool answerYes = true,
                const std::function<void(XqAddDVDProcessingDlg *)> &onDialog = {},
                const std::function<int(BqDialogBase *)> &onModeDialog = {});
    void wire(XqVideoModel &model) { model.setProfileModel(m_profiles.get()); }
    QModelIndex profile() const;

    // Declared first and so destroyed last, after the fixtures and profiles that live in folders
    // below it.
    QTemporaryDir m_dir;
    std::unique_ptr<DvdFixtures> m_fixtures;
    std::unique_ptr<XqProfileModel> m_profiles;
    // Root of the standard disc, without a trailing slash; load() adds the one it passes on.
    QString m_disc;
    // The look-ahead count found at start, which cleanup() restores after tests that change it.
    int m_defaultWorkers = 0;
};

void TstLoadDvd::initTestCase()
{
    m_defaultWorkers = XqLoadFilesThread::lookAheadWorkers();
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<DvdFixtures>(m_dir.filePath(QStringLiteral("fixtures")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fixtures"))));
    // Missing tools fail the run instead of skipping it: when initTestCase() fails, Qt Test runs
    // none of the test functions.
    QVERIFY2(DvdFixtures::hasTools(), "ffmpeg, dvdauthor and spumux are needed by this test.");
    m_disc = m_fixtures->standardDisc();
    QVERIFY2(!m_disc.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_profiles
        = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("user")));
    QVERIFY(profile().isValid());
}

// Called before each test function and each data row, so a row starts without parameters or
// simulated drives, whatever ran before it.
void TstLoadDvd::init()
{
    BqProductInfo::instance()->clearExtendParams();
    BqFileUtils::clearTestDrives();
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), QString());
}

// Called even when a check failed and left its test early, so tests can change shared state
// without undoing it themselves.
void TstLoadDvd::cleanup()
{
    XqLoadFilesThread::setLookAheadWorkers(m_defaultWorkers);
    BqMessageBox::clearResponder();
    BqProductInfo::instance()->clearExtendParams();
    BqFileUtils::clearTestDrives();
    // No value means no forced answer: the wrapper goes back to finding out for itself whether
    // decryption is available.
    QXQDVDInfoWrapper::forceDecryptionAvailable(std::nullopt);
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), QString());
}

QModelIndex TstLoadDvd::profile() const
{
    return firstProfile(*m_profiles);
}

// Performs one load as a user would and collects what was seen. The progress dialog is run by a
// driver handler until it ends, the mode dialog goes to the caller's callback, and message boxes
// are answered by a responder. The return value holds copies, so tests can examine it after the
// driver is gone.
DvdRun TstLoadDvd::load(XqVideoModel &model, const QString &root, int mode, bool answerYes,
                        const std::function<void(XqAddDVDProcessingDlg *)> &onDialog,
                        const std::function<int(BqDialogBase *)> &onModeDialog)
{
    DvdRun run;
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"), [&](BqDialogBase *base) {
        auto *dialog = static_cast<XqAddDVDProcessingDlg *>(base);
        run.dialogShown = true;
        // The callback comes before the dialog runs, which lets a test keep a pointer to it or
        // cancel at once.
        if (onDialog)
            onDialog(dialog);
        const int result = DialogDriver::runUntilDone(dialog, 60000);
        run.lastInfo = dialog->processingInfo();
        return result;
    });
    // The same callback decides whether a handler exists and, in the call below, whether the model
    // asks at all, so the mode dialog cannot appear without someone to answer it.
    if (onModeDialog)
        driver.on(QStringLiteral("XqDVDParserModeDlg"), onModeDialog);
    // Records are shared by the process; clearing them here makes the later copy hold the boxes of
    // this load alone.
    BqMessageBox::clearRecords();
    BqMessageBox::setResponder([answerYes](const BqMessageBoxRecord &box) {
        // Only questions follow answerYes; warnings and errors are just confirmed with OK.
        if (box.kind == BqMessageBoxRecord::Question)
            return answerYes ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    });
    run.result = model.appendDVDFolder(root + QLatin1Char('/'), false, profile(), nullptr,
                                       bool(onModeDialog), mode);
    run.boxes = BqMessageBox::records();
    run.dialogs = driver.seen();
    BqMessageBox::clearResponder();
    return run;
}

void TstLoadDvd::titlesInEachMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("workers");
    QTest::addColumn<QStringList>("titles");
    // Titles of 4, 0.5, 2 and 3 s: the 0.5 s title is left out; modes 1 and 3 put the
    // longest first, mode 2 the lowest number first. Probed ahead on two threads, or each
    // only when the loader reaches it.
    const QStringList byTime = {"Title_1", "Title_4", "Title_3"};
    const QStringList byNumber = {"Title_1", "Title_3", "Title_4"};
    QTest::newRow("mode 1") << 1 << 2 << byTime;
    QTest::newRow("mode 1, no look-ahead") << 1 << 0 << byTime;
    QTest::newRow("mode 2") << 2 << 2 << byNumber;
    QTest::newRow("mode 2, no look-ahead") << 2 << 0 << byNumber;
    QTest::newRow("mode 3") << 3 << 2 << byTime;
    // A number outside 1 to 3 is accepted and reported back by the model, and gives the same order
    // as mode 2.
    QTest::newRow("another mode appends") << 7 << 2 << byNumber;
}

void TstLoadDvd::titlesInEachMode()
{
    QFETCH(int, mode);
    QFETCH(int, workers);
    QFETCH(QStringList, titles);
    // Has to be set before the load starts. With 0 nothing is probed ahead, and the result must be
    // the same as with two threads.
    XqLoadFilesThread::setLookAheadWorkers(workers);
    DvdModel model;
    wire(model);
    model.setShownColumns(kNameOnly);
    // Watches the model during the load and reports broken row signals or inconsistent indexes as
    // test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    const DvdRun run = load(model, m_disc, mode);
    QVERIFY(run.result);
    QVERIFY(run.dialogShown);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    // The DVD takes a single top-level row; its titles are children of that row.
    QCOMPARE(model.rowCount(), 1);
    XqDVDItem *disc = discOf(model);
    QVERIFY(disc);
    QCOMPARE(disc->name(), QStringLiteral("standard-dvd"));
    QCOMPARE(disc->discPath(), QDir::toNativeSeparators(m_disc));
    QCOMPARE(childNames(disc), titles);
    QCOMPARE(model.dvdLoadingMode(), mode);
    // The signal is sent once for the whole DVD, not once per title.
    QCOMPARE(appended.count(), 1);
    QVERIFY(model.dvdInfoReader());
    QVERIFY(!model.isDVDEncrypted());
    // The last progress text names title 4 in each mode, even in modes 1 and 3, where Title_3 is
    // the last row.
    QVERIFY(run.lastInfo.contains(QStringLiteral("Loading title 4")));
    // Names: the input by title number, the output with the disc's name in front.
    XqDVDTitleItem *title = titleNamed(model, QStringLiteral("Title_3"));
    QVERIFY(title);
    // The input name is "udvd:", the disc folder, two slashes and the title number on the disc.
    // The number is not the row: in mode 1 title 3 is the third row, in mode 2 the second.
    QCOMPARE(inputName(title), QStringLiteral("udvd:%1//3").arg(m_disc));
    QCOMPARE(title->firstOutputItem()->baseName(), QStringLiteral("standard-dvd_Title_3"));
    // Authored video does not last exactly 2 s, hence the tolerance of 0.05 s.
    QVERIFY(qAbs(title->input()->GetMainInput()->mediaInfo.duration - 2.0) < 0.05);
}

void TstLoadDvd::chaptersOnlyWhereTwoPartsLastASecond()
{
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    // Title 1: parts of about 1.2, 0.4 and 2.4 s: chapters 1 and 3, by their part numbers.
    XqDVDTitleItem *title = titleNamed(model, QStringLiteral("Title_1"));
    QVERIFY(title);
    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    QVERIFY(chapters);
    // The chapter container is the last child of its title.
    QCOMPARE(title->item(title->itemCount() - 1), chapters);
    // The 0.4 s part is left out without renumbering the others, so the second row is Chapter_1_3
    // and its input ends in "1:3".
    QCOMPARE(childNames(chapters), (QStringList {"Chapter_1_1", "Chapter_1_3"}));
    auto *third = chapters->item(1);
    QCOMPARE(inputName(third), QStringLiteral("udvd:%1//1:3").arg(m_disc));
    QCOMPARE(static_cast<XqMediaItem *>(third)->firstOutputItem()->baseName(),
             QStringLiteral("standard-dvd_Chapter_1_3"));
    // A second reader, independent of the model, supplies the expected length. Parts count from
    // zero there, so index 2 is part 3; both values come from the same disc data and can be
    // compared exactly.
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(m_disc + "/"));
    QVERIFY(reader.load_ifo(1));
    QCOMPARE(third->input()->GetMainInput()->mediaInfo.duration, reader.get_title_part_time(0, 2));
    // Title 3 has one part; title 4 two, of which only one lasts a second.
    QVERIFY(!titleNamed(model, QStringLiteral("Title_3"))->existingChapterContainer());
    QVERIFY(!titleNamed(model, QStringLiteral("Title_4"))->existingChapterContainer());
    // A title with fewer than two usable parts gets no container at all, rather than an empty one.
    QCOMPARE(titleNamed(model, QStringLiteral("Title_4"))->itemCount(), 0);
}

// A folder's name is text, never a pattern: "%1" or "%2" in it stays as it is in the titles'
// and chapters' input names, which therefore still read.
void TstLoadDvd::discFolderNamedWithPercentSigns()
{
    // Both markers are in the name to catch chained arg() calls. Putting this path into
    // "udvd:%1//%2" and then filling in 3 would change the "%1" of the folder and leave the final
    // "%2", giving "Disc %2 of 3//%2".
    const QString copy = m_dir.filePath(QStringLiteral("Disc %2 of %1"));
    if (!QFileInfo(copy).isDir())
        QVERIFY(FixtureFiles::copyFolder(m_disc, copy));
    XqVideoModel model;
    wire(model);
    const DvdRun run = load(model, copy);
    QVERIFY2(run.result, qPrintable(run.boxTexts().join('\n')));
    XqDVDTitleItem *title = titleNamed(model, QStringLiteral("Title_3"));
    QVERIFY(title);
    // The expected name is joined with + because arg() could alter the folder name in the test
    // itself.
    QCOMPARE(inputName(title), QStringLiteral("udvd:") + copy + QStringLiteral("//3"));
    QVERIFY(qAbs(title->input()->GetMainInput()->mediaInfo.duration - 2.0) < 0.05);
    XqDVDTitleItem *first = titleNamed(model, QStringLiteral("Title_1"));
    QVERIFY(first && first->existingChapterContainer());
    QCOMPARE(inputName(first->existingChapterContainer()->item(1)),
             QStringLiteral("udvd:") + copy + QStringLiteral("//1:3"));
}

void TstLoadDvd::itemsAreReadyForTheModel()
{
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    XqDVDItem *disc = discOf(model);
    // Titles are handed over by a loader thread. A QObject gets its events on the thread it
    // belongs to, so a row left on the loader's thread would stop receiving them when that thread
    // ends.
    QCOMPARE(disc->thread(), model.thread());
    QCOMPARE(disc->thumbnail(), model.imgThumbDVDImage());
    XqDVDTitleItem *title = titleNamed(model, QStringLiteral("Title_1"));
    // Qt children of their row, all on the model's thread.
    QCOMPARE(title->parent(), disc);
    QCOMPARE(title->thread(), model.thread());
    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    QCOMPARE(chapters->parent(), title);
    // parent() is the Qt owner and parentItem() the place in the tree. They are separate links and
    // have to agree, since the owner deletes the row.
    QCOMPARE(chapters->parentItem(), title);
    for (int i = 0; i < chapters->itemCount(); ++i) {
        QCOMPARE(chapters->item(i)->parent(), chapters);
        QCOMPARE(chapters->item(i)->thread(), model.thread());
    }
    // Without the title picture switch, the default picture.
    QCOMPARE(title->thumbnail(), model.imgThumbVideoImage());
    // Checking the disc reaches the chapters.
    disc->setCheckState(Qt::Unchecked);
    QCOMPARE(chapters->item(0)->checkState(), Qt::Unchecked);
}

void TstLoadDvd::audioAndSubtitleTracksSurviveTheProbe_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("codecs");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("probedCodecs");
    QTest::addColumn<int>("subtitle");
    // The ids tie the two descriptions of a track together: 0x80 is the AC-3 track, 0x1C0 the MPEG
    // one, 0x20 the subpicture. Codec names differ by source, "AC3" in the track map and "ac3" in
    // the probed streams, so each has its own column.
    QTest::newRow("AC-3 and MPEG audio, a subpicture")
        << "Title_1" << QList<int> {0x80, 0x1C0} << QStringList {"AC3", "MPEG1"}
        << QStringList {"en", "fr"} << QStringList {"ac3", "mp2"} << 0x20;
    // A subtitle id of 0 means that the title has none.
    QTest::newRow("LPCM") << "Title_4" << QList<int> {0xA0} << QStringList {"LPCM"}
                          << QStringList {"ja"} << QStringList {"pcm_dvd"} << 0;
}

void TstLoadDvd::audioAndSubtitleTracksSurviveTheProbe()
{
    QFETCH(QString, title);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, codecs);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, probedCodecs);
    QFETCH(int, subtitle);
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    XqDVDTitleItem *row = titleNamed(model, title);
    QVERIFY(row);
    const AVFileMediaInfo &info = row->input()->GetMainInput()->mediaInfo;
    QCOMPARE(info.audioCount, ids.size());
    QMap<int, CI_AudioInfo> *tracks = nullptr;
    row->getAudioInputsEx(&tracks);
    QVERIFY(tracks);
    // QMap returns its keys in ascending order, so the ids of a data row must be listed ascending
    // too.
    QCOMPARE(tracks->keys(), ids);
    for (int i = 0; i < ids.size(); ++i) {
        // Stream i of the probe must carry the id under which the track map files the same track;
        // codec and language are then compared on both sides.
        QCOMPARE(info.audioStreams[i].sourceId, ids.at(i));
        // Wrapping the C strings in QByteArray compares their characters, not their addresses.
        QCOMPARE(QByteArray(info.audioStreams[i].codecName), probedCodecs.at(i).toLatin1());
        QCOMPARE(QByteArray(info.audioStreams[i].language), languages.at(i).toLatin1());
        const CI_AudioInfo track = tracks->value(ids.at(i));
        QCOMPARE(QByteArray(track.codec), codecs.at(i).toLatin1());
        QCOMPARE(QByteArray(track.language), languages.at(i).toLatin1());
    }
    QMap<int, CI_Subtitle> *subtitles = nullptr;
    row->getSubtitleEx(&subtitles);
    QVERIFY(subtitles);
    QCOMPARE(info.subtitleCount, subtitle ? 1 : 0);
    QCOMPARE(subtitles->size(), subtitle ? 1 : 0);
    if (subtitle) {
        QCOMPARE(info.subtitleStreams[0].sourceId, subtitle);
        QCOMPARE(QByteArray(subtitles->value(subtitle).language), QByteArray("de"));
    }
    // Chapters carry the title's streams and no track maps of their own.
    if (XqDVDChapterItemContainer *chapters = row->existingChapterContainer()) {
        const AVFileMediaInfo &chapter = chapters->item(0)->input()->GetMainInput()->mediaInfo;
        QCOMPARE(chapter.audioCount, ids.size());
        QMap<int, CI_AudioInfo> *chapterTracks = nullptr;
        chapters->item(0)->getAudioInputsEx(&chapterTracks);
        // A missing map and an empty one are both accepted as "no tracks of their own".
        QVERIFY(!chapterTracks || chapterTracks->isEmpty());
    }
}

void TstLoadDvd::thumbnailSwitches()
{
    // Both switches are set before the load, because the pictures are made while titles and
    // chapters are taken in; cleanup() clears them again.
    BqProductInfo::instance()->setExtendParam(QStringLiteral("isShowTitleThumbnail"),
                                              QStringLiteral("1"));
    BqProductInfo::instance()->setExtendParam(QStringLiteral("isShowChapterThumbnail"),
                                              QStringLiteral("1"));
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    XqDVDTitleItem *title = titleNamed(model, QStringLiteral("Title_1"));
    QVERIFY(title->thumbnail() != model.imgThumbVideoImage());
    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    QCOMPARE(chapters->itemCount(), 2);
    XqVideoModelItem *chapter = chapters->item(1);
    // With the switch on, the chapter has a picture of its own in place of the model's default
    // one.
    QVERIFY(chapter->thumbnail() != model.imgThumbVideoImage());
    // A probed chapter keeps the title's streams and lasts its part.
    const AVFileMediaInfo &info = chapter->input()->GetMainInput()->mediaInfo;
    QCOMPARE(info.audioCount, 2);
    QCOMPARE(info.audioStreams[1].sourceId, 0x1C0);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(m_disc + "/"));
    QVERIFY(reader.load_ifo(1));
    // Probing a chapter must not replace its length with that of the title: part 3 lasts about 2.4
    // s, the title 4 s.
    QCOMPARE(info.duration, reader.get_title_part_time(0, 2));
}

void TstLoadDvd::logOfTheTitles()
{
    const QString folder = m_dir.filePath(QStringLiteral("diagnostics"));
    QVERIFY(QDir().mkpath(folder));
    // The setting must be in place before the load; Log.txt is then written to this folder.
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), folder);
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    const QString log = folder + QStringLiteral("/Log.txt");
    // The time used is added when the worker is deleted, after the load.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 5000);
    // Opens the file afresh on each call, so the polling below sees lines added meanwhile. A file
    // that cannot be opened counts as having no lines.
    auto lines = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly | QIODevice::Text)
            ? QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts)
            : QStringList();
    };
    // Six lines: the number of titles found, one for each of the four titles, and the time used,
    // which arrives last.
    QTRY_COMPARE_WITH_TIMEOUT(lines().size(), 6, 5000);
    const QStringList written = lines();
    // The titles are logged longest first. Title 2 is listed although it gets no row, and its 0.5
    // s appears as 00:00:00.000.
    QCOMPARE(written.mid(0, 5),
             (QStringList {"Find 4 titles.", "Title 1 , 00:00:04.000.", "Title 4 , 00:00:03.000.",
                           "Title 3 , 00:00:02.000.", "Title 2 , 00:00:00.000."}));
    // The time used differs from run to run, so only its form is checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^Time used: \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"))
                 .match(written.at(5))
                 .hasMatch(),
             qPrintable(written.at(5)));
}

void TstLoadDvd::replacingALoadedDvd_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

void TstLoadDvd::replacingALoadedDvd()
{
    QFETCH(bool, yes);
    DvdModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    // A QPointer turns null when its object is deleted, so these two tell whether the old row and
    // reader are really gone.
    QPointer<XqDVDItem> before = discOf(model);
    QPointer<QXQDVDInfoWrapper> firstReader = model.dvdInfoReader();
    // The second load asks for mode 2, so the order of the titles shows which of the two loads is
    // in the model.
    const DvdRun again = load(model, m_disc, 2, yes);
    QCOMPARE(again.result, yes);
    QCOMPARE(again.boxes.size(), 1);
    QCOMPARE(again.boxes.at(0).kind, BqMessageBoxRecord::Question);
    QCOMPARE(again.boxes.at(0).title, QStringLiteral("Warning"));
    QCOMPARE(again.boxes.at(0).defaultButton, QMessageBox::Yes);
    QCOMPARE(model.rowCount(), 1);
    // After No the load ends before any progress dialog, and the old row and reader remain the
    // very same objects.
    QCOMPARE(again.dialogShown, yes);
    if (yes) {
        // The old disc row and its reader are gone, deleted once; the new load is in mode 2.
        QVERIFY(!before);
        QVERIFY(!firstReader);
        QVERIFY(model.dvdInfoReader());
        QCOMPARE(childNames(discOf(model)), (QStringList {"Title_1", "Title_3", "Title_4"}));
    } else {
        QCOMPARE(discOf(model), before.data());
        QCOMPARE(model.dvdInfoReader(), firstReader.data());
    }
}

void TstLoadDvd::modeQuestion_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("tickHide");
    QTest::newRow("parser mode, ask again") << true << false;
    QTest::newRow("parser mode, do not ask again") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TstLoadDvd::modeQuestion()
{
    QFETCH(bool, accept);
    QFETCH(bool, tickHide);
    // Known starting values: a stored mode of 0 and no stored answer about asking again. cleanup()
    // does not reset these two settings, so each row sets them itself.
    BqSettings::instance()->setApplicationParam(QStringLiteral("DVD/DVDLoadingMode"), 0);
    BqSettings::instance()->setApplicationParam(QStringLiteral("DVD/ShowModeSel"), QVariant());
    XqVideoModel model;
    wire(model);
    int offered = 0;
    const DvdRun run = load(model, m_disc, 1, true, {}, [&](BqDialogBase *base) {
        auto *dialog = static_cast<XqDVDParserModeDlg *>(base);
        // The dialog opens with the mode passed to load(), which is 1 here, not with the stored 0.
        offered = dialog->loadingMode();
        dialog->findChild<QRadioButton *>(QStringLiteral("radParserMode"))->click();
        if (tickHide)
            dialog->findChild<QAbstractButton *>(QStringLiteral("chkBoxHide"))->click();
        // The handler only clicks and returns a result; the dialog is never run.
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QCOMPARE(offered, 1);
    QCOMPARE(run.result, accept);
    BqSettings *settings = BqSettings::instance();
    if (accept) {
        QCOMPARE(model.dvdLoadingMode(), 2);
        QCOMPARE(childNames(discOf(model)), (QStringList {"Title_1", "Title_3", "Title_4"}));
        QCOMPARE(settings->applicationParam(QStringLiteral("DVD/DVDLoadingMode")).toInt(), 2);
        // The stored value says whether to ask, the opposite of the tick box: ticking "hide"
        // stores false.
        QCOMPARE(settings->applicationParam(QStringLiteral("DVD/ShowModeSel")).toBool(), !tickHide);
    } else {
        // Cancelling the question ends the load before the progress dialog and leaves both
        // settings as they were, including the one never stored.
        QVERIFY(!run.dialogShown);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(settings->applicationParam(QStringLiteral("DVD/DVDLoadingMode")).toInt(), 0);
        QVERIFY(!settings->applicationParam(QStringLiteral("DVD/ShowModeSel")).isValid());
    }
}

void TstLoadDvd::volumeNameNamesTheDisc()
{
    // Presents the disc folder as an optical drive holding a DVD. Its volume name then takes the
    // place of the folder name "standard-dvd", in the disc row and in the output names alike.
    BqFileUtils::DriveInfo drive;
    drive.optical = true;
    drive.dvdInDrive = true;
    drive.volumeName = QStringLiteral("MOVIE");
    BqFileUtils::setTestDrive(m_disc, drive);
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    QCOMPARE(discOf(model)->name(), QStringLiteral("MOVIE"));
    QCOMPARE(titleNamed(model, QStringLiteral("Title_4"))->firstOutputItem()->baseName(),
             QStringLiteral("MOVIE_Title_4"));
}

void TstLoadDvd::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("folder without VIDEO_TS")
        << "no-video-ts" << false << "No DVD was found in" << QStringList();
    QTest::newRow("damaged manager IFO")
        << "manager" << false << "Failed to load DVD." << QStringList();
    // With an intact backup the result equals that of the undamaged disc, order included.
    QTest::newRow("damaged title set IFO with its backup")
        << "vts-backup" << true << QString() << QStringList {"Title_1", "Title_4", "Title_3"};
    // Losing one title set costs only its own titles: Title_4 still loads, and the load counts as
    // successful without a message.
    QTest::newRow("damaged title set IFO and backup")
        << "vts-lost" << true << QString() << QStringList {"Title_4"};
    // Title_3 is the one dropped here; the others load without a message.
    QTest::newRow("cells past the end of the VOB")
        << "truncated" << true << QString() << QStringList {"Title_1", "Title_4"};
}

void TstLoadDvd::badInput()
{
    QFETCH(QString, kind);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QStringList, titles);
    QString root;
    if (kind == QLatin1String("no-video-ts"))
        root = m_fixtures->folderWithoutVideoTs();
    else if (kind == QLatin1String("manager"))
        root = m_fixtures->damagedManagerIfo();
    else if (kind == QLatin1String("vts-backup"))
        root = m_fixtures->damagedTitleSetIfo(false);
    else if (kind == QLatin1String("vts-lost"))
        root = m_fixtures->damagedTitleSetIfo(true);
    else
        root = m_fixtures->truncatedVob();
    QVERIFY2(!root.isEmpty(), qPrintable(m_fixtures->lastError()));

    // A file row listed before stays whatever happens.
    DvdModel model;
    wire(model);
    auto *file = new XqVideoItem(&model);
    // Position -1 appends, so the file becomes row 0 and the DVD, if it loads, follows as row 1.
    model.virtualRootItem()->insertChildItem(file, -1);
    QElapsedTimer clock;
    clock.start();
    const DvdRun run = load(model, root);
    // Damaged data must not make the loader hang: the whole load has 30 seconds.
    QVERIFY(clock.elapsed() < 30000);
    QCOMPARE(run.result, result);
    QCOMPARE(model.virtualRootItem()->item(0), file);
    if (message.isEmpty()) {
        QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    } else {
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes.at(0).title, QStringLiteral("Load DVD Failed"));
        // Only the beginning is compared, as the message may go on after it.
        QVERIFY2(run.boxes.at(0).text.startsWith(message), qPrintable(run.boxes.at(0).text));
    }
    QCOMPARE(childNames(discOf(model)), titles);
    // Without titles no empty disc row may remain, so just the file row is left; otherwise there
    // are two rows.
    QCOMPARE(model.rowCount(), titles.isEmpty() ? 1 : 2);
    // The model keeps a reader exactly when it shows a DVD.
    QCOMPARE(model.dvdInfoReader() != nullptr, !titles.isEmpty());
}

void TstLoadDvd::encryptedDiscSaysWhy_data()
{
    QTest::addColumn<bool>("decryption");
    QTest::addColumn<QString>("message");
    QTest::newRow("without libdvdcss") << false << "libdvdcss";
    QTest::newRow("with libdvdcss") << true << "could not be decrypted";
}

void TstLoadDvd::encryptedDiscSaysWhy()
{
    QFETCH(bool, decryption);
    QFETCH(QString, message);
    // Forces the answer before the load, so both messages can be tested on any machine, with or
    // without the library.
    QXQDVDInfoWrapper::forceDecryptionAvailable(decryption);
    const QString root = m_fixtures->scrambledDisc();
    QVERIFY2(!root.isEmpty(), qPrintable(m_fixtures->lastError()));
    DvdModel model;
    wire(model);
    const DvdRun run = load(model, root);
    QVERIFY(!run.result);
    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.at(0).title, QStringLiteral("Load DVD Failed"));
    QVERIFY2(run.boxes.at(0).text.contains(message), qPrintable(run.boxes.at(0).text));
    QVERIFY(run.boxes.at(0).text.contains(QStringLiteral("encrypted")));
    QCOMPARE(model.rowCount(), 0);
    // The encrypted mark outlasts the failed load, although neither a row nor a reader is kept.
    QVERIFY(model.isDVDEncrypted());
    QVERIFY(!model.dvdInfoReader());
}

void TstLoadDvd::cancelAfterTheFirstTitleKeepsIt()
{
    DvdModel model;
    wire(model);
    // Stays null until load() hands over the dialog, and turns null again when the dialog is
    // deleted, so the slot below cannot click a button that no longer exists.
    QPointer<XqAddDVDProcessingDlg> shown;
    // The user cancels while the first title is taken in: no further title starts.
    connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] {
        if (shown)
            shown->findChild<QAbstractButton *>(QStringLiteral("btnCancel"))->click();
    });
    const DvdRun run
        = load(model, m_disc, 1, true, [&](XqAddDVDProcessingDlg *dialog) { shown = dialog; });
    // A cancel is not a failure: the load returns true, shows no box and keeps the title already
    // taken in, which in mode 1 is the longest.
    QVERIFY(run.result);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    QCOMPARE(childNames(discOf(model)), QStringList {"Title_1"});
    QVERIFY(model.dvdInfoReader());
}

void TstLoadDvd::cancelAtOnceSaysNothing()
{
    DvdModel model;
    wire(model);
    const DvdRun run = load(model, m_disc, 1, true,
                            [](XqAddDVDProcessingDlg *dialog) { dialog->setUserCanceled(true); });
    // Whenever the cancel reaches the loader, the load says nothing and keeps what came.
    QVERIFY(run.result);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    XqDVDItem *disc = discOf(model);
    // Two outcomes are allowed, as the cancel races with the loader: no disc row at all, or one
    // with at least one title. A disc row without titles, or a reader without a disc, is wrong in
    // both.
    QCOMPARE(model.rowCount(), disc ? 1 : 0);
    QVERIFY(!disc || disc->itemCount() > 0);
    QCOMPARE(model.dvdInfoReader() != nullptr, disc != nullptr);
}

void TstLoadDvd::dialogEndedEarlyStillWaitsForTheLoader()
{
    // Something other than the loader's end closes the progress dialog at once: the loader
    // is still running and handing titles over. It is waited for, with its hand-overs
    // served, never cut short.
    DvdModel model;
    wire(model);
    DialogDriver driver;
    // Returning at once, without running the dialog, makes it end while the loader works. load()
    // always runs the dialog to its end, so this test drives the model directly.
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"), [](BqDialogBase *) { return 0; });
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    BqMessageBox::clearRecords();
    QVERIFY(model.appendDVDFolder(m_disc + QLatin1Char('/'), false, profile(), nullptr, false, 1));
    QVERIFY(BqMessageBox::records().isEmpty());
    QCOMPARE(childNames(discOf(model)), (QStringList {"Title_1", "Title_4", "Title_3"}));
    // The thread object is a child of the model. It has finished by the time appendDVDFolder()
    // returns, but is deleted later, from the event loop that QTRY_VERIFY keeps running.
    QPointer<XqLoadDVDThread> loader = model.findChild<XqLoadDVDThread *>();
    QVERIFY(loader);
    QVERIFY(loader->isFinished());
    QTRY_VERIFY(!loader);
}

void TstLoadDvd::discLeavesTheDrive_data()
{
    QTest::addColumn<int>("titlesBefore");
    QTest::newRow("before the first title") << 0;
    QTest::newRow("after the first title") << 1;
}

void TstLoadDvd::discLeavesTheDrive()
{
    QFETCH(int, titlesBefore);
    BqFileUtils::DriveInfo drive;
    drive.optical = true;
    // With 0 titles the drive is empty from the start; with 1 it holds the disc until the first
    // insertion.
    drive.dvdInDrive = titlesBefore > 0;
    BqFileUtils::setTestDrive(m_disc, drive);
    DvdModel model;
    wire(model);
    auto *file = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(file, -1);
    // Connected after the file row was inserted, so the first signal seen comes from the DVD. The
    // slot then reports the drive as empty in the middle of the load.
    connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] {
        BqFileUtils::DriveInfo empty;
        empty.optical = true;
        BqFileUtils::setTestDrive(m_disc, empty);
    });
    const DvdRun run = load(model, m_disc);
    // Unlike a cancel, a lost disc fails the load, and titles already taken in are removed again.
    QVERIFY(!run.result);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.at(0).text.startsWith(QStringLiteral("Can not read DVD Drive correctly")),
             qPrintable(run.boxes.at(0).text));
    // Every DVD source is gone; the file row stays.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.virtualRootItem()->item(0), file);
    QVERIFY(!model.hasDVDItem());
    QVERIFY(!model.dvdInfoReader());
}

void TstLoadDvd::removingTheDvdReleasesTheReader()
{
    DvdModel model;
    wire(model);
    QVERIFY(load(model, m_disc).result);
    // Watches the reader itself: it must be deleted, not merely forgotten by the model.
    QPointer<QXQDVDInfoWrapper> reader = model.dvdInfoReader();
    QVERIFY(reader);
    XqVideoModelItem *next = nullptr;
    QVERIFY(model.removeDVDItem(next));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!reader);
    QVERIFY(!model.dvdInfoReader());
    // Nothing left to remove: still true, nothing happens.
    QVERIFY(model.removeDVDItem(next));
    // The out parameter stays null, since no row is left that could be selected next.
    QVERIFY(!next);
}

QTEST_MAIN(TstLoadDvd)
#include "tst_loaddvd.moc"
