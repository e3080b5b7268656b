// Merged items and clips: rows and their composition, lengths and estimates, clip and
// segment names, the merge flag's effect on outputs, flags and check state, and what
// each item owns.
#include "itemfixtures.h"

#include "mediafixtures.h"
#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <xqprofilemodel.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace itemfixtures;

namespace {
// The nullptr ends the list of shown columns. With a single column in the model, each row has just
// an index at column 0, which is why the row tests ask for itemIndex(merged, 0) and index(3, 0,
// ...).
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// The item returned belongs to the caller until it is inserted under the model's root. The result
// of setMergedItems is dropped, so a merge of a single source, for which that call answers false,
// still comes back as a usable item; the one-length rows of estimates rely on this. The name is
// set before the items, and the item's output ends up carrying it.
XqMergedItem *makeMerged(XqVideoModel *model, const QList<XqVideoModelItem *> &sources,
                         const QString &name = QStringLiteral("Merge"))
{
    auto *merged = new XqMergedItem(model);
    merged->setName(name);
    merged->setMergedItems(sources);
    return merged;
}

// A clip of source with one segment per (start, end) pair, built as the clip dialog does.
XqTrimItem *makeClip(XqVideoModel *model, XqVideoModelItem *source, bool merge,
                     const QList<QPair<double, double>> &ranges,
                     const QModelIndex &profile = QModelIndex())
{
    auto *clip = new XqTrimItem(model);
    // A clip that refuses its source is deleted here, so callers get either a complete clip or
    // nullptr and have nothing to free on failure.
    if (!clip->initFromSource(source, merge, profile)) {
        delete clip;
        return nullptr;
    }
    // Each pair holds absolute positions in the source, start and end, not a start and a length:
    // {20, 25} makes a segment of 5 s.
    for (const auto &range : ranges) {
        auto *segment = new XqTrimMediaItem(model, clip);
        // The clip is handed over twice, as the constructor's owner and as the parent in the item
        // tree. The segment is filled before it is appended, so the clip never holds an empty one.
        // Nothing is numbered here: a segment is named after its source file until a test calls
        // renumberSegments().
        segment->setParentItem(clip);
        segment->initFromSource(source, range.first, range.second, profile);
        clip->appendItem(segment);
    }
    return clip;
}

// Each segment's name, and its output's name when that differs.
QStringList segmentNames(XqTrimItem *clip)
{
    // Folding equal names into one entry lets a single expected list check both: "film-Segment 1"
    // passes only if the segment and its output agree, while a differing output would show as
    // "film-Segment 1 / Mine".
    QStringList names;
    for (int i = 0; i < clip->itemCount(); ++i) {
        auto *segment = static_cast<XqTrimMediaItem *>(clip->item(i));
        const QString output = segment->firstOutputItem()->baseName();
        names << (output == segment->name() ? output : segment->name() + " / " + output);
    }
    return names;
}
} // namespace

// Qt Test runs the private slots in declaration order and feeds each test from the slot of the
// same name ending in _data, once per row. Each test builds its own model and items, so tests
// share just the temporary folder and the message box responder installed by initTestCase(). Items
// never inserted into a tree are held by unique_ptr, live on the stack or are deleted by hand;
// inserted ones are left to the model.
class TestMergedClipItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mergedRows();
    void mergedComposition_data();
    void mergedComposition();
    void mergedSums();
    void estimates_data();
    void estimates();
    void mergedAudioOnlyAndFirstVideo();
    void mergedCheckState();
    void mergedAnswersWithSingleAndSeveralOutputs();
    void mergedProfileAndConversionCheck();
    void clipNames();
    void clipNamesFromDiscItems_data();
    void clipNamesFromDiscItems();
    void removeFileSuffix_data();
    void removeFileSuffix();
    void segmentBaseName_data();
    void segmentBaseName();
    void renumberAfterRemoveAndMove();
    void mergeFlag_data();
    void mergeFlag();
    void mergeFlagAndCheckState();
    void mergingClipSums();
    void clipFromEarlierClip();
    void segmentSetUps();
    void forcedSubtitlesAreCopied();
    void segmentWithoutClip();
    void clipFromProbedFile();
    void loaderThreadMoveTakesParts();
    void ownership();

private:
    // Serves both as the output folder for the conversion checks and as the place where the probed
    // media file is made. The folder is removed together with the test object.
    QTemporaryDir m_dir;
};

// Qt Test calls this once before the other slots, and a failure here keeps them from running, so
// an unusable temporary folder is reported once and not by each test that writes paths into it.
void TestMergedClipItems::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    // Message boxes are answered and recorded instead of shown.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

void TestMergedClipItems::mergedRows()
{
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    // The tester listens to the model from before the first insertion and turns an inconsistent
    // row signal or index into a test failure. It is declared after the model, so it is destroyed
    // before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 20));
    std::unique_ptr<XqMediaItem> c(makeRow<XqMediaItem>(&model, "/v/c.mp4", 30));
    // The three sources stay outside the tree and stay owned by this test. The merged item makes
    // inputs of its own from them, which is why its children report Type_MediaInput.
    XqMergedItem *merged = makeMerged(&model, {a.get(), b.get(), c.get()});
    QVERIFY(rootOf(model)->insertChildItem(merged, -1));
    const QModelIndex mergedIndex = model.itemIndex(merged, 0);
    QCOMPARE(merged->itemCount(), 3);
    QCOMPARE(model.rowCount(mergedIndex), 3);
    // With one output the container exists but is not a child row: outputContainer() returns it,
    // yet itemIndex() answers -1 and the row after the last input is null.
    QCOMPARE(merged->itemIndex(merged->outputContainer()), -1);
    QCOMPARE(merged->item(3), nullptr);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(merged->item(i)->itemType(), XqVideoModelItem::Type_MediaInput);

    // The second output brings the container in as the last row. The views hear of one insertion,
    // row 3 under the merged item, although the new node already has two rows beneath it;
    // announcing those separately would make a view count them twice.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(merged->addOutputItem());
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), mergedIndex);
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(inserted.at(0).at(2).toInt(), 3);
    QCOMPARE(merged->itemCount(), 4);
    QCOMPARE(merged->item(3), merged->outputContainer());
    QCOMPARE(merged->itemIndex(merged->outputContainer()), 3);
    QCOMPARE(model.rowCount(mergedIndex), 4);
    const QModelIndex nodeIndex = model.index(3, 0, mergedIndex);
    QCOMPARE(model.itemByModelIndex(nodeIndex), merged->outputContainer());
    QCOMPARE(model.rowCount(nodeIndex), 2);
    auto *second = static_cast<XqMediaOutputItem *>(merged->outputContainer()->item(1));
    QCOMPARE(second->mediaItem(), merged);

    // From the third output on the node is already visible, so the insertion is reported under the
    // node, at row 2, and the merged item keeps its 4 rows: 3 inputs and the node.
    inserted.clear();
    QVERIFY(merged->addOutputItem());
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toModelIndex(), nodeIndex);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(merged->itemCount(), 4);
    QCOMPARE(merged->outputCount(false), 3);

    // Back to one output: the node's row leaves the merged item.
    XqVideoModelItem *third = merged->outputContainer()->item(2);
    // removeChildItem() only detaches, so the caller has to delete what it took out.
    QVERIFY(merged->outputContainer()->removeChildItem(third));
    delete third;
    // The spy starts after the third output has gone, so it counts only the step from two outputs
    // to one. That step is seen as a single removal of row 3 from the merged item, and the one
    // remaining output stays in the container out of sight.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(merged->outputContainer()->removeChildItem(second));
    delete second;
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toModelIndex(), mergedIndex);
    QCOMPARE(removed.at(0).at(1).toInt(), 3);
    QCOMPARE(merged->itemCount(), 3);
    QCOMPARE(model.rowCount(mergedIndex), 3);
}

