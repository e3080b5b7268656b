// The edit dialog around the extended edit panel: its form and list, the start, switching
// items and closing with each answer of the saving question, saves that fail, Apply and
// Restore All, the automatic preview's second, the rows' delegate at two zoom factors and
// the preview log (through the scripted preview backend and the message-box responder).
#include "editpanelfixture.h"
#include "xqdefaultpictures.h"
#include "xqeditdialogvideoview.h"
#include "xqvideoeditdialog.h"
#include "xqvideoedititemdelegate.h"

#include <bqresourcemgr.h>
#include <bqsettings.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

using namespace editpanel;

namespace {
// Drives an XqVideoEditDialog over a list of prepared rows and checks what reaches the rows, the
// panel and the recorded message boxes. A test that needs the dialog makes its Seams first, so
// that they outlive it, then a DialogFixture, adds rows and calls start(), which returns once the
// panel holds the item. Changes go in through the widgets or the list's selection and are read
// back from the row's input() or the shown spin boxes. Zoom, settings, product parameters and
// default pictures are shared by the whole process, so init(), the fixture's destructor and the
// tests themselves put them back.
const QString kAutoPreview = QStringLiteral("isEditDialogAutoPreview");
// Names the folder in which the dialog writes edit_log.txt. It is a global setting, so it is
// emptied before every test and a dialog made by an unrelated test writes no log.
const QString kLogFolderKey = QStringLiteral("Debug/TestOutputDir");
// The columns a host's list shows, the name not first so that nothing counts on its place.
const char *const kColumns[]
    = {XqVideoModelItem::xqvideo_column_output, XqVideoModelItem::xqvideo_column_name, nullptr};

// A row that refuses every record it is given to keep.
class RefusingRow : public XqVideoItem
{
public:
    using XqVideoItem::XqVideoItem;
    // Failing without touching the row makes a save go wrong while the item is still in the list;
    // the row's brightness must then still be 0.
    bool updateInputData(const CIInput *, const XqCropHelper *, const XqWatermarkHelper *) override
    {
        return false;
    }
};

struct DialogFixture
{
    // The parameters and the shown columns are set before the dialog is made, so that they are
    // already in force while it is constructed. The automatic preview is off by default because
    // its timer would otherwise start previews in tests that count none.
    explicit DialogFixture(bool autoPreview = false, bool show3D = true)
        : list(dir.path())
    {
        BqProductInfo *product = BqProductInfo::instance();
        product->setExtendParam(QStringLiteral("enableShow3DSettings"),
                                show3D ? QStringLiteral("1") : QString());
        product->setExtendParam(kAutoPreview, autoPreview ? QStringLiteral("1") : QString());
        list.model.setShownColumns(kColumns);
        dialog.reset(new XqVideoEditDialog);
        dialog->resize(1100, 720);
    }
    // The dialog is reset by hand rather than left to the member destructors, so that it is gone
    // before the switch it ran with is cleared. The list and its folder still exist at that point,
    // being members destroyed after this body.
    ~DialogFixture()
    {
        dialog.reset();
        BqProductInfo::instance()->setExtendParam(kAutoPreview, QString());
    }

    XqVideoItem *addRow(const QString &name, quint16 profileId = DvNtsc, bool video = true,
                        bool audio = true)
    {
        return list.addFile(dir.filePath(name + QStringLiteral(".mp4")), 10, profileId, video,
                            audio);
    }
    // Built by hand because the list's own helper does not make this subclass. The row is filled
    // before it is inserted, with the same length and profile that addRow() uses by default, so
    // that the refusal is the only difference.
    XqVideoItem *addRefusingRow(const QString &name)
    {
        auto *row = new RefusingRow(&list.model);
        list.fill(row, dir.filePath(name + QStringLiteral(".mp4")), 10, name, DvNtsc);
        rootOf(list.model)->insertChildItem(row, -1);
        return row;
    }

    // Shows the dialog on item and waits until its start has bound the item.
    bool start(XqVideoModelItem *item, int page = XqVideoEditorEx::Page_Effect)
    {
        dialog->show();
        if (!dialog->init(&list.model, list.indexOf(item), page))
            return false;
        // init() may succeed before the panel has taken the item, so its return value alone is not
        // enough. Events are processed while waiting, which means that with the automatic preview
        // on, part of its second can already be gone when this returns.
        return QTest::qWaitFor([&] { return panel()->editItem() == item; }, 5000);
    }

