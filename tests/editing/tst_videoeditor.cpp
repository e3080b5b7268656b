// The simple edit panel: binding and writing back, which item it writes into, the trim
// page (with times of a day or more), crop bounds, watermark fractions and the text
// picture it owns, enablement decided per item, Apply to all, Restore Defaults, and the
// preview it makes per play and lets go of after every stop (scripted backend).
#include "editpanelfixture.h"
#include "xqtrimpagebinder.h"
#include "xqvideoeditor.h"

#include <bqresourcemgr.h>
#include <bqslider.h>
#include <bqtrimseekingbar.h>
#include <bqvideooperationviewer.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace editpanel;

namespace {
// Mp4Hd (1280 x 720, 16:9) and Mp4SameAsSource (0 x 0) of the shipped library.

struct Fixture
{
    Fixture()
        : list(dir.path())
    {
        // The panel is never shown by these tests, so they ask isHidden(), which tells an explicit
        // hide, and not isVisible(), which would be false for every control.
        panel.reset(new XqVideoEditor);
        panel->resize(760, 560);
    }

    XqVideoItem *addRow(quint16 profileId = Mp4Hd, double duration = 10, bool video = true,
                        bool audio = true, const QString &name = QStringLiteral("clip"))
    {
        return list.addFile(dir.filePath(name + QStringLiteral(".mp4")), duration, profileId, video,
                            audio);
    }
    // A row whose source picture is width x height, cropped to the whole of it.
    XqVideoItem *addSizedRow(int width, int height, quint16 profileId = Mp4Hd)
    {
        XqVideoItem *row = addRow(profileId);
        AVVideoInfo &video = row->input()->GetMainInput()->mediaInfo.videoStreams[0];
        video.width = width;
        video.height = height;
        // The stored crop follows the changed size; otherwise the panel would bind an area that
        // belongs to the picture the row was made with. The row needs a video stream for this,
        // which addRow() gives by default.
        row->input()->cropAndZoom = CICropAndZoom {0, 0, width, height, CIZoom_Letterbox};
        return row;
    }
    QModelIndex index(XqVideoModelItem *item) const { return list.indexOf(item); }
    bool init(XqVideoModelItem *item, int page = XqVideoEditor::Tab_Effect)
    {
        return panel->Init(index(item), page);
    }
    // Writes the panel's working copies into the item and returns whether the panel accepted the
    // index. The caller's flag is optional and is set on a refusal too, then to whatever
    // GetEditParams() left in it.
    bool save(XqVideoModelItem *item, bool *applyToAll = nullptr)
    {
        bool all = false;
        const bool ok = panel->GetEditParams(index(item), all);
        if (applyToAll)
            *applyToAll = all;
        return ok;
    }

    // Controls are found by object name, so renaming one in the panel breaks the tests that use
    // it. qFatal() ends the run with the missing name, where a null pointer would crash without
    // telling which control it was.
    template<typename T> T *child(const char *name) const
    {
        T *found = panel->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QSpinBox *spin(const char *name) const { return child<QSpinBox>(name); }
    QTimeEdit *time(const char *name) const { return child<QTimeEdit>(name); }
    QString shown(const char *name) const
    {
        return time(name)->time().toString(QStringLiteral("hh:mm:ss"));
    }
    QAbstractButton *button(const char *name) const { return child<QAbstractButton>(name); }
    QAbstractSlider *slider(const char *name) const { return child<QAbstractSlider>(name); }
    QTabWidget *tabs() const { return child<QTabWidget>("tabVideoEdit"); }
    BqVideoOperationViewer *viewer(const char *name) const
    {
        return child<BqVideoOperationViewer>(name);
    }
    // The user turns the watermark on, in text mode, with a text.
    void typeTextMark(const QString &text)
    {
        // click() toggles, so it is sent only when the box is off. Without the check a second call
        // on the same panel, as in discardedTextNeverReachesTheItem(), would turn the mark off
        // again.
        if (!button("chkWatermarkEnable")->isChecked())
            button("chkWatermarkEnable")->click();
        if (!button("radioWatermarkText")->isChecked())
            button("radioWatermarkText")->click();
        auto *edit = child<QLineEdit>("edtWatermarkText");
        edit->clear();
        // Real key events, so that the line edit reports the text as typed by a user.
        QTest::keyClicks(edit, text);
    }
    void placeMark(const QRect &rect)
    {
        // Width and height first, so that the corner always fits.
        spin("spinWatermarkWidth")->setValue(1);
        spin("spinWatermarkHeight")->setValue(1);
        spin("spinWatermarkLeft")->setValue(rect.x());
        spin("spinWatermarkTop")->setValue(rect.y());
        // The real size goes in once the corner is in place. The rectangle has to lie inside the
        // frame to be taken unchanged, as 64 + 320 does in a width of 1280.
        spin("spinWatermarkWidth")->setValue(rect.width());
        spin("spinWatermarkHeight")->setValue(rect.height());
    }

    // Order matters: the list is built with this folder's path, and the panel, declared last, is
    // destroyed first, while the model it is bound to still exists.
    QTemporaryDir dir;
    ListFixture list;
    std::unique_ptr<XqVideoEditor> panel;
};

// A file that cannot be opened gives the same empty array as an empty one, so a test checks that
// its first reading is not empty before it compares later ones with it.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Calls back once, when the first queued report reaches the object it watches.
class CallWatcher : public QObject
{
public:
    explicit CallWatcher(std::function<void()> call)
        : m_call(std::move(call))
    { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt delivers a queued signal or call as a MetaCall event. std::exchange() empties m_call
        // before the call runs, so later events, or one that arrives during the call, do not
        // trigger it again.
        if (event->type() == QEvent::MetaCall && m_call)
            std::exchange(m_call, nullptr)();
        // The event is only watched: returning true would keep the report from the object.
        return false;
    }

private:
    std::function<void()> m_call;
};

// An unreadable picture loads as a null QImage, whose size is 0 x 0 and so counts as empty.
QSize pictureSize(const QString &path)
{
    return QImage(path).size();
}
} // namespace

// Each test makes its own Fixture, so no item or panel state passes from one to the next. Tests
// that play also hold a Seams, which puts a scripted backend behind the preview; its recorded
// parameters and calls are what they check.
class TestVideoEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void constructionState();
    void bindingShowsTheItem();
    void writeBackWithoutEditsKeepsTheItem();
    void editsReachOnlyTheBoundItem();
    void failedInitLeavesThePanelUnbound_data();
    void failedInitLeavesThePanelUnbound();
    void trimTable_data();
    void trimTable();
    void longSourcesAreCappedInTheTimeEdits();
    void cropClamps();
    void watermarkFractions();
    void discardedTextNeverReachesTheItem();
    void zeroOutputFrameNeverDivides();
    void enablementFollowsEveryItem();
    void audioModeKeepsTheShownTab();
    void applyToAllIsHandedToTheHost();
    void restoreDefaults();
    void previewPlaysWholeFileOrSection();
    void previewTakesLiveEdits();
    void trimButtonsFollowThePlayPosition();
    void playWhileAStopIsHandledMakesANewPreview();
    void refusedPreviewIsMadeAgainByTheNextPlay();
    void previewLogAndFramesReachTheHost();
};