// paths and trimStarts run in parallel, one entry per input expected in the merged item. result is
// what setMergedItems() answers: true when two or more inputs came out, false for fewer, although
// a lone input is still kept and counted.
void TestMergedClipItems::mergedComposition_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<double>>("trimStarts");
    QTest::addColumn<bool>("result");
    // Groups are flattened into their playable parts. The earlier merged item gives its 2 inputs
    // and the clip its 3 segments, so 5 inputs result, with the segments' start times 0, 2 and 4
    // carried over.
    QTest::newRow("merged item and clip")
        << "merged+clip"
        << QStringList {"ufile:/v/a.mp4", "ufile:/v/b.mp4", "ufile:/v/s.mp4", "ufile:/v/s.mp4",
                        "ufile:/v/s.mp4"}
        << QList<double> {0, 0, 0, 2, 4} << true;
    QTest::newRow("one plain item")
        << "plain" << QStringList {"ufile:/v/a.mp4"} << QList<double> {0} << false;
    QTest::newRow("nulls skipped") << "nulls" << QStringList {"ufile:/v/a.mp4", "ufile:/v/b.mp4"}
                                   << QList<double> {0, 0} << true;
    // The disc itself yields no input, so of the two sources one input is left and the answer is
    // false.
    QTest::newRow("disc node has nothing to play")
        << "disc" << QStringList {"ufile:/v/a.mp4"} << QList<double> {0} << false;
    QTest::newRow("DVD title and file")
        << "title" << QStringList {"udvd:/d//1", "ufile:/v/a.mp4"} << QList<double> {0, 0} << true;
}

// Builds each possible kind of source first and picks from them by shape, so one body serves all
// rows. The closing else stands for "title"; a new shape needs its own branch, or it would run
// with the title's sources.
void TestMergedClipItems::mergedComposition()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, paths);
    QFETCH(QList<double>, trimStarts);
    QFETCH(bool, result);
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 20));
    std::unique_ptr<XqMediaItem> s(makeRow<XqMediaItem>(&model, "/v/s.mp4", 60));
    std::unique_ptr<XqMergedItem> earlier(makeMerged(&model, {a.get(), b.get()}));
    std::unique_ptr<XqTrimItem> clip(makeClip(&model, s.get(), true, {{0, 1}, {2, 3}, {4, 5}}));
    std::unique_ptr<XqDVDItem> disc(new XqDVDItem(&model));
    std::unique_ptr<XqDVDTitleItem> title(new XqDVDTitleItem(&model));
    AVFileMediaInfo info = mediaInfo(30);
    title->initMediaData(QString(), "udvd:/d//1", QModelIndex(), &info, QImage(), false);

    QList<XqVideoModelItem *> sources;
    if (shape == "merged+clip")
        sources = {earlier.get(), clip.get()};
    else if (shape == "plain")
        sources = {a.get()};
    else if (shape == "nulls")
        sources = {nullptr, a.get(), nullptr, b.get()};
    else if (shape == "disc")
        sources = {disc.get(), a.get()};
    else
        sources = {title.get(), a.get()};

    XqMergedItem merged(&model);
    merged.setName(QStringLiteral("Merge(2)"));
    QCOMPARE(merged.setMergedItems(sources), result);
    QCOMPARE(merged.inputCount(), paths.size());
    // A null array asks for the count alone. The number needed is returned in each of the three
    // calls, so a caller can ask, allocate and ask again.
    QCOMPARE(merged.inputList(nullptr, 0), paths.size());
    // One slot more than needed, so that the array is never empty and at(0) can be read. It starts
    // out null, which makes any write by the call with too small a size visible.
    QList<const CIInput *> records(paths.size() + 1, nullptr);
    // Too small an array is left untouched.
    QCOMPARE(merged.inputList(records.data(), paths.size() - 1), paths.size());
    QCOMPARE(records.at(0), nullptr);
    QCOMPARE(merged.inputList(records.data(), paths.size()), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        XqVideoModelItem *input = merged.item(i);
        // The input hangs under the merged item both in the item tree and as a QObject child; the
        // second is what frees it with the merged item.
        QCOMPARE(input->parentItem(), &merged);
        QCOMPARE(input->parent(), &merged);
        QCOMPARE(mainPath(input), paths.at(i));
        QCOMPARE(input->input()->trimStart, trimStarts.at(i));
        // The array receives pointers to the inputs' own records, not copies, so they are good
        // only as long as the merged item keeps those inputs.
        QCOMPARE(records.at(i), input->input());
    }
    QCOMPARE(XqMergedItem::firstOutput(merged.outputContainer())->baseName(),
             QStringLiteral("Merge(2)"));
    QCOMPARE(merged.isContainDVDItem(), shape == "title");
    QVERIFY(!merged.isContainBDItem());
}

// Traces the sums by hand. The inputs a and b give 10 + 20.5 = 30.5 s, because the 0.4 s trim of b
// is too short to count and the whole file is played instead. UserRole carries the exact seconds,
// while the text drops the fraction: 00:00:30.
void TestMergedClipItems::mergedSums()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10.0, 0));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 20.5, 0.4));
    std::unique_ptr<XqMediaItem> c(makeRow<XqMediaItem>(&model, "/v/c.mp4", 3600, 62.5));
    std::unique_ptr<XqMergedItem> merged(makeMerged(&model, {a.get(), b.get()}));
    const char *trimmed = XqVideoModelItem::xqvideo_column_trimmed_length;
    const char *original = XqVideoModelItem::xqvideo_column_duration;
    QCOMPARE(dataOf(merged.get(), trimmed, Qt::DisplayRole).toString(), QStringLiteral("00:00:30"));
    QCOMPARE(dataOf(merged.get(), trimmed, Qt::ToolTipRole).toString(), QStringLiteral("00:00:30"));
    QCOMPARE(dataOf(merged.get(), trimmed, Qt::UserRole).toDouble(), 30.5);
    QCOMPARE(dataOf(merged.get(), trimmed, Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(dataOf(merged.get(), original, Qt::DisplayRole).toString(),
             QStringLiteral("00:00:30"));
    // Only the trimmed length offers raw seconds under UserRole; the original length is there as
    // text alone.
    QVERIFY(!dataOf(merged.get(), original, Qt::UserRole).isValid());
    QCOMPARE(merged->calcConvertTime(false), 30.5);

    // A trimmed input counts its trim length; the original length counts the file.
    std::unique_ptr<XqMergedItem> long_(makeMerged(&model, {a.get(), c.get()}));
    // The two columns part here: trimmed is 10 + 62.5 = 72.5 s, shown as 00:01:12, and original is
    // 10 + 3600 = 3610 s, shown as 01:00:10.
    QCOMPARE(dataOf(long_.get(), trimmed, Qt::UserRole).toDouble(), 72.5);
    QCOMPARE(dataOf(long_.get(), trimmed, Qt::DisplayRole).toString(), QStringLiteral("00:01:12"));
    QCOMPARE(dataOf(long_.get(), original, Qt::DisplayRole).toString(), QStringLiteral("01:00:10"));
    // A merged item has no single resolution or path, so those columns stay empty instead of
    // showing the first input's.
    QVERIFY(!dataOf(long_.get(), XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole)
                 .isValid());
    QVERIFY(
        !dataOf(long_.get(), XqVideoModelItem::xqvideo_column_filepath, Qt::DisplayRole).isValid());
}

// The expected estimates follow one rule per input: half its length up to and including 300 s, a
// flat 300 s above that. So 301 gives 300, 300 gives 150, and 1 with 600 gives 0.5 + 300 = 300.5.
// The kinds differ at length 0, where a merged item counts 300 s and a clip counts 0. The limit
// applies to each input and not to the sum.
void TestMergedClipItems::estimates_data()
{
    QTest::addColumn<bool>("clip");
    QTest::addColumn<QList<double>>("lengths");
    QTest::addColumn<double>("plain");
    QTest::addColumn<double>("estimate");
    QTest::newRow("merged, length 0") << false << QList<double> {0} << 0.0 << 300.0;
    QTest::newRow("merged, 301 s") << false << QList<double> {301} << 301.0 << 300.0;
    QTest::newRow("merged, 300 s") << false << QList<double> {300} << 300.0 << 150.0;
    QTest::newRow("merged, 1 s and 600 s") << false << QList<double> {1, 600} << 601.0 << 300.5;
    QTest::newRow("clip, length 0") << true << QList<double> {0} << 0.0 << 0.0;
    QTest::newRow("clip, 301 s") << true << QList<double> {301} << 301.0 << 300.0;
    QTest::newRow("clip, 300 s") << true << QList<double> {300} << 300.0 << 150.0;
    QTest::newRow("clip, 0 s and 20 s") << true << QList<double> {0, 20} << 20.0 << 10.0;
}

void TestMergedClipItems::estimates()
{
    QFETCH(bool, clip);
    QFETCH(QList<double>, lengths);
    QFETCH(double, plain);
    QFETCH(double, estimate);
    XqVideoModel model;
    // The sources handed on are raw pointers into this vector's unique_ptrs. They stay good when
    // the vector grows, because only the unique_ptrs move and not the items. The vector is
    // declared before job, so the job is destroyed first.
    std::vector<std::unique_ptr<XqMediaItem>> rows;
    std::unique_ptr<XqVideoModelItem> job;
    if (clip) {
        // Segments of a source without a known duration: a zero range plays 0 s.
        rows.emplace_back(makeRow<XqMediaItem>(&model, "/v/s.mp4", 0));
        QList<QPair<double, double>> ranges;
        // Each range starts at 10 s, so a length of 0 becomes {10, 10}: a start that is set with
        // nothing after it, and not an untouched trim.
        for (double length : lengths)
            ranges.append({10.0, 10.0 + length});
        job.reset(makeClip(&model, rows.front().get(), true, ranges));
    } else {
        QList<XqVideoModelItem *> sources;
        for (double length : lengths) {
            rows.emplace_back(makeRow<XqMediaItem>(&model, "/v/a.mp4", length));
            sources.append(rows.back().get());
        }
        job.reset(makeMerged(&model, sources));
    }
    // The flag selects between the plain playing time and the estimate. Both kinds of job are
    // asked through the base class, so the same two lines cover merged items and clips.
    QCOMPARE(job->calcConvertTime(false), plain);
    QCOMPARE(job->calcConvertTime(true), estimate);
}

void TestMergedClipItems::mergedAudioOnlyAndFirstVideo()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> audio(makeRow<XqMediaItem>(&model, "/m/a.flac", 10, 0, false));
    std::unique_ptr<XqMediaItem> video(makeRow<XqMediaItem>(&model, "/v/b.mp4", 10));
    std::unique_ptr<XqMergedItem> audioOnly(makeMerged(&model, {audio.get(), audio.get()}));
    // The odd start value shows whether the row is written: with no video among the inputs,
    // firstVideoInput() returns null and leaves the caller's variable as it was. Callers must test
    // the pointer before using the row.
    int row = -7;
    QVERIFY(audioOnly->isAudioOnly());
    QCOMPARE(audioOnly->firstVideoInput(row), nullptr);
    QCOMPARE(row, -7);
    std::unique_ptr<XqMergedItem> mixed(makeMerged(&model, {audio.get(), video.get()}));
    QVERIFY(!mixed->isAudioOnly());
    QCOMPARE(mixed->firstVideoInput(row), mixed->inputItem(1));
    QCOMPARE(row, 1);
    // With no inputs at all, the questions about all inputs are answered true and the frame rate
    // is 0. Code that acts on these answers has to check for an empty item itself.
    XqMergedItem empty(&model);
    QVERIFY(empty.isAudioOnly());
    QVERIFY(empty.isAllInput3DSource());
    QCOMPARE(empty.getKeepOriginalFrameRateValue(), 0);
    QCOMPARE(mixed->getKeepOriginalFrameRateValue(), 24000);
    QVERIFY(!mixed->isAllInput3DSource());
    // The source format is written straight into each input's record, and the merged item's answer
    // follows without any notification, so it is worked out from the inputs when asked.
    mixed->inputItem(0)->input()->video3D.sourceFormat = 4097;
    mixed->inputItem(1)->input()->video3D.sourceFormat = 4097;
    QVERIFY(mixed->isAllInput3DSource());
}