    // Found by object name, so a renamed widget gives null here and a crash in the helpers that
    // build on it; formAndList() checks the names and classes on their own.
    XqVideoEditorEx *panel() const { return dialog->findChild<XqVideoEditorEx *>("frmEditor"); }
    XqEditDialogVideoView *view() const
    {
        return dialog->findChild<XqEditDialogVideoView *>("videoItemView");
    }
    QPushButton *button(const char *name) const
    {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    }
    // T may be a base class of the real widget, such as QAbstractSlider for a styled slider. The
    // result is null when either the name or the type does not fit.
    template<typename T> T *panelChild(const char *name) const
    {
        return panel()->findChild<T *>(QLatin1String(name));
    }
    QTimer *autoPreviewTimer() const { return dialog->findChild<QTimer *>("autoPreviewTimer"); }
    // The user picks item in the list.
    void select(XqVideoModelItem *item) const
    {
        // Moves the current index together with the selection, over the whole row. The dialog
        // reacts within this call, including the saving question, so callers can check the outcome
        // on the next line.
        view()->selectionModel()->setCurrentIndex(
            list.indexOf(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Reads the index the dialog remembers as last edited, not the current row of the view. The
    // two can differ while a switch is refused, which is why switchingAsks() also compares the
    // view's currentIndex().
    XqVideoModelItem *selected() const
    {
        return list.model.itemByModelIndex(dialog->lastEditItem());
    }
    // An unsaved change on the effect page (brightness 30).
    void changeBrightness(int value = 30) const
    {
        // The effect page is brought up first, then the slider is moved as a user would do it.
        // Setting the value the slider already has emits nothing and so counts as no change.
        panel()->showPageByType(XqVideoEditorEx::Page_Effect);
        panelChild<QAbstractSlider>("sliderBrightness")->setValue(value);
    }
    // Reads the spin box although changeBrightness() moves the slider, so a check on it also shows
    // that the two follow each other.
    int shownBrightness() const { return panelChild<QSpinBox>("spinBrightness")->value(); }

    // The order of these members matters: the list is constructed from the folder's path, so the
    // folder has to come first, and it is removed last.
    QTemporaryDir dir;
    ListFixture list;
    std::unique_ptr<XqVideoEditDialog> dialog;
};

// Filters the global records by kind and keeps their order. Questions and errors are counted
// apart, because a failed save on closing shows both: one Question, then one Critical.
QList<BqMessageBoxRecord> boxesOf(BqMessageBoxRecord::Kind kind)
{
    QList<BqMessageBoxRecord> found;
    for (const BqMessageBoxRecord &record : BqMessageBox::records()) {
        if (record.kind == kind)
            found << record;
    }
    return found;
}

// Zero for a null backend, so it can be asked before a preview has been made.
int playsOf(const ScriptedPreviewBackend *backend)
{
    return backend ? callCount(backend, QStringLiteral("play")) : 0;
}

// Compared letter by letter with the recorded question, so a change of the dialog's wording has to
// be repeated here.
const QString kSaveQuestion
    = QStringLiteral("You have changed some settings, do you want to save?");
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for its namesake, and init() runs again before each of those rows.
class TestEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formAndList();
    void viewKeepsOneVideoModel();
    void startBindsTheItemOnItsPage();
    void startPageThePanelDisablesIsNotShown();
    void switchingAsks_data();
    void switchingAsks();
    void selectingTheEditedItemAsksNothing();
    void previousAndNextSwitchThroughTheList();
    void closing_data();
    void closing();
    void failedSaveKeepsTheItem_data();
    void failedSaveKeepsTheItem();
    void applyFollowsTheChanges();
    void restoreAll();
    void autoPreviewOneSecondAfterTheLastSwitch();
    void autoPreviewRestartsOnAChildChange();
    void noAutoPreviewWithoutTheSwitch();
    void finishingStopsThePreview();
    void previewVolume();
    void delegateSizes_data();
    void delegateSizes();
    void logOnlyWhenItsFolderExists_data();
    void logOnlyWhenItsFolderExists();
    void cleanupTestCase();
};

void TestEditDialog::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
}

// A test that stops at a failed check never reaches its own clean-up. Resetting here keeps a zoom
// of 1.5 from delegateSizes() or a folder from the log test out of whatever runs next.
void TestEditDialog::init()
{
    BqResourceMgr::setZoomDPI(1.0);
    BqSettings::instance()->setApplicationParam(kLogFolderKey, QString());
}

void TestEditDialog::formAndList()
{
    Seams seams;
    DialogFixture f;
    QCOMPARE(f.dialog->objectName(), QStringLiteral("XqVideoEditDialog"));
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Edit"));
    // Pairs of object name and class name. The names are looked up exactly as spelled, and
    // inherits() also accepts a subclass of the class given.
    const QList<QPair<const char *, const char *>> names = {
        {"bqDialogExClient", "QFrame"},
        {"frmDialogInnerCkuent", "QFrame"},
        {"frmVideoItemView", "QFrame"},
        {"videoItemView", "XqEditDialogVideoView"},
        {"frmMainZone", "QFrame"},
        {"frmEditor", "XqVideoEditorEx"},
        {"frmRightButtonBoxBackGround", "QFrame"},
    };
    for (const auto &name : names) {
        QWidget *widget = f.dialog->findChild<QWidget *>(QLatin1String(name.first));
        QVERIFY2(widget, name.first);
        QVERIFY2(widget->inherits(name.second), name.first);
    }
    QCOMPARE(f.button("btnRestoreAll")->text(), QStringLiteral("Restore All"));
    QCOMPARE(f.button("btnApply")->text(), QStringLiteral("Apply"));
    QCOMPARE(f.button("btnClose")->text(), QStringLiteral("Close"));
    // Apply is the default button from the start but stays disabled until there is a change, so
    // pressing Enter in an untouched dialog saves nothing.
    QVERIFY(f.button("btnApply")->isDefault());
    QVERIFY(!f.button("btnApply")->isEnabled());
    // Without a model the start is refused and leaves no item remembered as edited. Checked before
    // start(), while the dialog is still empty.
    QVERIFY(!f.dialog->init(nullptr, QModelIndex(), 1));
    QVERIFY(!f.dialog->lastEditItem().isValid());

    XqVideoItem *row = f.addRow("first");
    // A sheet with two tracks between two plain files gives the list one row with children, needed
    // for the check below that rows are opened.
    XqCUEItem *sheet = f.list.addSheet(f.dir.filePath("album.flac"), {3, 4});
    f.addRow("last");
    QVERIFY(f.start(row));
    XqEditDialogVideoView *view = f.view();
    QVERIFY(view->header()->isHidden());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    // Only the name column shows, painted by the dialog's delegate.
    const int nameColumn = f.list.model.keyColumn(XqVideoModelItem::xqvideo_column_name);
    for (int column = 0; column < f.list.model.columnCount(); ++column)
        QCOMPARE(view->isColumnHidden(column), column != nameColumn);
    QVERIFY(qobject_cast<XqVideoEditItemDelegate *>(view->itemDelegateForColumn(nameColumn)));
    // Every top-level row is open one level: the sheet's tracks show.
    QVERIFY(view->isExpanded(f.list.indexOf(sheet)));
    // The rectangle of an item below a collapsed parent is empty, so a non-empty one for the
    // second track proves that it is laid out and not merely that the sheet is flagged as
    // expanded.
    QVERIFY(!view->visualRect(f.list.indexOf(sheet->item(1), nameColumn)).isEmpty());
    QCOMPARE(f.selected(), row);
}

void TestEditDialog::viewKeepsOneVideoModel()
{
    QTemporaryDir dir;
    ListFixture first(dir.path());
    ListFixture second(dir.path());
    XqEditDialogVideoView view;
    QStandardItemModel other;
    // A model of another kind is ignored: the view has no model yet and still has none afterwards.
    // Further down the same model must not displace a video model that is already set.
    view.setModel(&other);
    QCOMPARE(view.model(), nullptr);
    view.setModel(&first.model);
    QCOMPARE(view.videoModel(), &first.model);
    // Setting a model on a Qt item view normally creates a new selection model, and connections to
    // the old one would be lost. The unchanged pointer shows that the second call returned early.
    QItemSelectionModel *selection = view.selectionModel();
    // The same model again changes nothing (the selection model stays).
    view.setModel(&first.model);
    QCOMPARE(view.selectionModel(), selection);
    view.setModel(&other);
    QCOMPARE(view.model(), &first.model);
    view.setModel(&second.model);
    QCOMPARE(view.videoModel(), &second.model);
}

void TestEditDialog::startBindsTheItemOnItsPage()
{
    Seams seams;
    DialogFixture f;
    f.addRow("first");
    // The second of two rows, and a page other than the one start() uses by default, so that a
    // dialog falling back to the first row or the effect page would fail.
    XqVideoItem *row = f.addRow("second");
    QVERIFY(f.start(row, XqVideoEditorEx::Page_Crop));
    QCOMPARE(f.dialog->showPage(), int(XqVideoEditorEx::Page_Crop));
    QCOMPARE(f.dialog->lastEditItem(), f.list.indexOf(row));
    QVERIFY(f.button("btnRestoreAll")->isEnabled());
    QVERIFY(!f.button("btnApply")->isEnabled());
    QVERIFY(seams.boxes().isEmpty());
}

void TestEditDialog::startPageThePanelDisablesIsNotShown()
{
    Seams seams;
    DialogFixture f;
    // A sound-only row: the crop page is disabled, the panel shows the audio page.
    XqVideoItem *row = f.addRow("song", Mp3Audio, false, true);
    QVERIFY(f.start(row, XqVideoEditorEx::Page_Crop));
    QVERIFY(!f.panel()->isPageEnabled(XqVideoEditorEx::Page_Crop));
    // showPage() tells the page actually shown, not the one asked for: Page_Crop went in,
    // Page_Audio comes out.
    QCOMPARE(f.dialog->showPage(), int(XqVideoEditorEx::Page_Audio));
}

void TestEditDialog::switchingAsks_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<double>("savedBrightness");
    // The answer in this row is never used, since without a change no question appears. Of the
    // three answers given after a change only Yes writes to the first row, and only Cancel
    // prevents the switch.
    QTest::newRow("nothing changed") << false << int(QMessageBox::Yes) << true << 0.0;
    QTest::newRow("Yes") << true << int(QMessageBox::Yes) << true << 30.0;
    QTest::newRow("No") << true << int(QMessageBox::No) << true << 0.0;
    QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << false << 0.0;
}

void TestEditDialog::switchingAsks()
{
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, switched);
    QFETCH(double, savedBrightness);
    Seams seams;
    seams.questionAnswer = QMessageBox::StandardButton(answer);
    DialogFixture f;
    XqVideoItem *first = f.addRow("first");
    XqVideoItem *second = f.addRow("second");
    // A value unlike the default 0 and the changed 30, so the shown brightness tells which row the
    // panel has loaded.
    second->input()->effectV.brightness = -20;
    QVERIFY(f.start(first));
    if (change)
        f.changeBrightness();
    QCOMPARE(f.button("btnApply")->isEnabled(), change);

