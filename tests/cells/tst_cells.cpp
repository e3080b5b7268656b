// The row cells one by one: each shows its item's data, follows the item's
// announcements (by the exported key pointers) and hands the user's edits to the item
// and to the host through the model's signals; object names carry the level suffix.
#include "cautoscaletextlabel.h"
#include "ccombobox.h"
#include "cellfixtures.h"
#include "itemwidgetaudiotrackcell.h"
#include "itemwidgetcellfactory.h"
#include "itemwidgetcheckboxcell.h"
#include "itemwidgetioinfocell.h"
#include "itemwidgetlabelcell.h"
#include "itemwidgetoperatecell.h"
#include "itemwidgetprofilebox.h"
#include "itemwidgetprofilecell.h"
#include "itemwidgetsubtitlecell.h"
#include "itemwidgetthumbcell.h"
#include "itemwidgettypebadges.h"
#include "specialskinwidget.h"
#include "xqmediaoutputitem.h"
#include "xqvideoview.h"

#include <Hostkit>

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QValidator>
#include <QtTest>

#include <memory>

using namespace cellfixtures;

namespace {
// Announcements are told apart by pointer and not by text, so the tests take the keys from the
// exported constants. A literal with the same letters could sit at another address and would then
// match nothing, as in the comparison with kProfile in profilePickReachesItemAndHost.
const char *const kName = XqVideoModelItem::xqvideo_column_name;
const char *const kProfile = XqVideoModelItem::xqvideo_column_profile;
const char *const kOutput = XqVideoModelItem::xqvideo_column_output;

// Hands the cell's widget to the test, which must not delete the cell as well, since the cell goes
// with its widget. The pointer is a local of the test, so the cell is gone before cleanup()
// destroys the model and the item the cell is bound to.
template<typename Cell> std::unique_ptr<QWidget> widgetOf(Cell *cell)
{
    return std::unique_ptr<QWidget>(cell->widget());
}

// Returns the texts in list order, so that one comparison catches a missing, an extra and a
// misplaced entry alike.
QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->itemText(row);
    return texts;
}

// Returns the stream index behind each entry, in list order. An entry without data would read as
// 0, the same as the first stream, so the "No Audio" and "No Subtitle" entries are expected to
// carry an explicit -1.
QList<int> entryData(const QComboBox *box)
{
    QList<int> data;
    for (int row = 0; row < box->count(); ++row)
        data << box->itemData(row).toInt();
    return data;
}

// What the box does when the user picks an entry: it becomes current, then activated.
void pick(QComboBox *box, int row)
{
    // Qt emits activated() for a user's choice but not for setCurrentIndex(), so the signal is
    // sent by hand. The index is set first, because a handler that reads currentIndex() has to
    // find the new row. Picking the row that is already current still sends activated().
    box->setCurrentIndex(row);
    emit box->activated(row);
}

// Translates the cells' own texts in their class contexts, as a host's catalogue would.
class CellTranslator : public QTranslator
{
public:
    // No catalogue file is loaded, so the base class would call this translator empty, and
    // installTranslator() would then return false, which languageChange checks.
    bool isEmpty() const override { return false; }
    // Looks a text up as context, slash, source, for example "ItemWidgetAudioTrackCell/No Audio",
    // so the same words in another class's context stay untranslated. The disambiguation and the
    // plural count are ignored.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString key = QLatin1String(context) + QLatin1Char('/') + QLatin1String(source);
        static const QHash<QString, QString> texts = {
            {"ItemWidgetCheckBoxCell/Forced Subtitles", "Erzwungene Untertitel"},
            {"ItemWidgetAudioTrackCell/No Audio", "Kein Ton"},
            {"ItemWidgetSubtitleCell/No Subtitle", "Keine Untertitel"},
        };
        // An unknown key gives a null string, which Qt takes as "not translated here", and the
        // source text is shown instead.
        return texts.value(key);
    }
};

// Returns the index of the first enabled audio stream, or -1 when none is enabled. That is the
// same numbering as the entry data of the audio box, so the result can be compared with it. The
// item must have an input.
int enabledAudio(XqVideoModelItem *item)
{
    CIInput *input = item->input();
    for (int k = 0; k < input->GetAudioStreamCount(); ++k) {
        if (input->GetAudioStream(k)->enabled)
            return k;
    }
    return -1;
}

// The subtitle counterpart of enabledAudio(): the first enabled stream, or -1 for "No Subtitle".
int enabledSubtitle(XqVideoModelItem *item)
{
    CIInput *input = item->input();
    for (int k = 0; k < input->GetSubStreamCount(); ++k) {
        if (input->GetSubStream(k)->enabled)
            return k;
    }
    return -1;
}
} // namespace

// The profile model is built once for the whole run, while the video model is made anew by init()
// for each test and each data row. Qt Test calls cleanup() even after a failed check, so whatever
// a test changes globally and must not leak into the next one is put back there and not at the end
// of the test.
class TstCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryKeys_data();
    void factoryKeys();

    void checkBoxFollowsAndSetsItem();
    void checkBoxPartialContainer();
    void forcedSubtitles();

    void profileShowsAndFollows();
    void profilePickReachesItemAndHost();
    void refusedProfileExplainsAndReturns();

    void audioEntries_data();
    void audioEntries();
    void audioDiscTableNumbersRise();
    void audioPickReachesItemAndHost();
    void refusedAudioTrackRestoresPrevious();
    void audioWithoutUsableProfileSkipsCheck();
    void audioFollowsProfileChange();
    void comboWheelAndPopup();
    void narrowBoxesElide();

    void subtitleEntries();
    void subtitlePickReportsToHost();
    void noSubtitleClearsForced();
    void noSubtitleSelectionFromItem();

    void ioInfoTexts();
    void outputResolution_data();
    void outputResolution();
    void ioInfoFollowsProfile();
    void renameInPlace();
    void renameEmptyOrUnchangedKeepsName_data();
    void renameEmptyOrUnchangedKeepsName();
    void editRequestOpensEditor();
    void escapeCancelsRename();
    void destroyingWithOpenEditorLeavesName();
    void nameValidator_data();
    void nameValidator();
    void noProfileHidesOutput();

    void autoScaleLabelElides();
    void nameLabelElides();
    void typeLabels();

    void operationButtons();
    void thumbnailSizeAndPlay();
    void thumbnailOverlayFollowsHoverAndPlayState();

    void levelSuffixes();
    void languageChange();

private:
    XqVideoItem *addRow(const AVFileMediaInfo &info, const QModelIndex &profile,
                        const QString &path = QStringLiteral("/media/clip one.mp4"));

    // The order of the members matters: they are destroyed from the last to the first, so the
    // video model goes before the profile model it points to, and the directory with their files
    // goes after both.
    QTemporaryDir m_dir;
    std::unique_ptr<XqProfileModel> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    // These are plain indexes, which do not follow insertions or removals. A test that changes the
    // structure of the profile model would have to look its profiles up again.
    QModelIndex m_stereo;
    QModelIndex m_surround;
    QModelIndex m_audio;
    QModelIndex m_large;
    // The message boxes raised since init(), in order. A test of a refusal checks the title here,
    // and a test of an accepted edit checks that the list is empty.
    QList<BqMessageBoxRecord> m_boxes;
};

void TstCells::initTestCase()
{
    // QSignalSpy can record an argument only if its type is registered. Without this the spy on
    // videoItemDataChanged could not give back the key pointer.
    qRegisterMetaType<const char *>("const char*");
    QVERIFY(m_dir.isValid());
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    // The four profiles differ in what the tests need: a small stereo one as the usual start, a
    // six-channel one that refuses stereo tracks, an audio-only one with another file extension,
    // and a large one whose frame size differs visibly from the first.
    m_stereo
        = m_profiles->addUserProfile(QStringLiteral("Cells Stereo"), videoProfile(640, 480, 2));
    m_surround
        = m_profiles->addUserProfile(QStringLiteral("Cells Surround"), videoProfile(1280, 720, 6));
    m_audio = m_profiles->addUserProfile(QStringLiteral("Cells MP3"), audioProfile());
    m_large
        = m_profiles->addUserProfile(QStringLiteral("Cells Large"), videoProfile(1920, 1080, 2));
    // A failure here stops the run before the first test. Otherwise an invalid index would quietly
    // produce rows without a profile, a case that audioWithoutUsableProfileSkipsCheck sets up on
    // purpose.
    QVERIFY(m_stereo.isValid() && m_surround.isValid() && m_audio.isValid() && m_large.isValid());
}

// Runs before each test function and each of its data rows.
void TstCells::init()
{
    m_model = std::make_unique<XqVideoModel>();
    // The model gets a plain pointer, and m_profiles keeps ownership. It is set before the first
    // row is added, because the rows are given indexes of this profile model.
    m_model->setProfileModel(m_profiles.get());
    // The list of columns ends with a null pointer, which takes the place of a count. Being
    // static, it stays valid after init() has returned.
    static const char *const columns[] = {kName, nullptr};
    m_model->setShownColumns(columns);
    m_boxes.clear();
    // Answers message boxes with Ok straight away and keeps their records, so that a refused edit
    // can be checked without anybody there to close a dialog. The lambda captures this, so it must
    // be removed again in cleanup().
    BqMessageBox::setResponder([this](const BqMessageBoxRecord &record) {
        m_boxes << record;
        return QMessageBox::Ok;
    });
}

void TstCells::cleanup()
{
    // The test's own widgets are gone by now. The model goes while the responder is still in
    // place, so a message raised during destruction would not open a dialog.
    m_model.reset();
    BqMessageBox::clearResponder();
    // Undoes the zoom of thumbnailSizeAndPlay here and not in that test, because a failed QVERIFY
    // returns at once and would skip a reset at its end.
    BqResourceMgr::setZoomDPI(1.0);
}

// Makes a loaded row and puts it at the end of the top level, which is what the position -1 stands
// for. The returned pointer is good until cleanup() drops the model. The path sets the row's name,
// so tests that compare names pass their own.
XqVideoItem *TstCells::addRow(const AVFileMediaInfo &info, const QModelIndex &profile,
                              const QString &path)
{
    XqVideoItem *row = makeRow(m_model.get(), path, profile, info);
    rootOf(m_model.get())->insertChildItem(row, -1);
    return row;
}