// Check state runs both ways between the merged item and its outputs: setting the item sets the
// outputs, and changing an output recalculates the container and then the item. The inputs take no
// part in it.
void TestMergedClipItems::mergedCheckState()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 10));
    XqMergedItem *merged = makeMerged(&model, {a.get(), b.get()});
    rootOf(model)->insertChildItem(merged, -1);
    merged->addOutputItem();
    XqMediaOutputItemContainer *outputs = merged->outputContainer();
    QSignalSpy spy(merged, &XqVideoModelItem::videoItemDataChanged);

    QVERIFY(merged->setData(QLatin1String(XqVideoModelItem::xqvideo_column_name),
                            int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(merged->checkState(), Qt::Unchecked);
    QCOMPARE(outputs->checkState(), Qt::Unchecked);
    QCOMPARE(outputs->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(outputs->item(1)->checkState(), Qt::Unchecked);
    // The inputs keep theirs.
    QCOMPARE(merged->item(0)->checkState(), Qt::Checked);
    // Unchecking touches the item, its container and two outputs, yet the merged item announces
    // itself once. A signal per output on the way back up would show here as a higher count.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(merged->outputCount(true), 0);
    QCOMPARE(merged->output(0, true), nullptr);

    // One of two outputs checked again: the merged item is partly checked.
    outputs->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(outputs->checkState(), Qt::PartiallyChecked);
    QCOMPARE(merged->checkState(), Qt::PartiallyChecked);
    QCOMPARE(merged->outputCount(true), 1);
    // The flag changes what the index counts. With only the second output checked, index 0 among
    // the checked ones is the same record as index 1 among all of them. An index outside the
    // range, -1 or 2 here, gives null.
    QCOMPARE(merged->output(0, true), outputs->item(1)->output(0, false));
    QCOMPARE(merged->output(1, false), outputs->item(1)->output(0, false));
    QCOMPARE(merged->output(2, false), nullptr);
    QCOMPARE(merged->output(-1, false), nullptr);
    outputs->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(merged->checkState(), Qt::Checked);
    // A partial state is not pushed down.
    merged->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(outputs->item(0)->checkState(), Qt::Checked);
    // The same value is refused under another role, so a check state can't slip in through a text
    // edit of the name column.
    QVERIFY(!merged->setData(QLatin1String(XqVideoModelItem::xqvideo_column_name),
                             int(Qt::Unchecked), Qt::DisplayRole));
}

// With one output the merged item's own row answers for it: profile, output name and status can be
// read and edited there. With a second output those cells go blank and lose their flags, since
// each output then has its own row under the node.
void TestMergedClipItems::mergedAnswersWithSingleAndSeveralOutputs()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 10));
    XqMergedItem *merged = makeMerged(&model, {a.get(), b.get()}, QStringLiteral("Joined"));
    rootOf(model)->insertChildItem(merged, -1);
    const char *name = XqVideoModelItem::xqvideo_column_name;
    const char *profile = XqVideoModelItem::xqvideo_column_profile;
    const char *output = XqVideoModelItem::xqvideo_column_output;
    QCOMPARE(flagsOf(merged, name), int(Qt::ItemIsUserCheckable));
    QCOMPARE(flagsOf(merged, profile), int(Qt::ItemIsEditable));
    QCOMPARE(flagsOf(merged, output), int(Qt::ItemIsEditable));
    QCOMPARE(flagsOf(merged, XqVideoModelItem::xqvideo_column_duration), 0);
    QCOMPARE(dataOf(merged, name, Qt::DisplayRole).toString(), QStringLiteral("Joined"));
    QCOMPARE(dataOf(merged, name, Qt::ToolTipRole).toString(), QStringLiteral("Joined"));
    QCOMPARE(dataOf(merged, name, Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(dataOf(merged, output, Qt::EditRole).toString(), QStringLiteral("Joined"));
    QCOMPARE(dataOf(merged, XqVideoModelItem::xqvideo_column_status, Qt::DisplayRole).toInt(), 36);

    // The output name is edited through the merged item, which announces it.
    QSignalSpy spy(merged, &XqVideoModelItem::videoItemDataChanged);
    // The call answers false although the rename takes effect, so the return value says nothing
    // about success here. What shows the change is the read-back and the one signal carrying the
    // output column.
    QVERIFY(!merged->setData(QLatin1String(output), QStringLiteral("Renamed"), Qt::EditRole));
    QCOMPARE(dataOf(merged, output, Qt::EditRole).toString(), QStringLiteral("Renamed"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<const char *>(), output);
    // The first argument names the item to leave out of the search. Leaving out the merged item
    // makes its own name free for it, while the root, asked with nobody left out, finds "Renamed"
    // taken.
    QVERIFY(merged->checkOutputFileNameUsablity(merged, QStringLiteral("Renamed")));
    QVERIFY(!rootOf(model)->checkOutputFileNameUsablity(nullptr, QStringLiteral("Renamed")));

    merged->addOutputItem();
    QCOMPARE(flagsOf(merged, profile), 0);
    QCOMPARE(flagsOf(merged, output), 0);
    QVERIFY(!dataOf(merged, output, Qt::EditRole).isValid());
    QVERIFY(!dataOf(merged, XqVideoModelItem::xqvideo_column_status, Qt::DisplayRole).isValid());
    // False again, but this time there is no single output to rename, so the row refuses the edit
    // and the profile in the same way.
    QVERIFY(!merged->setData(QLatin1String(output), QStringLiteral("Again"), Qt::EditRole));
    QVERIFY(!merged->profileIndex().isValid());
    QString error;
    QVERIFY(!merged->setProfileIndex(QModelIndex(), nullptr, true, true, error));
    // With two outputs even the merged item's own name check asks the outputs.
    QVERIFY(!merged->checkOutputFileNameUsablity(merged, QStringLiteral("Renamed")));
    // This succeeds with no profile set, because with several outputs the merged item has no
    // output of its own to prepare.
    QVERIFY(merged->prepareConvert(m_dir.path(), nullptr));
}

void TestMergedClipItems::mergedProfileAndConversionCheck()
{
    XqVideoModel model;
    XqProfileModel profiles;
    // The profile model has to be in place before a profile index is given to an item. The default
    // index is then checked for validity, since the steps below would otherwise fail for an
    // unrelated reason.
    model.setProfileModel(&profiles);
    const QModelIndex profile = profiles.defaultIndex();
    QVERIFY(profile.isValid());
    std::unique_ptr<XqMediaItem> a(makeRow<XqMediaItem>(&model, "/v/a.mp4", 10));
    std::unique_ptr<XqMediaItem> b(makeRow<XqMediaItem>(&model, "/v/b.mp4", 10));
    XqMergedItem *merged = makeMerged(&model, {a.get(), b.get()});
    rootOf(model)->insertChildItem(merged, -1);

    QString error;
    // The check stops at the missing profile and puts the reason into error, the text shown to the
    // user.
    QVERIFY(!merged->isConvertExecutable(error, m_dir.path()));
    QCOMPARE(error, QStringLiteral("Output profile is empty."));

    QSignalSpy spy(merged, &XqVideoModelItem::videoItemDataChanged);
    QVERIFY(merged->setProfileIndex(profile, nullptr, false, true, error));
    QCOMPARE(merged->profileIndex(), profile);
    // One change of profile refreshes three cells, in this order: the profile, the output, whose
    // extension depends on it, and the 3D column. The list holds the pointers and compares them as
    // such, so the signals must carry the column constants themselves and not merely equal text.
    QList<const char *> announced;
    for (const QList<QVariant> &args : spy)
        announced << args.at(0).value<const char *>();
    QCOMPARE(announced,
             (QList<const char *> {XqVideoModelItem::xqvideo_column_profile,
                                   XqVideoModelItem::xqvideo_column_output,
                                   XqVideoModelItem::xqvideo_column_3dflags}));
    const QString extension = XqMergedItem::firstOutput(merged->outputContainer())->extension();
    QVERIFY(!extension.isEmpty());

    error.clear();
    QVERIFY2(merged->isConvertExecutable(error, m_dir.path()), qPrintable(error));
    // A folder that makes the output path longer than 260 characters is refused.
    const QString name = QStringLiteral("Merge") + extension;
    // The full path is a slash, the f's, another slash and the name. With a 9-character name that
    // is 1 + 249 + 1 + 9 = 260, the longest path accepted; the extra f further down makes 261 and
    // is refused. Taking the size from the name keeps the sum right whatever extension the default
    // profile brings.
    const QString folder = QStringLiteral("/") + QString(260 - 2 - name.size(), QLatin1Char('f'));
    QVERIFY2(merged->isConvertExecutable(error, folder), qPrintable(error));
    QVERIFY(!merged->isConvertExecutable(error, folder + QLatin1Char('f')));
    QCOMPARE(error, QStringLiteral("File path surpass the limitation of system."));

    // Only the 3D output travels through the merged item's edits, switched on or off;
    // the edit's other blocks (one input's own) reach no input.
    CIInput edit;
    // A null edit is refused, whereas the two helpers may be null, as the later call that switches
    // the output off shows.
    QVERIFY(!merged->updateInputData(nullptr, nullptr, nullptr));
    // Taken by value before the edit, so the comparison below isn't made against a record that has
    // changed in the meantime.
    const CICropAndZoom firstCrop = merged->inputItem(0)->input()->cropAndZoom;
    // Three control bits are set but only 0x20 arrives in the inputs, along with the video3D
    // values. The crop, brightness and volume given here differ from what the inputs hold, so a
    // block copied by mistake would be noticed.
    edit.SetInputControl(0x20 | 0x08 | 0x02);
    edit.video3D.outputType = 3;
    edit.video3D.depth = 9;
    edit.cropAndZoom = CICropAndZoom {8, 8, 32, 32, CIZoom_Full};
    edit.effectV.brightness = 40;
    edit.effectA.volume = 100;
    XqCropHelper crop;
    XqWatermarkHelper mark;
    QVERIFY(merged->updateInputData(&edit, &crop, &mark));
    for (int row = 0; row < 2; ++row) {
        const CIInput *input = merged->inputItem(row)->input();
        QCOMPARE(input->video3D.outputType, 3);
        QCOMPARE(input->video3D.depth, 9);
        QCOMPARE(input->GetInputControl(), 0x20);
        QCOMPARE(input->cropAndZoom.left, firstCrop.left);
        QCOMPARE(input->cropAndZoom.zoomMode, firstCrop.zoomMode);
        QCOMPARE(input->effectV.brightness, 0.0);
        QCOMPARE(input->effectA.volume, 256);
    }
    // Switching off has to travel as well: with the bit cleared and the type at 0, both values are
    // written to the inputs rather than being skipped as nothing to do.
    edit.SetInputControl(0);
    edit.video3D.outputType = 0;
    QVERIFY(merged->updateInputData(&edit, nullptr, nullptr));
    QCOMPARE(merged->inputItem(1)->input()->video3D.outputType, 0);
    QCOMPARE(merged->inputItem(1)->input()->GetInputControl(), 0);

    // The profile goes to the merged item's prepared output file.
    QVERIFY(merged->prepareConvert(m_dir.path(), nullptr));
    COOutput *record = merged->output(0, false);
    QVERIFY(record);
    // The record's file is UTF-8 text made of the scheme, the folder, a slash and the output name
    // with its extension, the same name that was measured against the path limit above.
    QCOMPARE(QString::fromUtf8(record->file),
             QStringLiteral("ufile:") + m_dir.path() + QLatin1Char('/') + name);
}

// Follows one source through several clips. Only the last suffix is cut, so movie.part.mp4 gives
// movie.part, and the clip keeps two forms: name with the Clip- prefix and sourceName without it,
// from which the segments are named.
void TestMergedClipItems::clipNames()
{
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/movie.part.mp4", 60));
    XqTrimItem *first = makeClip(&model, source.get(), false, {{0, 5}});
    QVERIFY(first);
    QCOMPARE(first->name(), QStringLiteral("Clip-movie.part"));
    QCOMPARE(first->sourceName(), QStringLiteral("movie.part"));
    QCOMPARE(XqMergedItem::firstOutput(first->outputContainer())->baseName(),
             QStringLiteral("Clip-movie.part"));
    // Before numbering a segment is named after its source file.
    QCOMPARE(static_cast<XqTrimMediaItem *>(first->item(0))->firstOutputItem()->baseName(),
             QStringLiteral("movie.part"));
    // The first clip must be in the tree before the second is made, because the number in brackets
    // comes from the names already found there. That is how the second becomes Clip-movie.part(1),
    // and its segments carry the (1) too.
    QVERIFY(rootOf(model)->insertChildItem(first, -1));
    first->renumberSegments();
    QCOMPARE(segmentNames(first), QStringList {"movie.part-Segment 1"});

    XqTrimItem *second = makeClip(&model, source.get(), false, {{0, 1}, {1, 2}});
    QCOMPARE(second->name(), QStringLiteral("Clip-movie.part(1)"));
    QCOMPARE(second->sourceName(), QStringLiteral("movie.part(1)"));
    QVERIFY(rootOf(model)->insertChildItem(second, -1));
    // The spy sits on the segment and not on the clip: a rename is announced by the row whose text
    // changes, with the name column as its argument, so that a view repaints that cell.
    QSignalSpy spy(second->item(1), &XqVideoModelItem::videoItemDataChanged);
    second->renumberSegments();
    QCOMPARE(segmentNames(second),
             (QStringList {"movie.part(1)-Segment 1", "movie.part(1)-Segment 2"}));
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).value<const char *>(), XqVideoModelItem::xqvideo_column_name);

    // A name the user typed for a segment's output is kept.
    auto *segment = static_cast<XqTrimMediaItem *>(second->item(0));
    QVERIFY(
        segment->firstOutputItem()->setData(QLatin1String(XqVideoModelItem::xqvideo_column_output),
                                            QStringLiteral("Mine"), Qt::EditRole));
    // Renumbering runs again on purpose. It rewrites the segment's own name each time, but leaves
    // an output name that came from an edit, so the two may differ from here on.
    second->renumberSegments();
    QCOMPARE(segment->firstOutputItem()->baseName(), QStringLiteral("Mine"));
    QCOMPARE(segment->name(), QStringLiteral("movie.part(1)-Segment 1"));

    // Without a model the clip still gets its name.
    XqTrimItem loose(nullptr);
    QVERIFY(loose.initFromSource(source.get(), true, QModelIndex()));
    QCOMPARE(loose.name(), QStringLiteral("Clip-movie.part"));
    QVERIFY(!loose.initFromSource(nullptr, true, QModelIndex()));
}

