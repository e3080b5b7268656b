// The conversion prompts answered through the dialog seam, the hooks through which the
// model layer asks them, the failure-list export and the conversion table view.
#include "xqconversionprompts.h"
#include "xqconvertfileoverwritedlg.h"
#include "xqconverttableview.h"
#include "xqdvdonlytitleconvertdlg.h"
#include "xqfailurelist.h"
#include "xqfilecannotconvertdlg.h"

#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <bqsettings.h>
#include <dialogdriver.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Setting that decides whether the overwrite prompt shows its "apply to followings" box. init()
// turns it on before each test, and the tests for the hidden box turn it off before they build the
// dialog.
const QString kShowApply = QStringLiteral("Edit/OverwriteDlgShowApplyToFollowing");

// Finds a form widget by object name and type. The warning names the missing child, so a renamed
// widget can be told from a wrong answer in the log.
template<typename T> T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// Presses a standard button of the form's button box, as a user would.
int pressBoxButton(BqDialogBase *dialog, QDialogButtonBox::StandardButton which)
{
    // A missing box or button gives -1, which matches none of the expected answers. click() runs
    // the connected slots before it returns, so the result can be read straight after it.
    auto *box = child<QDialogButtonBox>(dialog, "buttonBox");
    QPushButton *button = box ? box->button(which) : nullptr;
    if (!button)
        return -1;
    button->click();
    return dialog->result();
}

// Builds the bytes a text file holds on this platform: the system encoding, with each line feed
// turned into a carriage return and line feed on Windows. Expected export contents go through it
// so that one literal serves all platforms.
QByteArray localBytes(const QString &text)
{
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes = encode(text);
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}
} // namespace

// Most dialog tests follow one pattern: a handler is registered with the driver under the dialog's
// object name, acts on the form while exec() is under way, and returns the value exec() is
// expected to give. What the handler sees is kept in locals and compared after exec() has
// returned.
class TestPrompts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void overwriteAnswers_data();
    void overwriteAnswers();
    void overwriteForm();
    void overwriteEnterAnswersYes_data();
    void overwriteEnterAnswersYes();
    void overwriteClosedAnswersZero();
    void overwriteRetranslates();
    void overwriteThroughHook();

    void titlesOrChapters_data();
    void titlesOrChapters();
    void titlesOrChaptersKeepsItsTexts();
    void titlesOrChaptersThroughHook_data();
    void titlesOrChaptersThroughHook();

    void cannotConvertTable();
    void cannotConvertRowHeader_data();
    void cannotConvertRowHeader();
    void cannotConvertButtonsAndTexts();
    void failureListThroughHook_data();
    void failureListThroughHook();
    void exportWritesTheRows();
    void exportEmptyTable();
    void exportCancelledOrUnwritable();

    void tableViewReportsFirstSelectedRow();
};

// These three are shared by the whole process and are changed by the tests, for example the zoom
// by cannotConvertTable(). Without the reset a result would depend on which test ran before, and
// the checks for an empty message record would see old entries.
void TestPrompts::init()
{
    BqSettings::instance()->setApplicationParam(kShowApply, true);
    BqResourceMgr::setZoomDPI(1.0);
    BqMessageBox::clearRecords();
}

// The hooks set by the export tests capture local variables by reference, so none may stay
// installed once the test function has returned.
void TestPrompts::cleanup()
{
    XqFileCannotConvertDlg::setSaveFileHook(nullptr);
}

