// The row builder: the layout it picks for every item kind (and none for the kinds
// without a row widget), the cells each layout holds, the margins it takes from the skin
// holder, and its registration with the item base so that generateWidget() builds rows.
#include "cellfixtures.h"
#include "itemwidgetbuilder.h"
#include "specialskinwidget.h"
#include "xqvideoview.h"

#include <Hostkit>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cellfixtures;

namespace {
using Type = XqVideoModelItem::ItemType;

// Has the same eight names as kAllNames in the same order, because layoutByKind() compares it
// unsorted with what namesIn() returns.
const QStringList kMediaRow
    = {"listCheckBox",       "listThumb",         "listIOInfoFrm", "listAudioCombox",
       "listSubtitleCombox", "listProfileCombox", "btnOperateFrm", "padASFrm"};
// A clip with a profile has an output to choose but no stream boxes: the audio box, the subtitle
// box and padASFrm are missing.
const QStringList kTrimRow
    = {"listCheckBox", "listThumb", "listIOInfoFrm", "listProfileCombox", "btnOperateFrm"};
// Lacks the profile box. The names are not in the order of kAllNames (listCheckBox comes last), so
// this list can be compared with namesIn() only after sorting both, as clipAndSegmentByProfile()
// does.
const QStringList kSegmentRow
    = {"listThumb",     "listIOInfoFrm", "listAudioCombox", "listSubtitleCombox",
       "btnOperateFrm", "padASFrm",      "listCheckBox"};
// Must keep the order of kAllNames, since layoutByKind() compares it unsorted.
const QStringList kHeaderRow = {"listCheckBox", "listThumb", "btnOperateFrm"};
// The names namesIn() looks for, in the order it reports them. A cell whose name is not listed
// here goes unnoticed by the comparisons, so a new kind of cell has to be added here as well as to
// the rows that hold it.
const QStringList kAllNames
    = {"listCheckBox",       "listThumb",         "listIOInfoFrm", "listAudioCombox",
       "listSubtitleCombox", "listProfileCombox", "btnOperateFrm", "padASFrm"};

// Finds cells at any depth and by their exact name, so hidden cells count too, while a name with a
// suffix such as listIOInfoFrm_1 does not. A name held by two cells is reported once, which is why
// checkBoxCount() exists.
QStringList namesIn(QWidget *row)
{
    QStringList names;
    for (const QString &name : kAllNames) {
        if (row->findChild<QObject *>(name))
            names << name;
    }
    return names;
}

// Tells a row with two boxes of this name from a row with one, which namesIn() cannot do.
int checkBoxCount(QWidget *row)
{
    return row->findChildren<QCheckBox *>(QStringLiteral("listCheckBox")).size();
}

// The label that shows the item's name (the header and name rows).
QLabel *nameLabel(QWidget *row, const QString &name)
{
    // The whole text has to match. The first such label is returned, or null when no label carries
    // the name, and the tests use that null to prove that the name is not shown.
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (label->text() == name)
            return label;
    }
    return nullptr;
}
} // namespace

// The profiles are made once and shared by the tests, while init() and cleanup() give every test,
// and every data row of a test, a model of its own. Items inserted by one case are therefore never
// seen by the next.
class TstRowBuilder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest pairs this with layoutByKind() by the _data suffix, so the two have to be renamed
    // together.
    void layoutByKind_data();
    void layoutByKind();
    void clipAndSegmentByProfile_data();
    void clipAndSegmentByProfile();
    void mediaRowArrangement();
    void marginsFromSkin();
    void registeredWithItemBase();
    void rowsInView();

private:
    // Declared first and so destroyed last: the directory outlives the profile model that was
    // given a path in it.
    QTemporaryDir m_dir;
    // Has to stay declared before m_model, which gets a bare pointer to it: members are destroyed
    // in reverse order, so the profiles go after the model.
    std::unique_ptr<XqProfileModel> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    // A plain index, not a persistent one. It stays good because no test changes the profile model
    // after initTestCase() has added this profile.
    QModelIndex m_profile;
};

// A failure here keeps QtTest from running the tests, so they may rely on m_profile being valid.
void TstRowBuilder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    m_profile = m_profiles->addUserProfile(QStringLiteral("Builder"), videoProfile(640, 480, 2));
    QVERIFY(m_profile.isValid());
}

