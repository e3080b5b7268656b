// The segment list and its rows: names that follow the order, the selection and its mark,
// removal and moves through the rows' buttons, button states, the clamps of the three time
// edits (a table), Return in an edit, and the thumbnail label.
#include "clipfixtures.h"
#include "xqtrimpiecelistview.h"
#include "xqtrimpiecewidget.h"

#include <Viewkit>
#include <bqresourcemgr.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace editfixtures;
using namespace clipfixtures;

namespace {
// Gathers the row names in list order, so one comparison checks the number of rows, their order
// and their numbering together. An empty list gives an empty result.
QStringList names(const XqTrimPieceListView &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->name();
    return out;
}

// Looks a part of the row up by type and object name, at any depth. The name must match the one
// the row gave the part; a miss stops a debug build at the assert.
template<typename T> T *child(XqTrimPieceWidget *row, const char *name)
{
    T *found = row->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Packs the enabled states into three digits in the order remove, up, down. "101" therefore reads:
// can be removed, cannot go up, can go down.
QString buttonsOf(XqTrimPieceWidget *row)
{
    QString s;
    for (const char *name : {"btnPRemove", "btnPUp", "btnPDown"})
        s += child<QToolButton>(row, name)->isEnabled() ? '1' : '0';
    return s;
}

// A list over a draft of a file of that many seconds whose one segment is the trim range.
struct ListOnDraft
{
    // The list gets a draft that is already loaded, so its first row exists when the constructor
    // returns. trimStart and trimLength are seconds; a start of 10 and a length of 10 give a
    // segment from 10 to 20.
    ListOnDraft(const QString &folder, double duration, double trimStart, double trimLength)
        : f(folder)
    {
        XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", duration, trimStart, trimLength);
        // Kept for the test to check: a failing QVERIFY in here would only leave the constructor,
        // and the test would carry on.
        loaded = draft.load(&f.model, row);
        list.setDraft(&draft);
        list.resize(720, 300);
    }
    // The order of these members matters. They are destroyed from the bottom up, so the list goes
    // before the draft it shows, and the draft before the fixture with the model it was loaded
    // from.
    ListFixture f;
    XqClipDraft draft;
    XqTrimPieceListView list;
    bool loaded = false;
};
} // namespace

// QTest calls the private slots in the order they are declared, with initTestCase once before the
// others. Each test builds its own list and draft, so the folder is the only thing they share and
// a test can be run alone.
class TestTrimPieceList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void namesFollowTheOrder();
    void selectionIsMarked();
    void rowButtonsRemoveAndMove();
    void removalSelectsTheNeighbour_data();
    void removalSelectsTheNeighbour();
    void buttonStates();
    void timeEditClamps_data();
    void timeEditClamps();
    void pushedValuesStayValid();
    void returnInAnEditIsSwallowed();
    void containsAndTotal();
    void thumbnailLabel();

private:
    // The fixtures of all tests use this one folder. It is deleted together with the test object,
    // after the last test.
    QTemporaryDir m_dir;
};

void TestTrimPieceList::initTestCase()
{
    // Set before a test makes its first widget, so that the rows in this run are all built at the
    // same zoom.
    BqResourceMgr::setZoomDPI(1.0);
    // A failure here makes QTest skip the tests, which would have no folder to work in.
    QVERIFY(m_dir.isValid());
}

