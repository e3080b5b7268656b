// The media list view and its delegate: levels, group-last rows, row heights by level
// and zoom, selection queries, the deferred row triggers, the row-control press and
// wheel rules, file drops and the row drag format, the guarded model, nine-part
// painting, row widgets only for the rows in and near the view (placed without laying
// the list out again, let go of far from the view unless in use), a growing list laid
// out and repainted a few times a second, and a render under the default skin.
#include "customitemdelegate.h"
#include "specialskinwidget.h"
#include "viewtestitems.h"

#include <bqresourcemgr.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// A view with its protected painting helper reachable.
class OpenView : public XqVideoView
{
public:
    using XqVideoView::dragEnterEvent;
    using XqVideoView::dragMoveEvent;
    using XqVideoView::drawBranches;
    using XqVideoView::dropEvent;
    using XqVideoView::paintItemBackground;
};

// A model that counts the indexes the view asks it for: laying the list out asks for
// every row.
class CountingModel : public XqVideoModel
{
public:
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        ++indexCalls;
        return XqVideoModel::index(row, column, parent);
    }
    mutable int indexCalls = 0;
};

// A model with a shown view attached, filled by the tests.
struct Fixture
{
    explicit Fixture(bool attach = true, QSize size = QSize(640, 480))
    {
        model = std::make_unique<CountingModel>();
        view = std::make_unique<OpenView>();
        view->setModel(model.get());
        if (attach)
            model->setXqVideoView(view.get());
        view->resize(size);
        view->move(200, 100);
    }
    bool show()
    {
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    RowShapeItem *add(const QString &name, XqVideoModelItem *parent = nullptr,
                      XqVideoModelItem::ItemType type = XqVideoModelItem::Type_MediaItem)
    {
        auto *item = new RowShapeItem(model.get(), name, type);
        auto *container
            = dynamic_cast<XqVideoModelItemContainer *>(parent ? parent : model->virtualRootItem());
        if (!container)
            return nullptr;
        if (!container->insertChildItem(item, -1)) {
            delete item;
            return nullptr;
        }
        return item;
    }
    QList<XqVideoModelItem *> addMany(int count, const QString &prefix)
    {
        QList<XqVideoModelItem *> items;
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items << new RowShapeItem(model.get(), prefix + QString::number(i));
        root()->insertChildItems(items, -1);
        return items;
    }
    XqVideoModelItemContainer *root() const
    {
        return dynamic_cast<XqVideoModelItemContainer *>(model->virtualRootItem());
    }
    QModelIndex index(XqVideoModelItem *item) const { return model->itemIndex(item, 0); }

    std::unique_ptr<CountingModel> model;
    std::unique_ptr<OpenView> view;
};

// Lets queued placements and layouts run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

bool closeColour(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QMimeData *urlData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace

class TestVideoView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void levels();
    void groupLast_data();
    void groupLast();
    void heights_data();
    void heights();
    void widgetHeightCannotOverrideRowHeight();
    void delegateWithoutAttachedView();

    void setModelAcceptsOnlyVideoModels();
    void modelGoingFirst();
    void selectionQueries();
    void scatteredRemovalAnnouncesTheSelectionOnce();
    void selectedItemsAnswerAsTheSelectionModel();

    void triggerOnce_data();
    void triggerOnce();
    void triggerRefused_data();
    void triggerRefused();
    void playOnPlayingRow();
    void twoTriggersTwoSignals();
    void triggerWaitsForCurrentRow();
    void doubleClickRemoveKeepsNextRow();

    void pressOnRowControlSelectsRow();
    void rightPressOneMenuRequest_data();
    void rightPressOneMenuRequest();
    void wheelOverComboScrollsList();
    void scrollBarPressKeepsSelection();

    void dragEnterAcceptsUrlsOnly();
    void drops_data();
    void drops();
    void rowPayloadFromElsewhereIsRefused();

    void ninePartSkipsEmptyParts();
    void ninePartStaysInsideTarget();
    void ninePartUnsetBorderStretchesWhole();

    void lazyWidgetsOnInsert();
    void lazyWidgetsOneByOne();
    void lazyWidgetsOnScrollResizeExpand();
    void rowWidgetsKeptNearAndOwned();
    void rowWidgetsBoundedWhileScrolling();
    void placingWidgetsLaysOutNoOtherRows();
    void rowWidgetsInUseStay();
    void removedRowGetsNoStaleWidget();

    void growingListRepaintsFewTimes();
    void otherChangesDuringGrowthAtOnce();

    void branchMark_data();
    void branchMark();
    void renderUnderDefaultSkin();
    void renderRowsWithoutWidgets();
    void hoverRowShowsHoverPicture();

private:
    // The row builder's factory, put back after each test.
    XqVideoModelItem::WidgetFactory m_factory = nullptr;
};

void TestVideoView::initTestCase()
{
    m_factory = XqVideoModelItem::widgetFactory();
    // The skin is read when the first view is built, so the style sheet goes first.
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY2(skin.open(QIODevice::ReadOnly), qPrintable(skin.fileName()));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    QVERIFY(!SpecialSkinWidget::instance()->itemBgImageLV1Pixmap(0).isNull());
}

void TestVideoView::init()
{
    XqVideoModelItem::setWidgetFactory(&buildRowShapeWidget);
    rowShapeWidgetsBuilt = 0;
    RowShapeFrame::hintHeight = 0;
    BqResourceMgr::setZoomDPI(1.0);
    // Keep the pointer off every view, so that no row is the hover row.
    QCursor::setPos(QPoint(0, 0));
}

void TestVideoView::cleanup()
{
    XqVideoModelItem::setWidgetFactory(m_factory);
    BqResourceMgr::setZoomDPI(1.0);
}

// Levels, group-last rows and heights ---------------------------------------------

void TestVideoView::levels()
{
    Fixture f;
    RowShapeItem *a = f.add(QStringLiteral("a"));
    RowShapeItem *b = f.add(QStringLiteral("b"), a);
    RowShapeItem *c = f.add(QStringLiteral("c"), b);
    RowShapeItem *d = f.add(QStringLiteral("d"), c);
    QCOMPARE(f.view->levelForIndex(QModelIndex()), -1);
    QCOMPARE(f.view->levelForIndex(f.index(a)), 1);
    QCOMPARE(f.view->levelForIndex(f.index(b)), 2);
    QCOMPARE(f.view->levelForIndex(f.index(c)), 3);
    QCOMPARE(f.view->levelForIndex(f.index(d)), 4);
    f.view->setRootIsDecorated(false);
    QCOMPARE(f.view->levelForIndex(f.index(a)), 0);
    QCOMPARE(f.view->levelForIndex(f.index(d)), 3);
}

void TestVideoView::groupLast_data()
{
    QTest::addColumn<bool>("lastChildExpanded");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("groupLast");
    // Tree: top { first, middle { m1, m2 }, last { l1, l2 } }.
    for (bool expanded : {false, true}) {
        const char *state = expanded ? "expanded" : "collapsed";
        QTest::addRow("top, last %s", state) << expanded << "top" << false;
        QTest::addRow("first, last %s", state) << expanded << "first" << false;
        QTest::addRow("middle child, last %s", state) << expanded << "middle" << false;
        QTest::addRow("last child of a middle child, last %s", state) << expanded << "m2" << false;
        QTest::addRow("last child, last %s", state) << expanded << "last" << !expanded;
        QTest::addRow("first grandchild, last %s", state) << expanded << "l1" << false;
        // Hidden under a collapsed row, a row is not the last visible one.
        QTest::addRow("last grandchild, last %s", state) << expanded << "l2" << expanded;
    }
}

void TestVideoView::groupLast()
{
    QFETCH(bool, lastChildExpanded);
    QFETCH(QString, row);
    QFETCH(bool, groupLast);
    Fixture f;
    QMap<QString, RowShapeItem *> rows;
    rows["top"] = f.add(QStringLiteral("top"));
    rows["first"] = f.add(QStringLiteral("first"), rows["top"]);
    rows["middle"] = f.add(QStringLiteral("middle"), rows["top"]);
    rows["m1"] = f.add(QStringLiteral("m1"), rows["middle"]);
    rows["m2"] = f.add(QStringLiteral("m2"), rows["middle"]);
    rows["last"] = f.add(QStringLiteral("last"), rows["top"]);
    rows["l1"] = f.add(QStringLiteral("l1"), rows["last"]);
    rows["l2"] = f.add(QStringLiteral("l2"), rows["last"]);
    f.view->expandAll();
    if (!lastChildExpanded)
        f.view->collapse(f.index(rows["last"]));
    QCOMPARE(f.view->isItemVisibleGroupLastItem(f.index(rows[row])), groupLast);
    QVERIFY(!f.view->isItemVisibleGroupLastItem(QModelIndex()));
}

void TestVideoView::heights_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("expandTop");
    QTest::addColumn<int>("height");
    // Tree: top { child { grand { great } }, lastChild }, single.
    QTest::newRow("top with children, collapsed") << 1.0 << "top" << false << 114;
    QTest::newRow("top with children, expanded") << 1.0 << "top" << true << 104;
    QTest::newRow("top without children") << 1.0 << "single" << true << 114;
    QTest::newRow("level 2") << 1.0 << "child" << true << 104;
    QTest::newRow("level 2, group-last") << 1.0 << "lastChild" << true << 114;
    QTest::newRow("level 3") << 1.0 << "grand" << true << 47;
    QTest::newRow("level 4, group-last") << 1.0 << "great" << true << 95;
    QTest::newRow("zoom 1.25, top collapsed") << 1.25 << "top" << false << 142;
    QTest::newRow("zoom 1.25, top expanded") << 1.25 << "top" << true << 130;
    QTest::newRow("zoom 1.25, level 2, group-last") << 1.25 << "lastChild" << true << 142;
    QTest::newRow("zoom 1.25, level 3") << 1.25 << "grand" << true << 58;
    QTest::newRow("zoom 1.5, level 4") << 1.5 << "great" << true << 142;
}

