/*
 * Exercises the host kit library through its public calls, covering settings, product switches,
 * message boxes, pickers, dialogs, resources and optical drives. Much of what it touches is shared
 * by the whole process: singletons, responders, exec hooks, registered drives and the mount table.
 * The tests therefore install an answer or a value, make the calls, check the results and then put
 * the shared state back. Where a real modal window has to run, a timer started beforehand closes
 * it from inside the window's own event loop. Qt Test runs the slots in the order they are
 * declared, so a test can rely on the state its predecessors left behind.
 */
#include <Hostkit>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

class TestHostkit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A slot whose name ends in _data fills a table, and the slot of the same name without the
    // suffix runs once for each row of it.
    void switchText_data();
    void switchText();
    void productSwitchesFromFile();
    void settingsRoundTripAcrossRestart();
    void settingsFromSecondThread();
    void settingsFolders();
    void testOutputDirOnlyWhenNamed();
    void responderAnswersAndRecords();
    void messageBoxEscapeAnswer();
    void pickerResponderAnswersAndRecords();
    void pickerCancelledDialogsChangeNothing();
    void execHookAnswers();
    void execReturnsDoneCode();
    void longLanguage_data();
    void longLanguage();
    void zoomFactor();
    void resourceSignals();
    void resourcePictures();
    void testDrives();
    void realMountsAreNotOptical();
    void opticalMountsFromTheMountTable();
};

// The rows marked true are spellings of the whole number 1: surrounding spaces, a leading zero and
// a plus sign are accepted. Text that is no whole number, such as "1.0", "true" or "1a", counts as
// off, and so do other numbers such as 2 and -1.
void TestHostkit::switchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("space 1") << " 1" << true;
    QTest::newRow("01") << "01" << true;
    QTest::newRow("+1") << "+1" << true;
    QTest::newRow("1 trailing") << "1 " << true;
    QTest::newRow("1.0") << "1.0" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("1a") << "1a" << false;
}

void TestHostkit::switchText()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    // The same text is checked by two routes, directly through the parser and then as a stored
    // parameter read back by name, so both must follow one rule.
    QCOMPARE(BqProductInfo::isSwitchText(text), on);
    BqProductInfo::instance()->setExtendParam(QStringLiteral("someSwitch"), text);
    QCOMPARE(BqProductInfo::instance()->isSwitchOn(QStringLiteral("someSwitch")), on);
    BqProductInfo::instance()->clearExtendParams();
}

void TestHostkit::productSwitchesFromFile()
{
    BqProductInfo *info = BqProductInfo::instance();
    // The path comes from the shared object itself, so the text written here is what its next
    // reload() reads.
    QFile file(info->fileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Extend]\nisMustHaveVideoStream=1\nisCUEFileUnsupported=0\nDVDLoadingModeType=3\n"
               "[Product]\nname=Test Converter\n");
    // Closing flushes the buffered text to disk, which has to happen before reload() opens the
    // file.
    file.close();
    info->reload();
    QVERIFY(info->isSwitchOn(QStringLiteral("isMustHaveVideoStream")));
    // A switch stored as 0 and a switch that is not in the file at all both read as off.
    QVERIFY(!info->isSwitchOn(QStringLiteral("isCUEFileUnsupported")));
    QVERIFY(!info->isSwitchOn(QStringLiteral("absentSwitch")));
    QCOMPARE(info->extendParam(QStringLiteral("DVDLoadingModeType"), QString()),
             QStringLiteral("3"));
    // For a name that is not stored, the caller's fallback comes back.
    QCOMPARE(info->extendParam(QStringLiteral("absent"), QString()), QString());
    QCOMPARE(info->productName(), QStringLiteral("Test Converter"));
    // An in-memory value set by a test wins over the file.
    info->setExtendParam(QStringLiteral("isMustHaveVideoStream"), QStringLiteral("0"));
    QVERIFY(!info->isSwitchOn(QStringLiteral("isMustHaveVideoStream")));
    // Only the in-memory values are dropped. The file's 1 shows through again without another
    // reload.
    info->clearExtendParams();
    QVERIFY(info->isSwitchOn(QStringLiteral("isMustHaveVideoStream")));
    // Removing the file and then reloading makes the shared object forget the values read above,
    // so later tests don't see them.
    QFile::remove(info->fileName());
    info->reload();
}