// A name is worked out from the row's position and is not fixed when the row is made. The test
// holds on to row pointers so that it can tell a row that moved from a row that was merely
// relabelled.
void TestTrimPieceList::namesFollowTheOrder()
{
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    QVERIFY(l.loaded);
    QCOMPARE(names(l.list), QStringList({"Segment 1"}));
    // The arguments are start and end, not start and length: this row covers seconds 20 to 30.
    XqTrimPieceWidget *second = l.list.appendPiece(20, 30);
    XqTrimPieceWidget *third = l.list.appendPiece(40, 50);
    QCOMPARE(names(l.list), QStringList({"Segment 1", "Segment 2", "Segment 3"}));

    QVERIFY(l.list.removePiece(second, false));
    QCOMPARE(names(l.list), QStringList({"Segment 1", "Segment 2"}));
    // The same widget as before, now at position 1 and renamed from "Segment 3" to "Segment 2".
    // Rows are kept across a removal, not rebuilt, which is why pointers to the other rows stay
    // usable.
    QCOMPARE(l.list.item(1), third);
    QCOMPARE(rangesOf(l.draft), QVector<Range>({{0, 10}, {40, 50}}));

    XqTrimPieceWidget *first = l.list.item(0);
    // Swaps the two rows and the draft's ranges with them: {0, 10}, {40, 50} becomes {40, 50}, {0,
    // 10}. The names stay in counting order, so the moved row is now "Segment 1".
    QVERIFY(l.list.movePieceUp(third));
    QCOMPARE(l.list.item(0), third);
    QCOMPARE(l.list.item(1), first);
    QCOMPARE(names(l.list), QStringList({"Segment 1", "Segment 2"}));
    QCOMPARE(third->name(), QString("Segment 1"));
    QCOMPARE(rangesOf(l.draft), QVector<Range>({{40, 50}, {0, 10}}));
    // At either end of the list a move is refused with false, and the order stays as it is.
    QVERIFY(!l.list.movePieceUp(third));
    QVERIFY(!l.list.movePieceDown(first));

    // Rows follow the draft whoever changes it.
    QVERIFY(l.draft.move(0, 1));
    // Moving range 0 to place 1 in the draft puts {0, 10} in front again, and the list has already
    // followed by the time the call returns.
    QCOMPARE(l.list.item(0), first);
    QCOMPARE(first->name(), QString("Segment 1"));
}

void TestTrimPieceList::selectionIsMarked()
{
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    XqTrimPieceWidget *a = l.list.item(0);
    XqTrimPieceWidget *b = l.list.appendPiece(20, 30);
    // The checks on edits and labels below use isVisible, which is false for a child as long as
    // its window is hidden.
    l.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&l.list));
    // Made after the second row was added, so a selection change caused by the setup is not
    // counted.
    QSignalSpy changed(&l.list, &XqTrimPieceListView::currentItemChanged);

    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() / 2, 4));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).value<XqTrimPieceWidget *>(), a);
    // The mark is a dynamic property: "1" on the selected row, an empty string on the others.
    // isSelected has to agree with it.
    QCOMPARE(a->property("currentSel").toString(), QString("1"));
    QVERIFY(a->isSelected());
    // The selected row shows time edits, the other rows show labels in their place. A change of
    // selection must switch both rows over.
    QVERIFY(child<BqAutoTimeEidt>(a, "tmTrimStart")->isVisible());
    QVERIFY(!child<QLabel>(a, "labelPieceTrimStart")->isVisible());

    // The selected row again: nothing.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() / 2, 4));
    QCOMPARE(changed.count(), 1);

    // A press on the range bar selects its row too.
    auto *bar = child<BqPlaySeekingBar>(b, "sliderTrimRange");
    // The bar receives this press itself, not the row, so the row has to learn of it from the bar.
    // The release follows so that the bar is not left in a pressed state.
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->rect().center());
    // Going from one row to another gives a single signal, for the new row. There is no extra one
    // for the row that lost the selection.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(l.list.currentItem(), b);
    QCOMPARE(b->property("currentSel").toString(), QString("1"));
    QCOMPARE(a->property("currentSel").toString(), QString());
    QVERIFY(!a->isSelected());
    QVERIFY(!child<BqAutoTimeEidt>(a, "tmTrimStart")->isVisible());
    QVERIFY(child<QLabel>(a, "labelPieceTrimStart")->isVisible());

    // A right press is not a selection.
    QTest::mouseClick(a, Qt::RightButton, {}, QPoint(a->width() / 2, 4));
    QCOMPARE(l.list.currentItem(), b);
}

void TestTrimPieceList::rowButtonsRemoveAndMove()
{
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    XqTrimPieceWidget *a = l.list.item(0);
    XqTrimPieceWidget *b = l.list.appendPiece(20, 30);
    XqTrimPieceWidget *c = l.list.appendPiece(40, 50);
    l.list.show();

    // Besides moving the row, the button selects it. The order goes from a, b, c to a, c, b, so c
    // becomes the second segment and b the third.
    child<QToolButton>(c, "btnPUp")->click();
    QCOMPARE(l.list.currentItem(), c);
    QCOMPARE(names(l.list), QStringList({"Segment 1", "Segment 2", "Segment 3"}));
    QCOMPARE(l.list.indexOf(c), 1);
    QCOMPARE(c->name(), QString("Segment 2"));
    QCOMPARE(b->name(), QString("Segment 3"));

    // From a, c, b this gives c, a, b, hence the ranges 40-50, 0-10, 20-30.
    child<QToolButton>(a, "btnPDown")->click();
    QCOMPARE(rangesOf(l.draft), QVector<Range>({{40, 50}, {0, 10}, {20, 30}}));

    // A QPointer turns null when its object is deleted, which lets the test see both halves of a
    // removal: the row leaves the list at once, but the widget lives on until its own click has
    // been handled.
    QPointer<XqTrimPieceWidget> removed = c;
    child<QToolButton>(c, "btnPRemove")->click();
    QCOMPARE(l.list.count(), 2);
    QVERIFY(!l.list.contains(c));
    // c stood first, so the selection passes to a, the row that followed it.
    QCOMPARE(l.list.currentItem(), a);
    QCOMPARE(names(l.list), QStringList({"Segment 1", "Segment 2"}));
    // The row whose button was pressed goes once its click is over.
    QTRY_VERIFY(removed.isNull());
    QCOMPARE(rangesOf(l.draft), QVector<Range>({{0, 10}, {20, 30}}));
}

