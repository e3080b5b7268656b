// Conversion preparation: the three checks before a run, and the list of work with its
// estimated time, the titles-or-chapters question and the overwrite safety of a run.
#include "editfixtures.h"

#include "dialogdriver.h"
#include "xqconvertfileoverwritedlg.h"

#include <bqdialogbase.h>
#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <bqsettings.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;

namespace {
// init() puts both settings back before every data row: the question is switched on, and the
// stored choice becomes the text "untouched". A run stores a bool there, so finding that text
// afterwards proves that nothing was written.
const QString kShowKey = QStringLiteral("DVD/onlytitledlgshow");
const QString kChoiceKey = QStringLiteral("DVD/onlytitleout");
// The null entry ends the list. The output name stands second, so its values are read at column 1
// of a row.
const char *const kColumns[]
    = {XqVideoModelItem::xqvideo_column_name, XqVideoModelItem::xqvideo_column_output, nullptr};

// An empty result means either that the item has no output n or that its file field is still
// blank, which is how the tests recognise an output that was not prepared. The "ufile:" prefix
// stays in the result.
QString fileOf(XqVideoModelItem *item, int n = 0)
{
    COOutput *output = item->output(n, false);
    return output ? QString::fromUtf8(xqReadFixedField(output->file)) : QString();
}

// An invalid index becomes "<given>", so an entry that was in the list before the run can be told
// from those the run appended. The item is only used once its index has proved valid.
QStringList namesOf(const QList<QModelIndex> &list)
{
    QStringList names;
    for (const QModelIndex &index : list) {
        auto *item = static_cast<XqVideoModelItem *>(index.internalPointer());
        names << (index.isValid() ? itemName(item) : QStringLiteral("<given>"));
    }
    return names;
}

// Writes straight into the fixed field of output 0, past any profile. The output is not tested for
// null, so the item must already have one.
void setVideoCodec(XqVideoModelItem *item, const QByteArray &codec)
{
    xqWriteFixedField(item->output(0, false)->videoCodec, codec);
}

// One createConvertItemList on an empty list and no time.
struct Run
{
    bool done = false;
    QList<QModelIndex> list;
    double time = 0;
};

// Starting from an empty list and zero time means that the result holds only what this run added.
// A refused run still returns the list and time gathered up to the refusal.
Run prepareRun(XqVideoModel &model, const QString &outputFolder, bool estimate = true)
{
    Run run;
    run.done = model.createConvertItemList(run.list, run.time, nullptr, outputFolder, estimate);
    return run;
}

// Answers the titles-or-chapters question: the choice, whether to ask again, and the
// dialog's result.
DialogDriver::Handler answerOnlyTitle(bool onlyTitle, bool showAgain, int result)
{
    // The arguments are captured by value because the handler runs later, when the dialog opens,
    // after this function has returned.
    return [=](BqDialogBase *dialog) {
        // Any result other than 1 leaves the controls as the dialog set them, so a cancelled
        // dialog carries no choice.
        if (result == 1) {
            auto *choice = dialog->findChild<QAbstractButton *>(onlyTitle ? "chkonlytitleout"
                                                                          : "chknottitleout");
            choice->setChecked(true);
            // The box means "do not show again", the opposite of showAgain, hence the negation.
            dialog->findChild<QAbstractButton *>("chkBoxHide")->setChecked(!showAgain);
        }
        return result;
    };
}
} // namespace