    f.select(second);
    const QList<BqMessageBoxRecord> questions = boxesOf(BqMessageBoxRecord::Question);
    QCOMPARE(questions.size(), change ? 1 : 0);
    if (change) {
        QCOMPARE(questions.first().title, QStringLiteral("Edit"));
        QCOMPARE(questions.first().text, kSaveQuestion);
        QCOMPARE(questions.first().buttons,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(questions.first().defaultButton, QMessageBox::Yes);
        // Escape in the question answers Cancel.
        QCOMPARE(questions.first().escapeButton, QMessageBox::Cancel);
    }
    QCOMPARE(first->input()->effectV.brightness, savedBrightness);
    if (switched) {
        QCOMPARE(f.panel()->editItem(), second);
        QCOMPARE(f.selected(), second);
        QCOMPARE(f.shownBrightness(), -20);
        // Loading the second row moves its slider to -20. That must not count as a change by the
        // user, or the next switch would ask about it.
        QVERIFY(!f.button("btnApply")->isEnabled());
    } else {
        // The list goes back to the first row; the panel keeps it and its change.
        QCOMPARE(f.panel()->editItem(), first);
        QCOMPARE(f.selected(), first);
        QCOMPARE(f.view()->currentIndex().row(), f.list.indexOf(first).row());
        QCOMPARE(f.shownBrightness(), 30);
        QVERIFY(f.panel()->isParamsChanged());
        QVERIFY(f.button("btnApply")->isEnabled());
        // Asked once: the selection put back does not ask again.
        QCOMPARE(boxesOf(BqMessageBoxRecord::Question).size(), 1);
    }
    QVERIFY(boxesOf(BqMessageBoxRecord::Critical).isEmpty());
}

void TestEditDialog::selectingTheEditedItemAsksNothing()
{
    Seams seams;
    DialogFixture f;
    XqVideoItem *row = f.addRow("only");
    QVERIFY(f.start(row));
    // The change is made on purpose: with it pending, any of the three steps below that was taken
    // for a switch would raise the question or lose the 30.
    f.changeBrightness();
    // Clicking the edited row again, or landing on it by the panel's buttons.
    const QRect rect = f.view()->visualRect(
        f.list.indexOf(row, f.list.model.keyColumn(XqVideoModelItem::xqvideo_column_name)));
    // visualRect() is given in viewport coordinates, so the click has to go to the viewport and
    // not to the view itself.
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, rect.center());
    // Called directly because the selection model emits no change of the current index when the
    // same index is set again.
    f.dialog->onCurrentSelectChange(f.list.indexOf(row));
    f.select(row);
    QVERIFY(seams.boxes().isEmpty());
    QCOMPARE(f.panel()->editItem(), row);
    QCOMPARE(f.shownBrightness(), 30);
}