void TstRowBuilder::init()
{
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(m_profiles.get());
    // The list ends with a null pointer instead of coming with a length. It is static, so the
    // array still exists after init() returns.
    static const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    m_model->setShownColumns(columns);
}

// Runs after the test function has returned, so the rows and the view it held as locals are
// already gone when the model is destroyed.
void TstRowBuilder::cleanup()
{
    m_model.reset();
}

void TstRowBuilder::layoutByKind_data()
{
    // The container column chooses the class of the test item, not the expected result. Where
    // built is false, the test stops after finding no row, so names and nameShown have no effect
    // there.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("container");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<bool>("built");
    // From here to the merged item, the kinds have no row widget: the builder has to return null
    // for them.
    QTest::newRow("model item") << int(Type::Type_ModelItem) << false << QStringList() << false
                                << false;
    QTest::newRow("media input") << int(Type::Type_MediaInput) << false << QStringList() << false
                                 << false;
    QTest::newRow("media item") << int(Type::Type_MediaItem) << false << QStringList() << false
                                << false;
    QTest::newRow("output") << int(Type::Type_MediaOutput) << false << QStringList() << false
                            << false;
    QTest::newRow("container") << int(Type::Type_ModelItemContainer) << true << QStringList()
                               << false << false;
    QTest::newRow("output node") << int(Type::Type_MediaOutputItemContainer) << true
                                 << QStringList() << false << false;
    QTest::newRow("merged") << int(Type::Type_MergedItem) << true << QStringList() << false
                            << false;
    // The five kinds from here to the CUE track share the full media row. Their nameShown is false
    // because such an item is made from a path and never given the text "Node name".
    QTest::newRow("DVD chapter") << int(Type::Type_DVDChapter) << false << kMediaRow << false
                                 << true;
    QTest::newRow("DVD title") << int(Type::Type_DVDTitle) << false << kMediaRow << false << true;
    QTest::newRow("video") << int(Type::Type_VideoItem) << false << kMediaRow << false << true;
    QTest::newRow("Blu-ray item") << int(Type::Type_BDMediaItem) << false << kMediaRow << false
                                  << true;
    QTest::newRow("CUE track") << int(Type::Type_CUEMediaItem) << false << kMediaRow << false
                               << true;
    // A row is built here, yet none of the known cells is in it: the name label alone shows that
    // it is the right layout.
    QTest::newRow("chapter container")
        << int(Type::Type_DVDChapterItemContainer) << true << QStringList() << true << true;
    QTest::newRow("DVD") << int(Type::Type_DVDItem) << true << kHeaderRow << true << true;
    QTest::newRow("Blu-ray") << int(Type::Type_BDItem) << true << kHeaderRow << true << true;
    QTest::newRow("CUE sheet") << int(Type::Type_CUEItem) << true << kHeaderRow << true << true;
}

void TstRowBuilder::layoutByKind()
{
    // The names and types fetched here must match the columns added in layoutByKind_data().
    QFETCH(int, type);
    QFETCH(bool, container);
    QFETCH(QStringList, names);
    QFETCH(bool, nameShown);
    QFETCH(bool, built);
    XqVideoModelItem *item = nullptr;
    if (container)
        item = new KindContainer(m_model.get(), Type(type), QStringLiteral("Node name"));
    else
        item = makeRow<KindRow>(m_model.get(), QStringLiteral("/m/row.mp4"), m_profile,
                                plainVideo(), Type(type));
    // The item joins the tree before its row is built, so the builder sees it in its place below
    // the root.
    rootOf(m_model.get())->insertChildItem(item, -1);
    std::unique_ptr<QWidget> row(ItemWidgetBuilder::instance()->buildWidget(item));
    // Compared as booleans, so both mistakes are caught: a missing row and a row for a kind that
    // should have none.
    QCOMPARE(row != nullptr, built);
    if (!row)
        return;
    // The row comes without a parent, so no other widget deletes it and the unique_ptr may own it.
    QVERIFY(qobject_cast<QFrame *>(row.get()));
    QCOMPARE(row->parent(), nullptr);
    QCOMPARE(namesIn(row.get()), names);
    QCOMPARE(nameLabel(row.get(), QStringLiteral("Node name")) != nullptr, nameShown);
    // Media rows hold two boxes named listCheckBox: the item's and the forced subtitles.
    if (names == kMediaRow)
        QCOMPARE(checkBoxCount(row.get()), 2);
    // The button exists but is hidden. isHidden() is asked because the row itself is never shown,
    // so isVisible() would be false for any button in it.
    if (type == int(Type::Type_DVDChapter)) {
        auto *remove = row->findChild<QWidget *>(QStringLiteral("listRemoveBtn"));
        QVERIFY(remove);
        QVERIFY(remove->isHidden());
    }
}

