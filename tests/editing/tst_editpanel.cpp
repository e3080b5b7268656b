// The extended edit panel's shell: its form, the pages an item allows, binding (with the
// merged and clip child rules), writing back with the control bits, Apply to All,
// Restore Defaults, the info box, previous and next, and the preview it drives (through
// the scripted backend).
#include "editpanelfixture.h"

#include <bqplayseekingbar.h>
#include <bqresourcemgr.h>
#include <bqslider.h>
#include <bqvideooperationviewer.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace editpanel;

// QtTest runs the private slots in the order they are declared: initTestCase first,
// cleanupTestCase last, and a slot with a _data partner once for each row of its table. The tests
// drive the panel through its widgets, found by object name, and then look at the bound items, at
// the recorded message boxes and at the calls the scripted backend logged. Apart from the table of
// object names, which shares one panel, each test builds its own panels, so no edit carries over
// to the next.
class TestEditPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formObjectNames_data();
    void formObjectNames();
    void constructionState();
    void without3DSwitchThereIsNo3DPage();
    void pagesAnItemAllows_data();
    void pagesAnItemAllows();
    void mergedItemEditsAChild();
    void childChangeKeepsThe3DChoices();
    void itemUnchangedUntilSaved();
    void saveSetsTheEditBits_data();
    void saveSetsTheEditBits();
    void mergedSaveWritesOnlyThe3DOutput_data();
    void mergedSaveWritesOnlyThe3DOutput();
    void refusedSaveIsReported();
    void zeroOutputFrameNeverDivides();
    void applyToAll();
    void restoreDefaultsActsOnTheShownPage();
    void infoBox_data();
    void infoBox();
    void previousAndNext();
    void previewPlaysTheWorkingCopies();
    void previewTakesLiveEdits();
    void previewStopAndSeek();
    void previewFramesReachTheViewers();
    void languageChangeKeepsWhatIsShown();
    void cleanupTestCase();

private:
    // One panel for the table of object names.
    std::unique_ptr<XqVideoEditorEx> m_formPanel;
};

void TestEditPanel::initTestCase()
{
    // Fixed before any panel is built, so that the widgets of every test in the run are made at
    // the same zoom.
    BqResourceMgr::setZoomDPI(1.0);
}

void TestEditPanel::formObjectNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // The second entry is compared exactly with the class name in the widget's meta-object. A
    // custom widget replaced by its plain base class therefore fails, even though a lookup by the
    // base class would still find it.
    const QList<QPair<const char *, const char *>> names = {
        {"frmEditTypeTabBar", "QFrame"},
        {"btn3D", "QToolButton"},
        {"btnCrop", "QToolButton"},
        {"btnEffect", "QToolButton"},
        {"btnWatermark", "QToolButton"},
        {"btnAudio", "QToolButton"},
        {"frmVideoPlayer", "QFrame"},
        {"frmEditCtrlBar", "QFrame"},
        {"frmOrgVideoContainer", "QFrame"},
        {"lblOriginalPreview", "QLabel"},
        {"frmOrgVideoViewer", "BqVideoOperationViewer"},
        {"frmOutVideoContainer", "QFrame"},
        {"lblOutputPreview", "QLabel"},
        {"cmbChildItem", "QComboBox"},
        {"frmOutVideoViewer", "BqVideoOperationViewer"},
        {"playSeekingBar", "BqPlaySeekingBar"},
        {"btnPre", "QToolButton"},
        {"btnPlay", "QToolButton"},
        {"btnPause", "QToolButton"},
        {"btnStepFrame", "QToolButton"},
        {"btnStop", "QToolButton"},
        {"btnNext", "QToolButton"},
        {"frmPreviewVolumeBg", "QFrame"},
        {"btnSpeakerOn", "QToolButton"},
        {"btnSpeakerOff", "QToolButton"},
        {"previewVolume", "BqSlider"},
        {"labelPlayPosition", "QLabel"},
        {"stackedWidget", "QStackedWidget"},
        {"Info", "QGroupBox"},
        {"labelOrgResolution", "QLabel"},
        {"labelOrgAspectRatio", "QLabel"},
        {"labelOrgChannels", "QLabel"},
        {"labelOutResolution", "QLabel"},
        {"labelOutLREyeResolution", "QLabel"},
        {"labelOutAspectRatio", "QLabel"},
        {"labelOutChannels", "QLabel"},
        {"frmEditCtrlButtonBox", "QFrame"},
        {"btnApplyToAll", "QPushButton"},
        {"btnRestoreDefaults", "QPushButton"},
        {"chk3DEnable", "QCheckBox"},
        {"radio3DAnaglyph", "QRadioButton"},
        {"cmb3DAnaglyph", "QComboBox"},
        {"radio3DSplitScreen", "QRadioButton"},
        {"radio3DSideHalf", "QRadioButton"},
        {"radio3DSide", "QRadioButton"},
        {"radioTopBottomHalf", "QRadioButton"},
        {"radioTopBottom", "QRadioButton"},
        {"label_20", "QLabel"},
        {"slider3DDepth", "BqSlider"},
        {"spin3DDepth", "QSpinBox"},
        {"chk3DSwitchLR", "QCheckBox"},
        {"label_22", "QLabel"},
        {"spinCropWidth", "QSpinBox"},
        {"label_12", "QLabel"},
        {"spinCropHeight", "QSpinBox"},
        {"chkKeepAspectRatio", "QCheckBox"},
        {"cmbAspectRatioMode", "QComboBox"},
        {"label_13", "QLabel"},
        {"label_10", "QLabel"},
        {"spinCropLeft", "QSpinBox"},
        {"label_11", "QLabel"},
        {"spinCropTop", "QSpinBox"},
        {"label_9", "QLabel"},
        {"cmbZoomMode", "QComboBox"},
        {"sliderBrightness", "BqSlider"},
        {"spinBrightness", "QSpinBox"},
        {"sliderContrast", "BqSlider"},
        {"spinContrast", "QSpinBox"},
        {"sliderSaturation", "BqSlider"},
        {"spinSaturation", "QSpinBox"},
        {"sliderHue", "BqSlider"},
        {"spinHue", "QSpinBox"},
        {"chkDeinterlacing", "QCheckBox"},
        {"chkWatermarkEnable", "QCheckBox"},
        {"radioWatermarkText", "QRadioButton"},
        {"edtWatermarkText", "QLineEdit"},
        {"btnWatermarkTextFont", "QToolButton"},
        {"btnWatermarkTextColor", "QToolButton"},
        {"radioWatermarkPic", "QRadioButton"},
        {"edtWatermarkPic", "QLineEdit"},
        {"btnWatermarkPicSel", "QToolButton"},
        {"label_2", "QLabel"},
        {"spinWatermarkLeft", "QSpinBox"},
        {"spinWatermarkTop", "QSpinBox"},
        {"spinWatermarkWidth", "QSpinBox"},
        {"spinWatermarkHeight", "QSpinBox"},
        {"spinWatermarkTransparent", "QSpinBox"},
        {"label", "QLabel"},
        {"outputVolume", "BqSlider"},
        {"spinOutputVolume", "QSpinBox"},
    };
    // The object name doubles as the row's tag, so a failing row names the widget at once.
    for (const auto &entry : names)
        QTest::newRow(entry.first)
            << QString::fromLatin1(entry.first) << QString::fromLatin1(entry.second);
}

