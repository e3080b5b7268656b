// The disc load dialogs: the progress dialog and its cancel rules, the DVD loading-mode
// question by product type, the Blu-ray failure box.
#include "vornmessagebox.h"
#include "xqadddvdprocessingdlg.h"
#include "xqdvdparsermodedlg.h"

#include <bqproductinfo.h>
#include <bqresourcemgr.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Builds the three disc load dialogs directly, without a disc or a loader, and checks their forms
// through child widgets found by object name. Clicks, keys and close() drive the progress dialog,
// whose signal userCanceled is counted to pin down when a cancel is reported. Zoom and product
// parameters are global state that a test sets before it builds its dialog, and cleanup() puts
// them back. Where a dialog has to run, the action that ends it is queued with a zero timer before
// exec() blocks.
class TstDiscLoadDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void processingForm();
    void cancelKeepsTheDialogOpen();
    void setUserCanceledRules();
    void acceptEndsTheDialog();
    void blurayLook_data();
    void blurayLook();
    void defaultSkinAnimatesTheBlurayLook();
    void languageChangeKeepsTheProgressText();

    void modeChoicesByType_data();
    void modeChoicesByType();
    void modeOfThePickedChoice();
    void doNotShowAgain();
    void modeDialogForm();

    void failureBoxTextsAndButtons();
    void failureBoxIconFollowsZoom_data();
    void failureBoxIconFollowsZoom();
};

// QtTest calls this after each test and each data row, also when a check has failed halfway, so a
// zoom of 1.5 or a loading-mode type does not leak into the next one.
void TstDiscLoadDialogs::cleanup()
{
    BqResourceMgr::setZoomDPI(1.0);
    BqProductInfo::instance()->clearExtendParams();
}

void TstDiscLoadDialogs::processingForm()
{
    // The zoom has to be in place before the dialog is constructed; the minimum size checked below
    // is the one for 1.25.
    BqResourceMgr::setZoomDPI(1.25);
    XqAddDVDProcessingDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XqAddDVDProcessingDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Load DVD"));
    QVERIFY(dialog.isCreated());
    QCOMPARE(dialog.minimumSize(), QSize(540, 256));
    // inherits() compares class names as text, so the test needs no header for the bar's class.
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("lblScan"))->inherits("BqWaitingBar"));
    // isHidden() and not isVisible(): the dialog is never shown here, so isVisible() would be
    // false for all its children, whatever the form says.
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("lblScan"))->isHidden());
    for (const char *hidden : {"labelBDInfo", "labelIcon", "progressBar"})
        QVERIFY2(dialog.findChild<QWidget *>(QLatin1String(hidden))->isHidden(), hidden);
    // With a minimum of 0 as well, a maximum of 0 turns a QProgressBar into a busy indicator
    // without a percentage.
    QCOMPARE(dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->maximum(), 0);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelBDInfo"))->font().pointSize(), 8);
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("frmContentContainer")));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
             QStringLiteral("Cancel"));
    dialog.setAddDVDProcessingInfo(QStringLiteral("Loading DVD..."));
    QCOMPARE(dialog.processingInfo(), QStringLiteral("Loading DVD..."));
}

void TstDiscLoadDialogs::cancelKeepsTheDialogOpen()
{
    XqAddDVDProcessingDlg dialog;
    dialog.show();
    QSignalSpy canceled(&dialog, &XqAddDVDProcessingDlg::userCanceled);
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));
    cancel->click();
    cancel->click();
    // A click is reported even when the flag is already set, so two clicks give two signals. The
    // close control differs, as the end of this test shows.
    QCOMPARE(canceled.count(), 2);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isUserCanceled());
    // Escape reaches reject(): one more request, still open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(canceled.count(), 3);
    QVERIFY(dialog.isVisible());
    // The close control emits nothing once the flag is set, and never closes.
    QVERIFY(!dialog.close());
    QCOMPARE(canceled.count(), 3);
    QVERIFY(dialog.isVisible());
}

void TstDiscLoadDialogs::setUserCanceledRules()
{
    XqAddDVDProcessingDlg dialog;
    dialog.show();
    QSignalSpy canceled(&dialog, &XqAddDVDProcessingDlg::userCanceled);
    // close() returns false because the dialog refuses the close event; with the flag still clear,
    // that attempt is reported as a cancel.
    QVERIFY(!dialog.close());
    QCOMPARE(canceled.count(), 1);
    // Clearing the flag emits nothing but arms the close control again: the next close() raises
    // the count from 1 to 2.
    dialog.setUserCanceled(false);
    QCOMPARE(canceled.count(), 1);
    QVERIFY(!dialog.isUserCanceled());
    QVERIFY(!dialog.close());
    QCOMPARE(canceled.count(), 2);
    // Setting the flag from code emits just as a click does, so the count goes to 3, and the
    // dialog stays open.
    dialog.setUserCanceled(true);
    QCOMPARE(canceled.count(), 3);
    QVERIFY(dialog.isVisible());
}

