// Media rows, their outputs and output node, and the video row: ownership and threads,
// row shape and its announcements, profile choice, column answers and edits, unique
// output names, estimates, convertibility, preparation for conversion with every
// overwrite answer, and the GPU encoder flags.
#include "xqconversionprompts.h"
#include "xqconvertfileoverwritedlg.h"
#include "xqcuemediaitem.h"
#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <Hostkit>
#include <MediaEngine>
#include <XqProfile>
#include <dialogdriver.h>
#include <mediafixtures.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using Key = const char *;
// Makes `const char *` a type that QVariant can hold, which `keysOf()` needs to take the column
// key back out of the signal arguments a QSignalSpy has stored.
Q_DECLARE_METATYPE(Key)

namespace {
// Taken from the constants of the model item itself, so the tests and the model use the same
// column keys. They are plain C strings; where an item expects a QString, the tests convert them.
const char *const kName = XqVideoModelItem::xqvideo_column_name;
const char *const kProfile = XqVideoModelItem::xqvideo_column_profile;
const char *const kOutput = XqVideoModelItem::xqvideo_column_output;
const char *const kType = XqVideoModelItem::xqvideo_column_3dflags;

// Builds the media information of a source without any file behind it. A stream that is not asked
// for is missing altogether, which is how the tests get a silent film or a sound-only source. The
// frame rate is a fraction: the GPU tests pass 23975 over 1000 for 23.975 frames per second.
AVFileMediaInfo info(bool video, bool audio, double duration = 10, int rateNum = 25,
                     int rateDen = 1)
{
    AVFileMediaInfo i;
    i.duration = duration;
    if (video) {
        AVVideoInfo v;
        v.width = 640;
        v.height = 480;
        v.frameRateNum = rateNum;
        v.frameRateDen = rateDen;
        i.replaceVideoStream({v});
    }
    if (audio) {
        AVAudioInfo a;
        a.channels = 2;
        // The codec name is a fixed character array; qstrncpy cuts at its size and still writes
        // the terminator.
        qstrncpy(a.codecName, "aac", sizeof(a.codecName));
        i.replaceAudioStream({a});
    }
    return i;
}

// Leaves a one-byte file, enough for a test that needs an existing output file. The content is
// written out when `f` closes at the end of the scope. QVERIFY only leaves this helper: if the
// open fails, the failure is recorded but the calling test goes on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Lists the column keys in the order in which they were announced, so comparing with a literal
// list checks both the set of columns and their sequence. It reads the first argument of each
// signal, so it fits only spies on a signal that starts with a key.
QStringList keysOf(const QSignalSpy &spy)
{
    QStringList keys;
    for (const QList<QVariant> &args : spy)
        keys << QString::fromLatin1(args.at(0).value<Key>());
    return keys;
}
} // namespace

// Each test function, and each data row of one, gets a new list model from `init()`, while the
// profile model is built once and shared. A test that adds a profile of its own therefore removes
// it again before it ends.
class TstMediaRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowPartsAreQtChildren();
    void rowBuiltOnAnotherThreadMovesWhole();
    void rowShapeAndAnnouncements();
    void lastOutputStays();
    void movesKeepNodeShown();
    void noAnnouncementOutsideTreeOrThread();
    void announcementsInTree();

    void profileFillsRecord();
    void ownerRefusalChangesNothing();
    void rowColumns();
    void outputColumns();
    void outputNodeColumns();
    void uniqueOutputNames();
    void userNames();
    void checkStates();

    void estimates_data();
    void estimates();
    void convertExecutable_data();
    void convertExecutable();

    void outputBaseNames_data();
    void outputBaseNames();
    void madeNamesFitAFileName_data();
    void madeNamesFitAFileName();
    void videoRowLoadsFile();

    void prepareWithoutConflict();
    void prepareAnswers_data();
    void prepareAnswers();
    void prepareAsksThroughThePromptHook();
    void prepareRenamesAgain();
    void prepareToAllAnswers();
    void prepareNeverOverwritesListedInput_data();
    void prepareNeverOverwritesListedInput();
    void prepareWithoutProfile();
    void prepareOverlongPath();
    void prepareProfileGone();

    void gpuFlags_data();
    void gpuFlags();
    void gpuFlagWholeOrNot_data();
    void gpuFlagWholeOrNot();

private:
    QModelIndex addProfile(const QString &name, const XqProfileItem &profile);
    // Makes a row that belongs to no tree. The caller must either delete it or insert it into the
    // model; `addRow()` does the latter.
    XqVideoItem *newRow(const QString &path, const QModelIndex &profile,
                        const AVFileMediaInfo &media = info(true, true));
    XqVideoItem *addRow(const QString &path, const QModelIndex &profile,
                        const AVFileMediaInfo &media = info(true, true));
    QString outputFolder();

    // Members are destroyed in reverse order, so the list model goes before the profile model it
    // holds a pointer to, and the temporary folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<XqProfileModel> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    // Plain indexes, not persistent ones: they are not adjusted when rows of the profile model
    // shift. The profiles they name are added first and stay for the whole run.
    QModelIndex m_mp4;
    QModelIndex m_audio;
    // Not reset between tests, so a folder name is not used twice in one run.
    int m_folderCount = 0;
};

// Runs once, before the first test. The two profiles made here are the ground for most expected
// values: an MP4 profile with every video and audio value set, and a sound-only MP3 profile that
// leaves the picture size unset.
void TstMediaRows::initTestCase()
{
    qRegisterMetaType<Key>("const char*");
    QVERIFY(m_dir.isValid());
    // Keeps temporary output below the test's own folder, which QTemporaryDir removes at the end.
    BqSettings::instance()->setApplicationParam(QStringLiteral("Folders/outputTempDir"),
                                                m_dir.filePath(QStringLiteral("temp")));
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    XqProfileItem mp4;
    mp4.setExtension(QStringLiteral(".mp4"));
    // The spaces around the format name and around the extra parameters below are deliberate.
    // `profileFillsRecord()` checks that the format reaches the record trimmed, and
    // `prepareWithoutConflict()` that the parameters are trimmed only when the conversion is
    // prepared.
    mp4.setFormatName(QStringLiteral(" mp4 "));
    mp4.setVideoCodecName(QStringLiteral("libx264"));
    mp4.setWidth(1280);
    mp4.setHeight(720);
    // Frame rates of profiles are in thousandths: 25000 is 25 frames per second.
    mp4.setFrameRate(25000);
    mp4.setVideoBitRate(2500);
    mp4.setAspect(16, 9);
    mp4.setAudioCodecName(QStringLiteral("aac"));
    mp4.setAudioSampleRate(48000);
    mp4.setAudioBitRate(128);
    mp4.setAudioChannels(2);
    mp4.setExtraParams(QStringLiteral(" -tune film "));
    m_mp4 = addProfile(QStringLiteral("MP4 Test"), mp4);
    XqProfileItem mp3;
    mp3.setExtension(QStringLiteral(".mp3"));
    mp3.setFormatName(QStringLiteral("mp3"));
    // Marks the profile as sound only. This is what sets `audioOnly` in the record and what makes
    // a source without sound refuse the profile.
    mp3.setAudioOutput(true);
    mp3.setAudioCodecName(QStringLiteral("libmp3lame"));
    m_audio = addProfile(QStringLiteral("MP3 Test"), mp3);
}

// Qt Test calls this before every test function and every data row. Message boxes are answered
// with Ok at once, so none can block the run, and the record list is emptied so that tests can
// count boxes from zero. `prepareToAllAnswers()` also calls it directly to start again with a new
// model.
void TstMediaRows::init()
{
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(m_profiles.get());
    // The list ends with a null pointer. Being static, it outlives the model, whatever the model
    // keeps of it. With a single column shown, an item is found in the model at column 0.
    static const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    m_model->setShownColumns(columns);
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    BqMessageBox::clearRecords();
}

// Runs after every test, also after a failed one, so forced GPU answers and dialog hooks do not
// reach the next test. The model is destroyed first, while the message box responder is still in
// place.
void TstMediaRows::cleanup()
{
    m_model.reset();
    BqMessageBox::clearResponder();
    BqDialogBase::clearExecHook();
    // An empty optional takes the forced answer away again; `false` would still force one.
    MediaEngine::forceCUDASystemSupported(std::nullopt);
    MediaEngine::forceATISystemSupported(std::nullopt);
}