// The answers use the values of Qt's standard buttons. A checked box turns Yes, 0x4000, into the
// "to all" value 0x8000, and No, 0x10000, into 0x20000, while Cancel stays 0x400000 either way.
// The "hidden" rows leave the box alone, since a user could not reach it.
void TestPrompts::overwriteAnswers_data()
{
    QTest::addColumn<bool>("showApply");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    const int yes = QDialogButtonBox::Yes, no = QDialogButtonBox::No,
              cancel = QDialogButtonBox::Cancel;
    QTest::newRow("yes") << true << false << yes << 0x4000;
    QTest::newRow("yes to all") << true << true << yes << 0x8000;
    QTest::newRow("no") << true << false << no << 0x10000;
    QTest::newRow("no to all") << true << true << no << 0x20000;
    QTest::newRow("cancel") << true << false << cancel << 0x400000;
    QTest::newRow("cancel checked") << true << true << cancel << 0x400000;
    QTest::newRow("hidden yes") << false << false << yes << 0x4000;
    QTest::newRow("hidden no") << false << false << no << 0x10000;
    QTest::newRow("hidden cancel") << false << false << cancel << 0x400000;
}

void TestPrompts::overwriteAnswers()
{
    QFETCH(bool, showApply);
    QFETCH(bool, checked);
    QFETCH(int, button);
    QFETCH(int, answer);
    BqSettings::instance()->setApplicationParam(kShowApply, showApply);

    DialogDriver driver;
    // Both flags start with the value that would fail the checks below, so a handler that never
    // ran can't pass for a correct form.
    bool boxShown = !showApply;
    bool boxStartedChecked = true;
    driver.on(QStringLiteral("XqConvertFileOverwriteDlg"), [&](BqDialogBase *dialog) {
        auto *box = child<QCheckBox>(dialog, "chkApplyToFollowing");
        // isHidden() reports whether the box itself was hidden. isVisible() would also be false
        // whenever the dialog around it is not on screen.
        boxShown = !box->isHidden();
        boxStartedChecked = box->isChecked();
        if (checked)
            box->click();
        return pressBoxButton(dialog, QDialogButtonBox::StandardButton(button));
    });
    // The parent is declared before the dialog so that the dialog is destroyed first. In the other
    // order the parent would try to delete a child that lives on the stack.
    QWidget parent;
    XqConvertFileOverwriteDlg dialog(&parent);
    dialog.setMessage(QStringLiteral("File \"/tmp/a.mp4\" exists, Would you like to replace it?"));
    QCOMPARE(dialog.exec(), answer);
    QCOMPARE(boxShown, showApply);
    QVERIFY(!boxStartedChecked);
    // The list is compared as a whole, so a second prompt would fail the test as surely as a
    // missing one.
    QCOMPARE(driver.seen(), QStringList {QStringLiteral("XqConvertFileOverwriteDlg")});
    QCOMPARE(int(XqConvertFileOverwriteDlg::YesToAll), 0x8000);
}

// Checks the form without running it. The object name matters beyond looks, as the driver's
// handlers are registered under it, and the default Yes button is what the Enter tests rely on.
void TestPrompts::overwriteForm()
{
    QWidget parent;
    XqConvertFileOverwriteDlg dialog(&parent);
    QCOMPARE(dialog.objectName(), QStringLiteral("XqConvertFileOverwriteDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm File Replace"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.isCreated());
    QCOMPARE(child<QCheckBox>(&dialog, "chkApplyToFollowing")->text(),
             QStringLiteral("Apply to followings"));
    auto *box = child<QDialogButtonBox>(&dialog, "buttonBox");
    QCOMPARE(box->standardButtons(),
             QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QVERIFY(box->button(QDialogButtonBox::Yes)->isDefault());
    const QString message
        = QStringLiteral("File \"/x/y.mkv\" exists, Would you like to replace it?");
    dialog.setMessage(message);
    auto *label = child<QLabel>(&dialog, "labelMessage");
    QCOMPARE(label->text(), message);
    QVERIFY(label->wordWrap());
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("bqDialogExClient")));
}

void TestPrompts::overwriteEnterAnswersYes_data()
{
    QTest::addColumn<bool>("showApply");
    QTest::addColumn<bool>("checked");
    // Enter goes to the widget that has the focus, or straight to the dialog.
    QTest::addColumn<bool>("toFocus");
    QTest::addColumn<int>("answer");
    QTest::newRow("box shown") << true << false << true << 0x4000;
    QTest::newRow("box checked") << true << true << true << 0x8000;
    QTest::newRow("box hidden") << false << false << true << 0x4000;
    QTest::newRow("dialog, box shown") << true << false << false << 0x4000;
    QTest::newRow("dialog, box hidden") << false << false << false << 0x4000;
}