void TstDiscLoadDialogs::acceptEndsTheDialog()
{
    XqAddDVDProcessingDlg dialog;
    // Queued first, because exec() does not return until something ends the dialog; the timer
    // fires once its event loop runs. Unlike reject() and close(), accept() does end it.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    // The qualified call runs QDialog's own exec() and passes by an override in a class between.
    QCOMPARE(dialog.QDialog::exec(), int(QDialog::Accepted));
}

void TstDiscLoadDialogs::blurayLook_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<bool>("plays");
    QTest::newRow("no animation named") << QString() << false;
    QTest::newRow("a missing file") << QStringLiteral("/nonexistent/anim.gif") << false;
}

void TstDiscLoadDialogs::blurayLook()
{
    QFETCH(QString, animation);
    QFETCH(bool, plays);
    XqAddDVDProcessingDlg dialog;
    // setProperty() returns true only for a property declared in the class, so this also proves
    // that winMacGif exists for a style sheet to set.
    QVERIFY(dialog.setProperty("winMacGif", animation));
    QCOMPARE(dialog.winMacGif(), animation);
    dialog.setBDMode();
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("lblScan"))->isHidden());
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("progressBar"))->isHidden());
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("labelBDInfo"))->isHidden());
    auto *icon = dialog.findChild<QLabel *>(QStringLiteral("labelIcon"));
    QVERIFY(!icon->isHidden());
    // The label gets a movie object even when no animation can be read; only isValid() tells the
    // two cases apart.
    QVERIFY(icon->movie());
    QCOMPARE(icon->movie()->scaledSize(), QSize(77, 71));
    QCOMPARE(icon->movie()->isValid(), plays);
    // A second switch replaces the animation instead of leaking the first one.
    dialog.setBDMode();
    QVERIFY(icon->movie());
}

// The model polishes the dialog before switching it to the Blu-ray look, so the skin's rule
// names a picture that must be in the library's resources.
void TstDiscLoadDialogs::defaultSkinAnimatesTheBlurayLook()
{
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY2(skin.open(QIODevice::ReadOnly | QIODevice::Text), XQ_DEFAULT_SKIN);
    // The skin applies to the whole application, so the sheet in force before is kept and restored
    // below.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    {
        XqAddDVDProcessingDlg dialog;
        // The dialog is not shown, so nothing else would polish it before setBDMode(). Polishing
        // applies the style sheet and with it the animation's name.
        dialog.ensurePolished();
        dialog.setBDMode();
        // Restored ahead of the checks: a failing QVERIFY returns from the function and would
        // leave the skin on for the tests that follow.
        qApp->setStyleSheet(before);
        QVERIFY(!dialog.winMacGif().isEmpty());
        auto *icon = dialog.findChild<QLabel *>(QStringLiteral("labelIcon"));
        QVERIFY(icon->movie());
        QVERIFY2(icon->movie()->isValid(), qPrintable(dialog.winMacGif()));
        QCOMPARE(icon->movie()->state(), QMovie::Running);
    }
}

void TstDiscLoadDialogs::languageChangeKeepsTheProgressText()
{
    XqAddDVDProcessingDlg dialog;
    // A title set by the caller does not survive the language change: the form's own "Load DVD"
    // comes back. The progress text is kept.
    dialog.setWindowTitle(QStringLiteral("Load Blu-ray"));
    dialog.setAddDVDProcessingInfo(QStringLiteral("Loading title 3"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Load DVD"));
    QCOMPARE(dialog.processingInfo(), QStringLiteral("Loading title 3"));
}

void TstDiscLoadDialogs::modeChoicesByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<int>("given");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("mode");
    const QStringList navigator = {QStringLiteral("radNavMode"), QStringLiteral("radParserMode")};
    const QStringList speed = {QStringLiteral("rBtnDeepMode"), QStringLiteral("rBtnFastMode")};
    // The column "given" goes into setLoadingMode() and "mode" is what loadingMode() gives back;
    // the two need not agree. Here 3 checks the navigator choice, which reads back as 1.
    QTest::newRow("absent, mode 3") << QString() << navigator << 3 << "radNavMode" << 1;
    QTest::newRow("absent, mode 2") << QString() << navigator << 2 << "radParserMode" << 2;
    QTest::newRow("not a number") << "fast" << navigator << 1 << "radNavMode" << 1;
    QTest::newRow("0 counts as 1") << "0" << navigator << 2 << "radParserMode" << 2;
    QTest::newRow("type 2, mode 1") << "2" << speed << 1 << "rBtnFastMode" << 1;
    // The same button can stand for another number under another type: deep reads back as 3, and
    // in type 3 the navigator does too.
    QTest::newRow("type 2, mode 2") << "2" << speed << 2 << "rBtnDeepMode" << 3;
    QTest::newRow("type 3, navigator") << "3" << navigator << 1 << "radNavMode" << 3;
    QTest::newRow("type 3, parser") << "3" << navigator << 2 << "radParserMode" << 2;
    QTest::newRow("type 7 shows all") << "7" << navigator + speed << 2 << "radNavMode" << 1;
}

void TstDiscLoadDialogs::modeChoicesByType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, visible);
    QFETCH(int, given);
    QFETCH(QString, checked);
    QFETCH(int, mode);
    // A null type means that the parameter stays unset, which is a different case from the row
    // with the text "0". It has to be set before the dialog is built.
    if (!type.isNull())
        BqProductInfo::instance()->setExtendParam(QStringLiteral("DVDLoadingModeType"), type);
    XqDVDParserModeDlg dialog;
    dialog.setLoadingMode(given);
    const QList<QRadioButton *> buttons = dialog.findChildren<QRadioButton *>();
    QCOMPARE(buttons.size(), 4);
    for (QRadioButton *button : buttons) {
        // Both comparisons run for all four buttons, so a choice that is wrongly shown or wrongly
        // checked fails as surely as one that is absent.
        QCOMPARE(!button->isHidden(), visible.contains(button->objectName()));
        QCOMPARE(button->isChecked(), button->objectName() == checked);
    }
    QCOMPARE(dialog.loadingMode(), mode);
}

