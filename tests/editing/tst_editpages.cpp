// The extended edit panel's pages on a bound item, driven through their controls: the
// crop rectangle's clamps and kept ratios (spin boxes, drags and keys), the effect and
// volume ranges, the watermark placed in the output frame (text and picture marks, the
// pickers, bad pictures), and the 3D settings.
#include "editpanelfixture.h"

#include <bqresourcemgr.h>
#include <bqvideooperationviewer.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace editpanel;

namespace {
// Reads the spin boxes, not the item, so it gives what the panel shows before anything is saved.
// The numbers are source pixels: left, top, width, height.
QRect cropOf(const PanelFixture &f)
{
    return QRect(f.spin("spinCropLeft")->value(), f.spin("spinCropTop")->value(),
                 f.spin("spinCropWidth")->value(), f.spin("spinCropHeight")->value());
}

// The mark in output frame pixels, as the panel's boxes show it. The same four boxes serve the
// text mark and the picture mark, so the answer depends on which radio button is chosen at the
// time of the call.
QRect markOf(const PanelFixture &f)
{
    return QRect(f.spin("spinWatermarkLeft")->value(), f.spin("spinWatermarkTop")->value(),
                 f.spin("spinWatermarkWidth")->value(), f.spin("spinWatermarkHeight")->value());
}

// A picture file of that size (a PNG whatever its name).
QString writePicture(const QString &path, const QSize &size, const QColor &color = Qt::red)
{
    // Format_RGB32 has no alpha, so the picture is opaque. A failed save gives an empty string
    // instead of the path, which a test can check before it hands the file to the panel.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture.save(path, "PNG") ? path : QString();
}

// Types text into the watermark text field as the user does.
void typeMarkText(PanelFixture &f, const QString &text)
{
    // Selecting the old text first makes the typing replace it. keyClicks() with an empty string
    // would send no key at all, so clearing the field takes a Backspace on the selection. Real key
    // events also make QLineEdit emit textEdited, which setText() does not.
    QLineEdit *edit = f.child<QLineEdit>("edtWatermarkText");
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}
} // namespace

// Each test builds its own Seams and then its own PanelFixture, so no panel state passes from one
// test to the next. Where a slot has a partner ending in _data, QtTest runs the slot once for each
// row of that table, again with fresh objects. A panel is bound with setEditItem(), driven through
// its controls, and the item is checked after saveEditSettings().
class TestEditPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cropRangesFollowTheSource();
    void cropClamps_data();
    void cropClamps();
    void cropKeepsItsRatio_data();
    void cropKeepsItsRatio();
    void cropDragAndKeys();
    void cropModesAndRestore();
    void effectControlsMoveInStep();
    void effectRestoreFollowsTheSource_data();
    void effectRestoreFollowsTheSource();
    void volumePercentRoundTrip_data();
    void volumePercentRoundTrip();
    void textMarkFitsTheOutputFrame_data();
    void textMarkFitsTheOutputFrame();
    void textMarkPictureFiles();
    void markModesKeepTheirRectangles();
    void pictureMarkIsAQuarterAtMost_data();
    void pictureMarkIsAQuarterAtMost();
    void markStaysInsideTheFrame();
    void markRestoreDefaults();
    void pictureFilterPatternsAreSpaceSeparated();
    void emptyTextPaintsAndSavesNothing();
    void markPathTooLongIsRefused();
    void badInputKeepsTheLastState_data();
    void badInputKeepsTheLastState();
    void threeDRoundTrip_data();
    void threeDRoundTrip();
    void threeDUsabilityAndSourceDepth();
    void threeDRestoreTakesTheProfile();

private:
    // Shared by the tests for their picture files and removed with the test object. Files stay
    // between rows and tests, so a test that needs a missing or broken file must use a name that
    // no other test writes as a good picture.
    QTemporaryDir m_dir;
};

void TestEditPages::initTestCase()
{
    // QtTest calls this slot before the others, so the scale is set before the first panel is
    // built. If a check in here fails, none of the other tests run.
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
}

// ---- Crop -----------------------------------------------------------------------------

void TestEditPages::cropRangesFollowTheSource()
{
    // Declared before the fixture here and in the other tests. C++ destroys locals in reverse
    // order, so the panel goes while the scripted pickers, message boxes and preview are still in
    // place.
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    // The source size has to be set before the item is bound, since the ranges checked below are
    // those the panel has right after setEditItem().
    PanelFixture::videoOf(row).width = 1920;
    PanelFixture::videoOf(row).height = 1080;
    row->input()->cropAndZoom = CICropAndZoom {0, 0, 1920, 1080, CIZoom_Letterbox};
    QVERIFY(f.panel->setEditItem(row));
    QCOMPARE(f.spin("spinCropLeft")->minimum(), 0);
    // The largest margin leaves room for the smallest area of 16 pixels: 1920 - 16 = 1904 across
    // and 1080 - 16 = 1064 down.
    QCOMPARE(f.spin("spinCropLeft")->maximum(), 1904);
    QCOMPARE(f.spin("spinCropWidth")->minimum(), 16);
    QCOMPARE(f.spin("spinCropWidth")->maximum(), 1920);
    QCOMPARE(f.spin("spinCropTop")->maximum(), 1064);
    QCOMPARE(f.spin("spinCropHeight")->maximum(), 1080);
    QCOMPARE(cropOf(f), QRect(0, 0, 1920, 1080));
    // The viewer's focus rectangle is in source pixels, whatever size the widget has, so it can be
    // compared directly with the spin boxes.
    QCOMPARE(f.viewer("frmOrgVideoViewer")->focusRect(), QRect(0, 0, 1920, 1080));
    QCOMPARE(f.viewer("frmOrgVideoViewer")->logicVideoSize(), QSize(1920, 1080));
}

void TestEditPages::cropClamps_data()
{
    QTest::addColumn<QStringList>("steps"); // "field=value", applied in order, ratio not kept
    QTest::addColumn<QRect>("expected");
    QTest::newRow("a width below 16 gives 16") << QStringList {"width=10"} << QRect(0, 0, 16, 240);
    // The field set last gives way and the other one stays. With left at 100 in a source 320 wide,
    // a width of 300 is cut to 320 - 100 = 220. With a width of 200, a left margin of 300 is cut
    // to 320 - 200 = 120.
    QTest::newRow("a width past the right edge is cut")
        << QStringList {"width=200", "left=100", "width=300"} << QRect(100, 0, 220, 240);
    QTest::newRow("a height past the bottom is cut")
        << QStringList {"height=100", "top=100", "height=200"} << QRect(0, 100, 320, 140);
    QTest::newRow("a left margin that would push the area out is cut")
        << QStringList {"width=200", "left=300"} << QRect(120, 0, 200, 240);
    // The area starts as the whole 320 x 240 frame, so the room to move is 320 - 320 = 0 and the
    // margin falls back to 0.
    QTest::newRow("the whole width cannot move")
        << QStringList {"left=50"} << QRect(0, 0, 320, 240);
    // 224 is 240 - 16, the largest value the box itself accepts, so the box's range does not catch
    // this one. The page has to cut it to 240 - 40 = 200 for the current height.
    QTest::newRow("a top margin past the bottom is cut")
        << QStringList {"height=40", "top=224"} << QRect(0, 200, 320, 40);
}

