// Blu-ray loads end to end over Blu-ray folders written at test time: playlists longest first
// above the 10 s floor, stream files in number order, their 3D forms, the streams each row
// keeps, switching between the two load modes without reading the disc again, replacing a
// loaded disc, failures and their messages, cancel, a disc that leaves its drive.
#include "vornmessagebox.h"
#include "xqadddvdprocessingdlg.h"
#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqdiscstreams.h"
#include "xqloadbdthread.h"
#include "xqmediaoutputitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include "discloadhelpers.h"

#include <bdfixtures.h>
#include <dialogdriver.h>
#include <fixturefiles.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqfileutils.h>
#include <bqmessagebox.h>
#include <bqproductinfo.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace disctest;

namespace {

// What one Blu-ray load showed.
struct BdRun
{
    bool result = false;
    // The text is read once each time the dialog opens, before its loop runs; later changes of the
    // text are not collected.
    QStringList progress; // the progress texts the dialog showed
    QString title; // the progress dialog's title
    // Boxes shown through BqMessageBox during this load. The failure box is a dialog of its own
    // and is counted in failureBoxes instead.
    QList<BqMessageBoxRecord> boxes;
    QStringList dialogs;
    int failureBoxes = 0;

    // Joins each box as "title|text", so that a failed check can print what the user would have
    // seen.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const BqMessageBoxRecord &box : boxes)
            texts << box.title + QLatin1Char('|') + box.text;
        return texts;
    }
};

XqBDItem *shownDisc(XqVideoModel &model)
{
    // Null when no disc is in the list or when the node is of another type; childNames() takes a
    // null node and returns an empty list.
    return qobject_cast<XqBDItem *>(model.getBDItem());
}

XqVideoModelItem *rowNamed(XqVideoModelItem *node, const QString &name)
{
    // A null node skips the loop and gives null, like a name that is not found. With equal names
    // the first row wins.
    for (int i = 0; node && i < node->itemCount(); ++i) {
        if (node->item(i)->name() == name)
            return node->item(i);
    }
    return nullptr;
}

// Answers the support page's opening instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls the handler by the slot's name, so this has to stay a slot named open
    // that takes a QUrl.
    void open(const QUrl &url) { opened << url; }
};

// A loader whose disc node a test can follow.
class WatchedLoader : public XqLoadBDThread
{
public:
    // A QPointer turns null when its object is deleted, so the test can ask about the node after
    // the run without touching freed memory.
    QPointer<XqBDItem> node;
    // Tells a node that was made and deleted again from one that was never made; in both cases the
    // pointer above is null.
    bool made = false;

protected:
    // Called by the loader when it has made the disc node. The test reads both fields only after
    // wait(), when the run is over.
    void discNodeMade(XqBDItem *discNode) override
    {
        node = discNode;
        made = true;
    }
};

} // namespace

// Loads generated Blu-ray folders into a fresh XqVideoModel per test and checks the rows, the
// boxes and who owns the nodes. The discs and the profile model are made once in initTestCase()
// and shared, so a test that needs a changed disc works on a copy or on another fixture. Most
// tests go through load(); those that need the loader, the driver or a box's title themselves call
// the model directly. Mode 1 stands for playlists, mode 0 for stream files and -1 for no disc.
class TstLoadBd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void playlistsLongestFirst();
    void streamFilesInNumberOrder();
    void discFolderNamedWithPercentSigns_data();
    void discFolderNamedWithPercentSigns();
    void threeDForms_data();
    void threeDForms();
    void rowsAreReadyForTheModel();
    void streamsTheRowsKeep_data();
    void streamsTheRowsKeep();
    void discStreamsMerge();
    void switchingModesWithoutReading();
    void changeLoadBDModeWithoutADisc();
    void replacingALoadedDisc();
    void reloadingTheShownModeReplacesItInItsRow();
    void badInput_data();
    void badInput();
    void newVersionBoxOffersSupport_data();
    void newVersionBoxOffersSupport();
    void cancelAfterTheFirstDeliveryKeepsIt();
    void cancelledLoaderStopsAtOnce();
    void runThatDeliversNothingDeletesItsNode();
    void dialogEndedEarlyStillWaitsForTheLoader();
    void discLeavesTheDrive_data();
    void discLeavesTheDrive();
    void bdLostDeletesANodeOnce();
    void itemsWithoutTheirNodeAreDeleted();
    void removingEveryBlurayRow();

private:
    // With answerYes the question about removing the loaded disc is answered Yes. The function
    // "during" gets the progress dialog before its loop starts, and failureBoxAnswer is what the
    // failure box returns.
    BdRun load(XqVideoModel &model, const QString &path, int mode, bool replace = true,
               bool answerYes = true,
               const std::function<void(XqAddDVDProcessingDlg *)> &during = {},
               int failureBoxAnswer = 0);
    QModelIndex profile() const;
    // The model gets a bare pointer. The profiles are a member and the models are locals of the
    // tests, so the profiles outlive them.
    void wire(XqVideoModel &model) { model.setProfileModel(m_profiles.get()); }

    // Declared first and so destroyed last: the fixtures and the profile model, which use paths
    // inside it, go before the folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<BdFixtures> m_fixtures;
    std::unique_ptr<XqProfileModel> m_profiles;
    QString m_disc;
};

void TstLoadBd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fixtures"))));
    m_fixtures = std::make_unique<BdFixtures>(m_dir.filePath(QStringLiteral("fixtures")));
    m_disc = m_fixtures->standardDisc();
    QVERIFY2(!m_disc.isEmpty(), qPrintable(m_fixtures->lastError()));
    // The profile model's user folder lies inside the temporary folder too, so a run does not
    // touch the user's own profiles.
    m_profiles
        = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("user")));
    // Loads are given this profile. A failure in initTestCase() makes QtTest skip the tests, so a
    // missing profile shows here and not as a row of odd load errors.
    QVERIFY(profile().isValid());
}