// Return must end up at the default Yes button whether the key reaches the focused widget or the
// dialog itself. The answer is then 0x4000, or 0x8000 if the box is checked.
void TestPrompts::overwriteEnterAnswersYes()
{
    QFETCH(bool, showApply);
    QFETCH(bool, checked);
    QFETCH(bool, toFocus);
    QFETCH(int, answer);
    BqSettings::instance()->setApplicationParam(kShowApply, showApply);

    DialogDriver driver;
    driver.on(QStringLiteral("XqConvertFileOverwriteDlg"), [&](BqDialogBase *dialog) {
        dialog->show();
        // Keyboard focus needs a window that is really on screen, so the handler waits up to 5
        // seconds for it. A window that never appears, or one with no focus widget, gives -1 and
        // fails the comparison with the answer.
        if (!QTest::qWaitForWindowExposed(dialog, 5000))
            return -1;
        if (checked)
            child<QCheckBox>(dialog, "chkApplyToFollowing")->setChecked(true);
        QWidget *target = toFocus ? dialog->focusWidget() : dialog;
        if (!target)
            return -1;
        QTest::keyClick(target, Qt::Key_Return);
        return dialog->result();
    });
    XqConvertFileOverwriteDlg dialog;
    QCOMPARE(dialog.exec(), answer);
}

// Leaving the prompt by Escape or by closing the window gives 0, which differs from the 0x400000
// of the Cancel button. Callers that look only for Cancel would miss these two ways out. The two
// one-time handlers serve the two dialogs in turn.
void TestPrompts::overwriteClosedAnswersZero()
{
    DialogDriver driver;
    driver.once(QStringLiteral("XqConvertFileOverwriteDlg"), [](BqDialogBase *dialog) {
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Escape);
        return dialog->result();
    });
    driver.once(QStringLiteral("XqConvertFileOverwriteDlg"), [](BqDialogBase *dialog) {
        dialog->show();
        dialog->close();
        return dialog->result();
    });
    XqConvertFileOverwriteDlg escaped;
    QCOMPARE(escaped.exec(), 0);
    XqConvertFileOverwriteDlg closed;
    QCOMPARE(closed.exec(), 0);
}

void TestPrompts::overwriteRetranslates()
{
    XqConvertFileOverwriteDlg dialog;
    dialog.setMessage(QStringLiteral("File \"a\" exists"));
    dialog.setWindowTitle(QStringLiteral("changed"));
    // sendEvent() delivers the event before it returns, so the texts can be compared on the next
    // lines without running an event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm File Replace"));
    // The caller's question is not a text of the form and stays.
    QCOMPARE(child<QLabel>(&dialog, "labelMessage")->text(), QStringLiteral("File \"a\" exists"));
}