void TestEditPanel::formObjectNames()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // This slot runs once per row, so the panel is built on the first row and kept in the member
    // for the others. The rows must leave it unchanged, because they all look at the same one.
    if (!m_formPanel)
        m_formPanel.reset(new XqVideoEditorEx);
    // Searched as a plain QObject at any depth: a widget of the wrong class is still found, and is
    // then reported by the class comparison instead of as missing.
    QObject *object = m_formPanel->findChild<QObject *>(name);
    // A failed check returns from the slot, so the next line never reads through a null pointer.
    QVERIFY2(object, qPrintable(name));
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
}

void TestEditPanel::constructionState()
{
    // Here and below Seams is declared before the fixture, so C++ destroys it after the panel and
    // it is still there while the panel is torn down.
    Seams seams;
    PanelFixture f;
    XqVideoEditorEx &panel = *f.panel;
    QCOMPARE(panel.objectName(), QStringLiteral("XqVideoEditorEx"));
    auto *stack = f.child<QStackedWidget>("stackedWidget");
    const QStringList pages
        = {"page3D", "pageCrop", "pageEffect", "pageWatermark", "pageAudio", "pageNone"};
    // The count comes first because QStackedWidget::widget() returns null for an index out of
    // range, and the loop below reads through that pointer. The loop also pins the order: page3D
    // at index 0, pageNone last.
    QCOMPARE(stack->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(stack->widget(i)->objectName(), pages[i]);
    // With the 3D switch on, the panel opens on the 3D page.
    QCOMPARE(panel.currentPageType(), int(XqVideoEditorEx::Page_3D));
    QVERIFY(f.button("btn3D")->isChecked());
    // The panel is never shown in this test, so isVisible() would be false for all of its widgets.
    // isHidden() tells whether the widget itself was hidden, which is what can be checked without
    // a window.
    QVERIFY(f.button("btnPause")->isHidden());
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(!f.button("btnStepFrame")->isEnabled());
    QVERIFY(!f.button("btnStop")->isEnabled());
    QVERIFY(f.button("btnSpeakerOff")->isHidden());
    QVERIFY(!f.button("btnSpeakerOn")->isHidden());
    QVERIFY(f.child<QWidget>("frmOrgVideoContainer")->isHidden());
    QVERIFY(f.combo("cmbChildItem")->isHidden());
    QVERIFY(f.button("btnApplyToAll")->isHidden());
    QCOMPARE(f.slider("previewVolume")->maximum(), 100);
    QCOMPARE(f.slider("previewVolume")->value(), 50);
    for (const char *name : {"slider3DDepth", "sliderBrightness", "sliderContrast",
                             "sliderSaturation", "sliderHue", "outputVolume"}) {
        // Looked up by the base class QSlider, which holds the tick properties; the table of
        // object names checks that the real class is BqSlider.
        auto *slider = f.child<QSlider>(name);
        QCOMPARE(slider->tickPosition(), QSlider::TicksAbove);
        QCOMPARE(slider->tickInterval(), 25);
    }
    for (const char *name : {"frmOrgVideoViewer", "frmOutVideoViewer"})
        QCOMPARE(f.viewer(name)->focusPolicy(), Qt::StrongFocus);
    // The 3D page shows its defaults with 3D off, and its choices are disabled.
    QVERIFY(!f.button("chk3DEnable")->isChecked());
    // The choices are preset although 3D is off. Ticking chk3DEnable alone therefore yields side
    // by side, half, which previewTakesLiveEdits sees as outputType 2.
    QVERIFY(f.button("radio3DSplitScreen")->isChecked());
    QVERIFY(f.button("radio3DSideHalf")->isChecked());
    QCOMPARE(f.combo("cmb3DAnaglyph")->currentData().toInt(), 12);
    QCOMPARE(f.spin("spin3DDepth")->value(), 5);
    QVERIFY(!f.button("radio3DAnaglyph")->isEnabled());
    // Unbound: nothing to save or compare, the panel asks no item.
    QVERIFY(!panel.isParamsChanged());
    // Saving with no item and binding null both return false without any message being needed; the
    // panel stays unbound and editItem() stays null.
    QVERIFY(!panel.saveEditSettings());
    QVERIFY(!panel.setEditItem(nullptr));
    QVERIFY(!panel.editItem());
}

void TestEditPanel::without3DSwitchThereIsNo3DPage()
{
    Seams seams;
    for (const QString &value : {QString(), QStringLiteral("0"), QStringLiteral("yes")}) {
        // The setting lives in a shared instance and is written before the panel is built, with a
        // new panel for each value. None of these values, not even a word such as yes, turns the
        // 3D page on.
        BqProductInfo::instance()->setExtendParam(QStringLiteral("enableShow3DSettings"), value);
        XqVideoEditorEx panel;
        QVERIFY(panel.findChild<QWidget *>("btn3D")->isHidden());
        QVERIFY(panel.findChild<QWidget *>("labelOutLREyeResolution")->isHidden());
        QCOMPARE(panel.currentPageType(), int(XqVideoEditorEx::Page_Effect));
        // Asking for the page directly must be no way round the switch: the request is ignored and
        // the effect page stays.
        panel.showPageByType(XqVideoEditorEx::Page_3D);
        QCOMPARE(panel.currentPageType(), int(XqVideoEditorEx::Page_Effect));
    }
    // Built with false, the fixture leaves the 3D switch off. The row is an ordinary video row,
    // which has a 3D page when the switch is on (see the table in pagesAnItemAllows_data), so the
    // missing page comes from the switch and not from the item.
    PanelFixture f(false);
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    QVERIFY(!f.panel->isPageEnabled(XqVideoEditorEx::Page_3D));
    QVERIFY(f.panel->isPageEnabled(XqVideoEditorEx::Page_Crop));
}

void TestEditPanel::pagesAnItemAllows_data()
{
    QTest::addColumn<QString>("kind");
    // What setEditItem returns for the item, and also whether Play is enabled afterwards.
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("pages"); // usable pages, as "3CEWA"
    // The page shown after binding. The panel starts on the 3D page and has to leave it when the
    // item does not allow it: the audio-only row goes to the audio page, the row with an
    // audio-only output to the crop page.
    QTest::addColumn<int>("shown");
    QTest::newRow("a video row") << "video" << true << "3CEWA" << int(XqVideoEditorEx::Page_3D);
    QTest::newRow("a row without sound")
        << "mute" << true << "3CEW" << int(XqVideoEditorEx::Page_3D);
    QTest::newRow("an audio-only row")
        << "audio" << true << "A" << int(XqVideoEditorEx::Page_Audio);
    QTest::newRow("a video row with an audio-only output")
        << "audio output" << true << "CEWA" << int(XqVideoEditorEx::Page_Crop);
    QTest::newRow("a merged item") << "merged" << true << "3" << int(XqVideoEditorEx::Page_3D);
    QTest::newRow("a merging clip")
        << "merging clip" << true << "3" << int(XqVideoEditorEx::Page_3D);
    // With no usable page there is nowhere to move to, so the panel stays on the 3D page it opened
    // with.
    QTest::newRow("a clip of separate segments")
        << "clip" << false << "" << int(XqVideoEditorEx::Page_3D);
}

void TestEditPanel::pagesAnItemAllows()
{
    QFETCH(QString, kind);
    QFETCH(bool, bound);
    QFETCH(QString, pages);
    QFETCH(int, shown);
    Seams seams;
    PanelFixture f;
    XqVideoModelItem *item = nullptr;
    if (kind == "video") {
        item = f.addRow();
    } else if (kind == "mute") {
        // The two flags say whether the source has video and whether it has sound: this row has a
        // picture only, the audio row below sound only.
        item = f.addRow(DvNtsc, true, false);
    } else if (kind == "audio") {
        item = f.addRow(Mp3Audio, false, true);
    } else if (kind == "audio output") {
        // The source keeps its video here and just the output is audio, which takes away the 3D
        // page but leaves crop, effects and watermark.
        item = f.addRow(Mp3Audio);
    } else if (kind == "merged") {
        item = f.list.makeMerged({f.addRow(), f.addRow(DvNtsc, true, true, "b")});
        rootOf(f.list.model)->insertChildItem(item, -1);
    } else {
        // Both clip kinds have the same two segments and differ in the flag alone, so the flag
        // decides between a 3D page and no page at all.
        item = f.list.makeClip(f.addRow(), kind == "merging clip", {{1, 3}, {5, 7}});
        rootOf(f.list.model)->insertChildItem(item, -1);
    }
    QCOMPARE(f.panel->setEditItem(item), bound);
    // The item is remembered even when setEditItem returned false, so a caller must go by the
    // return value and not by editItem() to know whether the item can be edited.
    QCOMPARE(f.panel->editItem(), item);
    // The position of a letter is its page type less one. For the row with pages CEWA, type 1
    // looks up 3, which is not in the string, so the page must be off; type 2 looks up C, so it
    // must be on.
    const QString codes = QStringLiteral("3CEWA");
    for (int type = 1; type <= 5; ++type)
        QCOMPARE(f.panel->isPageEnabled(type), pages.contains(codes[type - 1]));
    // Page types run from 1 to 5; the numbers on either side must be answered with false, not used
    // as an index.
    QVERIFY(!f.panel->isPageEnabled(0));
    QVERIFY(!f.panel->isPageEnabled(6));
    QCOMPARE(f.panel->currentPageType(), shown);
    const bool anyPage = !pages.isEmpty();
    // Restore Defaults acts on the shown page and so needs a usable one, while Play follows the
    // binding.
    QCOMPARE(f.button("btnRestoreDefaults")->isEnabled(), anyPage);
    QCOMPARE(f.button("btnPlay")->isEnabled(), bound);
    // After a refused binding the info box must show dashes, not figures left from an earlier
    // item.
    if (!bound) {
        QCOMPARE(f.child<QLabel>("labelOutResolution")->text(), QStringLiteral("Resolution: -"));
        QCOMPARE(f.child<QLabel>("labelOrgChannels")->text(), QStringLiteral("Channels: -"));
    }
    // Without video both viewers show the audio picture and no rectangle.
    if (kind == "audio") {
        for (const char *name : {"frmOrgVideoViewer", "frmOutVideoViewer"}) {
            QVERIFY(f.viewer(name)->isShowStaticPicture());
            QVERIFY(!f.viewer(name)->isShowFocusZone());
            QCOMPARE(f.viewer(name)->staticPicturePath(),
                     QStringLiteral(":/audiopreview_edit.png"));
        }
    }
}

void TestEditPanel::mergedItemEditsAChild()
{
    Seams seams;
    PanelFixture f;
    // The child without video is put first on purpose, so that choosing the first child with video
    // differs from simply choosing row 0.
    XqVideoItem *sound = f.addRow(Mp3Audio, false, true, "sound");
    XqVideoItem *picture = f.addRow(DvNtsc, true, true, "picture");
    XqMergedItem *merged = f.list.makeMerged({sound, picture});
    rootOf(f.list.model)->insertChildItem(merged, -1);
    QString error;
    // Gives the merged item a DV output with a picture. The output resolution of 720*480 below
    // comes from this profile, as does the frame the output viewer shows for the audio child.
    QVERIFY(merged->setProfileIndex(f.list.profile(DvNtsc), nullptr, true, true, error));
    // Child 0 stores 3D values unlike those of child 1. When the test switches to it, the panel
    // keeps the 3D choices it already shows, and this difference must not count as an edit.
    merged->inputItem(0)->input()->video3D.depth = 7;
    merged->inputItem(0)->input()->video3D.swapLeftRight = 1;
    QVERIFY(f.panel->setEditItem(merged));
    QComboBox *children = f.combo("cmbChildItem");
    QVERIFY(!children->isHidden());
    QCOMPARE(children->count(), 2);
    QCOMPARE(children->itemText(0), merged->inputItem(0)->name());
    QCOMPARE(children->itemData(1, Qt::ToolTipRole).toString(), merged->inputItem(1)->name());
    // The first child with video is edited first.
    QCOMPARE(children->currentIndex(), 1);
    // The source line shows a dash for the merged item even though the chosen child has video; the
    // output line shows the merged item's own profile.
    QCOMPARE(f.child<QLabel>("labelOrgResolution")->text(), QStringLiteral("Resolution: -"));
    QCOMPARE(f.child<QLabel>("labelOutResolution")->text(), QStringLiteral("Resolution: 720*480"));

    // The spy starts after the binding, so the child chosen by setEditItem is not in its count and
    // the single signal below belongs to the switch made by hand.
    QSignalSpy childChanged(f.panel.get(), &XqVideoEditorEx::previewchilditemchanged);
    children->setCurrentIndex(0);
    QCOMPARE(childChanged.count(), 1);
    // Choosing a child is no edit by itself.
    QVERIFY(!f.panel->isParamsChanged());
    // The audio child has no video: both viewers show the audio picture... except the output
    // viewer of a child with a picture output, which shows the output's frame.
    QVERIFY(f.viewer("frmOrgVideoViewer")->isShowStaticPicture());
    QVERIFY(!f.viewer("frmOutVideoViewer")->isShowStaticPicture());
    // Binding again (the dialog choosing the merged item anew) does not announce a child.
    QVERIFY(f.panel->setEditItem(merged));
    QCOMPARE(childChanged.count(), 1);
}

void TestEditPanel::childChangeKeepsThe3DChoices()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *a = f.addRow(DvNtsc, true, true, "a");
    XqVideoItem *b = f.addRow(DvNtsc, true, true, "b");
    XqMergedItem *merged = f.list.makeMerged({a, b});
    rootOf(f.list.model)->insertChildItem(merged, -1);
    // A crop of its own for the second child, to tell whether the save spreads the first child's
    // crop over it.
    merged->inputItem(1)->input()->cropAndZoom = CICropAndZoom {4, 4, 100, 80, CIZoom_Full};
    QVERIFY(f.panel->setEditItem(merged));
    // Made while child 0 is chosen. The save further down happens with child 1 chosen and must
    // still write these values to both.
    f.button("chk3DEnable")->setChecked(true);
    f.button("radioTopBottom")->setChecked(true);
    f.spin("spin3DDepth")->setValue(20);
    f.button("btnPlay")->click();
    QTRY_VERIFY(ScriptedPreviewBackend::lastMade());
    // A QPointer turns null when its object is destroyed, so the check after the child change
    // proves that the old backend was really deleted and not just left unused.
    QPointer<ScriptedPreviewBackend> first = ScriptedPreviewBackend::lastMade();

    f.combo("cmbChildItem")->setCurrentIndex(1);
    // The preview of the other child is gone; the 3D choices stay, the rest follows the child.
    QVERIFY(!first);
    QVERIFY(f.button("chk3DEnable")->isChecked());
    QVERIFY(f.button("radioTopBottom")->isChecked());
    QCOMPARE(f.spin("spin3DDepth")->value(), 20);
    QVERIFY(f.panel->saveEditSettings());
    // radioTopBottom stands for outputType 3. Both children get it together with the depth, not
    // just the one in the combo box, because the 3D output belongs to the merged item as a whole.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(merged->inputItem(row)->input()->video3D.outputType, 3);
        QCOMPARE(merged->inputItem(row)->input()->video3D.depth, 20);
    }
    // The crop set at the start is still there: the save did not copy the block of the other
    // child.
    QCOMPARE(merged->inputItem(1)->input()->cropAndZoom.left, 4);
}

