// Outputs and apply-to-all: further outputs, one profile, picture effect or watermark
// given to every item, the list of items that refused, and the silent fall-back when a
// profile is deleted.
#include "editfixtures.h"

#include "dialogdriver.h"

#include <bqdialogbase.h>
#include <bqmessagebox.h>
#include <bqresourcemgr.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;

namespace {
// The null entry marks the end of the list, since a plain pointer to the array carries no length.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// The result is compared with indexes from the fixture's own profile model. Model indexes are
// equal only within one model, so an index from another ListFixture would never match.
QModelIndex profileOf(XqVideoModelItem *item)
{
    return item->profileIndex();
}
} // namespace

// Each test builds its own ListFixture, so rows and profile models are not shared. What the tests
// do share is the temporary folder and the static message-box records, which init() clears.
class TestApplyAll : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // QtTest finds the data function by adding "_data" to the test's name, so the two must be
    // renamed together. The test then runs once per data row.
    void addOutput_data();
    void addOutput();
    void profileRelatedInputOutput_data();
    void profileRelatedInputOutput();
    void profileToAll();
    void profileToAllIsAdjustedToTheGivenItem();
    void profileToAllWithoutRefusalsShowsNothing();
    void profileToAllOfNoProfileChangesNothing();
    void effectToAll();
    void watermarkToAll();
    void deletedProfileFallsBackSilently();

private:
    // Lives as long as the test object, so whatever one test writes there is still present for the
    // next. Qt deletes the folder when the object goes.
    QTemporaryDir m_dir;
};

void TestApplyAll::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    // Message boxes are answered with Ok by this function, so a refusal does not wait for a user.
    // The messages are still recorded, and the tests below count them.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

void TestApplyAll::init()
{
    // The records are static and would otherwise carry over, which would break the tests that
    // expect an exact number of messages or none.
    BqMessageBox::clearRecords();
}

// The first column is a key into the map that addOutput builds. "none" is left out of that map on
// purpose and stands for an invalid index.
void TestApplyAll::addOutput_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("added");
    QTest::newRow("a file row") << "file" << true;
    QTest::newRow("a file row with two outputs") << "two" << true;
    QTest::newRow("a DVD title") << "title" << true;
    QTest::newRow("a merged item") << "merged" << true;
    QTest::newRow("a segment of a clip that does not merge") << "segment" << true;
    QTest::newRow("a segment of a merging clip") << "merging segment" << false;
    QTest::newRow("a merging clip") << "merging clip" << false;
    QTest::newRow("a disc node") << "disc" << false;
    QTest::newRow("an output row") << "output" << false;
    QTest::newRow("an invalid index") << "none" << false;
}

// Builds one row of each kind for every data row, then asks for a further output on the chosen
// one. The return value, the insert signal and the output count must all agree.
void TestApplyAll::addOutput()
{
    QFETCH(QString, row);
    QFETCH(bool, added);
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kNameColumn);
    // Attached before any row is added, so the insertions made by the fixture are checked for
    // model consistency too. In this mode a violation is reported as a test failure.
    QAbstractItemModelTester tester(&f.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoItem *file = f.addFile("/v/a.mp4", 10);
    XqVideoItem *two = f.addFile("/v/b.mp4", 10);
    two->addOutputItem();
    XqDVDItem *disc = f.addDisc({0});
    XqMergedItem *merged = f.makeMerged({file, two});
    rootOf(f.model)->insertChildItem(merged, -1);
    XqTrimItem *clip = f.makeClip(file, false, {{0, 2}});
    rootOf(f.model)->insertChildItem(clip, -1);
    XqTrimItem *merging = f.makeClip(file, true, {{0, 2}});
    rootOf(f.model)->insertChildItem(merging, -1);
    const QMap<QString, XqVideoModelItem *> rows {
        {"file", file},
        {"two", two},
        {"title", disc->item(0)},
        {"merged", merged},
        {"segment", clip->item(0)},
        {"merging segment", merging->item(0)},
        {"merging clip", merging},
        {"disc", disc},
        {"output", two->outputContainer()->item(0)},
    };
    // An unknown key yields null, which becomes an invalid index and skips the output count at the
    // end.
    XqVideoModelItem *item = rows.value(row);
    const QModelIndex index = item ? f.indexOf(item) : QModelIndex();
    const int outputsBefore = item ? item->outputCount(false) : 0;
    // Created after all the fixture rows are in place, so it counts only the insertions made by
    // addItemOutput.
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(f.model.addItemOutput(index), added);
    QCOMPARE(inserted.count(), added ? 1 : 0);
    // The count is relative because the rows start differently: "file" goes from one output to
    // two, "two" from two to three. A refused row must keep its number.
    if (item)
        QCOMPARE(item->outputCount(false), outputsBefore + (added ? 1 : 0));
}