// Gives for each key the name the cell reports and the object name of its widget. Key and name
// differ in one row: "ioinfo_noprofile" makes a cell that calls itself "ioinfo". The object names
// have no level suffix here, because no item has been bound yet.
void TstCells::factoryKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("thumbnail") << "thumbnail"
                               << "thumbnail"
                               << "listThumb";
    QTest::newRow("checkbox") << "checkbox"
                              << "checkbox"
                              << "listCheckBox";
    QTest::newRow("forced") << "forceSubtitleCheckBox"
                            << "forceSubtitleCheckBox"
                            << "listCheckBox";
    QTest::newRow("ioinfo") << "ioinfo"
                            << "ioinfo"
                            << "listIOInfoFrm";
    QTest::newRow("ioinfo_noprofile") << "ioinfo_noprofile"
                                      << "ioinfo"
                                      << "listIOInfoFrm";
    QTest::newRow("audioTrack") << "audioTrack"
                                << "audioTrack"
                                << "listAudioCombox";
    QTest::newRow("subtitle") << "subtitle"
                              << "subtitle"
                              << "listSubtitleCombox";
    QTest::newRow("profile") << "profile"
                             << "profile"
                             << "listProfileCombox";
    QTest::newRow("operation") << "operation"
                               << "operation"
                               << "btnOperateFrm";
    // The key is spelled this way by the factory and by the cell's name() alike, so it must be
    // used as it stands. This row and the three after it expect a widget without an object name.
    QTest::newRow("describle") << "describle"
                               << "describle"
                               << "";
    QTest::newRow("videoSourceType") << "videoSourceType"
                                     << "videoSourceType"
                                     << "";
    QTest::newRow("videoTargetType") << "videoTargetType"
                                     << "videoTargetType"
                                     << "";
    QTest::newRow("videoArrow") << "videoArrow"
                                << "videoArrow"
                                << "";
}

void TstCells::factoryKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, objectName);
    ItemWidgetCellFactory factory;
    ItemWidgetCell *cell = factory.createCell(key);
    QVERIFY(cell);
    std::unique_ptr<QWidget> widget(cell->widget());
    QVERIFY(widget);
    // A new cell's widget has no parent, so whoever calls createCell() has to own it until it is
    // put into a row.
    QCOMPARE(widget->parent(), nullptr);
    QCOMPARE(cell->name(), name);
    QCOMPARE(widget->objectName(), objectName);
    // Deleting the widget deletes the cell (a control cell is a child of its control).
    if (auto *object = dynamic_cast<QObject *>(cell); object && object != widget.get()) {
        // A cell that is itself the widget is left out by the condition, as is one that is no
        // QObject. For the others the parent link is what ties the cell's life to the widget.
        QCOMPARE(object->parent(), widget.get());
        QPointer<QObject> guard(object);
        // The QPointer turns null when its object is destroyed, so it can be asked about the cell
        // after the widget has gone, when the plain cell pointer must not be used.
        widget.reset();
        QVERIFY(guard.isNull());
    }
    // An unknown key yields null and not a default cell. The lookup minds the case, so "THUMBNAIL"
    // is unknown too.
    QVERIFY(!factory.createCell(QStringLiteral("nothing")));
    QVERIFY(!factory.createCell(key.toUpper()));
}

void TstCells::checkBoxFollowsAndSetsItem()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    auto *cell = new ItemWidgetCheckBoxCell;
    auto widget = widgetOf(cell);
    // The state is set before the binding, so the first comparison checks what setItem() reads
    // from the item. The change after it checks that a bound box follows.
    row->setCheckState(Qt::Unchecked);
    cell->setItem(row);
    QCOMPARE(cell->checkBox()->checkState(), Qt::Unchecked);

    row->setCheckState(Qt::Checked);
    QCOMPARE(cell->checkBox()->checkState(), Qt::Checked);

    // click() takes the path of a user's click. Item and box are both compared, because a box that
    // merely toggled itself would look right while the item stayed behind.
    cell->checkBox()->click();
    QCOMPARE(row->checkState(), Qt::Unchecked);
    QCOMPARE(cell->checkBox()->checkState(), Qt::Unchecked);
    cell->checkBox()->click();
    QCOMPARE(row->checkState(), Qt::Checked);
}

void TstCells::checkBoxPartialContainer()
{
    auto *folder
        = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("Disc"));
    rootOf(m_model.get())->insertChildItem(folder, -1);
    XqVideoItem *first = makeRow(m_model.get(), QStringLiteral("/d/1.mp4"), m_stereo, plainVideo());
    XqVideoItem *second
        = makeRow(m_model.get(), QStringLiteral("/d/2.mp4"), m_stereo, plainVideo());
    // The folder is already in the model when it gets its children. Rows from makeRow() start
    // checked, so the folder reads as fully checked below without a call of its own.
    folder->insertChildItems({first, second}, -1);

    auto *cell = new ItemWidgetCheckBoxCell;
    auto widget = widgetOf(cell);
    cell->setItem(folder);
    QCOMPARE(cell->checkBox()->checkState(), Qt::Checked);

    // One of the two children is now unchecked, which makes the folder partial. The folder's own
    // setCheckState() is not called, so its box can learn of this only through the folder's
    // announcement.
    second->setCheckState(Qt::Unchecked);
    QCOMPARE(folder->checkState(), Qt::PartiallyChecked);
    QCOMPARE(cell->checkBox()->checkState(), Qt::PartiallyChecked);

    // A click on the partial box checks the container and with it every child.
    cell->checkBox()->click();
    QCOMPARE(cell->checkBox()->checkState(), Qt::Checked);
    QCOMPARE(folder->checkState(), Qt::Checked);
    QCOMPARE(second->checkState(), Qt::Checked);
    QCOMPARE(first->checkState(), Qt::Checked);
}

void TstCells::forcedSubtitles()
{
    XqVideoItem *row = addRow(mediaInfo(true, {AudioStream()}, {SubtitleStream()}), m_stereo);
    // The first flag says whether forced subtitles are offered, the second whether they are
    // ticked. The first decides if the box is enabled, the second if it is checked.
    row->setForceSubtitle(true, true);
    ItemWidgetCellFactory factory;
    // The cast is not checked at run time. It holds because this key gives a check-box cell; with
    // another key it would be undefined behaviour.
    auto *cell = static_cast<ItemWidgetCheckBoxCell *>(
        factory.createCell(QStringLiteral("forceSubtitleCheckBox")));
    auto widget = widgetOf(cell);
    QCOMPARE(cell->checkBox()->text(), QStringLiteral("Forced Subtitles"));
    // The spy is set up before the binding, so the count of 0 further down shows that filling the
    // box from the item is not reported as an edit by the user.
    QSignalSpy detail(m_model.get(), &XqVideoModel::editDataChangedDetail);
    cell->setItem(row);
    QVERIFY(cell->checkBox()->isEnabled());
    QVERIFY(cell->checkBox()->isChecked());
    QCOMPARE(detail.count(), 0);

    // The user unticks it: the item and the host hear of it.
    cell->checkBox()->click();
    // Both variables start with the opposite of what is expected, so the checks would fail if the
    // call left them untouched.
    bool enabled = false;
    bool checked = true;
    row->isForceSubtitle(&enabled, &checked);
    QVERIFY(enabled);
    QVERIFY(!checked);
    QCOMPARE(detail.count(), 1);
    // The signal carries the item's index, the role that changed and the new value. The host can
    // thus act on the edit without asking the item.
    QCOMPARE(detail.at(0).at(0).toModelIndex(), m_model->itemIndex(row, 0));
    QCOMPARE(detail.at(0).at(1).toInt(), int(XqVideoModelItem::ForceSubtitleCheckedRole));
    QCOMPARE(detail.at(0).at(2).toInt(), int(Qt::Unchecked));
    cell->checkBox()->click();
    QCOMPARE(detail.count(), 2);
    QCOMPARE(detail.at(1).at(2).toInt(), int(Qt::Checked));

    // The item changes it: the box follows without telling the host again.
    row->setForceSubtitle(true, false);
    QVERIFY(!cell->checkBox()->isChecked());
    // Withdrawing the offer disables the box. The count stays at the two clicks made above, so
    // neither change by the item was sent to the host as an edit.
    row->setForceSubtitle(false, false);
    QVERIFY(!cell->checkBox()->isEnabled());
    QCOMPARE(detail.count(), 2);

    // A disabled box leaves the item alone.
    cell->checkBox()->setChecked(true);
    // Unlike click(), setChecked() also works on a disabled box and emits its signals. The cell
    // therefore has to look at the enabled state itself before it passes a change on to the item.
    row->isForceSubtitle(&enabled, &checked);
    QVERIFY(!enabled);
    QVERIFY(!checked);
    QCOMPARE(detail.count(), 2);

    // A second box bound to an item without the forced-subtitles offer starts disabled.
    XqVideoItem *plain = addRow(plainVideo(), m_stereo, QStringLiteral("/media/b.mp4"));
    auto *other = static_cast<ItemWidgetCheckBoxCell *>(
        factory.createCell(QStringLiteral("forceSubtitleCheckBox")));
    auto otherWidget = widgetOf(other);
    other->setItem(plain);
    // This source has no subtitle stream and nothing was set on the item, so the disabled state
    // comes from the binding alone.
    QVERIFY(!other->checkBox()->isEnabled());
    QVERIFY(!other->checkBox()->isChecked());
}

void TstCells::profileShowsAndFollows()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    auto *cell = new ItemWidgetProfileCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    XqProfileBox *box = cell->profileBox();
    QCOMPARE(box->showMode(), int(XqProfileBox::ShowFlat));
    QCOMPARE(box->profileModel(), m_profiles.get());
    QCOMPARE(box->currentItemIndex(), m_stereo);
    QCOMPARE(box->currentText(), QStringLiteral("Cells Stereo"));
    // Binding is cheap: the box holds the current profile only until it is opened.
    QCOMPARE(box->count(), 1);

    QString error;
    // The profile is changed on the item and not in the box, so the box can follow only by the
    // item's announcement.
    QVERIFY(row->setProfileIndex(m_large, nullptr, false, true, error));
    QCOMPARE(box->currentItemIndex(), m_large);
    QCOMPARE(box->currentText(), QStringLiteral("Cells Large"));
}