// Product parameters and test drives are global. They are cleared on both sides of a test, so that
// neither an earlier test nor a check that returned early can change what a disc loads as.
void TstLoadBd::init()
{
    BqProductInfo::instance()->clearExtendParams();
    BqFileUtils::clearTestDrives();
}

void TstLoadBd::cleanup()
{
    // Some tests, such as dialogEndedEarlyStillWaitsForTheLoader(), set a responder and leave its
    // removal to this line.
    BqMessageBox::clearResponder();
    BqProductInfo::instance()->clearExtendParams();
    BqFileUtils::clearTestDrives();
}

QModelIndex TstLoadBd::profile() const
{
    return firstProfile(*m_profiles);
}

// Runs one appendBD() from start to end and collects what it showed. The call blocks while its
// dialogs are open, so the answers for the dialogs and boxes are all registered beforehand.
BdRun TstLoadBd::load(XqVideoModel &model, const QString &path, int mode, bool replace,
                      bool answerYes, const std::function<void(XqAddDVDProcessingDlg *)> &during,
                      int failureBoxAnswer)
{
    BdRun run;
    DialogDriver driver;
    // The handlers capture "run" and the parameters by reference. That holds because they are
    // called only while appendBD() runs below, and the driver is destroyed before "run" is.
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"), [&](BqDialogBase *base) {
        auto *dialog = static_cast<XqAddDVDProcessingDlg *>(base);
        run.title = dialog->windowTitle();
        run.progress << dialog->processingInfo();
        // Called before the dialog's loop, so a test can keep the pointer or cancel at the
        // earliest moment.
        if (during)
            during(dialog);
        // Lets the loader end the dialog, with a limit of 60 s so that a loader that hangs does
        // not hang the test.
        return DialogDriver::runUntilDone(dialog, 60000);
    });
    driver.on(QStringLiteral("vornMessageBox"), [&](BqDialogBase *) {
        ++run.failureBoxes;
        return failureBoxAnswer;
    });
    // The records are global; without this, boxes of an earlier load in the same test would be
    // counted again.
    BqMessageBox::clearRecords();
    // Only questions follow answerYes; a plain message is acknowledged with OK.
    BqMessageBox::setResponder([answerYes](const BqMessageBoxRecord &box) {
        if (box.kind == BqMessageBoxRecord::Question)
            return answerYes ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    });
    run.result = model.appendBD(path, false, profile(), nullptr, mode, replace, nullptr);
    run.boxes = BqMessageBox::records();
    run.dialogs = driver.seen();
    BqMessageBox::clearResponder();
    return run;
}

void TstLoadBd::playlistsLongestFirst()
{
    XqVideoModel model;
    wire(model);
    // Follows the model's signals during the load and reports a failure if rows are announced out
    // of step with what the model then holds.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    const BdRun run = load(model, m_disc, 1);
    QVERIFY(run.result);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    QCOMPARE(run.dialogs, QStringList {"XqAddDVDProcessingDlg"});
    QCOMPARE(run.title, QStringLiteral("Loading Blu-ray..."));
    QCOMPARE(run.progress.first(), QStringLiteral("Analyzing Blu-ray..."));
    // 12 s first, then the 10.0 s playlist; the 9.9 s and 0.5 s ones are passed over.
    QCOMPARE(model.rowCount(), 1);
    XqBDItem *disc = shownDisc(model);
    QVERIFY(disc);
    QCOMPARE(disc->name(), QStringLiteral("bd-standard"));
    QCOMPARE(disc->discPath(), QDir::toNativeSeparators(m_disc));
    QCOMPARE(childNames(disc), (QStringList {"Playlist_800", "Playlist_1"}));
    // The input name is the scheme, the disc's folder and the playlist's number: "ubd:", the
    // folder, then "/800".
    QCOMPARE(inputName(disc->item(0)), QStringLiteral("ubd:%1/800").arg(m_disc));
    // The output's base name is the disc's name, an underscore and the row's name, which keeps
    // playlists of different discs apart.
    QCOMPARE(static_cast<XqMediaItem *>(disc->item(0))->firstOutputItem()->baseName(),
             QStringLiteral("bd-standard_Playlist_800"));
    QCOMPARE(model.bdLoadMode(), 1);
    QVERIFY(!model.isBDEncrypted());
    // Announced once for the whole load, although two playlists arrived.
    QCOMPARE(appended.count(), 1);
}

void TstLoadBd::streamFilesInNumberOrder()
{
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const BdRun run = load(model, m_disc, 0);
    QVERIFY(run.result);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    // 00004.m2ts (0.5 s) is refused.
    XqBDItem *disc = shownDisc(model);
    // Ordered by number and not by the rows' text, which would put m2ts_12 before m2ts_3.
    QCOMPARE(childNames(disc), (QStringList {"m2ts_1", "m2ts_3", "m2ts_12"}));
    // Stream files have a scheme of their own, and the number loses its leading zeros: 00012.m2ts
    // ends in "/12".
    QCOMPARE(inputName(disc->item(2)), QStringLiteral("ubf:%1/12").arg(m_disc));
    QCOMPARE(model.bdLoadMode(), 0);
    QVERIFY(run.progress.size() >= 1);
}

void TstLoadBd::discFolderNamedWithPercentSigns_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("number");
    // The number is that of the first row: 800 is the longest playlist, 1 the lowest stream file.
    QTest::newRow("playlists") << 1 << QStringLiteral("ubd:") << 800;
    QTest::newRow("stream files") << 0 << QStringLiteral("ubf:") << 1;
}