void TestEditPages::cropClamps()
{
    QFETCH(QStringList, steps);
    QFETCH(QRect, expected);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    // With the ratio kept, a new width would bring the height along and the expected rectangles
    // would not hold. The flag is read when the item is bound, so it is cleared first.
    row->xqCropHelper()->keepAspectRatio = false;
    QVERIFY(f.panel->setEditItem(row));
    for (const QString &step : steps) {
        const QStringList parts = step.split('=');
        // Builds the control's name from the field: "width" becomes "W" and "idth", which gives
        // "spinCropWidth".
        const QByteArray name
            = "spinCrop" + parts[0].left(1).toUpper().toLatin1() + parts[0].mid(1).toLatin1();
        f.spin(name.constData())->setValue(parts[1].toInt());
    }
    QCOMPARE(cropOf(f), expected);
    QCOMPARE(f.viewer("frmOrgVideoViewer")->focusRect(), expected);
    // The rectangle was already cut while the fields were set, so saving has to write exactly what
    // the boxes and the viewer show.
    QVERIFY(f.panel->saveEditSettings());
    const CICropAndZoom &crop = row->input()->cropAndZoom;
    QCOMPARE(QRect(crop.left, crop.top, crop.width, crop.height), expected);
}

void TestEditPages::cropKeepsItsRatio_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("start"); // the rectangle before the mode is chosen
    QTest::addColumn<double>("ratio"); // width / height kept afterwards
    // The start sizes tell the modes apart. "Original" goes by the 320 x 240 source, which gives
    // 4:3, while "Crop area" takes the ratio of the rectangle itself, 300 / 100 = 3. The 16:9 and
    // 4:3 rows start from another ratio, so there the rectangle must change its shape.
    QTest::newRow("Original") << int(XqCropHelper::Aspect_Source) << QSize(320, 240) << 4.0 / 3;
    QTest::newRow("Crop area") << int(XqCropHelper::Aspect_CropRect) << QSize(300, 100) << 3.0;
    QTest::newRow("16:9") << int(XqCropHelper::Aspect_16_9) << QSize(320, 240) << 16.0 / 9;
    QTest::newRow("4:3") << int(XqCropHelper::Aspect_4_3) << QSize(300, 100) << 4.0 / 3;
}

void TestEditPages::cropKeepsItsRatio()
{
    QFETCH(int, mode);
    QFETCH(QSize, start);
    QFETCH(double, ratio);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    row->xqCropHelper()->keepAspectRatio = false;
    // The item starts with a mode other than the one under test: 1 when the row tests 0, otherwise
    // 0. The saved mode at the end can then only match if the choice in the combo box was written
    // back.
    row->xqCropHelper()->aspectRatioMode = mode == 0 ? 1 : 0;
    row->input()->cropAndZoom = CICropAndZoom {0, 0, start.width(), start.height(), 1};
    QVERIFY(f.panel->setEditItem(row));
    QVERIFY(!f.combo("cmbAspectRatioMode")->isEnabled());
    // A mode chosen while the ratio is free changes nothing yet.
    f.combo("cmbAspectRatioMode")->setCurrentIndex(f.combo("cmbAspectRatioMode")->findData(mode));
    // Choosing the mode leaves the rectangle alone. It takes effect when the check box is ticked
    // on the next line, and until then the user can keep a free rectangle.
    QCOMPARE(cropOf(f).size(), start);
    f.button("chkKeepAspectRatio")->setChecked(true);
    QVERIFY(f.combo("cmbAspectRatioMode")->isEnabled());
    // The viewer fits the rectangle to the chosen ratio and the page takes what it made.
    const QRect fitted = cropOf(f);
    QCOMPARE(f.viewer("frmOrgVideoViewer")->focusRect(), fitted);
    // Whole pixels cannot hold a ratio exactly, so a small difference is allowed. The smaller the
    // rectangle, the more one pixel weighs: 160 x 91 is 1.758 where 16:9 is 1.778. That is why the
    // halved rectangle below gets 0.05 instead of 0.02.
    QVERIFY2(std::abs(double(fitted.width()) / fitted.height() - ratio) < 0.02,
             qPrintable(QStringLiteral("%1x%2").arg(fitted.width()).arg(fitted.height())));
    // A new width brings the height along at the same ratio.
    f.spin("spinCropLeft")->setValue(0);
    f.spin("spinCropTop")->setValue(0);
    // From the top left corner a rectangle of half the fitted size has room on both sides, so no
    // cut at the frame's edge can disturb the ratio that is measured next.
    f.spin("spinCropWidth")->setValue(fitted.width() / 2);
    const QRect half = cropOf(f);
    QVERIFY(half.height() < fitted.height());
    QVERIFY2(std::abs(double(half.width()) / half.height() - ratio) < 0.05,
             qPrintable(QStringLiteral("%1x%2").arg(half.width()).arg(half.height())));
    QVERIFY(f.panel->saveEditSettings());
    QVERIFY(row->xqCropHelper()->keepAspectRatio);
    QCOMPARE(row->xqCropHelper()->aspectRatioMode, mode);
    QCOMPARE(row->input()->cropAndZoom.height, half.height());
}