void TestVideoEditor::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
}

void TestVideoEditor::constructionState()
{
    Fixture f;
    QCOMPARE(f.panel->objectName(), QStringLiteral("XqVideoEditor"));
    QCOMPARE(f.tabs()->count(), 4);
    QCOMPARE(f.tabs()->currentIndex(), 0);
    QVERIFY(f.child<QWidget>("frmVideoEditorHeader")->isHidden());
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(f.button("btnPause")->isHidden());
    // The play buttons are offered even with nothing bound; failedInitLeavesThePanelUnbound()
    // checks that pressing Play then starts nothing.
    QVERIFY(!f.button("btnPlayTrim")->isHidden() && f.button("btnPlayTrim")->isEnabled());
    // These four act on a running preview, and there is none yet.
    for (const char *name : {"btnStepFrame", "btnStop", "btnTrimStart", "btnTrimEnd"})
        QVERIFY2(!f.button(name)->isEnabled(), name);
    QVERIFY(f.button("btnSpeakerOff")->isHidden());
    int volume = 0;
    // The level comes back through the reference and the result only says that there is one. It is
    // a percentage: previewPlaysWholeFileOrSection() sees 256 turned into 128 by it.
    QVERIFY(f.panel->previewVolume(volume));
    QCOMPARE(volume, 50);
    // Nothing is bound: nothing is written, nothing counts as changed.
    XqVideoItem *row = f.addRow();
    bool all = true;
    QVERIFY(!f.panel->GetEditParams(f.index(row), all));
    QVERIFY(!f.panel->isParamsChanged());
}

void TestVideoEditor::bindingShowsTheItem()
{
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 125.6);
    CIInput *input = row->input();
    input->effectV.brightness = 25.7;
    input->effectV.hue = -40.2;
    input->effectV.deinterlace = 1;
    input->effectA.volume = 384;
    input->trimStart = 10.4;
    input->trimLength = 20.3;

    QVERIFY(f.init(row, XqVideoEditor::Tab_Trim));
    QCOMPARE(f.tabs()->currentIndex(), int(XqVideoEditor::Tab_Trim));
    // The controls hold whole numbers and cut the fraction off towards zero: 25.7 shows as 25, not
    // 26, and -40.2 as -40. The lost fractions must not count as an edit, which the
    // isParamsChanged() check below makes sure of.
    QCOMPARE(f.slider("sliderBrightness")->value(), 25);
    QCOMPARE(f.spin("spxBrightness")->value(), 25);
    QCOMPARE(f.slider("sliderHue")->value(), -40);
    QVERIFY(f.button("chkDeinterlacing")->isChecked());
    // The item stores 256 for full volume and the controls show percent: 384 / 256 is 150.
    QCOMPARE(f.slider("outputVolume")->value(), 150);
    QCOMPARE(f.spin("spxOutputVolume")->value(), 150);
    // Each time is cut to whole seconds by itself: start 10.4 shows 10, length 20.3 shows 20, and
    // the end, 30.7, shows 30.
    QCOMPARE(f.shown("tmTrimStart"), QStringLiteral("00:00:10"));
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("00:00:30"));
    QCOMPARE(f.shown("tmTrimLength"), QStringLiteral("00:00:20"));
    QCOMPARE(f.child<QLabel>("labelTrimStart")->text(), QStringLiteral("00:00:10"));
    QCOMPARE(f.child<QLabel>("labelTrimEnd")->text(), QStringLiteral("00:00:30"));
    QCOMPARE(f.child<QLabel>("labelTotalTime")->text(), QStringLiteral("00:02:05"));
    auto *bar = f.child<BqTrimSeekingBar>("trimSeekingBar");
    // The bar counts whole seconds, so the 125.6 of the source become 125.
    QCOMPARE(bar->maximum(), 125);
    QCOMPARE(bar->trimStart(), 10);
    QCOMPARE(bar->trimEnd(), 30);
    // The working copies are those of the item: nothing differs yet.
    QVERIFY(!f.panel->isParamsChanged());

    // A stored length of 0 is the whole source, which the working copy holds as the
    // duration: nothing has changed until the user changes the range.
    input->trimStart = 0;
    input->trimLength = 0;
    QVERIFY(f.init(row, XqVideoEditor::Tab_Trim));
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("00:02:05"));
    QCOMPARE(f.shown("tmTrimLength"), QStringLiteral("00:02:05"));
    QVERIFY(!f.panel->isParamsChanged());
    // Two minutes is shorter than the 125.6 seconds held, so the range now really differs from the
    // stored one.
    f.time("tmTrimLength")->setTime(QTime(0, 2, 0));
    QVERIFY(f.panel->isParamsChanged());
}

void TestVideoEditor::writeBackWithoutEditsKeepsTheItem()
{
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 40);
    CIInput *input = row->input();
    input->effectV.contrast = 12.5;
    // 300 is about 117.2 percent. Read back from a control showing 117 it would come out as 299,
    // so keeping 300 shows that the working copy is written and not the number on show.
    input->effectA.volume = 300;
    input->cropAndZoom = CICropAndZoom {8, 8, 300, 220, CIZoom_PanScan};
    input->waterMark.left = 4;
    input->waterMark.width = 40;
    input->waterMark.transparency = 30;
    input->trimStart = 2;
    // The one value in this test that does not come back as it was stored.
    input->trimLength = 0.2;
    // Known bits are set beforehand, so that both a cleared bit and an added one would show after
    // the write.
    const int bits = CIInputControl_EffectV | CIInputControl_Engine04;
    input->SetInputControl(bits);

    QVERIFY(f.init(row));
    bool all = true;
    QVERIFY(f.save(row, &all));
    QVERIFY(!all);
    QCOMPARE(input->effectV.contrast, 12.5);
    QCOMPARE(input->effectA.volume, 300);
    QCOMPARE(input->cropAndZoom.left, 8);
    QCOMPARE(input->cropAndZoom.height, 220);
    QCOMPARE(input->cropAndZoom.zoomMode, int(CIZoom_PanScan));
    QCOMPARE(input->waterMark.left, 4);
    QCOMPARE(input->waterMark.width, 40);
    QCOMPARE(input->waterMark.transparency, 30);
    QCOMPARE(input->trimStart, 2.0);
    // A length below half a second is written as the duration.
    QCOMPARE(input->trimLength, 40.0);
    // The panel changes no input-control bit.
    QCOMPARE(input->GetInputControl(), bits);
    // Writing back also renews what the panel compares with: the length went from 0.2 to 40 in the
    // item, and still nothing counts as changed.
    QVERIFY(!f.panel->isParamsChanged());
}