// The rule: the row after the removed one takes the selection, and if there is none, the row
// before it. Removing position 1 of three selects the old position 2, which has moved up to 1 by
// then.
void TestTrimPieceList::removalSelectsTheNeighbour_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selectedAfter"); // position of the newly selected row
    QTest::newRow("the last of three") << 2 << 1;
    QTest::newRow("the first of three") << 0 << 0;
    QTest::newRow("the middle of three") << 1 << 1;
}

void TestTrimPieceList::removalSelectsTheNeighbour()
{
    QFETCH(int, removed);
    QFETCH(int, selectedAfter);
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    l.list.appendPiece(20, 30);
    l.list.appendPiece(40, 50);
    XqTrimPieceWidget *row = l.list.item(removed);
    // Looked up before the removal, while the old positions still hold: 0 gives row 1, 1 gives row
    // 2, and 2 gives row 1.
    const XqTrimPieceWidget *expected = l.list.item(removed == 2 ? 1 : removed + 1);
    l.list.setCurrentItem(row);
    QSignalSpy changed(&l.list, &XqTrimPieceListView::currentItemChanged);
    QVERIFY(l.list.removePiece(row, true));
    QCOMPARE(l.list.currentItem(), expected);
    QCOMPARE(l.list.indexOf(expected), selectedAfter);
    // The selection goes straight to the neighbour, with no signal for a state in between in which
    // nothing is selected.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(expected->property("currentSel").toString(), QString("1"));
}

void TestTrimPieceList::buttonStates()
{
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    XqTrimPieceWidget *a = l.list.item(0);
    // A single segment can neither move nor be removed, so all three buttons are off.
    QCOMPARE(buttonsOf(a), QString("000"));
    // The last segment stays: neither its button nor a direct call removes it.
    QVERIFY(!l.list.removePiece(a, true));
    QCOMPARE(l.list.count(), 1);

    XqTrimPieceWidget *b = l.list.appendPiece(20, 30);
    XqTrimPieceWidget *c = l.list.appendPiece(40, 50);
    // With three rows the first cannot go up and the last cannot go down; only the middle one has
    // all three buttons.
    QCOMPARE(buttonsOf(a), QString("101"));
    QCOMPARE(buttonsOf(b), QString("111"));
    QCOMPARE(buttonsOf(c), QString("110"));
    l.list.setPiecesLocked(true);
    for (XqTrimPieceWidget *row : {a, b, c})
        QCOMPARE(buttonsOf(row), QString("000"));
    // A row added while locked is locked too.
    XqTrimPieceWidget *d = l.list.appendPiece(60, 70);
    QCOMPARE(buttonsOf(d), QString("000"));
    l.list.setPiecesLocked(false);
    // Unlocking works the states out from the present order and does not restore the ones from
    // before the lock: c was last and had "110", but d now stands behind it.
    QCOMPARE(buttonsOf(c), QString("111"));
    QCOMPARE(buttonsOf(d), QString("110"));
}