void TestEditPages::cropDragAndKeys()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    row->xqCropHelper()->keepAspectRatio = false;
    row->input()->cropAndZoom = CICropAndZoom {40, 40, 160, 120, 1};
    QVERIFY(f.panel->setEditItem(row));
    f.panel->showPageByType(XqVideoEditorEx::Page_Crop);
    f.panel->show();
    // The drag below works in widget coordinates. The handle and the picture only have usable
    // positions once the window is laid out and exposed, and the next check on focusViewRect()
    // makes sure of it.
    QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
    BqVideoOperationViewer *viewer = f.viewer("frmOrgVideoViewer");
    QVERIFY(!viewer->focusViewRect().isEmpty());
    f.button("btnPlay")->click();
    // Fetched after the click on Play, because lastMade() gives the backend made most recently.
    // The tests that look at what reaches the preview follow the same order.
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();

    // Dragging the right edge to the picture's right edge widens the area to the frame.
    const QPointF from = viewer->handleCentre(BqFocusRectGeometry::RightEdge);
    // The drag ends 20 pixels outside the picture, so it also tests the cut at the frame's edge.
    // With left at 40 the width can grow to 320 - 40 = 280 and no further.
    const QPoint to(viewer->pictureRect().right() + 20, int(from.y()));
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    QTest::mouseMove(viewer, QPoint((from.toPoint().x() + to.x()) / 2, to.y()));
    QTest::mouseMove(viewer, to);
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(cropOf(f), QRect(40, 40, 280, 120));
    // The running preview gets the new crop as soon as the area is dragged, before anything is
    // saved into the item.
    QCOMPARE(backend->crop.width, 280);

    // After the drag the area touches the right edge, 40 + 280 = 320, and could not move right. A
    // width of 200 frees the room the arrow keys need. One key press moves one pixel, so two to
    // the right and one up take (40, 40) to (42, 39).
    f.spin("spinCropWidth")->setValue(200);
    viewer->setFocus();
    QTest::keyClick(viewer, Qt::Key_Right);
    QTest::keyClick(viewer, Qt::Key_Right);
    QTest::keyClick(viewer, Qt::Key_Up);
    QCOMPARE(cropOf(f), QRect(42, 39, 200, 120));
    // Every key on the viewer is the page's, none reaches the panel's other controls.
    QTest::keyClick(viewer, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), viewer);
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->cropAndZoom.left, 42);
    QCOMPARE(row->input()->cropAndZoom.top, 39);

    // The arrow keys on the output viewer move the watermark.
    f.button("chkWatermarkEnable")->setChecked(true);
    // No text has been typed that would size the mark, so it gets a size by hand. The five keys
    // then add up to one pixel right (Right, Left, Right) and two down.
    f.spin("spinWatermarkWidth")->setValue(100);
    f.spin("spinWatermarkHeight")->setValue(50);
    BqVideoOperationViewer *output = f.viewer("frmOutVideoViewer");
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Right);
    QTest::keyClick(output, Qt::Key_Down);
    QTest::keyClick(output, Qt::Key_Down);
    QTest::keyClick(output, Qt::Key_Left);
    QTest::keyClick(output, Qt::Key_Right);
    QCOMPARE(markOf(f), QRect(1, 2, 100, 50));
    QCOMPARE(output->focusRect(), QRect(1, 2, 100, 50));
    // Return in the text field does not reach the dialog around the panel.
    QLineEdit *text = f.child<QLineEdit>("edtWatermarkText");
    QSignalSpy returned(text, &QLineEdit::returnPressed);
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(returned.count(), 0);
    // Enter on the keypad is a different key from Return. It still reaches the field, and
    // QLineEdit then emits returnPressed, so the count goes from 0 to 1. The difference also shows
    // that the spy works and that the 0 above means something.
    QTest::keyClick(text, Qt::Key_Enter);
    QCOMPARE(returned.count(), 1);
}

void TestEditPages::cropModesAndRestore()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    row->input()->cropAndZoom = CICropAndZoom {8, 8, 100, 80, CIZoom_Full};
    row->xqCropHelper()->keepAspectRatio = false;
    row->xqCropHelper()->aspectRatioMode = XqCropHelper::Aspect_4_3;
    QVERIFY(f.panel->setEditItem(row));
    QComboBox *zoom = f.combo("cmbZoomMode");
    const QStringList zoomTexts = {"Letterbox", "Medium", "Pan & Scan", "Full"};
    // The item stores the entry's data, not its position in the list. "Full" stands last but is
    // stored as 0, and "Letterbox" stands first but is stored as 1. Reordering the entries is
    // harmless as long as each keeps its data.
    const QList<int> zoomValues = {1, 5, 4, 0};
    QCOMPARE(zoom->count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(zoom->itemText(i), zoomTexts[i]);
        QCOMPARE(zoom->itemData(i).toInt(), zoomValues[i]);
    }
    QCOMPARE(zoom->currentText(), QStringLiteral("Full"));
    QComboBox *aspect = f.combo("cmbAspectRatioMode");
    const QStringList aspectTexts = {"Original", "Crop area", "16:9", "4:3"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(aspect->itemText(i), aspectTexts[i]);
        QCOMPARE(aspect->itemData(i).toInt(), i);
    }
    QCOMPARE(aspect->currentText(), QStringLiteral("4:3"));
    QVERIFY(!aspect->isEnabled());

    f.panel->showPageByType(XqVideoEditorEx::Page_Crop);
    QSignalSpy changed(f.panel.get(), &XqVideoEditorEx::editSettingChanged);
    // One restore button serves the crop, effect, watermark and 3D pages, so the page has to be
    // shown before the click. The rectangle, the zoom mode and the ratio settings all change here,
    // yet the signal comes once.
    f.button("btnRestoreDefaults")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cropOf(f), QRect(0, 0, 320, 240));
    QCOMPARE(zoom->currentText(), QStringLiteral("Letterbox"));
    QVERIFY(f.button("chkKeepAspectRatio")->isChecked());
    QVERIFY(aspect->isEnabled());
    QCOMPARE(aspect->currentText(), QStringLiteral("Original"));
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->cropAndZoom.zoomMode, 1);
    QVERIFY(row->xqCropHelper()->keepAspectRatio);
    QCOMPARE(row->xqCropHelper()->aspectRatioMode, 0);
}

// ---- Effects and volume ----------------------------------------------------------------

void TestEditPages::effectControlsMoveInStep()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    // The controls hold whole numbers and the fraction is cut towards zero: 25.7 shows as 25 and
    // -12.9 as -12, where rounding would give 26 and -13. The item keeps its fractions until a
    // control on the page is really moved.
    row->input()->effectV.brightness = 25.7;
    row->input()->effectV.hue = -12.9;
    QVERIFY(f.panel->setEditItem(row));
    QCOMPARE(f.slider("sliderBrightness")->value(), 25);
    QCOMPARE(f.spin("spinBrightness")->value(), 25);
    QCOMPARE(f.spin("spinHue")->value(), -12);
    // What the controls show is not yet a change: the stored value stays.
    QVERIFY(!f.panel->isParamsChanged());
    for (const char *name :
         {"sliderBrightness", "sliderContrast", "sliderSaturation", "sliderHue"}) {
        QCOMPARE(f.slider(name)->minimum(), -100);
        QCOMPARE(f.slider(name)->maximum(), 100);
    }

    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    // The spy starts after binding and Play, so it counts the two moves below and nothing from the
    // setup.
    QSignalSpy changed(f.panel.get(), &XqVideoEditorEx::editSettingChanged);
    f.slider("sliderSaturation")->setValue(-60);
    QCOMPARE(f.spin("spinSaturation")->value(), -60);
    f.spin("spinContrast")->setValue(70);
    QCOMPARE(f.slider("sliderContrast")->value(), 70);
    // Each move applies once, with the partner already following.
    QCOMPARE(changed.count(), 2);
    // A slider and its spin box set each other. If the partner's own change were applied as well,
    // each move would reach the preview twice and this count would be 4.
    QCOMPARE(callCount(backend, "effectV"), 2);
    QCOMPARE(backend->effectV.saturation, -60.0);
    QCOMPARE(backend->effectV.contrast, 70.0);
    // Once the page applies, every level is what its control shows.
    QCOMPARE(backend->effectV.brightness, 25.0);
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->effectV.contrast, 70.0);
}