// The last column is the path of the input expected back. It is left empty where nothing is found,
// as the test reads it only on success.
void TestApplyAll::profileRelatedInputOutput_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("input");
    QTest::newRow("a file row") << "file" << true << "/v/plain.mp4";
    QTest::newRow("a row with two outputs") << "two" << false << "";
    QTest::newRow("a merged item of a 3D and a plain source") << "mixed" << true << "/v/plain.mp4";
    QTest::newRow("a merged item of 3D sources") << "all 3D" << true << "/v/stereo.mkv";
    QTest::newRow("a merging clip") << "merging clip" << true << "/v/plain.mp4";
    QTest::newRow("a clip that does not merge") << "clip" << false << "";
    QTest::newRow("a disc node") << "disc" << false << "";
    QTest::newRow("nothing") << "none" << false << "";
}

// Looks up the one input and output pair that a profile choice for an item relates to. Items
// without a single such pair, such as a row with two outputs or a clip that does not merge, must
// report that nothing was found.
void TestApplyAll::profileRelatedInputOutput()
{
    QFETCH(QString, item);
    QFETCH(bool, found);
    QFETCH(QString, input);
    ListFixture f(m_dir.path());
    XqVideoItem *stereo = f.addFile("/v/stereo.mkv", 10);
    // Marked as 3D before the merged items are made, so that these are built from sources that
    // already carry the mark.
    stereo->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    XqVideoItem *stereo2 = f.addFile("/v/stereo2.mkv", 10);
    stereo2->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    XqVideoItem *plain = f.addFile("/v/plain.mp4", 10);
    XqVideoItem *two = f.addFile("/v/two.mp4", 10);
    two->addOutputItem();
    // In "mixed" the plain file comes second and is still the expected input, so a source that is
    // not 3D goes before an earlier 3D one. In "all 3D" there is no plain source and the first is
    // expected.
    const QMap<QString, XqVideoModelItem *> items {
        {"file", plain},
        {"two", two},
        {"mixed", f.makeMerged({stereo, plain})},
        {"all 3D", f.makeMerged({stereo, stereo2})},
        {"merging clip", f.makeClip(plain, true, {{1, 2}})},
        {"clip", f.makeClip(plain, false, {{1, 2}})},
        {"disc", f.addDisc({0})},
    };
    XqVideoModelItem *given = items.value(item);
    // Both start as null, so the check on the input below proves that the call filled it in.
    CIInput *in = nullptr;
    COOutput *out = nullptr;
    QCOMPARE(f.model.getProfileRelatedInputOutput(given, in, out), found);
    if (found) {
        QVERIFY(in);
        QCOMPARE(XqVideoModel::comparablePath(in->GetMainInput()->pathName()), input);
        QCOMPARE(out, given->output(0, false));
    }
    // makeClip does not insert its clips into the model, so they are deleted here, while the
    // fixture and its model still exist.
    for (const char *loose : {"merging clip", "clip"})
        delete items.value(QString::fromLatin1(loose));
}