void TestPrompts::overwriteThroughHook()
{
    // The output items ask through the hook; the conversion layer answers with its dialog.
    DialogDriver driver;
    QWidget *dialogParent = nullptr;
    QString message;
    driver.on(QStringLiteral("XqConvertFileOverwriteDlg"), [&](BqDialogBase *dialog) {
        dialogParent = dialog->parentWidget();
        message = child<QLabel>(dialog, "labelMessage")->text();
        // Checking the box first is what makes the No button answer NoToAll below.
        child<QCheckBox>(dialog, "chkApplyToFollowing")->click();
        return pressBoxButton(dialog, QDialogButtonBox::No);
    });
    QWidget parent;
    QCOMPARE(XqConversionPrompts::askOverwrite(&parent, QStringLiteral("File \"x\" exists")),
             int(XqConversionPrompts::NoToAll));
    QCOMPARE(driver.seen(), QStringList {QStringLiteral("XqConvertFileOverwriteDlg")});
    QCOMPARE(dialogParent, &parent);
    QCOMPARE(message, QStringLiteral("File \"x\" exists"));

    // Without a registered hook nothing is shown and the answer is Cancel.
    const XqConversionPrompts::OverwriteHook registered = XqConversionPrompts::overwriteHook();
    // The registered hook is put back before anything is compared. QCOMPARE leaves the function
    // when it fails, and an earlier check would then leave the later tests without a hook.
    XqConversionPrompts::setOverwriteHook(nullptr);
    const int unanswered = XqConversionPrompts::askOverwrite(&parent, QStringLiteral("?"));
    XqConversionPrompts::setOverwriteHook(registered);
    QCOMPARE(unanswered, int(XqConversionPrompts::Cancel));
    // The count is still 1 from the first question, which shows that the unanswered one opened no
    // dialog.
    QCOMPARE(driver.seen().size(), 1);
}

// The last two columns are what the dialog's own getters report, not what a caller should apply.
// In the "cancel" row the hide box has been clicked, so showAgain is false although the result is
// 0. titlesOrChaptersThroughHook() uses the same rows and checks that such a choice is dropped.
void TestPrompts::titlesOrChapters_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<bool>("pickChapters");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("onlyTitle");
    QTest::addColumn<bool>("showAgain");
    const int ok = QDialogButtonBox::Ok, cancel = QDialogButtonBox::Cancel;
    QTest::newRow("titles, ok") << true << false << false << ok << 1 << true << true;
    QTest::newRow("chapters preset, hide, ok")
        << false << false << true << ok << 1 << false << false;
    QTest::newRow("titles preset, user picks chapters")
        << true << true << false << ok << 1 << false << true;
    QTest::newRow("cancel") << true << false << true << cancel << 0 << true << false;
}

// The handler reads the radio buttons before it touches them, so the preset is checked apart from
// the user's choice. The getters are read after exec(), when the dialog is closed but still
// exists.
void TestPrompts::titlesOrChapters()
{
    QFETCH(bool, preset);
    QFETCH(bool, pickChapters);
    QFETCH(bool, hide);
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(bool, onlyTitle);
    QFETCH(bool, showAgain);

    DialogDriver driver;
    bool titleCheckedAtStart = false;
    bool chaptersCheckedAtStart = false;
    driver.on(QStringLiteral("XqDVDOnlyTitleConvertDlg"), [&](BqDialogBase *dialog) {
        titleCheckedAtStart = child<QRadioButton>(dialog, "chkonlytitleout")->isChecked();
        chaptersCheckedAtStart = child<QRadioButton>(dialog, "chknottitleout")->isChecked();
        if (pickChapters)
            child<QRadioButton>(dialog, "chknottitleout")->click();
        if (hide)
            child<QCheckBox>(dialog, "chkBoxHide")->click();
        return pressBoxButton(dialog, QDialogButtonBox::StandardButton(button));
    });
    QWidget parent;
    XqDVDOnlyTitleConvertDlg dialog(&parent);
    dialog.setOnlyTitleOut(preset);
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(titleCheckedAtStart, preset);
    QCOMPARE(chaptersCheckedAtStart, !preset);
    QCOMPARE(dialog.isOnlyTitleOut(), onlyTitle);
    QCOMPARE(dialog.isShowAgain(), showAgain);
}