void TestVideoView::heights()
{
    QFETCH(double, zoom);
    QFETCH(QString, row);
    QFETCH(bool, expandTop);
    QFETCH(int, height);
    BqResourceMgr::setZoomDPI(zoom);
    Fixture f(true, QSize(640, 1200));
    QMap<QString, RowShapeItem *> rows;
    rows["top"] = f.add(QStringLiteral("top"));
    rows["child"] = f.add(QStringLiteral("child"), rows["top"]);
    rows["grand"] = f.add(QStringLiteral("grand"), rows["child"]);
    // great is a last child at every level, so it is group-last as well.
    rows["great"] = f.add(QStringLiteral("great"), rows["grand"]);
    rows["lastChild"] = f.add(QStringLiteral("lastChild"), rows["top"]);
    rows["single"] = f.add(QStringLiteral("single"));
    QVERIFY(f.show());
    f.view->expand(f.index(rows["child"]));
    f.view->expand(f.index(rows["grand"]));
    if (expandTop)
        f.view->expand(f.index(rows["top"]));
    settle();
    const QModelIndex index = f.index(rows[row]);
    QCOMPARE(f.view->itemDelegateForColumn(0)->sizeHint(QStyleOptionViewItem(), index).height(),
             height);
    QCOMPARE(f.view->visualRect(index).height(), height);
    if (QWidget *widget = f.view->indexWidget(index)) {
        // The widget never covers the strip under a group's last row.
        const int strip = row == "lastChild" ? int(10 * zoom) : 0;
        QVERIFY2(widget->height() <= height - strip,
                 qPrintable(QStringLiteral("widget %1, row %2").arg(widget->height()).arg(height)));
    }
}

void TestVideoView::widgetHeightCannotOverrideRowHeight()
{
    // A row widget whose size hint is taller than its row must not stretch the row.
    RowShapeFrame::hintHeight = 300;
    Fixture f;
    RowShapeItem *top = f.add(QStringLiteral("top"));
    RowShapeItem *child = f.add(QStringLiteral("child"), top);
    RowShapeItem *last = f.add(QStringLiteral("last"), top);
    RowShapeItem *single = f.add(QStringLiteral("single"));
    QVERIFY(f.show());
    settle();
    QVERIFY(f.view->indexWidget(f.index(top)));
    QCOMPARE(f.view->visualRect(f.index(top)).height(), 114);
    QCOMPARE(f.view->visualRect(f.index(single)).height(), 114);
    // Expanding shrinks the top row; a widget capped at the collapsed height would keep
    // it at 114.
    f.view->expand(f.index(top));
    QTRY_COMPARE_WITH_TIMEOUT(f.view->visualRect(f.index(top)).height(), 104, 2000);
    settle();
    QVERIFY(f.view->indexWidget(f.index(child)));
    QCOMPARE(f.view->visualRect(f.index(child)).height(), 104);
    QCOMPARE(f.view->visualRect(f.index(last)).height(), 114);
    QCOMPARE(f.view->indexWidget(f.index(last))->height(), 104);
    f.view->collapse(f.index(top));
    QTRY_COMPARE_WITH_TIMEOUT(f.view->visualRect(f.index(top)).height(), 114, 2000);
}

void TestVideoView::delegateWithoutAttachedView()
{
    // Without XqVideoModel::setXqVideoView the delegate uses the view it serves.
    Fixture f(false);
    QVERIFY(!f.model->view());
    RowShapeItem *top = f.add(QStringLiteral("top"));
    RowShapeItem *child = f.add(QStringLiteral("child"), top);
    f.view->expandAll();
    QVERIFY(f.show());
    settle();
    QCOMPARE(f.view->visualRect(f.index(top)).height(), 104);
    QCOMPARE(f.view->visualRect(f.index(child)).height(), 114);

    auto *delegate = qobject_cast<CustomItemDelegate *>(f.view->itemDelegateForColumn(0));
    QVERIFY(delegate);
    QCOMPARE(delegate->view(), f.view.get());
    // A delegate that serves no view answers the default height and moves nothing.
    CustomItemDelegate lone;
    QCOMPARE(lone.sizeHint(QStyleOptionViewItem(), f.index(child)).height(), 100);
    QWidget editor;
    editor.setGeometry(1, 2, 3, 4);
    lone.updateEditorGeometry(&editor, QStyleOptionViewItem(), f.index(child));
    QCOMPARE(editor.geometry(), QRect(1, 2, 3, 4));
    lone.updateEditorGeometry(nullptr, QStyleOptionViewItem(), f.index(child));
}

// Model ------------------------------------------------------------------------------

void TestVideoView::setModelAcceptsOnlyVideoModels()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(f.view->xqVideoModel(), f.model.get());
    QCOMPARE(f.model->columnCount(), 1);
    QStringListModel plain(QStringList {QStringLiteral("x")});
    f.view->setModel(&plain);
    QCOMPARE(f.view->model(), f.model.get());
    f.view->setModel(nullptr);
    QCOMPARE(f.view->xqVideoModel(), f.model.get());
    // The connection stayed: a row added now gets its widget.
    RowShapeItem *row = f.add(QStringLiteral("row"));
    QTRY_VERIFY_WITH_TIMEOUT(f.view->indexWidget(f.index(row)), 2000);

    // A second model takes over; the first one's inserts no longer reach the view.
    XqVideoModel second;
    second.setXqVideoView(f.view.get());
    f.view->setModel(&second);
    QCOMPARE(f.view->xqVideoModel(), &second);
    RowShapeItem *stray = f.add(QStringLiteral("stray"));
    settle();
    QVERIFY(!stray->getItemWidget());
    f.view->setModel(f.model.get());
}

void TestVideoView::modelGoingFirst()
{
    Fixture f;
    RowShapeItem *top = f.add(QStringLiteral("top"));
    f.add(QStringLiteral("child"), top);
    QVERIFY(f.show());
    f.view->expandAll();
    settle();
    const QModelIndex index = f.index(top);
    f.view->selectItem(index);
    f.view->triggerItemProfileSetting(index);
    QSignalSpy spy(f.view.get(), &XqVideoView::triggerCurItemProfileSetting);
    f.model.reset();
    QVERIFY(!f.view->xqVideoModel());
    settle();
    // Everything answers, paints and triggers without a model.
    QCOMPARE(f.view->levelForIndex(QModelIndex()), -1);
    QVERIFY(f.view->selectedItems().isEmpty());
    QVERIFY(!f.view->currentItem().isValid());
    QVERIFY(!f.view->isItemSelected(QModelIndex()));
    f.view->selectItem(QModelIndex());
    f.view->triggerItemDelete(QModelIndex());
    f.view->triggerItemPlayEvent(QModelIndex());
    QVERIFY(!f.view->grab().isNull());
    QVERIFY(!spy.wait(300));
}