void TestEditPanel::itemUnchangedUntilSaved()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    QSignalSpy changed(f.panel.get(), &XqVideoEditorEx::editSettingChanged);
    QVERIFY(!f.panel->isParamsChanged());
    // A copy, not a reference: the row's values are compared with it after the edits, so it must
    // not follow the row.
    const CIInput before(*row->input());

    f.spin("spinCropWidth")->setValue(200);
    f.slider("sliderBrightness")->setValue(30);
    f.slider("outputVolume")->setValue(150);
    // Three widgets were changed and three signals came: an edit announces itself once, even where
    // a slider and a spin box show the same value.
    QCOMPARE(changed.count(), 3);
    QVERIFY(f.panel->isParamsChanged());
    QCOMPARE(row->input()->cropAndZoom.width, before.cropAndZoom.width);
    QCOMPARE(row->input()->effectV.brightness, before.effectV.brightness);
    QCOMPARE(row->input()->effectA.volume, before.effectA.volume);

    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->cropAndZoom.width, 200);
    QCOMPARE(row->input()->effectV.brightness, 30.0);
    // The page shows volume in percent and the input stores it with 256 as 100 %, so 150 % becomes
    // 256 * 150 / 100 = 384. The new binding below turns 384 back into 150.
    QCOMPARE(row->input()->effectA.volume, 384);
    // The saved values are the new point of comparison, so nothing counts as changed until the
    // next edit.
    QVERIFY(!f.panel->isParamsChanged());
    // A new binding shows what was saved.
    QVERIFY(f.panel->setEditItem(row));
    QCOMPARE(f.spin("spinCropWidth")->value(), 200);
    QCOMPARE(f.spin("spinBrightness")->value(), 30);
    QCOMPARE(f.spin("spinOutputVolume")->value(), 150);
}