void TestEditPages::effectRestoreFollowsTheSource_data()
{
    QTest::addColumn<int>("interlaced");
    QTest::newRow("progressive") << 0;
    QTest::newRow("interlaced") << 1;
}

void TestEditPages::effectRestoreFollowsTheSource()
{
    QFETCH(int, interlaced);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    PanelFixture::videoOf(row).interlaced = interlaced;
    // The stored deinterlace flag is the opposite of what the source calls for, so the restore has
    // to flip it. For a progressive source the box starts ticked and ends clear, and for an
    // interlaced one the other way round.
    row->input()->effectV = CIEffectV {10, 20, 30, 40, 1 - interlaced, 0};
    QVERIFY(f.panel->setEditItem(row));
    // Binding shows the item's stored choice. The source's own flag comes in when the defaults are
    // restored.
    QCOMPARE(f.button("chkDeinterlacing")->isChecked(), !interlaced);
    f.panel->showPageByType(XqVideoEditorEx::Page_Effect);
    f.button("btnRestoreDefaults")->click();
    for (const char *name : {"spinBrightness", "spinContrast", "spinSaturation", "spinHue"})
        QCOMPARE(f.spin(name)->value(), 0);
    QCOMPARE(f.button("chkDeinterlacing")->isChecked(), bool(interlaced));
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->effectV.hue, 0.0);
    QCOMPARE(row->input()->effectV.deinterlace, interlaced);
}

void TestEditPages::volumePercentRoundTrip_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("stored");
    // The stored volume counts 256 as 100 % and is rounded up: 1 % is 2.56 and becomes 3, 33 % is
    // 84.48 and becomes 85. Read back, 3 is 1.17 % and 85 is 33.2 %, which show as 1 and 33 again.
    QTest::newRow("100 %") << 100 << 256;
    QTest::newRow("200 %") << 200 << 512;
    QTest::newRow("1 %") << 1 << 3;
    QTest::newRow("0 %") << 0 << 0;
    QTest::newRow("33 %") << 33 << 85;
}

void TestEditPages::volumePercentRoundTrip()
{
    QFETCH(int, percent);
    QFETCH(int, stored);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow();
    QVERIFY(f.panel->setEditItem(row));
    QCOMPARE(f.spin("spinOutputVolume")->suffix(), QStringLiteral("%"));
    QCOMPARE(f.slider("outputVolume")->maximum(), 200);
    // Setting a spin box to the value it already has emits nothing. A different value goes in
    // first, so that the next line is a real change in each row, the 100 % one included.
    f.spin("spinOutputVolume")->setValue(percent == 100 ? 99 : 100);
    f.spin("spinOutputVolume")->setValue(percent);
    QCOMPARE(f.slider("outputVolume")->value(), percent);
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->effectA.volume, stored);
    // Binding the same item again makes the controls read the stored value. The percentage has to
    // survive the way there and back and must not count as an edit.
    QVERIFY(f.panel->setEditItem(row));
    QCOMPARE(f.spin("spinOutputVolume")->value(), percent);
    QCOMPARE(f.slider("outputVolume")->value(), percent);
    QVERIFY(!f.panel->isParamsChanged());
}

// ---- Watermark ---------------------------------------------------------------------------

void TestEditPages::textMarkFitsTheOutputFrame_data()
{
    QTest::addColumn<quint16>("profile");
    QTest::addColumn<double>("pixelAspect"); // output height x num / (width x den)
    // The factor compares the shape of the frame in pixels with the shape it is shown in. 480 x 16
    // / (720 x 9) is about 1.19, pixels shown wider than they are tall, and 480 x 4 / (720 x 3) is
    // about 0.89, pixels shown narrower. 1.0 means square pixels.
    QTest::newRow("720 x 480 at 16:9") << quint16(DvdNtsc) << 480.0 * 16 / (720 * 9);
    QTest::newRow("720 x 480 at 4:3") << quint16(DvNtsc) << 480.0 * 4 / (720 * 3);
    QTest::newRow("320 x 240 at 4:3") << quint16(Mobile3gp) << 1.0;
}

void TestEditPages::textMarkFitsTheOutputFrame()
{
    QFETCH(quint16, profile);
    QFETCH(double, pixelAspect);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(profile);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    QVERIFY(f.button("radioWatermarkText")->isChecked());
    QVERIFY(f.child<QWidget>("edtWatermarkText")->isEnabled());
    QVERIFY(!f.child<QWidget>("btnWatermarkPicSel")->isEnabled());
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    typeMarkText(f, QStringLiteral("Xq"));

    const QString file = backend->mark.fileName();
    const QImage picture(file);
    QVERIFY2(!picture.isNull(), qPrintable(file));
    // The default mark: white 48-point bold text on a transparent picture.
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    // The text picture has square pixels, so one side shrinks to keep the letters in shape on
    // screen. A picture of 100 x 60 becomes 84 x 60 at a factor of 1.185 and 100 x 53 at 0.889.
    // Both cases reduce a side, neither enlarges one, and the fraction is dropped.
    QSize expected = picture.size();
    if (pixelAspect > 1)
        expected.setWidth(int(expected.width() / pixelAspect));
    else
        expected.setHeight(int(expected.height() * pixelAspect));
    const QSize frame(row->output(0, false)->width, row->output(0, false)->height);
    // boundedTo() limits width and height separately, so a text too wide for the frame is cut in
    // width alone and its proportions are not kept.
    expected = expected.boundedTo(frame);
    QCOMPARE(markOf(f).size(), expected);
    QCOMPARE(f.viewer("frmOutVideoViewer")->focusRect().size(), expected);
    QCOMPARE(backend->mark.width, expected.width());

    // Saved, the mark is kept as fractions of the output frame.
    f.spin("spinWatermarkLeft")->setValue(frame.width() / 10);
    QVERIFY(f.panel->saveEditSettings());
    const XqWatermarkHelper *mark = row->xqWatermarkHelper();
    // For a frame 720 wide the left margin is 72 and the stored fraction 72 / 720 = 0.1. The
    // expected values repeat the same division, so they can be compared without a tolerance.
    QCOMPARE(mark->relX, double(frame.width() / 10) / frame.width());
    QCOMPARE(mark->relW, double(expected.width()) / frame.width());
    QCOMPARE(mark->relH, double(expected.height()) / frame.height());
    QCOMPARE(mark->text, QStringLiteral("Xq"));
    QVERIFY(row->input()->GetInputControl() & CIInputControl_WaterMark);
    // The item draws its own copy of the panel's picture.
    QVERIFY(row->input()->waterMark.fileName() != file);
    QCOMPARE(QImage(row->input()->waterMark.fileName()), picture);
}