// A folder's name is text, never a pattern: "%1" or "%2" in it stays as it is in the rows'
// input names, which therefore still read.
void TstLoadBd::discFolderNamedWithPercentSigns()
{
    QFETCH(int, mode);
    QFETCH(QString, scheme);
    QFETCH(int, number);
    // Both markers are in the name, in reverse order, so that one or two chained arg() calls would
    // each leave a trace.
    const QString copy = m_dir.filePath(QStringLiteral("Disc %2 of %1"));
    // The test runs once for each mode; the second row uses the copy the first one made.
    if (!QFileInfo(copy).isDir())
        QVERIFY(FixtureFiles::copyFolder(m_disc, copy));
    XqVideoModel model;
    wire(model);
    const BdRun run = load(model, copy, mode);
    QVERIFY2(run.result, qPrintable(run.boxTexts().join('\n')));
    XqBDItem *disc = shownDisc(model);
    QVERIFY(disc);
    QCOMPARE(disc->name(), QStringLiteral("Disc %2 of %1"));
    QVERIFY(disc->itemCount() >= 2);
    // Joined with + on purpose. With "ubd:%1/%2" the folder goes in first and the number then
    // replaces the folder's own %1, which gives "Disc %2 of 800/%2".
    QCOMPARE(inputName(disc->item(0)), scheme + copy + QLatin1Char('/') + QString::number(number));
}

void TstLoadBd::threeDForms_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("threeDInput");
    // The 3D playlists go before every 2D one; a 3D stream file goes before its 2D file. The
    // sound-only SSIF of stream file 3 is refused.
    QTest::newRow("playlists") << 1 << QStringList {"Playlist_1_3D", "Playlist_800", "Playlist_1"}
                               << "ubd3d:%1/1";
    // Unlike the other rows, a 3D stream file is named after its file, 00012.ssif, while its input
    // name still uses the number 12.
    QTest::newRow("stream files") << 0 << QStringList {"m2ts_1", "m2ts_3", "00012.ssif", "m2ts_12"}
                                  << "ubf3d:%1/12";
}

void TstLoadBd::threeDForms()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QString, threeDInput);
    // Both switches are read from the product parameters, so they are set before the load; init()
    // and cleanup() clear them for the other tests, which expect no 3D rows.
    BqProductInfo::instance()->setExtendParam(QStringLiteral("enable3DInput"), QStringLiteral("1"));
    BqProductInfo::instance()->setExtendParam(QStringLiteral("isShowBDThumbnail"),
                                              QStringLiteral("1"));
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(load(model, m_disc, mode).result);
    XqBDItem *disc = shownDisc(model);
    QCOMPARE(childNames(disc), names);
    // The place of the 3D row in the expected names: first for playlists (Playlist_1_3D), third
    // for stream files (00012.ssif).
    XqVideoModelItem *threeD = rowNamed(disc, names.at(mode == 1 ? 0 : 2));
    QCOMPARE(inputName(threeD), threeDInput.arg(m_disc));
    QVERIFY(threeD->isAllInput3DSource());
    QVERIFY(threeD->input()->GetMainInput()->mediaInfo.flags & AVFileMedia_3D);
    // With pictures: every row has its own.
    QVERIFY(threeD->thumbnail() != model.imgThumbVideoImage());
    // Row 1 is a 2D row in both modes, so pictures are not limited to the 3D forms.
    QVERIFY(disc->item(1)->thumbnail() != model.imgThumbVideoImage());
}

void TstLoadBd::rowsAreReadyForTheModel()
{
    XqVideoModel model;
    wire(model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(load(model, m_disc, 1).result);
    // A QObject can have a parent only on its own thread. Rows left on the loader's thread would
    // also get their events there, and that thread ends with the load.
    XqBDItem *disc = shownDisc(model);
    // Qt children of their node, all on the model's thread, the node a child of the root.
    QCOMPARE(disc->thread(), model.thread());
    QCOMPARE(disc->parent(), model.virtualRootItem());
    QCOMPARE(disc->parentItem(), model.virtualRootItem());
    QCOMPARE(disc->thumbnail(), model.imgThumbBDImage());
    for (int i = 0; i < disc->itemCount(); ++i) {
        // Two links are kept in step: the QObject parent, which deletes the row, and the item
        // parent, which places it in the list.
        QCOMPARE(disc->item(i)->parent(), disc);
        QCOMPARE(disc->item(i)->parentItem(), disc);
        QCOMPARE(disc->item(i)->thread(), model.thread());
    }
    // The node is announced once, with its first playlist; the second one after it.
    QCOMPARE(inserted.count(), 2);
    // The first argument of rowsInserted is the parent. An invalid index is the root, so the first
    // signal is the node itself; its first playlist is already inside and needs no signal of its
    // own.
    QCOMPARE(inserted.at(0).at(0).value<QModelIndex>(), QModelIndex());
    QCOMPARE(inserted.at(1).at(0).value<QModelIndex>(), model.itemIndex(disc, 0));
    // Without the picture switch, the default picture.
    QCOMPARE(disc->item(0)->thumbnail(), model.imgThumbVideoImage());
    // Unchecking the disc reaches the rows below it.
    disc->setCheckState(Qt::Unchecked);
    QCOMPARE(disc->item(1)->checkState(), Qt::Unchecked);
}

void TstLoadBd::streamsTheRowsKeep_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("languages");
    // Playlist 800 lists one of its clip's two sounds, under another language.
    QTest::newRow("playlist") << 1 << "Playlist_800" << QList<int> {0x1100} << QStringList {"jpn"};
    // Stream file 1's clip information lists both.
    QTest::newRow("clip information")
        << 0 << "m2ts_1" << QList<int> {0x1100, 0x1101} << QStringList {"eng", "fre"};
    // Stream file 3 has none: its program map speaks.
    QTest::newRow("program map") << 0 << "m2ts_3" << QList<int> {0x1100} << QStringList {"eng"};
}