void TestEditDialog::previousAndNextSwitchThroughTheList()
{
    Seams seams;
    seams.questionAnswer = QMessageBox::Yes;
    DialogFixture f;
    XqVideoItem *first = f.addRow("first");
    XqVideoItem *second = f.addRow("second");
    XqVideoItem *third = f.addRow("third");
    // Starting in the middle leaves a neighbour on both sides. The walk is second, third, second,
    // first, and only the first step has an unsaved change.
    QVERIFY(f.start(second));
    f.changeBrightness(10);
    f.panelChild<QAbstractButton>("btnNext")->click();
    QCOMPARE(f.panel()->editItem(), third);
    QCOMPARE(f.selected(), third);
    QCOMPARE(second->input()->effectV.brightness, 10.0);
    QCOMPARE(boxesOf(BqMessageBoxRecord::Question).size(), 1);
    f.panelChild<QAbstractButton>("btnPre")->click();
    f.panelChild<QAbstractButton>("btnPre")->click();
    QCOMPARE(f.panel()->editItem(), first);
    QCOMPARE(f.selected(), first);
    // Still one: the two steps back started from rows with nothing to save.
    QCOMPARE(boxesOf(BqMessageBoxRecord::Question).size(), 1);
}

void TestEditDialog::closing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("savedBrightness");
    // Three ways of closing times four cases gives twelve rows, and all three ways must behave
    // alike. The dialog's result is Accepted only when closing itself saved something; closing
    // without a change or with No gives Rejected.
    for (const QString way : {"Close", "Escape", "window"}) {
        const QByteArray w = way.toLatin1();
        QTest::newRow(w + ", nothing changed")
            << way << false << int(QMessageBox::Yes) << false << int(QDialog::Rejected) << 0.0;
        QTest::newRow(w + ", Yes")
            << way << true << int(QMessageBox::Yes) << false << int(QDialog::Accepted) << 30.0;
        QTest::newRow(w + ", No") << way << true << int(QMessageBox::No) << false
                                  << int(QDialog::Rejected) << 0.0;
        // The -1 is a filler: the dialog stays open, and closing() compares the result only for a
        // dialog that has closed.
        QTest::newRow(w + ", Cancel")
            << way << true << int(QMessageBox::Cancel) << true << -1 << 0.0;
    }
}

void TestEditDialog::closing()
{
    QFETCH(QString, way);
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(int, result);
    QFETCH(double, savedBrightness);
    Seams seams;
    seams.questionAnswer = QMessageBox::StandardButton(answer);
    DialogFixture f;
    XqVideoItem *row = f.addRow("only");
    QVERIFY(f.start(row));
    if (change)
        f.changeBrightness();
    // Created after the start, so it sees just the closing. The count of one below also rules out
    // a window close that hides the dialog without finishing it, or finishes it twice.
    QSignalSpy finished(f.dialog.get(), &QDialog::finished);

    if (way == "Close")
        f.button("btnClose")->click();
    else if (way == "Escape")
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    else
        f.dialog->close();

    QCOMPARE(boxesOf(BqMessageBoxRecord::Question).size(), change ? 1 : 0);
    QCOMPARE(f.dialog->isVisible(), open);
    QCOMPARE(row->input()->effectV.brightness, savedBrightness);
    if (open) {
        QCOMPARE(finished.count(), 0);
        QVERIFY(f.panel()->isParamsChanged());
        QCOMPARE(f.shownBrightness(), 30);
    } else {
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.dialog->result(), result);
    }
}