void TestPrompts::titlesOrChaptersKeepsItsTexts()
{
    XqDVDOnlyTitleConvertDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Conversion Settings"));
    QCOMPARE(dialog.minimumSize(), QSize(436, 205));
    QCOMPARE(child<QLabel>(&dialog, "labelInfo")->text(),
             QStringLiteral("When all the Chapters under Title(s) are checked:"));
    QCOMPARE(child<QRadioButton>(&dialog, "chkonlytitleout")->text(),
             QStringLiteral("Only convert Title(s)"));
    QCOMPARE(child<QRadioButton>(&dialog, "chknottitleout")->text(),
             QStringLiteral("Only convert Chapters"));
    QCOMPARE(child<QCheckBox>(&dialog, "chkBoxHide")->text(),
             QStringLiteral("Do not show this message again"));
    // This prompt does not re-translate on a language change.
    dialog.setWindowTitle(QStringLiteral("changed"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("changed"));
}

// Sharing the rows keeps the dialog and the hook tested against the same cases. The test below
// works out for itself what differs on cancel.
void TestPrompts::titlesOrChaptersThroughHook_data()
{
    titlesOrChapters_data();
}

void TestPrompts::titlesOrChaptersThroughHook()
{
    QFETCH(bool, preset);
    QFETCH(bool, pickChapters);
    QFETCH(bool, hide);
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(bool, onlyTitle);
    QFETCH(bool, showAgain);

    DialogDriver driver;
    // Starts as the opposite of the preset, so the later comparison holds only if the handler has
    // run.
    bool titleCheckedAtStart = !preset;
    bool modal = false;
    driver.on(QStringLiteral("XqDVDOnlyTitleConvertDlg"), [&](BqDialogBase *dialog) {
        titleCheckedAtStart = child<QRadioButton>(dialog, "chkonlytitleout")->isChecked();
        modal = dialog->isModal();
        if (pickChapters)
            child<QRadioButton>(dialog, "chknottitleout")->click();
        if (hide)
            child<QCheckBox>(dialog, "chkBoxHide")->click();
        return pressBoxButton(dialog, QDialogButtonBox::StandardButton(button));
    });
    QWidget parent;
    // In and out value: it presets the radio buttons, and receives the choice only if the prompt
    // is accepted.
    bool choice = preset;
    // A value the hook must leave alone when the user cancels.
    bool again = true;
    QCOMPARE(XqConversionPrompts::askTitlesOrChapters(&parent, choice, again), result == 1);
    QCOMPARE(driver.seen(), QStringList {QStringLiteral("XqDVDOnlyTitleConvertDlg")});
    QCOMPARE(titleCheckedAtStart, preset);
    QVERIFY(modal);
    // In the "cancel" row the result is 0, so the choice stays at its preset, and the flag stays
    // true although the hide box was clicked. In the row where the user picks chapters the result
    // is 1, and the choice goes from true to false.
    QCOMPARE(choice, result == 1 ? onlyTitle : preset);
    QCOMPARE(again, result == 1 ? showAgain : true);
}

void TestPrompts::cannotConvertTable()
{
    // The zoom is set before the dialog is built, so it already holds for sizes the constructor
    // takes. The expected column width of 300 is valid for this zoom only.
    BqResourceMgr::setZoomDPI(1.5);
    XqFileCannotConvertDlg dialog;
    const QStringList items {QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b c.avi")};
    const QStringList reasons {QStringLiteral("No profile"), QStringLiteral("Unsupported")};
    dialog.setFiles(items, reasons);
    // This pointer is also used after the second setFiles(), which refills the same table widget
    // and doesn't replace it.
    auto *table = child<QTableWidget>(&dialog, "tableErrorFiles");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("File Name"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Reason"));
    QCOMPARE(table->columnWidth(0), 300);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(table->item(row, 0)->text(), items.at(row));
        QCOMPARE(table->item(row, 0)->toolTip(), items.at(row));
        QCOMPARE(table->item(row, 1)->text(), reasons.at(row));
        QCOMPARE(table->item(row, 1)->toolTip(), reasons.at(row));
    }
    // Refilling replaces the rows; a missing reason is empty, not a crash.
    dialog.setFiles({QStringLiteral("/m/only.mkv"), QStringLiteral("/m/extra.mkv")},
                    {QStringLiteral("Broken")});
    // Two rows, not four, show that the old ones are gone. The second file has no reason in the
    // shorter list, yet its cell still exists, as item(1, 1) is dereferenced below.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Broken"));
    QCOMPARE(table->item(1, 1)->text(), QString());
}

// The header widens with the number of digits in the row count, so the cases sit on both sides of
// a step: 9 and 10, then 99 and 100. With 999 the whole three-digit range is covered.
void TestPrompts::cannotConvertRowHeader_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    // Zoom 1.5: 20 -> 30, 30 -> 45, 45 -> 67 (truncated).
    QTest::newRow("9") << 9 << 30;
    QTest::newRow("10") << 10 << 45;
    QTest::newRow("99") << 99 << 45;
    QTest::newRow("100") << 100 << 67;
    QTest::newRow("999") << 999 << 67;
    QTest::newRow("1000") << 1000 << 30;
}

void TestPrompts::cannotConvertRowHeader()
{
    QFETCH(int, rows);
    QFETCH(int, width);
    BqResourceMgr::setZoomDPI(1.5);
    QStringList items;
    QStringList reasons;
    // The width depends only on how many rows there are, so the names just need to differ and one
    // reason serves all. Both lists get the same length.
    for (int i = 0; i < rows; ++i) {
        items << QStringLiteral("/f/%1.mp4").arg(i);
        reasons << QStringLiteral("r");
    }
    XqFileCannotConvertDlg dialog;
    dialog.setFiles(items, reasons);
    QCOMPARE(child<QTableWidget>(&dialog, "tableErrorFiles")->verticalHeader()->minimumWidth(),
             width);
}

void TestPrompts::cannotConvertButtonsAndTexts()
{
    DialogDriver driver;
    driver.on(QStringLiteral("XqFileCannotConvertDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::clickButton(dialog, "btnOK"); });
    QWidget parent;
    XqFileCannotConvertDlg dialog(&parent);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Conversion"));
    QCOMPARE(dialog.minimumSize(), QSize(500, 300));
    auto *label = child<QLabel>(&dialog, "label");
    QCOMPARE(label->text(),
             QStringLiteral("Could not perform conversion for the following file(s):"));
    QCOMPARE(child<QPushButton>(&dialog, "btnExport")->text(), QStringLiteral("Export"));
    QCOMPARE(child<QPushButton>(&dialog, "btnOK")->text(), QStringLiteral("OK"));

    // The title and text are replaced the way a caller with another kind of failure would do it.
    // This also gives the language change below something to undo.
    dialog.setWindowTitle(QStringLiteral("Profile"));
    dialog.setInfoText(QStringLiteral("Failed to set profile for the following file(s):"));
    QCOMPARE(label->text(), QStringLiteral("Failed to set profile for the following file(s):"));
    dialog.setFiles({QStringLiteral("a")}, {QStringLiteral("b")});
    QCOMPARE(dialog.exec(), 1);

    // A language change brings back the form's own title and text.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Conversion"));
    QCOMPARE(label->text(),
             QStringLiteral("Could not perform conversion for the following file(s):"));
    QCOMPARE(child<QTableWidget>(&dialog, "tableErrorFiles")->horizontalHeaderItem(1)->text(),
             QStringLiteral("Reason"));
    // The row filled before the language change is still there: the headers are translated anew
    // without refilling the table.
    QCOMPARE(child<QTableWidget>(&dialog, "tableErrorFiles")->rowCount(), 1);
}

// Empty strings leave the form's own title and text in place, while texts that are given replace
// them. The shown columns hold what the user must see in each case.
void TestPrompts::failureListThroughHook_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("shownText");
    const QString conversion = QStringLiteral("Conversion");
    const QString cannot
        = QStringLiteral("Could not perform conversion for the following file(s):");
    QTest::newRow("the list's own texts") << QString() << QString() << conversion << cannot;
    QTest::newRow("re-titled") << QStringLiteral("Profile")
                               << QStringLiteral("Failed to set profile for the following file(s):")
                               << QStringLiteral("Profile")
                               << QStringLiteral(
                                      "Failed to set profile for the following file(s):");
}

// The dialog is made behind the hook and can't be reached once the call returns, so the handler
// copies its parent, texts and rows while it is open. Each row becomes one string such as
// "/m/a.mp4|No profile", which checks the pairing of file and reason together with the order.
void TestPrompts::failureListThroughHook()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, shownTitle);
    QFETCH(QString, shownText);
    DialogDriver driver;
    QWidget *dialogParent = nullptr;
    QString seenTitle;
    QString seenText;
    QStringList seenRows;
    driver.on(QStringLiteral("XqFileCannotConvertDlg"), [&](BqDialogBase *dialog) {
        dialogParent = dialog->parentWidget();
        seenTitle = dialog->windowTitle();
        seenText = child<QLabel>(dialog, "label")->text();
        const QTableWidget *table = child<QTableWidget>(dialog, "tableErrorFiles");
        for (int row = 0; row < table->rowCount(); ++row)
            seenRows << table->item(row, 0)->text() + QLatin1Char('|')
                    + table->item(row, 1)->text();
        return DialogDriver::clickButton(dialog, "btnOK");
    });
    QWidget parent;
    XqConversionPrompts::showFailureList(&parent, title, text,
                                         {QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mkv")},
                                         {QStringLiteral("No profile"), QStringLiteral("Gone")});
    QCOMPARE(driver.seen(), QStringList {QStringLiteral("XqFileCannotConvertDlg")});
    QCOMPARE(dialogParent, &parent);
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenText, shownText);
    // The list has its own parentheses because the preprocessor does not treat braces as grouping,
    // and would take the comma inside them as one between macro arguments.
    QCOMPARE(
        seenRows,
        (QStringList {QStringLiteral("/m/a.mp4|No profile"), QStringLiteral("/m/b.mkv|Gone")}));
}