// Two settings objects on one folder stand for two runs of a program. The inner scope destroys the
// first before the second is built, so what the second returns must have reached the disk.
void TestHostkit::settingsRoundTripAcrossRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        BqSettings first(dir.path());
        // Nothing is stored in the new folder yet, so the fallback true is returned.
        QCOMPARE(first.applicationParam(QStringLiteral("DVD/onlytitledlgshow"), true).toBool(),
                 true);
        first.setApplicationParam(QStringLiteral("DVD/onlytitledlgshow"), false);
        first.setApplicationParam(QStringLiteral("DVD/RegisterDVDLoadingMode"), 3);
        // The slash here is part of the value, not of the key, and has to come back unchanged
        // along with the space.
        first.setApplicationParam(QStringLiteral("Edit/Name"), QStringLiteral("a/b c"));
    }
    BqSettings second(dir.path());
    // The fallback is true while the stored value is false, so a lost value would show up as true.
    // The next check works the same way, with fallback 1 against stored 3.
    QCOMPARE(second.applicationParam(QStringLiteral("DVD/onlytitledlgshow"), true).toBool(), false);
    QCOMPARE(second.applicationParam(QStringLiteral("DVD/RegisterDVDLoadingMode"), 1).toInt(), 3);
    QCOMPARE(second.applicationParam(QStringLiteral("Edit/Name")).toString(),
             QStringLiteral("a/b c"));
    QCOMPARE(second.applicationParam(QStringLiteral("Edit/Absent"), 7).toInt(), 7);
}

// One thread writes 1 to 500 while another reads the same key 2000 times. Each read must give a
// whole value from that range, whatever the interleaving.
void TestHostkit::settingsFromSecondThread()
{
    BqSettings *settings = BqSettings::instance();
    // Stored before the reader starts, so the key exists from its first read. The reader's
    // fallback of -1 would then mean that a lookup had failed to find it.
    settings->setApplicationParam(QStringLiteral("Thread/value"), 0);
    // Both threads touch these, hence the atomics. The reader only notes a bad value, and the
    // test's own thread does the checking after the join.
    std::atomic<bool> sawBadValue {false};
    std::atomic<int> reads {0};
    QThread *reader = QThread::create([&] {
        for (int i = 0; i < 2000; ++i) {
            const int v = settings->applicationParam(QStringLiteral("Thread/value"), -1).toInt();
            if (v < 0 || v > 500)
                sawBadValue = true;
            ++reads;
        }
    });
    reader->start();
    for (int i = 1; i <= 500; ++i)
        settings->setApplicationParam(QStringLiteral("Thread/value"), i);
    // The reader uses this function's locals by reference and must have finished before they are
    // checked or go away. Qt also forbids deleting a QThread that is still running.
    QVERIFY(reader->wait(30000));
    delete reader;
    QVERIFY(!sawBadValue);
    QCOMPARE(reads.load(), 2000);
    // Only this thread writes, and its last write was 500, so that value must remain.
    QCOMPARE(settings->applicationParam(QStringLiteral("Thread/value")).toInt(), 500);
}

// Asking for a folder is enough to have it exist: the test creates none of them itself, yet finds
// each on disk under the settings folder.
void TestHostkit::settingsFolders()
{
    QTemporaryDir dir;
    BqSettings settings(dir.path());
    const QStringList folders
        = {settings.ffpresetDir(), settings.snapshotDir(), settings.outputTempDir()};
    for (const QString &folder : folders) {
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
        QVERIFY(folder.startsWith(dir.path()));
    }
    QCOMPARE(settings.snapshotFormat(), QStringLiteral("png"));
    // filePath() only joins the names and creates nothing, so the folder found below was made by
    // the settings calls.
    const QString custom = dir.filePath(QStringLiteral("my shots"));
    settings.setApplicationParam(QStringLiteral("Folders/snapshotDir"), custom);
    QCOMPARE(settings.snapshotDir(), custom);
    QVERIFY(QDir(custom).exists());
}