void TestEditDialog::failedSaveKeepsTheItem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("itemLeaves");
    // Four ways to trigger a save, each with both causes of failure: a row that is present but
    // refuses, and a row that is no longer in the list.
    for (const QString path : {"Apply", "Close", "window", "switch"}) {
        QTest::newRow(qPrintable(path + ", the item refuses")) << path << false;
        QTest::newRow(qPrintable(path + ", the item leaves the list")) << path << true;
    }
}

void TestEditDialog::failedSaveKeepsTheItem()
{
    QFETCH(QString, path);
    QFETCH(bool, itemLeaves);
    Seams seams;
    DialogFixture f;
    XqVideoItem *row = itemLeaves ? f.addRow("first") : f.addRefusingRow("first");
    XqVideoItem *other = f.addRow("second");
    bool removed = false;
    // Does nothing for the refusing row or when the row has already left, so both the Apply path
    // and the responder may call it. The QVERIFY returns from the lambda only, not from the test.
    auto leave = [&] {
        if (itemLeaves && !removed) {
            XqVideoModelItem *focus = nullptr;
            removed = f.list.model.removeIndexes({f.list.indexOf(row)}, focus);
            QVERIFY(removed);
        }
    };
    // The row leaves while the question is open (a loader or a run changed the list).
    BqMessageBox::setResponder([&](const BqMessageBoxRecord &record) {
        // Any other box, such as the error report of the failed save, is simply acknowledged.
        if (record.kind != BqMessageBoxRecord::Question)
            return QMessageBox::Ok;
        // The row is removed before Yes is returned, so the dialog checks its item with the list
        // intact and then tries to save to an item that is gone.
        leave();
        return QMessageBox::Yes;
    });
    QVERIFY(f.start(row));
    f.changeBrightness();
    QVERIFY(f.button("btnApply")->isEnabled());

    if (path == "Apply") {
        // A row leaving the list moves the list's selection: no switch, no question.
        leave();
        QVERIFY(seams.boxes().isEmpty());
        f.button("btnApply")->click();
    } else if (path == "Close") {
        f.button("btnClose")->click();
    } else if (path == "window") {
        // close() returns false when the dialog ignores the close event, which is how it stays
        // open after the failed save.
        QVERIFY(!f.dialog->close());
    } else {
        f.select(other);
    }

    // Reported, and nothing was lost: the dialog, the item and its changes stay.
    const QList<BqMessageBoxRecord> errors = boxesOf(BqMessageBoxRecord::Critical);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().title, QStringLiteral("Edit"));
    // Only the presence of a text is required, as the wording may differ between the two causes.
    QVERIFY(!errors.first().text.isEmpty());
    QVERIFY(f.dialog->isVisible());
    QVERIFY(f.button("btnApply")->isEnabled());
    QCOMPARE(f.shownBrightness(), 30);
    if (itemLeaves) {
        // The panel has let go of the removed item. This branch does not use the row pointer,
        // because the row may no longer exist once it has left the model. The dialog must not have
        // slipped over to the other row either, even though the view's selection may have moved
        // there.
        QVERIFY(!f.panel()->editItem());
        QVERIFY(f.selected() != other);
    } else {
        QCOMPARE(f.panel()->editItem(), row);
        QCOMPARE(f.selected(), row);
        QCOMPARE(row->input()->effectV.brightness, 0.0);
    }

    // A second Apply reports again rather than passing for a save.
    BqMessageBox::clearRecords();
    // The records were emptied just before, so the single error counted next belongs to this click
    // alone. Apply stays enabled because the change is still unsaved.
    f.button("btnApply")->click();
    QCOMPARE(boxesOf(BqMessageBoxRecord::Critical).size(), 1);
    QVERIFY(f.button("btnApply")->isEnabled());
}

void TestEditDialog::applyFollowsTheChanges()
{
    Seams seams;
    DialogFixture f;
    XqVideoItem *row = f.addRow("only");
    QVERIFY(f.start(row));
    QPushButton *apply = f.button("btnApply");
    // Apply follows a comparison with the values the item holds, not a flag set by the first edit:
    // 25 enables it, going back to 0 disables it.
    f.changeBrightness(25);
    QVERIFY(apply->isEnabled());
    // Back to what the item holds: nothing to apply.
    f.changeBrightness(0);
    QVERIFY(!apply->isEnabled());
    f.changeBrightness(25);
    apply->click();
    QVERIFY(!apply->isEnabled());
    QCOMPARE(row->input()->effectV.brightness, 25.0);
    QVERIFY(seams.boxes().isEmpty());
    // Saved: closing asks nothing.
    f.button("btnClose")->click();
    QVERIFY(seams.boxes().isEmpty());
    // Rejected although 25 was saved: the result reflects a save made on closing, not an earlier
    // Apply.
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
}