void TestPrompts::exportWritesTheRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    {
        // An earlier, longer file is replaced, not overwritten in place.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'z'));
    }

    QWidget *askedParent = nullptr;
    QString askedCaption;
    QString askedName;
    // Stands in for the file chooser: it notes what the dialog asks for and returns the chosen
    // path at once. The references stay valid because the hook runs only during this test and
    // cleanup() removes it.
    XqFileCannotConvertDlg::setSaveFileHook(
        [&](QWidget *parent, const QString &caption, const QString &proposed) {
            askedParent = parent;
            askedCaption = caption;
            askedName = proposed;
            return target;
        });

    // The second name has characters outside ASCII to put the system encoding to the test, and the
    // third file has an empty reason, which must still leave its tab in the line.
    const QStringList items {QStringLiteral("/m/first.mp4"),
                             QStringLiteral("/m/caf\u00e9 \u6587.mkv"),
                             QStringLiteral("/m/third.avi")};
    const QStringList reasons {QStringLiteral("No video stream"),
                               QStringLiteral("Unsupported codec"), QString()};
    DialogDriver driver;
    int resultAfterExport = -1;
    bool openAfterExport = false;
    driver.on(QStringLiteral("XqFileCannotConvertDlg"), [&](BqDialogBase *dialog) {
        // The dialog is shown first because isVisible() is used to prove that exporting leaves it
        // open. The result of 0 after the export says the same: only the OK button ends the
        // dialog, with 1.
        dialog->show();
        child<QPushButton>(dialog, "btnExport")->click();
        resultAfterExport = dialog->result();
        openAfterExport = dialog->isVisible();
        return DialogDriver::clickButton(dialog, "btnOK");
    });
    XqFileCannotConvertDlg dialog;
    dialog.setFiles(items, reasons);
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(askedParent, &dialog);
    QCOMPARE(askedCaption, QStringLiteral("Save"));
    QCOMPARE(askedName, QStringLiteral("CannotConvert.txt"));
    QCOMPARE(resultAfterExport, 0);
    QVERIFY(openAfterExport);

    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // One line per file, with a tab between name and reason and a line feed after each line, the
    // last included. The third line therefore ends in a tab and a line feed.
    const QByteArray expected
        = localBytes(QStringLiteral("/m/first.mp4\tNo video stream\n"
                                    "/m/caf\u00e9 \u6587.mkv\tUnsupported codec\n"
                                    "/m/third.avi\t\n"));
    QCOMPARE(written.readAll(), expected);
    QVERIFY(BqMessageBox::records().isEmpty());
}