void TestEditPanel::saveSetsTheEditBits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<bool>("watermark");
    // The rows show which bits go with what: 0x40 is missing without sound, 0x02 and 0x08 are
    // missing without video, 0x20 comes with 3D and 0x10 with the watermark. The first row gives
    // 0x02 | 0x04 | 0x08 | 0x40 = 0x4E.
    QTest::addColumn<int>("bits");
    // Bits outside the edit blocks (the engine's 0x04) are kept.
    QTest::newRow("a video row") << "video" << false << false << (0x02 | 0x04 | 0x08 | 0x40);
    QTest::newRow("a video row with 3D and a watermark")
        << "video" << true << true << (0x02 | 0x04 | 0x08 | 0x10 | 0x20 | 0x40);
    QTest::newRow("an audio-only row") << "audio" << false << false << (0x04 | 0x40);
    QTest::newRow("a row without sound") << "mute" << false << true << (0x02 | 0x04 | 0x08 | 0x10);
}

void TestEditPanel::saveSetsTheEditBits()
{
    QFETCH(QString, kind);
    QFETCH(bool, threeD);
    QFETCH(bool, watermark);
    QFETCH(int, bits);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = kind == "audio" ? f.addRow(Mp3Audio, false, true)
                                       : f.addRow(DvNtsc, true, kind != "mute");
    // Bits the panel clears before it sets its own again.
    row->input()->SetInputControl(0x04 | 0x08 | 0x10 | 0x20 | 0x02 | 0x40);
    // The row goes in with all six bits set, 0x7E together. A save that merely added bits would
    // leave 0x7E in each case; the audio-only row, for example, has to come out as 0x44.
    QVERIFY(f.panel->setEditItem(row));
    f.button("chk3DEnable")->setChecked(threeD);
    // An audio-only row has no watermark page, so its box is left alone; the call returns null for
    // a source without enabled video.
    if (row->input()->GetFirstEnabledVideoInfo())
        f.button("chkWatermarkEnable")->setChecked(watermark);
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->GetInputControl(), bits);
}

void TestEditPanel::mergedSaveWritesOnlyThe3DOutput_data()
{
    QTest::addColumn<bool>("clip");
    QTest::newRow("a merged item") << false;
    QTest::newRow("a merging clip") << true;
}

void TestEditPanel::mergedSaveWritesOnlyThe3DOutput()
{
    QFETCH(bool, clip);
    Seams seams;
    PanelFixture f;
    XqVideoItem *a = f.addRow(DvNtsc, true, true, "a");
    XqVideoItem *b = f.addRow(DvNtsc, true, true, "b");
    // The two sources get different crops, and this one a brightness too, so that a block copied
    // from one input to another shows up in the comparison after the save.
    a->input()->cropAndZoom = CICropAndZoom {10, 10, 200, 150, CIZoom_Full};
    a->input()->effectV.brightness = 50;
    b->input()->cropAndZoom = CICropAndZoom {0, 0, 320, 240, CIZoom_Letterbox};
    XqVideoModelItem *owner = nullptr;
    // Pointers into the items, which go on owning the inputs. Reading them again after the save
    // shows what the save wrote.
    QList<CIInput *> inputs;
    if (clip) {
        XqTrimItem *trim = f.list.makeClip(a, true, {{1, 3}, {5, 7}});
        owner = trim;
        // A merging clip has three inputs to keep in step: that of the source and one for each of
        // its two segments. A merged item has one for each child.
        inputs << trim->srcInput() << trim->item(0)->input() << trim->item(1)->input();
        // One segment with an edit of its own that the other must not take.
        trim->item(1)->input()->cropAndZoom = CICropAndZoom {2, 2, 64, 64, CIZoom_PanScan};
    } else {
        XqMergedItem *merged = f.list.makeMerged({a, b});
        owner = merged;
        inputs << merged->inputItem(0)->input() << merged->inputItem(1)->input();
    }
    rootOf(f.list.model)->insertChildItem(owner, -1);
    QList<CICropAndZoom> crops;
    QList<double> brightness;
    // The values are copied before the panel is bound, since the pointers in the list will show
    // whatever the save leaves there.
    for (CIInput *input : inputs) {
        crops << input->cropAndZoom;
        brightness << input->effectV.brightness;
    }

    QVERIFY(f.panel->setEditItem(owner));
    QCOMPARE(f.combo("cmbChildItem")->currentIndex(), 0);
    f.button("chk3DEnable")->setChecked(true);
    f.button("radio3DAnaglyph")->setChecked(true);
    // Chosen by the item's data, which is the outputType to be saved, so the test does not depend
    // on the order of the entries.
    f.combo("cmb3DAnaglyph")->setCurrentIndex(f.combo("cmb3DAnaglyph")->findData(15));
    QVERIFY(f.panel->isParamsChanged());
    QVERIFY(f.panel->saveEditSettings());
    for (int i = 0; i < inputs.size(); ++i) {
        const CIInput *input = inputs[i];
        QCOMPARE(input->video3D.outputType, 15);
        QVERIFY(input->GetInputControl() & 0x20);
        // Each input keeps its own crop and effects: the edit brought one child's.
        QCOMPARE(input->cropAndZoom.left, crops[i].left);
        // The remaining crop fields and the brightness are compared with the copies taken before
        // binding, input by input, because the inputs differ from each other.
        QCOMPARE(input->cropAndZoom.width, crops[i].width);
        QCOMPARE(input->cropAndZoom.zoomMode, crops[i].zoomMode);
        QCOMPARE(input->effectV.brightness, brightness[i]);
        // These are the bits a plain row gets for its picture and sound on saving. Here they must
        // stay clear, because no block but the 3D one was written.
        QVERIFY(!(input->GetInputControl() & (0x02 | 0x08 | 0x40)));
    }
    // 3D switched off is saved too, and clears the bit in every input.
    f.button("chk3DEnable")->setChecked(false);
    // The second save runs on the same binding, so a panel must be able to save repeatedly. It has
    // to reach all the inputs again: one left with its old outputType would no longer match the
    // others.
    QVERIFY(f.panel->saveEditSettings());
    // Neither save may have put up a message box.
    QVERIFY(seams.boxes().isEmpty());
    for (const CIInput *input : inputs) {
        QCOMPARE(input->video3D.outputType, 0);
        QVERIFY(!(input->GetInputControl() & 0x20));
    }
}