void TestVideoEditor::editsReachOnlyTheBoundItem()
{
    Fixture f;
    // The two rows differ only in name, so any difference between them afterwards comes from the
    // panel.
    XqVideoItem *bound = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("bound"));
    XqVideoItem *other = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("other"));
    QVERIFY(f.init(bound));
    f.slider("sliderBrightness")->setValue(40);
    // Slider and spin box show one value, and a change in either has to reach the other.
    QCOMPARE(f.spin("spxBrightness")->value(), 40);
    QVERIFY(f.panel->isParamsChanged());
    // Until written back the item keeps its settings.
    QCOMPARE(bound->input()->effectV.brightness, 0.0);

    // Another item's index is refused and neither item changes.
    bool all = false;
    QVERIFY(!f.panel->GetEditParams(f.index(other), all));
    QVERIFY(!f.panel->GetEditParams(QModelIndex(), all));
    QCOMPARE(other->input()->effectV.brightness, 0.0);
    QCOMPARE(bound->input()->effectV.brightness, 0.0);

    // Any column of the bound item's row names it.
    QVERIFY(f.panel->GetEditParams(f.list.indexOf(bound, 2), all));
    QCOMPARE(bound->input()->effectV.brightness, 40.0);
    QVERIFY(!f.panel->isParamsChanged());

    // An item that left the list is written nowhere.
    f.slider("sliderBrightness")->setValue(-10);
    // Taken while the item is still in the list, so the last check hands the panel an index whose
    // row has gone.
    const QModelIndex index = f.index(bound);
    XqVideoModelItem *focus = nullptr;
    QVERIFY(f.list.model.removeIndex(index, focus));
    QVERIFY(!f.panel->isParamsChanged());
    QVERIFY(!f.panel->GetEditParams(index, all));
}

void TestVideoEditor::failedInitLeavesThePanelUnbound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no index") << "none";
    QTest::newRow("merged item") << "merged";
    QTest::newRow("disc node") << "disc";
}

void TestVideoEditor::failedInitLeavesThePanelUnbound()
{
    QFETCH(QString, kind);
    Fixture f;
    XqVideoItem *first = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("first"));
    XqVideoItem *second = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("second"));
    QVERIFY(f.init(first));
    // An edit is left pending on purpose: the refused Init() has to drop it together with the
    // binding, not keep it for the first item.
    f.slider("sliderContrast")->setValue(30);

    // Stays invalid for the "no index" row of the table, which matches neither branch below.
    QModelIndex refused;
    if (kind == QLatin1String("merged")) {
        XqMergedItem *merged = f.list.makeMerged({first, second});
        rootOf(f.list.model)->insertChildItem(merged, -1);
        refused = f.index(merged);
    } else if (kind == QLatin1String("disc")) {
        refused = f.index(f.list.addDisc({0}));
    }
    QVERIFY(!f.panel->Init(refused, XqVideoEditor::Tab_Effect));
    // Bound to nothing: the first item's edits are gone with its binding.
    bool all = false;
    QVERIFY(!f.panel->isParamsChanged());
    QVERIFY(!f.panel->GetEditParams(f.index(first), all));
    QCOMPARE(first->input()->effectV.contrast, 0.0);
    // With no index there is nothing further to pass; editsReachOnlyTheBoundItem() covers an
    // invalid index.
    if (refused.isValid())
        QVERIFY(!f.panel->GetEditParams(refused, all));
    // A play does nothing unbound.
    Seams seams;
    f.button("btnPlay")->click();
    QCOMPARE(backendsMade(), 0);
}

// Each row gives the stored range, one change, the three times then shown and the range saved. An
// empty control name means bind and save only; "barStart", "barEnd" and "reset" are no object
// names but cases that trimTable() handles itself.
void TestVideoEditor::trimTable_data()
{
    QTest::addColumn<double>("storedStart");
    QTest::addColumn<double>("storedLength");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("length");
    QTest::addColumn<double>("savedStart");
    QTest::addColumn<double>("savedLength");

    // A 125.6-second source.
    QTest::newRow("loaded whole") << 0.0 << 0.0 << "" << 0 << "00:00:00"
                                  << "00:02:05"
                                  << "00:02:05" << 0.0 << 125.6;
    // At least one second must remain: the end shows 125, so a start of 125 is moved back to 124
    // and the length becomes 1.
    QTest::newRow("start at the end is held before it")
        << 0.0 << 0.0 << "tmTrimStart" << 125 << "00:02:04"
        << "00:02:05"
        << "00:00:01" << 124.0 << 1.0;
    // Moving the start leaves the end at 30, so the length grows from 20 to 25.
    QTest::newRow("start keeps the end") << 10.0 << 20.0 << "tmTrimStart" << 5 << "00:00:05"
                                         << "00:00:30"
                                         << "00:00:25" << 5.0 << 25.0;
    // The shortest length that can be typed is one second, which puts the end at 1.
    QTest::newRow("length of 0 is one second") << 0.0 << 0.0 << "tmTrimLength" << 0 << "00:00:00"
                                               << "00:00:01"
                                               << "00:00:01" << 0.0 << 1.0;
    // 10 + 180 lies past the source, so the length is cut to 125 - 10 = 115. Once edited, the
    // range is in whole seconds and the 0.6 is gone.
    QTest::newRow("length past the end is cut")
        << 10.0 << 20.0 << "tmTrimLength" << 180 << "00:00:10"
        << "00:02:05"
        << "00:01:55" << 10.0 << 115.0;
    // A new end keeps the start and changes the length: 60 - 10 = 50.
    QTest::newRow("end moves the length") << 10.0 << 20.0 << "tmTrimEnd" << 60 << "00:00:10"
                                          << "00:01:00"
                                          << "00:00:50" << 10.0 << 50.0;
    // An end of 4 would lie before the start at 10, so it is held at 11, one second after it.
    QTest::newRow("end at the start is held after it")
        << 10.0 << 20.0 << "tmTrimEnd" << 4 << "00:00:10"
        << "00:00:11"
        << "00:00:01" << 10.0 << 1.0;
    // The handle obeys the same rule as the start edit: the end stays at 30 and 10 seconds are
    // left.
    QTest::newRow("start handle") << 10.0 << 20.0 << "barStart" << 20 << "00:00:20"
                                  << "00:00:30"
                                  << "00:00:10" << 20.0 << 10.0;
    // As for the end edit: 100 - 10 = 90, with the start unmoved.
    QTest::newRow("end handle") << 10.0 << 20.0 << "barEnd" << 100 << "00:00:10"
                                << "00:01:40"
                                << "00:01:30" << 10.0 << 90.0;
    // The reset takes the length from the source's duration, so the fraction returns: 125.6 and
    // not 125.
    QTest::newRow("restore defaults") << 10.0 << 20.0 << "reset" << 0 << "00:00:00"
                                      << "00:02:05"
                                      << "00:02:05" << 0.0 << 125.6;
}