// Each test builds its own model in a ListFixture, so rows and check states cannot pass from one
// data row to the next. The settings, the message box responder and records, and the forced codec
// answers are static or shared through a singleton, and have to be put back: init() does it for
// all but the codecs, which codecPackages() resets itself. Dialogs are answered by a DialogDriver,
// which also records the names of those that opened. It is created before the call under test, so
// that an unexpected dialog shows up in seen().
class TestConvertPrep : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void anythingToConvert_data();
    void anythingToConvert();
    void cannotConvertLists_data();
    void cannotConvertLists();
    void codecPackages_data();
    void codecPackages();
    void conversionList_data();
    void conversionList();
    void titlesOrChaptersAskedOncePerRun_data();
    void titlesOrChaptersAskedOncePerRun();
    void titlesOrChaptersWithoutQuestion_data();
    void titlesOrChaptersWithoutQuestion();
    void titlesWithoutChaptersAreNotAsked();
    void outputsOfOneRunNeverShareAFile();
    void listedInputIsRenamedWhateverTheAnswer();
    void runStartsWithoutTheLastRunsAnswer();
    void refusedPreparationEndsTheRun();

private:
    // Valid only between init() and cleanup(), because m_out is null outside them.
    QString outputFolder() const { return m_out->path(); }

    QTemporaryDir m_home;
    // Held by pointer so that each data row gets a new, empty folder. A file left by an earlier
    // row would raise an overwrite question or change a file name in a later one.
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestConvertPrep::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_home.isValid());
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

// Qt Test calls this before every data row, not just once per test function.
void TestConvertPrep::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    BqMessageBox::clearRecords();
    // codecPackages() installs a responder that gives its own answer. Without this line that
    // answer would stay in force for the tests after it.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    BqSettings::instance()->setApplicationParam(kShowKey, true);
    BqSettings::instance()->setApplicationParam(kChoiceKey, QStringLiteral("untouched"));
}

void TestConvertPrep::cleanup()
{
    // Destroying the QTemporaryDir also removes the folder with the files the test put there.
    m_out.reset();
}

void TestConvertPrep::anythingToConvert_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("anything");
    QTest::newRow("an empty list") << "empty" << false;
    QTest::newRow("the only row unchecked") << "unchecked row" << false;
    QTest::newRow("a disc node with one checked title") << "one title" << true;
    QTest::newRow("a row whose two outputs are unchecked") << "outputs unchecked" << false;
    QTest::newRow("a row with one of two outputs checked") << "one output" << true;
    QTest::newRow("a checked merged item") << "merged" << true;
}

// A list name that matches no branch, such as "empty", leaves the model without rows.
void TestConvertPrep::anythingToConvert()
{
    QFETCH(QString, list);
    QFETCH(bool, anything);
    ListFixture f(m_home.path());
    if (list == "unchecked row") {
        f.addFile("/v/a.mp4", 10)->setCheckState(Qt::Unchecked);
    } else if (list == "one title") {
        XqDVDItem *disc = f.addDisc({0, 0, 0});
        // Unchecking the disc clears its titles, and checking one again leaves the disc partially
        // checked. The expected true therefore requires the check to look below a node that is not
        // fully checked itself.
        disc->setCheckState(Qt::Unchecked);
        disc->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(disc->checkState(), Qt::PartiallyChecked);
    } else if (list == "outputs unchecked" || list == "one output") {
        XqVideoItem *row = f.addFile("/v/a.mp4", 10);
        row->addOutputItem();
        // The row is cleared first and one output checked afterwards. In the other order,
        // unchecking the row would clear the output again and both cases would test the same
        // thing.
        row->setCheckState(Qt::Unchecked);
        if (list == "one output")
            outputsOf(row->outputContainer())[1]->setCheckState(Qt::Checked);
    } else if (list == "merged") {
        XqVideoItem *a = f.addFile("/v/a.mp4", 10);
        XqVideoItem *b = f.addFile("/v/b.mp4", 10);
        rootOf(f.model)->insertChildItem(f.makeMerged({a, b}), -1);
        // The inputs are unchecked once the merged item exists, so that it is the only thing left
        // to convert.
        a->setCheckState(Qt::Unchecked);
        b->setCheckState(Qt::Unchecked);
    }
    QCOMPARE(f.model.canPerformConvert(), anything);
}

