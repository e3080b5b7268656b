// Disc and sheet items: DVD titles with their chapter node, the disc and sheet nodes,
// the set-ups from a loader's probe, insert positions, and how rows built on a loader
// thread travel to the model's thread and are deleted.
#include "itemfixtures.h"

#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <bqresourcemgr.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace itemfixtures;

namespace {
// The array is passed without a length, so the closing nullptr marks the end of the column list.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// Builds a title through initMediaData with an empty prefix; the number lives only in the tail of
// the path, so number 3 gives ".../DISC//3". The title has no Qt parent, so the caller must append
// it to a node or delete it.
XqDVDTitleItem *makeTitle(XqVideoModel *model, int number, double duration = 60)
{
    auto *title = new XqDVDTitleItem(model);
    AVFileMediaInfo info = mediaInfo(duration);
    title->initMediaData(QString(), QStringLiteral("udvd:/media/DISC//%1").arg(number),
                         QModelIndex(), &info, QImage(), false);
    return title;
}

// Gives a title a chapter node with n chapters made the way the DVD loader makes them.
void addChapters(XqDVDTitleItem *title, int n)
{
    // chapterContainer() makes the node on the first call and returns the same one later, whereas
    // existingChapterContainer() only looks and gives null when there is none. Even n = 0 would
    // therefore leave the title with a chapter node.
    XqDVDChapterItemContainer *chapters = title->chapterContainer();
    // Chapters count from 1 but rows from 0, so item(1) of the node is the chapter whose path ends
    // in "1:2".
    for (int p = 1; p <= n; ++p) {
        // The node is the chapter's Qt parent here and also takes it into its item list below. The
        // first tie makes a moveToThread() of the title carry the chapter along, the second makes
        // it a row.
        auto *chapter = new XqDVDChapterItem(title->model(), chapters);
        AVFileMediaInfo info = mediaInfo(10);
        // The title part of the path is fixed at 1, whichever title is passed, so the second
        // chapter's output is named DISC_Chapter_1_2 under title 2 or 3 as well.
        chapter->initMediaData(QStringLiteral("DISC"),
                               QStringLiteral("udvd:/media/DISC//1:%1").arg(p), QModelIndex(),
                               &info, QImage(), false);
        chapters->appendItem(chapter);
    }
}

// Counts the recorded emissions whose second argument is Qt::DisplayRole, so that one change
// announced under several roles is not counted several times. The spied signal must have at least
// two arguments, or at(1) is out of range.
int videoItemAnnouncements(const QSignalSpy &spy)
{
    int count = 0;
    for (const QList<QVariant> &args : spy) {
        if (args.at(1).toInt() == Qt::DisplayRole)
            ++count;
    }
    return count;
}
} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each function from the
// _data slot of the same name. Each test function builds its own XqVideoModel, so no rows carry
// over from one to the next.
class TestDiscItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleRows_data();
    void titleRows();
    void titleRowsInTheModel();
    void threeLevelCheckState();
    void chapterNodeTakesCheckStateThroughSetData();
    void discNodeAnswers_data();
    void discNodeAnswers();
    void chapterNodeAnswers();
    void containersAreSeenAsContainers();
    void setUpNames_data();
    void setUpNames();
    void blurayStripsSsifInAnyCase();
    void cueTrackAnswers();
    void setUpRefusesAnUnfitName();
    void insertPositions_data();
    void insertPositions();
    void insertPositionsOfEmptyNodeAndNull();
    void titleWatermarkAndNameCheckReachChapters();
    void loaderThreadRowsMoveAsOne();
    void ownership();
};

// Runs once before the other slots. The zoom is pinned because picture sizes are compared in
// pixels below, such as the 48 x 36 decoration.
void TestDiscItems::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
}

// The row count is one for the output node when there are two or more outputs, plus one for the
// chapter node when there are chapters. Three outputs with chapters thus give 1 + 1 = 2, since
// further outputs go inside the output node.
void TestDiscItems::titleRows_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<bool>("chapters");
    QTest::addColumn<int>("rows");
    QTest::newRow("one output, no chapters") << 1 << false << 0;
    QTest::newRow("one output, chapters") << 1 << true << 1;
    QTest::newRow("two outputs, no chapters") << 2 << false << 1;
    QTest::newRow("two outputs, chapters") << 2 << true << 2;
    QTest::newRow("three outputs, chapters") << 3 << true << 2;
}

void TestDiscItems::titleRows()
{
    QFETCH(int, outputs);
    QFETCH(bool, chapters);
    QFETCH(int, rows);
    XqVideoModel model;
    XqDVDTitleItem *title = makeTitle(&model, 1);
    // Starts at 1 because a title has its first output from the set-up; "two outputs" needs a
    // single addOutputItem().
    for (int i = 1; i < outputs; ++i)
        title->addOutputItem();
    if (chapters)
        addChapters(title, 2);

    QCOMPARE(title->itemCount(), rows);
    // An index just outside either end gives null instead of a row; with no rows at all, item(0)
    // is the upper case.
    QCOMPARE(title->item(-1), nullptr);
    QCOMPARE(title->item(rows), nullptr);
    if (outputs > 1) {
        QCOMPARE(title->item(0), title->outputContainer());
        QCOMPARE(title->itemIndex(title->outputContainer()), 0);
    } else {
        // The output node exists with a single output too, but it is no row of the title then, so
        // its index is -1.
        QCOMPARE(title->itemIndex(title->outputContainer()), -1);
    }
    if (chapters) {
        // The chapter node is the last row: row 0 when it stands alone, row 1 when the output node
        // comes before it.
        QCOMPARE(title->item(rows - 1), title->existingChapterContainer());
        QCOMPARE(title->itemIndex(title->existingChapterContainer()), rows - 1);
        QCOMPARE(title->existingChapterContainer()->parentItem(), title);
        // Later calls hand out the same node.
        QCOMPARE(title->chapterContainer(), title->existingChapterContainer());
    } else {
        // Asking through existingChapterContainer() must not create the node, or a title without
        // chapters would gain a row.
        QCOMPARE(title->existingChapterContainer(), nullptr);
    }
    QCOMPARE(title->itemIndex(nullptr), -1);
    // This title was never appended to a node, so nothing else deletes it.
    delete title;
}

