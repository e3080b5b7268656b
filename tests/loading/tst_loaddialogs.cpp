// The add run's progress and result dialogs: floor, refused closes, table and export.
#include "xqaddfileprocessingdlg.h"
#include "xqaddfileresultdlg.h"

#include <bqresourcemgr.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Checks the two dialogs of an add run: the progress dialog, which counts files and can ask for a
// cancel, and the result dialog, which lists failures and writes them to a text file. Each test
// builds its own dialogs and reaches buttons, labels and tables by object name, so renaming a
// widget breaks the lookup here. Slots ending in _data supply the rows for the slot of the same
// name. The two export tests share the static save-file hook, and both clear it right after their
// clicks because the installed lambda captures local variables.
class TstLoadDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processingForm();
    void progressFloor_data();
    void progressFloor();
    void cancelRequestsKeepDialogOpen_data();
    void cancelRequestsKeepDialogOpen();
    void processingTextsAreLiteral();
    void zoomedMinimumSize();
    void resultTable();
    void resultExport_data();
    void resultExport();
    void exportCanceledOrUnwritable();
    void languageChangeKeepsTexts();
};

void TstLoadDialogs::processingForm()
{
    XqAddFileProcessingDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XqAddFileProcessingDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add File(s)"));
    // A dialog that was never shown already counts as created and starts in scan mode, so callers
    // need not choose the mode first.
    QVERIFY(dialog.isCreated());
    QVERIFY(dialog.isScanMode());
    auto *stack = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(stack);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_2"));
    // The class is tested by its name as text, so the waiting bar's header is not needed here.
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("lblScan"))->inherits("BqWaitingBar"));
    QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->isHidden());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    dialog.setScanMode(false);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page"));
    QVERIFY(!dialog.isScanMode());
}

// The floor is the smallest non-zero value the bar shows. The rows for 34, 100 and 500 files match
// 4 percent in whole numbers: 34 * 4 / 100 = 1, 100 gives 4, 500 gives 20. For 33 files the same
// sum would also give 1, yet the expected floor is 0, so these two rows pin where the floor
// begins.
void TstLoadDialogs::progressFloor_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("shown");
    QTest::newRow("100 files, first item") << 100 << 1 << 4 << 4;
    // Zero is exempt from the floor: an untouched bar must not look started.
    QTest::newRow("100 files, zero stays zero") << 100 << 0 << 4 << 0;
    QTest::newRow("100 files, above floor") << 100 << 7 << 4 << 7;
    QTest::newRow("34 files: floor 1") << 34 << 1 << 1 << 1;
    QTest::newRow("33 files: no floor") << 33 << 1 << 0 << 1;
    // Value 3 lies below the floor of 20, so 20 is shown; value 7 over a floor of 4 stays 7.
    QTest::newRow("500 files") << 500 << 3 << 20 << 20;
    QTest::newRow("1 file") << 1 << 1 << 0 << 1;
}

void TstLoadDialogs::progressFloor()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, floor);
    QFETCH(int, shown);
    XqAddFileProcessingDlg dialog;
    dialog.setScanMode(false);
    // The floor depends on the maximum, so the maximum is set before the value that gets raised.
    dialog.setProcessMaximum(maximum);
    QCOMPARE(dialog.progressFloor(), floor);
    QCOMPARE(dialog.processMaximum(), maximum);
    dialog.setProcessValue(value);
    QCOMPARE(dialog.processValue(), shown);
}

void TstLoadDialogs::cancelRequestsKeepDialogOpen_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("cancel button") << 0;
    QTest::newRow("escape (reject)") << 1;
    QTest::newRow("close control") << 2;
}

// Each way of leaving the dialog must turn into a single cancel request while the dialog stays
// open; the loader's end closes it, not the user.
void TstLoadDialogs::cancelRequestsKeepDialogOpen()
{
    QFETCH(int, how);
    XqAddFileProcessingDlg dialog;
    QSignalSpy spy(&dialog, &XqAddFileProcessingDlg::userCancelProcess);
    dialog.show();
    // The dialog has to be on screen first, otherwise the later visibility check would say nothing
    // about a refused close.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.isUserCanceled());
    if (how == 0) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    } else if (how == 1) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        // close() returns false when the close event was ignored, which is how the dialog refuses.
        QVERIFY(!dialog.close());
    }
    QCOMPARE(spy.count(), 1);
    QVERIFY(dialog.isUserCanceled());
    // Visibility is the proof of the refusal. QDialog::Rejected is 0 as well, so the result of 0
    // just rules out an accept.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