void TestEditPages::textMarkPictureFiles()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvdNtsc);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    typeMarkText(f, QStringLiteral("A"));
    const QString first = backend->mark.fileName();
    typeMarkText(f, QStringLiteral("AB"));
    const QString second = backend->mark.fileName();
    // Each text edit renders into a new file, and the old one goes.
    QVERIFY(first != second);
    QVERIFY(!QFile::exists(first));
    const QSize textSize = markOf(f).size();

    // A font change renders into the same file and sizes the mark anew.
    QFont smaller(QStringLiteral("Sans"), 12);
    smaller.setItalic(true);
    // The answer is queued before the click, because the picker is answered while the click is
    // being handled. The request it leaves behind shows which font the dialog was opened with.
    seams.answers << BqPickerAnswer::withFont(smaller);
    f.button("btnWatermarkTextFont")->click();
    QCOMPARE(BqPicker::requests().last().kind, BqPickerRequest::Font);
    QCOMPARE(BqPicker::requests().last().font.pointSize(), 48);
    QCOMPARE(backend->mark.fileName(), second);
    // 12 points instead of 48 must give a lower mark. This is the difference from a colour change,
    // which leaves the size alone.
    QVERIFY(markOf(f).height() < textSize.height());
    const QSize fontSize = markOf(f).size();

    // A colour change renders into a new file and keeps the mark's size.
    f.spin("spinWatermarkWidth")->setValue(fontSize.width() + 30);
    // The picked colour is almost transparent, with an alpha of 10, but the text is drawn and
    // stored opaque. The choice of colour does not carry the mark's transparency, which has its
    // own control, spinWatermarkTransparent.
    seams.answers << BqPickerAnswer::withColor(QColor(255, 0, 0, 10));
    f.button("btnWatermarkTextColor")->click();
    QCOMPARE(BqPicker::requests().last().color, QColor(Qt::white));
    const QString third = backend->mark.fileName();
    QVERIFY(third != second);
    QCOMPARE(markOf(f).size(), QSize(fontSize.width() + 30, fontSize.height()));
    const QImage red(third);
    bool sawRed = false;
    // Looks for one pixel of exactly opaque red and stops at the first. The smoothed edges of the
    // letters are only partly covered and would not match, but the inside of a stroke does.
    for (int y = 0; y < red.height() && !sawRed; ++y)
        for (int x = 0; x < red.width() && !sawRed; ++x)
            sawRed = red.pixelColor(x, y) == QColor(255, 0, 0, 255);
    QVERIFY(sawRed);

    QVERIFY(f.panel->saveEditSettings());
    const XqWatermarkHelper *mark = row->xqWatermarkHelper();
    QCOMPARE(mark->color, QColor(255, 0, 0));
    QCOMPARE(mark->font.pointSize(), 12);
    QVERIFY(mark->font.italic());
    QCOMPARE(mark->font.family(), smaller.family());
    // The panel's own picture goes with the panel.
    f.panel.reset();
    QVERIFY(!QFile::exists(third));
    // The saved item must still have its picture after the panel is gone, which holds because it
    // draws a copy.
    QVERIFY(QFile::exists(row->input()->waterMark.fileName()));
}

void TestEditPages::markModesKeepTheirRectangles()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(Mp4Hd);
    // 200 x 100 is below a quarter of the 1280 x 720 frame on both sides, 320 and 180, so the
    // picture keeps its own size as a mark.
    const QString picture = writePicture(m_dir.filePath("modes.png"), QSize(200, 100));
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    typeMarkText(f, QStringLiteral("Xq"));
    f.spin("spinWatermarkLeft")->setValue(50);
    f.spin("spinWatermarkTop")->setValue(60);
    const QRect textRect = markOf(f);

    seams.answers << BqPickerAnswer::withFile(picture);
    f.button("radioWatermarkPic")->click();
    QVERIFY(f.child<QWidget>("btnWatermarkPicSel")->isEnabled());
    QVERIFY(!f.child<QWidget>("edtWatermarkText")->isEnabled());
    f.button("btnWatermarkPicSel")->click();
    QCOMPARE(f.child<QLineEdit>("edtWatermarkPic")->text(), picture);
    // The first picture takes the place the text mark had, (50, 60), with a size of its own. From
    // then on each mode keeps its rectangle: moving the picture to 300 leaves the text at 60, as
    // the switches below show.
    QCOMPARE(markOf(f), QRect(50, 60, 200, 100));
    f.spin("spinWatermarkTop")->setValue(300);

    f.button("radioWatermarkText")->click();
    QCOMPARE(markOf(f), textRect);
    f.button("radioWatermarkPic")->click();
    QCOMPARE(markOf(f), QRect(50, 300, 200, 100));
    QVERIFY(f.panel->saveEditSettings());
    QVERIFY(!row->xqWatermarkHelper()->isText);
    QCOMPARE(row->xqWatermarkHelper()->picturePath, picture);
    // A picture mark refers to the user's file by its own path. This differs from a text mark, for
    // which the item gets a copy of the rendered picture.
    QCOMPARE(row->input()->waterMark.fileName(), picture);
}

void TestEditPages::pictureMarkIsAQuarterAtMost_data()
{
    QTest::addColumn<quint16>("profile");
    QTest::addColumn<int>("left");
    QTest::addColumn<QSize>("expected");
    // Each side is limited to a quarter of the frame by itself, so the 1000 x 1000 square does not
    // stay square: 1280 / 4 = 320 and 720 / 4 = 180.
    QTest::newRow("1280 x 720") << quint16(Mp4Hd) << 0 << QSize(320, 180);
    QTest::newRow("720 x 480") << quint16(DvNtsc) << 0 << QSize(180, 120);
    // The room left of the edge counts as well. From 650 there are 720 - 650 = 70 pixels to the
    // right, fewer than the quarter of 180, so the width is 70 while the height keeps its 120.
    QTest::newRow("near the right edge") << quint16(DvNtsc) << 650 << QSize(70, 120);
}

void TestEditPages::pictureMarkIsAQuarterAtMost()
{
    QFETCH(quint16, profile);
    QFETCH(int, left);
    QFETCH(QSize, expected);
    Seams seams;
    PanelFixture f;
    const QString picture = writePicture(m_dir.filePath("square.png"), QSize(1000, 1000));
    XqVideoItem *row = f.addRow(profile);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.button("radioWatermarkPic")->click();
    // The place is set before the picture is picked, while the mark does not yet take up any
    // width. Once the mark is 180 wide, a left margin of 650 would be refused.
    f.spin("spinWatermarkLeft")->setValue(left);
    seams.answers << BqPickerAnswer::withFile(picture);
    f.button("btnWatermarkPicSel")->click();
    QCOMPARE(markOf(f), QRect(QPoint(left, 0), expected));
}