// With no rows the export still creates the file, with nothing in it. The slot is called by name
// without running the dialog, and invokeMethod() returns false if no such slot exists, so a
// renamed slot fails here too.
void TestPrompts::exportEmptyTable()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CannotConvert.txt"));
    XqFileCannotConvertDlg::setSaveFileHook(
        [&](QWidget *, const QString &, const QString &) { return target; });
    XqFileCannotConvertDlg dialog;
    dialog.setFiles({}, {});
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onExport"));
    QFile written(target);
    QVERIFY(written.exists());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

void TestPrompts::exportCancelledOrUnwritable()
{
    QTemporaryDir dir;
    // The hook reads this variable by reference on each call. It is null at first, which stands
    // for a cancelled chooser, and is later set to a path without installing the hook again.
    QString answer;
    int asked = 0;
    XqFileCannotConvertDlg::setSaveFileHook([&](QWidget *, const QString &, const QString &) {
        ++asked;
        return answer;
    });
    XqFileCannotConvertDlg dialog;
    dialog.setFiles({QStringLiteral("a")}, {QStringLiteral("b")});

    // Cancelled: nothing is written, nothing is said.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onExport"));
    // Counting the calls shows that the export did ask for a name. Without it, an export that did
    // nothing would pass the checks for an empty folder.
    QCOMPARE(asked, 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A folder that does not exist: no file, no message, no crash.
    answer = dir.filePath(QStringLiteral("missing/CannotConvert.txt"));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "onExport"));
    QCOMPARE(asked, 2);
    QVERIFY(!QFile::exists(answer));
    // Calls the writer directly because the slot gives no result to check: the failed write is
    // reported only through this return value.
    QVERIFY(!XqFailureList::write(answer, {QStringLiteral("a")}, {QStringLiteral("b")}));
    QVERIFY(BqMessageBox::records().isEmpty());
}