void TstLoadDialogs::processingTextsAreLiteral()
{
    XqAddFileProcessingDlg dialog;
    dialog.setScanMode(false);
    // At this width the texts fit without eliding and can be compared whole.
    dialog.resize(2000, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A name with "%1" text must be shown as it is, not filled by a later argument.
    const QString path = QStringLiteral("/media/%1 take %2.mp4");
    dialog.setProcessingFilePath(path);
    QCOMPARE(dialog.processingText(), QStringLiteral("Processing:") + path);
    dialog.setProcessResult(QStringLiteral("100%1"));
    QCOMPARE(dialog.processResultText(), QStringLiteral("Result:100%1"));

    // A long path is elided on the right to the label's width.
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblProcessFilePath"));
    dialog.resize(dialog.minimumSize());
    // Lets pending resize and layout events run, so the label has its narrow width before the long
    // path is set.
    QCoreApplication::processEvents();
    const QString longPath = QStringLiteral("/very/long/").repeated(60) + QStringLiteral("x.mp4");
    dialog.setProcessingFilePath(longPath);
    QVERIFY(dialog.processingText().startsWith(QStringLiteral("Processing:/very/long")));
    QVERIFY(dialog.processingText().endsWith(QChar(0x2026)));
    // The prefix counts too: the whole shown text, "Processing:" and ellipsis included, has to fit
    // the label.
    QVERIFY(label->fontMetrics().horizontalAdvance(dialog.processingText()) <= label->width());
}

void TstLoadDialogs::zoomedMinimumSize()
{
    BqResourceMgr::setZoomDPI(1.5);
    XqAddFileProcessingDlg dialog;
    // The zoom is shared by the whole process and is read while the dialog is built. Setting it
    // back before the comparison keeps a failure, which returns at once, from leaving 1.5 to later
    // tests.
    BqResourceMgr::setZoomDPI(1.0);
    QCOMPARE(dialog.minimumSize(), QSize(627, 206));
}

void TstLoadDialogs::resultTable()
{
    XqAddFileResultDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add File"));
    QCOMPARE(dialog.minimumSize(), QSize(500, 300));
    QCOMPARE(dialog.infoText(), QStringLiteral("Failed to add the following file(s):"));
    dialog.setInfoText(QStringLiteral("Failed: 12"));
    QCOMPARE(dialog.infoText(), QStringLiteral("Failed: 12"));

    QStringList paths;
    QStringList reasons;
    for (int i = 0; i < 12; ++i) {
        // Each arg() fills the lowest marker left. The first puts the text "%1" in place of %1,
        // and the second then fills that one with i, so i = 3 gives "/m/3 file%2.xyz". The
        // remaining "%2" must reach the table unchanged.
        paths << QStringLiteral("/m/%1 file%2.xyz").arg(QLatin1String("%1")).arg(i);
        reasons << (i % 2 ? QStringLiteral("Unsupported file formats.")
                          : QStringLiteral("Failed to load file."));
    }
    dialog.setFailedFiles(paths, reasons);
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblFailedFiles"));
    QVERIFY(table);
    QCOMPARE(table->frameShape(), QFrame::NoFrame);
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("File Name"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Reason"));
    QCOMPARE(table->columnWidth(0), 200);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    for (int row = 0; row < 12; ++row) {
        QCOMPARE(table->item(row, 0)->text(), paths.at(row));
        QCOMPARE(table->item(row, 0)->toolTip(), paths.at(row));
        QCOMPARE(table->item(row, 1)->text(), reasons.at(row));
        QCOMPARE(table->item(row, 1)->toolTip(), reasons.at(row));
    }
    // The row number column follows the content: 28 wide for twelve rows, 18 once the table is
    // emptied.
    QCOMPARE(table->verticalHeader()->minimumWidth(), 28);
    dialog.setFailedFiles({}, {});
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->verticalHeader()->minimumWidth(), 18);

    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
    dialog.show();
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TstLoadDialogs::resultExport_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("reasons");
    // One path holds a marker-like "%1" and one a non-ASCII letter, so both literal text and
    // encoding are covered.
    QTest::newRow("three entries")
        << QStringList {"/a/one.txt", "/b/two %1.doc", "/c/th\u00e9e.xyz"}
        << QStringList {"Unsupported file formats.", "File doesn't exist.", "DRM protected."};
    QTest::newRow("one entry") << QStringList {"/x.cue"} << QStringList {"No cue item added."};
}

void TstLoadDialogs::resultExport()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, reasons);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    {
        // The export replaces earlier content.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 4096 bytes are far more than the export writes, so a file that was not truncated would
        // show leftover 'z' bytes in the final comparison.
        old.write(QByteArray(4096, 'z'));
    }
    QString askedCaption;
    QString askedName;
    QWidget *askedParent = nullptr;
    // The hook stands in for the save dialog: it records what would have been asked and answers
    // with the target path.
    XqAddFileResultDlg::setSaveFileHook(
        [&](QWidget *parent, const QString &caption, const QString &proposed) {
            askedParent = parent;
            askedCaption = caption;
            askedName = proposed;
            return target;
        });
    XqAddFileResultDlg dialog;
    dialog.setFailedFiles(paths, reasons);
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    XqAddFileResultDlg::setSaveFileHook(nullptr);
    QCOMPARE(askedParent, &dialog);
    QCOMPARE(askedCaption, QStringLiteral("Save"));
    QCOMPARE(askedName, QStringLiteral("loadError.txt"));
    QVERIFY(dialog.isVisible());

    QByteArray expected;
    // One line per failure in the system encoding, path and reason parted by a tab. The second
    // data row gives "/x.cue", a tab, "No cue item added." and a newline.
    QStringEncoder encoder(QStringConverter::System);
    for (int i = 0; i < paths.size(); ++i)
        expected += encoder.encode(paths.at(i) + QLatin1Char('\t') + reasons.at(i) + '\n');
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