void TestEditPanel::refusedSaveIsReported()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    // An edit is pending when the row leaves the model, so there is something that could wrongly
    // be written.
    f.slider("sliderHue")->setValue(40);
    // Removing the row takes it out of the tree without deleting it. The unique_ptr then owns it
    // and keeps it alive for the check of its hue at the end.
    QVERIFY(rootOf(f.list.model)->removeChildItem(row));
    std::unique_ptr<XqVideoItem> owned(row);
    // For an item that is no longer in the model there is nothing to compare, so the pending hue
    // does not count as a change. The save still fails openly, with one critical box.
    QVERIFY(!f.panel->isParamsChanged());
    QVERIFY(!f.panel->saveEditSettings());
    QCOMPARE(seams.boxes().size(), 1);
    QCOMPARE(seams.boxes().first().kind, BqMessageBoxRecord::Critical);
    QCOMPARE(seams.boxes().first().title, QStringLiteral("Edit"));
    // The refused save left the input alone: the hue of 40 stayed in the panel.
    QCOMPARE(row->input()->effectV.hue, 0.0);
}

void TestEditPanel::zeroOutputFrameNeverDivides()
{
    Seams seams;
    PanelFixture f;
    // The profile keeps the source's size: its output has no frame size of its own.
    XqVideoItem *row = f.addRow(Mp4SameAsSource);
    // Checks the condition the whole test rests on: with an output width of 0, the relative
    // position of the watermark cannot be worked out from the output frame.
    QCOMPARE(row->output(0, false)->width, 0);
    QVERIFY(f.panel->setEditItem(row));
    // The ranges fall back to the source's frame, 320 by 240, instead of shrinking to zero with
    // the output.
    QCOMPARE(f.spin("spinWatermarkLeft")->maximum(), 320);
    QCOMPARE(f.spin("spinWatermarkHeight")->maximum(), 240);
    f.button("chkWatermarkEnable")->setChecked(true);
    f.spin("spinWatermarkLeft")->setValue(80);
    f.spin("spinWatermarkTop")->setValue(60);
    f.spin("spinWatermarkWidth")->setValue(160);
    f.spin("spinWatermarkHeight")->setValue(120);
    QVERIFY(f.panel->saveEditSettings());
    const XqWatermarkHelper *mark = row->xqWatermarkHelper();
    // The mark is stored relative to the frame that stands in for the output: 80 / 320 and 60 /
    // 240 give 0.25, 160 / 320 and 120 / 240 give 0.5. Dividing by the output's own width of 0
    // would give no usable number.
    QCOMPARE(mark->relX, 0.25);
    QCOMPARE(mark->relY, 0.25);
    QCOMPARE(mark->relW, 0.5);
    QCOMPARE(mark->relH, 0.5);
    // The preview renders the source's size: the mark reaches it unscaled.
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    // The preview takes the same fallback size as the ranges above. If the two differed, the
    // rectangle would arrive scaled.
    QCOMPARE(backend->params.videoSize, QSize(320, 240));
    QCOMPARE(QRect(backend->input.waterMark.left, backend->input.waterMark.top,
                   backend->input.waterMark.width, backend->input.waterMark.height),
             QRect(80, 60, 160, 120));
}

void TestEditPanel::applyToAll()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *edited = f.addRow(DvNtsc, true, true, "edited");
    // The other row has a different output profile, so the settings have to pass between items
    // that are not set up alike.
    XqVideoItem *other = f.addRow(DvdNtsc, true, true, "other");
    QVERIFY(f.panel->setEditItem(edited));

    f.panel->showPageByType(XqVideoEditorEx::Page_Crop);
    QVERIFY(f.button("btnApplyToAll")->isHidden());
    f.panel->showPageByType(XqVideoEditorEx::Page_Effect);
    QVERIFY(!f.button("btnApplyToAll")->isHidden());
    f.slider("sliderContrast")->setValue(-40);
    // Changed so that the later check means something: Apply to All must leave this edit out when
    // it sends the picture effects to the other row.
    f.slider("outputVolume")->setValue(50);

    // The answer the question box will get. With No the box is recorded, but the other row keeps
    // its contrast of 0.
    seams.questionAnswer = QMessageBox::No;
    f.button("btnApplyToAll")->click();
    QCOMPARE(seams.boxes().size(), 1);
    QCOMPARE(seams.boxes().first().text,
             QStringLiteral("Are you sure you want to apply the settings to all items?"));
    QCOMPARE(seams.boxes().first().defaultButton, QMessageBox::Yes);
    QCOMPARE(other->input()->effectV.contrast, 0.0);

    seams.questionAnswer = QMessageBox::Yes;
    // The spy starts after the slider edits, so it counts just what Apply to All emits: one signal
    // for the whole action, not one per item.
    QSignalSpy changed(f.panel.get(), &XqVideoEditorEx::editSettingChanged);
    f.button("btnApplyToAll")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(other->input()->effectV.contrast, -40.0);
    // The edited row gets the value as well, without a separate call of saveEditSettings.
    QCOMPARE(edited->input()->effectV.contrast, -40.0);
    // The picture effects only: the volume stays each item's own.
    QCOMPARE(other->input()->effectA.volume, 256);

    // A watermark goes to every item at its place in that item's own frame.
    f.panel->showPageByType(XqVideoEditorEx::Page_Watermark);
    f.button("chkWatermarkEnable")->setChecked(true);
    f.child<QLineEdit>("edtWatermarkText")->setText(QString());
    // Typed as key events, because QLineEdit emits textEdited for typing but not for setText; the
    // line before just empties the field.
    QTest::keyClicks(f.child<QLineEdit>("edtWatermarkText"), QStringLiteral("XQ"));
    f.spin("spinWatermarkLeft")->setValue(360);
    f.spin("spinWatermarkTop")->setValue(240);
    f.button("btnApplyToAll")->click();
    QCOMPARE(other->xqWatermarkHelper()->text, QStringLiteral("XQ"));
    QVERIFY(other->xqWatermarkHelper()->enabled);
    // The place travels as a fraction of the frame: 360 of 720 is 0.5, which in the other row's
    // 720 by 480 frame is 360 again, and 240 from the top.
    QCOMPARE(other->xqWatermarkHelper()->relX, 0.5);
    QCOMPARE(other->input()->waterMark.left, 360); // 720 wide too
    QCOMPARE(other->input()->waterMark.top, 240);
    QVERIFY(other->input()->waterMark.hasFile());
    // Each item draws a text picture of its own, never the panel's file.
    const QString otherPicture = other->xqWatermarkHelper()->textPicturePath;
    // The file the input refers to must be the one the row's own watermark helper drew. Sharing
    // one file would tie the rows together, so that a new text in one could change the picture of
    // another.
    QCOMPARE(other->input()->waterMark.fileName(), otherPicture);
    QVERIFY(otherPicture != edited->xqWatermarkHelper()->textPicturePath);
    // A QImage that could not be loaded has width 0, so this shows that the file exists and holds
    // a picture.
    QVERIFY(QImage(otherPicture).width() > 0);
}