void TstCells::profilePickReachesItemAndHost()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    auto *cell = new ItemWidgetProfileCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    // The three spies watch three audiences: the host, which hears of user edits, the views
    // attached to the Qt model, and whoever listens to the item itself, such as its cells.
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy announced(row, &XqVideoModelItem::videoItemDataChanged);

    // The box's signal is sent directly, because until the box is opened it holds one entry, the
    // current profile, and there is no row of another profile to pick.
    emit cell->profileBox()->currentItemIndexChanged(m_large);
    QCOMPARE(row->profileIndex(), m_large);
    // The new width shows that the profile was applied to the output settings and not merely
    // stored as an index.
    QCOMPARE(row->output(0, false)->width, 1920);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toModelIndex(), m_model->itemIndex(row, 0));
    // How many times the views are told is left open, while the host must hear of one user edit
    // exactly once.
    QVERIFY(changes.count() >= 1);
    // An item may announce several keys for one change. The loop asks whether the profile key is
    // among them, whatever their number and order, and compares pointers.
    bool profileAnnounced = false;
    for (const QList<QVariant> &args : announced)
        profileAnnounced |= args.at(0).value<const char *>() == kProfile;
    QVERIFY(profileAnnounced);
    QVERIFY(m_boxes.isEmpty());

    // The item's own profile again changes nothing.
    emit cell->profileBox()->currentItemIndexChanged(m_large);
    QCOMPARE(edits.count(), 1);
}

void TstCells::refusedProfileExplainsAndReturns()
{
    // A source without audio refuses an audio profile.
    XqVideoItem *row = addRow(mediaInfo(true, {}), m_stereo);
    auto *cell = new ItemWidgetProfileCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    // Opening the box fills it with the profiles, and closing it leaves them in place. Without
    // this step findText() would see only the current profile and return -1.
    cell->profileBox()->showPopup();
    cell->profileBox()->hidePopup();
    const int mp3Row = cell->profileBox()->findText(QStringLiteral("Cells MP3"));
    QVERIFY(mp3Row >= 0);
    pick(cell->profileBox(), mp3Row);

    // After the refusal the item keeps its profile, the box returns to it, the host hears nothing,
    // and the user gets one explanation.
    QCOMPARE(row->profileIndex(), m_stereo);
    QCOMPARE(cell->profileBox()->currentItemIndex(), m_stereo);
    QCOMPARE(cell->profileBox()->currentText(), QStringLiteral("Cells Stereo"));
    QCOMPARE(edits.count(), 0);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Profile"));
    QVERIFY2(m_boxes.at(0).text.contains(QStringLiteral("audio stream")),
             qPrintable(m_boxes.at(0).text));
}

// The "video" column decides whether "No Audio" is offered: a source without video would have
// nothing left to convert. The "data" column holds stream indexes, with -1 for "No Audio". With no
// stream at all, that entry stands alone in a disabled box.
void TstCells::audioEntries_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("streams");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("data");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("video without audio")
        << true << 0 << QStringList {"No Audio"} << QList<int> {-1} << 0 << false;
    QTest::newRow("audio only, one stream")
        << false << 1 << QStringList {"English aac stereo (0x0)"} << QList<int> {0} << 0 << true;
    // Both streams are made with the id 0, yet the second is expected as 0x1. A number that does
    // not rise above the one before is moved one higher, so no two tracks look the same.
    QTest::newRow("video, two streams")
        << true << 2 << QStringList {"English aac stereo (0x0)", "French ac3 5.1 (0x1)", "No Audio"}
        << QList<int> {0, 1, -1} << 0 << true;
}

void TstCells::audioEntries()
{
    QFETCH(bool, video);
    QFETCH(int, streams);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, data);
    QFETCH(int, current);
    QFETCH(bool, enabled);
    QVector<AudioStream> audio;
    if (streams > 0)
        audio << AudioStream();
    if (streams > 1)
        audio << AudioStream {6, "ac3", "5.1", "fre", 0, 0};
    // The profile has to suit the source, so the source without video gets the audio-only one.
    XqVideoItem *row = addRow(mediaInfo(video, audio), video ? m_stereo : m_audio);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(entries(cell->comboBox()), texts);
    QCOMPARE(entryData(cell->comboBox()), data);
    QCOMPARE(cell->comboBox()->currentIndex(), current);
    // The applied entry is the one the box returns to after a refusal. Right after the binding it
    // must equal the current entry, or the first refused pick would jump to a wrong row.
    QCOMPARE(cell->appliedEntry(), current);
    QCOMPARE(cell->comboBox()->isEnabled(), enabled);
    QCOMPARE(cell->hasNoAudioOption(), video);
}

void TstCells::audioDiscTableNumbersRise()
{
    // The streams carry no language, so a language in the list can come only from a disc record.
    // The last number of each stream is its source id, the key under which the record is looked
    // up.
    XqVideoItem *row = addRow(mediaInfo(true,
                                        {AudioStream {6, "ac3", "5.1", "", 0, 0x1100},
                                         AudioStream {2, "mp2", "stereo", "", 0, 0x1101},
                                         AudioStream {2, "aac", "stereo", "", 0, 0x1102}}),
                              m_stereo);
    // The call hands out a pointer to the row's own table, so the records inserted below are seen
    // by the row without being passed back.
    QMap<int, CI_AudioInfo> *table = nullptr;
    row->getAudioInputsEx(&table);
    QVERIFY(table);
    CI_AudioInfo a;
    // 128 is shown in hexadecimal, as 0x80.
    a.id = 128;
    qstrncpy(a.codec, "AC3", sizeof(a.codec));
    qstrncpy(a.language, "eng", sizeof(a.language));
    // The copy keeps the id 128 on purpose, to make the two records clash. Its codec is replaced
    // and its language emptied, which the list shows as "Unknown".
    CI_AudioInfo b = a;
    qstrncpy(b.codec, "MP2", sizeof(b.codec));
    qstrncpy(b.language, "", sizeof(b.language));
    table->insert(0x1100, a);
    table->insert(0x1101, b);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    // The list is built while the item is bound, so the table has to be complete before this call.
    // Language, codec and number come from the record, while the channel count comes from the
    // stream: "English AC3 6ch (0x80)".
    cell->setItem(row);
    // Both disc records carry 128: the second is shown one higher. The third stream has
    // no record and is numbered on its own.
    QCOMPARE(entries(cell->comboBox()),
             (QStringList {"English AC3 6ch (0x80)", "Unknown MP2 2ch (0x81)", "aac stereo (0x0)",
                           "No Audio"}));
}

void TstCells::audioPickReachesItemAndHost()
{
    XqVideoItem *row = addRow(
        mediaInfo(true, {AudioStream(), AudioStream {2, "mp3", "stereo", "ger", 1, 0}}), m_stereo);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    // Row 1 is the German track. Its data is 1, and that is the stream the item must enable.
    pick(cell->comboBox(), 1);
    QCOMPARE(enabledAudio(row), 1);
    QCOMPARE(cell->appliedEntry(), 1);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toModelIndex(), m_model->itemIndex(row, 0));
    // Row 2 is "No Audio" with the data -1, so no stream stays enabled. This is an edit like any
    // other, and the host hears of it.
    pick(cell->comboBox(), 2);
    QCOMPARE(enabledAudio(row), -1);
    QCOMPARE(edits.count(), 2);
    // A list refilled from the item (its video went, and "No Audio" with it) still hands
    // a pick to the item, once.
    row->input()->GetMainInput()->mediaInfo.replaceVideoStream({});
    // The stream list was changed directly, which announces nothing. The profile key is the one
    // that makes the cell rebuild its list, here from three entries to two.
    m_model->itemDataChanged(row, kProfile);
    QCOMPARE(cell->comboBox()->count(), 2);
    pick(cell->comboBox(), 1);
    QCOMPARE(enabledAudio(row), 1);
    QCOMPARE(cell->appliedEntry(), 1);
    // One more than before: neither the refill nor a second connection left over from it has
    // reported anything.
    QCOMPARE(edits.count(), 3);
    QVERIFY(m_boxes.isEmpty());
}

void TstCells::refusedAudioTrackRestoresPrevious()
{
    // Under a 6-channel output only a 6-channel track may be chosen.
    XqVideoItem *row = addRow(mediaInfo(true,
                                        {AudioStream {6, "ac3", "5.1", "eng", 0, 0},
                                         AudioStream {2, "aac", "stereo", "fre", 1, 0}}),
                              m_surround);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    // The six-channel track is enabled to begin with, so the refused stereo track has an entry to
    // return to.
    QCOMPARE(cell->comboBox()->currentIndex(), 0);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    pick(cell->comboBox(), 1);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Warning"));
    // The stream, the shown entry and the applied entry have to agree after the refusal. If one of
    // them had moved, the box would show a track that is not the one converted.
    QCOMPARE(enabledAudio(row), 0);
    QCOMPARE(cell->comboBox()->currentIndex(), 0);
    QCOMPARE(cell->appliedEntry(), 0);
    QCOMPARE(edits.count(), 0);
}

void TstCells::audioWithoutUsableProfileSkipsCheck()
{
    // A row whose profile failed to load: no profile of its own and none above it.
    XqVideoItem *row
        = addRow(mediaInfo(true, {AudioStream(), AudioStream {2, "mp3", "stereo", "ger", 1, 0}}),
                 QModelIndex());
    QVERIFY(!row->profileIndex().isValid());
    // With no profile to be found there are no rules to check a track against. The null result is
    // what lets the pick below through.
    QVERIFY(!ItemWidgetAudioTrackCell::usableProfileOf(row));
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    pick(cell->comboBox(), 2);
    QCOMPARE(enabledAudio(row), -1);
    QCOMPARE(cell->comboBox()->currentIndex(), 2);
    QCOMPARE(cell->appliedEntry(), 2);
    QCOMPARE(edits.count(), 1);

    // A segment-like row below a parent with a usable profile checks against the parent's.
    auto *clip
        = new KindContainer(m_model.get(), XqVideoModelItem::Type_TrimItem, QStringLiteral("Clip"));
    // The container answers this index from profileIndex(), so it counts as the clip's own profile
    // although nothing else about the clip was set up.
    clip->profile = m_audio;
    rootOf(m_model.get())->insertChildItem(clip, -1);
    // The segment gets an invalid index, so a profile found for it must come from the clip above.
    XqVideoItem *segment = makeRow(m_model.get(), QStringLiteral("/m/seg.mp4"), QModelIndex(),
                                   mediaInfo(true, {AudioStream()}));
    clip->insertChildItem(segment, -1);
    XqProfileItem *profile = ItemWidgetAudioTrackCell::usableProfileOf(segment);
    QVERIFY(profile);
    // Only one of the test profiles is audio-only, so this flag proves that the clip's profile was
    // found.
    QVERIFY(profile->isAudioOutput());
    auto *segmentCell = new ItemWidgetAudioTrackCell;
    auto segmentWidget = widgetOf(segmentCell);
    segmentCell->setItem(segment);
    // "No Audio" under the clip's audio profile is refused by the profile rules.
    pick(segmentCell->comboBox(), 1);
    // The track stays enabled and the box goes back to it. The one message belongs to this pick,
    // since the pick on the row without a profile raised none.
    QCOMPARE(enabledAudio(segment), 0);
    QCOMPARE(segmentCell->comboBox()->currentIndex(), 0);
    QCOMPARE(m_boxes.size(), 1);
}