void TestVideoEditor::trimTable()
{
    QFETCH(double, storedStart);
    QFETCH(double, storedLength);
    QFETCH(QString, control);
    QFETCH(int, value);
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 125.6);
    row->input()->trimStart = storedStart;
    row->input()->trimLength = storedLength;
    QVERIFY(f.init(row, XqVideoEditor::Tab_Trim));

    // The bar's signals are emitted by hand in place of a drag. That alone does not move its
    // handles, so the checks on trimStart() and trimEnd() further down show that the panel sets
    // them.
    auto *bar = f.child<BqTrimSeekingBar>("trimSeekingBar");
    // The value is in seconds from midnight, so 180 becomes 00:03:00. It has to stay below one
    // day, because QTime wraps round there.
    const QTime typed = QTime(0, 0).addSecs(value);
    if (control == QLatin1String("barStart"))
        emit bar->trimStartChanged(value);
    else if (control == QLatin1String("barEnd"))
        emit bar->trimEndChanged(value);
    else if (control == QLatin1String("reset"))
        f.panel->resetCurrentPage();
    else if (!control.isEmpty())
        f.time(control.toLatin1().constData())->setTime(typed);

    QTEST(f.shown("tmTrimStart"), "start");
    QTEST(f.shown("tmTrimEnd"), "end");
    QTEST(f.shown("tmTrimLength"), "length");
    QTEST(f.child<QLabel>("labelTrimStart")->text(), "start");
    QTEST(f.child<QLabel>("labelTrimEnd")->text(), "end");
    QFETCH(double, savedStart);
    QFETCH(double, savedLength);
    // The bar's end is the sum cut to whole seconds: for the untouched source, 0 + 125.6 gives
    // 125.
    QCOMPARE(bar->trimStart(), int(savedStart));
    QCOMPARE(bar->trimEnd(), int(savedStart + savedLength));
    QVERIFY(f.save(row));
    QCOMPARE(row->input()->trimStart, savedStart);
    QCOMPARE(row->input()->trimLength, savedLength);
}

void TestVideoEditor::longSourcesAreCappedInTheTimeEdits()
{
    Fixture f;
    // Thirty hours and a half second.
    XqVideoItem *row = f.addRow(Mp4Hd, 30 * 3600 + 0.5);
    QVERIFY(f.init(row, XqVideoEditor::Tab_Trim));
    // A time edit cannot show a day or more: it stops at 23:59:59 instead of starting again
    // at midnight; the labels and the bar keep the real times.
    QCOMPARE(f.time("tmTrimEnd")->maximumTime(), QTime(23, 59, 59));
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("23:59:59"));
    QCOMPARE(f.shown("tmTrimLength"), QStringLiteral("23:59:59"));
    QCOMPARE(f.child<QLabel>("labelTrimEnd")->text(), QStringLiteral("30:00:00"));
    QCOMPARE(f.child<QLabel>("labelTotalTime")->text(), QStringLiteral("30:00:00"));
    QCOMPARE(f.child<BqTrimSeekingBar>("trimSeekingBar")->trimEnd(), 30 * 3600);

    // A new start keeps the real end, not the one the capped edit shows.
    f.time("tmTrimStart")->setTime(QTime(1, 0, 0));
    QCOMPARE(f.shown("tmTrimStart"), QStringLiteral("01:00:00"));
    // The length is now 29 hours, which is still past what the edit can show.
    QCOMPARE(f.shown("tmTrimLength"), QStringLiteral("23:59:59"));
    QCOMPARE(f.child<QLabel>("labelTrimEnd")->text(), QStringLiteral("30:00:00"));
    QVERIFY(f.save(row));
    QCOMPARE(row->input()->trimStart, 3600.0);
    // The end is kept at 30 hours in whole seconds, 108000, and 108000 - 3600 = 104400. Working
    // from the capped edit would have lost some six hours.
    QCOMPARE(row->input()->trimLength, 29.0 * 3600);

    // A short length typed in the edit is taken as typed.
    f.time("tmTrimLength")->setTime(QTime(2, 0, 0));
    // One hour of start plus the two typed; the end is below a day again, so the edit shows its
    // real value.
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("03:00:00"));
    QVERIFY(f.save(row));
    QCOMPARE(row->input()->trimLength, 2.0 * 3600);
}

void TestVideoEditor::cropClamps()
{
    Fixture f;
    XqVideoItem *row = f.addSizedRow(1920, 1080);
    QVERIFY(f.init(row, XqVideoEditor::Tab_Crop));
    QSpinBox *left = f.spin("spinCropLeft");
    QSpinBox *top = f.spin("spinCropTop");
    QSpinBox *width = f.spin("spinCropWidth");
    QSpinBox *height = f.spin("spinCropHeight");
    // The smallest area is 32 x 24, and the corner's limits leave room for it: 1920 - 32 = 1888
    // and 1080 - 24 = 1056.
    QCOMPARE(left->maximum(), 1888);
    QCOMPARE(width->minimum(), 32);
    QCOMPARE(width->maximum(), 1920);
    QCOMPARE(top->maximum(), 1056);
    QCOMPARE(height->minimum(), 24);
    QCOMPARE(height->maximum(), 1080);

    // The sides move alone with the ratio free.
    f.button("chkKeepAspectRatio")->click();
    // A new row keeps the ratio, so one click turns it off. Were it still on, each side set below
    // would move the other and the numbers would not hold.
    QVERIFY(!f.button("chkKeepAspectRatio")->isChecked());
    width->setValue(20);
    QCOMPARE(width->value(), 32);
    height->setValue(10);
    QCOMPARE(height->value(), 24);
    width->setValue(1000);
    left->setValue(100);
    width->setValue(1900);
    // The corner stays and the size gives way: from a left edge of 100 only 1920 - 100 = 1820
    // columns remain.
    QCOMPARE(width->value(), 1820);
    top->setValue(1070);
    // The height is 24 at this point, so 1056 is the lowest top edge that keeps the area in the
    // picture.
    QCOMPARE(top->value(), 1056);
    QCOMPARE(f.viewer("wdgOrgVideo")->focusRect(), QRect(100, 1056, 1820, 24));
    QVERIFY(f.save(row));
    // A reference, so the checks after the second save read the new values through it.
    const CICropAndZoom &crop = row->input()->cropAndZoom;
    QCOMPARE(QRect(crop.left, crop.top, crop.width, crop.height), QRect(100, 1056, 1820, 24));
    // The ratio flag is kept in the row's crop helper, apart from the area and the zoom mode.
    QVERIFY(!row->xqCropHelper()->keepAspectRatio);

    // Restore Defaults: the whole picture, letterboxed, keeping the source's ratio.
    f.child<QComboBox>("cmbZoomMode")->setCurrentIndex(3);
    f.panel->resetCurrentPage();
    QCOMPARE(left->value(), 0);
    QCOMPARE(top->value(), 0);
    QCOMPARE(width->value(), 1920);
    QCOMPARE(height->value(), 1080);
    QCOMPARE(f.child<QComboBox>("cmbZoomMode")->currentData().toInt(), int(CIZoom_Letterbox));
    QVERIFY(f.button("chkKeepAspectRatio")->isChecked());
    QCOMPARE(f.child<QComboBox>("cmbAspectRatioMode")->currentData().toInt(), 0);
    QVERIFY(f.save(row));
    QCOMPARE(QRect(crop.left, crop.top, crop.width, crop.height), QRect(0, 0, 1920, 1080));
    QCOMPARE(crop.zoomMode, int(CIZoom_Letterbox));
    QVERIFY(row->xqCropHelper()->keepAspectRatio);
}