void TstDiscLoadDialogs::modeOfThePickedChoice()
{
    BqProductInfo::instance()->setExtendParam(QStringLiteral("DVDLoadingModeType"),
                                              QStringLiteral("2"));
    XqDVDParserModeDlg dialog;
    dialog.setLoadingMode(1);
    QCOMPARE(dialog.loadingMode(), 1);
    dialog.findChild<QRadioButton *>(QStringLiteral("rBtnDeepMode"))->click();
    QCOMPARE(dialog.loadingMode(), 3);
    // The choices exclude one another: the fast one is no longer checked.
    QVERIFY(!dialog.findChild<QRadioButton *>(QStringLiteral("rBtnFastMode"))->isChecked());
}

void TstDiscLoadDialogs::doNotShowAgain()
{
    XqDVDParserModeDlg dialog;
    QVERIFY(dialog.isShowAgain());
    auto *hide = dialog.findChild<QCheckBox *>(QStringLiteral("chkBoxHide"));
    hide->click();
    // The check box says the opposite of the getter: checked means do not show again.
    QVERIFY(!dialog.isShowAgain());
    hide->click();
    QVERIFY(dialog.isShowAgain());
}

void TstDiscLoadDialogs::modeDialogForm()
{
    XqDVDParserModeDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select DVD Loading Mode"));
    QCOMPARE(dialog.minimumSize(), QSize(487, 188));
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(note->font().bold());
    QVERIFY(note->wordWrap());
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // The same dialog is run twice, with the click queued before each exec(): OK must accept it,
    // Cancel must reject it.
    QTimer::singleShot(0, box->button(QDialogButtonBox::Ok), &QPushButton::click);
    QCOMPARE(dialog.QDialog::exec(), int(QDialog::Accepted));
    QTimer::singleShot(0, box->button(QDialogButtonBox::Cancel), &QPushButton::click);
    QCOMPARE(dialog.QDialog::exec(), int(QDialog::Rejected));
}

void TstDiscLoadDialogs::failureBoxTextsAndButtons()
{
    vornMessageBox box;
    QCOMPARE(box.objectName(), QStringLiteral("vornMessageBox"));
    QVERIFY(box.windowTitle().isEmpty());
    QCOMPARE(box.minimumWidth(), 500);
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Failed to load Blu-ray, please try the following solutions:"));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnOK"))->text(),
             QStringLiteral("Contact Us"));
    QTimer::singleShot(0, box.findChild<QPushButton *>(QStringLiteral("btnOK")),
                       &QPushButton::click);
    // Contact Us ends the box with 1 and Cancel with 0; the caller tells the answers apart by
    // these numbers.
    QCOMPARE(box.QDialog::exec(), 1);
    QTimer::singleShot(0, box.findChild<QPushButton *>(QStringLiteral("btnCancel")),
                       &QPushButton::click);
    QCOMPARE(box.QDialog::exec(), 0);
    box.setWindowTitle(QStringLiteral("Blu-ray"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&box, &change);
    QVERIFY(box.windowTitle().isEmpty());
}

void TstDiscLoadDialogs::failureBoxIconFollowsZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("side");
    // The side is 32 times the zoom: 32 * 1.25 = 40 and 32 * 1.5 = 48.
    QTest::newRow("1.0") << 1.0 << 32;
    QTest::newRow("1.25") << 1.25 << 40;
    QTest::newRow("1.5") << 1.5 << 48;
}

void TstDiscLoadDialogs::failureBoxIconFollowsZoom()
{
    QFETCH(double, zoom);
    QFETCH(int, side);
    BqResourceMgr::setZoomDPI(zoom);
    // Larger than any side in the table, because QIcon scales a pixmap down to the asked size but
    // not up.
    QPixmap big(128, 128);
    big.fill(Qt::red);
    vornMessageBox box;
    box.setIcon(QIcon(big));
    auto *icon = box.findChild<QLabel *>(QStringLiteral("lblIcon"));
    QCOMPARE(icon->pixmap().size(), QSize(side, side));
    // A language change puts the form's texts back and keeps the icon.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&box, &change);
    QCOMPARE(icon->pixmap().size(), QSize(side, side));
}

// Widgets need a QApplication, which this main function creates.
QTEST_MAIN(TstDiscLoadDialogs)
#include "tst_discloaddialogs.moc"