// The output folder depends on one settings key: an empty value gives an empty path, and a named
// folder is returned and exists afterwards.
void TestHostkit::testOutputDirOnlyWhenNamed()
{
    BqResourceMgr *mgr = BqResourceMgr::instance();
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), QString());
    QVERIFY(mgr->testOutputDir().isEmpty());
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("logs"));
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), logs);
    QCOMPARE(mgr->testOutputDir(), logs);
    QVERIFY(QDir(logs).exists());
    // The named folder lies in a temporary directory that is deleted on return, so the shared
    // setting must not keep pointing at it.
    BqSettings::instance()->setApplicationParam(QStringLiteral("Debug/TestOutputDir"), QString());
}

void TestHostkit::responderAnswersAndRecords()
{
    // The record list is shared by the process. Emptying it makes records[0] and records[1] below
    // the two calls of this test.
    BqMessageBox::clearRecords();
    QList<QMessageBox::StandardButton> answers = {QMessageBox::Yes, QMessageBox::Ok};
    // The responder holds a reference to the local list, so it must be cleared before this
    // function returns. Each call takes one answer, and takeFirst() needs a list that isn't empty,
    // so there must be an answer for each box.
    BqMessageBox::setResponder([&](const BqMessageBoxRecord &) { return answers.takeFirst(); });
    QCOMPARE(BqMessageBox::question(nullptr, QStringLiteral("Conversion"), QStringLiteral("Go?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                    QMessageBox::Cancel),
             QMessageBox::Yes);
    QWidget parent;
    // No buttons are passed here. The record checked below shows that the box then offers Ok
    // alone.
    QCOMPARE(BqMessageBox::critical(&parent, QStringLiteral("Profile"), QStringLiteral("Bad")),
             QMessageBox::Ok);
    BqMessageBox::clearResponder();
    const QList<BqMessageBoxRecord> records = BqMessageBox::records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].kind, BqMessageBoxRecord::Question);
    QCOMPARE(records[0].title, QStringLiteral("Conversion"));
    QCOMPARE(records[0].text, QStringLiteral("Go?"));
    QCOMPARE(records[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(records[0].defaultButton, QMessageBox::No);
    QCOMPARE(records[0].escapeButton, QMessageBox::Cancel);
    QVERIFY(!records[0].hasParent);
    QCOMPARE(records[1].kind, BqMessageBoxRecord::Critical);
    QCOMPARE(records[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(records[1].hasParent);
    // An empty list proves that both answers were used, one for each call.
    QVERIFY(answers.isEmpty());
    BqMessageBox::clearRecords();
}

void TestHostkit::pickerResponderAnswersAndRecords()
{
    BqPicker::clearRequests();
    // Answers are taken in call order: three picks that succeed, then three that are cancelled,
    // one of each kind in both rounds.
    QList<BqPickerAnswer> answers = {
        BqPickerAnswer::withFont(QFont(QStringLiteral("Serif"), 20)),
        BqPickerAnswer::withColor(QColor(10, 20, 30)),
        BqPickerAnswer::withFile(QStringLiteral("/pictures/mark.png")),
        BqPickerAnswer::cancelled(),
        BqPickerAnswer::cancelled(),
        BqPickerAnswer::cancelled(),
    };
    BqPicker::setResponder([&](const BqPickerRequest &) { return answers.takeFirst(); });
    QWidget parent;
    const QFont start(QStringLiteral("Sans"), 48, QFont::Bold);
    bool ok = false;
    // The size 20 comes from the answer. The starting font has 48, so a pick that ignored the
    // answer would be noticed.
    QCOMPARE(BqPicker::getFont(&ok, start, &parent, QStringLiteral("Font")).pointSize(), 20);
    QVERIFY(ok);
    QCOMPARE(BqPicker::getColor(Qt::white, &parent), QColor(10, 20, 30));
    QCOMPARE(BqPicker::getOpenFileName(nullptr, QStringLiteral("Select Picture"),
                                       QStringLiteral("/pictures"),
                                       QStringLiteral("PNG Images (*.png)")),
             QStringLiteral("/pictures/mark.png"));
    // A cancelled pick gives the initial font, an invalid colour and no file.
    QCOMPARE(BqPicker::getFont(&ok, start, &parent), start);
    // The first font pick left ok true, so the cancelled one must have written false.
    QVERIFY(!ok);
    QVERIFY(!BqPicker::getColor(Qt::white, &parent).isValid());
    QVERIFY(BqPicker::getOpenFileName(&parent, QString(), QString(), QString()).isEmpty());
    BqPicker::clearResponder();

    const QList<BqPickerRequest> requests = BqPicker::requests();
    // Cancelled picks are recorded too: three accepted and three cancelled make six.
    QCOMPARE(requests.size(), 6);
    QCOMPARE(requests[0].kind, BqPickerRequest::Font);
    // The request holds the font the caller started with, not the one that was answered.
    QCOMPARE(requests[0].font, start);
    QCOMPARE(requests[0].title, QStringLiteral("Font"));
    QVERIFY(requests[0].hasParent);
    QCOMPARE(requests[1].kind, BqPickerRequest::Color);
    QCOMPARE(requests[1].color, QColor(Qt::white));
    QCOMPARE(requests[2].kind, BqPickerRequest::OpenFile);
    QCOMPARE(requests[2].title, QStringLiteral("Select Picture"));
    QCOMPARE(requests[2].directory, QStringLiteral("/pictures"));
    QCOMPARE(requests[2].filter, QStringLiteral("PNG Images (*.png)"));
    QVERIFY(!requests[2].hasParent);
    QVERIFY(answers.isEmpty());
    BqPicker::clearRequests();
}

void TestHostkit::pickerCancelledDialogsChangeNothing()
{
    // Without a responder the toolkit's dialogs run; each is rejected as soon as it shows.
    QStringList shown;
    QTimer closer;
    // Each pick below blocks in a modal loop, and the timer fires inside that loop. It notes the
    // class of the active window and rejects it, which lets the blocked call return.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    closer.start(20);
    // The toolkit's own dialogs, not the desktop's, so that they can be found and closed.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const QFont start(QStringLiteral("Sans"), 30);
    // Starts as true, so the false checked below must have been written by getFont().
    bool ok = true;
    QCOMPARE(BqPicker::getFont(&ok, start, nullptr), start);
    QVERIFY(!ok);
    QVERIFY(!BqPicker::getColor(Qt::red, nullptr).isValid());
    QVERIFY(BqPicker::getOpenFileName(nullptr, QStringLiteral("Select Picture"), QDir::tempPath(),
                                      QStringLiteral("PNG Images (*.png)"))
                .isEmpty());
    closer.stop();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    // One entry for each dialog, in call order, shows that each pick opened the expected dialog
    // and that one rejection closed it.
    QCOMPARE(shown,
             QStringList({QStringLiteral("QFontDialog"), QStringLiteral("QColorDialog"),
                          QStringLiteral("QFileDialog")}));
    // The previous test emptied the list, so nothing here means that picks made through real
    // dialogs leave no request behind.
    QVERIFY(BqPicker::requests().isEmpty());
}

void TestHostkit::messageBoxEscapeAnswer()
{
    // A real box, closed with Escape while it runs: the escape value comes back
    // even though the box has no Cancel button.
    QTimer::singleShot(0, [] {
        // Retries for up to 5000 ms while events are processed, since the box may not be the
        // active modal window when the timer fires.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()),
                                 5000);
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    const auto answer = BqMessageBox::question(
        nullptr, QStringLiteral("Warning"), QStringLiteral("Load?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel);
    QCOMPARE(answer, QMessageBox::Cancel);

    // Closing the window answers the escape value too.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()),
                                 5000);
        QApplication::activeModalWidget()->close();
    });
    // The box offers only Ok while the escape value is Abort, so the answer can't be mistaken for
    // a button press.
    QCOMPARE(BqMessageBox::information(nullptr, QStringLiteral("Warning"), QStringLiteral("Done"),
                                       QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Abort),
             QMessageBox::Abort);

    // A pressed button answers its own value.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()),
                                 5000);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No is neither the default (Yes) nor the escape value (Cancel), so the answer can only
        // come from this click.
        box->button(QMessageBox::No)->click();
    });
    QCOMPARE(BqMessageBox::question(nullptr, QStringLiteral("Warning"), QStringLiteral("Load?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                    QMessageBox::Cancel),
             QMessageBox::No);
}

// A small dialog for the two exec tests: a client frame with one button that ends the dialog with
// its own result code.
class ButtonDialog : public BqDialogBase
{
public:
    ButtonDialog()
    {
        auto *client = new QFrame(this);
        client->setObjectName(QStringLiteral("bqDialogExClient"));
        // A visible frame is set on purpose, so that execHookAnswers() can see it turned into
        // NoFrame during construction.
        client->setFrameShape(QFrame::Box);
        auto *layout = new QVBoxLayout(client);
        auto *yes = new QPushButton(QStringLiteral("Yes"), client);
        yes->setObjectName(QStringLiteral("btnYes"));
        layout->addWidget(yes);
        // 0x8000 is 32768, far from the 0 and 1 of a plain reject or accept, so a result squeezed
        // into those two would be noticed.
        connect(yes, &QPushButton::clicked, this, [this] { done(0x8000); });
        // Called last, when the client frame and its button already exist. After it the dialog
        // reports itself as created.
        postCreateDerivedDialog(true, false, nullptr);
    }
};

// With a hook set, exec() returns the hook's value and result() agrees with it, with no user input
// needed.
void TestHostkit::execHookAnswers()
{
    QList<BqDialogBase *> seen;
    // The hook is shared by all dialogs of this base and refers to a local list, so it is cleared
    // before the function ends.
    BqDialogBase::setExecHook([&](BqDialogBase *dialog) {
        seen << dialog;
        return 1;
    });
    ButtonDialog dialog;
    QVERIFY(dialog.isCreated());
    QCOMPARE(dialog.findChild<QFrame *>(QStringLiteral("bqDialogExClient"))->frameShape(),
             QFrame::NoFrame);
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(dialog.result(), 1);
    // The hook is handed the dialog being run.
    QCOMPARE(seen, QList<BqDialogBase *> {&dialog});
    BqDialogBase::clearExecHook();
    QVERIFY(!BqDialogBase::hasExecHook());
}

void TestHostkit::execReturnsDoneCode()
{
    // click() runs the connected done(0x8000) before it returns, so result() already holds 32768
    // when the hook hands it to exec().
    BqDialogBase::setExecHook([](BqDialogBase *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
        return dialog->result();
    });
    ButtonDialog dialog;
    QCOMPARE(dialog.exec(), 0x8000);
    // The hook has to go first, or the second dialog would be answered by it instead of running
    // its modal loop.
    BqDialogBase::clearExecHook();

    // Without a hook the real modal loop runs; rejecting it answers 0.
    ButtonDialog real;
    QTimer::singleShot(0, &real, [&real] { real.reject(); });
    QCOMPARE(real.exec(), 0);
}

// Two-letter and three-letter codes name the same language, in either of its three-letter forms
// (fre and fra) and in capitals. Unknown, undetermined, empty and overlong codes give an empty
// name.
void TestHostkit::longLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("en") << "en"
                        << "English";
    QTest::newRow("eng") << "eng"
                         << "English";
    QTest::newRow("fre (bibliographic)") << "fre"
                                         << "French";
    QTest::newRow("fra") << "fra"
                         << "French";
    QTest::newRow("ger") << "ger"
                         << "German";
    QTest::newRow("DE upper") << "DE"
                              << "German";
    QTest::newRow("jpn") << "jpn"
                         << "Japanese";
    QTest::newRow("und") << "und"
                         << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("xx") << "xx"
                        << "";
    QTest::newRow("too long") << "english"
                              << "";
}

void TestHostkit::longLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(BqResourceMgr::longLanguage(code), name);
}

void TestHostkit::zoomFactor()
{
    // Expects the starting factor, so no earlier test may leave another zoom set.
    QCOMPARE(BqResourceMgr::getZoomDPI(), 1.0);
    BqResourceMgr::setZoomDPI(1.5);
    // 48 at a factor of 1.5 gives 72.
    QCOMPARE(int(48 * BqResourceMgr::getZoomDPI()), 72);
    // Zero is not kept as a factor: it brings back 1.0, so sizes multiplied by the factor don't
    // collapse to nothing.
    BqResourceMgr::setZoomDPI(0);
    QCOMPARE(BqResourceMgr::getZoomDPI(), 1.0);
}

void TestHostkit::resourceSignals()
{
    BqResourceMgr *mgr = BqResourceMgr::instance();
    QSignalSpy language(mgr, &BqResourceMgr::languageChanged);
    QSignalSpy skin(mgr, &BqResourceMgr::skinChanged);
    mgr->setLanguage(QStringLiteral("de"));
    // Setting the language already in use must stay silent, which is why two calls give a count of
    // one.
    mgr->setLanguage(QStringLiteral("de"));
    mgr->setSkin(QStringLiteral("dark"));
    QCOMPARE(language.count(), 1);
    QCOMPARE(language.at(0).at(0).toString(), QStringLiteral("de"));
    QCOMPARE(skin.count(), 1);
    // Puts the shared manager back to English after the counts have been checked, so this change
    // doesn't disturb them.
    mgr->setLanguage(QStringLiteral("en"));
}

void TestHostkit::resourcePictures()
{
    BqResourceMgr *mgr = BqResourceMgr::instance();
    QCOMPARE(mgr->productResourceRoot(), QStringLiteral(":"));
    // QImage is null when a picture can't be found or decoded, so this checks the content as well
    // as the path.
    QVERIFY(!QImage(mgr->previewInitPictruePath()).isNull());
    QVERIFY(!QImage(mgr->previewAudioPicturePath()).isNull());
    QVERIFY(QDir(mgr->productDataDir()).exists());
}

// Registers an ordinary folder as a drive, then asks about a path inside it. The answers come from
// the registered description and apply to everything below the folder.
void TestHostkit::testDrives()
{
    QTemporaryDir disc;
    QDir(disc.path()).mkdir(QStringLiteral("VIDEO_TS"));
    BqFileUtils::DriveInfo info;
    info.optical = true;
    info.dvdInDrive = true;
    info.volumeName = QStringLiteral("MY_DVD");
    BqFileUtils::setTestDrive(disc.path(), info);
    const QString inside = disc.path() + QStringLiteral("/VIDEO_TS");
    QVERIFY(BqFileUtils::isCDDriver(inside));
    QVERIFY(BqFileUtils::isDVDDiscInDriver(inside));
    // Only the DVD flag was set, so the Blu-ray question is answered with no.
    QVERIFY(!BqFileUtils::isBDDiscInDriver(inside));
    QCOMPARE(BqFileUtils::getCDVolumeName(inside), QStringLiteral("MY_DVD"));
    // A sibling folder whose name starts with the drive's is not on it.
    QVERIFY(!BqFileUtils::isCDDriver(disc.path() + QStringLiteral("x/VIDEO_TS")));
    info.dvdInDrive = false;
    // Registering the same path again replaces its description. The VIDEO_TS folder is still
    // there, yet the DVD answer turns to no while the drive stays optical, so the flag decides and
    // not the folder.
    BqFileUtils::setTestDrive(disc.path(), info);
    QVERIFY(BqFileUtils::isCDDriver(inside));
    QVERIFY(!BqFileUtils::isDVDDiscInDriver(inside));
    BqFileUtils::clearTestDrives();
}

// A VIDEO_TS folder on an ordinary file system doesn't make a disc. The previous test cleared its
// drives, so the real mounts are consulted here.
void TestHostkit::realMountsAreNotOptical()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("VIDEO_TS"));
    QVERIFY(!BqFileUtils::isCDDriver(folder.path()));
    QVERIFY(!BqFileUtils::isDVDDiscInDriver(folder.path()));
    QCOMPARE(BqFileUtils::getCDVolumeName(folder.path()), QString());
}