void TestVideoEditor::watermarkFractions()
{
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd);
    QVERIFY(f.init(row, XqVideoEditor::Tab_Watermark));
    // The limits come from the output frame, 1280 x 720 for Mp4Hd, and not from the source's
    // picture.
    QCOMPARE(f.spin("spinWatermarkLeft")->maximum(), 1280);
    QCOMPARE(f.spin("spinWatermarkHeight")->maximum(), 720);
    f.typeTextMark(QStringLiteral("Mark"));
    f.placeMark(QRect(64, 36, 320, 180));
    QVERIFY(f.save(row));
    XqWatermarkHelper *mark = row->xqWatermarkHelper();
    QVERIFY(mark->enabled);
    QCOMPARE(mark->text, QStringLiteral("Mark"));
    // The place is kept as fractions of the output frame: 64 / 1280 and 36 / 720 are 0.05, 320 /
    // 1280 and 180 / 720 are 0.25.
    QCOMPARE(mark->relX, 0.05);
    QCOMPARE(mark->relY, 0.05);
    QCOMPARE(mark->relW, 0.25);
    QCOMPARE(mark->relH, 0.25);
    const AVWaterMark &block = row->input()->waterMark;
    QCOMPARE(QRect(block.left, block.top, block.width, block.height), QRect(64, 36, 320, 180));
    // The item's own file names its own picture of the text.
    QCOMPARE(block.fileName(), mark->textPicturePath);
    QVERIFY(!pictureSize(mark->textPicturePath).isEmpty());

    // Disabled: the item's record names no file and the fractions stay.
    f.placeMark(QRect(128, 72, 64, 36));
    f.button("chkWatermarkEnable")->click();
    QVERIFY(f.save(row));
    QVERIFY(!mark->enabled);
    QVERIFY(!row->input()->waterMark.hasFile());
    QCOMPARE(mark->relX, 0.05);
    QCOMPARE(mark->relW, 0.25);
}

void TestVideoEditor::discardedTextNeverReachesTheItem()
{
    Fixture f;
    XqVideoItem *first = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("first"));
    XqVideoItem *second = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("second"));
    QVERIFY(f.init(first, XqVideoEditor::Tab_Watermark));
    f.typeTextMark(QStringLiteral("Kept"));
    QVERIFY(f.save(first));
    const QString itemFile = first->xqWatermarkHelper()->textPicturePath;
    // The bytes are compared and not just the path, because the path stays the same when the
    // picture is replaced.
    const QByteArray kept = contentsOf(itemFile);
    QVERIFY(!kept.isEmpty());

    // Edits that are never written back leave the item's picture as it was.
    QVERIFY(f.init(first, XqVideoEditor::Tab_Watermark));
    // Binding again brings back the text that was saved, so typeTextMark() clears the field before
    // it types.
    QCOMPARE(f.child<QLineEdit>("edtWatermarkText")->text(), QStringLiteral("Kept"));
    f.typeTextMark(QStringLiteral("Thrown away, and much longer"));
    QCOMPARE(contentsOf(itemFile), kept);
    // Binding another item leaves it too, and the other item gets nothing of it either.
    QVERIFY(f.init(second, XqVideoEditor::Tab_Watermark));
    QCOMPARE(contentsOf(itemFile), kept);
    QVERIFY(f.save(second));
    QVERIFY(!second->input()->waterMark.hasFile());
    QCOMPARE(contentsOf(itemFile), kept);

    // Written back, the new text is the item's.
    QVERIFY(f.init(first, XqVideoEditor::Tab_Watermark));
    f.typeTextMark(QStringLiteral("Written, and much longer"));
    QCOMPARE(contentsOf(itemFile), kept);
    QVERIFY(f.save(first));
    // The new picture goes into the file the item already names, so whatever holds that path stays
    // valid.
    QCOMPARE(first->xqWatermarkHelper()->textPicturePath, itemFile);
    QVERIFY(contentsOf(itemFile) != kept);
    // The longer text makes a wider picture, which shows that the new text was drawn and not
    // merely that some bytes changed.
    QVERIFY(pictureSize(itemFile).width() > QImage::fromData(kept).width());
}

void TestVideoEditor::zeroOutputFrameNeverDivides()
{
    Seams seams;
    Fixture f;
    // The output keeps the source's size (0 x 0): the mark is held in the source's frame.
    XqVideoItem *row = f.addRow(Mp4SameAsSource);
    // Makes sure the case is the intended one: with a real output width the fractions would have a
    // divisor and the test would prove nothing.
    QCOMPARE(row->output(0, false)->width, 0);
    QVERIFY(f.init(row, XqVideoEditor::Tab_Watermark));
    // With no output size to go by, the limits are those of the 320 x 240 source.
    QCOMPARE(f.spin("spinWatermarkLeft")->maximum(), 320);
    QCOMPARE(f.spin("spinWatermarkTop")->maximum(), 240);
    f.typeTextMark(QStringLiteral("Mark"));
    f.placeMark(QRect(32, 24, 64, 48));
    QVERIFY(f.save(row));
    const XqWatermarkHelper *mark = row->xqWatermarkHelper();
    // 32 / 320 and 24 / 240 are 0.1; 64 / 320 and 48 / 240 are 0.2.
    QCOMPARE(mark->relX, 0.1);
    QCOMPARE(mark->relY, 0.1);
    QCOMPARE(mark->relW, 0.2);
    QCOMPARE(mark->relH, 0.2);

    // The preview gets the mark in its own picture's pixels (the source's here).
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    // The preview falls back to the source's size as well, so the fractions turn into the very
    // pixels that were typed: 0.1 x 320 = 32.
    QCOMPARE(backend->params.videoSize, QSize(320, 240));
    const AVWaterMark &shown = backend->input.waterMark;
    QCOMPARE(QRect(shown.left, shown.top, shown.width, shown.height), QRect(32, 24, 64, 48));
}