void TestEditPages::markStaysInsideTheFrame()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    // The boxes range over the whole frame whatever the mark's size is, so they let a value like
    // 600 through. The page has to compare place plus size with the frame, and it puts the old
    // value back instead of cutting the new one as the crop page does.
    QCOMPARE(f.spin("spinWatermarkLeft")->maximum(), 720);
    QCOMPARE(f.spin("spinWatermarkTop")->maximum(), 480);
    QCOMPARE(f.spin("spinWatermarkTransparent")->maximum(), 99);
    f.spin("spinWatermarkWidth")->setValue(200);
    f.spin("spinWatermarkHeight")->setValue(100);
    f.spin("spinWatermarkLeft")->setValue(600); // 600 + 200 > 720: refused
    f.spin("spinWatermarkTop")->setValue(400); // 400 + 100 > 480: refused
    QCOMPARE(markOf(f), QRect(0, 0, 200, 100));
    // 520 + 200 is exactly 720, and a mark that touches the edge is accepted. One pixel more on
    // the next line is too much.
    f.spin("spinWatermarkLeft")->setValue(520);
    f.spin("spinWatermarkWidth")->setValue(201); // 520 + 201 > 720: refused
    QCOMPARE(markOf(f), QRect(520, 0, 200, 100));
    QCOMPARE(f.viewer("frmOutVideoViewer")->focusRect(), QRect(520, 0, 200, 100));
}

void TestEditPages::markRestoreDefaults()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    XqWatermarkHelper *stored = row->xqWatermarkHelper();
    // The mark is written into the item before binding, so the page opens with a picture mark to
    // restore from. The pointer stays on the item's own settings, which makes the checks after the
    // save see what was written.
    stored->enabled = true;
    stored->isText = false;
    stored->picturePath = writePicture(m_dir.filePath("stored.png"), QSize(64, 64));
    row->input()->waterMark.left = 30;
    row->input()->waterMark.width = 64;
    row->input()->waterMark.height = 64;
    row->input()->waterMark.transparency = 10;
    QVERIFY(f.panel->setEditItem(row));
    QVERIFY(f.button("radioWatermarkPic")->isChecked());
    QVERIFY(f.viewer("frmOutVideoViewer")->isShowFocusZone());
    f.panel->showPageByType(XqVideoEditorEx::Page_Watermark);
    f.button("btnRestoreDefaults")->click();
    QVERIFY(!f.button("chkWatermarkEnable")->isChecked());
    QVERIFY(f.button("radioWatermarkText")->isChecked());
    QVERIFY(f.child<QLineEdit>("edtWatermarkPic")->text().isEmpty());
    QCOMPARE(markOf(f), QRect(0, 0, 0, 0));
    QCOMPARE(f.spin("spinWatermarkTransparent")->value(), 50);
    QVERIFY(!f.viewer("frmOutVideoViewer")->isShowFocusZone());
    QVERIFY(!f.spin("spinWatermarkLeft")->isEnabled());
    QVERIFY(f.panel->saveEditSettings());
    QVERIFY(!stored->enabled);
    QVERIFY(stored->isText);
    QCOMPARE(stored->font, QFont(QStringLiteral("Arial"), 48, QFont::Bold));
    QCOMPARE(stored->color, QColor(255, 255, 255, 255));
    QVERIFY(!row->input()->waterMark.hasFile());
    // The transparency is stored although the mark is off and has no file, so a mark enabled later
    // starts from the default of 50.
    QCOMPARE(row->input()->waterMark.transparency, 50);
}

void TestEditPages::pictureFilterPatternsAreSpaceSeparated()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.button("radioWatermarkPic")->click();
    // No answer is queued for this click. The test only needs the request, which is recorded
    // however the dialog ends.
    f.button("btnWatermarkPicSel")->click();
    const BqPickerRequest request = BqPicker::requests().last();
    QCOMPARE(request.kind, BqPickerRequest::OpenFile);
    QCOMPARE(request.title, QStringLiteral("Select Picture"));
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    QCOMPARE(filters.size(), 7);
    QCOMPARE(filters.first(),
             QStringLiteral("All Supported Images (*.jpg *.jpeg *.jp2 *.j2k "
                            "*.png *.bmp *.gif *.tif *.tga)"));
    QCOMPARE(filters[1], QStringLiteral("JPEG Images (*.jpg *.jpeg *.jp2 *.j2k)"));
    // Every pattern stands alone between spaces, as the file dialog reads them.
    const QRegularExpression filter(
        QStringLiteral("^[A-Za-z ]+ \\((\\*\\.[a-z0-9]+)( \\*\\.[a-z0-9]+)*\\)$"));
    // Each entry must be a name of letters and spaces, one space, and patterns in brackets with a
    // single space between them. Something like "(*.jpg;*.png)" or a doubled space fails, and the
    // message shows the entry.
    for (const QString &entry : filters)
        QVERIFY2(filter.match(entry).hasMatch(), qPrintable(entry));
}

void TestEditPages::emptyTextPaintsAndSavesNothing()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    typeMarkText(f, QStringLiteral("Xq"));
    QVERIFY(backend->mark.hasFile());
    const QRect shown = markOf(f);
    QVERIFY(!shown.isEmpty());

    // An emptied field differs from a mark that is switched off: the mark stays enabled and keeps
    // its rectangle, and what goes is the picture, in the preview and in the saved item.
    typeMarkText(f, QString());
    QVERIFY(f.child<QLineEdit>("edtWatermarkText")->text().isEmpty());
    // No picture is drawn, and the area keeps its place and size.
    QVERIFY(!backend->mark.hasFile());
    QCOMPARE(markOf(f), shown);
    QVERIFY(f.panel->saveEditSettings());
    QVERIFY(row->xqWatermarkHelper()->enabled);
    QVERIFY(row->xqWatermarkHelper()->text.isEmpty());
    QVERIFY(!row->input()->waterMark.hasFile());
    QVERIFY(row->xqWatermarkHelper()->markFileBytes.isEmpty());
    // A font or colour change of an empty text renders nothing either.
    seams.answers << BqPickerAnswer::withColor(Qt::green);
    // Green differs from the white the text starts with, so this is a real change of colour and
    // not the case where the same colour is picked again.
    f.button("btnWatermarkTextColor")->click();
    QVERIFY(!backend->mark.hasFile());
    QCOMPARE(markOf(f), shown);
}

void TestEditPages::markPathTooLongIsRefused()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    // A picture whose path needs more than the record's 255 bytes.
    QString folder = m_dir.path();
    // Each round adds a slash and 40 characters of two bytes, 81 bytes in all. A start of 20 bytes
    // grows to 344 bytes but only 184 characters, so a limit counted in characters would let the
    // path through. Short folder names keep each part within what file systems usually accept.
    while (folder.toUtf8().size() < 300)
        folder += QStringLiteral("/") + QString(60, QChar(0x00e9)).left(40); // two bytes each
    QVERIFY(QDir().mkpath(folder));
    const QString deep = writePicture(folder + QStringLiteral("/mark.png"), QSize(32, 32));
    // The picture must really exist and be readable, otherwise the refusal below could come from a
    // missing file and not from the length of its path.
    QVERIFY(!deep.isEmpty());
    const QString fine = writePicture(m_dir.filePath("fine.png"), QSize(32, 16));
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkWatermarkEnable")->setChecked(true);
    f.button("radioWatermarkPic")->click();
    // The answers are used in the order they are queued, the good picture for the first click and
    // the long path for the second. The refusal then has an earlier state to fall back on.
    seams.answers << BqPickerAnswer::withFile(fine) << BqPickerAnswer::withFile(deep);
    f.button("btnWatermarkPicSel")->click();
    QCOMPARE(markOf(f).size(), QSize(32, 16));
    f.button("btnWatermarkPicSel")->click();
    QCOMPARE(seams.boxes().size(), 1);
    QCOMPARE(seams.boxes().first().kind, BqMessageBoxRecord::Critical);
    QVERIFY(seams.boxes().first().text.contains(QStringLiteral("too long")));
    QCOMPARE(f.child<QLineEdit>("edtWatermarkPic")->text(), fine);
    QCOMPARE(markOf(f).size(), QSize(32, 16));
    // After the refusal the panel can still be saved, and the item gets the picture that was
    // accepted before.
    QVERIFY(f.panel->saveEditSettings());
    QCOMPARE(row->input()->waterMark.fileName(), fine);
    QCOMPARE(row->xqWatermarkHelper()->picturePath, fine);
}