// Selection -------------------------------------------------------------------------

void TestVideoView::selectedItemsAnswerAsTheSelectionModel()
{
    // Random selections over a tree of several columns, with partial rows, overlaps, toggles
    // and deselections: the view answers the rows whose every column is in the effective
    // selection, each once. (Qt's own selectedRows(0) answers that too, but quadratically,
    // and after a toggle in one parent it can miss a row of another.)
    Fixture f;
    static const char *const keys[]
        = {XqVideoModelItem::xqvideo_column_name, XqVideoModelItem::xqvideo_column_duration,
           XqVideoModelItem::xqvideo_column_profile, nullptr};
    f.model->setShownColumns(keys);
    QList<RowShapeItem *> parents;
    for (int i = 0; i < 30; ++i) {
        RowShapeItem *top = f.add(QStringLiteral("top%1").arg(i));
        if (i % 7 == 0) {
            for (int c = 0; c < 5; ++c)
                f.add(QStringLiteral("child%1.%2").arg(i).arg(c), top);
            parents << top;
        }
    }
    QVERIFY(f.show());
    f.view->expandAll();
    QList<QModelIndex> parentIndexes;
    for (RowShapeItem *p : parents)
        parentIndexes << f.index(p);
    QItemSelectionModel *selection = f.view->selectionModel();
    QRandomGenerator random(20261227);
    const QItemSelectionModel::SelectionFlag commands[]
        = {QItemSelectionModel::Select, QItemSelectionModel::Deselect, QItemSelectionModel::Toggle};
    for (int step = 0; step < 400; ++step) {
        const QModelIndex parent = random.bounded(3) == 0
            ? parentIndexes.at(random.bounded(int(parentIndexes.size())))
            : QModelIndex();
        const int rowCount = f.model->rowCount(parent);
        const int top = random.bounded(rowCount);
        const int bottom = qMin(rowCount - 1, top + random.bounded(4));
        const int left = random.bounded(3);
        const int right = left + random.bounded(3 - left);
        QItemSelectionModel::SelectionFlags flags = commands[random.bounded(3)];
        if (random.bounded(4) == 0)
            flags |= QItemSelectionModel::Rows;
        if (random.bounded(10) == 0)
            flags |= QItemSelectionModel::Clear;
        selection->select(QItemSelection(f.model->index(top, left, parent),
                                         f.model->index(bottom, right, parent)),
                          flags);
        // The rows whose every column the effective selection holds, each once.
        const QItemSelection effective = selection->selection();
        QSet<QPersistentModelIndex> expected;
        for (const QModelIndex &p : QList<QModelIndex> {QModelIndex()} + parentIndexes) {
            for (int row = 0; row < f.model->rowCount(p); ++row) {
                bool whole = true;
                for (int column = 0; column < 3 && whole; ++column)
                    whole = effective.contains(f.model->index(row, column, p));
                if (whole)
                    expected.insert(f.model->index(row, 0, p));
            }
        }
        const QModelIndexList answer = f.view->selectedItems();
        const QSet<QPersistentModelIndex> got(answer.cbegin(), answer.cend());
        QCOMPARE(got.size(), answer.size());
        QCOMPARE(got, expected);
    }
}

void TestVideoView::selectionQueries()
{
    Fixture f;
    RowShapeItem *a = f.add(QStringLiteral("a"));
    RowShapeItem *b = f.add(QStringLiteral("b"));
    RowShapeItem *c = f.add(QStringLiteral("c"));
    QVERIFY(f.show());
    QSignalSpy changed(f.view.get(), &XqVideoView::selectedItemsChanged);

    QVERIFY(f.view->selectedItems().isEmpty());
    QVERIFY(!f.view->currentItem().isValid());

    f.view->selectItem(f.index(b));
    QCOMPARE(f.view->selectedItems(), QModelIndexList {f.index(b)});
    QCOMPARE(f.view->currentItem(), f.index(b));
    QVERIFY(f.view->isItemSelected(f.index(b)));
    QVERIFY(!f.view->isItemSelected(f.index(a)));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).value<QModelIndexList>(), QModelIndexList {f.index(b)});

    // selectItem replaces the selection; it does not add to it.
    f.view->selectItem(f.index(c));
    QCOMPARE(f.view->selectedItems(), QModelIndexList {f.index(c)});

    // Two rows selected: no current item.
    f.view->selectionModel()->select(f.index(a),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.view->selectedItems().size(), 2);
    QVERIFY(!f.view->currentItem().isValid());
    QVERIFY(f.view->isItemSelected(f.index(a)));
    QVERIFY(f.view->isItemSelected(f.index(c)));

    // An invalid index names no row and leaves the selection alone.
    f.view->selectItem(QModelIndex());
    QCOMPARE(f.view->selectedItems().size(), 2);

    // setCurrentItem selects without moving the current index.
    f.view->setCurrentIndex(f.index(a));
    f.view->setCurrentItem(f.index(b));
    QCOMPARE(f.view->currentItem(), f.index(b));
    QCOMPARE(f.view->currentIndex(), f.index(a));
}

// Removing a scattered selection is one removal per row; the selection each of them
// shrinks is announced once, after the last, with what is left selected.
void TestVideoView::scatteredRemovalAnnouncesTheSelectionOnce()
{
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(40, QStringLiteral("row"));
    QVERIFY(f.show());
    QModelIndexList doomed;
    for (int i = 0; i < items.size(); i += 2) {
        doomed << f.index(items.at(i));
        f.view->selectionModel()->select(f.index(items.at(i)),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    f.view->selectionModel()->select(f.index(items.at(5)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.view->selectedItems().size(), 21);
    QSignalSpy changed(f.view.get(), &XqVideoView::selectedItemsChanged);
    QSignalSpy removed(f.model.get(), &QAbstractItemModel::rowsRemoved);
    XqVideoModelItem *focus = nullptr;
    f.model->removeIndexes(doomed, focus);
    QCOMPARE(removed.count(), 20);
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE(changed.count(), 1);
    const QModelIndexList left = changed.first().at(0).value<QModelIndexList>();
    QCOMPARE(left, QModelIndexList {f.index(items.at(5))});
    QCOMPARE(f.view->selectedItems(), left);
    // A change of the user's own is announced at once again.
    f.view->selectItem(f.index(items.at(7)));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).value<QModelIndexList>(), QModelIndexList {f.index(items.at(7))});
}

// Row triggers ----------------------------------------------------------------------

using TriggerCall = void (XqVideoView::*)(const QModelIndex &);
using TriggerSignal = void (XqVideoView::*)();
Q_DECLARE_METATYPE(TriggerCall)
Q_DECLARE_METATYPE(TriggerSignal)

namespace {
struct TriggerRows
{
    explicit TriggerRows(Fixture &f)
    {
        first = f.add(QStringLiteral("first"));
        middle = f.add(QStringLiteral("middle"));
        last = f.add(QStringLiteral("last"));
        chapter = f.add(QStringLiteral("chapter"), nullptr, XqVideoModelItem::Type_DVDChapter);
        for (RowShapeItem *row : {first, middle, last}) {
            row->setHasInput(true);
            row->setProfileEditable(true);
        }
    }
    RowShapeItem *first, *middle, *last, *chapter;
};
} // namespace

void TestVideoView::triggerOnce_data()
{
    QTest::addColumn<TriggerCall>("call");
    QTest::addColumn<TriggerSignal>("signal");
    QTest::newRow("play") << TriggerCall(&XqVideoView::triggerItemPlayEvent)
                          << TriggerSignal(&XqVideoView::triggerCurItemPlay);
    QTest::newRow("profile") << TriggerCall(&XqVideoView::triggerItemProfileSetting)
                             << TriggerSignal(&XqVideoView::triggerCurItemProfileSetting);
    QTest::newRow("delete") << TriggerCall(&XqVideoView::triggerItemDelete)
                            << TriggerSignal(&XqVideoView::triggerCurItemDelete);
    QTest::newRow("move up") << TriggerCall(&XqVideoView::triggerItemMoveUp)
                             << TriggerSignal(&XqVideoView::triggerCurItemMoveUp);
    QTest::newRow("move down") << TriggerCall(&XqVideoView::triggerItemMoveDown)
                               << TriggerSignal(&XqVideoView::triggerCurItemMoveDown);
}

void TestVideoView::triggerOnce()
{
    QFETCH(TriggerCall, call);
    QFETCH(TriggerSignal, signal);
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    f.view->selectItem(f.index(rows.first));
    QSignalSpy spy(f.view.get(), signal);
    QSignalSpy stop(f.view.get(), &XqVideoView::triggerCurItemStop);
    QElapsedTimer clock;
    clock.start();
    (f.view.get()->*call)(f.index(rows.middle));
    // The row became the current (only selected) row at once; the signal waits.
    QCOMPARE(f.view->currentItem(), f.index(rows.middle));
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(2000));
    QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!spy.wait(300));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(stop.count(), 0);
}