// Applies a DV profile, which needs video, to a list holding every kind of row. Items with video
// must take it, the given item must be skipped, and the two songs must refuse and appear together
// in one dialog.
void TestApplyAll::profileToAll()
{
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kNameColumn);
    XqVideoItem *given = f.addFile("/v/given.mp4", 10);
    XqVideoItem *plain = f.addFile("/v/plain.mp4", 10);
    XqVideoItem *two = f.addFile("/v/two.mp4", 10);
    two->addOutputItem();
    XqVideoItem *song = f.addFile("/a/song.flac", 10, Mp3Audio, false, true);
    XqDVDItem *disc = f.addDisc({2});
    XqCUEItem *sheet = f.addSheet("/a/album.flac", {30});
    XqMergedItem *merged = f.makeMerged({given, plain});
    rootOf(f.model)->insertChildItem(merged, -1);
    XqTrimItem *clip = f.makeClip(plain, false, {{0, 2}});
    rootOf(f.model)->insertChildItem(clip, -1);
    const QModelIndex dv = f.profile(DvNtsc);
    const QModelIndex mp4 = f.profile(Mp4SameAsSource);
    const QModelIndex mp3 = f.profile(Mp3Audio);

    DialogDriver driver;
    QList<ShownList> shown;
    // The handler has to be registered before the profile is applied, because the failure list is
    // shown during that call. It writes into the local list by reference.
    recordFailureLists(driver, shown);
    QSignalSpy cannotMerge(&f.model, &XqVideoModel::connotmerge);
    f.model.applyProfile2All(dv, given, nullptr);

    // Every item but the given one takes the profile; a row with two outputs takes it
    // through each of its outputs, and is not counted as a refusal.
    QCOMPARE(profileOf(given), mp4);
    // The merged item below has the given item among its sources and still takes the profile, so
    // only the given row itself is skipped.
    QCOMPARE(profileOf(plain), dv);
    for (XqMediaOutputItem *output : outputsOf(two->outputContainer()))
        QCOMPARE(output->profileIndex(), dv);
    QCOMPARE(profileOf(disc->item(0)), dv);
    auto *title = static_cast<XqDVDTitleItem *>(disc->item(0));
    // The second of the two chapters is checked, which shows that the profile goes down through
    // the chapter node and past its first child.
    QCOMPARE(profileOf(title->existingChapterContainer()->item(1)), dv);
    QCOMPARE(profileOf(merged), dv);
    QCOMPARE(profileOf(clip->item(0)), dv);
    // The songs refuse and keep what they had.
    QCOMPARE(profileOf(song), mp3);
    QCOMPARE(profileOf(sheet->item(0)), mp3);

    // Two items refuse, but the dialog appears once, with one table row for each of them.
    QCOMPARE(driver.seen(), QStringList {"XqFileCannotConvertDlg"});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("Profile"));
    QCOMPARE(shown[0].text, QString("Failed to set profile for the following file(s):"));
    // Compared letter for letter with the text shown, so a change to that message has to be
    // repeated here. The placeholder takes the item's name.
    const QString reason = "The file \"%1\" doesn't have video stream, DV Profile needs video "
                           "stream exsiting, so it can't be converted.";
    // Read from the model instead of being written out, because the same name is expected in both
    // table columns.
    const QString track = itemName(sheet->item(0));
    QCOMPARE(
        shown[0].rows,
        QStringList({"song.flac | " + reason.arg("song.flac"), track + " | " + reason.arg(track)}));
    // Emitted once for the whole run, not once per refusing item.
    QCOMPARE(cannotMerge.count(), 1);
    // Each refusing item showed its own message as well.
    QCOMPARE(BqMessageBox::records().size(), 2);
}

// Passing an item to applyProfile2All changes the result: a profile that keeps the source's size
// takes on the size set in that item's output. The same profile is applied with and without the
// item to show both results.
void TestApplyAll::profileToAllIsAdjustedToTheGivenItem()
{
    ListFixture f(m_dir.path());
    XqVideoItem *given = f.addFile("/v/given.mp4", 10);
    XqVideoItem *other = f.addFile("/v/other.mp4", 10);
    QString error;
    // The given item's output was set to 720p; the same kind of profile carries its size.
    QVERIFY(given->setProfileIndex(f.profile(2), nullptr, true, true, error));
    QCOMPARE(given->output(0, false)->width, 1280);
    DialogDriver driver;

    // The profile itself sets no size. The 1280 x 720 found on the other row comes from the given
    // item's output.
    f.model.applyProfile2All(f.profile(Mp4SameAsSource), given, nullptr);
    QCOMPARE(other->output(0, false)->width, 1280);
    QCOMPARE(other->output(0, false)->height, 720);

    // Without an item the profile goes as it is (keep the source's size).
    f.model.applyProfile2All(f.profile(Mp4SameAsSource), nullptr, nullptr);
    // A width of 0 means that the source's size is kept. With no item given none is skipped, so
    // the first row loses its 1280 as well.
    QCOMPARE(other->output(0, false)->width, 0);
    QCOMPARE(given->output(0, false)->width, 0);
    QVERIFY(driver.seen().isEmpty());
}

// The second row has two outputs. Such a row takes the profile through its outputs and must not be
// listed as a failure, so no dialog, signal or message may appear.
void TestApplyAll::profileToAllWithoutRefusalsShowsNothing()
{
    ListFixture f(m_dir.path());
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    f.addFile("/v/b.mp4", 10)->addOutputItem();
    DialogDriver driver;
    QSignalSpy cannotMerge(&f.model, &XqVideoModel::connotmerge);
    f.model.applyProfile2All(f.profile(DvNtsc), nullptr, nullptr);
    QCOMPARE(profileOf(a), f.profile(DvNtsc));
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(cannotMerge.count(), 0);
    QVERIFY(BqMessageBox::records().isEmpty());
}