// The expected names show where the parts come from. The numbers are read from the path, so //1:2
// becomes Chapter_1_2. The DISC_ prefix of a DVD name comes from the disc item above the title:
// without a disc in the tree it is missing, even though each item was given the text DISC when it
// was filled.
void TestMergedClipItems::clipNamesFromDiscItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DVD chapter on a disc") << "chapter"
                                           << "Clip-DISC_Chapter_1_2";
    QTest::newRow("DVD title on a disc") << "title"
                                         << "Clip-DISC_Title_1";
    QTest::newRow("Blu-ray item on a disc") << "bd"
                                            << "Clip-MOVIE_Playlist_800";
    QTest::newRow("DVD chapter outside a tree") << "loose chapter"
                                                << "Clip-Chapter_1_2";
    QTest::newRow("DVD title outside a tree") << "loose title"
                                              << "Clip-Title_1";
    QTest::newRow("DVD chapter under a title only") << "titled chapter"
                                                    << "Clip-Chapter_1_2";
}

void TestMergedClipItems::clipNamesFromDiscItems()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    XqVideoModel model;
    AVFileMediaInfo info = mediaInfo(100);
    // owner holds the topmost item of whichever tree is built and frees everything below it;
    // source only points into that tree. For the loose kinds both are the same item.
    std::unique_ptr<XqVideoModelItem> owner;
    XqVideoModelItem *source = nullptr;
    auto makeTitle = [&] {
        auto *title = new XqDVDTitleItem(&model);
        title->initMediaData(QStringLiteral("DISC"), "udvd:/media/DISC//1", QModelIndex(), &info,
                             QImage(), false);
        return title;
    };
    // The chapter goes into the title's chapter container, not directly under the title, and
    // belongs to the title from then on. That is why the callers keep only the title or the disc.
    auto addChapter = [&](XqDVDTitleItem *title) {
        auto *chapter = new XqDVDChapterItem(&model, title->chapterContainer());
        chapter->initMediaData(QStringLiteral("DISC"), "udvd:/media/DISC//1:2", QModelIndex(),
                               &info, QImage(), false);
        title->chapterContainer()->appendItem(chapter);
        return chapter;
    };
    if (kind == "chapter" || kind == "title") {
        auto *disc = new XqDVDItem(&model);
        disc->setName(QStringLiteral("DISC"));
        XqDVDTitleItem *title = makeTitle();
        disc->appendItem(title);
        owner.reset(disc);
        // The cast is needed because the two branches yield pointers to different classes, and the
        // conditional operator needs a common type.
        source = kind == "title" ? static_cast<XqVideoModelItem *>(title) : addChapter(title);
    } else if (kind == "bd") {
        auto *disc = new XqBDItem(&model);
        disc->setName(QStringLiteral("MOVIE"));
        auto *item = new XqBDMediaItem(&model, disc);
        item->initMediaData(QStringLiteral("MOVIE"), "ubd:/media/BD/800", QModelIndex(), &info,
                            QImage(), false);
        disc->appendItem(item);
        owner.reset(disc);
        source = item;
    } else if (kind == "loose chapter") {
        auto *chapter = new XqDVDChapterItem(&model);
        chapter->initMediaData(QStringLiteral("DISC"), "udvd:/media/DISC//1:2", QModelIndex(),
                               &info, QImage(), false);
        owner.reset(chapter);
        source = chapter;
    } else if (kind == "loose title") {
        XqDVDTitleItem *title = makeTitle();
        owner.reset(title);
        source = title;
    } else {
        XqDVDTitleItem *title = makeTitle();
        owner.reset(title);
        source = addChapter(title);
    }
    XqTrimItem clip(&model);
    QVERIFY(clip.initFromSource(source, true, QModelIndex()));
    QCOMPARE(clip.name(), expected);
    QCOMPARE(clip.isContainDVDItem(), kind != "bd");
    QCOMPARE(clip.isContainBDItem(), kind == "bd");
}