void TestEditPanel::restoreDefaultsActsOnTheShownPage()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    // Values other than the defaults on three pages, so that each check below can tell a page that
    // was reset from one that was not.
    row->input()->effectV.saturation = 30;
    row->input()->effectA.volume = 512;
    row->input()->cropAndZoom = CICropAndZoom {8, 8, 100, 100, CIZoom_Full};
    QVERIFY(f.panel->setEditItem(row));
    f.panel->showPageByType(XqVideoEditorEx::Page_Effect);
    f.button("btnRestoreDefaults")->click();
    QCOMPARE(f.spin("spinSaturation")->value(), 0);
    // 512 is stored for 200 %. The volume and the crop belong to other pages and keep their values
    // while the effect page is reset.
    QCOMPARE(f.spin("spinOutputVolume")->value(), 200);
    QCOMPARE(f.spin("spinCropLeft")->value(), 8);

    // Resets all the pages, whichever is shown. The volume returns to 100 %, stored as 256, and
    // the crop to the whole source frame, 320 wide from the left edge.
    f.panel->onAllSettingReset();
    QCOMPARE(f.spin("spinOutputVolume")->value(), 100);
    QCOMPARE(f.spin("spinCropLeft")->value(), 0);
    QCOMPARE(f.spin("spinCropWidth")->value(), 320);
    QCOMPARE(f.combo("cmbZoomMode")->currentData().toInt(), int(CIZoom_Letterbox));
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->effectV.saturation, 0.0);
    QCOMPARE(row->input()->effectA.volume, 256);
    QCOMPARE(row->input()->cropAndZoom.width, 320);
}

void TestEditPanel::infoBox_data()
{
    QTest::addColumn<quint16>("profile");
    // The outputType to choose: 0 is 3D off, 1 and 2 side by side, 3 and 4 top and bottom, the
    // even ones in half size, and values from 10 up are anaglyph entries.
    QTest::addColumn<int>("threeD");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("eyes");
    QTest::addColumn<QString>("aspect");
    QTest::newRow("DV, 2D") << quint16(DvNtsc) << 0 << "Resolution: 720*480"
                            << "Left/Right Eye Size: -"
                            << "Aspect Ratio: 4:3";
    // Full size packs two whole frames, so the output grows: 720 * 2 = 1440 wide here, 480 * 2 =
    // 960 high for top and bottom. Half size keeps the 720*480 frame and halves each eye instead,
    // to 360*480 or 720*240. The aspect ratio stays 4:3 in all of them.
    QTest::newRow("side by side") << quint16(DvNtsc) << 1 << "Resolution: 1440*480"
                                  << "Left/Right Eye Size: 720*480"
                                  << "Aspect Ratio: 4:3";
    QTest::newRow("side by side, half") << quint16(DvNtsc) << 2 << "Resolution: 720*480"
                                        << "Left/Right Eye Size: 360*480"
                                        << "Aspect Ratio: 4:3";
    QTest::newRow("top and bottom") << quint16(DvNtsc) << 3 << "Resolution: 720*960"
                                    << "Left/Right Eye Size: 720*480"
                                    << "Aspect Ratio: 4:3";
    QTest::newRow("top and bottom, half") << quint16(DvNtsc) << 4 << "Resolution: 720*480"
                                          << "Left/Right Eye Size: 720*240"
                                          << "Aspect Ratio: 4:3";
    // Both eyes share the whole frame in an anaglyph picture, so the eye size equals the output's
    // resolution.
    QTest::newRow("anaglyph") << quint16(DvNtsc) << 13 << "Resolution: 720*480"
                              << "Left/Right Eye Size: 720*480"
                              << "Aspect Ratio: 4:3";
    // The test body clears the output's aspect numbers for this profile; the panel still has to
    // show a ratio and not 0:0.
    QTest::newRow("3GP, no aspect given") << quint16(Mobile3gp) << 0 << "Resolution: 320*240"
                                          << "Left/Right Eye Size: -"
                                          << "Aspect Ratio: 4:3";
    QTest::newRow("an output that keeps the source's size")
        << quint16(Mp4SameAsSource) << 0 << "Resolution: 320*240"
        << "Left/Right Eye Size: -"
        << "Aspect Ratio: 4:3";
    // The output lines for the picture are dashes, while the source lines and the channels are
    // still filled in.
    QTest::newRow("audio-only output") << quint16(Mp3Audio) << 0 << "Resolution: -"
                                       << "Left/Right Eye Size: -"
                                       << "Aspect Ratio: -";
}

void TestEditPanel::infoBox()
{
    QFETCH(quint16, profile);
    QFETCH(int, threeD);
    QFETCH(QString, resolution);
    QFETCH(QString, eyes);
    QFETCH(QString, aspect);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(profile);
    // Set before binding, so that the labels filled by setEditItem already see these values. The
    // same goes for the output's aspect below.
    PanelFixture::videoOf(row).aspectNum = 4;
    PanelFixture::videoOf(row).aspectDen = 3;
    if (profile == Mobile3gp) {
        row->output(0, false)->aspectNum = 0;
        row->output(0, false)->aspectDen = 0;
    }
    QVERIFY(f.panel->setEditItem(row));
    if (threeD) {
        f.button("chk3DEnable")->setChecked(true);
        // Anaglyph types are found by the combo box's item data; the four split types are picked
        // by radio button.
        if (threeD >= 10) {
            f.button("radio3DAnaglyph")->setChecked(true);
            f.combo("cmb3DAnaglyph")->setCurrentIndex(f.combo("cmb3DAnaglyph")->findData(threeD));
        } else {
            // Indexed directly by the outputType, which is why index 0 holds an empty name: 3
            // picks radioTopBottom. Type 0 never gets here, as it is ruled out above.
            const char *radios[]
                = {"", "radio3DSide", "radio3DSideHalf", "radioTopBottom", "radioTopBottomHalf"};
            f.button(radios[threeD])->setChecked(true);
        }
    }
    QCOMPARE(f.child<QLabel>("labelOrgResolution")->text(), QStringLiteral("Resolution: 320*240"));
    QCOMPARE(f.child<QLabel>("labelOrgAspectRatio")->text(), QStringLiteral("Aspect Ratio: 4:3"));
    QCOMPARE(f.child<QLabel>("labelOrgChannels")->text(), QStringLiteral("Channels: 2"));
    QCOMPARE(f.child<QLabel>("labelOutResolution")->text(), resolution);
    QCOMPARE(f.child<QLabel>("labelOutLREyeResolution")->text(), eyes);
    QCOMPARE(f.child<QLabel>("labelOutAspectRatio")->text(), aspect);
    QCOMPARE(f.child<QLabel>("labelOutChannels")->text(), QStringLiteral("Channels: 2"));
    // The output viewer lays the frames out as the 3D output packs them.
    bool split = false, topBottom = false, half = false;
    // For outputType 4 all three flags become true. For 13, an anaglyph, they stay false, since
    // both eyes lie in one undivided frame.
    if (threeD >= 1 && threeD <= 4) {
        split = true;
        topBottom = threeD >= 3;
        half = threeD == 2 || threeD == 4;
    }
    // An output without a picture has no frame layout to compare.
    if (profile != Mp3Audio) {
        QCOMPARE(f.viewer("frmOutVideoViewer")->isSplit(), split);
        QCOMPARE(f.viewer("frmOutVideoViewer")->isTopBottom(), split && topBottom);
        QCOMPARE(f.viewer("frmOutVideoViewer")->isHalf(), split && half);
    }
}