void TestPrompts::tableViewReportsFirstSelectedRow()
{
    // A view that was never given a model must still answer with an empty selection.
    XqConvertTableView bare;
    QVERIFY(bare.selectedItems().isEmpty());

    // Three columns, so that selecting one cell differs from selecting a whole row.
    QStandardItemModel model(5, 3);
    XqConvertTableView view;
    view.setModel(&model);
    // Lets several rows be selected together, as the steps below add row 1 to row 3.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    QSignalSpy spy(&view, &XqConvertTableView::selectedItemsChanged);
    QItemSelectionModel *selection = view.selectionModel();

    // The Rows flag widens the single index to all three cells of row 3, and one signal reports
    // that row.
    selection->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(spy.count(), 1);
    // takeFirst() also removes the signal from the spy, so every count below starts from 0 again.
    QCOMPARE(spy.takeFirst().at(0).toInt(), 3);

    // The first index of the selection, not the smallest row.
    selection->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // One entry per row: two selected rows give 2, although six cells are selected.
    QCOMPARE(view.selectedItems().size(), 2);
    QCOMPARE(view.selectedItems().first().row(), 3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 3);

    selection->clearSelection();
    // An emptied selection sends no signal, so a receiver can't learn from it that nothing is
    // selected any more.
    QCOMPARE(spy.count(), 0);
    QVERIFY(view.selectedItems().isEmpty());

    // One cell is not a wholly selected row.
    selection->select(model.index(2, 1), QItemSelectionModel::Select);
    QCOMPARE(spy.count(), 0);
    QVERIFY(view.selectedItems().isEmpty());
    // Completes row 2, of which one cell was already selected. Only now does the row count as
    // selected, and it is reported once.
    selection->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 2);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