void TestEditPages::badInputKeepsTheLastState_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("reported");
    // The second column says whether the user gets a message box. A picture that cannot be used is
    // reported, while a cancelled dialog or the same choice again passes in silence. In each of
    // these cases the panel stays as it was.
    QTest::newRow("a missing picture") << "missing" << true;
    QTest::newRow("a file that is not a picture") << "text" << true;
    QTest::newRow("an empty picture file") << "empty" << true;
    QTest::newRow("a huge picture") << "huge" << true;
    QTest::newRow("the same picture again") << "same" << false;
    QTest::newRow("a cancelled file dialog") << "cancel file" << false;
    QTest::newRow("a cancelled font dialog") << "cancel font" << false;
    QTest::newRow("the same font") << "same font" << false;
    QTest::newRow("a cancelled colour dialog") << "cancel colour" << false;
    QTest::newRow("the same colour") << "same colour" << false;
    QTest::newRow("a crop typed outside the frame") << "crop" << false;
}

void TestEditPages::badInputKeepsTheLastState()
{
    QFETCH(QString, input);
    QFETCH(bool, reported);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    const QString good = writePicture(m_dir.filePath("good.png"), QSize(40, 20));
    XqWatermarkHelper *stored = row->xqWatermarkHelper();
    stored->enabled = true;
    // The font and colour buttons belong to the text mode and the picture button to the picture
    // mode, so the row decides which mode the item starts in.
    stored->isText = input.contains("font") || input.contains("colour");
    stored->text = QStringLiteral("Xq");
    stored->picturePath = good;
    row->input()->waterMark.width = 40;
    row->input()->waterMark.height = 20;
    row->input()->cropAndZoom = CICropAndZoom {10, 10, 200, 150, 1};
    row->xqCropHelper()->keepAspectRatio = false;
    const CIInput before(*row->input());
    QVERIFY(f.panel->setEditItem(row));
    f.button("btnPlay")->click();
    ScriptedPreviewBackend *backend = ScriptedPreviewBackend::lastMade();
    QSignalSpy changed(f.panel.get(), &XqVideoEditorEx::editSettingChanged);
    const QRect mark = markOf(f);
    const QRect crop = cropOf(f);

    if (input == "crop") {
        // Typed past the frame: refused by the spin box; past the frame with the width:
        // the largest value that fits.
        QLineEdit *typed = f.spin("spinCropLeft")->findChild<QLineEdit *>();
        // setText() on the inner field gets past the validator, which would stop 9999 from being
        // typed key by key. The box has a maximum of 320 - 16 = 304 and drops this value. 300 is
        // within the range, so the page cuts it to 320 - 200 = 120.
        typed->setText(QStringLiteral("9999"));
        QTest::keyClick(typed, Qt::Key_Enter);
        QCOMPARE(cropOf(f), crop);
        QCOMPARE(changed.count(), 0);
        typed->setText(QStringLiteral("300"));
        QTest::keyClick(typed, Qt::Key_Enter);
        QCOMPARE(cropOf(f), QRect(120, 10, 200, 150));
        QCOMPARE(row->input()->cropAndZoom.left, 10);
        QVERIFY(f.panel->saveEditSettings());
        QCOMPARE(row->input()->cropAndZoom.left, 120);
        return;
    }
    // The rows for a cancelled dialog, a font or a colour also end up with the last name. They
    // never use it, and no file is made for them.
    const QString picture = input == "missing" ? m_dir.filePath("nowhere.png")
        : input == "same"                      ? good
        : input == "text"                      ? m_dir.filePath("notes.png")
        : input == "empty"                     ? m_dir.filePath("empty.png")
                                               : m_dir.filePath("huge.png");
    if (input == "text") {
        QFile notes(picture);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture at all\n");
    } else if (input == "empty") {
        QVERIFY(touch(picture));
    } else if (input == "huge") {
        // Larger than any frame on one side; small on disk.
        QVERIFY(!writePicture(picture, QSize(9000, 4)).isEmpty());
    }
    if (input.startsWith("cancel"))
        seams.answers << BqPickerAnswer::cancelled();
    else if (input == "same font")
        seams.answers << BqPickerAnswer::withFont(stored->font);
    else if (input == "same colour")
        seams.answers << BqPickerAnswer::withColor(stored->color);
    else
        seams.answers << BqPickerAnswer::withFile(picture);
    const char *button = input.contains("font") ? "btnWatermarkTextFont"
        : input.contains("colour")              ? "btnWatermarkTextColor"
                                                : "btnWatermarkPicSel";
    // click() on a disabled button does nothing, and the checks for an unchanged state would then
    // pass for the wrong reason. The count of one picker request after the click guards against
    // the same thing.
    QVERIFY(f.button(button)->isEnabled());
    // Starting the preview may already have sent it a mark, so the test compares the count before
    // and after the click instead of expecting none.
    const int marksPushed = callCount(backend, "mark");
    f.button(button)->click();
    QCOMPARE(BqPicker::requests().size(), 1);

    QCOMPARE(seams.boxes().size(), reported ? 1 : 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(callCount(backend, "mark"), marksPushed);
    QCOMPARE(markOf(f), mark);
    QCOMPARE(cropOf(f), crop);
    QCOMPARE(f.child<QLineEdit>("edtWatermarkPic")->text(), good);
    QVERIFY(!f.panel->isParamsChanged());
    QCOMPARE(row->input()->waterMark.width, before.waterMark.width);
    QCOMPARE(stored->picturePath, good);
}

// ---- 3D ------------------------------------------------------------------------------------

void TestEditPages::threeDRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QString>("radio");
    QTest::newRow("side by side") << 1 << 10 << false << "radio3DSide";
    QTest::newRow("side by side, half") << 2 << 5 << true << "radio3DSideHalf";
    QTest::newRow("top and bottom") << 3 << 50 << false << "radioTopBottom";
    QTest::newRow("top and bottom, half") << 4 << 1 << true << "radioTopBottomHalf";
    // The ten anaglyph types share one radio button and differ in the combo box. Depth and swap
    // are derived from the type to vary them: type 12 gets a depth of 7 with the views swapped,
    // type 13 a depth of 8 without.
    for (int type = 10; type <= 19; ++type)
        QTest::newRow(qPrintable(QStringLiteral("anaglyph %1").arg(type)))
            << type << type - 5 << (type % 2 == 0) << "radio3DAnaglyph";
}