// Checks the same row rules through model indexes: a title in a model shows its chapter node, and
// the output node pushes it down a row when a second output arrives.
void TestDiscItems::titleRowsInTheModel()
{
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    // The tester follows the model's signals and checks its indexes after each change, reporting
    // as test failures. It is attached before anything is inserted so that the insertions below
    // are checked too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *dvd = new XqDVDItem(&model);
    dvd->setName(QStringLiteral("DISC"));
    XqDVDTitleItem *title = makeTitle(&model, 1);
    addChapters(title, 3);
    dvd->appendItem(title);
    // The whole branch of disc, title and chapters is built first and enters the model with one
    // insertion. Row -1 means at the end.
    QVERIFY(rootOf(model)->insertChildItem(dvd, -1));

    const QModelIndex titleIndex = model.itemIndex(title, 0);
    // The title has one output, so its only row is the chapter node.
    QCOMPARE(model.rowCount(titleIndex), 1);
    const QModelIndex chaptersIndex = model.index(0, 0, titleIndex);
    QCOMPARE(model.itemByModelIndex(chaptersIndex), title->existingChapterContainer());
    QCOMPARE(model.rowCount(chaptersIndex), 3);
    QCOMPARE(model.parent(chaptersIndex), titleIndex);

    // A second output puts the output node before the chapter node.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(title->addOutputItem());
    // The spy is made after the set-up, so it holds just the insertion caused by addOutputItem().
    // Its arguments are the parent index, the first row and the last row.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), titleIndex);
    // The output node enters at row 0 and the chapter node moves from 0 to 1. An insertion
    // announced at row 1 would leave views with the two nodes swapped.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(model.rowCount(titleIndex), 2);
    QCOMPARE(model.itemByModelIndex(model.index(0, 0, titleIndex)), title->outputContainer());
    QCOMPARE(model.itemByModelIndex(model.index(1, 0, titleIndex)),
             title->existingChapterContainer());
    QCOMPARE(model.parent(model.index(1, 0, titleIndex)), titleIndex);
}