void TestEditDialog::restoreAll()
{
    Seams seams;
    DialogFixture f;
    XqVideoItem *row = f.addRow("edited");
    row->input()->effectV.brightness = 40;
    row->input()->effectV.hue = 20;
    // The volume is held with 256 as 100 %, so 512 means 200 %. After Restore All the spin box
    // shows 100, and Apply writes 256.
    row->input()->effectA.volume = 512;
    // Together with brightness, hue and volume this puts a setting on several pages, so restoring
    // just the page in view would leave some of them behind.
    row->input()->cropAndZoom = CICropAndZoom {10, 10, 200, 150, CIZoom_Full};
    XqDVDItem *disc = f.list.addDisc({0});
    QVERIFY(f.start(row));
    QVERIFY(f.button("btnRestoreAll")->isEnabled());
    f.button("btnRestoreAll")->click();
    // Every usable page shows its defaults; the item keeps its settings until Apply.
    QCOMPARE(f.shownBrightness(), 0);
    QCOMPARE(f.panelChild<QSpinBox>("spinHue")->value(), 0);
    QCOMPARE(f.panelChild<QSpinBox>("spinOutputVolume")->value(), 100);
    QCOMPARE(f.panelChild<QSpinBox>("spinCropWidth")->value(), 320);
    // Only the widgets were reset. The item still has 40, and that difference is what enables
    // Apply.
    QCOMPARE(row->input()->effectV.brightness, 40.0);
    QVERIFY(f.button("btnApply")->isEnabled());
    f.button("btnApply")->click();
    QCOMPARE(row->input()->effectV.brightness, 0.0);
    QCOMPARE(row->input()->effectV.hue, 0.0);
    QCOMPARE(row->input()->effectA.volume, 256);
    QCOMPARE(row->input()->cropAndZoom.width, 320);

    // A node the panel cannot edit offers no Restore All.
    f.select(disc);
    // The switch to the disc raises no obstacle because Apply has just saved everything. The disc
    // becomes the remembered item even though the panel cannot edit it.
    QCOMPARE(f.selected(), disc);
    QVERIFY(!f.button("btnRestoreAll")->isEnabled());
    QVERIFY(!f.button("btnApply")->isEnabled());
}

void TestEditDialog::autoPreviewOneSecondAfterTheLastSwitch()
{
    Seams seams;
    DialogFixture f(true);
    XqVideoItem *first = f.addRow("first");
    XqVideoItem *second = f.addRow("second");
    XqVideoItem *third = f.addRow("third");
    QVERIFY(f.start(first));
    QTimer *timer = f.autoPreviewTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // Part of the start's second has gone when the user switches twice.
    QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 700, 2000);
    // Less than 700 ms remain of the first second and nothing has been previewed yet, so every
    // preview counted later comes from the restarted timer.
    QCOMPARE(backendsMade(), 0);
    f.select(second);
    // Fewer than 700 ms were left before the switch, so more than that now can only mean that the
    // timer was started afresh.
    QVERIFY(timer->remainingTime() > 700);
    f.select(third);
    QElapsedTimer sinceLast;
    // Started after select() has returned and thus slightly later than the dialog's timer, a
    // further reason why the lower bound below is under 1000 ms.
    sinceLast.start();

    QTRY_VERIFY_WITH_TIMEOUT(ScriptedPreviewBackend::lastMade()
                                 && playsOf(ScriptedPreviewBackend::lastMade()) == 1,
                             5000);
    const qint64 elapsed = sinceLast.elapsed();
    // A second (less a coarse timer's slack) after the last switch, on the last item.
    QVERIFY2(elapsed >= 900, qPrintable(QString::number(elapsed)));
    // One backend for three rows: the pending previews of the first two were dropped, not queued.
    // The path check below shows that it plays the third.
    QCOMPARE(backendsMade(), 1);
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QCOMPARE(backend->inits, 1);
    QCOMPARE(mainPath(third),
             XqVideoModel::comparablePath(backend->input.GetMainInput()->pathName()));
    // Stopped at its first timeout: no second preview follows.
    QVERIFY(!timer->isActive());
}

void TestEditDialog::autoPreviewRestartsOnAChildChange()
{
    Seams seams;
    DialogFixture f(true);
    XqVideoItem *a = f.addRow("a");
    XqVideoItem *b = f.addRow("b");
    // A merged item gives the panel a choice of children, so what is previewed can change while
    // the edited item stays the same.
    XqMergedItem *merged = f.list.makeMerged({a, b});
    rootOf(f.list.model)->insertChildItem(merged, -1);
    QVERIFY(f.start(merged));
    QTimer *timer = f.autoPreviewTimer();
    QTRY_VERIFY_WITH_TIMEOUT(backendsMade() == 1, 5000);
    QVERIFY(!timer->isActive());
    // Another child previewed: the panel lets its preview go, the second starts again.
    f.panelChild<QComboBox>("cmbChildItem")->setCurrentIndex(1);
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(backendsMade() == 2, 5000);
    QCOMPARE(playsOf(ScriptedPreviewBackend::lastMade()), 1);
    QVERIFY(!timer->isActive());
}

void TestEditDialog::noAutoPreviewWithoutTheSwitch()
{
    Seams seams;
    DialogFixture f(false);
    XqVideoItem *first = f.addRow("first");
    XqVideoItem *second = f.addRow("second");
    QVERIFY(f.start(first));
    f.select(second);
    QCOMPARE(f.panel()->editItem(), second);
    // Only the timer starts a preview by itself, and it never ran.
    QVERIFY(!f.autoPreviewTimer()->isActive());
    QCOMPARE(backendsMade(), 0);
}