// Stops the whole run when the profile cannot be added. QVERIFY cannot be used here, because it
// expands to a plain `return;` and this function returns a value.
QModelIndex TstMediaRows::addProfile(const QString &name, const XqProfileItem &profile)
{
    const QModelIndex index = m_profiles->addUserProfile(name, profile);
    if (!index.isValid())
        qFatal("cannot add a test profile");
    return index;
}

// Fills the row from made-up media information and an empty image, so `path` need not exist; only
// its text matters, for the shown name and for the output name.
XqVideoItem *TstMediaRows::newRow(const QString &path, const QModelIndex &profile,
                                  const AVFileMediaInfo &media)
{
    auto *row = new XqVideoItem(m_model.get());
    if (!row->setLoadedFile(path, profile, media, QImage(), false))
        qFatal("cannot set up a test row");
    return row;
}

// The order matters: output names are compared with those of the other rows in the tree, so the
// row must be inserted before `makeOutputNamesUsable()` can find a clash. A second "Movie" becomes
// "Movie(1)" in this step.
XqVideoItem *TstMediaRows::addRow(const QString &path, const QModelIndex &profile,
                                  const AVFileMediaInfo &media)
{
    XqVideoItem *row = newRow(path, profile, media);
    m_model->virtualRootItem()->insertChildItem(row, -1);
    row->makeOutputNamesUsable();
    return row;
}

// Gives every call a new, empty folder, so an output file made by one test or data row cannot
// cause an overwrite question in another.
QString TstMediaRows::outputFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("out%1").arg(++m_folderCount));
    QDir().mkpath(folder);
    return folder;
}

// Two kinds of parent are told apart here. The QObject parent decides lifetime and thread, and for
// the input, the output node and all outputs it is the media row. `parentItem()` gives the place
// in the tree, where an output hangs below the output node instead.
void TstMediaRows::rowPartsAreQtChildren()
{
    // Owns the row, which is deleted with it at the end of this function, before `cleanup()`
    // destroys the model the row refers to.
    QObject owner;
    auto *row = new XqMediaItem(m_model.get(), &owner);
    QCOMPARE(row->parent(), &owner);
    QCOMPARE(row->inputItem()->parent(), row);
    QCOMPARE(row->outputContainer()->parent(), row);
    QCOMPARE(row->firstOutputItem()->parent(), row);
    QVERIFY(row->addOutputItem());
    XqVideoModelItem *second = row->outputContainer()->item(1);
    QCOMPARE(second->parent(), row);
    QCOMPARE(static_cast<XqMediaOutputItem *>(second)->mediaItem(), row);
    QCOMPARE(row->inputItem()->parentItem(), row);
    QCOMPARE(row->outputContainer()->parentItem(), row);
    QCOMPARE(second->parentItem(), row->outputContainer());
}

// A file may be loaded on a worker thread and its row handed over afterwards. `moveToThread()`
// takes QObject children along, so this works only because every part of a row is a child of the
// row.
void TstMediaRows::rowBuiltOnAnotherThreadMovesWhole()
{
    QThread *gui = QThread::currentThread();
    XqVideoItem *row = nullptr;
    XqVideoModel *model = m_model.get();
    const QModelIndex profile = m_mp4;
    std::unique_ptr<QThread> loader(QThread::create([&]() {
        row = new XqVideoItem(model);
        row->setLoadedFile(QStringLiteral("/m/threaded.mp4"), profile, info(true, true), QImage(),
                           false);
        // Added before the move, so the second output too has to change thread with the row.
        row->addOutputItem();
        // Must be called on the thread that owns the row now, so the worker gives the row away
        // itself. Qt also refuses to move an object that has a parent, which is why the row is
        // built without one.
        row->moveToThread(gui);
    }));
    loader->start();
    // `row` is written by the worker without a lock; waiting for the thread to end is what allows
    // it to be read below.
    QVERIFY(loader->wait(10000));
    QVERIFY(row);
    QCOMPARE(row->thread(), gui);
    QCOMPARE(row->inputItem()->thread(), gui);
    QCOMPARE(row->outputContainer()->thread(), gui);
    QCOMPARE(row->outputContainer()->item(0)->thread(), gui);
    QCOMPARE(row->outputContainer()->item(1)->thread(), gui);
    m_model->virtualRootItem()->insertChildItem(row, -1);
}

// Follows the row from one output to three and back. With a single output the output node is not
// shown and the row has no children; from two outputs on, the node is the row's only child and the
// outputs are listed below it.
void TstMediaRows::rowShapeAndAnnouncements()
{
    // Checks the consistency of the model at every change it announces and reports a violation as
    // a failure of this test.
    QAbstractItemModelTester tester(m_model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mp4"), m_mp4);
    const QModelIndex rowIndex = m_model->index(0, 0);
    QCOMPARE(m_model->rowCount(rowIndex), 0);
    QCOMPARE(row->itemCount(), 0);
    QVERIFY(!row->item(1));
    // The node knows its place, 0, even while `itemCount()` is 0 and hides it. The input item has
    // no place among the children at all, hence -1.
    QCOMPARE(row->itemIndex(row->outputContainer()), 0);
    QCOMPARE(row->itemIndex(row->inputItem()), -1);

    // The spies are made after the row was added, so they count only what adding and removing
    // outputs announces.
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(row->addOutputItem());
    // One output became two: the output node appears as the row's child.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].at(0).toModelIndex(), rowIndex);
    QCOMPARE(inserted[0].at(1).toInt(), 0);
    // The row's own cells change along with the insertion: with two outputs it no longer answers
    // for the output name and the profile, as `rowColumns()` shows.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_model->rowCount(rowIndex), 1);
    const QModelIndex nodeIndex = m_model->index(0, 0, rowIndex);
    QCOMPARE(m_model->rowCount(nodeIndex), 2);

    // The node is already visible, so the third output is announced below the node, at position 2,
    // and not below the media row.
    QVERIFY(row->addOutputItem());
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1].at(0).toModelIndex(), nodeIndex);
    QCOMPARE(inserted[1].at(1).toInt(), 2);
    QCOMPARE(m_model->rowCount(nodeIndex), 3);

    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    XqVideoModelItem *third = row->outputContainer()->item(2);
    QVERIFY(row->outputContainer()->removeChildItem(third));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].at(0).toModelIndex(), nodeIndex);
    // Removal only detaches an output. The object is still alive afterwards and is deleted here by
    // hand.
    delete third;
    XqVideoModelItem *second = row->outputContainer()->item(1);
    QVERIFY(row->outputContainer()->removeChildItem(second));
    // Two became one: the node's row leaves the media row.
    QCOMPARE(removed.size(), 2);
    QCOMPARE(removed[1].at(0).toModelIndex(), rowIndex);
    QCOMPARE(m_model->rowCount(rowIndex), 0);
    QCOMPARE(row->outputCount(false), 1);
    delete second;
}

// The last output cannot be removed, so `firstOutputItem()` keeps something to return. An item
// that is not a child of the node, here the row itself, is refused as well.
void TstMediaRows::lastOutputStays()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mp4"), m_mp4);
    XqMediaOutputItem *only = row->firstOutputItem();
    QVERIFY(!row->outputContainer()->removeChildItem(only));
    QVERIFY(!row->outputContainer()->removeChildItem(row));
    QCOMPARE(row->outputCount(false), 1);
}