void TestHostkit::opticalMountsFromTheMountTable()
{
    // A mount table as the kernel writes it: a disc mounted where the desktop puts it (the
    // space of its name escaped), a folder of another file system mounted inside it, and a
    // Blu-ray disc.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The temporary path may lead through a symbolic link. Using the resolved form for both the
    // table and the queries keeps the two comparable.
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    QDir dir(base);
    QVERIFY(dir.mkpath(QStringLiteral("media/My Disc/VIDEO_TS")));
    QVERIFY(dir.mkpath(QStringLiteral("media/My Disc/inner/VIDEO_TS")));
    QVERIFY(dir.mkpath(QStringLiteral("media/My Discs/VIDEO_TS")));
    QVERIFY(dir.mkpath(QStringLiteral("media/MOVIE/BDMV")));
    // The table is raw bytes, so the path is put into the file system's encoding before it is
    // joined in.
    const QByteArray at = QFile::encodeName(base);
    // Row 40 mounts the first disc from /dev/sr0, row 41 mounts an ext4 folder inside it, and row
    // 42 mounts the second disc from /dev/sr1. The space is written as \040, octal for 32, because
    // plain spaces separate the fields. The doubled backslash puts a real one into the file.
    const QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 22 11:0 / "
        + at
        + "/media/My\\040Disc ro,nosuid shared:40 - udf /dev/sr0 ro\n"
          "41 40 8:2 / "
        + at
        + "/media/My\\040Disc/inner rw - ext4 /dev/sdb1 rw\n"
          "42 22 11:1 / "
        + at + "/media/MOVIE ro - iso9660 /dev/sr1 ro\n";
    const QString tableFile = dir.filePath(QStringLiteral("mountinfo"));
    QFile file(tableFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(table), qint64(table.size()));
    // Closed before the path is handed over, so that the whole table is on disk when it is read.
    file.close();
    BqFileUtils::setTestMountTable(tableFile);

    const QString disc = base + QStringLiteral("/media/My Disc");
    QVERIFY(BqFileUtils::isCDDriver(disc + QStringLiteral("/VIDEO_TS")));
    QVERIFY(BqFileUtils::isDVDDiscInDriver(disc + QStringLiteral("/VIDEO_TS")));
    // This disc has a VIDEO_TS folder but no BDMV, so it counts as a DVD and not as a Blu-ray.
    QVERIFY(!BqFileUtils::isBDDiscInDriver(disc));
    // No label of /dev/sr0 among the system's: the mount point names the disc.
    QCOMPARE(BqFileUtils::getCDVolumeName(disc), QStringLiteral("My Disc"));
    // The folder mounted inside the disc is not on it; nor is a sibling with a longer name.
    QVERIFY(!BqFileUtils::isCDDriver(disc + QStringLiteral("/inner/VIDEO_TS")));
    QVERIFY(!BqFileUtils::isDVDDiscInDriver(disc + QStringLiteral("/inner")));
    // "My Disc" is a plain text prefix of "My Discs", so mount points have to be matched by whole
    // folder names. This folder belongs to the root row, which is ext4.
    QVERIFY(!BqFileUtils::isCDDriver(base + QStringLiteral("/media/My Discs/VIDEO_TS")));
    QCOMPARE(BqFileUtils::getCDVolumeName(base + QStringLiteral("/media/My Discs")), QString());
    const QString movie = base + QStringLiteral("/media/MOVIE");
    // This mount holds BDMV and no VIDEO_TS, the reverse of the first disc, so the two answers
    // swap.
    QVERIFY(BqFileUtils::isBDDiscInDriver(movie));
    QVERIFY(!BqFileUtils::isDVDDiscInDriver(movie));

    BqFileUtils::setTestMountTable(QString());
    // With the test table dropped, the same folder is an ordinary one again.
    QVERIFY(!BqFileUtils::isCDDriver(disc));
}

// Supplies main() with a QApplication, which the widgets and dialogs above need before they can be
// created.
QTEST_MAIN(TestHostkit)
#include "tst_hostkit.moc"
