// Every Viewkit widget, built from a designer form and shown under the default
// skin, rendered into one picture kept as a test artefact
// (artefacts/viewkit-gallery.png); the picture is then read back and checked
// pixel by pixel: the frames, the focus rectangles and their handles, the
// seeking bars' parts and the ticks are where they belong, in the skin's
// colours.
#include "ui_viewkitgallery.h"

#include <Viewkit>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

const QColor Red(220, 30, 30);
const QColor Blue(30, 40, 220);
const QColor SourceGrey(150, 150, 150);
const QColor OutputGreen(40, 150, 90);

// The default skin's colours.
const QColor SkinBackground(0x0b, 0x0d, 0x10);
const QColor SkinFocus(0xff, 0xd2, 0x3c);
const QColor SkinFocusHandle(0xff, 0xff, 0xff);
const QColor SkinGroove(0x3a, 0x41, 0x4c);
const QColor SkinFill(0x3d, 0x8f, 0xe0);
const QColor SkinHandle(0xe4, 0xe8, 0xee);
const QColor SkinTick(0x7a, 0x82, 0x8e);
const QColor SkinUsable(0x2b, 0x5d, 0x8f);
const QColor SkinTrimRange(0x5c, 0x7f, 0xa3);
const QColor SkinTrimHandle(0xf0, 0xa8, 0x30);

QImage solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QImage twoViews(const QSize &size)
{
    QImage image = solid(size, Blue);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Red);
    return image;
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 10 && qAbs(a.green() - b.green()) < 10
        && qAbs(a.blue() - b.blue()) < 10;
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gallery();
};