void TstLoadBd::streamsTheRowsKeep()
{
    QFETCH(int, mode);
    QFETCH(QString, row);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, languages);
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc, mode).result);
    XqVideoModelItem *item = rowNamed(shownDisc(model), row);
    QVERIFY(item);
    const AVFileMediaInfo &info = item->input()->GetMainInput()->mediaInfo;
    // What the row keeps is stored twice, in the media information's stream array and in the
    // item's track maps. The checks below hold both to the same ids and languages.
    QCOMPARE(info.audioCount, ids.size());
    QMap<int, CI_AudioInfo> *tracks = nullptr;
    item->getAudioInputsEx(&tracks);
    QVERIFY(tracks);
    // QMap returns its keys in ascending order, so the expected ids have to be listed that way.
    QCOMPARE(tracks->keys(), ids);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(info.audioStreams[i].sourceId, ids.at(i));
        QCOMPARE(QByteArray(info.audioStreams[i].language), languages.at(i).toLatin1());
        QCOMPARE(QByteArray(tracks->value(ids.at(i)).codec), QByteArray("AC3"));
        QCOMPARE(QByteArray(tracks->value(ids.at(i)).language), languages.at(i).toLatin1());
    }
    // The subtitle the disc lists is not in the stream: no row shows it.
    QCOMPARE(info.subtitleCount, 0);
    QMap<int, CI_Subtitle> *subtitles = nullptr;
    item->getSubtitleEx(&subtitles);
    // A map that was never made and an empty one both mean that there are no subtitles.
    QVERIFY(!subtitles || subtitles->isEmpty());
}

// The merge on its own, with subtitles the generated discs cannot carry (FFmpeg writes no PGS).
void TstLoadBd::discStreamsMerge()
{
    AVFileMediaInfo info;
    // What the probe found: three sounds, of which the second has a language that says
    // undetermined.
    QVector<AVAudioInfo> audio(3);
    audio[0].sourceId = 0x1100;
    audio[1].sourceId = 0x1101;
    audio[2].sourceId = 0x1102;
    qstrncpy(audio[1].language, "und", sizeof(audio[1].language));
    info.replaceAudioStream(audio);
    QVector<AVSubtitleInfo> subtitles(2);
    subtitles[0].sourceId = 0x1200;
    subtitles[1].sourceId = 0x1201;
    info.replaceSubtitleStream(subtitles);
    // In the disc's order, with its languages; what it does not list goes, and so does what
    // the probe did not find.
    const QList<XqDiscStream> keptAudio = XqDiscStreams::keepAudio(
        &info, {{0x1101, "DTS", "fra"}, {0x1100, "AC3", "eng"}, {0x1105, "AC3", "deu"}});
    // Of 0x1100, 0x1101 and 0x1102 the last is not on the disc's list; of the list, 0x1105 was not
    // found by the probe. Two remain, and 0x1101 comes first because the disc names it first.
    QCOMPARE(info.audioCount, 2);
    QCOMPARE(info.audioStreams[0].sourceId, 0x1101);
    // The disc's language replaces the "und" that the probe gave.
    QCOMPARE(QByteArray(info.audioStreams[0].language), QByteArray("fra"));
    QCOMPARE(info.audioStreams[1].sourceId, 0x1100);
    // The returned list holds the entries that survived; fillTrackMaps() takes it below, so that
    // the maps and the stream array describe the same tracks.
    QCOMPARE(keptAudio.size(), 2);
    const QList<XqDiscStream> keptSubtitles
        = XqDiscStreams::keepSubtitles(&info, {{0x1201, "PGS", "spa"}});
    QCOMPARE(info.subtitleCount, 1);
    QCOMPARE(info.subtitleStreams[0].sourceId, 0x1201);
    QCOMPARE(QByteArray(info.subtitleStreams[0].language), QByteArray("spa"));

    XqVideoModel model;
    XqBDMediaItem row(&model);
    XqDiscStreams::fillTrackMaps(&row, keptAudio, keptSubtitles);
    QMap<int, CI_AudioInfo> *tracks = nullptr;
    row.getAudioInputsEx(&tracks);
    QMap<int, CI_Subtitle> *subtitleTracks = nullptr;
    row.getSubtitleEx(&subtitleTracks);
    QVERIFY(tracks && subtitleTracks);
    // The map sorts by id, so the disc's order (0x1101 first) is found only in the stream array.
    QCOMPARE(tracks->keys(), (QList<int> {0x1100, 0x1101}));
    QCOMPARE(QByteArray(tracks->value(0x1101).codec), QByteArray("DTS"));
    QCOMPARE(subtitleTracks->keys(), QList<int> {0x1201});
    QCOMPARE(QByteArray(subtitleTracks->value(0x1201).language), QByteArray("spa"));
}