void TestVideoView::triggerRefused_data()
{
    QTest::addColumn<TriggerCall>("call");
    QTest::addColumn<TriggerSignal>("signal");
    QTest::addColumn<QString>("row");
    QTest::newRow("play without input")
        << TriggerCall(&XqVideoView::triggerItemPlayEvent)
        << TriggerSignal(&XqVideoView::triggerCurItemPlay) << "chapter";
    QTest::newRow("profile not editable")
        << TriggerCall(&XqVideoView::triggerItemProfileSetting)
        << TriggerSignal(&XqVideoView::triggerCurItemProfileSetting) << "chapter";
    QTest::newRow("delete a DVD chapter")
        << TriggerCall(&XqVideoView::triggerItemDelete)
        << TriggerSignal(&XqVideoView::triggerCurItemDelete) << "chapter";
    QTest::newRow("move up the first row")
        << TriggerCall(&XqVideoView::triggerItemMoveUp)
        << TriggerSignal(&XqVideoView::triggerCurItemMoveUp) << "first";
    QTest::newRow("move down the last row")
        << TriggerCall(&XqVideoView::triggerItemMoveDown)
        << TriggerSignal(&XqVideoView::triggerCurItemMoveDown) << "chapter";
    QTest::newRow("invalid index") << TriggerCall(&XqVideoView::triggerItemDelete)
                                   << TriggerSignal(&XqVideoView::triggerCurItemDelete) << "";
}

void TestVideoView::triggerRefused()
{
    QFETCH(TriggerCall, call);
    QFETCH(TriggerSignal, signal);
    QFETCH(QString, row);
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    f.view->selectItem(f.index(rows.middle));
    const QMap<QString, RowShapeItem *> named {{"first", rows.first}, {"chapter", rows.chapter}};
    QSignalSpy spy(f.view.get(), signal);
    (f.view.get()->*call)(named.contains(row) ? f.index(named[row]) : QModelIndex());
    // A refused trigger does not change the selection either.
    QCOMPARE(f.view->currentItem(), f.index(rows.middle));
    QVERIFY(!spy.wait(350));
}

void TestVideoView::playOnPlayingRow()
{
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    QSignalSpy play(f.view.get(), &XqVideoView::triggerCurItemPlay);
    QSignalSpy pause(f.view.get(), &XqVideoView::triggerCurItemPause);

    // Playing and the only selected row: pause at once, no play.
    rows.middle->setPlayState(XqVideoModelItem::Play_Playing);
    f.view->selectItem(f.index(rows.middle));
    f.view->triggerItemPlayEvent(f.index(rows.middle));
    QCOMPARE(pause.count(), 1);

    // Playing but not the only selected row: nothing at all.
    f.view->selectItem(f.index(rows.first));
    f.view->triggerItemPlayEvent(f.index(rows.middle));
    QCOMPARE(f.view->currentItem(), f.index(rows.first));
    QVERIFY(!play.wait(350));
    QCOMPARE(pause.count(), 1);

    // Paused: selected, then played 200 ms later.
    rows.middle->setPlayState(XqVideoModelItem::Play_Paused);
    f.view->triggerItemPlayEvent(f.index(rows.middle));
    QCOMPARE(f.view->currentItem(), f.index(rows.middle));
    QVERIFY(play.wait(2000));
    QCOMPARE(pause.count(), 1);
}

void TestVideoView::twoTriggersTwoSignals()
{
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    QSignalSpy spy(f.view.get(), &XqVideoView::triggerCurItemProfileSetting);
    f.view->triggerItemProfileSetting(f.index(rows.middle));
    f.view->triggerItemProfileSetting(f.index(rows.middle));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 2000);
    QVERIFY(!spy.wait(250));
}

void TestVideoView::triggerWaitsForCurrentRow()
{
    // The user moved on to another row before the 200 ms were up: the host would act on
    // that row, so nothing is emitted.
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    QSignalSpy spy(f.view.get(), &XqVideoView::triggerCurItemMoveDown);
    f.view->triggerItemMoveDown(f.index(rows.first));
    f.view->selectItem(f.index(rows.last));
    QVERIFY(!spy.wait(400));
}

void TestVideoView::doubleClickRemoveKeepsNextRow()
{
    // Two quick clicks on a row's remove button. The host removes the current row on
    // the first signal and makes the next row current; the second click must not
    // remove that next row.
    Fixture f;
    TriggerRows rows(f);
    QVERIFY(f.show());
    XqVideoModel *model = f.model.get();
    XqVideoView *view = f.view.get();
    QStringList removed;
    connect(view, &XqVideoView::triggerCurItemDelete, view, [&]() {
        const QModelIndex current = view->currentItem();
        XqVideoModelItem *item = model->itemByModelIndex(current);
        QVERIFY(item);
        removed << item->name();
        const int row = current.row();
        f.root()->removeChildItem(item);
        delete item;
        view->selectItem(model->index(row, 0));
    });
    QSignalSpy deletes(view, &XqVideoView::triggerCurItemDelete);
    view->triggerItemDelete(f.index(rows.middle));
    // The second click comes 40 ms after the first, inside the trigger's 200 ms.
    QTest::qWait(40);
    view->triggerItemDelete(f.index(rows.middle));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 2000);
    QVERIFY(!deletes.wait(400));
    QCOMPARE(removed, QStringList {QStringLiteral("middle")});
    QCOMPARE(view->currentItem(), f.index(rows.last));
}

// Row controls ----------------------------------------------------------------------

void TestVideoView::pressOnRowControlSelectsRow()
{
    Fixture f;
    f.addMany(4, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    const QModelIndex second = f.model->index(1, 0);
    QWidget *rowWidget = f.view->indexWidget(second);
    QVERIFY(rowWidget);
    auto *remove = rowWidget->findChild<QPushButton *>(QStringLiteral("listRemoveBtn"));
    QVERIFY(remove);
    QVERIFY(f.view->isRowControl(remove));
    QVERIFY(!f.view->isRowControl(rowWidget));
    QSignalSpy pressed(remove, &QPushButton::pressed);
    f.view->selectItem(f.model->index(0, 0));
    QTest::mousePress(remove, Qt::LeftButton);
    QCOMPARE(f.view->currentItem(), second);
    // The press still reached the button.
    QCOMPARE(pressed.count(), 1);
    QTest::mouseRelease(remove, Qt::LeftButton);
}

void TestVideoView::rightPressOneMenuRequest_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("registered button") << "listUpBtn";
    QTest::newRow("combo box") << "listProfileCombox";
    QTest::newRow("label of the row") << "listTarlbl";
    QTest::newRow("branch area") << "";
}

void TestVideoView::rightPressOneMenuRequest()
{
    QFETCH(QString, target);
    Fixture f;
    f.addMany(4, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    f.view->selectItem(f.model->index(0, 0));
    const QModelIndex second = f.model->index(1, 0);
    QWidget *rowWidget = f.view->indexWidget(second);
    QVERIFY(rowWidget);
    QPoint inWindow;
    if (target.isEmpty()) {
        const QRect rect = f.view->visualRect(second);
        inWindow = f.view->viewport()->mapTo(f.view->window(),
                                             QPoint(rect.left() - 5, rect.center().y()));
    } else {
        auto *widget = rowWidget->findChild<QWidget *>(target);
        QVERIFY(widget);
        inWindow = widget->mapTo(f.view->window(), widget->rect().center());
    }
    QSignalSpy menu(f.view.get(), &QWidget::customContextMenuRequested);
    // Through the window, as the platform delivers it: the press and the context-menu
    // event that follows it.
    QWindow *window = f.view->window()->windowHandle();
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow);
    settle();
    QCOMPARE(menu.count(), 1);
    QCOMPARE(f.view->currentItem(), second);
    const QPoint expected = f.view->viewport()->mapFrom(f.view->window(), inWindow);
    QCOMPARE(menu.first().at(0).toPoint(), expected);
}