// The rules in the table: a start is held between 0 and end - 1, an end between start + 1 and the
// total. A duration only moves the end: 95 typed on 10-20 would end at 105, is cut to 100, and the
// edit then shows 90. A typed time that leaves the segment as it was gives no signal, but the edit
// is still put back to the valid value.
void TestTrimPieceList::timeEditClamps_data()
{
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("signal"); // "start 19", "end 11" or "" for none
    QTest::addColumn<int>("editShows"); // what the typed edit shows afterwards

    // A 100 s source.
    QTest::newRow("start inside") << 10.0 << 10.0 << "start" << 15 << 15 << 20 << "start 15" << 15;
    QTest::newRow("start past end")
        << 10.0 << 10.0 << "start" << 25 << 19 << 20 << "start 19" << 19;
    QTest::newRow("start at end") << 10.0 << 10.0 << "start" << 20 << 19 << 20 << "start 19" << 19;
    QTest::newRow("start at zero") << 10.0 << 10.0 << "start" << 0 << 0 << 20 << "start 0" << 0;
    QTest::newRow("same start") << 10.0 << 10.0 << "start" << 10 << 10 << 20 << "" << 10;
    QTest::newRow("end at start") << 10.0 << 10.0 << "end" << 10 << 10 << 11 << "end 11" << 11;
    QTest::newRow("end before start") << 10.0 << 10.0 << "end" << 3 << 10 << 11 << "end 11" << 11;
    QTest::newRow("end at total") << 10.0 << 10.0 << "end" << 100 << 10 << 100 << "end 100" << 100;
    QTest::newRow("duration zero") << 10.0 << 10.0 << "duration" << 0 << 10 << 11 << "end 11" << 1;
    QTest::newRow("duration past total")
        << 10.0 << 10.0 << "duration" << 95 << 10 << 100 << "end 100" << 90;
    QTest::newRow("duration inside")
        << 10.0 << 10.0 << "duration" << 30 << 10 << 40 << "end 40" << 30;
    // A source that was never trimmed opens over its whole length: every typed time gives a
    // segment of at least one second, never a start below zero.
    QTest::newRow("untrimmed: start") << 0.0 << 0.0 << "start" << 5 << 5 << 100 << "start 5" << 5;
    QTest::newRow("untrimmed: end zero") << 0.0 << 0.0 << "end" << 0 << 0 << 1 << "end 1" << 1;
    QTest::newRow("untrimmed: start at total")
        << 0.0 << 0.0 << "start" << 100 << 99 << 100 << "start 99" << 99;
    // A segment of one second at the very start.
    QTest::newRow("one second: start") << 0.0 << 1.0 << "start" << 1 << 0 << 1 << "" << 0;
    QTest::newRow("one second: duration zero")
        << 0.0 << 1.0 << "duration" << 0 << 0 << 1 << "" << 1;
}

void TestTrimPieceList::timeEditClamps()
{
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(QString, edit);
    QFETCH(int, typed);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, signal);
    QFETCH(int, editShows);

    ListOnDraft l(m_dir.path(), 100, trimStart, trimLength);
    QVERIFY(l.loaded);
    XqTrimPieceWidget *row = l.list.item(0);
    l.list.setCurrentItem(row);
    // Both signals write to one list, so the comparison below catches a signal of the wrong kind
    // or a second one as well as a wrong value.
    QStringList emitted;
    connect(row, &XqTrimPieceWidget::trimStartChanged,
            [&emitted](int v) { emitted << QString("start %1").arg(v); });
    connect(row, &XqTrimPieceWidget::trimEndChanged,
            [&emitted](int v) { emitted << QString("end %1").arg(v); });

    const char *name = edit == "start" ? "tmTrimStart"
        : edit == "end"                ? "tmTrimEnd"
                                       : "tmTrimDuration";
    auto *timeEdit = child<BqAutoTimeEidt>(row, name);
    // Setting the time on the edit itself takes the route of a user's change: the row clamps it
    // and reports it. Values pushed in through onTrimStartChanged are clamped but not reported.
    timeEdit->setTime(BqAutoTimeEidt::timeFromSeconds(typed));

    QCOMPARE(row->start(), start);
    QCOMPARE(row->end(), end);
    QCOMPARE(emitted, signal.isEmpty() ? QStringList() : QStringList({signal}));
    QCOMPARE(timeEdit->seconds(), editShows);
    // Whichever edit was typed in, all three must agree afterwards. A start of 25 typed on 10-20
    // leaves 19, 20 and a duration of 1.
    QCOMPARE(child<BqAutoTimeEidt>(row, "tmTrimStart")->seconds(), start);
    QCOMPARE(child<BqAutoTimeEidt>(row, "tmTrimEnd")->seconds(), end);
    QCOMPARE(child<BqAutoTimeEidt>(row, "tmTrimDuration")->seconds(), end - start);
    QCOMPARE(child<QLabel>(row, "labelPieceTrimDuration")->text(),
             BqAutoTimeEidt::timeFromSeconds(end - start).toString("hh:mm:ss"));
    auto *bar = child<BqPlaySeekingBar>(row, "sliderTrimRange");
    QCOMPARE(bar->minUsablePos(), start);
    QCOMPARE(bar->maxUsablePos(), end);
}