void TestVideoEditor::enablementFollowsEveryItem()
{
    Fixture f;
    // The three rows cover sound alone, both, and picture alone. One panel is bound to them in
    // turn, so a control left disabled by one item would show up at the next.
    XqVideoItem *song = f.addRow(Mp4Hd, 10, false, true, QStringLiteral("song"));
    XqVideoItem *film = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("film"));
    XqVideoItem *silent = f.addRow(Mp4Hd, 10, true, false, QStringLiteral("silent"));
    const QString audioPicture = BqResourceMgr::instance()->previewAudioPicturePath();

    QVERIFY(f.init(song, XqVideoEditor::Tab_Crop));
    // Without video: no Crop or Watermark tab, no picture effects; the audio picture shows.
    QVERIFY(!f.tabs()->isTabEnabled(XqVideoEditor::Tab_Crop));
    QVERIFY(!f.tabs()->isTabEnabled(XqVideoEditor::Tab_Watermark));
    // The Crop page was asked for but is disabled for this item, so the panel opens on Effect.
    QCOMPARE(f.tabs()->currentIndex(), int(XqVideoEditor::Tab_Effect));
    QVERIFY(!f.slider("sliderBrightness")->isEnabled());
    QVERIFY(!f.button("chkDeinterlacing")->isEnabled());
    QVERIFY(f.slider("outputVolume")->isEnabled());
    QVERIFY(f.button("chkApplyToAll")->isEnabled());
    for (const char *name : {"wdgOrgVideo", "wdgOutVideo"}) {
        QVERIFY(f.viewer(name)->isShowStaticPicture());
        QCOMPARE(f.viewer(name)->staticPicturePath(), audioPicture);
        QVERIFY(!f.viewer(name)->isShowFocusZone());
    }

    // The next item has video: the panel edits it in full.
    QVERIFY(f.init(film, XqVideoEditor::Tab_Crop));
    QVERIFY(f.tabs()->isTabEnabled(XqVideoEditor::Tab_Crop));
    QVERIFY(f.tabs()->isTabEnabled(XqVideoEditor::Tab_Watermark));
    // The same request is met now; the fall back for the song leaves nothing behind.
    QCOMPARE(f.tabs()->currentIndex(), int(XqVideoEditor::Tab_Crop));
    QVERIFY(f.slider("sliderBrightness")->isEnabled());
    QVERIFY(f.spin("spxHue")->isEnabled());
    QVERIFY(f.button("chkDeinterlacing")->isEnabled());
    QVERIFY(f.slider("outputVolume")->isEnabled());
    for (const char *name : {"wdgOrgVideo", "wdgOutVideo"})
        QVERIFY(!f.viewer(name)->isShowStaticPicture());
    QVERIFY(f.viewer("wdgOrgVideo")->isShowFocusZone());
    // Enabled tabs alone prove little, so an edit is also carried through to the item. 200 fits in
    // the 320 columns of the source.
    f.spin("spinCropWidth")->setValue(200);
    QVERIFY(f.save(film));
    QCOMPARE(film->input()->cropAndZoom.width, 200);

    // Without sound the volume is not offered, and comes back with the next item.
    QVERIFY(f.init(silent));
    QVERIFY(!f.slider("outputVolume")->isEnabled());
    QVERIFY(!f.spin("spxOutputVolume")->isEnabled());
    QVERIFY(f.init(film));
    QVERIFY(f.slider("outputVolume")->isEnabled());
    QVERIFY(f.spin("spxOutputVolume")->isEnabled());
}

void TestVideoEditor::audioModeKeepsTheShownTab()
{
    Fixture f;
    XqVideoItem *row = f.addRow();
    // Set before any item is bound, and it lasts: the Init() calls below bind a row with video and
    // still get the reduced panel.
    f.panel->setAudioMode();
    QCOMPARE(f.tabs()->count(), 2);
    QVERIFY(!f.slider("sliderBrightness")->isEnabled());
    QVERIFY(f.init(row, XqVideoEditor::Tab_Trim));
    QCOMPARE(f.tabs()->currentIndex(), int(XqVideoEditor::Tab_Trim));
    QVERIFY(f.init(row, XqVideoEditor::Tab_Crop));
    // The Crop page does not exist in this mode, so the request changes nothing and Trim stays.
    // Outside it, enablementFollowsEveryItem() sees a refused page end on Effect.
    QCOMPARE(f.tabs()->currentIndex(), int(XqVideoEditor::Tab_Trim));
    // A video item does not bring the picture effects back in this mode.
    QVERIFY(!f.slider("sliderBrightness")->isEnabled());
    QVERIFY(f.slider("outputVolume")->isEnabled());
}

void TestVideoEditor::applyToAllIsHandedToTheHost()
{
    Fixture f;
    XqVideoItem *row = f.addRow();
    XqVideoItem *other = f.addRow(Mp4Hd, 10, true, true, QStringLiteral("other"));
    QVERIFY(f.init(row));
    f.slider("sliderSaturation")->setValue(-30);
    f.button("chkApplyToAll")->click();
    bool all = false;
    // The flag is the only trace of the box: GetEditParams() writes the bound item and passes the
    // choice on through it.
    QVERIFY(f.save(row, &all));
    QVERIFY(all);
    // The panel has no Apply to All of its own: the other item is the host's to change.
    QCOMPARE(other->input()->effectV.saturation, 0.0);
    // The box belongs to the shown Effect page, so resetting that page clears it, and the next
    // save reports false.
    f.panel->resetCurrentPage();
    QVERIFY(!f.button("chkApplyToAll")->isChecked());
    QVERIFY(f.save(row, &all));
    QVERIFY(!all);
}

void TestVideoEditor::restoreDefaults()
{
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 60);
    AVVideoInfo &video = row->input()->GetMainInput()->mediaInfo.videoStreams[0];
    // Marks the source as interlaced, because the default for deinterlacing depends on it: the
    // reset below turns the option on, where for other settings it goes back to zero or full.
    video.interlaced = 1;
    CIInput *input = row->input();
    // Each value from here on is away from its default, so a setting that a reset misses stays
    // visible.
    input->effectV.brightness = 50;
    input->effectA.volume = 100;
    input->trimStart = 5;
    input->trimLength = 10;
    input->cropAndZoom = CICropAndZoom {10, 10, 100, 100, CIZoom_Full};
    input->waterMark.transparency = 10;
    row->xqWatermarkHelper()->enabled = true;
    row->xqWatermarkHelper()->text = QStringLiteral("Old");
    row->xqCropHelper()->keepAspectRatio = false;

    // The tab shown only.
    QVERIFY(f.init(row, XqVideoEditor::Tab_Effect));
    f.panel->resetCurrentPage();
    QCOMPARE(f.slider("sliderBrightness")->value(), 0);
    QVERIFY(f.button("chkDeinterlacing")->isChecked());
    // The controls show percent, so the default of 100 is saved as 256. The 100 stored above was
    // the raw value, about 39 percent.
    QCOMPARE(f.slider("outputVolume")->value(), 100);
    QCOMPARE(f.shown("tmTrimStart"), QStringLiteral("00:00:05"));
    QVERIFY(f.save(row));
    QCOMPARE(input->effectV.brightness, 0.0);
    QCOMPARE(input->effectV.deinterlace, 1);
    QCOMPARE(input->effectA.volume, 256);
    QCOMPARE(input->trimStart, 5.0);
    // The crop, like the trim start above, lies on another page and has to survive a reset of the
    // one shown.
    QCOMPARE(input->cropAndZoom.left, 10);

    // All four.
    QVERIFY(f.init(row, XqVideoEditor::Tab_Effect));
    // Resets all four pages while Effect is shown, so the hidden ones must be reset without being
    // opened.
    f.panel->resetAll();
    QVERIFY(f.save(row));
    QCOMPARE(input->trimStart, 0.0);
    // The default range is written with the full duration as its length, not with 0.
    QCOMPARE(input->trimLength, 60.0);
    QCOMPARE(QRect(input->cropAndZoom.left, input->cropAndZoom.top, input->cropAndZoom.width,
                   input->cropAndZoom.height),
             QRect(0, 0, 320, 240));
    QCOMPARE(input->cropAndZoom.zoomMode, int(CIZoom_Letterbox));
    QVERIFY(row->xqCropHelper()->keepAspectRatio);
    const XqWatermarkHelper *mark = row->xqWatermarkHelper();
    QVERIFY(!mark->enabled);
    QVERIFY(mark->text.isEmpty());
    QCOMPARE(mark->font.family(), QStringLiteral("Arial"));
    QCOMPARE(mark->font.pointSize(), 48);
    QCOMPARE(mark->color, QColor(255, 255, 255));
    QCOMPARE(input->waterMark.transparency, 50);
    QCOMPARE(f.spin("spinWatermarkTransparent")->value(), 50);
}