// A move made of a removal and an insertion passes through a moment with one output less. With two
// outputs that would look like the "one output left" case and hide the node, so the test watches
// that the node's row stays.
void TstMediaRows::movesKeepNodeShown()
{
    QAbstractItemModelTester tester(m_model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mp4"), m_mp4);
    row->addOutputItem();
    XqMediaOutputItemContainer *node = row->outputContainer();
    XqVideoModelItem *first = node->item(0);
    XqVideoModelItem *second = node->item(1);
    const QModelIndex rowIndex = m_model->index(0, 0);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    // The move functions return the new position, or -1 when nothing moved. From here `first` goes
    // 0 to 1, to the top at 0, to the bottom at 1 and up to 0. One more step up gives -1, as does
    // moving `second` down from the last place or moving an item that is no child.
    QCOMPARE(node->moveChildDown(first), 1);
    QCOMPARE(node->item(0), second);
    QCOMPARE(node->item(1), first);
    // The node's own row never left the media row.
    for (const QList<QVariant> &args : removed)
        QVERIFY(args.at(0).toModelIndex() != rowIndex);
    QCOMPARE(row->itemCount(), 1);
    QCOMPARE(m_model->rowCount(rowIndex), 1);
    QCOMPARE(node->moveChildTop(first), 0);
    QCOMPARE(node->moveChildBottom(first), 1);
    QCOMPARE(node->moveChildUp(first), 0);
    QCOMPARE(node->moveChildUp(first), -1);
    QCOMPARE(node->moveChildDown(second), -1);
    QCOMPARE(node->moveChildTop(row), -1);
    QCOMPARE(node->itemCount(), 2);
    // The moving state must be over once a move is done, or later removals would still be treated
    // as part of one.
    QVERIFY(!node->isMoving());
}

// Views may be told only about items they can reach, and only on the thread the model lives on.
// Both cases are covered: a row that was never inserted, and an inserted row that a worker
// changes.
void TstMediaRows::noAnnouncementOutsideTreeOrThread()
{
    QSignalSpy modelChanged(m_model.get(), &QAbstractItemModel::dataChanged);
    // Never inserted, so the test owns it and the unique_ptr deletes it, before `cleanup()`
    // removes the model.
    std::unique_ptr<XqVideoItem> loose(newRow(QStringLiteral("/m/loose.mp4"), m_mp4));
    QSignalSpy rowSpy(loose.get(), &XqVideoModelItem::videoItemDataChanged);
    QString error;
    QVERIFY(loose->setProfileIndex(m_mp4, nullptr, false, true, error));
    QVERIFY(loose->addOutputItem());
    QCOMPARE(rowSpy.size(), 0);
    QCOMPARE(modelChanged.size(), 0);

    // A row of the tree touched from another thread announces nothing either.
    XqVideoItem *row = addRow(QStringLiteral("/m/shown.mp4"), m_mp4);
    QSignalSpy shownSpy(row, &XqVideoModelItem::videoItemDataChanged);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    bool ok = false;
    std::unique_ptr<QThread> other(QThread::create([&]() {
        QString e;
        // Only the result is stored here; it is checked on the test's own thread once the worker
        // has ended. The change itself succeeds, so the silence below does not come from a
        // refusal.
        ok = row->setProfileIndex(m_audio, nullptr, true, true, e);
    }));
    other->start();
    QVERIFY(other->wait(10000));
    QVERIFY(ok);
    QCOMPARE(shownSpy.size(), 0);
    QCOMPARE(modelChanged.size(), 0);
    QCOMPARE(inserted.size(), 0);
}

// One change of profile touches three columns of the row, announced one by one in a fixed order,
// while the model passes on a single dataChanged for the one shown column.
void TstMediaRows::announcementsInTree()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mp4"), m_mp4);
    QSignalSpy rowSpy(row, &XqVideoModelItem::videoItemDataChanged);
    QSignalSpy modelChanged(m_model.get(), &QAbstractItemModel::dataChanged);
    QString error;
    QVERIFY(row->setProfileIndex(m_audio, nullptr, false, true, error));
    QCOMPARE(keysOf(rowSpy), (QStringList {kProfile, kOutput, kType}));
    // The exported statics themselves travel, so the model's pointer test finds them.
    QCOMPARE(rowSpy[0].at(0).value<Key>(), kProfile);
    QCOMPARE(modelChanged.size(), 1);
    QCOMPARE(modelChanged[0].at(0).toModelIndex(), m_model->index(0, 0));

    // Forgets the profile change, so that the edit of the input is judged alone. It touches only
    // the 3D column.
    rowSpy.clear();
    CIInput edit;
    QVERIFY(row->updateInputData(&edit, nullptr, nullptr));
    QCOMPARE(keysOf(rowSpy), QStringList {kType});

    // With two outputs each output announces for itself.
    row->addOutputItem();
    auto *second = static_cast<XqMediaOutputItem *>(row->outputContainer()->item(1));
    // From two outputs on the row no longer stands for its output, so the spy has to sit on the
    // output itself.
    QSignalSpy outputSpy(second, &XqVideoModelItem::videoItemDataChanged);
    QVERIFY(second->setProfileIndex(m_mp4, nullptr, false, true, error));
    QCOMPARE(keysOf(outputSpy), (QStringList {kProfile, kOutput, kType}));
}

// Checks how a profile is written into the conversion record of an output. The record is filled in
// place: `rec` is fetched once and still read after the second change of profile.
void TstMediaRows::profileFillsRecord()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/Film.mkv"), m_mp4);
    const XqMediaOutputItem *output = row->firstOutputItem();
    const COOutput *rec = row->output(0, false);
    // With one output, the row and the output give out the same record, not copies of it.
    QCOMPARE(rec, const_cast<XqMediaOutputItem *>(output)->output(0, false));
    QCOMPARE(QByteArray(rec->format), QByteArray("mp4"));
    QCOMPARE(rec->audioOnly, 0);
    QCOMPARE(QByteArray(rec->videoCodec), QByteArray("libx264"));
    QCOMPARE(rec->width, 1280);
    QCOMPARE(rec->height, 720);
    QCOMPARE(rec->frameRate, 25000);
    QCOMPARE(rec->videoValue, 2500);
    QCOMPARE(rec->aspectNum, 16);
    QCOMPARE(rec->aspectDen, 9);
    QCOMPARE(QByteArray(rec->audioCodec), QByteArray("aac"));
    QCOMPARE(rec->audioValueA, 48000);
    QCOMPARE(rec->channels, 2);
    QCOMPARE(rec->audioValueB, 128);
    // The file name and the extra parameters stay empty until `prepareConvert()` fills them. Until
    // then the profile's parameters are kept, untrimmed, in the output item.
    QCOMPARE(rec->file[0], '\0');
    QCOMPARE(rec->extraParams[0], '\0');
    QCOMPARE(output->profileParams(), QStringLiteral(" -tune film "));
    QCOMPARE(output->extension(), QStringLiteral(".mp4"));
    QCOMPARE(output->baseName(), QStringLiteral("Film"));
    QCOMPARE(row->profileIndex(), m_mp4);
    QString error;
    QVERIFY(row->setProfileIndex(m_audio, nullptr, false, true, error));
    QCOMPARE(rec->audioOnly, 1);
    QCOMPARE(output->extension(), QStringLiteral(".mp3"));
    // The MP3 profile sets no size, and 1280 from the former profile must not survive the change.
    // `outputColumns()` relies on the same thing when it finds no resolution for a sound output.
    QCOMPARE(rec->width, 0);
    // An index that names no profile is refused.
    QVERIFY(!row->setProfileIndex(QModelIndex(), nullptr, false, true, error));
    QCOMPARE(row->profileIndex(), m_audio);
}

// A sound-only profile needs a source with sound. The row refuses it before anything is written,
// so the profile, the extension and the record all stay as they were.
void TstMediaRows::ownerRefusalChangesNothing()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/silent.mp4"), m_mp4, info(true, false));
    // A copy, because the record is changed in place; a kept pointer would only be compared with
    // itself.
    const COOutput before = *row->output(0, false);
    QString error;
    // The two flags of `setProfileIndex()` are told apart by the calls in this test. The first
    // skips the row's own check of the profile, the second suppresses the message box; in both
    // refusals the error text is for the caller to use.
    QVERIFY(!row->setProfileIndex(m_audio, nullptr, false, false, error));
    QCOMPARE(error,
             QStringLiteral("\"silent.mp4\" doesn't have a audio stream, so it cann't be "
                            "converted with a audio output profile."));
    QCOMPARE(BqMessageBox::records().size(), 1);
    QCOMPARE(row->profileIndex(), m_mp4);
    QCOMPARE(row->firstOutputItem()->extension(), QStringLiteral(".mp4"));
    QCOMPARE(std::memcmp(&before, row->output(0, false), sizeof(COOutput)), 0);
    // Quiet: the same refusal without a box.
    QVERIFY(!row->setProfileIndex(m_audio, nullptr, false, true, error));
    QCOMPARE(BqMessageBox::records().size(), 1);
    // The owner check can be skipped.
    QVERIFY(row->setProfileIndex(m_audio, nullptr, true, true, error));
}