void TestConvertPrep::cannotConvertLists_data()
{
    QTest::addColumn<bool>("refusersChecked");
    QTest::newRow("refusing items checked") << true;
    QTest::newRow("refusing items unchecked") << false;
}

void TestConvertPrep::cannotConvertLists()
{
    QFETCH(bool, refusersChecked);
    ListFixture f(m_home.path());
    // Output paths of 260 characters pass, 261 do not: folder + "/" + name + ".mp4".
    const int room = 260 - int(outputFolder().size()) - 1 - 4;
    // With a folder path of 20 characters, room is 260 - 20 - 1 - 4 = 235. A name of 235 gives a
    // path of exactly 260, and one of 236 gives 261.
    XqVideoItem *fits = f.addFile("/v/fits.mp4", 10);
    fits->firstOutputItem()->setOutputName(QString(room, QLatin1Char('f')));
    XqVideoItem *tooLong = f.addFile("/v/long.mp4", 10);
    tooLong->firstOutputItem()->setOutputName(QString(room + 1, QLatin1Char('l')));
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    XqVideoItem *b = f.addFile("/v/b.mp4", 10);
    // Appended merged items have no profile yet.
    QVERIFY(f.model.appendMergedItem({f.indexOf(a), f.indexOf(b)}));
    // Index 4 is the merged item, since four file rows were added before it.
    XqVideoModelItem *merged = rootOf(f.model)->item(4);
    // Unchecked items are not examined: the same two rows that cause a refusal when checked let
    // the call return true without a dialog.
    if (!refusersChecked) {
        tooLong->setCheckState(Qt::Unchecked);
        merged->setCheckState(Qt::Unchecked);
    }

    DialogDriver driver;
    QList<ShownList> shown;
    recordFailureLists(driver, shown);
    QCOMPARE(f.model.isAllItemsConvertable(nullptr, outputFolder()), !refusersChecked);
    if (!refusersChecked) {
        QVERIFY(driver.seen().isEmpty());
        return;
    }
    // Both refusals are collected into one dialog, in list order, instead of stopping at the
    // first. The rows name an item by its source file, long.mp4, and not by its output name.
    QCOMPARE(driver.seen(), QStringList {"XqFileCannotConvertDlg"});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("Conversion"));
    QCOMPARE(shown[0].text, QString("Could not perform conversion for the following file(s):"));
    QCOMPARE(shown[0].rows,
             QStringList({"long.mp4 | File path surpass the limitation of system.",
                          "Merge | Output profile is empty."}));
}

// Only Yes lets the run go on; No and Cancel both stop it. Rows that expect no question carry the
// answer No, so a question asked by mistake would also turn the expected true into false.
void TestConvertPrep::codecPackages_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goOn");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("missing, go on")
        << QByteArray("qtv_prores_422") << false << true << yes << true << true;
    QTest::newRow("missing, stop")
        << QByteArray("qtv_prores_422") << false << true << no << true << false;
    QTest::newRow("missing, closed")
        << QByteArray("qtv_prores_422") << false << true << cancel << true << false;
    QTest::newRow("the bare prefix")
        << QByteArray("qtv_hdv_") << false << true << yes << true << true;
    QTest::newRow("a longer name on a short prefix")
        << QByteArray("qtv_dvcpro50") << false << true << no << true << false;
    QTest::newRow("installed") << QByteArray("qtv_prores_422") << true << true << no << false
                               << true;
    QTest::newRow("capital letters are another codec")
        << QByteArray("QTV_PRORES_422") << false << true << no << false << true;
    QTest::newRow("an ordinary codec")
        << QByteArray("libx264") << false << true << no << false << true;
    QTest::newRow("on an unchecked row")
        << QByteArray("qtv_imx_50") << false << false << no << false << true;
}