void TestEditPanel::previousAndNext()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *first = f.addRow(DvNtsc, true, true, "first");
    XqVideoItem *middle = f.addRow(DvNtsc, true, true, "middle");
    XqVideoItem *last = f.addRow(DvNtsc, true, true, "last");
    QSignalSpy select(f.panel.get(), &XqVideoEditorEx::currentSelectChange);
    QVERIFY(f.panel->setEditItem(first));
    // The first row has nothing before it, so the button is off as soon as the row is bound.
    QVERIFY(!f.button("btnPre")->isEnabled());
    QVERIFY(f.button("btnNext")->isEnabled());
    QVERIFY(f.panel->setEditItem(middle));
    QVERIFY(f.button("btnPre")->isEnabled());
    // Both clicks start from the middle row, because nothing rebinds the panel in between: Next
    // asks for the last row, and Previous then asks for the first one, not for the middle. The
    // listener has to call setEditItem for the panel to move.
    f.button("btnNext")->click();
    f.button("btnPre")->click();
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.at(0).at(0).toModelIndex(), f.list.indexOf(last));
    QCOMPARE(select.at(1).at(0).toModelIndex(), f.list.indexOf(first));
    // The panel does not bind them itself.
    QCOMPARE(f.panel->editItem(), middle);
}

void TestEditPanel::previewPlaysTheWorkingCopies()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    // A trim that the panel has no widget for. It must still reach the preview, which shows that
    // the whole input is handed over and not just the edited blocks.
    row->input()->trimStart = 2;
    row->input()->trimLength = 5;
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.spin("spinWatermarkWidth")->setValue(100);
    f.spin("spinWatermarkHeight")->setValue(50);
    // 200 % is stored as 512, so the preview slider at 50 sends 512 * 50 / 100 = 256 to the
    // backend.
    f.slider("outputVolume")->setValue(200);

    QSignalSpy log(f.panel.get(), &XqVideoEditorEx::gotOutputLog);
    f.panel->startPreview();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    QCOMPARE(callCount(backend, "init"), 1);
    QCOMPARE(callCount(backend, "play"), 1);
    // The output's frame (720 x 480) is the picture the preview renders.
    QCOMPARE(backend->params.videoSize, QSize(720, 480));
    QCOMPARE(backend->params.aspect, QSize(4, 3));
    QVERIFY(!backend->params.sourceView.isEmpty());
    QVERIFY(!backend->params.renderView.isEmpty());
    QVERIFY(backend->params.window != 0);
    // The preview plays at the output volume times the slider (50 of 100).
    QCOMPARE(backend->input.effectA.volume, 512 * 50 / 100);
    // The watermark needs no scaling here, because the preview renders at the output's own 720 by
    // 480.
    QCOMPARE(backend->input.waterMark.width, 100);
    QCOMPARE(backend->input.trimStart, 2.0);
    // The working copy keeps its own volume.
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->effectA.volume, 512);

    // The buttons follow what the backend reports rather than the call itself, so the test waits
    // with the event loop running.
    QTRY_VERIFY(!f.button("btnPause")->isHidden());
    QVERIFY(f.button("btnPlay")->isHidden());
    QVERIFY(f.button("btnStepFrame")->isEnabled());
    QVERIFY(f.button("btnStop")->isEnabled());
    QVERIFY(f.child<QWidget>("playSeekingBar")->isEnabled());
    f.panel->pausePreview();
    QTRY_VERIFY(!f.button("btnPlay")->isHidden());
    QCOMPARE(callCount(backend, "pause"), 1);
    // A paused preview resumes without a new initialisation.
    f.panel->startPreview();
    QTRY_VERIFY(!f.button("btnPause")->isHidden());
    QCOMPARE(callCount(backend, "init"), 1);

    // Muted, the preview gets no sound at all.
    f.button("btnSpeakerOn")->click();
    // Muting sends volume 0 and locks the slider but does not move it: previewVolume returns false
    // for muted and still hands out the 50 to go back to.
    QVERIFY(!f.slider("previewVolume")->isEnabled());
    QCOMPARE(backend->effectA.volume, 0);
    int value = 0;
    QVERIFY(!f.panel->previewVolume(value));
    QCOMPARE(value, 50);
    // The two speaker buttons take turns: pressing btnSpeakerOn mutes, pressing btnSpeakerOff
    // brings the sound back. The slider at 25 then gives 512 * 25 / 100 = 128.
    f.button("btnSpeakerOff")->click();
    f.slider("previewVolume")->setValue(25);
    QCOMPARE(backend->effectA.volume, 512 * 25 / 100);
    QCOMPARE(f.slider("previewVolume")->toolTip(), QStringLiteral("25%"));
    QVERIFY(f.panel->previewVolume(value));
    QCOMPARE(value, 25);
}

void TestEditPanel::previewTakesLiveEdits()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    f.button("btnPlay")->click();
    // Read without waiting: the backend is made during the click itself.
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);

    f.slider("sliderBrightness")->setValue(20);
    // One call for one move of the slider. A second would mean that the spin box following the
    // slider had sent the same edit again.
    QCOMPARE(callCount(backend, "effectV"), 1);
    QCOMPARE(backend->effectV.brightness, 20.0);
    f.button("chkDeinterlacing")->setChecked(true);
    QCOMPARE(backend->effectV.deinterlace, 1);

    f.spin("spinCropWidth")->setValue(200);
    f.spin("spinCropLeft")->setValue(10);
    // The two spin boxes cause one call each, and each call carries the whole crop: the second one
    // brings left 10 together with the width of 200 set before.
    QCOMPARE(callCount(backend, "crop"), 2);
    QCOMPARE(backend->crop.left, 10);
    QCOMPARE(backend->crop.width, 200);
    f.combo("cmbZoomMode")->setCurrentIndex(f.combo("cmbZoomMode")->findData(int(CIZoom_PanScan)));
    QCOMPARE(backend->crop.zoomMode, int(CIZoom_PanScan));

    f.button("chkWatermarkEnable")->setChecked(true);
    f.spin("spinWatermarkTransparent")->setValue(20);
    QCOMPARE(backend->mark.transparency, 20);

    f.button("chk3DEnable")->setChecked(true);
    // Ticking the box alone sends the preset layout, side by side in half size, as type 2.
    // Unticking sends 0, so the running preview returns to 2D at once.
    QCOMPARE(backend->video3D.outputType, 2);
    f.button("chk3DEnable")->setChecked(false);
    QCOMPARE(backend->video3D.outputType, 0);

    f.slider("outputVolume")->setValue(100);
    // 40 % of 256 is 102.4, which is stored rounded up as 103. With the preview slider at 50,
    // integer arithmetic then gives 103 * 50 / 100 = 51.
    f.spin("spinOutputVolume")->setValue(40);
    // 40 % is stored as 103 (of 256); the preview slider halves it.
    QCOMPARE(backend->effectA.volume, 103 * 50 / 100);
    // Nothing was written into the item.
    QCOMPARE(row->input()->effectV.brightness, 0.0);
    QCOMPARE(row->input()->cropAndZoom.left, 0);
}