void TstLoadBd::switchingModesWithoutReading()
{
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two file rows besides the disc show whether a switch puts the new node in the old one's row
    // or just at the end; an index of -1 appends.
    auto *file = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(file, -1);
    auto *after = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(after, -1);
    QVERIFY(load(model, m_disc, 1).result);
    QPointer<XqBDItem> playlists = shownDisc(model);
    // Moves the disc from the end to row 0, ahead of both files, so the row checked after each
    // switch is not the one a plain append would give.
    model.virtualRootItem()->moveChildTop(playlists);
    QCOMPARE(model.virtualRootItem()->itemIndex(playlists), 0);
    const QStringList playlistNames = childNames(playlists);

    // The other mode is read, without a question, and takes the playlist node's row.
    BqMessageBox::clearRecords();
    // The driver inside load() is gone by now, so the dialog of the switch needs one here. It also
    // counts the dialogs: the count must stay at 1 while the modes go back and forth.
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 60000); });
    QVERIFY(model.changeLoadBDMode(0));
    QVERIFY(BqMessageBox::records().isEmpty());
    QCOMPARE(driver.seen(), QStringList {"XqAddDVDProcessingDlg"});
    QPointer<XqBDItem> streamFiles = shownDisc(model);
    QVERIFY(streamFiles && streamFiles != playlists);
    // Two files and one disc node: the node of the other mode is taken out, not listed beside the
    // new one.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.virtualRootItem()->itemIndex(streamFiles), 0);
    QCOMPARE(model.bdLoadMode(), 0);
    // The playlist node waits outside the list with its rows.
    QVERIFY(playlists);
    // An index of -1 means that the node is no child of the root any more, yet the QPointer above
    // shows that it is alive.
    QCOMPARE(model.virtualRootItem()->itemIndex(playlists), -1);
    QCOMPARE(childNames(playlists), playlistNames);

    // Back, without reading the disc: the same node, in the same row.
    QVERIFY(model.changeLoadBDMode(1));
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(shownDisc(model), playlists.data());
    QCOMPARE(model.virtualRootItem()->itemIndex(playlists), 0);
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(streamFiles);
    // Asking for the mode already shown changes nothing and returns false; the switch after it
    // works without reading, because both nodes are kept by then.
    QVERIFY(!model.changeLoadBDMode(1));
    QVERIFY(model.changeLoadBDMode(0));
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(shownDisc(model), streamFiles.data());

    // Clearing deletes both nodes; the file rows stay.
    XqVideoModelItem *next = nullptr;
    model.clearBDModel(next);
    // Both pointers have turned null: the node waiting outside the list is deleted along with the
    // one in it.
    QVERIFY(!playlists);
    QVERIFY(!streamFiles);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.bdLoadMode(), -1);
    // With both nodes gone there is no disc to switch, so the call fails and does not read again.
    QVERIFY(!model.changeLoadBDMode(1));
}

void TstLoadBd::changeLoadBDModeWithoutADisc()
{
    XqVideoModel model;
    wire(model);
    DialogDriver driver;
    QVERIFY(!model.changeLoadBDMode(1));
    QVERIFY(!model.changeLoadBDMode(0));
    // No progress dialog was opened: without a loaded disc the call ends before any loader starts.
    QVERIFY(driver.seen().isEmpty());
}

void TstLoadBd::replacingALoadedDisc()
{
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(load(model, m_disc, 1).result);
    QPointer<XqBDItem> first = shownDisc(model);
    // Gives the old disc two nodes, one shown and one waiting, so that the replacement below has
    // both to remove.
    QVERIFY(model.changeLoadBDMode(0));
    QPointer<XqBDItem> firstFiles = shownDisc(model);

    // Declined: nothing changes, nothing is read.
    BdRun run = load(model, m_disc, 1, true, false);
    QVERIFY(!run.result);
    QCOMPARE(run.boxes.size(), 1);
    QCOMPARE(run.boxes.at(0).kind, BqMessageBoxRecord::Question);
    QCOMPARE(run.boxes.at(0).text,
             QStringLiteral("To load another Blu-ray item, the loaded one will be removed. Are you "
                            "sure to continue?"));
    // No progress dialog either: the question comes before any reading, so a No costs nothing.
    QVERIFY(run.dialogs.isEmpty());
    QCOMPARE(shownDisc(model), firstFiles.data());
    QVERIFY(first);

    // Accepted: both nodes of the old disc go.
    run = load(model, m_disc, 1, true, true);
    QVERIFY(run.result);
    QVERIFY(!first);
    QVERIFY(!firstFiles);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.bdLoadMode(), 1);
    QCOMPARE(childNames(shownDisc(model)), (QStringList {"Playlist_800", "Playlist_1"}));
}