// With a single output the row answers for it, so the output name and the profile can be read and
// edited in the row itself. The resolution is that of the source, 640*480, not the 1280*720 of the
// profile.
void TstMediaRows::rowColumns()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/Film.mkv"), m_mp4);
    const QString name = kName, profile = kProfile, output = kOutput;
    QCOMPARE(row->data(name, 0).toString(), QStringLiteral("Film.mkv"));
    QCOMPARE(row->data(name, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(row->data(QLatin1String(XqVideoModelItem::xqvideo_column_resolution), 0).toString(),
             QStringLiteral("640*480"));
    QCOMPARE(row->data(output, 0).toString(), QStringLiteral("Film.mp4"));
    QCOMPARE(row->data(profile, 0).toString(), QStringLiteral("MP4 Test"));
    QCOMPARE(row->data(QLatin1String(XqVideoModelItem::xqvideo_column_status), 0).toInt(), 36);
    QVERIFY(!row->data(QLatin1String(XqVideoModelItem::xqvideo_column_index), 0).isValid());
    QCOMPARE(row->flags(name), Qt::ItemFlags(Qt::ItemIsUserCheckable));
    QCOMPARE(row->flags(profile), Qt::ItemFlags(Qt::ItemIsEditable));
    QCOMPARE(row->flags(output), Qt::ItemFlags(Qt::ItemIsEditable));

    QSignalSpy rowSpy(row, &XqVideoModelItem::videoItemDataChanged);
    // The return value is false although the new name is taken, as the next line shows, so it
    // cannot be read as a refusal. The extension is not part of the edit: "Renamed" becomes
    // "Renamed.mp4".
    QVERIFY(!row->setData(output, QStringLiteral("Renamed"), Qt::EditRole));
    QCOMPARE(row->data(output, 0).toString(), QStringLiteral("Renamed.mp4"));
    QCOMPARE(keysOf(rowSpy), QStringList {kOutput});
    QVERIFY(row->setData(name, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(row->checkState(), Qt::Unchecked);

    // Changes the shown name only; before this, the name column fell back on the file name of the
    // source.
    row->setName(QStringLiteral("Shown"));
    QCOMPARE(row->data(name, 0).toString(), QStringLiteral("Shown"));
    QCOMPARE(rowSpy.last().at(0).value<Key>(), kName);

    // With two outputs the row cannot stand for one of them any more: both cells go empty and lose
    // their edit flag, and a profile or a name given to the row is refused. The name of the row
    // itself is not affected.
    row->addOutputItem();
    QVERIFY(!row->data(output, 0).isValid());
    QVERIFY(!row->data(profile, 0).isValid());
    QVERIFY(!row->profileIndex().isValid());
    QCOMPARE(row->flags(profile), Qt::ItemFlags());
    QCOMPARE(row->flags(output), Qt::ItemFlags());
    QVERIFY(!row->setData(output, QStringLiteral("X"), Qt::EditRole));
    QString error;
    QVERIFY(!row->setProfileIndex(m_mp4, nullptr, false, true, error));
    QCOMPARE(row->data(name, 0).toString(), QStringLiteral("Shown"));
}

// The output's own cells, in contrast to those of the row: the resolution is now the one from the
// profile.
void TstMediaRows::outputColumns()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/Film.mkv"), m_mp4);
    XqMediaOutputItem *out = row->firstOutputItem();
    const QString name = kName, output = kOutput;
    const QString res = XqVideoModelItem::xqvideo_column_resolution;
    QCOMPARE(out->data(name, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(out->data(name, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(out->data(res, 0).toString(), QStringLiteral("1280*720"));
    // Role 3 is Qt::ToolTipRole. The resolution is repeated as a tooltip, while the output name
    // below has none.
    QCOMPARE(out->data(res, 3).toString(), QStringLiteral("1280*720"));
    QCOMPARE(out->data(QLatin1String(kProfile), 0).toString(), QStringLiteral("MP4 Test"));
    QCOMPARE(out->data(QLatin1String(XqVideoModelItem::xqvideo_column_status), 0).toInt(), 36);
    QCOMPARE(out->data(output, 0).toString(), QStringLiteral("Film.mp4"));
    // The editor starts with the name without its extension, so typing a new name cannot change
    // the extension that the profile has set.
    QCOMPARE(out->data(output, Qt::EditRole).toString(), QStringLiteral("Film"));
    QVERIFY(!out->data(output, Qt::ToolTipRole).isValid());
    QCOMPARE(out->flags(name), Qt::ItemFlags(Qt::ItemIsUserCheckable));
    QCOMPARE(out->flags(QLatin1String(kProfile)), Qt::ItemFlags(Qt::ItemIsEditable));
    QCOMPARE(out->flags(output), Qt::ItemFlags(Qt::ItemIsEditable));
    QCOMPARE(out->flags(res), Qt::ItemFlags());
    // Only the edit role changes the name. The profile cannot be set through `setData()` at all;
    // that goes through `setProfileIndex()`.
    QVERIFY(!out->setData(output, QStringLiteral("x"), 0));
    QVERIFY(!out->setData(QLatin1String(kProfile), 1, Qt::EditRole));
    // An audio output keeps the source size: no resolution.
    QString error;
    QVERIFY(row->setProfileIndex(m_audio, nullptr, false, true, error));
    QVERIFY(!out->data(res, 0).isValid());
}

// The node answers for its columns even while a single output keeps it hidden. Its check box is a
// tristate one that follows the outputs below it.
void TstMediaRows::outputNodeColumns()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/Film.mkv"), m_mp4);
    XqMediaOutputItemContainer *node = row->outputContainer();
    QCOMPARE(node->itemType(), XqVideoModelItem::Type_MediaOutputItemContainer);
    QCOMPARE(node->data(QLatin1String(kName), 0).toString(), QStringLiteral("Outputs"));
    QCOMPARE(node->data(QLatin1String(kName), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!node->data(QLatin1String(kOutput), 0).isValid());
    QCOMPARE(node->flags(QLatin1String(kName)),
             Qt::ItemFlags(Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate));
    QCOMPARE(row->itemType(), XqVideoModelItem::Type_VideoItem);
    QCOMPARE(row->firstOutputItem()->itemType(), XqVideoModelItem::Type_MediaOutput);
    QCOMPARE(row->inputItem()->itemType(), XqVideoModelItem::Type_MediaInput);
    XqMediaItem plain(m_model.get());
    QCOMPARE(plain.itemType(), XqVideoModelItem::Type_MediaItem);
}

// Uniqueness is a matter of the whole file name across the list, whatever folder the sources lie
// in. The second and third "Movie.mp4" become "Movie(1).mp4" and "Movie(2).mp4", while "Movie.mp3"
// is free.
void TstMediaRows::uniqueOutputNames()
{
    XqVideoItem *a = addRow(QStringLiteral("/m/Movie.mkv"), m_mp4);
    XqVideoItem *b = addRow(QStringLiteral("/n/Movie.avi"), m_mp4);
    XqVideoItem *c = addRow(QStringLiteral("/o/Movie.mov"), m_mp4);
    QCOMPARE(a->firstOutputItem()->baseName(), QStringLiteral("Movie"));
    QCOMPARE(b->firstOutputItem()->baseName(), QStringLiteral("Movie(1)"));
    QCOMPARE(c->firstOutputItem()->baseName(), QStringLiteral("Movie(2)"));
    // Another extension is another file name.
    XqVideoItem *d = addRow(QStringLiteral("/p/Movie.wav"), m_audio);
    QCOMPARE(d->firstOutputItem()->baseName(), QStringLiteral("Movie"));
    // An output asking for its own name gets it back.
    QString error;
    QVERIFY(a->setProfileIndex(m_mp4, nullptr, false, true, error));
    QCOMPARE(a->firstOutputItem()->baseName(), QStringLiteral("Movie"));
    // The first argument is the one who asks, and its own name does not count against it. For `a`,
    // the name "Movie(1).mp4" is refused because it belongs to `b`.
    QVERIFY(a->checkOutputFileNameUsablity(a, QStringLiteral("Movie.mp4")));
    QVERIFY(!b->checkOutputFileNameUsablity(a, QStringLiteral("Movie(1).mp4")));
    // "movie.mp4" counts as usable beside the listed "Movie.mp4", from which it differs only in
    // case.
    QVERIFY(m_model->virtualRootItem()->checkOutputFileNameUsablity(nullptr,
                                                                    QStringLiteral("movie.mp4")));
}

// Names typed by the user and names made by the program follow different rules. Both are made
// unique, but a typed name is kept as written or refused, and from then on automatic names no
// longer replace it.
void TstMediaRows::userNames()
{
    XqVideoItem *a = addRow(QStringLiteral("/m/Alpha.mkv"), m_mp4);
    XqVideoItem *b = addRow(QStringLiteral("/m/Beta.mkv"), m_mp4);
    XqMediaOutputItem *out = b->firstOutputItem();
    const QString key = kOutput;
    QVERIFY(out->setData(key, QStringLiteral("Alpha"), Qt::EditRole));
    QCOMPARE(out->baseName(), QStringLiteral("Alpha(1)"));
    QVERIFY(out->isUserRenamed());
    // Returns true yet changes nothing: the output was renamed by the user above, and that name
    // has priority.
    QVERIFY(out->setOutputName(QStringLiteral("Automatic")));
    QCOMPARE(out->baseName(), QStringLiteral("Alpha(1)"));
    // Typed names keep their characters but never leave the output folder.
    QVERIFY(out->setData(key, QStringLiteral("a:b"), Qt::EditRole));
    QCOMPARE(out->baseName(), QStringLiteral("a:b"));
    // A path separator would lead out of the output folder, and a blank name would leave only the
    // extension. Both are refused, and the former name stays.
    QVERIFY(!out->setData(key, QStringLiteral("../elsewhere"), Qt::EditRole));
    QVERIFY(!out->setData(key, QStringLiteral("  "), Qt::EditRole));
    QCOMPARE(out->baseName(), QStringLiteral("a:b"));
    // Automatic names are cleaned.
    XqMediaOutputItem *first = a->firstOutputItem();
    // The nine characters between the ten letters are dropped, not replaced, and the letters close
    // up to "xyzwvutsrq".
    QVERIFY(first->setOutputName(QStringLiteral("x?y\\z/w:v\"u|t*s<r>q")));
    QCOMPARE(first->baseName(), QStringLiteral("xyzwvutsrq"));
    // A copy takes over the base name, the user's claim to it and the profile. No "(n)" is added,
    // although both outputs now have the same name.
    XqMediaOutputItem copy(m_model.get());
    QVERIFY(copy.copyFrom(out));
    QCOMPARE(copy.baseName(), out->baseName());
    QVERIFY(copy.isUserRenamed());
    QCOMPARE(copy.profileIndex(), out->profileIndex());
    QVERIFY(!copy.copyFrom(nullptr));
}

// A check state moves both ways: unchecking one output makes the node and the row partially
// checked, and checking or unchecking the row sets all outputs.
void TstMediaRows::checkStates()
{
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mkv"), m_mp4);
    row->addOutputItem();
    row->addOutputItem();
    XqMediaOutputItemContainer *node = row->outputContainer();
    QCOMPARE(row->outputCount(true), 3);
    node->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(row->outputCount(true), 2);
    QCOMPARE(row->outputCount(false), 3);
    QCOMPARE(node->checkState(), Qt::PartiallyChecked);
    QCOMPARE(row->checkState(), Qt::PartiallyChecked);
    // With `true`, positions count checked outputs only. With the middle one of three unchecked,
    // position 1 is the third output and position 2 is already past the end, which gives null.
    QCOMPARE(row->output(1, true), node->item(2)->output(0, false));
    QVERIFY(!row->output(2, true));
    // An unchecked output hides its own record in the same way, so callers that ask for checked
    // outputs must expect null.
    QVERIFY(!node->item(1)->output(0, true));
    QCOMPARE(node->item(1)->outputCount(true), 0);
    row->setCheckState(Qt::Unchecked);
    QCOMPARE(row->outputCount(true), 0);
    row->setCheckState(Qt::Checked);
    QCOMPARE(row->outputCount(true), 3);
    QCOMPARE(node->checkState(), Qt::Checked);
}

// The estimate is half the length up to and including 300 s, and a flat 300 above that: 300 gives
// 150, 301 gives 300. An unknown length of 0 also gives 300. A trim length, when set, takes the
// place of the duration, so 40 s out of 1000 count as 20. Without the estimate the plain length
// comes back.
void TstMediaRows::estimates_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("trim");
    QTest::addColumn<bool>("estimate");
    QTest::addColumn<double>("expected");
    QTest::newRow("301 s") << 301.0 << 0.0 << true << 300.0;
    QTest::newRow("300 s") << 300.0 << 0.0 << true << 150.0;
    QTest::newRow("1 s") << 1.0 << 0.0 << true << 0.5;
    QTest::newRow("unknown") << 0.0 << 0.0 << true << 300.0;
    QTest::newRow("trimmed") << 1000.0 << 40.0 << true << 20.0;
    QTest::newRow("plain") << 1000.0 << 0.0 << false << 1000.0;
    QTest::newRow("plain trimmed") << 1000.0 << 0.5 << false << 0.5;
}

void TstMediaRows::estimates()
{
    QFETCH(double, duration);
    QFETCH(double, trim);
    QFETCH(bool, estimate);
    QFETCH(double, expected);
    std::unique_ptr<XqVideoItem> row(
        newRow(QStringLiteral("/m/a.mkv"), m_mp4, info(true, true, duration)));
    // Written straight into the input record, without an announcement; the row is in no tree, and
    // the calculation reads the value when it is called.
    row->input()->trimLength = trim;
    QCOMPARE(row->calcConvertTime(estimate), expected);
}

// Two limits apply to the complete output path. It may have at most 260 characters, and together
// with the "ufile:" prefix it must fit the record's file field in bytes.
void TstMediaRows::convertExecutable_data()
{
    QTest::addColumn<int>("pathLength");
    QTest::addColumn<bool>("multiByte");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("260") << 260 << false << true;
    QTest::newRow("261") << 261 << false << false;
    // 200 characters but more than 511 bytes with "ufile:".
    QTest::newRow("wide characters") << 200 << true << false;
}

// The folder is never created, as only the length of the path is judged. The same error text
// stands for both limits.
void TstMediaRows::convertExecutable()
{
    QFETCH(int, pathLength);
    QFETCH(bool, multiByte);
    QFETCH(bool, accepted);
    XqVideoItem *row = addRow(QStringLiteral("/m/a.mkv"), m_mp4);
    // folder + "/" + "a.mp4"
    const int folderLength = pathLength - 6;
    const QString folder
        = QStringLiteral("/") + QString(folderLength - 1, multiByte ? QChar(0x4e2d) : QChar('f'));
    QString error;
    QCOMPARE(row->isConvertExecutable(error, folder), accepted);
    QCOMPARE(error,
             accepted ? QString() : QStringLiteral("File path surpass the limitation of system."));
}

// Only the last suffix is cut, so "My.Movie.mkv" keeps its inner dot, and a dot in a folder name
// such as "x.dir" is not taken for the start of a suffix. Control characters are dropped like the
// forbidden ones, including those in the range above 0x7f.
void TstMediaRows::outputBaseNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withProfile");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/m/My.Movie.mkv" << false << "My.Movie";
    QTest::newRow("apple") << "apple:lib/folder/song.m4a" << false << "song";
    QTest::newRow("apple no suffix") << "apple:lib/x.dir/song" << false << "song";
    QTest::newRow("with profile") << "/m/Film.mkv" << true << "Film-MP4 Test(libx264-aac)";
    QTest::newRow("cleaned") << "/m/a:b?c|d.mkv" << false << "abcd";
    QTest::newRow("control characters")
        << QStringLiteral("/m/line\nbreak\ttab\u0001\u007f\u009b.mkv") << false << "linebreaktab";
}

void TstMediaRows::outputBaseNames()
{
    QFETCH(QString, path);
    QFETCH(bool, withProfile);
    QFETCH(QString, expected);
    // Not in the tree, so no other row can add a "(n)" to the name.
    XqVideoItem row(m_model.get());
    // Set before loading, because the output name is made while the file information is taken in.
    row.setOutputNameWithProfileName(withProfile);
    QVERIFY(row.setLoadedFile(path, m_mp4, info(true, true), QImage(), false));
    QCOMPARE(row.firstOutputItem()->baseName(), expected);
}

// For ".mp4" the limit of 255 - 8 = 247 bytes leaves 243 for the base name: 243 ASCII letters, 121
// two-byte letters (242 bytes), 60 emoji (240 bytes), or 81 accented letters of three bytes each.
// The eight bytes set aside are the room for "(n)".
void TstMediaRows::madeNamesFitAFileName_data()
{
    // Names as long titles give them: every made name, with its extension and room for
    // a "(n)", stays within 255 bytes, cut before a whole character.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unit"); // UTF-16 units of one character of the name
    QTest::newRow("10000 ASCII") << QString(10000, QLatin1Char('a')) << 1;
    QTest::newRow("two-byte letters") << QString(300, QChar(0xE9)) << 1;
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QStringLiteral("\U0001F600");
    QTest::newRow("four-byte emoji") << emoji << 2;
    QString accented;
    for (int i = 0; i < 200; ++i)
        accented += QStringLiteral("e\u0301");
    // One visible letter made of an "e" and a separate accent mark. Cutting between the two gives
    // valid UTF-8 but another letter, so this needs more care than a surrogate pair.
    QTest::newRow("letters with combining accents") << accented << 2;
    QTest::newRow("short stays whole") << QStringLiteral("Track 01") << 1;
}

// Uses a CUE track because its name comes from a title, which can be of any length, and not from
// the file on disk.
void TstMediaRows::madeNamesFitAFileName()
{
    QFETCH(QString, name);
    QFETCH(int, unit);
    auto *track = new XqCUEMediaItem(m_model.get());
    AVFileMediaInfo audio = info(false, true);
    QVERIFY(track->initMediaData(name, QStringLiteral("/m/album.flac"), m_mp4, &audio, QImage(),
                                 false));
    XqMediaOutputItem *output = track->firstOutputItem();
    const QString base = output->baseName();
    const QByteArray file = (base + output->extension()).toUtf8();
    QVERIFY2(file.size() <= 255 - 8, qPrintable(QString::number(file.size())));
    QVERIFY(name.startsWith(base));
    // An odd size would mean that an emoji or an accented letter was cut in half.
    QCOMPARE(base.size() % unit, 0);
    // Half a surrogate pair does not survive the way to UTF-8 and back, so equality shows that
    // none was left at the cut.
    QCOMPARE(QString::fromUtf8(file), base + output->extension());
    // As long as it can be: one more character would not fit.
    if (base.size() < name.size())
        QVERIFY((name.left(base.size() + unit) + output->extension()).toUtf8().size() > 255 - 8);
    else
        QCOMPARE(base, name);
    // The track's own name is not cut.
    QCOMPARE(track->name(), name);

    // A longer extension later keeps the name within the limit too.
    XqProfileItem longer;
    longer.setExtension(QStringLiteral(".matroska-video"));
    longer.setFormatName(QStringLiteral("matroska"));
    const QModelIndex longerIndex = addProfile(QStringLiteral("Long extension"), longer);
    QString error;
    QVERIFY(output->setProfileIndex(longerIndex, nullptr, true, true, error));
    QVERIFY((output->baseName() + output->extension()).toUtf8().size() <= 255 - 8);
    // The profile model is shared by all tests and data rows, so the added profile has to go
    // before the next row adds it under the same name.
    QVERIFY(m_profiles->deleteUserProfile(longerIndex));
    delete track;
}

// The one test here that opens a real media file, made by the fixtures; the others fill their rows
// from made-up information.
void TstMediaRows::videoRowLoadsFile()
{
    MediaFixtures fixtures(m_dir.filePath(QStringLiteral("media")));
    QDir().mkpath(fixtures.folder());
    const QString video = fixtures.videoMp4();
    QVERIFY2(!video.isEmpty(), qPrintable(fixtures.lastError()));
    XqProfileItem sbs;
    sbs.setExtension(QStringLiteral(".mkv"));
    sbs.setFormatName(QStringLiteral("matroska"));
    sbs.setOutput3DType(1);
    sbs.setOutput3DDepth(7);
    const QModelIndex sbsIndex = addProfile(QStringLiteral("SBS"), sbs);
    XqVideoItem row(m_model.get());
    QString error;
    QVERIFY(row.loadFile(video, error, true, sbsIndex));
    QCOMPARE(row.firstOutputItem()->baseName(), QFileInfo(video).completeBaseName());
    QCOMPARE(row.firstOutputItem()->extension(), QStringLiteral(".mkv"));
    // The 3D type comes from the output profile but is stored in the input record, together with a
    // bit in the input's control flags.
    QCOMPARE(row.input()->video3D.outputType, 1);
    QCOMPARE(row.input()->GetInputControl() & 0x20, 0x20);
    XqVideoItem missing(m_model.get());
    QVERIFY(!missing.loadFile(video + QStringLiteral(".gone"), error, false, sbsIndex));
    QCOMPARE(error, QStringLiteral("File doesn't exist."));
    QVERIFY(m_profiles->deleteUserProfile(sbsIndex));
}

// With no file in the way nobody is asked. The record gets the complete path behind "ufile:", and
// the profile's parameters without their outer spaces.
void TstMediaRows::prepareWithoutConflict()
{
    const QString folder = outputFolder();
    XqVideoItem *row = addRow(QStringLiteral("/m/Movie.mkv"), m_mp4);
    DialogDriver driver;
    QVERIFY(row->prepareConvert(folder, nullptr));
    QVERIFY(driver.seen().isEmpty());
    const COOutput *rec = row->output(0, false);
    QCOMPARE(rec->fileName(), QStringLiteral("ufile:") + folder + QStringLiteral("/Movie.mp4"));
    QCOMPARE(QByteArray(rec->extraParams), QByteArray("-tune film"));
}

// "No" answers mean another name, not a stop: the conversion goes on as "Movie(1)". Only the two
// "to all" answers leave a run-wide rule in the model. Closing the dialog returns 0 and counts as
// Cancel.
void TstMediaRows::prepareAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<bool>("runWide");
    QTest::addColumn<bool>("runOverwrite");
    QTest::newRow("Yes") << int(XqConvertFileOverwriteDlg::Yes) << true << "Movie" << false
                         << false;
    QTest::newRow("Yes to all") << int(XqConvertFileOverwriteDlg::YesToAll) << true << "Movie"
                                << true << true;
    QTest::newRow("No") << int(XqConvertFileOverwriteDlg::No) << true << "Movie(1)" << false
                        << false;
    QTest::newRow("No to all") << int(XqConvertFileOverwriteDlg::NoToAll) << true << "Movie(1)"
                               << true << false;
    QTest::newRow("Cancel") << int(XqConvertFileOverwriteDlg::Cancel) << false << "Movie" << false
                            << false;
    QTest::newRow("closed") << 0 << false << "Movie" << false << false;
}

// Plays every answer to the overwrite question against an output file that really exists.
void TstMediaRows::prepareAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(QString, baseName);
    QFETCH(bool, runWide);
    QFETCH(bool, runOverwrite);
    const QString folder = outputFolder();
    touch(folder + QStringLiteral("/Movie.mp4"));
    XqVideoItem *row = addRow(QStringLiteral("/m/Movie.mkv"), m_mp4);
    QSignalSpy rowSpy(row, &XqVideoModelItem::videoItemDataChanged);
    DialogDriver driver;
    QString message;
    // Called in place of showing the dialog. The text is read while the dialog still exists, and
    // the returned value becomes its result.
    driver.on(QStringLiteral("XqConvertFileOverwriteDlg"), [&](BqDialogBase *dialog) {
        message = dialog->findChild<QLabel *>(QStringLiteral("labelMessage"))->text();
        return answer;
    });
    QCOMPARE(row->prepareConvert(folder, nullptr), result);
    QCOMPARE(driver.seen(), QStringList {QStringLiteral("XqConvertFileOverwriteDlg")});
    QCOMPARE(
        message,
        QStringLiteral("File \"%1/Movie.mp4\" exists, Would you like to replace it?").arg(folder));
    QCOMPARE(row->firstOutputItem()->baseName(), baseName);
    bool overwrite = false;
    // The return value says whether a run-wide answer is set; the argument receives what it is,
    // overwrite or rename.
    QCOMPARE(m_model->useGlobalOutputConflictMethod(overwrite), runWide);
    QCOMPARE(overwrite, runOverwrite);
    const COOutput *rec = row->output(0, false);
    if (result) {
        QCOMPARE(rec->fileName(), QStringLiteral("ufile:%1/%2.mp4").arg(folder, baseName));
        // A rename shows in the row of a single output.
        QCOMPARE(keysOf(rowSpy).contains(QLatin1String(kOutput)),
                 baseName != QLatin1String("Movie"));
    } else {
        // A cancelled question leaves the record without a file name and announces nothing, so the
        // row looks as it did before.
        QCOMPARE(rec->file[0], '\0');
        QCOMPARE(rowSpy.size(), 0);
    }
}

// The question goes through a replaceable hook, and the dialog seen in the other tests is only
// what the registered hook shows. With another hook set, no dialog appears.
void TstMediaRows::prepareAsksThroughThePromptHook()
{
    const QString folder = outputFolder();
    touch(folder + QStringLiteral("/Movie.mp4"));
    XqVideoItem *row = addRow(QStringLiteral("/m/Movie.mkv"), m_mp4);
    const XqConversionPrompts::OverwriteHook registered = XqConversionPrompts::overwriteHook();
    // Puts the registered hook back on every way out, also when a QVERIFY returns early. Without
    // this, later tests would wait in vain for the overwrite dialog.
    const auto restore
        = qScopeGuard([registered] { XqConversionPrompts::setOverwriteHook(registered); });
    // The hook lambda captures nothing, so what it sees has to go into statics. They outlive the
    // call, hence the reset of the counter before use.
    static int asked;
    static QWidget *askedParent;
    static QString askedMessage;
    asked = 0;
    XqConversionPrompts::setOverwriteHook([](QWidget *parent, const QString &message) {
        ++asked;
        askedParent = parent;
        askedMessage = message;
        return int(XqConversionPrompts::No);
    });
    DialogDriver driver;
    QWidget parent;
    QVERIFY(row->prepareConvert(folder, &parent));
    QCOMPARE(asked, 1);
    QCOMPARE(askedParent, &parent);
    QCOMPARE(
        askedMessage,
        QStringLiteral("File \"%1/Movie.mp4\" exists, Would you like to replace it?").arg(folder));
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(1)"));

    // With nobody to ask, the question counts as cancelled: no rename, no overwrite.
    XqConversionPrompts::setOverwriteHook(nullptr);
    // The row is called "Movie(1)" since the first answer, so this file is needed to raise the
    // question a second time.
    touch(folder + QStringLiteral("/Movie(1).mp4"));
    QVERIFY(!row->prepareConvert(folder, &parent));
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(1)"));
    bool overwrite = true;
    QVERIFY(!m_model->useGlobalOutputConflictMethod(overwrite));
    QVERIFY(driver.seen().isEmpty());
}

// The counter goes on from its last value and replaces its own suffix: after "Movie(2)" comes
// "Movie(3)", not "Movie(2)(1)". A number is skipped when its file exists or when another output
// of the list has the name.
void TstMediaRows::prepareRenamesAgain()
{
    const QString folder = outputFolder();
    touch(folder + QStringLiteral("/Movie.mp4"));
    touch(folder + QStringLiteral("/Movie(1).mp4"));
    XqVideoItem *row = addRow(QStringLiteral("/m/Movie.mkv"), m_mp4);
    DialogDriver driver;
    driver.on(QStringLiteral("XqConvertFileOverwriteDlg"),
              [](BqDialogBase *) { return int(XqConvertFileOverwriteDlg::No); });
    QVERIFY(row->prepareConvert(folder, nullptr));
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(2)"));
    QCOMPARE(row->firstOutputItem()->renameCounter(), 2);
    // The next run finds Movie(2).mp4: the counter's suffix goes before counting again.
    touch(folder + QStringLiteral("/Movie(2).mp4"));
    QVERIFY(row->prepareConvert(folder, nullptr));
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(3)"));
    // A name that another output of the list claims is skipped too.
    XqVideoItem *other = addRow(QStringLiteral("/n/Other.mkv"), m_mp4);
    // Setting the name through the row returns false even when it is taken, as in `rowColumns()`,
    // so the next line checks the name itself.
    QVERIFY(other->setData(QLatin1String(kOutput), QStringLiteral("Movie(4)"), Qt::EditRole)
            || true);
    QCOMPARE(other->firstOutputItem()->baseName(), QStringLiteral("Movie(4)"));
    touch(folder + QStringLiteral("/Movie(3).mp4"));
    QVERIFY(row->prepareConvert(folder, nullptr));
    // "Movie(3).mp4" is on disk and "Movie(4)" belongs to the other row, so the next free number
    // is 5.
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(5)"));
}

// A "to all" answer is kept in the model and serves every later conflict of the run, also in other
// rows.
void TstMediaRows::prepareToAllAnswers()
{
    for (const int answer :
         {int(XqConvertFileOverwriteDlg::YesToAll), int(XqConvertFileOverwriteDlg::NoToAll)}) {
        // Both answers are tried in one test function, so the model, which still holds the first
        // run-wide answer, has to be replaced by hand.
        init();
        const QString folder = outputFolder();
        touch(folder + QStringLiteral("/A.mp4"));
        touch(folder + QStringLiteral("/B.mp4"));
        XqVideoItem *a = addRow(QStringLiteral("/m/A.mkv"), m_mp4);
        XqVideoItem *b = addRow(QStringLiteral("/m/B.mkv"), m_mp4);
        // Made anew for each answer, so the list of dialogs seen starts empty.
        DialogDriver driver;
        driver.on(QStringLiteral("XqConvertFileOverwriteDlg"),
                  [&](BqDialogBase *) { return answer; });
        QVERIFY(a->prepareConvert(folder, nullptr));
        QVERIFY(b->prepareConvert(folder, nullptr));
        // Asked once; the second conflict follows the run-wide answer.
        QCOMPARE(driver.seen().size(), 1);
        const bool overwrite = answer == int(XqConvertFileOverwriteDlg::YesToAll);
        QCOMPARE(b->firstOutputItem()->baseName(),
                 overwrite ? QStringLiteral("B") : QStringLiteral("B(1)"));
    }
}

// The search for listed sources must reach every input: in a top-level row, in a row further down
// the tree, and in additional files of an input that are not its main path.
void TstMediaRows::prepareNeverOverwritesListedInput_data()
{
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("companion");
    QTest::newRow("first-level row") << false << false;
    QTest::newRow("below a node without input") << true << false;
    QTest::newRow("companion file") << false << true;
}

void TstMediaRows::prepareNeverOverwritesListedInput()
{
    QFETCH(bool, nested);
    QFETCH(bool, companion);
    const QString folder = outputFolder();
    const QString source = folder + QStringLiteral("/Movie.mp4");
    touch(source);
    // The source row uses the MP3 profile, so its own output is "Movie.mp3". It does not claim
    // "Movie.mp4", and the new row below starts as plain "Movie"; the later rename can come only
    // from the protected source.
    XqVideoItem *sourceRow
        = newRow(companion ? folder + QStringLiteral("/Movie.mxf") : source, m_audio);
    if (companion) {
        // The main path is now "Movie.mxf", and "Movie.mp4" is known to the input only as a
        // companion file.
        CIInputFile *file = createInputFile(CIFileType_Companion);
        QVERIFY(file->setPath(source));
        sourceRow->input()->AddFile(file, false);
    }
    if (nested) {
        // Like the inputs of a merged item: below a node that has no input of its own.
        auto *node = new XqVideoModelItemContainer(m_model.get());
        node->appendItem(sourceRow);
        m_model->virtualRootItem()->insertChildItem(node, -1);
    } else {
        m_model->virtualRootItem()->insertChildItem(sourceRow, -1);
    }
    XqVideoItem *row = addRow(QStringLiteral("/elsewhere/Movie.avi"), m_mp4);
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie"));
    // Even a run-wide overwrite answer does not replace a listed source.
    m_model->setGlobalOutputConflictMethod(true, true);
    DialogDriver driver;
    QVERIFY(row->prepareConvert(folder, nullptr));
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(row->firstOutputItem()->baseName(), QStringLiteral("Movie(1)"));
    QVERIFY(QFile::exists(source));
}

// An output without a profile cannot be converted. `prepareConvert()` tells the user in a message
// box on the given parent, while `isConvertExecutable()` only hands back an error text.
void TstMediaRows::prepareWithoutProfile()
{
    XqMediaItem *row = new XqMediaItem(m_model.get());
    row->inputItem()->loadFromMediaInfo(QStringLiteral("/m/a.mkv"), info(true, true), QImage(),
                                        false);
    m_model->virtualRootItem()->insertChildItem(row, -1);
    QWidget parent;
    QVERIFY(!row->prepareConvert(outputFolder(), &parent));
    const QList<BqMessageBoxRecord> boxes = BqMessageBox::records();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, BqMessageBoxRecord::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Profile"));
    QCOMPARE(boxes[0].text,
             QStringLiteral("There are items without profile specified. Please "
                            "specify profile(s) for them."));
    QVERIFY(boxes[0].hasParent);
    QString error;
    QVERIFY(!row->isConvertExecutable(error, outputFolder()));
    QCOMPARE(error, QStringLiteral("Output profile is empty."));
}

// The folder name is 240 bytes long, within the 255 that common file systems allow for one name,
// so it can really be created. The path is too long only as a whole, and the refusal leaves the
// record without a file name.
void TstMediaRows::prepareOverlongPath()
{
    // 250 characters of three bytes each: short enough in characters, too long in bytes.
    const QString folder = m_dir.filePath(QString(80, QChar(0x4e2d)));
    QDir().mkpath(folder);
    XqVideoItem *row = addRow(
        QStringLiteral("/m/") + QString(90, QChar(0x6587)) + QStringLiteral(".mkv"), m_mp4);
    QVERIFY(!row->prepareConvert(folder, nullptr));
    QCOMPARE(BqMessageBox::records().size(), 1);
    QCOMPARE(BqMessageBox::records()[0].text,
             QStringLiteral("File path surpass the limitation of system."));
    QCOMPARE(row->output(0, false)->file[0], '\0');
}

// The profile is needed again during preparation, so one that has been deleted in the meantime
// makes it fail.
void TstMediaRows::prepareProfileGone()
{
    XqProfileItem temporary;
    temporary.setExtension(QStringLiteral(".mkv"));
    const QModelIndex index = addProfile(QStringLiteral("Gone"), temporary);
    XqVideoItem *row = addRow(QStringLiteral("/m/Gone.avi"), index);
    // The profile disappears behind the list's back (the model would give the output
    // another profile when told).
    QObject::disconnect(m_profiles.get(), nullptr, m_model.get(), nullptr);
    QVERIFY(m_profiles->deleteUserProfile(index));
    const QString folder = outputFolder();
    QVERIFY(!row->prepareConvert(folder, nullptr));
    // The file name is already written when the missing profile is noticed. A result of false
    // therefore does not mean that the record is untouched.
    QCOMPARE(row->output(0, false)->fileName(),
             QStringLiteral("ufile:") + folder + QStringLiteral("/Gone.mkv"));
}

// CUDA comes first. It needs a supporting system, the setting, visible controls and a suitable
// codec. ATI has its turn only where CUDA is not in use, and also requires at least 23976
// thousandths of a frame per second. The flag goes behind the trimmed parameters with one space.
void TstMediaRows::gpuFlags_data()
{
    QTest::addColumn<bool>("cuda");
    QTest::addColumn<bool>("cudaParam");
    QTest::addColumn<QString>("cudaSwitch");
    QTest::addColumn<bool>("ati");
    QTest::addColumn<QString>("atiSwitch");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("sourceRate"); // frames per 1000 s; 0: source without video
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no GPU") << false << true << "1" << false << "1"
                            << "libx264" << 25000 << 25000 << "-crf 20"
                            << "-crf 20";
    QTest::newRow("CUDA, empty params") << true << true << "1" << false << "1"
                                        << "libx264" << 25000 << 25000 << ""
                                        << "-flags2 cudae";
    QTest::newRow("CUDA appended") << true << true << "1" << false << "1"
                                   << "libx264" << 25000 << 25000 << " -crf 20 "
                                   << "-crf 20 -flags2 cudae";
    // The codec does not decide whether ATI gets its turn. CUDA is in use here and refuses
    // "mpeg2video", and nothing is added, although ATI accepts that codec in the row "ATI
    // appended".
    QTest::newRow("CUDA, codec refused, no ATI either") << true << true << "1" << true << "1"
                                                        << "mpeg2video" << 25000 << 25000 << ""
                                                        << "";
    // Switched off by the setting, CUDA is not in use at all, so ATI takes over. Hidden controls,
    // in the next row, have the same effect.
    QTest::newRow("CUDA switched off in settings") << true << false << "1" << true << "1"
                                                   << "libx264" << 25000 << 25000 << ""
                                                   << "-flags2 +atie";
    QTest::newRow("CUDA controls hidden") << true << true << "0" << true << "1"
                                          << "libx264" << 25000 << 25000 << ""
                                          << "-flags2 +atie";
    QTest::newRow("ATI appended") << false << true << "1" << true << "1"
                                  << "mpeg2video" << 25000 << 25000 << "-g 12"
                                  << "-g 12 -flags2 +atie";
    QTest::newRow("ATI controls hidden") << false << true << "1" << true << ""
                                         << "libx264" << 25000 << 25000 << ""
                                         << "";
    QTest::newRow("ATI codec refused") << false << true << "1" << true << "1"
                                       << "mpeg4" << 25000 << 25000 << ""
                                       << "";
    QTest::newRow("ATI 23975") << false << true << "1" << true << "1"
                               << "libx264" << 23975 << 25000 << ""
                               << "";
    QTest::newRow("ATI 23976") << false << true << "1" << true << "1"
                               << "libx264" << 23976 << 25000 << ""
                               << "-flags2 +atie";
    // A profile rate of -1 keeps that of the source, so the source's rate is compared with the
    // limit instead: 25000 passes here, 23975 fails in the next row.
    QTest::newRow("ATI keeps 25 fps source") << false << true << "1" << true << "1"
                                             << "libx264" << -1 << 25000 << ""
                                             << "-flags2 +atie";
    QTest::newRow("ATI keeps 23.975 fps source") << false << true << "1" << true << "1"
                                                 << "libx264" << -1 << 23975 << ""
                                                 << "";
    // Without a video stream there is no source rate to compare, and the flag is added.
    QTest::newRow("ATI keeps, no video") << false << true << "1" << true << "1"
                                         << "libx264" << -1 << 0 << ""
                                         << "-flags2 +atie";
}

// Sets up every condition on its own, so the result does not depend on the graphics card of the
// machine that runs the test.
void TstMediaRows::gpuFlags()
{
    QFETCH(bool, cuda);
    QFETCH(bool, cudaParam);
    QFETCH(QString, cudaSwitch);
    QFETCH(bool, ati);
    QFETCH(QString, atiSwitch);
    QFETCH(QString, codec);
    QFETCH(int, frameRate);
    QFETCH(int, sourceRate);
    QFETCH(QString, params);
    QFETCH(QString, expected);
    MediaEngine::forceCUDASystemSupported(cuda);
    MediaEngine::forceATISystemSupported(ati);
    BqSettings::instance()->setApplicationParam(QStringLiteral("Conversion/CUDAEnabled"),
                                                cudaParam);
    BqSettings::instance()->setApplicationParam(QStringLiteral("Conversion/ATIEnabled"), true);
    BqProductInfo::instance()->setExtendParam(QStringLiteral("showCUDAControls"), cudaSwitch);
    BqProductInfo::instance()->setExtendParam(QStringLiteral("showATIControls"), atiSwitch);
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    profile.setVideoCodecName(codec);
    profile.setFrameRate(frameRate);
    profile.setExtraParams(params);
    const QModelIndex index = addProfile(QStringLiteral("GPU"), profile);
    // The rate of the source is given over 1000, so 23975 means 23.975 frames per second; 0 leaves
    // the video stream out.
    XqVideoItem *row = addRow(QStringLiteral("/m/gpu.mkv"), index,
                              info(sourceRate != 0, true, 10, sourceRate, 1000));
    QVERIFY(row->prepareConvert(outputFolder(), nullptr));
    QCOMPARE(QString::fromLocal8Bit(row->output(0, false)->extraParams), expected);
    QVERIFY(m_profiles->deleteUserProfile(index));
    // Removes the switches set above. `cleanup()` resets only the forced GPU support, not these.
    BqProductInfo::instance()->clearExtendParams();
}

// 497 + 14 = 511 just fits the field. 498 + 14 = 512 does not, and then the flag is left out as a
// whole.
void TstMediaRows::gpuFlagWholeOrNot_data()
{
    QTest::addColumn<int>("paramsLength");
    QTest::addColumn<bool>("appended");
    // " -flags2 cudae" is 14 characters; the field holds 511 and the terminator.
    QTest::newRow("fits exactly") << 497 << true;
    QTest::newRow("one too many") << 498 << false;
}

void TstMediaRows::gpuFlagWholeOrNot()
{
    QFETCH(int, paramsLength);
    QFETCH(bool, appended);
    MediaEngine::forceCUDASystemSupported(true);
    BqSettings::instance()->setApplicationParam(QStringLiteral("Conversion/CUDAEnabled"), true);
    BqProductInfo::instance()->setExtendParam(QStringLiteral("showCUDAControls"), "1");
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    profile.setVideoCodecName(QStringLiteral("libx264"));
    const QString params = QString(paramsLength, QLatin1Char('p'));
    profile.setExtraParams(params);
    const QModelIndex index = addProfile(QStringLiteral("Long"), profile);
    XqVideoItem *row = addRow(QStringLiteral("/m/long.mkv"), index);
    QVERIFY(row->prepareConvert(outputFolder(), nullptr));
    const QString written = QString::fromLocal8Bit(row->output(0, false)->extraParams);
    // The profile's own parameters are written in full either way. A flag cut in the middle would
    // reach the encoder as a different, broken option.
    QCOMPARE(written, appended ? params + QStringLiteral(" -flags2 cudae") : params);
    QVERIFY(m_profiles->deleteUserProfile(index));
    BqProductInfo::instance()->clearExtendParams();
}

// Creates the application object that the widgets used as dialog parents need. The moc output is
// included below because the class with Q_OBJECT is declared in this .cpp file and not in a
// header.
QTEST_MAIN(TstMediaRows)
#include "tst_mediarows.moc"
