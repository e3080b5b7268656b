// The extended edit panel on real media: a sample cropped and marked with a text in the
// panel, saved, and converted by the engine shows the crop's size and the text where the
// panel put it, and nothing else changed; the engine's own preview shows the crop, the
// text and the brightness in the output viewer's frames while the item stays unchanged.
// The edit dialog on real media: with automatic preview on, the engine plays each item the
// user switches to by itself, and its log reports land in "edit_log.txt" a line each.
// The simple edit panel's previews, on the same engine, show its crop and brightness, and
// its section play starts at the trim start.
#include "editpanelfixture.h"
#include "mediaedits.h"

#include <bqresourcemgr.h>
#include <bqsettings.h>
#include <bqvideooperationviewer.h>
#include <xqffmpegpreviewbackend.h>
#include <xqvideoeditdialog.h>
#include <xqvideoeditor.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTreeView>
#include <QtTest>

using namespace editpanel;
using namespace mediaedits;

namespace {
// The engine's own preview, without a sound device.
void installEnginePreview()
{
    QXQPreviewWrapper::setBackendFactory([] {
        XqPreviewOptions options;
        options.soundOutput = [] { return nullptr; };
        options.threads = 2;
        return new XqFfmpegPreviewBackend(options);
    });
}

// The halves sample's pictures: red on the left, blue on the right.
bool showsHalves(const QImage &frame)
{
    return !frame.isNull() && near(at(frame, 0.25, 0.5), Qt::red)
        && near(at(frame, 0.75, 0.5), Qt::blue);
}
} // namespace

class TestEditMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void croppedAndMarkedSampleConverts();
    void previewsShowTheEdits();
    void dialogPreviewsEachItemItSwitchesTo();
    void simplePanelPreviewsShowTheEdits();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_media;
    QString m_sample;
};

void TestEditMedia::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    m_media.reset(new MediaFixtures(m_dir.path()));
    m_sample = m_media->videoMp4();
    QVERIFY2(!m_sample.isEmpty(), qPrintable(m_media->lastError()));
}

void TestEditMedia::croppedAndMarkedSampleConverts()
{
    Seams seams;
    PanelFixture f;
    QString error;
    XqVideoItem *row = addProbedRow(f.list, m_sample, Mp4SameAsSource, &error);
    QVERIFY2(row, qPrintable(error));
    const QString plainFile = m_dir.filePath(QStringLiteral("plain.mp4"));
    QVERIFY2(convert(row, plainFile, &error), qPrintable(error));

    // The user crops, then marks the picture with a red text, opaque.
    QVERIFY(f.panel->setEditItem(row));
    f.button("chkKeepAspectRatio")->setChecked(false);
    f.spin("spinCropWidth")->setValue(200);
    f.spin("spinCropHeight")->setValue(150);
    f.spin("spinCropLeft")->setValue(40);
    f.spin("spinCropTop")->setValue(30);
    f.button("chkWatermarkEnable")->setChecked(true);
    QLineEdit *text = f.child<QLineEdit>("edtWatermarkText");
    QTest::keyClicks(text, QStringLiteral("XQ"));
    seams.answers << BqPickerAnswer::withColor(Qt::red);
    f.button("btnWatermarkTextColor")->click();
    f.spin("spinWatermarkLeft")->setValue(10);
    f.spin("spinWatermarkTop")->setValue(12);
    f.spin("spinWatermarkTransparent")->setValue(0);
    const QRect mark(f.spin("spinWatermarkLeft")->value(), f.spin("spinWatermarkTop")->value(),
                     f.spin("spinWatermarkWidth")->value(), f.spin("spinWatermarkHeight")->value());
    QVERIFY(!mark.isEmpty());
    QVERIFY(QRect(0, 0, 200, 150).contains(mark));
    // Nothing reaches the item before the user applies.
    QCOMPARE(row->input()->cropAndZoom.width, 320);
    QVERIFY(!row->input()->waterMark.hasFile());
    QVERIFY(f.panel->saveEditSettings());
    f.panel.reset();

    const QString editedFile = m_dir.filePath(QStringLiteral("edited.mp4"));
    QVERIFY2(convert(row, editedFile, &error), qPrintable(error));
    const QImage plain = frameOf(*m_media, plainFile);
    const QImage edited = frameOf(*m_media, editedFile);
    QVERIFY2(!plain.isNull() && !edited.isNull(), qPrintable(m_media->lastError()));
    QCOMPARE(plain.size(), QSize(320, 240));
    // The output is the crop area, at its size.
    QCOMPARE(edited.size(), QSize(200, 150));
    int redInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < edited.height(); ++y) {
        for (int x = 0; x < edited.width(); ++x) {
            const QRgb got = edited.pixel(x, y);
            const QRgb source = plain.pixel(x + 40, y + 30);
            if (mark.contains(x, y)) {
                redInside += isPureRed(got) && colourDistance(got, source) > 60;
            } else if (!mark.adjusted(-2, -2, 2, 2).contains(x, y)) {
                changedOutside += colourDistance(got, source) > 24;
            }
        }
    }
    // The text's strokes are red inside its area; around it the picture is the source's.
    QVERIFY2(redInside > mark.width() * mark.height() / 20, qPrintable(QString::number(redInside)));
    QCOMPARE(changedOutside, 0);
}