void TestEditPages::threeDRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, depth);
    QFETCH(bool, swap);
    QFETCH(QString, radio);
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    QVERIFY(f.panel->setEditItem(row));
    f.button("chk3DEnable")->setChecked(true);
    // The split screen rows pick just the layout, because split screen is the kind of output the
    // page starts with. The anaglyph rows switch the kind itself, and that is what enables the
    // combo box.
    f.button(radio.toLatin1().constData())->setChecked(true);
    if (type >= 10) {
        QVERIFY(f.combo("cmb3DAnaglyph")->isEnabled());
        f.combo("cmb3DAnaglyph")->setCurrentIndex(f.combo("cmb3DAnaglyph")->findData(type));
        QCOMPARE(f.combo("cmb3DAnaglyph")
                     ->itemData(f.combo("cmb3DAnaglyph")->currentIndex(), Qt::ToolTipRole)
                     .toString(),
                 f.combo("cmb3DAnaglyph")->currentText());
    } else {
        QVERIFY(!f.combo("cmb3DAnaglyph")->isEnabled());
    }
    f.slider("slider3DDepth")->setValue(depth);
    QCOMPARE(f.spin("spin3DDepth")->value(), depth);
    f.button("chk3DSwitchLR")->setChecked(swap);
    QVERIFY(f.panel->saveEditSettings());
    const AVVideo3D &block = row->input()->video3D;
    QCOMPARE(block.outputType, type);
    QCOMPARE(block.depth, depth);
    QCOMPARE(block.swapLeftRight, int(swap));
    QVERIFY(row->input()->GetInputControl() & CIInputControl_Video3D);

    // Binding again fills the page from the saved block. The type number alone has to bring back
    // the right radio button and combo box entry, and nothing may count as changed.
    QVERIFY(f.panel->setEditItem(row));
    QVERIFY(f.button("chk3DEnable")->isChecked());
    QVERIFY(f.button(radio.toLatin1().constData())->isChecked());
    QCOMPARE(f.spin("spin3DDepth")->value(), depth);
    QCOMPARE(f.button("chk3DSwitchLR")->isChecked(), swap);
    // An anaglyph keeps side by side at half width as the split-screen default, and the
    // reverse keeps the full-colour red/cyan anaglyph.
    if (type >= 10) {
        QCOMPARE(f.combo("cmb3DAnaglyph")->currentData().toInt(), type);
        QVERIFY(f.button("radio3DSideHalf")->isChecked());
    } else {
        QCOMPARE(f.combo("cmb3DAnaglyph")->currentData().toInt(), 12);
    }
    QVERIFY(!f.panel->isParamsChanged());
}

void TestEditPages::threeDUsabilityAndSourceDepth()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    QVERIFY(f.panel->setEditItem(row));
    const QStringList choices = {"radio3DAnaglyph", "radio3DSplitScreen", "chk3DSwitchLR",
                                 "radio3DSide",     "slider3DDepth",      "spin3DDepth"};
    for (const QString &name : choices)
        QVERIFY2(!f.child<QWidget>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    f.button("chk3DEnable")->setChecked(true);
    // Ticking the check box enables the split screen layouts at once, since that kind is the
    // default. Choosing the anaglyph below swaps them for the combo box.
    for (const QString &name : choices)
        QVERIFY2(f.child<QWidget>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    f.button("radio3DAnaglyph")->setChecked(true);
    QVERIFY(!f.child<QWidget>("radio3DSide")->isEnabled());
    QVERIFY(f.combo("cmb3DAnaglyph")->isEnabled());

    // A source that is 3D already keeps its depth.
    XqVideoItem *stereo = f.addRow(DvNtsc, true, true, "stereo");
    // Set before the item is bound. For such a source the kind of output can still be chosen, but
    // both depth controls stay disabled even with 3D switched on.
    stereo->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    QVERIFY(f.panel->setEditItem(stereo));
    f.button("chk3DEnable")->setChecked(true);
    QVERIFY(f.button("radio3DSplitScreen")->isEnabled());
    QVERIFY(!f.child<QWidget>("slider3DDepth")->isEnabled());
    QVERIFY(!f.child<QWidget>("spin3DDepth")->isEnabled());
    // The source viewer shows both views of the source side by side.
    QVERIFY(f.viewer("frmOrgVideoViewer")->isSplit());
    QVERIFY(!f.viewer("frmOrgVideoViewer")->isHalf());
}

void TestEditPages::threeDRestoreTakesTheProfile()
{
    Seams seams;
    PanelFixture f;
    XqVideoItem *row = f.addRow(DvNtsc);
    XqProfileItem *profile = f.list.profiles.profileByModelIndex(row->profileIndex());
    QVERIFY(profile);
    // 16 is one of the anaglyph types. The three values differ from what the page restores without
    // a profile's 3D, so they can only have come from the profile.
    profile->setOutput3DType(16);
    profile->setOutput3DDepth(30);
    profile->setOutput3DSwap(true);
    QVERIFY(f.panel->setEditItem(row));
    // Binding shows the item's own settings, where 3D is off. The profile's values come in with
    // the restore button, and they are a change the user still has to save.
    QVERIFY(!f.button("chk3DEnable")->isChecked());
    f.panel->showPageByType(XqVideoEditorEx::Page_3D);
    f.button("btnRestoreDefaults")->click();
    QVERIFY(f.button("chk3DEnable")->isChecked());
    QVERIFY(f.button("radio3DAnaglyph")->isChecked());
    QVERIFY(f.combo("cmb3DAnaglyph")->isEnabled());
    QCOMPARE(f.combo("cmb3DAnaglyph")->currentData().toInt(), 16);
    QCOMPARE(f.spin("spin3DDepth")->value(), 30);
    QVERIFY(f.button("chk3DSwitchLR")->isChecked());
    QVERIFY(f.panel->isParamsChanged());
    // A profile without 3D restores the defaults with 3D off.
    profile->setOutput3DType(0);
    // The profile is read at the time of the click, so its new type counts without binding the
    // item again. The 30 and the anaglyph from the first restore are gone, replaced by a depth of
    // 5 and side by side at half width.
    f.button("btnRestoreDefaults")->click();
    QVERIFY(!f.button("chk3DEnable")->isChecked());
    QVERIFY(f.button("radio3DSideHalf")->isChecked());
    QCOMPARE(f.spin("spin3DDepth")->value(), 5);
}

QTEST_MAIN(TestEditPages)
#include "tst_editpages.moc"