void TestVideoView::wheelOverComboScrollsList()
{
    Fixture f;
    f.addMany(40, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    QWidget *rowWidget = f.view->indexWidget(f.model->index(0, 0));
    QVERIFY(rowWidget);
    auto *combo = rowWidget->findChild<QComboBox *>(QStringLiteral("listProfileCombox"));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 0);
    QScrollBar *bar = f.view->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    const QPoint at = combo->rect().center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The platform's wheel events are spontaneous; only those travel to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(combo, &wheel);
    settle();
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY2(bar->value() > 0, "the list did not scroll");
}

void TestVideoView::scrollBarPressKeepsSelection()
{
    Fixture f;
    f.addMany(40, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    const QModelIndex second = f.model->index(1, 0);
    f.view->selectItem(second);
    QScrollBar *bar = f.view->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() / 2, bar->height() - 30));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier,
                        QPoint(bar->width() / 2, bar->height() - 30));
    QCOMPARE(f.view->currentItem(), second);
    QVERIFY(bar->value() > 0);
}

// Drops -----------------------------------------------------------------------------
// The toolkit delivers drag and drop events only inside a running drag, so the tests
// hand them to the view's handlers.

void TestVideoView::dragEnterAcceptsUrlsOnly()
{
    Fixture f;
    f.addMany(2, QStringLiteral("row"));
    f.view->setAcceptDrops(true);
    QVERIFY(f.show());
    const QPoint at(50, 50);
    std::unique_ptr<QMimeData> files(urlData({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))}));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton,
                          Qt::NoModifier);
    f.view->dragEnterEvent(&enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDragMoveEvent moveFiles(at, Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton,
                             Qt::NoModifier);
    moveFiles.setAccepted(false);
    f.view->dragMoveEvent(&moveFiles);
    QVERIFY(moveFiles.isAccepted());
    QCOMPARE(moveFiles.dropAction(), Qt::CopyAction);

    // A dragged row carries no URLs: refused on entering and on moving.
    QMimeData row;
    row.setData(QString::fromLatin1(XqVideoView::rowDragMimeType), QByteArray(8, '\0'));
    QDragEnterEvent enterRow(at, Qt::MoveAction, &row, Qt::LeftButton, Qt::NoModifier);
    enterRow.setAccepted(true);
    f.view->dragEnterEvent(&enterRow);
    QVERIFY(!enterRow.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, &row, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(true);
    f.view->dragMoveEvent(&move);
    QVERIFY(!move.isAccepted());
}

void TestVideoView::drops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("two local files")
        << QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/tmp/a b.mp4")),
                        QUrl::fromLocalFile(QStringLiteral("/media/clip.mkv"))}
        << QString() << true
        << QStringList {QStringLiteral("/tmp/a b.mp4"), QStringLiteral("/media/clip.mkv")};
    QTest::newRow("two files and a web address")
        << QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4")),
                        QUrl::fromLocalFile(QStringLiteral("/tmp/b.mp4")),
                        QUrl(QStringLiteral("https://example.org/c.mp4"))}
        << QString() << true
        << QStringList {QStringLiteral("/tmp/a.mp4"), QStringLiteral("/tmp/b.mp4"), QString()};
    QTest::newRow("plain text") << QList<QUrl> {} << "/tmp/a.mp4" << false << QStringList {};
}

void TestVideoView::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, files);
    Fixture f;
    f.addMany(2, QStringLiteral("row"));
    f.view->setAcceptDrops(true);
    QVERIFY(f.show());
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QSignalSpy dropped(f.view.get(), &XqVideoView::fileDropped);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    drop.setAccepted(false);
    f.view->dropEvent(&drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(dropped.count(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(dropped.first().at(0).toStringList(), files);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
}

void TestVideoView::rowPayloadFromElsewhereIsRefused()
{
    // A row payload that this view did not start, even one that names a real item (or
    // an address that is no item at all), is neither read as a pointer nor a file drop.
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(3, QStringLiteral("row"));
    QVERIFY(f.show());
    QSignalSpy dropped(f.view.get(), &XqVideoView::fileDropped);
    for (quint64 address :
         {quint64(reinterpret_cast<quintptr>(items.at(1))), quint64(0x10), ~quint64(0)}) {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << address;
        QMimeData data;
        data.setData(QString::fromLatin1(XqVideoView::rowDragMimeType), bytes);
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))});
        const QPoint at = f.view->visualRect(f.index(items.at(0))).center();
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        f.view->dropEvent(&drop);
        QVERIFY(!drop.isAccepted());
    }
    // A short payload is refused too.
    QMimeData shortData;
    shortData.setData(QString::fromLatin1(XqVideoView::rowDragMimeType), QByteArray("x"));
    QDropEvent drop(QPointF(50, 50), Qt::MoveAction, &shortData, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    f.view->dropEvent(&drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(f.model->rowCount(), 3);
}

// Nine-part painting ---------------------------------------------------------------

namespace {
const QRgb kSentinel = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);

// Columns of colour: each entry is (width, colour), full height.
QPixmap columns(int height, const QList<QPair<int, QRgb>> &parts)
{
    int width = 0;
    for (const auto &part : parts)
        width += part.first;
    QImage image(width, height, QImage::Format_ARGB32);
    int x = 0;
    for (const auto &part : parts) {
        for (int i = 0; i < part.first; ++i, ++x)
            for (int y = 0; y < height; ++y)
                image.setPixel(x, y, part.second);
    }
    return QPixmap::fromImage(image);
}

QImage paintNine(const QSize &canvas, const QRect &target, const QPixmap &picture,
                 const QRect &border)
{
    QImage image(canvas, QImage::Format_ARGB32);
    image.fill(kSentinel);
    OpenView view;
    QPainter painter(&image);
    view.paintItemBackground(&painter, target, picture, border);
    painter.end();
    return image;
}
} // namespace

void TestVideoView::ninePartSkipsEmptyParts()
{
    // Picture 8 wide, left half red and right half blue, with 4-pixel left and right
    // edges: its centre is empty. Qt reads an empty source part as "up to the edge" and
    // would stretch the blue half over the whole centre.
    const QPixmap picture = columns(8, {{4, kRed}, {4, kBlue}});
    QRect border;
    border.setCoords(4, 0, 4, 0);
    const QImage image = paintNine(QSize(100, 20), QRect(0, 0, 100, 20), picture, border);
    QCOMPARE(image.pixel(1, 10), kRed);
    QCOMPARE(image.pixel(98, 10), kBlue);
    QCOMPARE(image.pixel(50, 10), kSentinel);
    QCOMPARE(image.pixel(5, 10), kSentinel);
}

void TestVideoView::ninePartStaysInsideTarget()
{
    // A target narrower and lower than the fixed edges: the edges and the centre have
    // no room; nothing may spill outside the target.
    const QPixmap picture = columns(32, {{4, kRed}, {24, kGreen}, {4, kBlue}});
    QRect border;
    border.setCoords(4, 4, 4, 4);
    const QRect target(20, 20, 6, 6);
    const QImage image = paintNine(QSize(64, 64), target, picture, border);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!target.contains(x, y) && image.pixel(x, y) != kSentinel)
                QFAIL(qPrintable(QStringLiteral("painted outside at %1,%2").arg(x).arg(y)));
        }
    }
    QCOMPARE(image.pixel(20, 22), kRed);
    QCOMPARE(image.pixel(25, 22), kBlue);
}