void TstCells::audioFollowsProfileChange()
{
    XqVideoItem *row = addRow(mediaInfo(true, {AudioStream()}), m_stereo);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(cell->comboBox()->count(), 2);
    // The source's video is dropped behind the list's back; the next profile
    // announcement makes the list drop "No Audio".
    row->input()->GetMainInput()->mediaInfo.replaceVideoStream({});
    // The cell keeps the list it built and does not look at the item by itself, so the outdated
    // "No Audio" stays until the next announcement.
    QCOMPARE(cell->comboBox()->count(), 2);
    m_model->itemDataChanged(row, kProfile);
    QCOMPARE(entries(cell->comboBox()), QStringList {"English aac stereo (0x0)"});
    // Other keys do not refill it.
    row->input()->GetMainInput()->mediaInfo.replaceAudioStream({});
    // The item has no audio stream left at this point. That the old entry is still there shows
    // that the name key did not rebuild the list.
    m_model->itemDataChanged(row, kName);
    QCOMPARE(cell->comboBox()->count(), 1);
}

void TstCells::comboWheelAndPopup()
{
    // The long codec name makes the second entry much wider than the box, which the check of the
    // popup's width below depends on.
    XqVideoItem *row = addRow(
        mediaInfo(true,
                  {AudioStream(),
                   AudioStream {2, "a-codec-with-a-very-long-name-indeed", "stereo", "fre", 1, 0}}),
        m_stereo);
    auto *cell = new ItemWidgetAudioTrackCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    CComboBox *box = cell->comboBox();
    // Far narrower than the long entry, so the popup's width has to come from the text.
    box->resize(60, box->sizeHint().height());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // A delta of -120 is one notch downwards, which would move a plain combo box to its next
    // entry.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    // An event that is not accepted goes on to the parent in Qt, so turning the wheel over the box
    // can scroll the list and does not change the track by accident.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(box->currentIndex(), 0);

    box->showPopup();
    const QFontMetrics metrics(box->view()->font());
    const QRect widest = metrics.boundingRect(box->itemText(1));
    // QRect::right() is left plus width minus one, so the sum is the text's width plus 24: a text
    // 200 pixels wide gives 224. It is written in the same terms here to avoid being off by one.
    QCOMPARE(box->view()->minimumWidth(), widest.right() - widest.left() + 25);
    box->hidePopup();
    box->resize(2000, box->height());
    box->showPopup();
    // Now the box is wider than its widest text, and the popup takes the width of the box.
    QCOMPARE(box->view()->minimumWidth(), 2000);
    box->hidePopup();
}

void TstCells::narrowBoxesElide()
{
    // A row narrower than a box's entry may give it less, down to a few characters; the
    // box then shows the entry elided in the middle, never cut, with the whole entry as
    // its tool tip. The profile box of a row does the same.
    XqVideoItem *row = addRow(
        mediaInfo(true, {AudioStream {2, "a-codec-with-a-long-name", "stereo", "fre", 1, 0}}),
        m_stereo);
    auto *audio = new ItemWidgetAudioTrackCell;
    auto audioWidget = widgetOf(audio);
    audio->setItem(row);
    auto *profile = new ItemWidgetProfileCell;
    auto profileWidget = widgetOf(profile);
    profile->setItem(row);
    auto *profileBox = qobject_cast<ItemWidgetProfileBox *>(profile->profileBox());
    QVERIFY(profileBox);

    CComboBox *box = audio->comboBox();
    const QString whole = box->currentText();
    // The size hint asks for the whole entry, and the minimum lets a layout squeeze the box below
    // that. The heights must agree, so that squeezing does not change the height of the row.
    QVERIFY(box->minimumSizeHint().width() < box->sizeHint().width());
    QCOMPARE(box->minimumSizeHint().height(), box->sizeHint().height());
    box->resize(box->sizeHint());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // repaint() paints at once and not through the event loop, so the shown text and the tool tip
    // read next belong to the new size.
    box->repaint();
    QCOMPARE(box->shownText(), whole);
    QVERIFY(box->toolTip().isEmpty());
    box->resize(box->minimumSizeHint());
    box->repaint();
    const QString shown = box->shownText();
    // The single ellipsis character is looked for, not three dots. The length is compared too,
    // because an entry could contain that character itself.
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.size() < whole.size(), qPrintable(shown));
    // The first two and the last two characters survive, which tells middle elision from cutting
    // off the end, where the track's number stands.
    QVERIFY(shown.startsWith(whole.left(2)) && shown.endsWith(whole.right(2)));
    QCOMPARE(box->toolTip(), whole);

    // resize() does not go below a widget's minimum width, so a minimum set on the profile box
    // would defeat the narrow size tried below.
    profileBox->setMinimumWidth(0);
    const QString name = profileBox->currentText();
    // Equality is allowed here, unlike for the audio box, because a short profile name may leave
    // nothing to save.
    QVERIFY(profileBox->minimumSizeHint().width() <= profileBox->sizeHint().width());
    profileBox->resize(profileBox->sizeHint());
    QCOMPARE(profileBox->shownText(), name);
    // Size hints bind layouts but not a direct resize(), so the box can be made 10 pixels narrower
    // than its minimum hint, which forces the name to be elided.
    profileBox->resize(profileBox->minimumSizeHint().width() - 10, profileBox->height());
    QVERIFY(profileBox->shownText().contains(QChar(0x2026)));
}

void TstCells::subtitleEntries()
{
    XqVideoItem *none = addRow(plainVideo(), m_stereo);
    auto *cell = new ItemWidgetSubtitleCell;
    auto widget = widgetOf(cell);
    cell->setItem(none);
    // With no subtitle stream there is nothing to choose, so the one entry stands in a disabled
    // box.
    QCOMPARE(entries(cell->comboBox()), QStringList {"No Subtitle"});
    QVERIFY(!cell->comboBox()->isEnabled());

    XqVideoItem *row
        = addRow(mediaInfo(true, {AudioStream()},
                           {SubtitleStream {"ger", 3, 0x1200}, SubtitleStream {"", 4, 0x1201}}),
                 m_stereo, QStringLiteral("/media/subs.mkv"));
    QMap<int, CI_Subtitle> *table = nullptr;
    row->getSubtitleEx(&table);
    CI_Subtitle record;
    // The record belongs to the second stream, whose own values are the id 4 and no language. The
    // list is expected to show "Spanish (0x20)" for it, while the first stream has no record and
    // keeps its own "German (0x3)".
    record.id = 0x20;
    qstrncpy(record.language, "spa", sizeof(record.language));
    table->insert(0x1201, record);
    // The track is chosen and the table filled before the binding, because setItem() builds the
    // list and picks the current entry from the state it finds.
    row->setSubtitleTrack(0);
    auto *subtitles = new ItemWidgetSubtitleCell;
    auto subtitlesWidget = widgetOf(subtitles);
    subtitles->setItem(row);
    QCOMPARE(entries(subtitles->comboBox()),
             (QStringList {"German (0x3)", "Spanish (0x20)", "No Subtitle"}));
    QCOMPARE(entryData(subtitles->comboBox()), (QList<int> {0, 1, -1}));
    QCOMPARE(subtitles->comboBox()->currentIndex(), 0);
    QVERIFY(subtitles->comboBox()->isEnabled());
}

void TstCells::subtitlePickReportsToHost()
{
    XqVideoItem *row
        = addRow(mediaInfo(true, {AudioStream()},
                           {SubtitleStream {"ger", 3, 0}, SubtitleStream {"fre", 4, 0}}),
                 m_stereo);
    auto *cell = new ItemWidgetSubtitleCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    // No track was set on the item, so the box starts on "No Subtitle", the third entry after two
    // streams.
    QCOMPARE(cell->comboBox()->currentIndex(), 2);
    QSignalSpy detail(m_model.get(), &XqVideoModel::editDataChangedDetail);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    pick(cell->comboBox(), 1);
    // A chosen stream is not written to the item by the cell. The cell reports the role and the
    // stream index to the host, and it is for the host to carry the choice out. "No Subtitle" goes
    // the other way, as noSubtitleClearsForced shows.
    QCOMPARE(enabledSubtitle(row), -1);
    QCOMPARE(detail.count(), 1);
    QCOMPARE(detail.at(0).at(0).toModelIndex(), m_model->itemIndex(row, 0));
    QCOMPARE(detail.at(0).at(1).toInt(), int(XqVideoModelItem::SubtitleStreamRole));
    QCOMPARE(detail.at(0).at(2).toInt(), 1);
    // The general edit signal stays silent, so a host listening to both does not handle the pick
    // twice.
    QCOMPARE(edits.count(), 0);
}