// The text is cut at its last dot, unless that dot is the first character or there is none. So
// "name." loses only the dot, ".hidden" stays whole because its single dot is at position 0, and
// an empty text stays empty.
void TestMergedClipItems::removeFileSuffix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one suffix") << "movie.mp4"
                                << "movie";
    QTest::newRow("two dots") << "movie.part.mp4"
                              << "movie.part";
    QTest::newRow("no dot") << "Chapter_1_2"
                            << "Chapter_1_2";
    QTest::newRow("leading dot only") << ".hidden"
                                      << ".hidden";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("trailing dot") << "name."
                                  << "name";
}

void TestMergedClipItems::removeFileSuffix()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(XqTrimItem::removeFileSuffix(text), expected);
}

// Both forms take what follows the last slash and drop the last suffix. An apple entry is
// recognised whatever the case of its scheme, and clip.one.m4v keeps its inner dot: clip.one.
void TestMergedClipItems::segmentBaseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local file") << "/v/movie.part.mp4"
                                << "movie.part";
    QTest::newRow("apple entry") << "apple:library/folder/clip.one.m4v"
                                 << "clip.one";
    QTest::newRow("apple entry, capitals") << "APPLE:x/y.mov"
                                           << "y";
    QTest::newRow("apple entry without dot") << "apple:x/name"
                                             << "name";
}

void TestMergedClipItems::segmentBaseName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(XqTrimMediaItem::segmentBaseName(path), expected);
}

// Names follow position and not identity. The trim starts 0, 1 and 2 tell the three segments
// apart, so the test can see that a segment moved while the names were dealt out again from 1.
void TestMergedClipItems::renumberAfterRemoveAndMove()
{
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 60));
    XqTrimItem *clip = makeClip(&model, source.get(), false, {{0, 1}, {1, 2}, {2, 3}});
    rootOf(model)->insertChildItem(clip, -1);
    clip->renumberSegments();
    XqVideoModelItem *first = clip->item(0);
    XqVideoModelItem *last = clip->item(2);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Removal renumbers the segments that stay, without a call from the test. The one taken out is
    // no longer touched and keeps "film-Segment 1", a name its former neighbour now bears as well.
    QVERIFY(clip->removeChildItem(first));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(segmentNames(clip), (QStringList {"film-Segment 1", "film-Segment 2"}));
    QCOMPARE(first->name(), QStringLiteral("film-Segment 1"));
    delete first;
    QCOMPARE(clip->item(1), last);
    // The former third segment, starting at 2 s, now stands second and is called Segment 2.
    QCOMPARE(clip->item(1)->input()->trimStart, 2.0);

    // Each move returns the new row and renumbers at once. The same segment goes from row 1 to 0,
    // 1, 0 and 1 again, and a move that can't go further returns -1. The tester above watches the
    // model's signals for each step.
    QCOMPARE(clip->moveChildTop(last), 0);
    QCOMPARE(clip->item(0), last);
    QCOMPARE(segmentNames(clip), (QStringList {"film-Segment 1", "film-Segment 2"}));
    QCOMPARE(clip->item(0)->input()->trimStart, 2.0);
    QCOMPARE(clip->moveChildDown(last), 1);
    QCOMPARE(clip->item(1)->name(), QStringLiteral("film-Segment 2"));
    QCOMPARE(last->name(), QStringLiteral("film-Segment 2"));
    QCOMPARE(clip->moveChildUp(last), 0);
    QCOMPARE(last->name(), QStringLiteral("film-Segment 1"));
    QCOMPARE(clip->moveChildBottom(last), 1);
    QCOMPARE(last->name(), QStringLiteral("film-Segment 2"));
    QCOMPARE(clip->moveChildBottom(last), -1);
    // An item that is not a child of the clip is refused and stays untouched, so the source
    // remains with its unique_ptr.
    QVERIFY(!clip->removeChildItem(source.get()));
}