void TestEditDialog::finishingStopsThePreview()
{
    Seams seams;
    DialogFixture f(true);
    XqVideoItem *row = f.addRow("only");
    XqVideoItem *other = f.addRow("other");
    QVERIFY(f.start(row));
    // Started by hand, so there is a running preview to be stopped in addition to the one the
    // timer will have pending.
    f.panel()->startPreview();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    QTRY_VERIFY(!f.panelChild<QAbstractButton>("btnPause")->isHidden());
    // A QPointer turns null when its object is deleted, which lets the test watch the wrapper
    // disappear without touching freed memory.
    QPointer<QXQPreviewWrapper> wrapper = f.panel()->findChild<QXQPreviewWrapper *>();
    QVERIFY(wrapper);
    f.select(other);
    QVERIFY(f.autoPreviewTimer()->isActive());
    // Closed within the second: neither the played preview nor the pending one outlives it.
    f.button("btnClose")->click();
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(!f.autoPreviewTimer()->isActive());
    // Polled, because the wrapper may be deleted only when events are next processed.
    QTRY_VERIFY(!wrapper);
    // The one backend is that of the preview started by hand; the second row's pending preview
    // never got to make its own.
    QCOMPARE(backendsMade(), 1);
}

void TestEditDialog::previewVolume()
{
    Seams seams;
    DialogFixture f;
    XqVideoItem *row = f.addRow("only");
    QVERIFY(f.start(row));
    f.dialog->setPreviewVolume(false, 30);
    // previewVolume() returns whether the sound is on and hands the percentage back through this
    // argument. Beginning with 0 proves that the 30 came from the call, and that the level is kept
    // while muted.
    int volume = 0;
    QVERIFY(!f.dialog->previewVolume(volume));
    QCOMPARE(volume, 30);
    // isHidden() is asked rather than isVisible(), since the latter would also be false if only a
    // parent were hidden.
    QVERIFY(f.panelChild<QAbstractButton>("btnSpeakerOn")->isHidden());
    QVERIFY(!f.panelChild<QAbstractButton>("btnSpeakerOff")->isHidden());
    QVERIFY(!f.panelChild<QAbstractSlider>("previewVolume")->isEnabled());
    f.dialog->setPreviewVolume(true, 70);
    QVERIFY(f.dialog->previewVolume(volume));
    QCOMPARE(volume, 70);
    QVERIFY(!f.panelChild<QAbstractButton>("btnSpeakerOn")->isHidden());
    QVERIFY(f.panelChild<QAbstractButton>("btnSpeakerOff")->isHidden());
    // A preview started now plays at that volume (the output's 256 x 70 %).
    f.panel()->startPreview();
    QVERIFY(ScriptedPreviewBackend::lastMade());
    // In whole numbers 256 x 70 / 100 = 17920 / 100 = 179, so the fraction is cut off.
    QCOMPARE(ScriptedPreviewBackend::lastMade()->input.effectA.volume, 256 * 70 / 100);
}

void TestEditDialog::delegateSizes_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("zoom 1") << 1.0 << 24 << QSize(28, 21);
    // Each size is multiplied by 1.5 and cut to a whole number: 24 becomes 36, 28 becomes 42, and
    // 21 gives 31.5 and so 31.
    QTest::newRow("zoom 1.5") << 1.5 << 36 << QSize(42, 31);
}