void TstCells::noSubtitleClearsForced()
{
    XqVideoItem *row
        = addRow(mediaInfo(true, {AudioStream()}, {SubtitleStream {"ger", 3, 0}}), m_stereo);
    row->setSubtitleTrack(0);
    row->setForceSubtitle(true, true);
    ItemWidgetCellFactory factory;
    auto *subtitles
        = static_cast<ItemWidgetSubtitleCell *>(factory.createCell(QStringLiteral("subtitle")));
    auto *forced = static_cast<ItemWidgetCheckBoxCell *>(
        factory.createCell(QStringLiteral("forceSubtitleCheckBox")));
    auto subtitlesWidget = widgetOf(subtitles);
    auto forcedWidget = widgetOf(forced);
    // Both cells show the same item but do not know each other. What one changes reaches the other
    // through the item.
    subtitles->setItem(row);
    forced->setItem(row);
    QVERIFY(forced->checkBox()->isChecked());
    QSignalSpy detail(m_model.get(), &XqVideoModel::editDataChangedDetail);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    // With one stream in the source, row 1 is "No Subtitle".
    pick(subtitles->comboBox(), 1);
    QCOMPARE(enabledSubtitle(row), -1);
    bool enabled = true;
    bool checked = true;
    row->isForceSubtitle(&enabled, &checked);
    QVERIFY(!enabled);
    QVERIFY(!checked);
    // Without a subtitle there is nothing to force, so the offer is withdrawn as well as the tick,
    // and the other box follows although nobody touched it.
    QVERIFY(!forced->checkBox()->isEnabled());
    QVERIFY(!forced->checkBox()->isChecked());
    // Here the cell changes the item itself and reports with the general signal. The detailed one,
    // which asks the host to act, is not sent.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(detail.count(), 0);
}

void TstCells::noSubtitleSelectionFromItem()
{
    XqVideoItem *row
        = addRow(mediaInfo(true, {AudioStream()}, {SubtitleStream {"ger", 3, 0}}), m_stereo);
    row->setSubtitleTrack(0);
    auto *cell = new ItemWidgetSubtitleCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(cell->comboBox()->currentIndex(), 0);
    QSignalSpy detail(m_model.get(), &XqVideoModel::editDataChangedDetail);
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    // The change starts at the item this time. The box must follow without reporting it, or a host
    // that makes such a change would get it back as an edit by the user.
    row->setNoSubtitleSel();
    QCOMPARE(cell->comboBox()->currentIndex(), 1);
    QCOMPARE(detail.count(), 0);
    QCOMPARE(edits.count(), 0);
}

void TstCells::ioInfoTexts()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(cell->sourceName()->fullText(), row->name());
    QCOMPARE(cell->sourceResolution()->text(),
             row->data(QLatin1String(XqVideoModelItem::xqvideo_column_resolution), 0).toString());
    // Keeps the comparison above from passing with two empty texts.
    QVERIFY(!cell->sourceResolution()->text().isEmpty());
    QCOMPARE(cell->sourceDuration()->text(), QStringLiteral("00:00:10"));
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("holiday.mp4"));
    QCOMPARE(cell->targetDuration()->text(), QStringLiteral("00:00:10"));
    QCOMPARE(cell->targetResolution()->text(), QStringLiteral("640*480"));
    // The window has not been shown, so isVisible() would be false for every part of it.
    // isHidden() tells whether the part itself is hidden and is meaningful even now.
    QVERIFY(cell->nameEditor()->isHidden());
    QVERIFY(cell->editButton()->isHidden());
    QVERIFY(!cell->isEditorOpen());
    // The label is at least as tall as the editor that takes its place, so opening the editor does
    // not change the height of the row.
    QVERIFY(cell->sourceName()->minimumHeight() >= cell->nameEditor()->sizeHint().height());
}

// The output type counts only together with the 3D bit and a video output. Type 1 puts two
// pictures side by side, so 1920 becomes 3840; type 3 puts them on top of each other, so 1080
// becomes 2160. A zero size or a missing video gives an empty text and not "0*0".
void TstCells::outputResolution_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("source3D");
    QTest::addColumn<int>("outputType");
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<bool>("zeroSize");
    QTest::addColumn<QString>("text");
    QTest::newRow("2D") << true << false << 0 << false << false << "1920*1080";
    QTest::newRow("3D bit, side by side") << true << true << 1 << false << false << "3840*1080";
    QTest::newRow("3D bit, top and bottom") << true << true << 3 << false << false << "1920*2160";
    QTest::newRow("no 3D bit") << true << false << 1 << false << false << "1920*1080";
    QTest::newRow("audio-only output") << true << true << 1 << true << false << "1920*1080";
    QTest::newRow("zero size") << true << false << 0 << false << true << "";
    QTest::newRow("no video") << false << false << 0 << false << false << "";
}

void TstCells::outputResolution()
{
    QFETCH(bool, video);
    QFETCH(bool, source3D);
    QFETCH(int, outputType);
    QFETCH(bool, audioOnly);
    QFETCH(bool, zeroSize);
    QFETCH(QString, text);
    XqVideoItem *row = addRow(mediaInfo(video, {AudioStream()}), video ? m_large : m_audio);
    CIInput *input = row->input();
    // The bit is added to the flags already there, so that the input keeps its other settings.
    if (source3D)
        input->SetInputControl(input->GetInputControl() | CIInputControl_Video3D);
    // Set in every data row, with or without the 3D bit. The row "no 3D bit" relies on this: type
    // 1 alone must not double the width.
    input->video3D.outputType = outputType;
    COOutput *output = row->output(0, false);
    QVERIFY(output);
    if (video) {
        output->width = zeroSize ? 0 : 1920;
        output->height = zeroSize ? 0 : 1080;
    }
    output->audioOnly = audioOnly ? 1 : 0;
    // The values above are written straight into the structures, which announces nothing, so the
    // cell is bound only after they are in place.
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(cell->targetResolution()->text(), text);
}

void TstCells::ioInfoFollowsProfile()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    QCOMPARE(cell->targetResolution()->text(), QStringLiteral("640*480"));
    QString error;
    QVERIFY(row->setProfileIndex(m_audio, nullptr, false, true, error));
    // The profile supplies the extension and the item the base name, so ".mp4" turns into ".mp3"
    // and back while "holiday" stays.
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("holiday.mp3"));
    QVERIFY(row->setProfileIndex(m_large, nullptr, false, true, error));
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("holiday.mp4"));
    QCOMPARE(cell->targetResolution()->text(), QStringLiteral("1920*1080"));
}

void TstCells::renameInPlace()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    // The window has to be on screen for the rest: the checks use isVisible(), and mouse and keys
    // are sent to real widgets.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);

    QTest::mouseDClick(cell->targetName(), Qt::LeftButton);
    QVERIFY(cell->isEditorOpen());
    QVERIFY(cell->nameEditor()->isVisible());
    QVERIFY(cell->targetName()->isHidden());
    // The editor offers the name without its extension, which belongs to the profile and is not
    // the user's to change.
    QCOMPARE(cell->nameEditor()->text(), QStringLiteral("holiday"));
    // The whole name is selected, so the first key typed replaces it. The typing below relies on
    // that and does not clear the field.
    QCOMPARE(cell->nameEditor()->selectedText(), QStringLiteral("holiday"));

    QTest::keyClicks(cell->nameEditor(), QStringLiteral("beach: day?"));
    // The validator drops what an output name may not hold.
    QCOMPARE(cell->nameEditor()->text(), QStringLiteral("beach day"));
    QTest::keyClick(cell->nameEditor(), Qt::Key_Return);
    QVERIFY(!cell->isEditorOpen());
    QVERIFY(cell->nameEditor()->isHidden());
    QVERIFY(cell->targetName()->isVisible());
    // The edit role holds the bare name, and the label adds the extension back.
    QCOMPARE(row->data(QLatin1String(kOutput), Qt::EditRole).toString(),
             QStringLiteral("beach day"));
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("beach day.mp4"));
    // Closing the editor also takes the focus from it, which could finish the edit a second time.
    // The count of one shows that the new name is handed over once.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toModelIndex(), m_model->itemIndex(row, 0));
}

// The surrounding white space is dropped before the text is compared with the old name, so "
// holiday " counts as unchanged and "   " as empty.
void TstCells::renameEmptyOrUnchangedKeepsName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("white space") << "   ";
    QTest::newRow("unchanged") << "holiday";
    QTest::newRow("unchanged with spaces") << "  holiday ";
}

void TstCells::renameEmptyOrUnchangedKeepsName()
{
    QFETCH(QString, typed);
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    // Opens the editor as the edit button does, a second way in beside the double click used in
    // renameInPlace.
    cell->onEditBtnClicked();
    // The editor starts with the old name, so it is emptied first. For the data row "empty"
    // nothing is typed after that, and the field is still empty when Return comes.
    cell->nameEditor()->clear();
    QTest::keyClicks(cell->nameEditor(), typed);
    QTest::keyClick(cell->nameEditor(), Qt::Key_Return);
    QVERIFY(!cell->isEditorOpen());
    QVERIFY(cell->targetName()->isVisible());
    QCOMPARE(row->data(QLatin1String(kOutput), Qt::EditRole).toString(), QStringLiteral("holiday"));
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("holiday.mp4"));
    // Keeping the old name is no edit, so the host must not be told of one.
    QCOMPARE(edits.count(), 0);
}

void TstCells::editRequestOpensEditor()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // The request comes from the item and carries the column's key. The cell opens its editor only
    // for the output name.
    row->edit(kOutput);
    QVERIFY(cell->isEditorOpen());
    QCOMPARE(cell->nameEditor()->text(), QStringLiteral("holiday"));
    // Another key's edit request does not open it.
    cell->onEditFinished();
    // The editor was closed just before, so an open one now could come only from this request.
    row->edit(kProfile);
    QVERIFY(!cell->isEditorOpen());
}

void TstCells::escapeCancelsRename()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/holiday.mp4"));
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // Only a widget in the active window can hold the keyboard focus, and the part of this test
    // about losing the focus depends on that.
    QApplication::setActiveWindow(widget.get());
    QSignalSpy edits(m_model.get(), &XqVideoModel::editDataChanged);
    QTest::mouseDClick(cell->targetName(), Qt::LeftButton);
    QVERIFY(cell->isEditorOpen());
    // The focus may arrive some time after the window is activated, so the check is repeated until
    // it holds or times out.
    QTRY_VERIFY(cell->nameEditor()->hasFocus());
    QTest::keyClicks(cell->nameEditor(), QStringLiteral("beach"));
    QTest::keyClick(cell->nameEditor(), Qt::Key_Escape);
    QVERIFY(!cell->isEditorOpen());
    QVERIFY(cell->nameEditor()->isHidden());
    QVERIFY(cell->targetName()->isVisible());
    // The focus leaving the closed editor renames nothing either.
    widget->setFocus();
    // Lets what the focus change has left in the event queue run, so that a late rename would show
    // up in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(row->data(QLatin1String(kOutput), Qt::EditRole).toString(), QStringLiteral("holiday"));
    QCOMPARE(cell->targetName()->fullText(), QStringLiteral("holiday.mp4"));
    QCOMPARE(edits.count(), 0);
    // Opened again, it starts from the name, not from what was typed.
    QTest::mouseDClick(cell->targetName(), Qt::LeftButton);
    QCOMPARE(cell->nameEditor()->text(), QStringLiteral("holiday"));
    QTest::keyClicks(cell->nameEditor(), QStringLiteral("beach"));
    QTest::keyClick(cell->nameEditor(), Qt::Key_Return);
    // The cancelled edit leaves nothing behind that would also drop the next one: this Return
    // renames the output as usual.
    QCOMPARE(row->data(QLatin1String(kOutput), Qt::EditRole).toString(), QStringLiteral("beach"));
}