// Both calls must leave the row's profile as it was and open no dialog. The category index is
// valid, so checking the index for validity alone would not be enough.
void TestApplyAll::profileToAllOfNoProfileChangesNothing()
{
    ListFixture f(m_dir.path());
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    DialogDriver driver;
    f.model.applyProfile2All(QModelIndex(), nullptr, nullptr);
    // A category is no profile either.
    f.model.applyProfile2All(f.profile(DvNtsc).parent(), nullptr, nullptr);
    QCOMPARE(profileOf(a), f.profile(Mp4SameAsSource));
    QVERIFY(driver.seen().isEmpty());
}

// Covers which rows receive picture effects and volume. The picture effects reach every level that
// has video, while the volume reaches only first-level inputs with audio, including a clip's
// source.
void TestApplyAll::effectToAll()
{
    ListFixture f(m_dir.path());
    XqVideoItem *file = f.addFile("/v/a.mp4", 10);
    XqVideoItem *song = f.addFile("/a/song.flac", 10, Mp3Audio, false, true);
    XqVideoItem *silent = f.addFile("/v/silent.mp4", 10, Mp4SameAsSource, true, false);
    XqDVDItem *disc = f.addDisc({2});
    auto *title = static_cast<XqDVDTitleItem *>(disc->item(0));
    XqMergedItem *merged = f.makeMerged({file, silent});
    rootOf(f.model)->insertChildItem(merged, -1);
    XqTrimItem *clip = f.makeClip(file, false, {{0, 2}});
    rootOf(f.model)->insertChildItem(clip, -1);

    // The values differ from those of an untouched input, which are brightness 0 and volume 256 in
    // the checks below, so each check can tell a changed row from an unchanged one.
    CIInput source;
    source.effectV.brightness = 30;
    source.effectV.deinterlace = 1;
    source.effectA.volume = 128;
    source.SetInputControl(CIInputControl_EffectV | CIInputControl_EffectA);
    f.model.applyEffect2All(&source, true);

    auto effectOf = [](CIInput *input) { return input->effectV.brightness; };
    // Masks out the other control bits, so settings unrelated to effects cannot disturb the
    // comparisons.
    auto bitsOf = [](CIInput *input) {
        return input->GetInputControl() & (CIInputControl_EffectV | CIInputControl_EffectA);
    };
    const int both = CIInputControl_EffectV | CIInputControl_EffectA;
    // First level: effects on video, volume on audio, each with its control bit.
    QCOMPARE(effectOf(file->input()), 30.0);
    QCOMPARE(file->input()->effectV.deinterlace, 1);
    QCOMPARE(file->input()->effectA.volume, 128);
    QCOMPARE(bitsOf(file->input()), both);
    QCOMPARE(effectOf(song->input()), 0.0);
    QCOMPARE(song->input()->effectA.volume, 128);
    QCOMPARE(bitsOf(song->input()), int(CIInputControl_EffectA));
    // Without an audio stream the volume stays at 256 and the audio bit stays clear, although the
    // picture effects are taken.
    QCOMPARE(silent->input()->effectA.volume, 256);
    QCOMPARE(bitsOf(silent->input()), int(CIInputControl_EffectV));
    // The clip's source counts as a first-level input.
    QCOMPARE(effectOf(clip->srcInput()), 30.0);
    QCOMPARE(clip->srcInput()->effectA.volume, 128);
    // Below the first level: the effects only.
    QCOMPARE(effectOf(title->input()), 30.0);
    QCOMPARE(title->input()->effectA.volume, 256);
    QCOMPARE(bitsOf(title->input()), int(CIInputControl_EffectV));
    CIInput *chapter = title->existingChapterContainer()->item(1)->input();
    QCOMPARE(effectOf(chapter), 30.0);
    QCOMPARE(chapter->effectA.volume, 256);
    QCOMPARE(effectOf(merged->inputItem(0)->input()), 30.0);
    QCOMPARE(merged->inputItem(0)->input()->effectA.volume, 256);
    QCOMPARE(effectOf(clip->item(0)->input()), 30.0);
    QCOMPARE(clip->item(0)->input()->effectA.volume, 256);

    // An edit that turned the effects off takes them off everywhere; the given input
    // itself is left alone.
    CIInput off;
    // The source here is the input of a row in the list, so the call meets its own source among
    // the targets. Its bits must survive that.
    f.model.applyEffect2All(file->input(), false);
    QCOMPARE(bitsOf(file->input()), both);
    f.model.applyEffect2All(&off, false);
    QCOMPARE(effectOf(file->input()), 0.0);
    // Passing false leaves the audio side alone: the bits go from both to the audio one only,
    // although the source has neither set.
    QCOMPARE(bitsOf(file->input()), int(CIInputControl_EffectA));
    // Nothing is checked afterwards; the call with a null source only has to return.
    f.model.applyEffect2All(nullptr, true);
}