void TestMergedClipItems::mergeFlag_data()
{
    QTest::addColumn<bool>("merge");
    QTest::newRow("segments one output each") << false;
    QTest::newRow("segments merged") << true;
}

// Runs the same questions against both settings. Merged, the clip has the one output and its
// segments are plain inputs; apart, each segment has its output and the clip is only a heading.
// The side without outputs reports none, offers no editable cells, and answers the conversion
// checks with true because it has nothing to object to.
void TestMergedClipItems::mergeFlag()
{
    QFETCH(bool, merge);
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 60));
    XqTrimItem *clip = makeClip(&model, source.get(), merge, {{0, 10}, {20, 25}});
    rootOf(model)->insertChildItem(clip, -1);
    clip->renumberSegments();
    auto *segment = static_cast<XqTrimMediaItem *>(clip->item(0));
    QCOMPARE(segment->trimItem(), clip);
    QCOMPARE(clip->isMergeSegments(), merge);
    const char *name = XqVideoModelItem::xqvideo_column_name;
    const char *profile = XqVideoModelItem::xqvideo_column_profile;
    const char *output = XqVideoModelItem::xqvideo_column_output;
    const char *type = XqVideoModelItem::xqvideo_column_3dflags;
    const char *duration = XqVideoModelItem::xqvideo_column_trimmed_length;

    // Who carries the outputs.
    QCOMPARE(clip->outputCount(false), merge ? 1 : 0);
    QCOMPARE(clip->output(0, false) != nullptr, merge);
    QCOMPARE(segment->outputCount(false), merge ? 0 : 1);
    QCOMPARE(segment->output(0, false) != nullptr, !merge);
    // Apart, the clip offers no inputs, although it has two segments, because each of them is
    // converted by itself.
    QCOMPARE(clip->inputList(nullptr, 0), merge ? 2 : 0);

    // Flags.
    QCOMPARE(flagsOf(clip, name), merge ? int(Qt::ItemIsUserCheckable) : 0x50);
    QCOMPARE(flagsOf(clip, profile), merge ? int(Qt::ItemIsEditable) : 0);
    QCOMPARE(flagsOf(clip, output), merge ? int(Qt::ItemIsEditable) : 0);
    QCOMPARE(flagsOf(segment, name), merge ? 0 : int(Qt::ItemIsUserCheckable));
    QCOMPARE(flagsOf(segment, profile), merge ? 0 : int(Qt::ItemIsEditable));
    QCOMPARE(flagsOf(segment, output), merge ? 0 : int(Qt::ItemIsEditable));
    QCOMPARE(flagsOf(segment, type), 0);

    // Data.
    QCOMPARE(dataOf(clip, name, Qt::DisplayRole).toString(), QStringLiteral("Clip-film"));
    QCOMPARE(dataOf(clip, name, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Only a merging clip has a total length to show. Apart, the cell is empty on the clip and
    // each segment shows its own, here 10 s for the first.
    QCOMPARE(dataOf(clip, duration, Qt::UserRole).isValid(), merge);
    QCOMPARE(dataOf(clip, output, Qt::EditRole).isValid(), merge);
    QCOMPARE(dataOf(segment, name, Qt::CheckStateRole).isValid(), !merge);
    QCOMPARE(dataOf(segment, name, Qt::DisplayRole).toString(), QStringLiteral("film-Segment 1"));
    QCOMPARE(dataOf(segment, duration, Qt::UserRole).toDouble(), 10.0);
    QCOMPARE(
        dataOf(segment, XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole).toString(),
        QStringLiteral("320*240"));
    QCOMPARE(dataOf(segment, output, Qt::EditRole).isValid(), !merge);
    // False is expected in both modes, but it doesn't mean that nothing changed: apart, the output
    // name of the segment does take the new text.
    QCOMPARE(segment->setData(QLatin1String(output), QStringLiteral("x"), Qt::EditRole), false);
    QCOMPARE(segment->setData(QLatin1String(profile), QVariant(), Qt::EditRole), false);

    // Conversion answers.
    QString error;
    // No profile was given to anything, so whichever side carries the outputs fails its check and
    // the other passes. error is cleared in between so that a leftover text can't be taken for the
    // segment's.
    QCOMPARE(clip->isConvertExecutable(error, m_dir.path()), !merge);
    QCOMPARE(error, merge ? QStringLiteral("Output profile is empty.") : QString());
    error.clear();
    QCOMPARE(segment->isConvertExecutable(error, m_dir.path()), merge);
    QCOMPARE(clip->calcConvertTime(false), merge ? 15.0 : 0.0);
    // A merging clip prepares its own output, which has no profile yet.
    BqMessageBox::clearRecords();
    QCOMPARE(clip->prepareConvert(m_dir.path(), nullptr), !merge);
    QCOMPARE(BqMessageBox::records().size(), merge ? 1 : 0);
    QCOMPARE(segment->prepareConvert(m_dir.path(), nullptr), merge);
    QCOMPARE(BqMessageBox::records().size(), 1);
    // The side with outputs refuses an invalid profile index; a clip without outputs accepts the
    // call because there is nothing to set.
    QCOMPARE(clip->setProfileIndex(QModelIndex(), nullptr, true, true, error), !merge);
    QString refusal;
    QCOMPARE(clip->checkProfileUsablity(nullptr, false, false, refusal), false);
    QCOMPARE(clip->getKeepOriginalFrameRateValue(), merge ? 25000 : 0);

    // Output names are checked where the outputs are.
    const QString segmentFile = segment->firstOutputItem()->baseName();
    const QString clipFile = XqMergedItem::firstOutput(clip->outputContainer())->baseName();
    // A name counts as taken only where it will become a file. Merged, the clip's output name is
    // taken and the segment's is free; apart, it is the other way round.
    QCOMPARE(clip->checkOutputFileNameUsablity(nullptr, segmentFile), merge);
    QCOMPARE(clip->checkOutputFileNameUsablity(nullptr, clipFile), !merge);
}

void TestMergedClipItems::mergeFlagAndCheckState()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 60));
    std::unique_ptr<XqTrimItem> apart(makeClip(&model, source.get(), false, {{0, 1}, {1, 2}}));
    std::unique_ptr<XqTrimItem> merged(makeClip(&model, source.get(), true, {{0, 1}, {1, 2}}));

    // Apart: the segments follow the clip and the clip follows them.
    apart->setCheckState(Qt::Unchecked);
    QCOMPARE(apart->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(apart->item(1)->checkState(), Qt::Unchecked);
    // The clip's own output still exists when the segments stand apart, but it keeps its state: it
    // isn't used in this mode, so neither direction of the update reaches it.
    QCOMPARE(XqMergedItem::firstOutput(apart->outputContainer())->checkState(), Qt::Checked);
    apart->item(1)->setCheckState(Qt::Checked);
    // One checked and one unchecked segment make the clip partly checked. The state is worked out
    // again with each change of a segment, so checking the last one restores it fully.
    QCOMPARE(apart->checkState(), Qt::PartiallyChecked);
    apart->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(apart->checkState(), Qt::Checked);

    // Merged: the clip's output follows the clip; the segments are left alone.
    QVERIFY(merged->setData(QLatin1String(XqVideoModelItem::xqvideo_column_name),
                            int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(merged->checkState(), Qt::Unchecked);
    QCOMPARE(XqMergedItem::firstOutput(merged->outputContainer())->checkState(), Qt::Unchecked);
    QCOMPARE(merged->item(0)->checkState(), Qt::Checked);
    QCOMPARE(merged->outputCount(true), 0);
    // The way up works for the clip's output too: checking it checks the clip, and it counts as a
    // checked output again.
    XqMergedItem::firstOutput(merged->outputContainer())->setCheckState(Qt::Checked);
    QCOMPARE(merged->checkState(), Qt::Checked);
    QCOMPARE(merged->outputCount(true), 1);
    merged->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(XqMergedItem::firstOutput(merged->outputContainer())->checkState(), Qt::Checked);
}

// The middle segment shows how a too short trim counts: 10 + 100 + 2.5 = 112.5 s, shown as
// 00:01:52. The original length takes the whole source once per segment, 3 x 100 = 300 s. The
// estimate halves what is played, so the middle one adds 50 and not 0.2.
void TestMergedClipItems::mergingClipSums()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    // 10 s, 0.4 s (plays the whole file) and 2.5 s.
    std::unique_ptr<XqTrimItem> clip(
        makeClip(&model, source.get(), true, {{0, 10}, {50, 50.4}, {60, 62.5}}));
    const char *trimmed = XqVideoModelItem::xqvideo_column_trimmed_length;
    const char *original = XqVideoModelItem::xqvideo_column_duration;
    QCOMPARE(dataOf(clip.get(), trimmed, Qt::UserRole).toDouble(), 112.5);
    QCOMPARE(dataOf(clip.get(), trimmed, Qt::DisplayRole).toString(), QStringLiteral("00:01:52"));
    QCOMPARE(dataOf(clip.get(), original, Qt::DisplayRole).toString(), QStringLiteral("00:05:00"));
    QCOMPARE(dataOf(clip.get(), original, Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(clip->calcConvertTime(false), 112.5);
    QCOMPARE(clip->calcConvertTime(true), 5.0 + 50.0 + 1.25);
    const CIInput *inputs[3] = {nullptr, nullptr, nullptr};
    QCOMPARE(clip->inputList(inputs, 3), 3);
    QCOMPARE(inputs[2], clip->item(2)->input());
    QCOMPARE(inputs[2]->trimStart, 60.0);
}

// A new clip can be set up from one made before, as when a clip is edited again. The source is
// taken from the input the earlier clip keeps, so the source row isn't needed for it.
void TestMergedClipItems::clipFromEarlierClip()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    std::unique_ptr<XqTrimItem> earlier(makeClip(&model, source.get(), true, {{0, 10}}));
    XqMediaOutputItem *earlierOutput = XqMergedItem::firstOutput(earlier->outputContainer());
    earlierOutput->setData(QLatin1String(XqVideoModelItem::xqvideo_column_output),
                           QStringLiteral("Typed"), Qt::EditRole);
    earlier->setForceSubtitle(true, true);

    XqTrimItem kept(&model);
    QVERIFY(kept.initFromTrimItem(earlier.get(), true, true, QModelIndex()));
    QCOMPARE(kept.name(), earlier->name());
    QCOMPARE(kept.sourceName(), earlier->sourceName());
    QCOMPARE(mainPath(kept.sourceInputItem()), QStringLiteral("ufile:/v/film.mkv"));
    QCOMPARE(XqMergedItem::firstOutput(kept.outputContainer())->baseName(),
             QStringLiteral("Typed"));
    // Not only the typed name is carried over but also the mark that it was typed. Without the
    // mark the name would count as a generated one.
    QVERIFY(XqMergedItem::firstOutput(kept.outputContainer())->isUserRenamed());
    bool enabled = false;
    bool checked = false;
    kept.isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled && checked);

    // With both flags false the new clip doesn't merge, and its output falls back to the clip's
    // name, Clip-film, instead of "Typed".
    XqTrimItem fresh(&model);
    QVERIFY(fresh.initFromTrimItem(earlier.get(), false, false, QModelIndex()));
    QVERIFY(!fresh.isMergeSegments());
    QCOMPARE(XqMergedItem::firstOutput(fresh.outputContainer())->baseName(), earlier->name());
    QVERIFY(!fresh.initFromTrimItem(nullptr, false, false, QModelIndex()));
    // The source record is the one inside the clip's own source item, the same pointer and not a
    // copy.
    QCOMPARE(kept.srcInput(), kept.sourceInputItem()->input());
}

// Ranges come in as start and end but are stored as start and length: 5 to 15 becomes start 5 and
// length 10, and 30 to 32.5 becomes length 2.5.
void TestMergedClipItems::segmentSetUps()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    std::unique_ptr<XqTrimItem> clip(makeClip(&model, source.get(), false, {{5, 15}}));
    auto *earlier = static_cast<XqTrimMediaItem *>(clip->item(0));
    earlier->setData(QLatin1String(XqVideoModelItem::xqvideo_column_output),
                     QStringLiteral("Typed"), Qt::EditRole);
    QCOMPARE(earlier->input()->trimStart, 5.0);
    QCOMPARE(earlier->input()->trimLength, 10.0);

    // The segments on the stack have the clip as owner and are declared after it, so they are
    // destroyed first. In the other order the clip would try to delete objects it doesn't hold on
    // the heap.
    XqTrimMediaItem kept(&model, clip.get());
    QVERIFY(kept.initFromSegment(earlier, 30, 32.5, true, QModelIndex()));
    QCOMPARE(kept.input()->trimStart, 30.0);
    QCOMPARE(kept.input()->trimLength, 2.5);
    QCOMPARE(kept.firstOutputItem()->baseName(), QStringLiteral("Typed"));
    XqTrimMediaItem renamed(&model, clip.get());
    // The flag decides about the output name: true takes over "Typed", false names the output
    // after the source file again. The trim always comes from the arguments and not from the
    // earlier segment.
    QVERIFY(renamed.initFromSegment(earlier, 0, 1, false, QModelIndex()));
    QCOMPARE(renamed.firstOutputItem()->baseName(), QStringLiteral("film"));
    QVERIFY(!renamed.initFromSegment(nullptr, 0, 1, false, QModelIndex()));

    XqTrimMediaItem fromClip(&model, clip.get());
    // Here the source is the clip itself: the segment is filled from the input the clip keeps, so
    // it gets the file's path and name and not the clip's.
    QVERIFY(fromClip.initFromTrimSource(clip.get(), 40, 50, QModelIndex()));
    QCOMPARE(mainPath(&fromClip), QStringLiteral("ufile:/v/film.mkv"));
    QCOMPARE(fromClip.input()->trimLength, 10.0);
    QCOMPARE(fromClip.firstOutputItem()->baseName(), QStringLiteral("film"));
    QVERIFY(!fromClip.initFromTrimSource(nullptr, 0, 1, QModelIndex()));
    QVERIFY(!fromClip.initFromSource(nullptr, 0, 1, QModelIndex()));
}