void TestEditMedia::previewsShowTheEdits()
{
    // The engine's own preview, without a sound device, in place of the scripted one (the
    // seams take it away again however the test ends); the colour picker answers green.
    Seams seams;
    seams.answers << BqPickerAnswer::withColor(Qt::green);
    installEnginePreview();
    const QString halves = m_media->halvesMp4(); // red on the left, blue on the right
    QVERIFY2(!halves.isEmpty(), qPrintable(m_media->lastError()));
    PanelFixture f;
    QString error;
    XqVideoItem *row = addProbedRow(f.list, halves, Mp4SameAsSource, &error);
    QVERIFY2(row, qPrintable(error));
    f.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
    QVERIFY(f.panel->setEditItem(row));
    f.panel->showPageByType(XqVideoEditorEx::Page_Crop);
    BqVideoOperationViewer *source = f.viewer("frmOrgVideoViewer");
    BqVideoOperationViewer *render = f.viewer("frmOutVideoViewer");

    f.panel->startPreview();
    QTRY_VERIFY_WITH_TIMEOUT(!render->currentFrame().isNull() && !source->currentFrame().isNull(),
                             10000);
    f.panel->pausePreview();
    QTRY_VERIFY(!f.button("btnPlay")->isHidden());
    QVERIFY(near(at(render->currentFrame(), 0.25, 0.5), Qt::red));
    QVERIFY(near(at(render->currentFrame(), 0.75, 0.5), Qt::blue));

    // Cropped to the blue half and stretched over the frame: the rendered picture is blue,
    // the source picture stays as it is.
    f.button("chkKeepAspectRatio")->click();
    f.combo("cmbZoomMode")->setCurrentIndex(f.combo("cmbZoomMode")->findData(int(CIZoom_Full)));
    f.spin("spinCropWidth")->setValue(80);
    f.spin("spinCropLeft")->setValue(80);
    QTRY_VERIFY_WITH_TIMEOUT(near(at(render->currentFrame(), 0.1, 0.5), Qt::blue), 5000);
    QVERIFY(near(at(render->currentFrame(), 0.9, 0.5), Qt::blue));
    QVERIFY(near(at(source->currentFrame(), 0.25, 0.5), Qt::red));

    // A green text at the top left of the frame.
    f.panel->showPageByType(XqVideoEditorEx::Page_Watermark);
    f.button("chkWatermarkEnable")->click();
    f.spin("spinWatermarkTransparent")->setValue(0);
    QTest::keyClicks(f.child<QLineEdit>("edtWatermarkText"), QStringLiteral("XQ"));
    f.button("btnWatermarkTextColor")->click();
    const QRect mark(f.spin("spinWatermarkLeft")->value(), f.spin("spinWatermarkTop")->value(),
                     f.spin("spinWatermarkWidth")->value(), f.spin("spinWatermarkHeight")->value());
    QVERIFY(!mark.isEmpty());
    const auto greenInMark = [&] {
        const QImage frame = render->currentFrame();
        if (frame.isNull())
            return 0;
        // The mark is placed in the output frame (160 x 120 here); the preview renders at
        // the viewer's size.
        const double sx = frame.width() / 160.0;
        const double sy = frame.height() / 120.0;
        int green = 0;
        for (int y = int(mark.top() * sy); y < int(mark.bottom() * sy); ++y)
            for (int x = int(mark.left() * sx); x < int(mark.right() * sx); ++x)
                green += near(frame.pixelColor(x, y), Qt::green, 60);
        return green;
    };
    QTRY_VERIFY_WITH_TIMEOUT(greenInMark() > 20, 5000);
    QVERIFY(near(at(render->currentFrame(), 0.9, 0.9), Qt::blue));

    // Brighter pictures.
    f.panel->showPageByType(XqVideoEditorEx::Page_Effect);
    const int grey = qGray(at(render->currentFrame(), 0.9, 0.9).rgb());
    f.slider("sliderBrightness")->setValue(100);
    QTRY_VERIFY_WITH_TIMEOUT(qGray(at(render->currentFrame(), 0.9, 0.9).rgb()) > grey + 40, 5000);

    // Stopped and played again, the preview starts from the edits the page holds.
    f.panel->stopPreview();
    QTRY_VERIFY(!f.button("btnStop")->isEnabled());
    f.panel->startPreview();
    QTRY_VERIFY_WITH_TIMEOUT(!render->currentFrame().isNull() && greenInMark() > 20, 10000);
    f.panel->stopAndReleasePreview();
    // None of it was written into the item.
    QCOMPARE(row->input()->cropAndZoom.width, 160);
    QVERIFY(!row->input()->waterMark.hasFile());
    QCOMPARE(row->input()->effectV.brightness, 0.0);
    QCOMPARE(BqPicker::requests().size(), 1);
    QVERIFY(seams.boxes().isEmpty());
}