// A watermark comes in two parts, the settings on an input and the picture with its placement on a
// helper. Both must reach every input that has video, including chapters, merged sources and the
// clip's source.
void TestApplyAll::watermarkToAll()
{
    ListFixture f(m_dir.path());
    XqVideoItem *file = f.addFile("/v/a.mp4", 10);
    XqVideoItem *song = f.addFile("/a/song.flac", 10, Mp3Audio, false, true);
    XqDVDItem *disc = f.addDisc({2});
    auto *title = static_cast<XqDVDTitleItem *>(disc->item(0));
    XqMergedItem *merged = f.makeMerged({file, title});
    rootOf(f.model)->insertChildItem(merged, -1);
    XqTrimItem *clip = f.makeClip(file, true, {{0, 2}, {3, 4}});
    rootOf(f.model)->insertChildItem(clip, -1);

    const QString picture = m_dir.filePath("mark.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // Starts from the defaults and changes only what the test needs. The placement values are
    // fractions of the frame, not pixels.
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.enabled = true;
    mark.isText = false;
    mark.picturePath = picture;
    mark.relX = 0.5;
    mark.relW = 0.25;
    mark.relH = 0.25;
    CIInput source;
    // Transparency is set on the input and the picture on the helper, so the check below looks at
    // one value from each and fails if either part is not carried over.
    source.waterMark.transparency = 30;

    // Nothing without either of the two.
    f.model.applyWatermark2All(nullptr, &mark);
    f.model.applyWatermark2All(&source, nullptr);
    QVERIFY(!file->input()->waterMark.hasFile());

    f.model.applyWatermark2All(&source, &mark);
    auto marked = [&picture](CIInput *input) {
        return input->waterMark.fileName() == picture && input->waterMark.transparency == 30;
    };
    QVERIFY(marked(file->input()));
    QVERIFY(marked(title->input()));
    QVERIFY(marked(title->existingChapterContainer()->item(0)->input()));
    QVERIFY(marked(merged->inputItem(0)->input()));
    QVERIFY(marked(merged->inputItem(1)->input()));
    QVERIFY(marked(clip->srcInput()));
    // Placed in the output frame: the file keeps the source's size (320 x 240).
    QCOMPARE(file->input()->waterMark.left, 160);
    // In a frame 320 wide, relX 0.5 gives a left edge of 160 and relW 0.25 gives a width of 80.
    QCOMPARE(file->input()->waterMark.width, 80);
    // A song has no picture to mark.
    QVERIFY(!song->input()->waterMark.hasFile());
}

// Deletes a user profile that two rows are using. The library's default needs video, so the row
// with video falls back to it, while the song has to end up with something else.
void TestApplyAll::deletedProfileFallsBackSilently()
{
    const QString library = writeDvOnlyLibrary(m_dir.path());
    QVERIFY(!library.isEmpty());
    ListFixture f(m_dir.path(), library);
    // Copied by value, so the new user profile is made from a separate object and not from a
    // pointer into the model it is added to.
    XqProfileItem mine = *f.profiles.profileByModelIndex(f.profile(Mp3Audio));
    const QModelIndex user = f.profiles.addUserProfile("Mine", mine);
    QVERIFY(user.isValid());
    XqVideoItem *video = f.addFile("/v/a.mp4", 10, Mp3Audio);
    XqVideoItem *song = f.addFile("/a/song.flac", 10, Mp3Audio, false, true);
    QString error;
    // Both rows accept the user profile, as it is a copy of the MP3 one and both have audio. This
    // puts them in the same state before the deletion.
    QVERIFY(video->setProfileIndex(user, nullptr, false, true, error));
    QVERIFY(song->setProfileIndex(user, nullptr, false, true, error));

    QVERIFY(f.profiles.deleteUserProfile(user));
    // Checked directly after the deletion, so the rows must have been moved during that call. The
    // index of the deleted profile is not used again.
    QCOMPARE(profileOf(video), f.defaultProfile());
    // The default DV profile needs a video stream: the song refuses it, and nobody is
    // asked anything while a profile is being deleted.
    QVERIFY(profileOf(song) != f.defaultProfile());
    QVERIFY(BqMessageBox::records().isEmpty());
}

// Supplies main() with an application object, which the dialogs need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestApplyAll)
#include "tst_applyall.moc"