void TestConvertPrep::codecPackages()
{
    QFETCH(QByteArray, codec);
    QFETCH(bool, installed);
    QFETCH(bool, checked);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, goOn);
    ListFixture f(m_home.path());
    // This row keeps the codec of its default profile and stands before the one under test, so the
    // check has to go past the first row to find it.
    f.addFile("/v/a.mp4", 10);
    XqDVDItem *disc = f.addDisc({2});
    // Below a fully checked title the chapters are not looked at.
    setVideoCodec(static_cast<XqDVDTitleItem *>(disc->item(0))->chapterContainer()->item(0),
                  "qtv_aic");
    XqVideoItem *row = f.addFile("/v/b.mp4", 10);
    setVideoCodec(row, codec);
    if (!checked)
        row->setCheckState(Qt::Unchecked);
    // The codec is forced missing for the ordinary and the capital-letter names too, yet no
    // question is expected there. The name decides first, and whether the codec is installed
    // matters only for a name that matches.
    MediaEngine::forceCPVideoCodecExist(QString::fromLatin1(codec), installed);
    MediaEngine::forceCPVideoCodecExist("qtv_aic", false);
    BqMessageBox::setResponder(
        [answer](const BqMessageBoxRecord &) { return QMessageBox::StandardButton(answer); });

    QCOMPARE(f.model.isAllPlugInsCheckOK(nullptr), goOn);
    // The forced answers live in MediaEngine and outlast the fixture, so both are withdrawn before
    // the results are examined.
    MediaEngine::forceCPVideoCodecExist(QString::fromLatin1(codec), std::nullopt);
    MediaEngine::forceCPVideoCodecExist("qtv_aic", std::nullopt);
    const QList<BqMessageBoxRecord> boxes = BqMessageBox::records();
    // The chapter's codec is forced missing in every data row. In rows that expect no question, a
    // count of zero shows that the chapter was passed over.
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    if (!asked)
        return;
    QCOMPARE(boxes[0].kind, BqMessageBoxRecord::Question);
    QCOMPARE(boxes[0].title, QString("Conversion"));
    QVERIFY(boxes[0].text.contains("ProAppsQTCodecs.dmg"));
    QVERIFY(boxes[0].text.contains("continue converting"));
    QCOMPARE(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes[0].defaultButton, QMessageBox::No);
    // Cancel is not among the buttons. It is what closing the box returns, and it stops the run
    // just as No does.
    QCOMPARE(boxes[0].escapeButton, QMessageBox::Cancel);
}

// Both totals start from the 7 seconds the caller passes in. Plain lengths add 210 to reach 217;
// the estimate counts half of every length, 105, and gives 112.
void TestConvertPrep::conversionList_data()
{
    QTest::addColumn<bool>("estimate");
    QTest::addColumn<double>("time");
    // Seconds per item in list order, with estimate: a 10 s row counts 5; the 20 s row with
    // two outputs 2 x 10; tracks of 40 and 50 s; the merged item of 10 and 20 s; two 2 s
    // segments; a merging clip of 4 and 2 s; a 30 s row with one of two outputs checked.
    QTest::newRow("estimated") << true << 7.0 + 5 + 20 + 20 + 25 + 15 + 1 + 1 + 3 + 15;
    QTest::newRow("plain lengths") << false << 7.0 + 10 + 40 + 40 + 50 + 30 + 2 + 2 + 6 + 30;
}