void TestVideoView::ninePartUnsetBorderStretchesWhole()
{
    // A border never set reads left 0, top 0, right -1, bottom -1: the whole picture is
    // stretched onto the target and nothing lands beside it.
    const QPixmap picture = columns(4, {{2, kRed}, {2, kBlue}});
    const QRect target(10, 10, 40, 10);
    const QImage image = paintNine(QSize(64, 32), target, picture, QRect());
    QCOMPARE(image.pixel(10, 15), kRed);
    QCOMPARE(image.pixel(29, 15), kRed);
    QCOMPARE(image.pixel(30, 15), kBlue);
    QCOMPARE(image.pixel(49, 19), kBlue);
    QCOMPARE(image.pixel(50, 15), kSentinel);
    QCOMPARE(image.pixel(30, 20), kSentinel);
    QCOMPARE(image.pixel(9, 15), kSentinel);
}

// Row widgets only for rows in view ----------------------------------------------

namespace {
// Every row whose rectangle meets the viewport has its widget; no row starting beyond
// the viewport plus one page has one. Returns an empty text or what is wrong.
QString checkShownRowsHaveWidgets(Fixture &f)
{
    const int page = f.view->viewport()->height();
    for (int row = 0; row < f.model->rowCount(); ++row) {
        const QModelIndex index = f.model->index(row, 0);
        const QRect rect = f.view->visualRect(index);
        XqVideoModelItem *item = f.model->itemByModelIndex(index);
        const bool shown = rect.bottom() >= 0 && rect.top() < page;
        if (shown && !f.view->indexWidget(index))
            return QStringLiteral("shown row %1 has no widget").arg(row);
        if (shown && item->getItemWidget() != f.view->indexWidget(index))
            return QStringLiteral("row %1 shows a widget its item does not hold").arg(row);
    }
    return QString();
}

int rowsWithWidgets(const QList<XqVideoModelItem *> &items)
{
    int count = 0;
    for (XqVideoModelItem *item : items)
        count += item->getItemWidget() ? 1 : 0;
    return count;
}
} // namespace

void TestVideoView::lazyWidgetsOnInsert()
{
    Fixture f;
    QVERIFY(f.show());
    const QList<XqVideoModelItem *> items = f.addMany(2000, QStringLiteral("row"));
    settle();
    const QString wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The viewport and one page below it: 960 pixels of 114-pixel rows.
    const int page = f.view->viewport()->height();
    const int bound = 2 * page / 114 + 2;
    const int built = rowsWithWidgets(items);
    QVERIFY2(built >= page / 114 && built <= bound,
             qPrintable(QStringLiteral("%1 widgets, bound %2").arg(built).arg(bound)));
    QCOMPARE(rowShapeWidgetsBuilt, built);
    for (int row = 0; row < items.size(); ++row) {
        if (f.view->visualRect(f.index(items.at(row))).top() >= 2 * page)
            QVERIFY2(!items.at(row)->getItemWidget(), qPrintable(QString::number(row)));
    }

    // Scrolled to the end: the rows there have theirs; the first ones, far from the view
    // now, have let go of theirs.
    QPointer<QWidget> firstWidget = items.first()->getItemWidget();
    f.view->scrollToBottom();
    settle();
    const QString atEnd = checkShownRowsHaveWidgets(f);
    QVERIFY2(atEnd.isEmpty(), qPrintable(atEnd));
    QVERIFY(items.last()->getItemWidget());
    QVERIFY(!items.first()->getItemWidget());
    QTRY_VERIFY_WITH_TIMEOUT(firstWidget.isNull(), 2000);
    QVERIFY(rowsWithWidgets(items) <= 2 * bound);
    QVERIFY(!items.at(1000)->getItemWidget());
}

void TestVideoView::lazyWidgetsOneByOne()
{
    // Rows arriving one at a time, as a loader delivers them.
    Fixture f;
    QVERIFY(f.show());
    QList<XqVideoModelItem *> items;
    for (int i = 0; i < 300; ++i) {
        items << f.add(QStringLiteral("row %1").arg(i));
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    settle();
    const QString wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(rowsWithWidgets(items) <= 2 * f.view->viewport()->height() / 114 + 2);
}

void TestVideoView::lazyWidgetsOnScrollResizeExpand()
{
    Fixture f(true, QSize(640, 300));
    RowShapeItem *group = f.add(QStringLiteral("group"));
    QList<XqVideoModelItem *> children;
    for (int i = 0; i < 60; ++i)
        children << f.add(QStringLiteral("child %1").arg(i), group);
    const QList<XqVideoModelItem *> tops = f.addMany(100, QStringLiteral("top"));
    QVERIFY(f.show());
    settle();
    // Collapsed children are not shown and have no widgets.
    QCOMPARE(rowsWithWidgets(children), 0);

    f.view->expand(f.index(group));
    settle();
    QString wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(children.first()->getItemWidget());
    QVERIFY(!children.last()->getItemWidget());

    // Scrolling a row into view gives it its widget before it is painted.
    f.view->scrollTo(f.index(children.at(40)), QAbstractItemView::PositionAtTop);
    QVERIFY(children.at(40)->getItemWidget());
    settle();

    // A taller view shows more rows.
    f.view->resize(640, 1000);
    settle();
    wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    f.view->collapse(f.index(group));
    settle();
    wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(!tops.last()->getItemWidget());

    // A hidden view builds nothing until it is shown.
    Fixture hidden;
    const QList<XqVideoModelItem *> hiddenRows = hidden.addMany(50, QStringLiteral("h"));
    settle();
    QCOMPARE(rowsWithWidgets(hiddenRows), 0);
    QVERIFY(hidden.show());
    settle();
    QVERIFY(hiddenRows.first()->getItemWidget());
}

void TestVideoView::rowWidgetsKeptNearAndOwned()
{
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(60, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    QPointer<QWidget> widget = items.at(2)->getItemWidget();
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), f.view->viewport());
    // A page down and back: the row stayed near the view and kept its widget.
    QScrollBar *bar = f.view->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    settle();
    const int built = rowShapeWidgetsBuilt;
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    settle();
    QCOMPARE(items.at(2)->getItemWidget(), widget.data());
    QCOMPARE(rowShapeWidgetsBuilt, built);

    // Far away it lets go of it; back in view it gets a new one from its item.
    f.view->scrollToBottom();
    settle();
    QVERIFY(!items.at(2)->getItemWidget());
    QTRY_VERIFY_WITH_TIMEOUT(widget.isNull(), 2000);
    f.view->scrollToTop();
    settle();
    widget = items.at(2)->getItemWidget();
    QVERIFY(widget);
    QCOMPARE(f.view->indexWidget(f.index(items.at(2))), widget.data());
    QVERIFY(widget->isVisible());

    // Removing the row ends its widget; the view owned it.
    f.root()->removeChildItem(items.at(2));
    delete items.at(2);
    QTRY_VERIFY_WITH_TIMEOUT(widget.isNull(), 2000);
}

void TestVideoView::rowWidgetsBoundedWhileScrolling()
{
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(600, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    // The viewport, two pages above it and two below it, and a row cut at each edge.
    const int page = f.view->viewport()->height();
    const int bound = 5 * page / 114 + 4;
    QScrollBar *bar = f.view->verticalScrollBar();
    int steps = 0;
    int most = 0;
    while (bar->value() < bar->maximum()) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        settle();
        ++steps;
        if (steps % 10 != 0 && bar->value() < bar->maximum())
            continue;
        const QString wrong = checkShownRowsHaveWidgets(f);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int alive = f.view->viewport()
                              ->findChildren<RowShapeFrame *>(QString(), Qt::FindDirectChildrenOnly)
                              .size();
        most = qMax(most, alive);
        QVERIFY2(rowsWithWidgets(items) <= bound && alive <= bound,
                 qPrintable(QStringLiteral("%1 rows hold widgets, %2 alive, bound %3")
                                .arg(rowsWithWidgets(items))
                                .arg(alive)
                                .arg(bound)));
    }
    QVERIFY(steps > 100);
    QVERIFY(most > page / 114);
    // Every row was shown once; about as many widgets were built, not one per row twice.
    QVERIFY(rowShapeWidgetsBuilt >= items.size());
    QVERIFY(rowShapeWidgetsBuilt <= items.size() + 2 * bound);
}