// Loading the mode whose node is in the list again: the new node takes the old one's row once
// it arrives (the old one leaves with the model's announcements); a load that brings nothing
// leaves the list as it was.
void TstLoadBd::reloadingTheShownModeReplacesItInItsRow()
{
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(load(model, m_disc, 1).result);
    // Added behind the disc, so a new node that was merely appended would be at row 1 and not at
    // 0.
    auto *file = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(file, -1);
    QPointer<XqBDItem> old = shownDisc(model);
    QCOMPARE(model.virtualRootItem()->itemIndex(old), 0);

    // With "replace" false the old node is not removed up front. It leaves only when its successor
    // arrives, which is why the failing load further down can keep it.
    BdRun run = load(model, m_disc, 1, false);
    QVERIFY(run.result);
    QVERIFY(!old);
    XqBDItem *now = shownDisc(model);
    QVERIFY(now);
    QCOMPARE(model.virtualRootItem()->itemIndex(now), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(childNames(now), (QStringList {"Playlist_800", "Playlist_1"}));

    const QString broken = m_fixtures->damagedPlaylists();
    QVERIFY2(!broken.isEmpty(), qPrintable(m_fixtures->lastError()));
    run = load(model, broken, 1, false);
    QVERIFY(!run.result);
    QCOMPARE(run.failureBoxes, 1);
    // The very same node as before the failed load, not an equal one read anew.
    QCOMPARE(shownDisc(model), now);
    QCOMPARE(model.rowCount(), 2);
}

void TstLoadBd::badInput_data()
{
    QTest::addColumn<QString>("disc");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message"); // the "Load Blu-ray" box's text, or empty
    QTest::addColumn<int>("failureBoxes");
    QTest::addColumn<QStringList>("rows");
    const QString drive = QStringLiteral("Can not read Blu-ray Drive correctly, load Blu-ray "
                                         "Failed.\nPlease check your Blu-ray Drive and make sure "
                                         "your computer can identify it, then load again.");
    const QString empty = m_dir.filePath(QStringLiteral("no-disc"));
    QDir().mkpath(empty);
    const QString noPlaylists = m_dir.filePath(QStringLiteral("no-playlists"));
    // A copy of the good disc with its index and PLAYLIST folder but no playlist in it, which must
    // end in another message than a folder that is no disc.
    if (!QFileInfo::exists(noPlaylists)) {
        FixtureFiles::copyFolder(m_disc, noPlaylists);
        for (const QString &file : QDir(noPlaylists + "/BDMV/PLAYLIST").entryList(QDir::Files))
            QFile::remove(noPlaylists + "/BDMV/PLAYLIST/" + file);
    }
    // A FIFO in place of the first stream file: never opened, never waited on.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo-stream"));
    if (!QFileInfo::exists(fifo)) {
        FixtureFiles::copyFolder(m_disc, fifo);
        const QString stream = fifo + QStringLiteral("/BDMV/STREAM/00001.m2ts");
        // The real file has to go first: mkfifo() fails on a path that exists.
        QFile::remove(stream);
        QCOMPARE(::mkfifo(QFile::encodeName(stream).constData(), 0600), 0);
    }
    const QString streamsOnly = m_fixtures->streamFilesOnly();
    QTest::newRow("no index: stream files load")
        << streamsOnly << 0 << true << "" << 0 << QStringList {"m2ts_1", "m2ts_3", "m2ts_12"};
    // The same folder loads in mode 0 and fails in mode 1, so whether a disc is usable depends on
    // the mode asked for.
    QTest::newRow("no index: no playlist mode")
        << streamsOnly << 1 << false << "Failed to load Blu-ray." << 0 << QStringList {};
    QTest::newRow("no playlist") << noPlaylists << 1 << false << "No valid playlist found." << 0
                                 << QStringList {};
    QTest::newRow("damaged playlist: the others load")
        << m_fixtures->damagedPlaylist() << 1 << true << "" << 0 << QStringList {"Playlist_1"};
    // One damaged playlist is passed over without a word, as the row above shows. When none can be
    // read, the failure box appears and no plain message.
    QTest::newRow("every playlist damaged")
        << m_fixtures->damagedPlaylists() << 1 << false << "" << 1 << QStringList {};
    QTest::newRow("damaged clip information: its playlist goes")
        << m_fixtures->damagedClipInfo() << 1 << true << "" << 0 << QStringList {"Playlist_1"};
    QTest::newRow("damaged clip information: the stream file still loads")
        << m_fixtures->damagedClipInfo() << 0 << true << "" << 0
        << QStringList {"m2ts_1", "m2ts_3", "m2ts_12"};
    QTest::newRow("playlist naming a missing clip")
        << m_fixtures->missingClip() << 1 << true << "" << 0
        << QStringList {"Playlist_800", "Playlist_1"};
    // The FIFO stands for 00001.m2ts. That costs m2ts_1 in the next row and Playlist_800 in this
    // one, while Playlist_1 still loads.
    QTest::newRow("FIFO for a stream file: playlists")
        << fifo << 1 << true << "" << 0 << QStringList {"Playlist_1"};
    QTest::newRow("FIFO for a stream file: stream files")
        << fifo << 0 << true << "" << 0 << QStringList {"m2ts_3", "m2ts_12"};
    // An encrypted disc ends in the failure box in both modes, and isBDEncrypted() is what sets it
    // apart from a damaged one.
    QTest::newRow("encrypted: playlists")
        << m_fixtures->encryptedDisc() << 1 << false << "" << 1 << QStringList {};
    QTest::newRow("encrypted: stream files")
        << m_fixtures->encryptedDisc() << 0 << false << "" << 1 << QStringList {};
    QTest::newRow("no disc: playlists") << empty << 1 << false << drive << 0 << QStringList {};
    QTest::newRow("no disc: stream files") << empty << 0 << false << drive << 0 << QStringList {};
}

void TstLoadBd::badInput()
{
    QFETCH(QString, disc);
    QFETCH(int, mode);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(int, failureBoxes);
    QFETCH(QStringList, rows);
    // A fixture that could not be built returns an empty path. Without this check it would look
    // like a disc that fails to load.
    QVERIFY2(!disc.isEmpty(), qPrintable(m_fixtures->lastError()));
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A row that was there before the load, to show that a failing disc takes nothing else with
    // it.
    auto *file = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(file, -1);
    const BdRun run = load(model, disc, mode);
    QCOMPARE(run.result, result);
    QCOMPARE(run.failureBoxes, failureBoxes);
    if (message.isEmpty()) {
        QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    } else {
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes.at(0).title, QStringLiteral("Load Blu-ray"));
        QCOMPARE(run.boxes.at(0).text, message);
    }
    // The list keeps what it had; a load that worked adds its disc node.
    QCOMPARE(model.virtualRootItem()->item(0), file);
    // The file row alone after a failure, or the file row and one disc node.
    QCOMPARE(model.rowCount(), rows.isEmpty() ? 1 : 2);
    // After a failure there is no node, and childNames() of null is the empty list that the row
    // expects.
    QCOMPARE(childNames(shownDisc(model)), rows);
    // The mode is recorded only when something was loaded; a failed attempt leaves -1.
    QCOMPARE(model.bdLoadMode(), rows.isEmpty() ? -1 : mode);
    QCOMPARE(model.isBDEncrypted(), disc == m_fixtures->encryptedDisc());
}