void TstRowBuilder::clipAndSegmentByProfile_data()
{
    // The same two kinds get different layouts depending on the profile, so the usable column
    // decides both how the item is set up and which names are expected.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("clip with profile") << int(Type::Type_TrimItem) << true << kTrimRow;
    QTest::newRow("clip without profile") << int(Type::Type_TrimItem) << false << kHeaderRow;
    QTest::newRow("segment with profile") << int(Type::Type_TrimMediaItem) << true << kMediaRow;
    QTest::newRow("segment without profile")
        << int(Type::Type_TrimMediaItem) << false << kSegmentRow;
}

void TstRowBuilder::clipAndSegmentByProfile()
{
    QFETCH(int, type);
    QFETCH(bool, usable);
    QFETCH(QStringList, names);
    XqVideoModelItem *item = nullptr;
    if (type == int(Type::Type_TrimItem)) {
        auto *clip = new KindContainer(m_model.get(), Type(type), QStringLiteral("Clip"));
        // A clip carries its profile in a member of the test container, whereas a segment receives
        // it, or an invalid index, through makeRow().
        if (usable)
            clip->profile = m_profile;
        item = clip;
    } else {
        item = makeRow<KindRow>(m_model.get(), QStringLiteral("/m/seg.mp4"),
                                usable ? m_profile : QModelIndex(), plainVideo(), Type(type));
    }
    rootOf(m_model.get())->insertChildItem(item, -1);
    // Checked before the layout, so that a wrong decision about the profile is told apart from a
    // wrong choice of cells.
    QCOMPARE(ItemWidgetBuilder::hasUsableProfile(item), usable);
    std::unique_ptr<QWidget> row(ItemWidgetBuilder::instance()->buildWidget(item));
    QVERIFY(row);
    // Both lists are sorted because kSegmentRow ends with listCheckBox while namesIn() reports
    // that name first. What is compared is which cells exist, not their order.
    QStringList expected = names;
    std::sort(expected.begin(), expected.end());
    QStringList found = namesIn(row.get());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
    if (type == int(Type::Type_TrimMediaItem) && !usable) {
        // The only check box is the forced-subtitles one; the output part is hidden.
        QCOMPARE(checkBoxCount(row.get()), 1);
        // With the count known to be one, findChild() cannot pick a different box of the same
        // name.
        QCOMPARE(row->findChild<QCheckBox *>(QStringLiteral("listCheckBox"))->text(),
                 QStringLiteral("Forced Subtitles"));
        // isVisibleTo() tells whether the cell would show if the row did. It works on a row that
        // is never shown, and it also covers a cell hidden through a parent inside the row.
        QVERIFY(row->findChild<QWidget *>(QStringLiteral("listTarlbl"))->isVisibleTo(row.get())
                == false);
        QVERIFY(row->findChild<QWidget *>(QStringLiteral("listEditBtn"))->isVisibleTo(row.get())
                == false);
    }
    // Without a profile the clip falls back to the header layout, which has to show its name.
    if (type == int(Type::Type_TrimItem) && !usable)
        QVERIFY(nameLabel(row.get(), QStringLiteral("Clip")));
}