void TestMergedClipItems::forcedSubtitlesAreCopied()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    source->setForceSubtitle(true, false);
    std::unique_ptr<XqTrimItem> clip(makeClip(&model, source.get(), false, {{0, 1}}));
    // The two variables start out opposite to the expected answer, so a call that leaves them
    // unwritten fails the test. The setting passes from the source to the clip and to each segment
    // made from the same source.
    bool enabled = false;
    bool checked = true;
    clip->isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled && !checked);
    clip->item(0)->isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled && !checked);

    XqMediaItem target(&model);
    source->setForceSubtitle(true, true);
    copyForceSubtitleSetting(&target, source.get());
    target.isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled && checked);
    // A null on either side makes the copy do nothing: the target keeps its earlier values, and
    // the last call only has to return.
    copyForceSubtitleSetting(&target, nullptr);
    target.isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled && checked);
    copyForceSubtitleSetting(nullptr, source.get());
}

// A segment asks its clip whether it carries an output. Given an owner that is not a clip, it
// finds none and acts like a merged segment: no outputs, no flags, no data, and calls that set or
// check something succeed because there is nothing to do.
void TestMergedClipItems::segmentWithoutClip()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    QObject notAClip;
    XqTrimMediaItem segment(&model, &notAClip);
    QCOMPARE(segment.trimItem(), nullptr);
    QVERIFY(segment.initFromSource(source.get(), 1, 2, QModelIndex()));
    QCOMPARE(segment.itemType(), XqVideoModelItem::Type_TrimMediaItem);
    const char *name = XqVideoModelItem::xqvideo_column_name;
    QVERIFY(!dataOf(&segment, name, Qt::DisplayRole).isValid());
    QVERIFY(
        !dataOf(&segment, XqVideoModelItem::xqvideo_column_trimmed_length, Qt::UserRole).isValid());
    QCOMPARE(flagsOf(&segment, name), 0);
    QVERIFY(!segment.setData(QLatin1String(name), int(Qt::Unchecked), Qt::CheckStateRole));
    // The refused edit left the state alone, which shows that false here means the segment really
    // ignored it.
    QCOMPARE(segment.checkState(), Qt::Checked);
    QVERIFY(!segment.profileIndex().isValid());
    QCOMPARE(segment.outputCount(false), 0);
    QCOMPARE(segment.output(0, false), nullptr);
    QString error;
    QVERIFY(segment.setProfileIndex(QModelIndex(), nullptr, true, true, error));
    QVERIFY(segment.isConvertExecutable(error, QString()));
    QVERIFY(segment.prepareConvert(QString(), nullptr));
    QVERIFY(segment.checkOutputFileNameUsablity(nullptr, segment.firstOutputItem()->baseName()));
    CIInput mark;
    XqWatermarkHelper helper;
    helper.relX = 0.5;
    // Applying a watermark to all needs the clip to reach the other segments. Without one the call
    // returns and this segment's own record stays unchanged too.
    segment.onApplyWatermark2All(&mark, &helper);
    QCOMPARE(segment.input()->waterMark.left, 0);
}