void TestVideoView::placingWidgetsLaysOutNoOtherRows()
{
    Fixture f;
    f.addMany(10000, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    QScrollBar *bar = f.view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    // Each page down shows rows without widgets, which get theirs: asking the model for
    // the indexes of the rows around the view is all it may take.
    for (int step = 0; step < 3; ++step) {
        f.model->indexCalls = 0;
        const int built = rowShapeWidgetsBuilt;
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        settle();
        QVERIFY(rowShapeWidgetsBuilt > built);
        QVERIFY2(f.model->indexCalls < 1000,
                 qPrintable(QStringLiteral("%1 indexes asked for").arg(f.model->indexCalls)));
    }
}

void TestVideoView::rowWidgetsInUseStay()
{
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(200, QStringLiteral("row"));
    QVERIFY(f.show());
    QApplication::setActiveWindow(f.view.get());
    settle();
    QScrollBar *bar = f.view->verticalScrollBar();
    // Scrolls the rows at the top far out of view and back; false when a row that had to
    // keep its widget lost it.
    auto farAndBack = [&](XqVideoModelItem *item, int far) {
        QPointer<QWidget> widget = item->getItemWidget();
        bar->setValue(far);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool kept = widget && item->getItemWidget() == widget;
        bar->setValue(0);
        settle();
        return kept && item->getItemWidget() == widget;
    };

    // The row with the focus.
    QPointer<QWidget> focused = items.at(0)->getItemWidget();
    QPointer<QWidget> plain = items.at(2)->getItemWidget();
    QVERIFY(focused && plain);
    auto *check = focused->findChild<QCheckBox *>(QStringLiteral("listCheckBox"));
    check->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(check->hasFocus());
    QVERIFY(farAndBack(items.at(0), 100));
    QVERIFY(plain.isNull());

    // The row with an open popup (which has the focus now).
    QPointer<QWidget> popupRow = items.at(1)->getItemWidget();
    auto *box = popupRow->findChild<QComboBox *>(QStringLiteral("listAudioCombox"));
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(!check->hasFocus());
    bar->setValue(100);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popupRow);
    QCOMPARE(items.at(1)->getItemWidget(), popupRow.data());
    QVERIFY(box->view()->isVisible());
    // The focused row lost the focus to the popup and so its widget.
    QVERIFY(focused.isNull());

    // Once out of use, the widget goes at the next placement.
    box->hidePopup();
    f.view->setFocus();
    bar->setValue(101);
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(popupRow.isNull(), 2000);
    bar->setValue(0);
    settle();
    QVERIFY(items.at(1)->getItemWidget());
    QCOMPARE(f.view->indexWidget(f.index(items.at(1))), items.at(1)->getItemWidget());
}

void TestVideoView::removedRowGetsNoStaleWidget()
{
    // The item view lets go of the widgets on a reset and deletes them later; an item that
    // is shown again before that must build a new one, not hand out the dying one.
    Fixture f;
    const QList<XqVideoModelItem *> items = f.addMany(20, QStringLiteral("row"));
    QVERIFY(f.show());
    settle();
    QPointer<QWidget> before = items.at(0)->getItemWidget();
    QVERIFY(before);
    f.view->reset();
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 2000);
    settle();
    QWidget *after = items.at(0)->getItemWidget();
    QVERIFY(after);
    QCOMPARE(f.view->indexWidget(f.index(items.at(0))), after);
}

void TestVideoView::growingListRepaintsFewTimes()
{
    // Rows handed over one at a time, with the event loop running between them, as a
    // loader run delivers them.
    Fixture f;
    QVERIFY(f.show());
    settle();
    PaintCounter counter;
    f.view->viewport()->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    QList<XqVideoModelItem *> items;
    while (clock.elapsed() < 800 || items.size() < 100) {
        items << f.add(QStringLiteral("row %1").arg(items.size()));
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    // Four flushes a second, the first row at once, and one paint of slack.
    const int allowed = int(elapsed / 250) + 3;
    QVERIFY2(counter.paints <= allowed,
             qPrintable(QStringLiteral("%1 paints for %2 rows in %3 ms, allowed %4")
                            .arg(counter.paints)
                            .arg(items.size())
                            .arg(elapsed)
                            .arg(allowed)));
    QVERIFY(counter.paints >= 2);
    // Every row arrived on its own, and the list shows them all at the end of the run.
    QCOMPARE(f.model->rowCount(), items.size());
    emit f.model->filesAppended();
    QVERIFY(f.view->visualRect(f.index(items.last())).isValid());
    f.view->scrollToBottom();
    settle();
    QVERIFY(items.last()->getItemWidget());
    QVERIFY(f.view->indexWidget(f.index(items.last())));
}

void TestVideoView::otherChangesDuringGrowthAtOnce()
{
    // While appends wait for their flush, an insert elsewhere, a removal and a move are
    // taken in at once, and the rows the view shows are those of the model.
    Fixture f;
    QVERIFY(f.show());
    settle();
    // Appends one row after another until one waits for its flush (the first after a
    // quiet spell, or after a slow turn of the event loop, is laid out at once).
    auto heldAppend = [&f](const QString &name) -> RowShapeItem * {
        for (int attempt = 0; attempt < 20; ++attempt) {
            RowShapeItem *row = f.add(name + QString::number(attempt));
            QCoreApplication::processEvents();
            if (!f.view->visualRect(f.index(row)).isValid())
                return row;
        }
        return nullptr;
    };
    RowShapeItem *appended = heldAppend(QStringLiteral("appended"));
    QVERIFY(appended);

    auto *front = new RowShapeItem(f.model.get(), QStringLiteral("front"));
    QVERIFY(f.root()->insertChildItem(front, 0));
    QVERIFY(f.view->visualRect(f.index(front)).isValid());
    QVERIFY(f.view->visualRect(f.index(appended)).isValid());
    QCOMPARE(f.view->indexAt(f.view->visualRect(f.index(front)).center()), f.index(front));
    QCOMPARE(f.view->indexAt(f.view->visualRect(f.index(appended)).center()), f.index(appended));

    RowShapeItem *held = heldAppend(QStringLiteral("held"));
    QVERIFY(held);
    f.root()->removeChildItem(front);
    delete front;
    QVERIFY(f.view->visualRect(f.index(held)).isValid());
    QCOMPARE(f.view->indexAt(f.view->visualRect(f.index(held)).center()), f.index(held));

    RowShapeItem *last = heldAppend(QStringLiteral("last"));
    QVERIFY(last);
    QVERIFY(f.model->moveTop(f.index(last)) >= 0);
    QCOMPARE(f.view->indexAt(QPoint(5, 5)), f.index(last));
    for (int row = 0; row < f.model->rowCount(); ++row) {
        const QModelIndex index = f.model->index(row, 0);
        QCOMPARE(f.view->indexAt(f.view->visualRect(index).center()), index);
    }
    settle();
    const QString wrong = checkShownRowsHaveWidgets(f);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Branch marks ---------------------------------------------------------------------

namespace {
// The rectangle of the picture's pixels that are not fully transparent.
QRect opaqueBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
} // namespace

void TestVideoView::branchMark_data()
{
    QTest::addColumn<bool>("children");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("answer"); // what the check box answers; -2 for no answer
    QTest::addColumn<int>("markTop"); // -1: no mark
    // Branch area 20 x 114 at (0, 0): the mark box is the whole area.
    QTest::newRow("no check box: centred") << true << false << false << -2 << (114 - 12) / 2;
    QTest::newRow("aligned with the check box") << true << false << false << 30 << 30;
    QTest::newRow("check box at 0: no mark") << true << false << false << 0 << -1;
    QTest::newRow("negative answer: no mark") << true << false << false << -7 << -1;
    QTest::newRow("no children: no mark") << false << false << false << -2 << -1;
    QTest::newRow("expanded: open picture") << true << true << false << 30 << 30;
    QTest::newRow("selected: selected picture") << true << false << true << -2 << 51;
}

void TestVideoView::branchMark()
{
    QFETCH(bool, children);
    QFETCH(bool, expanded);
    QFETCH(bool, selected);
    QFETCH(int, answer);
    QFETCH(int, markTop);
    XqVideoModelItem::setWidgetFactory(nullptr);
    Fixture f;
    RowShapeItem *row = f.add(QStringLiteral("row"));
    f.add(QStringLiteral("other"));
    if (children)
        f.add(QStringLiteral("child"), row);
    if (answer != -2)
        connect(row, &XqVideoModelItem::needCheckBoxChildWidgetTop, row,
                [answer](int &top) { top = answer; });
    QVERIFY(f.show());
    if (expanded)
        f.view->expand(f.index(row));
    if (selected)
        f.view->selectItem(f.index(row));
    settle();
    QCOMPARE(f.view->indentation(), 20);

    QImage image(40, 114, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        f.view->drawBranches(&painter, QRect(0, 0, 20, 114), f.index(row));
    }
    const QRect drawn = opaqueBounds(image);
    if (markTop < 0) {
        QVERIFY2(drawn.isNull(), "a mark was drawn");
        return;
    }
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    const int state = selected ? 2 : 0;
    const QImage mark = (expanded ? skin->itemBranchOpenImagePixmap(state)
                                  : skin->itemBranchCloseImagePixmap(state))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!mark.isNull());
    const QPoint origin((20 - mark.width()) / 2, markTop);
    QCOMPARE(drawn, opaqueBounds(mark).translated(origin));
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            QCOMPARE(image.pixel(origin + QPoint(x, y)), mark.pixel(x, y));
}

// Render -------------------------------------------------------------------------

void TestVideoView::renderUnderDefaultSkin()
{
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    // 8 groups: expanded ones with three children, collapsed ones with two; 32 rows.
    Fixture f(true, QSize(720, 2400));
    QList<RowShapeItem *> groups;
    for (int g = 0; g < 8; ++g) {
        RowShapeItem *group = f.add(QStringLiteral("Group %1").arg(g));
        groups << group;
        for (int c = 0; c < (g % 2 ? 2 : 3); ++c)
            f.add(QStringLiteral("Clip %1.%2").arg(g).arg(c), group);
    }
    for (int g = 0; g < 8; g += 2)
        f.view->expand(f.index(groups.at(g)));
    QVERIFY(f.show());
    f.view->selectItem(f.index(groups.at(2)));
    settle();
    const QPixmap shot = f.view->grab();
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("tst_videoview_render.png"));
    QVERIFY(shot.save(path));
    qInfo("render kept at %s", qPrintable(path));

    // Every row shows its widget, and the skin's row picture where the widget leaves the
    // background open (inside its margins).
    const QImage image = shot.toImage();
    const QPoint offset = f.view->viewport()->mapTo(f.view.get(), QPoint(0, 0));
    int checked = 0;
    for (QModelIndex index = f.view->indexAt(QPoint(0, 0)); index.isValid();
         index = f.view->indexBelow(index)) {
        const QRect rect = f.view->visualRect(index).translated(offset);
        if (rect.bottom() >= image.height())
            break;
        QVERIFY2(f.view->indexWidget(index), qPrintable(index.data().toString()));
        const int level = f.view->levelForIndex(index);
        const bool expanded = f.view->isExpanded(index);
        const int state = f.view->isItemSelected(index) ? 2 : 0;
        QPixmap picture;
        QRect border;
        if (level == 1 && expanded) {
            picture = skin->openItemBgImageLV1Pixmap(state);
            border = skin->openItemBgImageLV1BorderRect();
        } else if (level == 1) {
            picture = skin->itemBgImageLV1Pixmap(state);
            border = skin->itemBgImageLV1BorderRect();
        } else if (index.row() == 0) {
            picture = skin->itemBgImageLV2FirstPixmap(state);
            border = skin->itemBgImageLV2FirstBorderRect();
        } else {
            picture = skin->itemBgImageLV2Pixmap(state);
            border = skin->itemBgImageLV2BorderRect();
        }
        QVERIFY(!picture.isNull());
        // Just inside the fixed edges: maps onto the picture's first centre pixel.
        const QPoint at(rect.left() + border.left() + 2, rect.top() + border.top() + 2);
        const QRgb want = picture.toImage().pixel(border.left(), border.top());
        QVERIFY2(qAlpha(want) == 255, "the check expects an opaque row picture");
        QVERIFY2(closeColour(image.pixel(at), want, 8),
                 qPrintable(QStringLiteral("%1 at %2,%3: %4 instead of %5")
                                .arg(index.data().toString())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(image.pixel(at), 8, 16)
                                .arg(want, 8, 16)));
        if (level == 2 && f.view->isItemVisibleGroupLastItem(index)) {
            const QImage strip = skin->itemBgBottomImagePixmap(0).toImage();
            const QRect stripBorder = skin->itemBgBottomImageBorderRect();
            const QPoint inStrip(rect.left() + stripBorder.left() + 2, rect.bottom() - 2);
            QVERIFY2(closeColour(image.pixel(inStrip),
                                 strip.pixel(stripBorder.left(), strip.height() / 2), 24),
                     qPrintable(index.data().toString()));
        }
        ++checked;
    }
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
}