// The list holds one of each kind of item, created in the order in which the run is expected to
// list them.
void TestConvertPrep::conversionList()
{
    QFETCH(bool, estimate);
    QFETCH(double, time);
    ListFixture f(m_home.path());
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    XqVideoItem *b = f.addFile("/v/b.mp4", 20);
    b->addOutputItem();
    // The second output gets an audio profile and a name of its own, so its file, b-sound.mp3,
    // cannot clash with b.mp4 from the first.
    outputsOf(b->outputContainer())[1]->init(f.profile(Mp3Audio), "b-sound");
    f.addFile("/v/unchecked.mp4", 20)->setCheckState(Qt::Unchecked);
    XqCUEItem *sheet = f.addSheet("/a/album.flac", {40, 50});
    XqMergedItem *merged = f.makeMerged({a, b});
    rootOf(f.model)->insertChildItem(merged, -1);
    // Without merging, each segment is a work item of its own and the clip is not listed. With
    // merging, below, the clip is one item whose length is the sum of its segments, 4 + 2 = 6
    // seconds.
    XqTrimItem *clip = f.makeClip(a, false, {{0, 2}, {4, 6}});
    QVERIFY(f.model.appendTrimItem(clip));
    XqTrimItem *mergingClip = f.makeClip(b, true, {{0, 4}, {10, 12}});
    QVERIFY(f.model.appendTrimItem(mergingClip));
    XqVideoItem *d = f.addFile("/v/d.mp4", 30);
    d->addOutputItem();
    outputsOf(d->outputContainer())[1]->init(f.profile(Mp3Audio), "d-sound");
    // One output is still checked, so the row stays in the list but counts its 30 seconds only
    // once.
    outputsOf(d->outputContainer())[0]->setCheckState(Qt::Unchecked);

    DialogDriver driver;
    // The list starts with one entry and the total at 7 to show that the call appends and adds. A
    // caller that wants a fresh result must clear both itself.
    QList<QModelIndex> list {QModelIndex()};
    double total = 7;
    QVERIFY(f.model.createConvertItemList(list, total, nullptr, outputFolder(), estimate));
    // The list grows from what it was given; each item is listed once, output rows never.
    QCOMPARE(namesOf(list),
             QStringList({"<given>", "a.mp4", "b.mp4", "album.flac", "album.flac", "Joined",
                          "a-Segment 1", "a-Segment 2", "Clip-b", "d.mp4"}));
    // Both tracks carry the name album.flac, so only the pointer tells which of them is listed
    // first.
    QCOMPARE(list[3].internalPointer(), sheet->item(0));
    QCOMPARE(list[9].internalPointer(), d);
    QCOMPARE(total, time);
    QVERIFY(driver.seen().isEmpty());

    // Every checked output was prepared with its file; the unchecked one was not.
    const QString folder = "ufile:" + outputFolder() + "/";
    QCOMPARE(fileOf(a), folder + "a.mp4");
    QCOMPARE(fileOf(b, 0), folder + "b.mp4");
    QCOMPARE(fileOf(b, 1), folder + "b-sound.mp3");
    QCOMPARE(fileOf(sheet->item(1)), folder + "Track 2.mp3");
    QCOMPARE(fileOf(merged), folder + "Joined.mp4");
    QCOMPARE(fileOf(clip->item(1)), folder + "a-Segment 2.mp4");
    QCOMPARE(fileOf(mergingClip), folder + "Clip-b.mp4");
    QCOMPARE(fileOf(d, 0), QString());
    QCOMPARE(fileOf(d, 1), folder + "d-sound.mp3");
}

// Chapters give 2 + 3 + 1 = 6 entries. Titles give 2 whole titles and the single chapter of the
// third, 3 in all. Cancelling also gives 3, because the model's own choice, titles, stays in force
// and the run still goes on.
void TestConvertPrep::titlesOrChaptersAskedOncePerRun_data()
{
    QTest::addColumn<bool>("onlyTitle");
    QTest::addColumn<bool>("showAgain");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QVariant>("storedChoice");
    QTest::addColumn<bool>("storedShow");
    // Two fully checked titles of 2 and 3 chapters and a third, partially checked one of
    // which one chapter is chosen.
    QTest::newRow("chapters, ask again") << false << true << 1 << 6 << QVariant(false) << true;
    QTest::newRow("titles, do not ask again") << true << false << 1 << 3 << QVariant(true) << false;
    QTest::newRow("cancelled: nothing stored")
        << false << false << 0 << 3 << QVariant("untouched") << true;
}