void TestEditDialog::delegateSizes()
{
    QFETCH(double, zoom);
    QFETCH(int, rowHeight);
    QFETCH(QSize, picture);
    // Set before the view and the delegate are made, so that any size they work out is already at
    // this zoom.
    BqResourceMgr::setZoomDPI(zoom);
    QTemporaryDir dir;
    ListFixture list(dir.path());
    list.model.setShownColumns(kColumns);
    XqVideoItem *plain = list.addFile(dir.filePath("plain.mp4"), 10, DvNtsc);
    XqVideoItem *threeD = list.addFile(dir.filePath("threeD.mp4"), 10, DvNtsc);
    XqVideoItem *other3D = list.addFile(dir.filePath("other3D.mp4"), 10, DvNtsc);
    threeD->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    other3D->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    // Both children have a 3D source, as does the file the clip below is cut from. The merged item
    // and the clip thus count as 3D input themselves, yet must show no mark, so that property
    // alone cannot decide it.
    XqMergedItem *merged = list.makeMerged({threeD, other3D});
    rootOf(list.model)->insertChildItem(merged, -1);
    XqTrimItem *clip = list.makeClip(threeD, false, {{1, 3}});
    rootOf(list.model)->insertChildItem(clip, -1);
    QImage blue(160, 120, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    for (XqVideoModelItem *item :
         {static_cast<XqVideoModelItem *>(plain), static_cast<XqVideoModelItem *>(threeD),
          static_cast<XqVideoModelItem *>(merged), static_cast<XqVideoModelItem *>(clip)})
        item->setDecorationThumbnail(blue);
    QVERIFY(merged->isAllInput3DSource());
    QVERIFY(clip->isAllInput3DSource());
    // The default pictures are global; this copy is put back at the end of the test.
    const XqDefaultPictures saved = XqDefaultPictures::current();
    XqDefaultPictures pictures = saved;
    // Plain red against the blue thumbnails lets single pixels show where the mark lies. Its 14 x
    // 10 pixels are the size checked at both zoom factors.
    QImage red(14, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    pictures.setPicture(XqDefaultPictures::Input3DEdit, red);
    XqDefaultPictures::setCurrent(pictures);

    XqEditDialogVideoView view;
    view.setModel(&list.model);
    XqVideoEditItemDelegate delegate;
    delegate.setView(&view);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 60);
    // The 60 pixel height of the option's rectangle plays no part: the hint depends on the zoom
    // alone.
    QCOMPARE(delegate.sizeHint(option, list.indexOf(plain)).height(), rowHeight);
    // Nothing is edited in place.
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&press, &list.model, option, list.indexOf(plain)));

    auto markOf = [&](XqVideoModelItem *item) {
        const QImage shown = XqVideoEditItemDelegate::rowPicture(&list.model, item);
        // A picture of the wrong size gives an invalid colour, which equals neither red nor blue,
        // so every use of markOf() checks the size as well.
        return shown.size() == picture ? QColor(shown.pixel(20, 5)) : QColor();
    };
    // The mark keeps its place and size whatever the zoom; only a plain 3D row has it.
    QCOMPARE(markOf(plain), QColor(Qt::blue));
    QCOMPARE(markOf(threeD), QColor(Qt::red));
    QCOMPARE(markOf(merged), QColor(Qt::blue));
    QCOMPARE(markOf(clip), QColor(Qt::blue));
    const QImage marked = XqVideoEditItemDelegate::rowPicture(&list.model, threeD);
    QCOMPARE(QColor(marked.pixel(13, 5)), QColor(Qt::blue));
    QCOMPARE(QColor(marked.pixel(14, 9)), QColor(Qt::red));
    QCOMPARE(QColor(marked.pixel(27, 9)), QColor(Qt::red));
    QCOMPARE(QColor(marked.pixel(20, 10)), QColor(Qt::blue));
    // A row without a thumbnail still gets a picture of the row's size.
    XqVideoItem *bare = list.addFile(dir.filePath("bare.mp4"), 10, DvNtsc);
    QCOMPARE(XqVideoEditItemDelegate::rowPicture(&list.model, bare).size(), picture);

    // The view's rows follow the hint.
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int nameColumn = list.model.keyColumn(XqVideoModelItem::xqvideo_column_name);
    view.setItemDelegateForColumn(nameColumn, &delegate);
    // A tree view makes a row as high as the tallest hint among its visible columns. With the
    // others hidden, only the delegate's hint counts.
    for (int column = 0; column < list.model.columnCount(); ++column)
        view.setColumnHidden(column, column != nameColumn);
    view.doItemsLayout();
    QTRY_COMPARE(view.visualRect(list.indexOf(plain, nameColumn)).height(), rowHeight);
    XqDefaultPictures::setCurrent(saved);
    // The delegate was declared after the view and is destroyed before it, and the view does not
    // own it, so it is taken off first.
    view.setItemDelegateForColumn(nameColumn, nullptr);
}

void TestEditDialog::logOnlyWhenItsFolderExists_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("written");
    QTest::newRow("not named") << QString() << false;
    // The folder would have to be created below "blocker", which the test makes as an ordinary
    // file, so creating it fails.
    QTest::newRow("cannot be made") << QStringLiteral("blocker/logs") << false;
    QTest::newRow("exists") << QStringLiteral("logs") << true;
}

void TestEditDialog::logOnlyWhenItsFolderExists()
{
    QFETCH(QString, folder);
    QFETCH(bool, written);
    QTemporaryDir dir;
    {
        // A file where the folder's parent should be.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Made in every case, not only for the row that names it, so that a log written there without
    // being asked for would be noticed.
    QVERIFY(QDir(dir.path()).mkpath("logs"));
    const QString logs = dir.filePath("logs");
    {
        QFile old(logs + "/edit_log.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Earlier content tells appending from overwriting, and it must be the whole content when
        // nothing is logged.
        old.write("before\n");
    }
    // An empty folder name joined with the file name would give a path in the root directory.
    // Whether such a file already exists is noted first, so that one from elsewhere does not fail
    // the test.
    const bool rootLogBefore = QFile::exists("/edit_log.txt");
    // Has to come after init(), which empties the setting, and before the fixture constructs the
    // dialog.
    BqSettings::instance()->setApplicationParam(
        kLogFolderKey, folder.isEmpty() ? QString() : dir.filePath(folder));

    Seams seams;
    DialogFixture f;
    // The engine reports lines without their line end; one that has it keeps it alone.
    emit f.panel()->gotOutputLog(QStringLiteral("Input #0, mov,mp4"));
    // An empty report adds nothing: the expected content has no blank line between the two others.
    emit f.panel()->gotOutputLog(QString());
    emit f.panel()->gotOutputLog(QStringLiteral("Stream #0:0: Video: h264, 25 fps\n"));
    QFile file(logs + "/edit_log.txt");
    // The dialog is still alive here, so the lines are found only if they did not wait in a buffer
    // for the file to be closed.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Appended a line per report and flushed at once, or not written at all.
    QCOMPARE(file.readAll(),
             written ? QByteArray("before\nInput #0, mov,mp4\nStream #0:0: Video: h264, 25 fps\n")
                     : QByteArray("before\n"));
    QVERIFY(!QFile::exists(dir.filePath("blocker/logs/edit_log.txt")));
    QVERIFY(!QFile::exists(dir.filePath("edit_log.txt")));
    if (!rootLogBefore)
        QVERIFY(!QFile::exists("/edit_log.txt"));
    BqSettings::instance()->setApplicationParam(kLogFolderKey, QString());
}

void TestEditDialog::cleanupTestCase()
{
    // init() runs before tests but not after the last one, so a folder left behind by a failed log
    // test is cleared here.
    BqSettings::instance()->setApplicationParam(kLogFolderKey, QString());
}

QTEST_MAIN(TestEditDialog)
#include "tst_editdialog.moc"