// Each push starts from the result of the one before, so the order counts: 10-20 becomes 15-20,
// 0-20, 0-1, 0-100 and finally 99-100. The label at the end shows 99 seconds as 00:01:39.
void TestTrimPieceList::pushedValuesStayValid()
{
    ListOnDraft l(m_dir.path(), 100, 10, 10);
    XqTrimPieceWidget *row = l.list.item(0);
    QSignalSpy startSpy(row, &XqTrimPieceWidget::trimStartChanged);
    QSignalSpy endSpy(row, &XqTrimPieceWidget::trimEndChanged);
    row->onTrimStartChanged(15);
    QCOMPARE(row->start(), 15);
    row->onTrimStartChanged(-7);
    QCOMPARE(row->start(), 0);
    row->onTrimEndChanged(0);
    QCOMPARE(row->end(), 1);
    row->onTrimEndChanged(500);
    QCOMPARE(row->end(), 100);
    row->onTrimStartChanged(100);
    QCOMPARE(row->start(), 99);
    // Pushed values are not the user's: no signal.
    QCOMPARE(startSpy.count(), 0);
    QCOMPARE(endSpy.count(), 0);
    QCOMPARE(child<QLabel>(row, "labelPieceTrimStart")->text(), QString("00:01:39"));
}

void TestTrimPieceList::returnInAnEditIsSwallowed()
{
    ListOnDraft l(m_dir.path(), 100, 10, 10);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    l.list.setParent(&dialog);
    layout->addWidget(&l.list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // A default button is pressed by a Return that reaches the dialog. Without one the test would
    // pass even if the edit let the key through.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    XqTrimPieceWidget *row = l.list.item(0);
    l.list.setCurrentItem(row);
    auto *edit = child<BqAutoTimeEidt>(row, "tmTrimStart");
    edit->setFocus();
    // The main key and the one on the number pad have different key codes, so both are tried.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(row->start(), 10);
    // The list is a member of l, not a heap object. The dialog is destroyed first and deletes its
    // children, so the list has to leave it before that.
    l.list.setParent(nullptr);
}

void TestTrimPieceList::containsAndTotal()
{
    // A list without a draft has no rows and still answers: count and total are 0, and a widget
    // that is not a row is not contained.
    XqTrimPieceListView empty;
    QCOMPARE(empty.count(), 0);
    QCOMPARE(empty.totalDuration(), 0);
    QVERIFY(!empty.contains(&empty));

    ListOnDraft l(m_dir.path(), 100, 0, 10);
    XqTrimPieceWidget *b = l.list.appendPiece(20, 25);
    // The sum of the segment lengths, 10 + 5, not the distance from the first start to the last
    // end, which would be 25.
    QCOMPARE(l.list.totalDuration(), 15);
    QVERIFY(l.list.contains(b));
    QVERIFY(!l.list.contains(&l.list));
    QVERIFY(!l.list.contains(nullptr));
    QVERIFY(l.list.removePiece(b, false));
    // A stale pointer of a row that has gone.
    QVERIFY(!l.list.contains(b));
    QCOMPARE(l.list.totalDuration(), 10);
}

void TestTrimPieceList::thumbnailLabel()
{
    ListOnDraft l(m_dir.path(), 100, 0, 10);
    XqTrimPieceWidget *row = l.list.item(0);
    l.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&l.list));
    auto *label = child<QLabel>(row, "labelThumbnail");
    // A null image is accepted too. The picture taken here shows that the label is not red by
    // itself, so the red found later comes from the image.
    QVERIFY(row->setThumbnail(QImage(), false));
    const QImage blank = label->grab().toImage();
    QVERIFY(blank.pixelColor(label->width() / 2, label->height() / 2) != QColor(Qt::red));

    // Twice as wide as high and far smaller than a usual label. Red next to two opposite corners
    // then shows that the image fills the label in both directions.
    QImage red(16, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(row->setThumbnail(red, true));
    QVERIFY(row->isRealFrame());
    const QImage shown = label->grab().toImage();
    // Stretched over the whole label.
    QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(label->width() - 2, label->height() - 2), QColor(Qt::red));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTrimPieceList)
#include "tst_trimpiecelist.moc"