void TstLoadDialogs::exportCanceledOrUnwritable()
{
    QTemporaryDir dir;
    int asked = 0;
    QString answer;
    XqAddFileResultDlg::setSaveFileHook([&](QWidget *, const QString &, const QString &) {
        ++asked;
        return answer;
    });
    XqAddFileResultDlg dialog;
    dialog.setFailedFiles({QStringLiteral("/a")}, {QStringLiteral("b")});
    auto *exportButton = dialog.findChild<QPushButton *>(QStringLiteral("btnExport"));
    // An empty answer means the user cancelled the save dialog.
    answer.clear();
    exportButton->click();
    // Opening a file for writing does not create missing folders, so this path cannot be opened.
    answer = dir.filePath(QStringLiteral("no/such/folder/loadError.txt"));
    exportButton->click();
    XqAddFileResultDlg::setSaveFileHook(nullptr);
    QCOMPARE(asked, 2);
    // Both clicks asked for a name, and neither left a file or folder behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TstLoadDialogs::languageChangeKeepsTexts()
{
    XqAddFileResultDlg result;
    result.setInfoText(QStringLiteral("Failed: 2"));
    result.setFailedFiles({QStringLiteral("/a"), QStringLiteral("/b")},
                          {QStringLiteral("x"), QStringLiteral("y")});
    // sendEvent() delivers at once and does not take ownership, so one event on the stack serves
    // both dialogs. Texts set at run time must survive the renewal of the fixed labels.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&result, &change);
    QCOMPARE(result.infoText(), QStringLiteral("Failed: 2"));
    auto *table = result.findChild<QTableWidget *>(QStringLiteral("tblFailedFiles"));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("File Name"));
    QCOMPARE(table->rowCount(), 2);

    XqAddFileProcessingDlg processing;
    processing.resize(2000, 200);
    processing.setProcessingFilePath(QStringLiteral("/m/a.mp4"));
    processing.setProcessResult(QStringLiteral("Succeeded"));
    QCoreApplication::sendEvent(&processing, &change);
    QCOMPARE(processing.processingText(), QStringLiteral("Processing:/m/a.mp4"));
    QCOMPARE(processing.processResultText(), QStringLiteral("Result:Succeeded"));
    QCOMPARE(processing.windowTitle(), QStringLiteral("Add File(s)"));
}

QTEST_MAIN(TstLoadDialogs)
#include "tst_loaddialogs.moc"