void TstLoadBd::newVersionBoxOffersSupport_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Contact Us") << 1;
    QTest::newRow("Cancel") << 0;
}

void TstLoadBd::newVersionBoxOffersSupport()
{
    QFETCH(int, answer);
    const QUrl support(BqProductInfo::instance()->supportUrl());
    UrlCatcher catcher;
    // Takes over the scheme of the support address for the whole process, so that Contact Us lands
    // in the catcher and opens no browser.
    QDesktopServices::setUrlHandler(support.scheme(), &catcher, "open");
    XqVideoModel model;
    wire(model);
    QString title;
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 60000); });
    driver.on(QStringLiteral("vornMessageBox"), [&](BqDialogBase *box) {
        title = box->windowTitle();
        return answer;
    });
    // Called directly and not through load(), because the test needs the failure box's title,
    // which load() does not collect.
    QVERIFY(!model.appendBD(m_fixtures->damagedPlaylists(), false, profile(), nullptr, 1, true,
                            nullptr));
    // The catcher is a local object, so it must be unregistered before it goes out of scope.
    QDesktopServices::unsetUrlHandler(support.scheme());
    QCOMPARE(title, BqProductInfo::instance()->productName());
    // Answer 1 opens the support address exactly once; answer 0 opens nothing.
    QCOMPARE(catcher.opened, answer == 1 ? QList<QUrl> {support} : QList<QUrl> {});
}

void TstLoadBd::cancelAfterTheFirstDeliveryKeepsIt()
{
    XqVideoModel model;
    wire(model);
    // Set by the function given to load() below. It turns null when the dialog is gone, so a row
    // inserted later finds nothing to click.
    QPointer<XqAddDVDProcessingDlg> shown;
    // The user cancels while the first playlist is taken in: no further playlist starts.
    connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] {
        if (shown)
            shown->findChild<QAbstractButton *>(QStringLiteral("btnCancel"))->click();
    });
    const BdRun run = load(model, m_disc, 1, true, true,
                           [&](XqAddDVDProcessingDlg *dialog) { shown = dialog; });
    // A cancel after something has arrived counts as success and shows no "User canceled." box;
    // what came stays in the list.
    QVERIFY(run.result);
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    QCOMPARE(childNames(shownDisc(model)), QStringList {"Playlist_800"});
}

void TstLoadBd::cancelledLoaderStopsAtOnce()
{
    // Cancelled before it starts: the run ends before it reads anything, as a success that
    // hands nothing over.
    XqVideoModel model;
    wire(model);
    // A bare loader without the model's dialog, so that the cancel can be placed with certainty
    // before start().
    XqLoadBDThread loader;
    loader.setLoadParam(QString(), m_disc, 1, &model, false, profile());
    QSignalSpy lost(&loader, &XqLoadBDThread::BDLost);
    QSignalSpy items(&loader, &XqLoadBDThread::LoadedBDItems);
    // The request has to survive start(): a run that cleared the flag when it begins would read
    // the disc.
    loader.userCanceled();
    loader.start();
    // wait() returns false when the time is up, so a loader that ignores the cancel fails here.
    QVERIFY(loader.wait(30000));
    QVERIFY(loader.isSucceeded());
    QCOMPARE(loader.resultMessage(), QStringLiteral("Succeed."));
    QCOMPARE(lost.count(), 0);
    QCOMPARE(items.count(), 0);

    // Cancelled before anything was delivered, on a disc that reads well.
    XqVideoModel other;
    wire(other);
    // Unlike the first half, this one is a race: the first playlist may or may not arrive before
    // the cancel does. Both outcomes are therefore accepted, each with its own rule.
    const BdRun run = load(other, m_disc, 1, true, true,
                           [](XqAddDVDProcessingDlg *dialog) { dialog->setUserCanceled(true); });
    // Whenever the cancel reaches the loader, the list holds what came and nothing else.
    if (run.result) {
        QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxTexts().join('\n')));
    } else {
        QCOMPARE(run.boxes.size(), 1);
        // Only a cancel that left nothing to keep is reported to the user, and then the list stays
        // empty.
        QCOMPARE(run.boxes.at(0).text, QStringLiteral("User canceled."));
        QCOMPARE(other.rowCount(), 0);
    }
}

void TstLoadBd::runThatDeliversNothingDeletesItsNode()
{
    XqVideoModel model;
    wire(model);
    WatchedLoader loader;
    // All playlists of this disc are damaged, so the run makes its node but never has a row to put
    // in it.
    loader.setLoadParam(QString(), m_fixtures->damagedPlaylists(), 1, &model, false, profile());
    QSignalSpy lost(&loader, &XqLoadBDThread::BDLost);
    loader.start();
    QVERIFY(loader.wait(60000));
    QVERIFY(!loader.isSucceeded());
    // The loader files a disc without one readable playlist under this flag, apart from a lost
    // drive, for which BDLost would be emitted.
    QVERIFY(loader.isNewBDVersion());
    QCOMPARE(lost.count(), 0);
    // The node was made, handed to no one, and deleted by the run.
    QVERIFY(loader.made);
    // Null after "made" was true means deleted. Since no one was given the node, the run is the
    // only one that can delete it.
    QVERIFY(!loader.node);
}