void TestEditMedia::dialogPreviewsEachItemItSwitchesTo()
{
    // The engine's own preview in place of the scripted one; the seams take it away again.
    Seams seams;
    seams.questionAnswer = QMessageBox::Cancel;
    installEnginePreview();
    const QString halves = m_media->halvesMp4();
    QVERIFY2(!halves.isEmpty(), qPrintable(m_media->lastError()));
    QTemporaryDir logs;
    const QString logKey = QStringLiteral("Debug/TestOutputDir");
    BqSettings::instance()->setApplicationParam(logKey, logs.path());
    BqProductInfo::instance()->setExtendParam(QStringLiteral("isEditDialogAutoPreview"),
                                              QStringLiteral("1"));
    QTemporaryDir dir;
    ListFixture list(dir.path());
    // The name column, as a host's list view has the model show it.
    const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    list.model.setShownColumns(columns);
    QString error;
    XqVideoItem *first = addProbedRow(list, halves, Mp4SameAsSource, &error);
    QVERIFY2(first, qPrintable(error));
    XqVideoItem *second = addProbedRow(list, m_sample, Mp4SameAsSource, &error);
    QVERIFY2(second, qPrintable(error));
    QStringList reported;
    {
        XqVideoEditDialog dialog;
        dialog.resize(1000, 640);
        dialog.show();
        auto *panel = dialog.findChild<XqVideoEditorEx *>();
        connect(panel, &XqVideoEditorEx::gotOutputLog, this,
                [&reported](const QString &line) { reported << line; });
        QVERIFY(dialog.init(&list.model, list.indexOf(first), XqVideoEditorEx::Page_Crop));
        auto *render = dialog.findChild<BqVideoOperationViewer *>("frmOutVideoViewer");
        // Nobody pressed Play: the first item plays by itself.
        QTRY_VERIFY_WITH_TIMEOUT(showsHalves(render->currentFrame()), 10000);

        // The user picks the other row: the halves stop, its own pictures come.
        dialog.findChild<QTreeView *>("videoItemView")
            ->selectionModel()
            ->setCurrentIndex(list.indexOf(second),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(panel->editItem(), second);
        QTRY_VERIFY_WITH_TIMEOUT(
            !render->currentFrame().isNull() && !showsHalves(render->currentFrame()), 10000);
        QVERIFY(panel->findChild<QAbstractButton *>("btnStop")->isEnabled());
        dialog.findChild<QAbstractButton *>("btnClose")->click();
        QVERIFY(!dialog.isVisible());
    }
    // Nothing was changed, so nothing was asked; the log holds the reports a line each.
    QVERIFY(seams.boxes().isEmpty());
    QFile log(QDir(logs.path()).filePath(QStringLiteral("edit_log.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QString expected;
    for (const QString &line : std::as_const(reported)) {
        if (!line.isEmpty())
            expected += line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n');
    }
    QCOMPARE(QString::fromLocal8Bit(log.readAll()), expected);

    BqProductInfo::instance()->setExtendParam(QStringLiteral("isEditDialogAutoPreview"), QString());
    BqSettings::instance()->setApplicationParam(logKey, QString());
}

void TestEditMedia::simplePanelPreviewsShowTheEdits()
{
    // The engine's own preview in place of the scripted one; the seams take it away again.
    Seams seams;
    installEnginePreview();
    const QString halves = m_media->halvesMp4(); // red on the left, blue on the right
    QVERIFY2(!halves.isEmpty(), qPrintable(m_media->lastError()));
    ListFixture list(m_dir.path());
    QString error;
    XqVideoItem *row = addProbedRow(list, halves, Mp4SameAsSource, &error);
    QVERIFY2(row, qPrintable(error));
    XqVideoEditor panel;
    panel.resize(760, 560);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(panel.Init(list.indexOf(row), XqVideoEditor::Tab_Crop));
    const auto child = [&panel](const char *name) {
        QWidget *found = panel.findChild<QWidget *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    };
    const auto button
        = [&](const char *name) { return qobject_cast<QAbstractButton *>(child(name)); };
    const auto spin = [&](const char *name) { return qobject_cast<QSpinBox *>(child(name)); };
    auto *source = qobject_cast<BqVideoOperationViewer *>(child("wdgOrgVideo"));
    auto *render = qobject_cast<BqVideoOperationViewer *>(child("wdgOutVideo"));

    button("btnPlay")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!render->currentFrame().isNull() && !source->currentFrame().isNull(),
                             10000);
    button("btnPause")->click();
    QTRY_VERIFY(!button("btnPlay")->isHidden());
    QVERIFY(near(at(render->currentFrame(), 0.25, 0.5), Qt::red));
    QVERIFY(near(at(render->currentFrame(), 0.75, 0.5), Qt::blue));

    // Cropped to the blue half and stretched over the frame: the rendered picture is blue,
    // the source picture stays as it is.
    button("chkKeepAspectRatio")->click();
    auto *zoom = qobject_cast<QComboBox *>(child("cmbZoomMode"));
    zoom->setCurrentIndex(zoom->findData(int(CIZoom_Full)));
    spin("spinCropWidth")->setValue(80);
    spin("spinCropLeft")->setValue(80);
    QTRY_VERIFY_WITH_TIMEOUT(near(at(render->currentFrame(), 0.1, 0.5), Qt::blue), 5000);
    QVERIFY(near(at(render->currentFrame(), 0.9, 0.5), Qt::blue));
    QVERIFY(near(at(source->currentFrame(), 0.25, 0.5), Qt::red));

    // Brighter pictures.
    const int grey = qGray(at(render->currentFrame(), 0.5, 0.5).rgb());
    qobject_cast<QAbstractSlider *>(child("sliderBrightness"))->setValue(100);
    QTRY_VERIFY_WITH_TIMEOUT(qGray(at(render->currentFrame(), 0.5, 0.5).rgb()) > grey + 40, 5000);

    // Stopped, the preview is let go of; the section play starts at the trim start.
    button("btnStop")->click();
    QTRY_VERIFY(!button("btnStop")->isEnabled());
    QTRY_VERIFY(panel.findChild<QXQPreviewWrapper *>() == nullptr);
    qobject_cast<QTimeEdit *>(child("tmTrimStart"))->setTime(QTime(0, 0, 1));
    button("btnPlayTrim")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button("btnStop")->isEnabled(), 10000);
    auto *bar = qobject_cast<QAbstractSlider *>(child("trimSeekingBar"));
    QTRY_VERIFY_WITH_TIMEOUT(!render->currentFrame().isNull(), 10000);
    QVERIFY2(bar->value() >= 1, qPrintable(QString::number(bar->value())));
    // The new preview starts from the panel's edits: the brightened blue half over the frame.
    const QColor left = at(render->currentFrame(), 0.1, 0.5);
    QVERIFY(near(left, at(render->currentFrame(), 0.9, 0.5), 30));
    QVERIFY(left.blue() > left.red() + 60 && qGray(left.rgb()) > grey + 40);
    button("btnStop")->click();
    QTRY_VERIFY(panel.findChild<QXQPreviewWrapper *>() == nullptr);

    // None of it was written into the item.
    QCOMPARE(row->input()->cropAndZoom.width, 160);
    QCOMPARE(row->input()->effectV.brightness, 0.0);
    QCOMPARE(row->input()->trimStart, 0.0);
}

QTEST_MAIN(TestEditMedia)
#include "tst_editmedia.moc"