void TestConvertPrep::titlesOrChaptersAskedOncePerRun()
{
    QFETCH(bool, onlyTitle);
    QFETCH(bool, showAgain);
    QFETCH(int, result);
    QFETCH(int, listed);
    QFETCH(QVariant, storedChoice);
    QFETCH(bool, storedShow);
    ListFixture f(m_home.path());
    XqDVDItem *disc = f.addDisc({2, 3, 2});
    static_cast<XqDVDTitleItem *>(disc->item(2))
        ->chapterContainer()
        ->item(0)
        ->setCheckState(Qt::Unchecked);
    DialogDriver driver;
    bool presetChoice = false;
    driver.on("XqDVDOnlyTitleConvertDlg", [&](BqDialogBase *dialog) {
        // Read before the answer is applied, since answerOnlyTitle() may change this very button.
        presetChoice = dialog->findChild<QAbstractButton *>("chkonlytitleout")->isChecked();
        return answerOnlyTitle(onlyTitle, showAgain, result)(dialog);
    });

    QList<QModelIndex> list;
    double time = 0;
    QVERIFY(f.model.createConvertItemList(list, time, nullptr, outputFolder(), true));
    QCOMPARE(driver.seen(), QStringList {"XqDVDOnlyTitleConvertDlg"});
    // The dialog starts from the model's choice.
    QVERIFY(presetChoice);
    QCOMPARE(list.size(), listed);
    // After a cancel the model keeps true, although that data row carries false as its choice.
    QCOMPARE(f.model.isOnlyTitleOut(), result == 1 ? onlyTitle : true);
    BqSettings *settings = BqSettings::instance();
    QCOMPARE(settings->applicationParam(kChoiceKey), storedChoice);
    QCOMPARE(settings->applicationParam(kShowKey).toBool(), storedShow);

    // The next run asks again unless the user said not to.
    list.clear();
    QVERIFY(f.model.createConvertItemList(list, time, nullptr, outputFolder(), true));
    // The count covers both runs: 1 from the first, plus 1 more if the question is still switched
    // on.
    QCOMPARE(driver.seen().size(), storedShow ? 2 : 1);
}

void TestConvertPrep::titlesOrChaptersWithoutQuestion_data()
{
    QTest::addColumn<bool>("onlyTitle");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("titles") << true << QStringList {"1", "2"};
    QTest::newRow("chapters") << false << QStringList {"1:1", "1:2", "2:1", "2:2"};
}

void TestConvertPrep::titlesOrChaptersWithoutQuestion()
{
    QFETCH(bool, onlyTitle);
    QFETCH(QStringList, listed);
    ListFixture f(m_home.path());
    f.addDisc({2, 2});
    // With the question switched off, the choice comes from the model. The stored setting still
    // holds "untouched" here and plays no part.
    BqSettings::instance()->setApplicationParam(kShowKey, false);
    f.model.setOnlyTitleOut(onlyTitle);
    DialogDriver driver;
    const Run run = prepareRun(f.model, outputFolder());
    QVERIFY(run.done);
    QVERIFY(driver.seen().isEmpty());
    QStringList numbers;
    // The part after "//" is the title number, followed by a colon and the chapter number for a
    // chapter, so "1:2" is the second chapter of title 1.
    for (const QModelIndex &index : run.list)
        numbers << mainPath(static_cast<XqVideoModelItem *>(index.internalPointer()))
                       .section(QLatin1String("//"), 1);
    QCOMPARE(numbers, listed);
}