// The same sums as with made-up rows, but with lengths that come from probing a real file. The
// file's exact length isn't known beforehand, so the expected values are built from it and not
// written as numbers.
void TestMergedClipItems::clipFromProbedFile()
{
    MediaFixtures fixtures(m_dir.path());
    const QString file = fixtures.videoMp4();
    QVERIFY2(!file.isEmpty(), qPrintable(fixtures.lastError()));
    XqVideoModel model;
    XqProfileModel profiles;
    model.setProfileModel(&profiles);
    const QModelIndex profile = profiles.defaultIndex();
    XqVideoItem source(&model);
    QString error;
    QVERIFY2(source.loadFile(file, error, false, profile), qPrintable(error));
    // The first range, 0.4 s, is too short and counts as the whole file; the second counts 1 s.
    // The profile is passed along so that the clip can be converted without a further step.
    XqTrimItem *clip = makeClip(&model, &source, true, {{0, 0.4}, {1, 2}}, profile);
    QVERIFY(clip);
    rootOf(model)->insertChildItem(clip, -1);
    clip->renumberSegments();
    QCOMPARE(clip->profileIndex(), profile);
    // The file's whole length for the too short segment, 1 s for the other.
    const double fileLength = source.input()->GetMainInput()->mediaInfo.duration;
    // Makes sure the file is long enough for the sums to mean something: the second range starts
    // at 1 s.
    QVERIFY(fileLength > 1.5);
    QCOMPARE(dataOf(clip, XqVideoModelItem::xqvideo_column_trimmed_length, Qt::UserRole).toDouble(),
             fileLength + 1.0);
    QCOMPARE(dataOf(clip, XqVideoModelItem::xqvideo_column_duration, Qt::DisplayRole).toString(),
             XqMediaInputItem::timeText(2 * fileLength));
    QCOMPARE(dataOf(clip->item(1), XqVideoModelItem::xqvideo_column_resolution, Qt::DisplayRole)
                 .toString(),
             QStringLiteral("320*240"));
    QVERIFY2(clip->isConvertExecutable(error, m_dir.path()), qPrintable(error));
    QVERIFY(clip->prepareConvert(m_dir.path() + QStringLiteral("/out"), nullptr));
    // Only the end of the path is compared: the clip's name followed by the extension the profile
    // gave its output.
    QVERIFY(QString::fromUtf8(clip->output(0, false)->file)
                .endsWith(clip->name()
                          + XqMergedItem::firstOutput(clip->outputContainer())->extension()));
}

void TestMergedClipItems::loaderThreadMoveTakesParts()
{
    // Made on another thread and moved as a whole, the clip and merged item take the
    // objects they made along.
    XqVideoModel model;
    // Both images are asked for here before the worker starts, so their first use happens on this
    // thread and not on the other one.
    model.imgThumbVideoImage();
    model.imgThumbVideoImageSmall();
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    QThread *gui = QThread::currentThread();
    XqTrimItem *clip = nullptr;
    XqMergedItem *merged = nullptr;
    // The lambda holds references to locals of this function, which is sound because the test
    // waits for the thread before it reads them or goes on.
    QThread *worker = QThread::create([&] {
        clip = new XqTrimItem(&model);
        clip->initFromSource(source.get(), true, QModelIndex());
        auto *segment = new XqTrimMediaItem(&model, clip);
        segment->initFromSource(source.get(), 0, 1, QModelIndex());
        clip->appendItem(segment);
        // Qt lets an object be moved only by the thread it lives in, and only if it has no parent,
        // so the worker pushes the finished clip over. QObject children move along; a part made
        // without the clip as its owner would stay behind with a thread that is about to end.
        clip->moveToThread(gui);
        merged = new XqMergedItem(&model);
        merged->setMergedItems({source.get(), source.get()});
        merged->moveToThread(gui);
    });
    worker->start();
    QVERIFY(worker->wait(10000));
    // A QThread must not be deleted while it runs, so this comes after the successful wait.
    delete worker;
    QVERIFY(clip && merged);
    // The parts are checked one by one because each is made in a different place: the source
    // input, the container, the output inside it and the segments or inputs.
    QCOMPARE(clip->sourceInputItem()->thread(), gui);
    QCOMPARE(clip->outputContainer()->thread(), gui);
    QCOMPARE(clip->outputContainer()->item(0)->thread(), gui);
    QCOMPARE(clip->item(0)->thread(), gui);
    QCOMPARE(merged->outputContainer()->thread(), gui);
    QCOMPARE(merged->outputContainer()->item(0)->thread(), gui);
    QCOMPARE(merged->item(0)->thread(), gui);
    QCOMPARE(merged->item(1)->thread(), gui);
    delete clip;
    delete merged;
}

// Watches the parts through QPointers, which turn null when their object is destroyed. Neither
// item is put into the model, so deleting it directly is allowed and what vanishes with it can
// only have been owned by it.
void TestMergedClipItems::ownership()
{
    XqVideoModel model;
    std::unique_ptr<XqMediaItem> source(makeRow<XqMediaItem>(&model, "/v/film.mkv", 100));
    XqTrimItem *clip = makeClip(&model, source.get(), false, {{0, 1}, {1, 2}});
    QPointer<QObject> segment = clip->item(0);
    QPointer<QObject> segmentInput = static_cast<XqMediaItem *>(clip->item(0))->inputItem();
    QPointer<QObject> sourceInput = clip->sourceInputItem();
    QPointer<QObject> outputs = clip->outputContainer();
    QPointer<QObject> output = clip->outputContainer()->item(0);
    delete clip;
    QVERIFY(segment.isNull());
    QVERIFY(segmentInput.isNull());
    QVERIFY(sourceInput.isNull());
    QVERIFY(outputs.isNull());
    QVERIFY(output.isNull());

    // The same source given twice yields two separate inputs. A second output is added so that the
    // container is also a visible row when the item is deleted.
    XqMergedItem *merged = makeMerged(&model, {source.get(), source.get()});
    merged->addOutputItem();
    QPointer<QObject> input = merged->item(0);
    QPointer<QObject> node = merged->outputContainer();
    QPointer<QObject> added = merged->outputContainer()->item(1);
    delete merged;
    QVERIFY(input.isNull());
    QVERIFY(node.isNull());
    QVERIFY(added.isNull());

    // A segment taken out of its clip outlives it and no longer reaches it.
    XqTrimItem *owner = makeClip(&model, source.get(), false, {{0, 1}, {1, 2}});
    XqVideoModelItem *taken = owner->item(1);
    QVERIFY(owner->removeChildItem(taken));
    // Leaving the tree and leaving the QObject owner are two steps. The parent is cleared before
    // the clip is deleted, since a QObject deletes the children it still has and taken would go
    // with it.
    taken->setParent(nullptr);
    delete owner;
    // The segment finds its clip through its owner, so after the parent is cleared it reports none
    // instead of a dangling pointer, and its cells are empty.
    QCOMPARE(static_cast<XqTrimMediaItem *>(taken)->trimItem(), nullptr);
    QVERIFY(!taken->data(QLatin1String(XqVideoModelItem::xqvideo_column_name), Qt::DisplayRole)
                 .isValid());
    delete taken;
}

QTEST_MAIN(TestMergedClipItems)
#include "tst_mergedclipitems.moc"