void TestVideoEditor::previewPlaysWholeFileOrSection()
{
    // Declared before the Fixture, so that the scripted backend outlives the panel and the preview
    // the panel may still hold when the test ends.
    Seams seams;
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 60);
    row->input()->trimStart = 10;
    row->input()->trimLength = 20;
    QVERIFY(f.init(row));

    // Play: the whole file, at the preview volume (256 x 50 / 100).
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    // Start 0 and length 0 stand for the whole source. The stored range of 10 to 30 seconds is
    // left out of what this play is given.
    QCOMPARE(backend->input.trimStart, 0.0);
    QCOMPARE(backend->input.trimLength, 0.0);
    QCOMPARE(backend->input.effectA.volume, 128);
    QCOMPARE(backend->params.videoSize, QSize(1280, 720));
    QCOMPARE(backend->params.aspect, QSize(16, 9));
    QVERIFY(!backend->params.sourceView.isEmpty());
    // The state reaches the panel through the event loop, so the first check has to wait. The ones
    // after it read the same update and need not.
    QTRY_VERIFY(f.button("btnPlay")->isHidden());
    QVERIFY(!f.button("btnPause")->isHidden());
    QVERIFY(f.button("btnStepFrame")->isEnabled());
    QVERIFY(f.button("btnStop")->isEnabled());
    QVERIFY(!f.button("btnPlayTrim")->isEnabled());
    // The working copies keep their own values.
    QVERIFY(f.save(row));
    // Saving during the play shows that the cleared range and the lowered volume were put in a
    // copy made for the preview.
    QCOMPARE(row->input()->trimStart, 10.0);
    QCOMPARE(row->input()->effectA.volume, 256);

    f.button("btnPause")->click();
    QTRY_VERIFY(!f.button("btnPlay")->isHidden());
    f.button("btnStop")->click();
    // The buttons change when the stop is reported, not on the click, and a new play is only
    // offered from then on.
    QTRY_VERIFY(!f.button("btnStop")->isEnabled());
    QVERIFY(f.button("btnPlayTrim")->isEnabled());
    QVERIFY(!f.button("btnStepFrame")->isEnabled());

    // Play section: the used range, muted.
    f.button("btnSpeakerOn")->click();
    QVERIFY(!f.child<BqSlider>("previewVolume")->isEnabled());
    f.button("btnPlayTrim")->click();
    // Every play makes its own backend, so the pointer from the first one must be fetched anew.
    QCOMPARE(backendsMade(), 2);
    backend = ScriptedPreviewBackend::lastMade();
    QCOMPARE(backend->input.trimStart, 10.0);
    QCOMPARE(backend->input.trimLength, 20.0);
    QCOMPARE(backend->input.effectA.volume, 0);
}

void TestVideoEditor::previewTakesLiveEdits()
{
    Seams seams;
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd);
    QVERIFY(f.init(row));
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    QTRY_VERIFY(f.button("btnPlay")->isHidden());

    f.slider("sliderContrast")->setValue(20);
    // The backend records each call it gets. The count shows that the change was sent at once, and
    // the stored block shows its value.
    QVERIFY(callCount(backend, "effectV") > 0);
    QCOMPARE(backend->effectV.contrast, 20.0);
    f.spin("spxOutputVolume")->setValue(200);
    QVERIFY(callCount(backend, "effectA") > 0);
    // 200 percent output is 512, and the preview volume of 50 percent halves it to 256.
    QCOMPARE(backend->effectA.volume, 512 * 50 / 100);
    f.slider("previewVolume")->setValue(100);
    // At full preview volume the output level passes unchanged.
    QCOMPARE(backend->effectA.volume, 512);
    f.button("btnSpeakerOn")->click();
    QCOMPARE(backend->effectA.volume, 0);
    f.child<QComboBox>("cmbZoomMode")->setCurrentIndex(3);
    QVERIFY(callCount(backend, "crop") > 0);
    QCOMPARE(backend->crop.zoomMode, int(CIZoom_Full));

    // The mark reaches the preview in the preview's pixels.
    f.typeTextMark(QStringLiteral("Live"));
    f.placeMark(QRect(100, 50, 200, 100));
    QVERIFY(callCount(backend, "mark") > 0);
    // The preview's picture is 1280 x 720 like the output frame, so the rectangle arrives with the
    // same numbers.
    QCOMPARE(
        QRect(backend->mark.left, backend->mark.top, backend->mark.width, backend->mark.height),
        QRect(100, 50, 200, 100));
    // A trim change is not handed to a running preview.
    const int calls = backend->calls.size();
    f.time("tmTrimStart")->setTime(QTime(0, 0, 3));
    QCOMPARE(backend->calls.size(), calls);
}