void TestEditPanel::previewStopAndSeek()
{
    ScriptedPreviewScript script;
    // The scripted play ends at second 3, although the bar and the label go by the item's 10
    // seconds. That way the test reaches the end of a play quickly and can still see 00:00:02 on
    // the way.
    script.length = 3;
    script.secondsPerStep = 1;
    script.stepMs = 150; // slow enough for the position to be seen between two steps
    Seams seams(script);
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    auto *bar = f.child<BqPlaySeekingBar>("playSeekingBar");
    QCOMPARE(bar->maximum(), 10);
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QVERIFY(backend);
    QTRY_COMPARE(f.child<QLabel>("labelPlayPosition")->text(), QStringLiteral("00:00:02/00:00:10"));
    // The end of the play: the panel goes back to the start and disables its controls.
    QTRY_VERIFY(!f.button("btnStop")->isEnabled());
    // Read at once after Stop has become disabled: the position, the buttons, the bar and the
    // picture must all be reset by then, not one after another.
    QCOMPARE(f.child<QLabel>("labelPlayPosition")->text(), QStringLiteral("00:00:00/00:00:10"));
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(!bar->isEnabled());
    QVERIFY(f.viewer("frmOutVideoViewer")->currentFrame().isNull());

    // Edits made while stopped go into the next play, which initialises anew.
    f.slider("sliderHue")->setValue(-30);
    f.button("btnPlay")->click();
    // The same backend object is used again after a stop, but with a second init, which is how the
    // edit made in between reaches it.
    QCOMPARE(ScriptedPreviewBackend::lastMade(), backend);
    QCOMPARE(callCount(backend, "init"), 2);
    QCOMPARE(backend->input.effectV.hue, -30.0);
    // The bar is disabled while stopped, so the test waits for the play to start before it tries
    // the bar.
    QTRY_VERIFY(bar->isEnabled());

    // The panel's own moves of the bar never seek; a move by the user does.
    const int seeks = callCount(backend, "seek ");
    bar->setValue(5);
    // Moves made by code go through setValue, as the progress display's do. If they caused a seek,
    // the running preview would keep seeking to its own position.
    QCOMPARE(callCount(backend, "seek "), seeks);
    bar->setFocus();
    // End takes the bar to its maximum of 10, as a user would with the keyboard. The backend logs
    // the target with the call, hence the entry seek 10.
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(callCount(backend, "seek "), seeks + 1);
    QCOMPARE(backend->calls.filter("seek ").last(), QStringLiteral("seek 10"));

    f.button("btnStepFrame")->click();
    QCOMPARE(callCount(backend, "next"), 1);
    f.panel->stopPreview();
    // The stop is reported back later, so the test waits for it; otherwise the second stopPreview
    // could still find Stop enabled.
    QTRY_VERIFY(!f.button("btnStop")->isEnabled());
    // stopPreview does nothing once Stop is disabled.
    const int stops = callCount(backend, "stop");
    f.panel->stopPreview();
    QCOMPARE(callCount(backend, "stop"), stops);
    f.panel->stopAndReleasePreview();
    // Releasing destroys the backend, so the pointer held by this test must not be used from here
    // on.
    QVERIFY(!ScriptedPreviewBackend::lastMade());
}

void TestEditPanel::previewFramesReachTheViewers()
{
    Seams seams;
    PanelFixture f;
    f.panel->show();
    // Unlike the other tests, this one shows the panel and waits for the window, so the viewers
    // are laid out before their sizes are taken for the preview.
    QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    // The container of the original viewer is hidden on the 3D page the panel opens with (see
    // constructionState), so the test leaves that page before it waits for a frame there.
    f.panel->showPageByType(XqVideoEditorEx::Page_Crop);
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QTRY_VERIFY(!f.viewer("frmOutVideoViewer")->currentFrame().isNull());
    QTRY_VERIFY(!f.viewer("frmOrgVideoViewer")->currentFrame().isNull());
    // The output frame arrives in the size the panel asked for at init. The gray pixel below shows
    // that the original viewer was given a frame as well.
    QCOMPARE(f.viewer("frmOutVideoViewer")->currentFrame().size(), backend->params.renderView);
    QCOMPARE(f.viewer("frmOrgVideoViewer")->currentFrame().pixelColor(0, 0), QColor(Qt::gray));
    // A released preview reports nothing more: the transport shows the stop by itself.
    f.panel->stopAndReleasePreview();
    // Checked without waiting: after the release no report can come, so the panel must have reset
    // its buttons and cleared the picture itself.
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(!f.button("btnStop")->isEnabled());
    QVERIFY(f.viewer("frmOutVideoViewer")->currentFrame().isNull());
    // A failed initialisation is not the panel's to report: it plays, and the transport
    // shows what the preview reports (here: no start).
    ScriptedPreviewScript refusing;
    refusing.initOk = false;
    // Installed after the release, so that the next click makes a new backend, which follows the
    // refusing script.
    ScriptedPreviewBackend::install(refusing);
    f.button("btnPlay")->click();
    QCOMPARE(backendsMade(), 1);
    QVERIFY(callCount(ScriptedPreviewBackend::lastMade(), "init") == 1);
    // Lets any queued report arrive first. Without it, the checks below could pass simply because
    // a start had not been delivered yet.
    QCoreApplication::processEvents();
    QVERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(!f.button("btnStop")->isEnabled());
    QVERIFY(seams.boxes().isEmpty());
}

void TestEditPanel::languageChangeKeepsWhatIsShown()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    // Entries other than the defaults are chosen in both combo boxes, so that falling back to a
    // default entry would be noticed.
    f.combo("cmbZoomMode")->setCurrentIndex(f.combo("cmbZoomMode")->findData(int(CIZoom_Medium)));
    f.button("chk3DEnable")->setChecked(true);
    f.button("radio3DAnaglyph")->setChecked(true);
    f.combo("cmb3DAnaglyph")->setCurrentIndex(f.combo("cmb3DAnaglyph")->findData(17));
    QEvent change(QEvent::LanguageChange);
    // sendEvent handles the event before it returns and does not take ownership, so an event on
    // the stack is fine. No translation is loaded, and the texts can be compared with the same
    // English strings as before.
    QCoreApplication::sendEvent(f.panel.get(), &change);
    // Still four entries: filling the list again must replace the old ones, not add to them.
    QCOMPARE(f.combo("cmbZoomMode")->count(), 4);
    QCOMPARE(f.combo("cmbZoomMode")->currentData().toInt(), int(CIZoom_Medium));
    // The selection is checked by its data and not by its text, since the text is what a language
    // change replaces.
    QCOMPARE(f.combo("cmb3DAnaglyph")->currentData().toInt(), 17);
    // These labels mix a translated caption with a value, so they must be filled from the bound
    // item again and not fall back to the form's bare text.
    QCOMPARE(f.child<QLabel>("labelOrgResolution")->text(), QStringLiteral("Resolution: 320*240"));
    QCOMPARE(f.child<QLabel>("labelOutResolution")->text(), QStringLiteral("Resolution: 720*480"));
    QCOMPARE(f.child<QLabel>("labelPlayPosition")->text(), QStringLiteral("00:00:00/00:00:10"));
    // The save shows that the language change did not alter the working copies behind the widgets
    // either: the zoom mode and the anaglyph type chosen before it are what gets written.
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->cropAndZoom.zoomMode, int(CIZoom_Medium));
    QCOMPARE(row->input()->video3D.outputType, 17);
}

void TestEditPanel::cleanupTestCase()
{
    // Deletes the shared panel while the application object still exists, since a widget must not
    // outlive it.
    m_formPanel.reset();
}

// The macro supplies main() with the application object that widgets need. The moc file is
// included below it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestEditPanel)
#include "tst_editpanel.moc"