void TstRowBuilder::mediaRowArrangement()
{
    XqVideoItem *item = makeRow(m_model.get(), QStringLiteral("/m/a.mp4"), m_profile, plainVideo());
    rootOf(m_model.get())->insertChildItem(item, -1);
    std::unique_ptr<QWidget> row(ItemWidgetBuilder::instance()->buildWidget(item));
    QVERIFY(row);
    // The row has three parts side by side: item 0 is the check box with the thumbnail, item 1 the
    // information grid, item 2 the operations.
    auto *layout = qobject_cast<QHBoxLayout *>(row->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->count(), 3);
    // Check box and thumbnail share the first part, the operations come last.
    QLayout *first = layout->itemAt(0)->layout();
    QVERIFY(first);
    QCOMPARE(first->count(), 2);
    QCOMPARE(first->itemAt(0)->widget()->objectName(), QStringLiteral("listCheckBox"));
    QCOMPARE(first->itemAt(1)->widget()->objectName(), QStringLiteral("listThumb"));
    QCOMPARE(layout->itemAt(2)->widget()->objectName(), QStringLiteral("btnOperateFrm"));
    // A wider row widens the information part, not the check box and thumbnail.
    QWidget *thumb = first->itemAt(1)->widget();
    row->resize(900, row->sizeHint().height());
    layout->activate();
    const QRect thumbAt900 = thumb->geometry();
    row->resize(1400, row->sizeHint().height());
    layout->activate();
    QCOMPARE(thumb->geometry(), thumbAt900);
    // itemAtPosition() returns the same item for every cell it spans, so finding the stream layout
    // at both (2, 0) and (2, 1) proves that it covers two columns.
    auto *grid = qobject_cast<QGridLayout *>(layout->itemAt(1)->layout());
    QVERIFY(grid);
    QCOMPARE(grid->contentsMargins(), QMargins(6, 0, 12, 0));
    QCOMPARE(grid->verticalSpacing(), 8);
    QCOMPARE(grid->itemAtPosition(1, 0)->widget()->objectName(), QStringLiteral("listIOInfoFrm"));
    QCOMPARE(grid->itemAtPosition(1, 1)->widget()->objectName(),
             QStringLiteral("listProfileCombox"));
    // The listCheckBox at position 3 is the forced-subtitles box. The item's own box of the same
    // name is in the first part of the row.
    QLayout *streamLayout = grid->itemAtPosition(2, 0)->layout();
    QVERIFY(streamLayout);
    QCOMPARE(streamLayout->itemAt(0)->widget()->objectName(), QStringLiteral("listAudioCombox"));
    QCOMPARE(streamLayout->itemAt(1)->widget()->objectName(), QStringLiteral("padASFrm"));
    QCOMPARE(streamLayout->itemAt(2)->widget()->objectName(), QStringLiteral("listSubtitleCombox"));
    QCOMPARE(streamLayout->itemAt(3)->widget()->objectName(), QStringLiteral("listCheckBox"));
    QVERIFY(streamLayout->itemAt(4)->spacerItem());
    // It runs on under the profile box.
    QCOMPARE(grid->itemAtPosition(2, 1)->layout(), streamLayout);
    // Deleting the row deletes its cells.
    QPointer<QObject> cell
        = row->findChild<QCheckBox *>(QStringLiteral("listCheckBox"))->findChild<QObject *>();
    // Verified first, so that a null pointer after the reset means the object was deleted and not
    // that it was never found. The QPointer clears itself when its object dies.
    QVERIFY(cell);
    row.reset();
    QVERIFY(cell.isNull());
}

void TstRowBuilder::marginsFromSkin()
{
    // The skin holder is one shared instance, and rows built by earlier tests may have filled its
    // defaults. They are set back to null so that the next row built has to take them again.
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    skin->setStyleSheet(QString());
    skin->defaultItemMargins = QMargins();
    // Level 1 without children: top 4, right 6, bottom -1 (open), left 0 (all four 0 is
    // not the case, so left stays 0).
    skin->setItemBgImageLV1Margin(QStringLiteral("4,6,-1,0"));
    // These apply to a node with children. Four zeros count as not set, unlike the single 0 in the
    // margins above.
    skin->setOpenItemBgImageLV1Margin(QStringLiteral("0,0,0,0"));

    XqVideoItem *item = makeRow(m_model.get(), QStringLiteral("/m/a.mp4"), m_profile, plainVideo());
    rootOf(m_model.get())->insertChildItem(item, -1);
    std::unique_ptr<QWidget> row(ItemWidgetBuilder::instance()->buildWidget(item));
    QVERIFY(!skin->defaultItemMargins.isNull());
    const QMargins defaults = skin->defaultItemMargins;
    // The skin text gives top, right, bottom, left, but QMargins takes left, top, right, bottom.
    // So "4,6,-1,0" becomes left 0, top 4, right 6, and the -1 is replaced by the default bottom.
    QCOMPARE(row->layout()->contentsMargins(), QMargins(0, 4, 6, defaults.bottom()));

    // A node with children uses the open margins: all 0 take the defaults with left 0.
    auto *disc = new KindContainer(m_model.get(), Type::Type_DVDItem, QStringLiteral("Disc"));
    rootOf(m_model.get())->insertChildItem(disc, -1);
    // The child has to be in place before the disc's row is built, or the disc would count as a
    // node without children and get the other margins.
    disc->insertChildItem(
        makeRow(m_model.get(), QStringLiteral("/m/b.mp4"), m_profile, plainVideo()), -1);
    std::unique_ptr<QWidget> header(ItemWidgetBuilder::instance()->buildWidget(disc));
    QCOMPARE(header->layout()->contentsMargins(),
             QMargins(0, defaults.top(), defaults.right(), defaults.bottom()));
    // The defaults were taken once, from the first row.
    QCOMPARE(skin->defaultItemMargins, defaults);
}