void TstCells::destroyingWithOpenEditorLeavesName()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo, QStringLiteral("/media/party.mp4"));
    // The name is kept in its displayed form, with the extension, and compared in the same form
    // after the widget is gone.
    const QString before = row->data(QLatin1String(kOutput), Qt::DisplayRole).toString();
    auto *cell = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(cell);
    cell->setItem(row);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    row->edit(kOutput);
    QVERIFY(cell->isEditorOpen());
    // An editor that loses the focus finishes its edit, and destroying a focused widget takes its
    // focus away. The focus is needed here to bring about exactly that moment.
    cell->nameEditor()->setFocus();
    cell->nameEditor()->setText(QStringLiteral("half typed"));
    // The row widget goes (the view drops index widgets on a reset) while the
    // editor still has the focus: nothing of the cell may run after it is gone.
    widget.reset();
    // The item belongs to the model and outlives the widget, so it can still be asked. The
    // half-typed text must not have reached it.
    QCOMPARE(row->data(QLatin1String(kOutput), Qt::DisplayRole).toString(), before);
}

void TstCells::nameValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("plain") << "My clip (1) - final" << true;
    QTest::newRow("unicode") << QString::fromUtf8("Ferien \xc3\xa9t\xc3\xa9") << true;
    // The validator lets an empty text through, so that the user can clear the field while typing.
    // That an empty name is not applied is settled when the edit ends.
    QTest::newRow("empty") << "" << true;
    // The limit is 256 characters, so the last accepted and the first refused length are both
    // tried.
    QTest::newRow("256") << QString(256, QLatin1Char('a')) << true;
    QTest::newRow("257") << QString(257, QLatin1Char('a')) << false;
    // Each character stands between two letters, as in "a?b", so it is refused for itself and not
    // for its place at the start or the end.
    for (const char *bad : {"?", "\\", "/", ":", "\"", "|", "*", "<", ">"})
        QTest::newRow(bad) << QStringLiteral("a%1b").arg(QLatin1String(bad)) << false;
}

void TstCells::nameValidator()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    ItemWidgetIOInfoCell cell;
    // The validator is present without an item being bound, so no name can be typed before it
    // applies.
    const QValidator *validator = cell.nameEditor()->validator();
    QVERIFY(validator);
    // The editor is the parent, so the validator is freed along with it.
    QCOMPARE(validator->parent(), cell.nameEditor());
    int position = 0;
    // An "intermediate" answer counts as not acceptable, since only an acceptable text can be
    // finished with Return.
    QCOMPARE(validator->validate(text, position) == QValidator::Acceptable, acceptable);
}

void TstCells::noProfileHidesOutput()
{
    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    ItemWidgetCellFactory factory;
    auto *cell = static_cast<ItemWidgetIOInfoCell *>(
        factory.createCell(QStringLiteral("ioinfo_noprofile")));
    auto widget = widgetOf(cell);
    cell->setItem(row);
    // The window must really be shown, or the negative checks below would hold for every part of
    // it. The two positive checks at the end confirm that it is.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QVERIFY(!cell->targetName()->isVisible());
    QVERIFY(!cell->editButton()->isVisible());
    QVERIFY(!cell->targetResolution()->isVisible());
    QVERIFY(!cell->typeBadgesWidget()->isVisible());
    // Nor can its output name be edited.
    row->edit(XqVideoModelItem::xqvideo_column_output);
    QVERIFY(!cell->isEditorOpen());
    QVERIFY(!cell->targetName()->isVisible());
    QVERIFY(cell->targetDuration()->isVisible());
    QVERIFY(cell->sourceName()->isVisible());
}

void TstCells::autoScaleLabelElides()
{
    CAutoScaleTextLabel label;
    const QString text = QStringLiteral("A rather long source file name for a row.mp4");
    label.setText(text);
    const int textWidth = label.fontMetrics().boundingRect(text).width();
    // The label can shrink to less than a quarter of its text, so a long file name does not
    // dictate the width of the row, while the size hint still asks for the full text.
    QVERIFY(label.minimumSizeHint().width() < textWidth / 4);
    QVERIFY(label.sizeHint().width() >= textWidth);

    label.resize(textWidth / 2, label.sizeHint().height());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QVERIFY(label.isElided());
    const QString shown = label.shownText();
    QVERIFY(shown.contains(QChar(0x2026)));
    // Both ends of the name remain, so the extension can still be read after eliding.
    QVERIFY(shown.startsWith(QLatin1Char('A')));
    QVERIFY(shown.endsWith(QStringLiteral("mp4")));
    label.repaint();
    QCOMPARE(label.toolTip(), text);

    // The 20 extra pixels leave room for the label's margins. With enough space the full text
    // returns and the tool tip, now of no use, goes.
    label.resize(textWidth + 20, label.height());
    label.repaint();
    QVERIFY(!label.isElided());
    QCOMPARE(label.shownText(), text);
    QVERIFY(label.toolTip().isEmpty());

    QSignalSpy doubleClicks(&label, &CAutoScaleTextLabel::doubleCliked);
    QTest::mouseDClick(&label, Qt::LeftButton);
    // Double clicks are not reported until they are switched on, so a label that offers no
    // renaming stays passive.
    QCOMPARE(doubleClicks.count(), 0);
    label.setDoubleClickEnabled(true);
    QTest::mouseDClick(&label, Qt::LeftButton);
    QCOMPARE(doubleClicks.count(), 1);
}

void TstCells::nameLabelElides()
{
    auto *folder = new KindContainer(m_model.get(), XqVideoModelItem::Type_CUEItem,
                                     QStringLiteral("An album with a long title - disc one.cue"));
    rootOf(m_model.get())->insertChildItem(folder, -1);
    ItemWidgetLabelCell label;
    // The type comes before the item, since it decides which of the item's data the label shows
    // and which name the cell reports.
    label.setLabelType(ItemWidgetLabelCell::Name);
    label.setItem(folder);
    QCOMPARE(label.name(), QStringLiteral("describle"));
    QCOMPARE(label.text(), folder->name());
    const int textWidth = label.fontMetrics().boundingRect(folder->name()).width();
    QVERIFY(label.minimumSizeHint().width() < textWidth / 4);
    // Half the width of the text, so the name has to be elided, and the tool tip has to give it in
    // full.
    label.resize(textWidth / 2, 30);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.repaint();
    QVERIFY(label.shownText().contains(QChar(0x2026)));
    QCOMPARE(label.toolTip(), folder->name());
}