// Follows check states down and up a tree of disc, titles and chapters. Only the first title has
// chapters; the second stays as a sibling that must not change unless the disc or the title itself
// is set.
void TestDiscItems::threeLevelCheckState()
{
    XqVideoModel model;
    auto *dvd = new XqDVDItem(&model);
    XqDVDTitleItem *first = makeTitle(&model, 1);
    XqDVDTitleItem *second = makeTitle(&model, 2);
    addChapters(first, 3);
    dvd->appendItem(first);
    dvd->appendItem(second);
    QVERIFY(rootOf(model)->insertChildItem(dvd, -1));
    XqDVDChapterItemContainer *chapters = first->existingChapterContainer();
    // New rows start checked, so the tree is fully checked without any call.
    QCOMPARE(dvd->checkState(), Qt::Checked);

    // The spies are made once the tree is complete, so changes made while building it are not
    // counted.
    QSignalSpy dvdSpy(dvd, &XqVideoModelItem::videoItemDataChanged);
    QSignalSpy titleSpy(first, &XqVideoModelItem::videoItemDataChanged);
    // One of three chapters goes off, leaving two on, so the chapter node, the title and the disc
    // each become partially checked in turn.
    chapters->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(chapters->checkState(), Qt::PartiallyChecked);
    QCOMPARE(first->checkState(), Qt::PartiallyChecked);
    QCOMPARE(dvd->checkState(), Qt::PartiallyChecked);
    QCOMPARE(second->checkState(), Qt::Checked);
    QCOMPARE(chapters->item(0)->checkState(), Qt::Checked);
    // A single announcement each: the change must not be repeated for an ancestor as it climbs
    // through the levels.
    QCOMPARE(videoItemAnnouncements(dvdSpy), 1);
    QCOMPARE(videoItemAnnouncements(titleSpy), 1);

    // Checking the title checks every chapter; each ancestor changes once.
    dvdSpy.clear();
    // The lists are emptied so that the counts of 1 below belong to this change alone.
    titleSpy.clear();
    first->setCheckState(Qt::Checked);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chapters->item(i)->checkState(), Qt::Checked);
    QCOMPARE(chapters->checkState(), Qt::Checked);
    QCOMPARE(first->checkState(), Qt::Checked);
    // The second title was still checked, so with the first one whole again the disc returns from
    // partial to checked.
    QCOMPARE(dvd->checkState(), Qt::Checked);
    QCOMPARE(videoItemAnnouncements(dvdSpy), 1);
    QCOMPARE(videoItemAnnouncements(titleSpy), 1);

    // Unchecking the disc reaches every chapter and output; partial stays up.
    dvd->setCheckState(Qt::Unchecked);
    QCOMPARE(first->checkState(), Qt::Unchecked);
    QCOMPARE(second->checkState(), Qt::Unchecked);
    QCOMPARE(chapters->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(first->firstOutputItem()->checkState(), Qt::Unchecked);
    // A partial state is not handed down: the chapters stay unchecked as the disc left them, while
    // the disc itself turns partial because one title is partial and the other unchecked.
    first->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(chapters->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(dvd->checkState(), Qt::PartiallyChecked);

    // Every chapter checked one by one pulls the title and node up.
    first->setCheckState(Qt::Unchecked);
    // The title is set to unchecked first, so the checked state seen afterwards can come only from
    // the chapters.
    for (int i = 0; i < 3; ++i)
        chapters->item(i)->setCheckState(Qt::Checked);
    QCOMPARE(first->checkState(), Qt::Checked);
    // The second title is still unchecked from the disc's change above, so one fully checked title
    // leaves the disc partial.
    QCOMPARE(dvd->checkState(), Qt::PartiallyChecked);
    second->setCheckState(Qt::Checked);
    QCOMPARE(dvd->checkState(), Qt::Checked);
}

// The chapter node accepts a value through setData() only for the name column under
// Qt::CheckStateRole; other combinations tried here return false and change nothing.
void TestDiscItems::chapterNodeTakesCheckStateThroughSetData()
{
    XqVideoModel model;
    XqDVDTitleItem *title = makeTitle(&model, 1);
    addChapters(title, 3);
    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    // Everything is switched off first, so a refused call that still checked the chapters would be
    // seen.
    title->setCheckState(Qt::Unchecked);
    QCOMPARE(chapters->item(0)->checkState(), Qt::Unchecked);

    const QString name = QLatin1String(XqVideoModelItem::xqvideo_column_name);
    // The right column with the wrong role, then the wrong column with the right role: each
    // condition is tried by itself.
    QVERIFY(!chapters->setData(name, int(Qt::Checked), Qt::DisplayRole));
    QVERIFY(!chapters->setData(QLatin1String(XqVideoModelItem::xqvideo_column_profile),
                               int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(chapters->item(0)->checkState(), Qt::Unchecked);
    QVERIFY(chapters->setData(name, int(Qt::Checked), Qt::CheckStateRole));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chapters->item(i)->checkState(), Qt::Checked);
    // The state goes down to the three chapters and also up, so the title is checked without being
    // set directly.
    QCOMPARE(title->checkState(), Qt::Checked);
    delete title;
}

// The sheet row is the one that counts as neither DVD nor Blu-ray content. The item types travel
// as int and are compared as int in the test.
void TestDiscItems::discNodeAnswers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("bd");
    QTest::newRow("DVD") << int(XqVideoModelItem::Type_DVDItem) << true << false;
    QTest::newRow("Blu-ray") << int(XqVideoModelItem::Type_BDItem) << false << true;
    QTest::newRow("CUE") << int(XqVideoModelItem::Type_CUEItem) << false << false;
}

void TestDiscItems::discNodeAnswers()
{
    QFETCH(int, type);
    QFETCH(bool, dvd);
    QFETCH(bool, bd);
    XqVideoModel model;
    // Declared after the model, so the node is destroyed before the model it points to. Its
    // appended child goes with it.
    std::unique_ptr<XqVideoModelItemContainer> node;
    if (type == XqVideoModelItem::Type_DVDItem)
        node.reset(new XqDVDItem(&model));
    else if (type == XqVideoModelItem::Type_BDItem)
        node.reset(new XqBDItem(&model));
    else
        node.reset(new XqCUEItem(&model));
    QCOMPARE(int(node->itemType()), type);
    node->setName(QStringLiteral("NODE"));
    // A 4:3 picture of 96 x 72, so that fitting it into the small size gives exactly 48 x 36 with
    // no rounding or change of shape.
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(Qt::red);
    node->setDecorationThumbnail(picture);
    auto *child = makeRow<XqMediaItem>(&model, QStringLiteral("/v/a.mp4"), 5);
    node->appendItem(child);

    const char *name = XqVideoModelItem::xqvideo_column_name;
    QCOMPARE(dataOf(node.get(), name, Qt::DisplayRole).toString(), QStringLiteral("NODE"));
    const QImage small = dataOf(node.get(), name, Qt::DecorationRole).value<QImage>();
    QCOMPARE(small.size(), QSize(48, 36));
    // The node's check state comes from its children; the single media row starts checked.
    QCOMPARE(dataOf(node.get(), name, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!dataOf(node.get(), name, Qt::ToolTipRole).isValid());
    QVERIFY(!dataOf(node.get(), name, Qt::TextAlignmentRole).isValid());
    // Only the name column has content on a disc or sheet node. The others must give no text, no
    // check box and no flags.
    for (const char *key :
         {XqVideoModelItem::xqvideo_column_resolution, XqVideoModelItem::xqvideo_column_profile,
          XqVideoModelItem::xqvideo_column_output, XqVideoModelItem::xqvideo_column_duration}) {
        QVERIFY(!dataOf(node.get(), key, Qt::DisplayRole).isValid());
        QVERIFY(!dataOf(node.get(), key, Qt::CheckStateRole).isValid());
        QCOMPARE(flagsOf(node.get(), key), 0);
    }
    QCOMPARE(flagsOf(node.get(), name), 0x50);

    // Both refused calls try to uncheck, so the child still being checked afterwards shows that
    // they had no effect.
    QVERIFY(!node->setData(QLatin1String(name), int(Qt::Unchecked), Qt::DisplayRole));
    QVERIFY(!node->setData(QLatin1String(XqVideoModelItem::xqvideo_column_resolution),
                           int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(child->checkState(), Qt::Checked);
    // With the right column and role the state reaches the child, so the node and its only row
    // agree.
    QVERIFY(node->setData(QLatin1String(name), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(node->checkState(), Qt::Unchecked);
    QCOMPARE(child->checkState(), Qt::Unchecked);

    QCOMPARE(node->isContainDVDItem(), dvd);
    QCOMPARE(node->isContainBDItem(), bd);
}

// The node is tried alone, without a title or any chapters, so the answers here do not depend on
// its contents.
void TestDiscItems::chapterNodeAnswers()
{
    XqVideoModel model;
    XqDVDChapterItemContainer node(&model);
    QCOMPARE(node.itemType(), XqVideoModelItem::Type_DVDChapterItemContainer);
    QCOMPARE(node.name(), QStringLiteral("Chapters"));
    const char *name = XqVideoModelItem::xqvideo_column_name;
    QCOMPARE(dataOf(&node, name, Qt::DisplayRole).toString(), QStringLiteral("Chapters"));
    // The node shows no check box and has no flags, yet setData() takes a check state for it, as
    // chapterNodeTakesCheckStateThroughSetData checks. Views alone would not reveal that.
    QVERIFY(!dataOf(&node, name, Qt::CheckStateRole).isValid());
    QVERIFY(!dataOf(&node, name, Qt::DecorationRole).isValid());
    QVERIFY(!dataOf(&node, XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole).isValid());
    QCOMPARE(flagsOf(&node, name), 0);
    QCOMPARE(flagsOf(&node, XqVideoModelItem::xqvideo_column_profile), 0);
    // The node counts as DVD content by itself, even while it is empty.
    QVERIFY(node.isContainDVDItem());
    QVERIFY(!node.isContainBDItem());
}

// Code that holds a plain item or QObject finds out through the meta-object whether it is a
// container. This checks that each container kind answers as one and that an output row does not.
void TestDiscItems::containersAreSeenAsContainers()
{
    XqVideoModel model;
    XqCUEItem sheet(&model);
    XqDVDItem dvd(&model);
    XqBDItem bd(&model);
    XqDVDChapterItemContainer chapters(&model);
    XqMediaOutputItemContainer outputs(&model);
    // The sheet has no meta-object of its own: it is seen as the container it is.
    QCOMPARE(sheet.itemType(), XqVideoModelItem::Type_CUEItem);
    QCOMPARE(sheet.metaObject()->className(), "XqVideoModelItemContainer");
    QCOMPARE(dvd.metaObject()->className(), "XqDVDItem");
    // Going through QObject makes qobject_cast decide by the meta-object at run time. A sheet must
    // not pass for a DVD node just because both are containers.
    QVERIFY(qobject_cast<XqDVDItem *>(static_cast<QObject *>(&sheet)) == nullptr);
    // The virtual root is in the list because rootOf() in the fixtures casts it to a container
    // without checking.
    const QList<QObject *> containers
        = {&sheet, &dvd, &bd, &chapters, &outputs, model.virtualRootItem()};
    for (QObject *object : containers) {
        const QByteArray name = object->metaObject()->className();
        // The class is tested by name and then by cast; comparing the cast's result with the
        // object also shows that the pointer itself is the same. The class name is the message on
        // failure.
        QVERIFY2(object->inherits("XqVideoModelItemContainer"), name.constData());
        QVERIFY2(qobject_cast<XqVideoModelItemContainer *>(object) == object, name.constData());
        QVERIFY2(object->metaObject()->superClass(), name.constData());
    }
    QCOMPARE(XqVideoModelItemContainer::staticMetaObject.superClass(),
             &XqVideoModelItem::staticMetaObject);
    // A row is no container.
    XqMediaOutputItem output(&model);
    QVERIFY(qobject_cast<XqVideoModelItemContainer *>(&output) == nullptr);
    QVERIFY(!output.inherits("XqVideoModelItemContainer"));
}

// The third column is a file name prefix for titles, chapters and Blu-ray items, but the track
// title for CUE rows. For discs the name comes from the tail of the path and the base name is
// prefix, underscore, name; an empty prefix leaves the underscore out as well.
void TestDiscItems::setUpNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("prefixOrTitle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("inputName");

    QTest::newRow("DVD title") << "title"
                               << "udvd:/media/DISC//3"
                               << "DISC"
                               << "Title_3"
                               << "DISC_Title_3"
                               << "udvd:/media/DISC//3";
    QTest::newRow("DVD title, no prefix") << "title"
                                          << "udvd:/media/DISC//3"
                                          << ""
                                          << "Title_3"
                                          << "Title_3"
                                          << "udvd:/media/DISC//3";
    // The scheme is recognised in capitals too, and the input name keeps the letters as they were
    // given.
    QTest::newRow("DVD title, capital scheme") << "title"
                                               << "UDVD:/media/DISC//4"
                                               << "DISC"
                                               << "Title_4"
                                               << "DISC_Title_4"
                                               << "UDVD:/media/DISC//4";
    // Both numbers of the tail "3:2" go into the name, title first, giving Chapter_3_2.
    QTest::newRow("DVD chapter") << "chapter"
                                 << "udvd:/media/DISC//3:2"
                                 << "DISC"
                                 << "Chapter_3_2"
                                 << "DISC_Chapter_3_2"
                                 << "udvd:/media/DISC//3:2";
    QTest::newRow("Blu-ray playlist") << "bd"
                                      << "ubd:/media/BD/800"
                                      << "MOVIE"
                                      << "Playlist_800"
                                      << "MOVIE_Playlist_800"
                                      << "ubd:/media/BD/800";
    // The 3D form pads the number to five digits and adds an ending, so 12 becomes 00012.ssif. The
    // ending is shown in the name but left out of the base name.
    QTest::newRow("Blu-ray 3D stream file") << "bd"
                                            << "ubf3d:/media/BD/12"
                                            << "MOVIE"
                                            << "00012.ssif"
                                            << "MOVIE_00012"
                                            << "ubf3d:/media/BD/12";
    // The plain stream form does not pad: 7 stays m2ts_7.
    QTest::newRow("Blu-ray stream file, no prefix") << "bd"
                                                    << "ubf:/media/BD/7"
                                                    << ""
                                                    << "m2ts_7"
                                                    << "m2ts_7"
                                                    << "ubf:/media/BD/7";
    // The shown name keeps the title as written, while the base name drops the slash, colon and
    // question mark without putting anything in their place. The plain path gains the "ufile:"
    // scheme as the input name.
    QTest::newRow("CUE track with : and /") << "cue"
                                            << "/music/album.flac"
                                            << "AC/DC: Back in Black?"
                                            << "AC/DC: Back in Black?"
                                            << "ACDC Back in Black"
                                            << "ufile:/music/album.flac";
    // With no title the file name from the path stands in, for the shown name and the base name
    // alike.
    QTest::newRow("CUE track without title") << "cue"
                                             << "/music/album.flac"
                                             << ""
                                             << "album.flac"
                                             << "album.flac"
                                             << "ufile:/music/album.flac";
}

// Runs one set-up per data row through the concrete class and then checks the results that the
// four kinds share through XqMediaItem.
void TestDiscItems::setUpNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QString, prefixOrTitle);
    QFETCH(QString, name);
    QFETCH(QString, baseName);
    QFETCH(QString, inputName);
    XqVideoModel model;
    AVFileMediaInfo info = mediaInfo(42.0);
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Takes the row over as soon as it is made. QCOMPARE and QVERIFY return from the function on
    // failure, so a raw pointer would be left undeleted.
    std::unique_ptr<XqMediaItem> row;
    bool ok = false;
    if (kind == QLatin1String("title")) {
        auto *title = new XqDVDTitleItem(&model);
        row.reset(title);
        ok = title->initMediaData(prefixOrTitle, path, QModelIndex(), &info, picture, true);
        QCOMPARE(title->itemType(), XqVideoModelItem::Type_DVDTitle);
        QVERIFY(title->isContainDVDItem());
    } else if (kind == QLatin1String("chapter")) {
        auto *chapter = new XqDVDChapterItem(&model);
        row.reset(chapter);
        ok = chapter->initMediaData(prefixOrTitle, path, QModelIndex(), &info, picture, true);
        QCOMPARE(chapter->itemType(), XqVideoModelItem::Type_DVDChapter);
        QVERIFY(chapter->isContainDVDItem());
    } else if (kind == QLatin1String("bd")) {
        auto *bd = new XqBDMediaItem(&model);
        row.reset(bd);
        ok = bd->initMediaData(prefixOrTitle, path, QModelIndex(), &info, picture, true);
        QCOMPARE(bd->itemType(), XqVideoModelItem::Type_BDMediaItem);
        QVERIFY(bd->isContainBDItem());
        QVERIFY(!bd->isContainDVDItem());
    } else {
        // For a track the first argument is the title, not a prefix, and the path carries no
        // scheme.
        auto *track = new XqCUEMediaItem(&model);
        row.reset(track);
        ok = track->initMediaData(prefixOrTitle, path, QModelIndex(), &info, picture, true);
        QCOMPARE(track->itemType(), XqVideoModelItem::Type_CUEMediaItem);
        QVERIFY(!track->isContainDVDItem());
        QVERIFY(!track->isContainBDItem());
    }
    QVERIFY(ok);
    QCOMPARE(row->name(), name);
    QCOMPARE(row->firstOutputItem()->baseName(), baseName);
    QCOMPARE(mainPath(row.get()), inputName);
    QCOMPARE(row->input()->GetMainInput()->mediaInfo.duration, 42.0);
    // The loader's picture is the row's thumbnail.
    QCOMPARE(row->thumbnail().pixel(0, 0), picture.pixel(0, 0));
    // The 160 x 120 picture is scaled down to the same 48 x 36 that the disc nodes use.
    QCOMPARE(row->decorationThumbnail().size(), QSize(48, 36));
    // The resolution comes from the media information, 320 x 240, and not from the 160 x 120
    // picture.
    QCOMPARE(
        dataOf(row.get(), XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole).toString(),
        QStringLiteral("320*240"));
}

void TestDiscItems::blurayStripsSsifInAnyCase()
{
    XqVideoModel model;
    AVFileMediaInfo info = mediaInfo(10);
    XqBDMediaItem item(&model);
    // A stored name wins over the derived one; the ending goes in any case of letters.
    item.setName(QStringLiteral("Feature.SsIf"));
    // setName() has to come before this call, since the set-up builds the base name from the
    // stored name. "Feature.SsIf" gives MOVIE_Feature, and the 3 in the path is not used.
    QVERIFY(item.initMediaData(QStringLiteral("MOVIE"), QStringLiteral("ubf3d:/media/BD/3"),
                               QModelIndex(), &info, QImage(), false));
    QCOMPARE(item.firstOutputItem()->baseName(), QStringLiteral("MOVIE_Feature"));

    XqBDMediaItem plain(&model);
    QVERIFY(plain.initMediaData(QString(), QStringLiteral("ubf3d:/media/BD/3"), QModelIndex(),
                                &info, QImage(), false));
    // Without a stored name or prefix, 3 becomes 00003.ssif and the base name is what remains
    // without the ending.
    QCOMPARE(plain.firstOutputItem()->baseName(), QStringLiteral("00003"));
}

void TestDiscItems::cueTrackAnswers()
{
    XqVideoModel model;
    // Audio only, 200 seconds long: 3 x 60 + 20 shows as 00:03:20, and with no video the
    // resolution column has no text.
    AVFileMediaInfo info = mediaInfo(200, false, true);
    auto *sheet = new XqCUEItem(&model);
    auto *track = new XqCUEMediaItem(&model, sheet);
    QVERIFY(track->initMediaData(QStringLiteral("Track: One"), QStringLiteral("/music/a.flac"),
                                 QModelIndex(), &info, QImage(), false));
    sheet->appendItem(track);
    const char *name = XqVideoModelItem::xqvideo_column_name;
    QCOMPARE(dataOf(track, name, Qt::DisplayRole).toString(), QStringLiteral("Track: One"));
    QCOMPARE(dataOf(track, name, Qt::ToolTipRole).toString(), QStringLiteral("Track: One"));
    QCOMPARE(dataOf(track, name, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // An exact comparison: the name cell of a track has the check flag and no others.
    QCOMPARE(flagsOf(track, name), int(Qt::ItemIsUserCheckable));
    // Every other answer is the media row's.
    QCOMPARE(dataOf(track, XqVideoModelItem::xqvideo_column_duration, Qt::DisplayRole).toString(),
             QStringLiteral("00:03:20"));
    // The path column shows the plain path, without the "ufile:" scheme that the input name
    // carries.
    QCOMPARE(dataOf(track, XqVideoModelItem::xqvideo_column_filepath, Qt::DisplayRole).toString(),
             QStringLiteral("/music/a.flac"));
    QVERIFY(!dataOf(track, XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole).isValid());
    track->setCheckState(Qt::Unchecked);
    // The track is the sheet's only row, so unchecking it makes the sheet unchecked and not
    // partial.
    QCOMPARE(sheet->checkState(), Qt::Unchecked);
    QCOMPARE(dataOf(track, name, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The track is both a Qt child and a listed row of the sheet, so deleting the sheet covers it.
    delete sheet;
}

void TestDiscItems::setUpRefusesAnUnfitName()
{
    // An input name longer than the engine's field is refused, never cut short.
    XqVideoModel model;
    AVFileMediaInfo info = mediaInfo(10);
    // Seven characters of folder plus 600 make a path of 607, before any scheme or number is
    // added.
    const QString longPath = QStringLiteral("/music/") + QString(600, QLatin1Char('x'));
    XqCUEMediaItem track(&model);
    QVERIFY(
        !track.initMediaData(QStringLiteral("T"), longPath, QModelIndex(), &info, QImage(), false));
    // The number at the end is well formed, so the length is the only thing wrong with the name; a
    // name cut short would also lose that number.
    XqDVDTitleItem title(&model);
    QVERIFY(!title.initMediaData(QStringLiteral("D"), QStringLiteral("udvd:") + longPath + "//1",
                                 QModelIndex(), &info, QImage(), false));
    XqBDMediaItem bd(&model);
    QVERIFY(!bd.initMediaData(QStringLiteral("D"), QStringLiteral("ubd:") + longPath + "/1",
                              QModelIndex(), &info, QImage(), false));
}

// "expected" is the row the new item goes in front of, or -1 for the end. Numbers rise: 5 among 1,
// 4, 6 gives 2, before the 6. Times fall: 600 among 3600, 1200, 60 gives 2, before the 60. An
// equal value goes before the one already there, so 4 gives 1.
void TestDiscItems::insertPositions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("DVD number, same as existing") << "dvd" << QList<int> {1, 4, 6} << 4 << 1;
    QTest::newRow("DVD number, above all") << "dvd" << QList<int> {1, 4, 6} << 9 << -1;
    QTest::newRow("DVD number, below all") << "dvd" << QList<int> {1, 4, 6} << 0 << 0;
    QTest::newRow("DVD number, between") << "dvd" << QList<int> {1, 4, 6} << 5 << 2;
    QTest::newRow("DVD time, same as existing")
        << "time" << QList<int> {3600, 1200, 60} << 1200 << 1;
    QTest::newRow("DVD time, shortest") << "time" << QList<int> {3600, 1200, 60} << 30 << -1;
    QTest::newRow("DVD time, longest") << "time" << QList<int> {3600, 1200, 60} << 4000 << 0;
    QTest::newRow("DVD time, between") << "time" << QList<int> {3600, 1200, 60} << 600 << 2;
    QTest::newRow("Blu-ray, same as existing") << "bd" << QList<int> {1, 5, 7} << 5 << 1;
    QTest::newRow("Blu-ray, above all") << "bd" << QList<int> {1, 5, 7} << 8 << -1;
    QTest::newRow("Blu-ray 3D form counts its number") << "bd3d" << QList<int> {1, 5, 7} << 5 << 1;
}

void TestDiscItems::insertPositions()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, existing);
    QFETCH(int, value);
    QFETCH(int, expected);
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    // Matches both "bd" and "bd3d", which share the node class and differ only in the scheme of
    // the added item.
    const bool bluray = kind.startsWith(QLatin1String("bd"));
    XqVideoModelItemContainer *node = bluray
        ? static_cast<XqVideoModelItemContainer *>(new XqBDItem(&model))
        : new XqDVDItem(&model);
    // The value v is the number in the path, except for "time", where it is the duration and each
    // title has number 1, so the order cannot come from the numbers. The scheme is used for
    // Blu-ray items alone.
    auto make = [&](int v, const QString &scheme) -> XqVideoModelItem * {
        if (bluray) {
            auto *item = new XqBDMediaItem(&model);
            AVFileMediaInfo info = mediaInfo(10);
            item->initMediaData(QString(), QStringLiteral("%1:E:/%2").arg(scheme).arg(v),
                                QModelIndex(), &info, QImage(), false);
            return item;
        }
        return kind == QLatin1String("time") ? makeTitle(&model, 1, v) : makeTitle(&model, v);
    };
    // The existing items use the plain stream form even for "bd3d", so the 3D item is compared by
    // number across two schemes.
    for (int v : existing)
        node->appendItem(make(v, QStringLiteral("ubf")));
    rootOf(model)->insertChildItem(node, -1);

    XqVideoModelItem *added = make(
        value, kind == QLatin1String("bd3d") ? QStringLiteral("ubf3d") : QStringLiteral("ubf"));
    int row = -1;
    // The finders belong to the concrete node classes, hence the casts back from the container
    // pointer. They only give a position; nothing is inserted yet.
    if (bluray)
        row = static_cast<XqBDItem *>(node)->findInsertIndex(added);
    else if (kind == QLatin1String("time"))
        row = static_cast<XqDVDItem *>(node)->findInsertIndexByTime(added);
    else
        row = static_cast<XqDVDItem *>(node)->findInsertIndex(added);
    QCOMPARE(row, expected);

    // Inserting there keeps the order, the new item before its equals.
    QVERIFY(node->insertChildItem(added, row));
    // Row -1 appends, so among three existing items the new one ends up at index 3.
    QCOMPARE(node->itemIndex(added), expected == -1 ? existing.size() : expected);
    // Reads the sort value back from the item itself. inputNumber() serves the Blu-ray rows as
    // well, although it is called on XqDVDItem.
    auto valueOf = [&](XqVideoModelItem *item) {
        if (kind == QLatin1String("time"))
            return int(item->input()->GetMainInput()->mediaInfo.duration);
        return XqDVDItem::inputNumber(item);
    };
    // Compares neighbours, so it starts at 1. Times may not rise and numbers may not fall; equal
    // neighbours are allowed because one row inserts a duplicate.
    for (int i = 1; i < node->itemCount(); ++i) {
        if (kind == QLatin1String("time"))
            QVERIFY(valueOf(node->item(i - 1)) >= valueOf(node->item(i)));
        else
            QVERIFY(valueOf(node->item(i - 1)) <= valueOf(node->item(i)));
    }
}

void TestDiscItems::insertPositionsOfEmptyNodeAndNull()
{
    XqVideoModel model;
    XqDVDItem dvd(&model);
    XqBDItem bd(&model);
    XqDVDTitleItem *title = makeTitle(&model, 3);
    // With nothing to compare against, each finder answers -1, which appends.
    QCOMPARE(dvd.findInsertIndex(title), -1);
    QCOMPARE(dvd.findInsertIndexByTime(title), -1);
    QCOMPARE(bd.findInsertIndex(title), -1);
    dvd.appendItem(makeTitle(&model, 5));
    // Null gives -1 although inputNumber(nullptr) is 0, which would sort before 5. The finder
    // therefore has to deal with null before comparing numbers.
    QCOMPARE(dvd.findInsertIndex(nullptr), -1);
    QCOMPARE(dvd.findInsertIndexByTime(nullptr), -1);
    // 3 is below the only entry, 5, so the title would go in at row 0.
    QCOMPARE(dvd.findInsertIndex(title), 0);
    // A name whose tail is no number counts as 0.
    XqDVDTitleItem odd(&model);
    AVFileMediaInfo info = mediaInfo(5);
    odd.initMediaData(QString(), QStringLiteral("udvd:/media/DISC//x"), QModelIndex(), &info,
                      QImage(), false);
    QCOMPARE(XqDVDItem::inputNumber(&odd), 0);
    QCOMPARE(XqDVDItem::inputNumber(nullptr), 0);
    // The odd title counts as 0 and so sorts before 5, unlike null, which goes to the end.
    QCOMPARE(dvd.findInsertIndex(&odd), 0);
    // The title was only asked about and never inserted, so it is still the test's to delete.
    delete title;
}

void TestDiscItems::titleWatermarkAndNameCheckReachChapters()
{
    XqVideoModel model;
    XqDVDTitleItem *title = makeTitle(&model, 1);
    addChapters(title, 2);
    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    auto *chapter = static_cast<XqDVDChapterItem *>(chapters->item(1));
    // Row 1 is the second chapter, whose path ends in "1:2".
    const QString chapterFile = chapter->firstOutputItem()->baseName();
    QCOMPARE(chapterFile, QStringLiteral("DISC_Chapter_1_2"));

    // A name that a chapter's output holds is not free below the title.
    QVERIFY(!title->checkOutputFileNameUsablity(nullptr, chapterFile));
    QVERIFY(title->checkOutputFileNameUsablity(nullptr, QStringLiteral("free")));
    // The first argument is the output left out of the comparison. An output may keep its own
    // name, so the same name that is refused for null is accepted here.
    QVERIFY(title->checkOutputFileNameUsablity(chapter->firstOutputItem(), chapterFile));

    CIInput mark;
    XqWatermarkHelper helper;
    // The rectangles are worked out even with the helper not enabled.
    helper.enabled = false;
    helper.relX = 0.5;
    helper.relY = 0.25;
    helper.relW = 0.25;
    helper.relH = 0.5;
    title->onApplyWatermark2All(&mark, &helper);
    // Output sizes are 0: the source's 320 x 240 frames give the rectangles.
    QCOMPARE(title->input()->waterMark.left, 160);
    // The chapter was not passed in; the title hands the mark on. Left is 0.5 x 320 = 160 and top
    // is 0.25 x 240 = 60.
    QCOMPARE(chapter->input()->waterMark.left, 160);
    QCOMPARE(chapter->input()->waterMark.top, 60);
    delete title;
}

// Builds three branches on a worker thread, hands each to the GUI thread by moving its top object,
// and checks that every part of a branch came along. moveToThread() takes only Qt children with
// it, so a part outside the parent chain would stay behind on a finished thread.
void TestDiscItems::loaderThreadRowsMoveAsOne()
{
    XqVideoModel model;
    // Fetched here, before the loader starts, because currentThread() inside the lambda would give
    // the loader.
    QThread *gui = QThread::currentThread();
    XqDVDTitleItem *title = nullptr;
    XqBDItem *bdNode = nullptr;
    XqCUEItem *sheet = nullptr;
    // The default pictures are made on the GUI thread before any loader starts.
    model.imgThumbVideoImage();
    model.imgThumbVideoImageSmall();
    model.imgThumbAudioImage();
    model.imgThumbAudioImageSmall();
    QThread *loader = QThread::create([&] {
        // As the DVD loader does: title without Qt parent, chapters under the node.
        title = makeTitle(&model, 1);
        addChapters(title, 2);
        // An object can be moved only from the thread it lives in and only if it has no parent, so
        // the loader does this itself, on the top object, once the branch is complete.
        title->moveToThread(gui);
        bdNode = new XqBDItem(&model);
        // The node is given as Qt parent besides the append below; the move of the node relies on
        // it to take the item along.
        auto *bdItem = new XqBDMediaItem(&model, bdNode);
        AVFileMediaInfo info = mediaInfo(10);
        bdItem->initMediaData(QStringLiteral("BD"), QStringLiteral("ubd:/b/800"), QModelIndex(),
                              &info, QImage(), false);
        bdNode->appendItem(bdItem);
        bdNode->moveToThread(gui);
        sheet = new XqCUEItem(&model);
        auto *track = new XqCUEMediaItem(&model, sheet);
        track->initMediaData(QStringLiteral("T"), QStringLiteral("/m/a.flac"), QModelIndex(), &info,
                             QImage(), false);
        sheet->appendItem(track);
        sheet->moveToThread(gui);
    });
    loader->start();
    // The pointers filled by the lambda may be read only after this, as wait() returns once the
    // loader has ended. The thread object is deleted after that, since destroying a running
    // QThread aborts the program.
    QVERIFY(loader->wait(10000));
    delete loader;
    QVERIFY(title && bdNode && sheet);

    XqDVDChapterItemContainer *chapters = title->existingChapterContainer();
    QVERIFY(chapters);
    // This parent link is what moves the chapters: only the title was moved.
    QCOMPARE(chapters->parent(), title);
    QCOMPARE(chapters->thread(), gui);
    for (int i = 0; i < chapters->itemCount(); ++i) {
        auto *chapter = static_cast<XqMediaItem *>(chapters->item(i));
        QCOMPARE(chapter->thread(), gui);
        // The input, the outputs and the output node are objects of their own, so each is checked
        // separately.
        QCOMPARE(chapter->inputItem()->thread(), gui);
        QCOMPARE(chapter->firstOutputItem()->thread(), gui);
        QCOMPARE(chapter->outputContainer()->thread(), gui);
    }
    QCOMPARE(title->inputItem()->thread(), gui);
    QCOMPARE(title->firstOutputItem()->thread(), gui);
    QCOMPARE(bdNode->item(0)->thread(), gui);
    QCOMPARE(sheet->item(0)->thread(), gui);
    // The moved items take part in the GUI thread's event handling.
    QPointer<QObject> watch(chapters->item(0));
    chapters->item(0)->deleteLater();
    // deleteLater() only queues the deletion, so the chapter still exists while it is taken off
    // the node. By the time the event loop destroys it, the node no longer lists it, and deleting
    // the title later does not meet it again.
    chapters->removeItem(0);
    // Waits while handling events, without which the queued deletion would not run.
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 2000);
    delete title;
    delete bdNode;
    delete sheet;
}

void TestDiscItems::ownership()
{
    XqVideoModel model;
    auto *dvd = new XqDVDItem(&model);
    XqDVDTitleItem *title = makeTitle(&model, 1);
    addChapters(title, 2);
    // Adds the second output so that output row 1 exists for the guard below.
    title->addOutputItem();
    dvd->appendItem(title);
    // The guards must be taken before the delete, as the objects cannot be reached through the
    // title afterwards. They cover each level: title, chapter node, chapter, its input and an
    // added output.
    QPointer<XqDVDChapterItemContainer> chapters = title->existingChapterContainer();
    QPointer<QObject> chapter = chapters->item(0);
    QPointer<QObject> chapterInput = static_cast<XqMediaItem *>(chapters->item(0))->inputItem();
    QPointer<QObject> output = title->outputContainer()->item(1);
    QPointer<QObject> titleGuard = title;

    // The title's chapter node goes with the title, even when the title is also the
    // node's Qt parent.
    delete dvd;
    // Only the disc was deleted; the title had no Qt parent from the start and goes because the
    // disc's item list owns it.
    QVERIFY(titleGuard.isNull());
    QVERIFY(chapters.isNull());
    QVERIFY(chapter.isNull());
    QVERIFY(chapterInput.isNull());
    QVERIFY(output.isNull());

    // A title deleted on its own takes its chapters along.
    XqDVDTitleItem *alone = makeTitle(&model, 2);
    addChapters(alone, 1);
    QPointer<QObject> aloneChapter = alone->existingChapterContainer()->item(0);
    delete alone;
    QVERIFY(aloneChapter.isNull());

    // A chapter node made first and given the title as Qt parent again (as the loader
    // does) is still deleted once.
    XqDVDTitleItem *again = makeTitle(&model, 3);
    // The first chapterContainer() call makes the node, and addChapters() then gets the same one,
    // so the title still has a single node with two ties to it.
    again->chapterContainer()->setParent(again);
    addChapters(again, 1);
    // Nothing is left to compare here; a node deleted twice would show as a crash.
    delete again;
}

// Supplies main() with an application object, which the event handling in the loader test needs.
// The include below brings in the meta-object code, since the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestDiscItems)
#include "tst_discitems.moc"