void TstRowBuilder::registeredWithItemBase()
{
    // Nothing in this test registers the factory; it has to be there already.
    QVERIFY(XqVideoModelItem::widgetFactory());
    XqVideoItem *item = makeRow(m_model.get(), QStringLiteral("/m/a.mp4"), m_profile, plainVideo());
    rootOf(m_model.get())->insertChildItem(item, -1);
    std::unique_ptr<QWidget> row(item->generateWidget());
    QVERIFY(row);
    QVERIFY(row->findChild<QObject *>(QStringLiteral("listIOInfoFrm")));
    // A second call returns the widget already made instead of building another, so the unique_ptr
    // still owns the one row there is.
    QCOMPARE(item->generateWidget(), row.get());
    // A kind without a layout gives null through the item as well, not just through the builder.
    auto *merged = new KindContainer(m_model.get(), Type::Type_MergedItem, QStringLiteral("M"));
    rootOf(m_model.get())->insertChildItem(merged, -1);
    QVERIFY(!merged->generateWidget());
}

void TstRowBuilder::rowsInView()
{
    // A local, so the view is destroyed before cleanup() deletes the model it shows.
    XqVideoView view;
    view.setModel(m_model.get());
    // The link is set in both directions: the view knows its model, and the model is told which
    // view it serves.
    m_model->setXqVideoView(&view);
    view.resize(900, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *disc = new KindContainer(m_model.get(), Type::Type_DVDItem, QStringLiteral("Disc"));
    rootOf(m_model.get())->insertChildItem(disc, -1);
    XqVideoItem *child
        = makeRow(m_model.get(), QStringLiteral("/m/b.mp4"), m_profile, plainVideo());
    disc->insertChildItem(child, -1);
    // The child lies below the disc, so its row is not on show until the disc is expanded.
    view.expandAll();
    // The row need not exist as soon as the item is inserted. The check is repeated while events
    // are processed, for up to three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(child->getItemWidget(), 3000);
    QCOMPARE(view.indexWidget(m_model->itemIndex(child, 0)), child->getItemWidget());
    QWidget *row = child->getItemWidget();
    // In the row of this nested item the cell names end in _1, while the disc's row at the top
    // level has the plain btnOperateFrm.
    QVERIFY(row->findChild<QObject *>(QStringLiteral("listIOInfoFrm_1")));
    QVERIFY(row->findChild<QObject *>(QStringLiteral("listAudioCombox_1")));
    QVERIFY(disc->getItemWidget());
    QVERIFY(disc->getItemWidget()->findChild<QObject *>(QStringLiteral("btnOperateFrm")));

    // The check box of a row with children tells the view where its top is.
    int top = -2;
    // Starts from a value that cannot pass: if the call left it at -2, the final check for a top
    // above 0 would fail.
    disc->getCheckBoxTop(top);
    auto *box = disc->getItemWidget()->findChild<QCheckBox *>(QStringLiteral("listCheckBox"));
    // The expected value is the box's upper edge in viewport coordinates, reached through global
    // ones because the box sits inside the row widget.
    QCOMPARE(top, view.viewport()->mapFromGlobal(box->mapToGlobal(QPoint(0, 0))).y());
    QVERIFY(top > 0);
}

// Provides the main() with the QApplication that the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TstRowBuilder)
#include "tst_rowbuilder.moc"