void TstCells::typeLabels()
{
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    skin->setStyleSheet(QString());
    const QString dir = m_dir.path();
    // Writes a one-coloured picture to the test's directory and returns its path. The width serves
    // as the picture's mark, because a label's pixmap no longer tells which file it came from.
    auto picture = [&dir](const QString &name, int width, QColor color) {
        QImage image(width, 10, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        image.save(path);
        return path;
    };
    QStringList twoD, threeD, audio, arrows;
    // The widths are 11 to 14 for 2D, 21 to 24 for 3D, 31 to 34 for audio and 41 to 44 for the
    // arrows. No two are equal, so one width names both kind and level: 31 is the audio picture of
    // level 1.
    for (int level = 1; level <= 4; ++level) {
        twoD << picture(QStringLiteral("2d%1").arg(level), 10 + level, Qt::red);
        threeD << picture(QStringLiteral("3d%1").arg(level), 20 + level, Qt::green);
        audio << picture(QStringLiteral("au%1").arg(level), 30 + level, Qt::blue);
        arrows << picture(QStringLiteral("ar%1").arg(level), 40 + level, Qt::black);
    }
    // Each skin property takes the pictures of the four levels in one string, from level 1 on,
    // separated by asterisks.
    skin->setThumb2DTypeImage(twoD.join(QLatin1Char('*')));
    skin->setThumb3DTypeImage(threeD.join(QLatin1Char('*')));
    skin->setThumbAudioTypeImage(audio.join(QLatin1Char('*')));
    skin->setThumbArrow(arrows.join(QLatin1Char('*')));

    XqVideoItem *video = addRow(plainVideo(), m_stereo);
    XqVideoItem *sound
        = addRow(mediaInfo(false, {AudioStream()}), m_audio, QStringLiteral("/m/a.mp3"));
    // The label is its own widget, so the test holds it directly. The type is set before the item,
    // as the picture is chosen from both.
    auto labelFor = [](XqVideoModelItem *item, int type) {
        auto *label = new ItemWidgetLabelCell;
        label->setLabelType(type);
        label->setItem(item);
        return std::unique_ptr<ItemWidgetLabelCell>(label);
    };
    auto source = labelFor(video, ItemWidgetLabelCell::SourceType);
    QCOMPARE(source->name(), QStringLiteral("videoSourceType"));
    QCOMPARE(source->pixmap().width(), 11);
    auto target = labelFor(video, ItemWidgetLabelCell::TargetType);
    QCOMPARE(target->pixmap().width(), 11);
    auto audioSource = labelFor(sound, ItemWidgetLabelCell::SourceType);
    QCOMPARE(audioSource->pixmap().width(), 31);
    auto arrow = labelFor(video, ItemWidgetLabelCell::Arrow);
    QCOMPARE(arrow->name(), QStringLiteral("videoArrow"));
    QCOMPARE(arrow->minimumWidth(), 41);

    // A 3D output: the target picture follows the item's "Type" announcement.
    video->input()->SetInputControl(video->input()->GetInputControl() | CIInputControl_Video3D);
    video->input()->video3D.outputType = 1;
    // The two values before were written directly and announce nothing. This key makes the labels
    // choose their pictures again.
    m_model->itemDataChanged(video, XqVideoModelItem::xqvideo_column_3dflags);
    bool hasVideo = false;
    bool is3D = false;
    m_model->isOutputItem(m_model->itemIndex(video, 0), hasVideo, is3D);
    // The expected picture is taken from the model's own answer, so the test asks that label and
    // model agree and does not repeat the model's rule for a 3D output.
    QCOMPARE(target->pixmap().width(), is3D ? 21 : 11);
    // The setting concerns the output, so the source picture stays the 2D one.
    QCOMPARE(source->pixmap().width(), 11);

    // The information cell paints the same three pictures side by side in one widget,
    // and its output picture follows the same announcement.
    XqVideoItem *plain = addRow(plainVideo(), m_stereo, QStringLiteral("/m/b.mp4"));
    auto *info = new ItemWidgetIOInfoCell;
    auto widget = widgetOf(info);
    info->setItem(plain);
    ItemWidgetTypeBadges *badges = info->typeBadgesWidget();
    QCOMPARE(badges->sourcePicture().width(), 11);
    QCOMPARE(badges->arrowPicture().width(), 41);
    QCOMPARE(badges->targetPicture().width(), 11);
    // Painted centred, in the order source, arrow, output.
    ItemWidgetTypeBadges painted;
    painted.setItem(plain, 1);
    // What the size hint has beyond the three widths of 11, 41 and 11 is shared by the two gaps. A
    // hint of 83 would give gaps of 10.
    const int gap = (painted.sizeHint().width() - 11 - 41 - 11) / 2;
    QVERIFY(gap >= 0);
    // 20 pixels more than needed leave a margin of 10 on either side when the pictures are
    // centred. That is the 10 at the start of the positions below, and a height of 16 puts row 8
    // in the middle.
    painted.resize(painted.sizeHint().width() + 20, 16);
    QImage shown(painted.size(), QImage::Format_ARGB32);
    // The image starts transparent, so a pixel that nothing was painted on can be recognised by
    // its alpha of 0.
    shown.fill(Qt::transparent);
    // With DrawChildren alone the window background is left out. It would otherwise fill the
    // margins and hide whether something was painted there.
    painted.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    // Each position is a start plus an offset into the picture: 10 + 5 lies in the source, 20
    // pixels into the 41 wide arrow is its middle, and 5 pixels into the last one lies in the
    // output.
    QCOMPARE(QColor(shown.pixel(10 + 5, 8)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(10 + 11 + gap + 20, 8)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(10 + 11 + gap + 41 + gap + 5, 8)), QColor(Qt::red));
    // The pixel at 5 lies in the left margin, so it shows that the pictures are centred and do not
    // start at the edge.
    QCOMPARE(qAlpha(shown.pixel(5, 8)), 0);
    // Audio sources show the audio picture.
    auto *soundInfo = new ItemWidgetIOInfoCell;
    auto soundWidget = widgetOf(soundInfo);
    soundInfo->setItem(sound);
    QCOMPARE(soundInfo->typeBadgesWidget()->sourcePicture().width(), 31);
    plain->input()->SetInputControl(plain->input()->GetInputControl() | CIInputControl_Video3D);
    plain->input()->video3D.outputType = 1;
    m_model->itemDataChanged(plain, XqVideoModelItem::xqvideo_column_3dflags);
    m_model->isOutputItem(m_model->itemIndex(plain, 0), hasVideo, is3D);
    QCOMPARE(badges->targetPicture().width(), is3D ? 21 : 11);
    QCOMPARE(badges->sourcePicture().width(), 11);
}

void TstCells::operationButtons()
{
    XqVideoView view;
    view.setModel(m_model.get());
    // The link is needed in both directions: the view shows the model, and the model knows the
    // view through which the cells' buttons act.
    m_model->setXqVideoView(&view);
    XqVideoItem *first = addRow(plainVideo(), m_stereo, QStringLiteral("/m/1.mp4"));
    XqVideoItem *middle = addRow(plainVideo(), m_stereo, QStringLiteral("/m/2.mp4"));
    XqVideoItem *last = addRow(plainVideo(), m_stereo, QStringLiteral("/m/3.mp4"));
    // An ordinary video row that answers another item kind. It comes last in the list, so it
    // serves both for the end position and for a kind that cannot be removed.
    auto *chapter = makeRow<KindRow>(m_model.get(), QStringLiteral("/m/4.mp4"), m_stereo,
                                     plainVideo(), XqVideoModelItem::Type_DVDChapter);
    rootOf(m_model.get())->insertChildItem(chapter, -1);

    auto cellFor = [](XqVideoModelItem *item) {
        auto *cell = new ItemWidgetOperateCell;
        cell->setItem(item);
        // Which arrows are enabled depends on the neighbours in the list, so the buttons are
        // updated once all four rows are in place.
        cell->updateMoveButtons();
        return std::unique_ptr<ItemWidgetOperateCell>(cell);
    };
    auto firstCell = cellFor(first);
    auto middleCell = cellFor(middle);
    // This cell belongs to the chapter, the fourth row, and not to the variable named last, which
    // only fills the third place.
    auto lastCell = cellFor(chapter);
    QVERIFY(!firstCell->upButton()->isEnabled());
    QVERIFY(firstCell->downButton()->isEnabled());
    QVERIFY(middleCell->upButton()->isEnabled());
    QVERIFY(middleCell->downButton()->isEnabled());
    QVERIFY(lastCell->upButton()->isEnabled());
    QVERIFY(!lastCell->downButton()->isEnabled());
    QVERIFY(!firstCell->removeButton()->isHidden());
    // A chapter has no remove button at all, so it is hidden and not just disabled.
    QVERIFY(lastCell->removeButton()->isHidden());
    QVERIFY(firstCell->removeButton()->text().isEmpty());
    QCOMPARE(firstCell->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    QSignalSpy deletes(&view, &XqVideoView::triggerCurItemDelete);
    QSignalSpy ups(&view, &XqVideoView::triggerCurItemMoveUp);
    QSignalSpy downs(&view, &XqVideoView::triggerCurItemMoveDown);
    middleCell->removeButton()->click();
    // wait() returns true only for a signal that comes after it is called, so this also shows that
    // the view reports the deletion later and not within the click. The row and its button must
    // not vanish while the button still handles the click.
    QVERIFY(deletes.wait(2000));
    // The view's signals speak of the current item, so the clicked row has to become current
    // first. The current index may lie in another column, hence the sibling in column 0.
    QCOMPARE(view.currentIndex().siblingAtColumn(0), m_model->itemIndex(middle, 0));
    middleCell->upButton()->click();
    QVERIFY(ups.wait(2000));
    middleCell->downButton()->click();
    QVERIFY(downs.wait(2000));
    Q_UNUSED(last);
}

void TstCells::thumbnailSizeAndPlay()
{
    XqVideoView view;
    view.setModel(m_model.get());
    m_model->setXqVideoView(&view);
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    QImage play(20, 20, QImage::Format_ARGB32);
    play.fill(Qt::white);
    const QString playPath = m_dir.filePath(QStringLiteral("play.png"));
    play.save(playPath);
    // The property takes two pictures with an asterisk between them, the normal and the hovered
    // one. The same file does for both, as this test is not about the difference.
    skin->setItemPlayImageLV1(playPath + QLatin1Char('*') + playPath);
    // Set before the cell is made, because the thumbnail sizes expected below are those for a zoom
    // of 1.5.
    BqResourceMgr::setZoomDPI(1.5);

    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    auto cell = std::make_unique<ItemWidgetThumbCell>();
    cell->setItem(row);
    QVERIFY(cell->isPlayable());
    QVERIFY(cell->hasMouseTracking());
    QCOMPARE(cell->thumbnailSize(), QSize(174, 130));
    QCOMPARE(cell->minimumWidth(), 174);
    // Slightly larger than the thumbnail, so that the centring in the widget can be told from a
    // placement at its corner.
    cell->resize(180, 140);
    cell->show();
    QVERIFY(QTest::qWaitForWindowExposed(cell.get()));

    QSignalSpy plays(&view, &XqVideoView::triggerCurItemPlay);
    const QRect overlay = cell->overlayRect();
    // The overlay keeps the 20 by 20 pixels of its picture file even at this zoom.
    QCOMPARE(overlay.size(), QSize(20, 20));
    QCOMPARE(overlay.center(), cell->rect().center());
    QTest::mouseClick(cell.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The click at (2, 2) misses the overlay, which covers 80 to 99 across and 60 to 79 down in a
    // widget of 180 by 140. The wait runs its full 400 milliseconds, to catch a signal that comes
    // late.
    QVERIFY(!plays.wait(400));
    QTest::mouseClick(cell.get(), Qt::LeftButton, Qt::NoModifier, overlay.center());
    QVERIFY(plays.wait(2000));

    // A level-4 row draws the smaller thumbnail; an item without input does not play.
    auto *a = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("a"));
    auto *b = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("b"));
    auto *c = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("c"));
    auto *d = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("d"));
    rootOf(m_model.get())->insertChildItem(a, -1);
    a->insertChildItem(b, -1);
    b->insertChildItem(c, -1);
    c->insertChildItem(d, -1);
    // Each container sits in the one before, so they have the levels 1 to 4. The suffix of an
    // object name is the level less one: level 4 gives "listThumb_3".
    QCOMPARE(view.levelForIndex(m_model->itemIndex(d, 0)), 4);
    ItemWidgetThumbCell deep;
    deep.setItem(d);
    QCOMPARE(deep.thumbnailSize(), QSize(162, 121));
    QCOMPARE(deep.objectName(), QStringLiteral("listThumb_3"));
    QVERIFY(!deep.isPlayable());
    ItemWidgetThumbCell third;
    third.setItem(c);
    // Level 3 still has the large size, so the step to the smaller one lies between levels 3 and
    // 4.
    QCOMPARE(third.thumbnailSize(), QSize(174, 130));
}