void TstLoadBd::dialogEndedEarlyStillWaitsForTheLoader()
{
    // Something other than the loader's end closes the progress dialog at once: the loader
    // still runs and hands playlists over. It is waited for, never cut short.
    XqVideoModel model;
    wire(model);
    DialogDriver driver;
    // Returns at once without running the dialog's loop, as if the dialog had been ended from
    // outside.
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"), [](BqDialogBase *) { return 0; });
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    BqMessageBox::clearRecords();
    // The loader uses the model and the profile, so returning while it runs would leave it with
    // objects the caller may delete. Both playlists being there shows that the call waited.
    QVERIFY(model.appendBD(m_disc, false, profile(), nullptr, 1, true, nullptr));
    QVERIFY(BqMessageBox::records().isEmpty());
    QCOMPARE(childNames(shownDisc(model)), (QStringList {"Playlist_800", "Playlist_1"}));
}

void TstLoadBd::discLeavesTheDrive_data()
{
    QTest::addColumn<bool>("discThereAtFirst");
    QTest::newRow("before the first playlist") << false;
    QTest::newRow("after the first playlist") << true;
}

void TstLoadBd::discLeavesTheDrive()
{
    QFETCH(bool, discThereAtFirst);
    BqFileUtils::DriveInfo drive;
    drive.optical = true;
    // False in the first row, so the drive is empty before anything is read; true in the second,
    // where the handler below empties it during the load.
    drive.bdInDrive = discThereAtFirst;
    // Makes the ordinary folder look like a disc in an optical drive, since a test cannot eject a
    // real one.
    BqFileUtils::setTestDrive(m_disc, drive);
    XqVideoModel model;
    wire(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *file = new XqVideoItem(&model);
    // Inserted before the connection below is made, otherwise this row would already empty the
    // drive.
    model.virtualRootItem()->insertChildItem(file, -1);
    // Fires when the first playlist's node enters the list, which puts the loss between two
    // playlists.
    connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] {
        BqFileUtils::DriveInfo emptyDrive;
        emptyDrive.optical = true;
        BqFileUtils::setTestDrive(m_disc, emptyDrive);
    });
    const BdRun run = load(model, m_disc, 1);
    // Differs from a cancel: playlists that have already arrived are not kept, because their files
    // can no longer be read.
    QVERIFY(!run.result);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY2(run.boxes.at(0).text.startsWith(QStringLiteral("Can not read Blu-ray Drive")),
             qPrintable(run.boxes.at(0).text));
    // Every Blu-ray row is gone; the file row stays.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.virtualRootItem()->item(0), file);
    QVERIFY(!model.hasBDItem());
    // The model is back in the state without a disc, so a later load asks no question about
    // replacing one.
    QCOMPARE(model.bdLoadMode(), -1);
}

void TstLoadBd::bdLostDeletesANodeOnce()
{
    XqVideoModel model;
    wire(model);
    // A node that never reached the list.
    QPointer<XqBDItem> stray = new XqBDItem(&model);
    // The node is not in the list, so there is no row to remove, but it must still be deleted, as
    // no one else holds it.
    model.onBDLost(stray);
    QVERIFY(!stray);
    // The node in the list: removed and deleted once, with the other mode's node.
    QVERIFY(load(model, m_disc, 1).result);
    // Both nodes exist from here on. After the switch back, the stream file node held in "shown"
    // is the one waiting outside the list.
    QVERIFY(model.changeLoadBDMode(0));
    QPointer<XqBDItem> shown = shownDisc(model);
    QVERIFY(model.changeLoadBDMode(1));
    QPointer<XqBDItem> current = shownDisc(model);
    model.onBDLost(current);
    QVERIFY(!current);
    QVERIFY(!shown);
    QCOMPARE(model.rowCount(), 0);
    // A null node on an empty list must be accepted and do nothing.
    model.onBDLost(nullptr);
}

// A delivery without its disc node would leave its items to no one.
void TstLoadBd::itemsWithoutTheirNodeAreDeleted()
{
    XqVideoModel model;
    wire(model);
    // Made without a parent, so nothing would delete it if the model did not take charge of it.
    QPointer<XqBDMediaItem> item = new XqBDMediaItem(&model, nullptr);
    QList<XqVideoModelItem *> items {item.data()};
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.onLoadedBDItems(1, nullptr, &items, m_disc, true);
    QVERIFY(!item);
    // The list is emptied too, so that the sender is not left with pointers to deleted items.
    QVERIFY(items.isEmpty());
    QCOMPARE(inserted.count(), 0);
    // A delivery that was thrown away does not count as a load, so the mode stays -1.
    QCOMPARE(model.bdLoadMode(), -1);
}

void TstLoadBd::removingEveryBlurayRow()
{
    XqVideoModel model;
    wire(model);
    QVERIFY(load(model, m_disc, 1).result);
    QVERIFY(model.changeLoadBDMode(0));
    QPointer<XqBDItem> streamFiles = shownDisc(model);
    QVERIFY(model.changeLoadBDMode(1));
    QPointer<XqBDItem> playlists = shownDisc(model);
    XqVideoModelItem *next = nullptr;
    // Removes and deletes only the node in the list. The other mode's node outlives it, as the
    // checks below show.
    QVERIFY(model.removeBDItem(next));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!playlists);
    // The node waiting outside the list goes with removeAll (and with the model).
    QVERIFY(streamFiles);
    auto *file = new XqVideoItem(&model);
    model.virtualRootItem()->insertChildItem(file, -1);
    // Takes the file row and also the waiting node, which no row of the list points to any more.
    QVERIFY(model.removeAll());
    QVERIFY(!streamFiles);
    QCOMPARE(model.bdLoadMode(), -1);
    // With nothing left to remove the call still returns true, and there is no next row to select.
    QVERIFY(model.removeBDItem(next));
    QVERIFY(!next);
}

QTEST_MAIN(TstLoadBd)
#include "tst_loadbd.moc"