void TestVideoEditor::trimButtonsFollowThePlayPosition()
{
    ScriptedPreviewScript script = playsOn();
    script.stepMs = 5;
    Seams seams(script);
    Fixture f;
    XqVideoItem *row = f.addRow(Mp4Hd, 60);
    row->input()->trimStart = 10;
    row->input()->trimLength = 20;
    QVERIFY(f.init(row));
    f.button("btnPlay")->click();
    QTRY_VERIFY(f.button("btnPlay")->isHidden());
    // Paused, so that the position changes only through seekTo() and not by playing on.
    f.button("btnPause")->click();
    QTRY_VERIFY(!f.button("btnPlay")->isHidden());
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();

    // The position comes back through the event loop, so the label is waited for before a button
    // is checked. A failed wait returns from this lambda only; the test is marked as failed but
    // goes on.
    auto seekTo = [&](int seconds) {
        backend->seekPos(seconds);
        QTRY_COMPARE(f.child<QLabel>("labelCurrentTime")->text(),
                     XqTrimPageBinder::timeText(seconds));
    };
    seekTo(5);
    // The range is 10 to 30. At 5 a new start is possible, as it lies before the end, but an end
    // is not, as it would lie before the start.
    QVERIFY(f.button("btnTrimStart")->isEnabled());
    QVERIFY(!f.button("btnTrimEnd")->isEnabled());
    seekTo(20);
    QVERIFY(f.button("btnTrimStart")->isEnabled());
    // 20 lies between start and end, so either could be set here.
    QVERIFY(f.button("btnTrimEnd")->isEnabled());
    // "Set end point" takes the play position.
    f.button("btnTrimEnd")->click();
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("00:00:20"));
    // The end is now at the play position itself, and a start there would leave no length.
    QVERIFY(!f.button("btnTrimStart")->isEnabled());
    seekTo(15);
    f.button("btnTrimStart")->click();
    // Start 15 with the end kept at 20, so the length saved below is 5.
    QCOMPARE(f.shown("tmTrimStart"), QStringLiteral("00:00:15"));
    QCOMPARE(f.shown("tmTrimEnd"), QStringLiteral("00:00:20"));
    QVERIFY(f.save(row));
    QCOMPARE(row->input()->trimStart, 15.0);
    QCOMPARE(row->input()->trimLength, 5.0);

    // The user's move of the seeking bar seeks; dragging a trim handle seeks to it.
    auto *bar = f.child<BqTrimSeekingBar>("trimSeekingBar");
    const int seeks = callCount(backend, QStringLiteral("seek "));
    // actionTriggered() is what marks the change of value that follows as the user's. The bar also
    // follows the play position, and such a move must not seek.
    emit bar->actionTriggered(QAbstractSlider::SliderMove);
    bar->setValue(40);
    QCOMPARE(callCount(backend, QStringLiteral("seek ")), seeks + 1);
    emit bar->trimStartChanged(12);
    // Counts are compared with the number taken above, since the test has been seeking already.
    QCOMPARE(callCount(backend, QStringLiteral("seek ")), seeks + 2);
    QCOMPARE(f.shown("tmTrimStart"), QStringLiteral("00:00:12"));

    f.button("btnStop")->click();
    QTRY_VERIFY(!f.button("btnStop")->isEnabled());
    // Stopped, there is no play position that a start or end could be taken from.
    QVERIFY(!f.button("btnTrimStart")->isEnabled());
    QVERIFY(!f.button("btnTrimEnd")->isEnabled());
}

void TestVideoEditor::playWhileAStopIsHandledMakesANewPreview()
{
    Seams seams;
    Fixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.init(row));
    f.button("btnPlay")->click();
    QTRY_VERIFY(f.button("btnPlay")->isHidden());
    f.button("btnPause")->click();
    QTRY_VERIFY(!f.button("btnPlay")->isHidden());
    // A QPointer turns null when its object is deleted, which is how the test sees the preview
    // being released.
    QPointer<QXQPreviewWrapper> first = f.panel->findChild<QXQPreviewWrapper *>();
    QVERIFY(first);

    // The user presses Play again while the stop's report is being handled: a timer that
    // falls due as that report reaches the wrapper stands for the user's click, which
    // anything that lets events run inside the report's handling would take in there.
    QTimer click;
    click.setSingleShot(true);
    click.setInterval(0);
    // The timer is not started yet. The watcher starts it when the report arrives, and with an
    // interval of 0 it fires as soon as events are next handled.
    connect(&click, &QTimer::timeout, f.button("btnPlay"), &QAbstractButton::click);
    CallWatcher stopReport([&click] { click.start(); });
    // Installed after the pause has been reported, so that the first queued report it sees is the
    // one for the stop below.
    first->installEventFilter(&stopReport);
    f.button("btnStop")->click();
    // The click has to lead to a second preview, and the end of the first must not take the new
    // one with it or reset its buttons.
    QTRY_COMPARE(backendsMade(), 2);
    QTRY_COMPARE(ScriptedPreviewBackend::lastMade()->state(), 1);
    QTRY_VERIFY(!f.button("btnPause")->isHidden());
    QVERIFY(f.button("btnStop")->isEnabled());
    // The stopped preview is gone.
    QTRY_VERIFY(first.isNull());
    // Just the new wrapper is left as a child, so a release of the wrong one would show here.
    QCOMPARE(f.panel->findChildren<QXQPreviewWrapper *>().size(), 1);

    // Its release waits until its report is over.
    QPointer<QXQPreviewWrapper> second = f.panel->findChild<QXQPreviewWrapper *>();
    bool aliveAfterReport = false;
    // Slots run in the order they were connected, so this one comes after any the panel connected
    // when it made the preview. A wrapper deleted by those would already be null here.
    connect(second.data(), &QXQPreviewWrapper::previewStopped, this,
            [&] { aliveAfterReport = !second.isNull(); });
    f.button("btnStop")->click();
    // The deletion follows later from the event loop, so it is waited for.
    QTRY_VERIFY(second.isNull());
    QVERIFY(aliveAfterReport);
}

void TestVideoEditor::refusedPreviewIsMadeAgainByTheNextPlay()
{
    ScriptedPreviewScript script;
    // The backend is still made and counted, but refuses to start.
    script.initOk = false;
    Seams seams(script);
    Fixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.init(row));
    f.button("btnPlay")->click();
    QCOMPARE(backendsMade(), 1);
    // The refused preview is let go of at once and nothing plays.
    QVERIFY(f.panel->findChildren<QXQPreviewWrapper *>().isEmpty());
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(!f.button("btnStop")->isEnabled());
    f.button("btnPlay")->click();
    // A second count shows that the refusal did not leave the panel holding a dead preview that
    // would block the next play.
    QCOMPARE(backendsMade(), 2);
}

void TestVideoEditor::previewLogAndFramesReachTheHost()
{
    Seams seams;
    Fixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.init(row));
    // Connected before the play, so that no line of the log can be missed.
    QSignalSpy logs(f.panel.get(), &XqVideoEditor::gotOutputLog);
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    emit backend->gotOutputLog(QStringLiteral("frame= 25"));
    // The backend's line passes through the preview wrapper and the panel before it gets here, so
    // the test lets events run until it arrives.
    QTRY_COMPARE(logs.size(), 1);
    QCOMPARE(logs.first().first().toString(), QStringLiteral("frame= 25"));
    QTRY_VERIFY(!f.viewer("wdgOutVideo")->currentFrame().isNull());
    QTRY_VERIFY(!f.viewer("wdgOrgVideo")->currentFrame().isNull());
    // The scripted frames have a known colour, so one pixel tells that the viewer shows the
    // backend's picture and not one of its own.
    QCOMPARE(f.viewer("wdgOutVideo")->currentFrame().pixelColor(1, 1), backend->frameColour());
    f.button("btnStop")->click();
    // Stopping clears the picture, so the last frame of one play is not left standing in the
    // viewer.
    QTRY_VERIFY(f.viewer("wdgOutVideo")->currentFrame().isNull());
}

// Supplies main() with the application object that the widgets need. The .moc file below holds the
// meta-object code of the test class defined here.
QTEST_MAIN(TestVideoEditor)
#include "tst_videoeditor.moc"