void TestGallery::initTestCase()
{
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void TestGallery::gallery()
{
    QWidget form;
    Ui::ViewkitGallery ui;
    ui.setupUi(&form);

    // The conversion preview: a side-by-side 3D output at half size.
    ui.wdgPreview->setInputVideo(ui.wdgPreview->calcVideoHint(QSize(1280, 720), 16, 9), true, false,
                                 true);
    ui.wdgPreview->onUpdateVideo(twoViews(QSize(128, 72)));

    // The source viewer with its crop area, masked outside.
    ui.frmOrgVideoViewer->setInputVideo(ui.frmOrgVideoViewer->calcVideoHint(QSize(320, 240), 4, 3),
                                        false, false, false);
    ui.frmOrgVideoViewer->setLogicVideo(QSize(320, 240), 4, 3, QRect(40, 40, 200, 160),
                                        QSize(16, 16));
    ui.frmOrgVideoViewer->setShowFocusZone(true);
    ui.frmOrgVideoViewer->onUpdateVideo(solid(QSize(320, 240), SourceGrey));

    // The output viewer with its watermark area, not masked.
    ui.frmOutVideoViewer->setInputVideo(ui.frmOutVideoViewer->calcVideoHint(QSize(320, 240), 0, 0),
                                        false, false, false);
    ui.frmOutVideoViewer->setLogicVideo(QSize(320, 240), 0, 0, QRect(240, 20, 64, 48),
                                        QSize(16, 16));
    ui.frmOutVideoViewer->setMaskUnfocusZone(false);
    ui.frmOutVideoViewer->setShowFocusZone(true);
    ui.frmOutVideoViewer->onUpdateVideo(solid(QSize(320, 240), OutputGreen));

    ui.sliderPlayPos->setRange(0, 100);
    ui.sliderPlayPos->setUsableRange(20, 80);
    ui.sliderPlayPos->setValue(50);
    ui.sliderTrimRange->setTrimRangeShowOnly(true);
    ui.sliderTrimRange->setRange(0, 100);
    ui.sliderTrimRange->setUsableRange(30, 60);
    ui.trimSeekingBar->setRange(0, 100);
    ui.trimSeekingBar->setTrimStartEnd(25, 70, 1);
    ui.trimSeekingBar->setValue(40);
    ui.tmTrimStart->setTotalSeconds(3600);
    ui.tmTrimStart->setTime(QTime(0, 2, 5));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The full-screen viewer with a control bar of its own.
    BqVideoFullScreenViewer fullScreen;
    auto *bar = new QFrame;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addWidget(new QPushButton(QStringLiteral("Restore"), bar));
    auto *barSeek = new BqPlaySeekingBar(Qt::Horizontal, bar);
    barSeek->setRange(0, 100);
    barSeek->setValue(30);
    barLayout->addWidget(barSeek, 1);
    fullScreen.setControlBar(bar);
    fullScreen.setGeometry(0, 0, form.width(), 240);
    fullScreen.setInputVideo(QSize(320, 180), false, false, false);
    fullScreen.onUpdateVideo(solid(QSize(64, 36), OutputGreen));
    fullScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fullScreen));
    QVERIFY(bar->isVisible());

    QImage gallery(form.width(), form.height() + fullScreen.height(), QImage::Format_RGB32);
    gallery.fill(Qt::white);
    {
        QPainter painter(&gallery);
        painter.drawImage(0, 0, form.grab().toImage());
        painter.drawImage(0, form.height(), fullScreen.grab().toImage());
    }
    const QString artefacts = QStringLiteral(XQ_ARTEFACT_DIR);
    QVERIFY(QDir().mkpath(artefacts));
    const QString png = artefacts + QStringLiteral("/viewkit-gallery.png");
    QFile::remove(png);
    QVERIFY(gallery.save(png));

    // From here on the picture on disk is what is checked.
    const QImage shot(png);
    QCOMPARE(shot.size(), gallery.size());
    auto at = [&](QWidget *widget, const QPoint &point) {
        return shot.pixelColor(widget->mapTo(&form, point));
    };
    auto atFullScreen = [&](QWidget *widget, const QPoint &point) {
        return shot.pixelColor(widget->mapTo(&fullScreen, point) + QPoint(0, form.height()));
    };

    // Preview: 240x134 picture centred in 240x180, the two views side by side.
    QCOMPARE(ui.wdgPreview->pictureRect(), QRect(0, 23, 240, 134));
    QCOMPARE(at(ui.wdgPreview, QPoint(120, 10)), SkinBackground);
    QCOMPARE(at(ui.wdgPreview, QPoint(120, 170)), SkinBackground);
    QVERIFY(near(at(ui.wdgPreview, QPoint(60, 90)), Red));
    QVERIFY(near(at(ui.wdgPreview, QPoint(180, 90)), Blue));

    // Source viewer: the crop area (40, 40, 200, 160) of 320x240 shows at
    // (30, 30, 150, 120); outside it the picture is masked.
    BqVideoOperationViewer *source = ui.frmOrgVideoViewer;
    QCOMPARE(source->focusViewRect(), QRectF(30, 30, 150, 120));
    QCOMPARE(at(source, QPoint(105, 90)), SourceGrey);
    QVERIFY(at(source, QPoint(10, 10)).red() < SourceGrey.red() / 2);
    QVERIFY(at(source, QPoint(200, 170)).red() < SourceGrey.red() / 2);
    QCOMPARE(at(source, QPoint(67, 30)), SkinFocus);
    QCOMPARE(at(source, QPoint(179, 60)), SkinFocus);
    for (BqFocusRectGeometry::Handle handle :
         {BqFocusRectGeometry::TopLeft, BqFocusRectGeometry::TopEdge,
          BqFocusRectGeometry::BottomRight, BqFocusRectGeometry::LeftEdge}) {
        const QPoint centre = source->handleCentre(handle).toPoint();
        QCOMPARE(at(source, centre), SkinFocusHandle);
    }

    // Output viewer: the watermark area (240, 20, 64, 48) shows at (180, 15, 48, 36),
    // and the picture around it is not masked.
    BqVideoOperationViewer *output = ui.frmOutVideoViewer;
    QCOMPARE(output->focusViewRect(), QRectF(180, 15, 48, 36));
    QCOMPARE(at(output, QPoint(20, 100)), OutputGreen);
    QCOMPARE(at(output, QPoint(192, 15)), SkinFocus);
    QCOMPARE(at(output, output->handleCentre(BqFocusRectGeometry::BottomLeft).toPoint()),
             SkinFocusHandle);

    // Play bar: groove, usable range, played part and handle.
    BqPlaySeekingBar *play = ui.sliderPlayPos;
    const int playY = play->grooveRect().center().y();
    QCOMPARE(at(play, play->handleRect().center()), SkinHandle);
    QCOMPARE(at(play, QPoint(play->pixelForValue(10), playY)), SkinGroove);
    QCOMPARE(at(play, QPoint(play->pixelForValue(35), playY)), SkinFill);
    QCOMPARE(at(play, QPoint(play->pixelForValue(65), playY)), SkinUsable);
    QCOMPARE(at(play, QPoint(play->pixelForValue(90), playY)), SkinGroove);

    // Show-only range bar: the range and no handle.
    BqPlaySeekingBar *range = ui.sliderTrimRange;
    const int rangeY = range->grooveRect().center().y();
    QCOMPARE(at(range, QPoint(range->pixelForValue(45), rangeY)), SkinFill);
    QCOMPARE(at(range, QPoint(range->pixelForValue(10), rangeY)), SkinGroove);
    QCOMPARE(at(range, range->handleRect().center()), SkinGroove);

    // Trim bar: the range between the two wedges, the play handle.
    BqTrimSeekingBar *trim = ui.trimSeekingBar;
    const int trimY = trim->grooveRect().center().y();
    QCOMPARE(at(trim, QPoint(trim->pixelForValue(55), trimY)), SkinTrimRange);
    QCOMPARE(at(trim, QPoint(trim->pixelForValue(85), trimY)), SkinGroove);
    QCOMPARE(at(trim, trim->handleRect().center()), SkinHandle);
    for (bool end : {false, true}) {
        const QRect wedge = trim->trimHandleRect(end);
        QCOMPARE(at(trim, QPoint(trim->pixelForValue(end ? 70 : 25), wedge.bottom() - 2)),
                 SkinTrimHandle);
    }

    // Volume slider: ticks above the groove every 25.
    BqSlider *volume = ui.previewVolume;
    QCOMPARE(volume->value(), 75);
    const int tickY = volume->handleRect().top() - 4;
    for (int value = 0; value <= 100; value += 25)
        QCOMPARE(at(volume, QPoint(volume->pixelForValue(value), tickY)), SkinTick);

    QCOMPARE(ui.tmTrimStart->text(), QStringLiteral("00:02:05"));

    // Full screen: the picture, and the control bar along the bottom.
    QCOMPARE(bar->geometry().bottom(), fullScreen.height() - 1);
    QCOMPARE(atFullScreen(&fullScreen, fullScreen.pictureRect().center()), OutputGreen);
    QCOMPARE(atFullScreen(barSeek, barSeek->handleRect().center()), SkinHandle);
    fullScreen.setControlBar(nullptr);
    delete bar;
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