void TstCells::thumbnailOverlayFollowsHoverAndPlayState()
{
    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    // Every picture has a single colour, so one pixel of the overlay tells the state: white and
    // yellow for play, red and magenta for pause, the second of each pair for the hovered picture.
    auto pictureFile = [this](const QString &name, QColor color) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name + QStringLiteral(".png"));
        image.save(path);
        return path;
    };
    skin->setItemPlayImageLV1(pictureFile(QStringLiteral("p"), Qt::white) + QLatin1Char('*')
                              + pictureFile(QStringLiteral("ph"), Qt::yellow));
    skin->setItemPauseImageLV1(pictureFile(QStringLiteral("s"), Qt::red) + QLatin1Char('*')
                               + pictureFile(QStringLiteral("sh"), Qt::magenta));

    XqVideoView view;
    view.setModel(m_model.get());
    m_model->setXqVideoView(&view);
    view.resize(900, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    XqVideoItem *row = addRow(plainVideo(), m_stereo);
    // The view makes the widgets of its rows some time after the row was added, so the test waits
    // for this one and does not expect it at once.
    QTRY_VERIFY_WITH_TIMEOUT(row->getItemWidget(), 3000);
    auto *thumb
        = row->getItemWidget()->findChild<ItemWidgetThumbCell *>(QStringLiteral("listThumb"));
    QVERIFY(thumb);
    // The widget may exist before it has been laid out. Its centre is taken below and is right
    // only once it has its final width.
    QTRY_VERIFY_WITH_TIMEOUT(thumb->isVisible() && thumb->width() > 20, 3000);
    const QPoint centre = thumb->rect().center();
    // grab() paints the widget into a pixmap, so the colour does not depend on other windows that
    // may cover it on the screen.
    auto centreColour = [&] { return thumb->grab().toImage().pixelColor(centre); };
    // Moves the real mouse pointer and waits until the view has noticed the hovered row, because
    // the overlay depends on the view's hover index as well as on the pointer's place in the cell.
    // A timeout leaves only the lambda, but the test still counts as failed.
    auto inside = [&](const QPoint &point) {
        QCursor::setPos(thumb->mapToGlobal(point));
        QTRY_COMPARE_WITH_TIMEOUT(view.hoverIndex(), m_model->itemIndex(row, 0), 2000);
    };

    // Not hovered: the thumbnail only (the fixture's picture is dark cyan).
    QCursor::setPos(view.mapToGlobal(QPoint(-50, -50)));
    // The pointer is outside the view, so no row is hovered and no overlay is drawn.
    QCOMPARE(centreColour(), QColor(Qt::darkCyan));
    // Over the row but beside the picture: the normal play picture.
    inside(QPoint(2, 2));
    QCOMPARE(centreColour(), QColor(Qt::white));
    // Over the picture itself: the hovered one.
    inside(centre);
    QCOMPARE(centreColour(), QColor(Qt::yellow));
    // While the item plays, the pause pictures.
    row->setPlayState(XqVideoModelItem::Play_Playing);
    // The pointer has not moved since the last step and still lies on the picture, so the hovered
    // pause picture comes first.
    QCOMPARE(centreColour(), QColor(Qt::magenta));
    inside(QPoint(2, 2));
    QCOMPARE(centreColour(), QColor(Qt::red));
}

void TstCells::levelSuffixes()
{
    XqVideoView view;
    view.setModel(m_model.get());
    m_model->setXqVideoView(&view);
    auto *folder
        = new KindContainer(m_model.get(), XqVideoModelItem::Type_DVDItem, QStringLiteral("Disc"));
    rootOf(m_model.get())->insertChildItem(folder, -1);
    XqVideoItem *row = makeRow(m_model.get(), QStringLiteral("/d/1.mp4"), m_stereo, plainVideo());
    folder->insertChildItem(row, -1);
    XqVideoItem *top = addRow(plainVideo(), m_stereo, QStringLiteral("/d/top.mp4"));
    // The names below depend on this level, so it is confirmed before they are compared.
    QCOMPARE(view.levelForIndex(m_model->itemIndex(row, 0)), 2);

    ItemWidgetCellFactory factory;
    struct Expect
    {
        const char *key;
        QStringList names;
    };
    // The names are those of level 2, with the suffix "_1". The two check boxes have no suffix, as
    // they carry the same name at every level tried here.
    const QList<Expect> expected = {
        {"checkbox", {"listCheckBox"}},
        {"forceSubtitleCheckBox", {"listCheckBox"}},
        {"thumbnail", {"listThumb_1"}},
        {"audioTrack", {"listAudioCombox_1"}},
        {"subtitle", {"listSubtitleCombox_1"}},
        {"profile", {"listProfileCombox_1"}},
        {"operation", {"btnOperateFrm_1", "listRemoveBtn_1", "listUpBtn_1", "listDownBtn_1"}},
        {"ioinfo",
         {"listIOInfoFrm_1", "listSrcInfoFrm_1", "listTarInfoFrm_1", "listEditBtn_1",
          "listNameEdit_1", "listTarlbl_1"}},
    };
    // Each key is tried with both items. For the top row the suffix is taken off the expected
    // name, so "listThumb_1" becomes "listThumb".
    for (const Expect &expect : expected) {
        for (XqVideoModelItem *item :
             {static_cast<XqVideoModelItem *>(row), static_cast<XqVideoModelItem *>(top)}) {
            // A new cell for each item, so that a name left from the item before cannot make the
            // check pass.
            ItemWidgetCell *cell = factory.createCell(QLatin1String(expect.key));
            std::unique_ptr<QWidget> widget(cell->widget());
            cell->setItem(item);
            if (auto *ioInfo = dynamic_cast<ItemWidgetIOInfoCell *>(cell)) {
                // The name editor is built when editing starts, with the level's name
                // and the output-name validator.
                const QString editorName = item == top ? QStringLiteral("listNameEdit")
                                                       : QStringLiteral("listNameEdit_1");
                QVERIFY(!widget->findChild<QLineEdit *>(editorName));
                // Without this the editor would not exist yet, and the search for "listNameEdit_1"
                // further down would fail. Finishing the edit closes the editor but leaves it in
                // the widget.
                ioInfo->onEditBtnClicked();
                QVERIFY(ioInfo->isEditorOpen());
                auto *editor = widget->findChild<QLineEdit *>(editorName);
                QVERIFY(editor);
                QCOMPARE(editor, ioInfo->nameEditor());
                QVERIFY(editor->validator());
                ioInfo->onEditFinished();
            }
            // The name is taken by value because it may be changed for the top row.
            for (QString name : expect.names) {
                if (item == top)
                    name.remove(QStringLiteral("_1"));
                const bool found
                    = widget->objectName() == name || widget->findChild<QObject *>(name) != nullptr;
                // The name may belong to the cell's widget itself, like "btnOperateFrm_1", or to a
                // part inside it, like "listUpBtn_1". The message names the key and the missing
                // name, as a loop gives no other hint.
                QVERIFY2(found,
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(expect.key), name)));
            }
        }
    }
    // Clickable controls pass their presses to the view.
    auto *audio
        = static_cast<ItemWidgetAudioTrackCell *>(factory.createCell(QStringLiteral("audioTrack")));
    auto audioWidget = widgetOf(audio);
    audio->setItem(row);
    // The box has to belong to a bound cell first, since it is the binding that makes the row's
    // view known to the cell.
    QVERIFY(view.isRowControl(audio->comboBox()));
    auto *check
        = static_cast<ItemWidgetCheckBoxCell *>(factory.createCell(QStringLiteral("checkbox")));
    auto checkWidget = widgetOf(check);
    check->setItem(row);
    QVERIFY(view.isRowControl(check->checkBox()));
}

void TstCells::languageChange()
{
    XqVideoItem *row = addRow(mediaInfo(true, {AudioStream()}), m_stereo);
    ItemWidgetCellFactory factory;
    auto *forced = static_cast<ItemWidgetCheckBoxCell *>(
        factory.createCell(QStringLiteral("forceSubtitleCheckBox")));
    auto *audio
        = static_cast<ItemWidgetAudioTrackCell *>(factory.createCell(QStringLiteral("audioTrack")));
    auto *subtitles
        = static_cast<ItemWidgetSubtitleCell *>(factory.createCell(QStringLiteral("subtitle")));
    auto *info = static_cast<ItemWidgetIOInfoCell *>(factory.createCell(QStringLiteral("ioinfo")));
    auto forcedWidget = widgetOf(forced);
    auto audioWidget = widgetOf(audio);
    auto subtitlesWidget = widgetOf(subtitles);
    auto infoWidget = widgetOf(info);
    // The casts give the list one common type, which a braced list of different pointers would not
    // have.
    for (ItemWidgetCell *cell :
         {static_cast<ItemWidgetCell *>(forced), static_cast<ItemWidgetCell *>(audio),
          static_cast<ItemWidgetCell *>(subtitles), static_cast<ItemWidgetCell *>(info)})
        cell->setItem(row);
    QCOMPARE(entries(audio->comboBox()).last(), QStringLiteral("No Audio"));

    CellTranslator translator;
    // The translator has to be in place before the language is switched, because the cells fetch
    // their texts again at the switch.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The test translator does not look at the language code. What counts is that the change is
    // announced and the bound cells renew their texts.
    BqResourceMgr::instance()->setLanguage(QStringLiteral("de"));
    QCOMPARE(forced->checkBox()->text(), QStringLiteral("Erzwungene Untertitel"));
    QCOMPARE(entries(audio->comboBox()).last(), QStringLiteral("Kein Ton"));
    // This source has no subtitle stream, so the translated entry is the whole list.
    QCOMPARE(entries(subtitles->comboBox()), QStringList {"Keine Untertitel"});
    // A file name is data and stays the same in every language. Renewing the texts must not empty
    // or replace it.
    QCOMPARE(info->sourceName()->fullText(), row->name());
    // The translator is taken out before the switch back, so that the renewed texts are the
    // untranslated ones. It is also a local object and must not stay installed once the test
    // returns.
    QCoreApplication::removeTranslator(&translator);
    BqResourceMgr::instance()->setLanguage(QStringLiteral("en"));
    QCOMPARE(forced->checkBox()->text(), QStringLiteral("Forced Subtitles"));
}

// Supplies the main function with the QApplication that widgets need. The test class is declared
// in this source file and has Q_OBJECT, so its generated meta-object code has to be included at
// the end, after the class.
QTEST_MAIN(TstCells)
#include "tst_cells.moc"