void TestConvertPrep::titlesWithoutChaptersAreNotAsked()
{
    ListFixture f(m_home.path());
    XqDVDItem *disc = f.addDisc({0, 0, 2});
    // A title with two outputs has a child row, its output node, but no chapters; another
    // has an empty chapter node; the third has only some chapters chosen.
    auto *twoOutputs = static_cast<XqDVDTitleItem *>(disc->item(0));
    twoOutputs->addOutputItem();
    outputsOf(twoOutputs->outputContainer())[1]->init(f.profile(Mp3Audio), "title-sound");
    // Called for its side effect: asking for the container creates the node, which stays empty
    // because the title has no chapters.
    static_cast<XqDVDTitleItem *>(disc->item(1))->chapterContainer();
    auto *partial = static_cast<XqDVDTitleItem *>(disc->item(2));
    partial->chapterContainer()->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(partial->checkState(), Qt::PartiallyChecked);

    DialogDriver driver;
    // The partly checked title raises no question either: its chosen chapter is listed by itself,
    // whatever the titles-or-chapters choice.
    const Run run = prepareRun(f.model, outputFolder(), false);
    QVERIFY(run.done);
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(run.list.size(), 3);
    QCOMPARE(run.list[0].internalPointer(), twoOutputs);
    QCOMPARE(run.list[1].internalPointer(), disc->item(1));
    QCOMPARE(run.list[2].internalPointer(), partial->chapterContainer()->item(0));
    // The title's two outputs, converted whole, were both prepared.
    QVERIFY(fileOf(twoOutputs, 0).endsWith("/DISC_Title_1.mp4"));
    QVERIFY(fileOf(twoOutputs, 1).endsWith("/title-sound.mp3"));
    // Plain lengths: the first title's 60 seconds count twice for its two outputs, the second
    // title adds 60 and the single chapter 30, which makes 210.
    QCOMPARE(run.time, 2 * 60.0 + 60 + 30);
}

void TestConvertPrep::outputsOfOneRunNeverShareAFile()
{
    ListFixture f(m_home.path());
    f.model.setShownColumns(kColumns);
    XqVideoItem *x = f.addFile("/v/x.mp4", 10);
    XqVideoItem *y = f.addFile("/v/y.mp4", 10);
    XqVideoItem *z = f.addFile("/v/z.mp4", 10);
    z->addOutputItem();
    // Automatic names can meet (a merged item is named after itself, segments after their
    // clip): two rows name Same.mp4, and both outputs of a third name Dup.mp4.
    x->firstOutputItem()->setOutputName("Same");
    y->firstOutputItem()->setOutputName("Same");
    // The second output needs a video profile as well. With an audio one the extensions would
    // differ and the two "Dup" names would not meet.
    outputsOf(z->outputContainer())[1]->init(f.profile(Mp4SameAsSource), "z");
    for (XqMediaOutputItem *output : outputsOf(z->outputContainer()))
        output->setOutputName("Dup");
    // Setting a name does not resolve a clash; both rows still read Same.mp4 until the run is
    // prepared.
    QCOMPARE(outputName(y), QString("Same.mp4"));

    DialogDriver driver;
    const Run run = prepareRun(f.model, outputFolder());
    QVERIFY(run.done);
    const QString folder = "ufile:" + outputFolder() + "/";
    // The output folder is empty, so the clash is only among the outputs of this run. The first to
    // claim a name keeps it, later ones get a number, and no question is asked.
    QCOMPARE(fileOf(x), folder + "Same.mp4");
    QCOMPARE(fileOf(y), folder + "Same(1).mp4");
    QCOMPARE(fileOf(z, 0), folder + "Dup.mp4");
    QCOMPARE(fileOf(z, 1), folder + "Dup(1).mp4");
    // The new names show in the list.
    QCOMPARE(f.model.index(1, 1).data().toString(), QString("Same(1).mp4"));
    QVERIFY(driver.seen().isEmpty());
}