void TestVideoView::renderRowsWithoutWidgets()
{
    // Until an item can build its row widget, its row shows the painted background and
    // its branch mark, and nothing stands in for the widget.
    XqVideoModelItem::setWidgetFactory(nullptr);
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    Fixture f(true, QSize(600, 700));
    QList<RowShapeItem *> rows;
    for (int i = 0; i < 5; ++i) {
        rows << f.add(QStringLiteral("Row %1").arg(i));
        if (i % 2 == 0)
            f.add(QStringLiteral("Child %1").arg(i), rows.last());
    }
    QVERIFY(f.show());
    settle();
    const QImage image = f.view->grab().toImage();
    const QPoint offset = f.view->viewport()->mapTo(f.view.get(), QPoint(0, 0));
    QVERIFY(f.view->viewport()
                ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                .isEmpty());
    const QImage picture = skin->itemBgImageLV1Pixmap(0).toImage();
    for (RowShapeItem *row : rows) {
        const QModelIndex index = f.index(row);
        QVERIFY(!f.view->indexWidget(index));
        const QRect rect = f.view->visualRect(index).translated(offset);
        if (rect.bottom() >= image.height())
            break;
        // The middle of the row, where a widget would sit, is the row picture's centre.
        const QRgb want = picture.pixel(picture.width() / 2, picture.height() / 2);
        QVERIFY2(closeColour(image.pixel(rect.center()), want, 8), qPrintable(row->name()));
    }
}

void TestVideoView::hoverRowShowsHoverPicture()
{
    // The row under the pointer shows the hover picture, a selected row the selected one
    // also under the pointer, and every other row the normal one.
    XqVideoModelItem::setWidgetFactory(nullptr);
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    Fixture f(true, QSize(600, 700));
    QList<RowShapeItem *> rows;
    for (int i = 0; i < 4; ++i)
        rows << f.add(QStringLiteral("Row %1").arg(i));
    QVERIFY(f.show());
    settle();
    const QPoint offset = f.view->viewport()->mapTo(f.view.get(), QPoint(0, 0));
    auto centreOf = [](const QPixmap &pixmap) {
        const QImage image = pixmap.toImage();
        return image.pixel(image.width() / 2, image.height() / 2);
    };
    const QRgb normal = centreOf(skin->itemBgImageLV1Pixmap(0));
    const QRgb hover = centreOf(skin->itemBgImageLV1Pixmap(1));
    const QRgb selected = centreOf(skin->itemBgImageLV1Pixmap(2));
    QVERIFY2(!closeColour(normal, hover, 8) && !closeColour(hover, selected, 8),
             "the check expects distinct row pictures per state");

    const QList<QPair<int, int>> cases = {{1, -1}, {2, 2}};
    for (const auto &[pointed, chosen] : cases) {
        f.view->clearSelection();
        if (chosen >= 0)
            f.view->selectItem(f.index(rows.at(chosen)));
        const QRect pointedRect = f.view->visualRect(f.index(rows.at(pointed)));
        QCursor::setPos(f.view->viewport()->mapToGlobal(pointedRect.center()));
        QCOMPARE(f.view->hoverIndex(), f.index(rows.at(pointed)));
        const QImage image = f.view->grab().toImage();
        for (int i = 0; i < rows.size(); ++i) {
            const QRect rect = f.view->visualRect(f.index(rows.at(i))).translated(offset);
            const QRgb want = i == chosen ? selected : (i == pointed ? hover : normal);
            QVERIFY2(closeColour(image.pixel(rect.center()), want, 8),
                     qPrintable(QStringLiteral("row %1, pointer on %2").arg(i).arg(pointed)));
        }
    }
}

QTEST_MAIN(TestVideoView)
#include "tst_videoview.moc"