void TestConvertPrep::listedInputIsRenamedWhateverTheAnswer()
{
    ListFixture f(m_home.path());
    const QString listedSource = m_out->filePath("source.mp4");
    const QString existing = m_out->filePath("existing.mp4");
    QVERIFY(touch(listedSource));
    QVERIFY(touch(existing));
    // The listed source is only an input of a merged item: its own row is gone.
    std::unique_ptr<XqVideoItem> sourceRow(new XqVideoItem(&f.model));
    f.fill(sourceRow.get(), listedSource, 10, "source");
    XqVideoItem *other = f.addFile("/v/other.mp4", 10);
    rootOf(f.model)->insertChildItem(f.makeMerged({sourceRow.get(), other}), -1);
    // The row was never inserted in the model and is destroyed here, so only the merged item still
    // refers to source.mp4 as an input.
    sourceRow.reset();
    // This row must come before the next one, so that "yes to all" is already in force when the
    // run reaches the output named source.
    XqVideoItem *first = f.addFile("/v/first.mp4", 10);
    first->firstOutputItem()->setOutputName("existing");
    XqVideoItem *second = f.addFile("/v/second.mp4", 10);
    second->firstOutputItem()->setOutputName("source");

    DialogDriver driver;
    // Replace this one and every later one.
    driver.on("XqConvertFileOverwriteDlg",
              [](BqDialogBase *) { return int(XqConvertFileOverwriteDlg::YesToAll); });
    const Run run = prepareRun(f.model, outputFolder());
    QVERIFY(run.done);
    // Both target files exist, but only the first raises the question. Replacing existing.mp4 is
    // allowed by the answer; replacing source.mp4 would destroy an input of the same run, so that
    // output becomes source(1).mp4 without asking.
    QCOMPARE(driver.seen(), QStringList {"XqConvertFileOverwriteDlg"});
    const QString folder = "ufile:" + outputFolder() + "/";
    QCOMPARE(fileOf(first), folder + "existing.mp4");
    QCOMPARE(fileOf(second), folder + "source(1).mp4");
    // The new name is stored in the output item too, not just in the file field.
    QCOMPARE(second->firstOutputItem()->baseName(), QString("source(1)"));
}

void TestConvertPrep::runStartsWithoutTheLastRunsAnswer()
{
    ListFixture f(m_home.path());
    QVERIFY(touch(m_out->filePath("a.mp4")));
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    // Leaves a standing answer in the model, as an earlier run could have done. If preparation did
    // not drop it, the dialog would not open and seen() would be empty.
    f.model.setGlobalOutputConflictMethod(true, true);
    DialogDriver driver;
    driver.on("XqConvertFileOverwriteDlg",
              [](BqDialogBase *) { return int(XqConvertFileOverwriteDlg::No); });
    const Run run = prepareRun(f.model, outputFolder());
    QVERIFY(run.done);
    QCOMPARE(driver.seen(), QStringList {"XqConvertFileOverwriteDlg"});
    // No keeps the file on disk and gives the output a numbered name; it does not take the item
    // out of the run.
    QCOMPARE(fileOf(a), "ufile:" + outputFolder() + "/a(1).mp4");
}

void TestConvertPrep::refusedPreparationEndsTheRun()
{
    ListFixture f(m_home.path());
    f.addFile("/v/a.mp4", 10);
    // The last argument leaves this row without an output profile, which makes preparation fail in
    // the middle of the list.
    f.addFile("/v/noprofile.mp4", 10, 0);
    XqVideoItem *last = f.addFile("/v/last.mp4", 10);
    DialogDriver driver;
    const Run run = prepareRun(f.model, outputFolder(), false);
    QVERIFY(!run.done);
    // The first row stays prepared and listed; the refusal was shown; nothing after it.
    QCOMPARE(namesOf(run.list), QStringList {"a.mp4"});
    QCOMPARE(run.time, 10.0);
    QCOMPARE(fileOf(last), QString());
    const QList<BqMessageBoxRecord> boxes = BqMessageBox::records();
    // init() cleared the records, so the one box is from this run. The refusal comes through
    // BqMessageBox and not through a dialog that the driver would see.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Profile"));
}

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// Q_OBJECT code to be compiled in.
QTEST_MAIN(TestConvertPrep)
#include "tst_convertprep.moc"
