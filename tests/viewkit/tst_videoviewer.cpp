// The video viewer: display sizes for pictures of every shape, the 3D layouts
// painted with each view where it belongs, static pictures, clearing and the
// skin's background colour.
#include <Viewkit>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The three colours lie far apart in at least one channel, so the tolerance in near() cannot take
// one for another, nor for the black background.
const QColor Red(220, 30, 30);
const QColor Blue(30, 40, 220);
const QColor Green(20, 200, 60);

// A frame of two views: the first red, the second blue.
QImage twoViewFrame(const QSize &size, bool topBottom, QImage::Format format = QImage::Format_RGB32)
{
    QImage frame(size, format);
    // The whole frame is blue first; painting red over the left or upper half then leaves the
    // second view.
    frame.fill(Blue);
    QPainter painter(&frame);
    if (topBottom)
        painter.fillRect(0, 0, size.width(), size.height() / 2, Red);
    else
        painter.fillRect(0, 0, size.width() / 2, size.height(), Red);
    return frame;
}

// Allows a difference of up to 11 in each channel, for painted pixels that scaling or a format
// change may have shifted slightly.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
        && qAbs(a.blue() - b.blue()) < 12;
}

QColor pixelAt(QWidget *widget, const QPoint &point)
{
    // grab() renders the widget anew on each call, even when it is not shown, so the colour
    // reflects the state at that moment.
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

// None of the viewers is shown: each test sets a size, feeds frames or pictures in and reads the
// result from grab(), so no window or event loop timing is involved. Where a test calls no
// setInputVideo, the picture takes its shape from the frame itself.
class TestVideoViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void calcVideoHint_data();
    void calcVideoHint();
    void layout3D_data();
    void layout3D();
    void framesFollowTheWidgetSize();
    void foreignFormatConvertedOncePerFrame();
    void nullFrameClears();
    void staticPicture();
    void staticPictureMissingFile();
    void backgroundFromStyleSheet();
};

void TestVideoViewer::calcVideoHint_data()
{
    QTest::addColumn<QSize>("viewer");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<QSize>("hint");

    const QSize box(400, 300);
    // An aspect of 0:0 means unknown, so the shape comes from the picture size: 640 to 480 is 4:3,
    // the same as the box.
    QTest::newRow("4:3 square pixels fill") << box << QSize(640, 480) << 0 << 0 << QSize(400, 300);
    // The given aspect overrides the shape of the stored pixels: 400 * 9 / 16 = 225, brought down
    // to the even 224.
    QTest::newRow("PAL at 16:9 (anamorphic)")
        << box << QSize(720, 576) << 16 << 9 << QSize(400, 224);
    QTest::newRow("PAL at 4:3 (anamorphic)") << box << QSize(720, 576) << 4 << 3 << QSize(400, 300);
    // 720 / 576 is 1.25, and 300 * 1.25 = 375 becomes the even 374.
    QTest::newRow("PAL at 0:0 keeps square pixels")
        << box << QSize(720, 576) << 0 << 0 << QSize(374, 300);
    QTest::newRow("HD at 0:0") << box << QSize(1920, 1080) << 0 << 0 << QSize(400, 224);
    // Here the height is the limit: 300 * 1080 / 1920 = 168.75, cut to 168.
    QTest::newRow("portrait") << box << QSize(1080, 1920) << 0 << 0 << QSize(168, 300);
    QTest::newRow("small pictures grow") << box << QSize(160, 120) << 0 << 0 << QSize(400, 300);
    QTest::newRow("aspect without a size") << box << QSize(0, 0) << 16 << 9 << QSize(400, 224);
    // The expected QSize() is invalid, not 0x0, and QCOMPARE tells the two apart.
    QTest::newRow("0:0 and 0x0: nothing to show") << box << QSize(0, 0) << 0 << 0 << QSize();
    QTest::newRow("negative aspect counts as unknown")
        << box << QSize(640, 480) << -4 << 3 << QSize(400, 300);
    QTest::newRow("zero denominator counts as unknown")
        << box << QSize(640, 360) << 16 << 0 << QSize(400, 224);
    // The exact height would be 400 * 10 / 10000 = 0.4, which must not vanish: 2 is the smallest
    // even side.
    QTest::newRow("very wide keeps two lines")
        << box << QSize(10000, 10) << 0 << 0 << QSize(400, 2);
    QTest::newRow("very tall keeps two columns")
        << box << QSize(2, 4000) << 0 << 0 << QSize(2, 300);
    // 401 * 3 / 4 gives 300.75, and both sides then go down to even numbers.
    QTest::newRow("odd viewer gives even sides")
        << QSize(401, 301) << QSize(640, 480) << 0 << 0 << QSize(400, 300);
    QTest::newRow("narrow viewer")
        << QSize(200, 300) << QSize(1280, 720) << 16 << 9 << QSize(200, 112);
    // With no box to fit, the width of 720 is kept and the height follows the aspect: 720 * 9 / 16
    // = 405, made even as 404.
    QTest::newRow("viewer without a size: the picture's own display size")
        << QSize(0, 0) << QSize(720, 576) << 16 << 9 << QSize(720, 404);
}

void TestVideoViewer::calcVideoHint()
{
    QFETCH(QSize, viewer);
    QFETCH(QSize, video);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(QSize, hint);
    BqVideoViewer widget;
    widget.resize(viewer);
    const QSize answer = widget.calcVideoHint(video, num, den);
    QCOMPARE(answer, hint);
    // The row with nothing to show answers -1 by -1, which would fail the checks for even sides.
    if (!answer.isEmpty()) {
        QCOMPARE(answer.width() % 2, 0);
        QCOMPARE(answer.height() % 2, 0);
    }
}

void TestVideoViewer::layout3D_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("topBottom");
    QTest::addColumn<bool>("half");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // A point that must stay background; a negative x marks rows where the picture covers the
    // whole viewer.
    QTest::addColumn<QPoint>("background");

    // One view is displayed 200x150 in a 400x300 viewer.
    QTest::newRow("2D") << false << false << false << QRect(0, 0, 400, 300) << QRect()
                        << QPoint(-1, -1);
    QTest::newRow("flags without two views are ignored")
        << false << true << true << QRect(0, 0, 400, 300) << QRect() << QPoint(-1, -1);
    // Two views of 200x150 make a pair of 400x150, which already fills the width and is centred
    // with (300 - 150) / 2 = 75 above it.
    QTest::newRow("side by side, full size") << true << false << false << QRect(0, 75, 200, 150)
                                             << QRect(200, 75, 200, 150) << QPoint(200, 30);
    // With half-size views the pair together has the shape of one view, 4:3, so it fills 400x300
    // and each view gets half the width.
    QTest::newRow("side by side, half size") << true << false << true << QRect(0, 0, 200, 300)
                                             << QRect(200, 0, 200, 300) << QPoint(-1, -1);
    // Stacked, the pair is 200x300: full height, with (400 - 200) / 2 = 100 on either side.
    QTest::newRow("stacked, full size") << true << true << false << QRect(100, 0, 200, 150)
                                        << QRect(100, 150, 200, 150) << QPoint(40, 150);
    QTest::newRow("stacked, half size") << true << true << true << QRect(0, 0, 400, 150)
                                        << QRect(0, 150, 400, 150) << QPoint(-1, -1);
}

void TestVideoViewer::layout3D()
{
    QFETCH(bool, split);
    QFETCH(bool, topBottom);
    QFETCH(bool, half);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    QFETCH(QPoint, background);

    BqVideoViewer viewer;
    viewer.resize(400, 300);
    viewer.setInputVideo(QSize(200, 150), split, topBottom, half);
    // The frame's own size differs from the layout: the viewer scales it.
    QImage frame = twoViewFrame(QSize(96, 64), topBottom);
    // Without a split the sampled centre would fall on the border between red and blue, so the
    // frame is made one colour.
    if (!split)
        frame.fill(Red);
    viewer.onUpdateVideo(frame);
    QCOMPARE(viewer.viewRect(0), first);
    // For a single view the second rectangle must equal a default QRect.
    QCOMPARE(viewer.viewRect(1), second);

    const QImage shot = viewer.grab().toImage();
    QVERIFY(near(shot.pixelColor(first.center()), Red));
    if (!second.isEmpty())
        QVERIFY(near(shot.pixelColor(second.center()), Blue));
    if (background.x() >= 0)
        QCOMPARE(shot.pixelColor(background), QColor(Qt::black));
}

void TestVideoViewer::framesFollowTheWidgetSize()
{
    BqVideoViewer viewer;
    viewer.resize(400, 300);
    viewer.setInputVideo(QSize(400, 224), false, false, false);
    viewer.onUpdateVideo(twoViewFrame(QSize(64, 36), false));
    // 400x224 fits at full width, leaving (300 - 224) / 2 = 38 above. The later sizes follow the
    // same sum without another setInputVideo: (400 - 224) / 2 = 88, then (800 - 400) / 2 = 200 at
    // the side.
    QCOMPARE(viewer.pictureRect(), QRect(0, 38, 400, 224));
    // A taller viewer letterboxes above and below; a wider one pillarboxes.
    viewer.resize(400, 400);
    QCOMPARE(viewer.pictureRect(), QRect(0, 88, 400, 224));
    viewer.resize(800, 224);
    QCOMPARE(viewer.pictureRect(), QRect(200, 0, 400, 224));
    const QImage shot = viewer.grab().toImage();
    // The picture spans x from 200 to 599, so 100 and 700 are in the side bars, while 300 and 500
    // are in its red and blue halves.
    QCOMPARE(shot.pixelColor(100, 112), QColor(Qt::black));
    QVERIFY(near(shot.pixelColor(300, 112), Red));
    QVERIFY(near(shot.pixelColor(500, 112), Blue));
    QCOMPARE(shot.pixelColor(700, 112), QColor(Qt::black));
}

void TestVideoViewer::foreignFormatConvertedOncePerFrame()
{
    BqVideoViewer viewer;
    viewer.resize(100, 100);
    const QImage direct = twoViewFrame(QSize(20, 20), false);
    viewer.onUpdateVideo(direct);
    // A frame the raster engine draws as it is is kept shared, not copied.
    QCOMPARE(viewer.currentFrame().cacheKey(), direct.cacheKey());

    viewer.onUpdateVideo(twoViewFrame(QSize(20, 20), false, QImage::Format_RGB888));
    // Checked before the grab, so the frame is already in RGB32 when nothing has been painted yet.
    QCOMPARE(viewer.currentFrame().format(), QImage::Format_RGB32);
    const QImage shot = viewer.grab().toImage();
    // The square frame fills the square viewer, so x = 25 and 75 are the middles of its halves;
    // swapped red and blue bytes would show here.
    QVERIFY(near(shot.pixelColor(25, 50), Red));
    QVERIFY(near(shot.pixelColor(75, 50), Blue));
}

void TestVideoViewer::nullFrameClears()
{
    BqVideoViewer viewer;
    viewer.resize(100, 100);
    viewer.onUpdateVideo(twoViewFrame(QSize(20, 20), false));
    QVERIFY(near(pixelAt(&viewer, QPoint(25, 50)), Red));
    viewer.onUpdateVideo(QImage());
    QVERIFY(viewer.currentFrame().isNull());
    QCOMPARE(pixelAt(&viewer, QPoint(25, 50)), QColor(Qt::black));

    // A new frame is needed, as the null image has already emptied the viewer and clearVideo would
    // have nothing to remove.
    viewer.onUpdateVideo(twoViewFrame(QSize(20, 20), false));
    viewer.clearVideo();
    QVERIFY(viewer.currentFrame().isNull());
    QCOMPARE(pixelAt(&viewer, QPoint(25, 50)), QColor(Qt::black));
    // No layout and no frame: no picture rectangle.
    QVERIFY(viewer.pictureRect().isEmpty());
}

void TestVideoViewer::staticPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("idle.png"));
    const QString large = dir.filePath(QStringLiteral("large.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Green);
    // PNG is lossless, so the green read back is the one that was filled in.
    QVERIFY(picture.save(small));
    QVERIFY(picture.scaled(800, 600).save(large));

    BqVideoViewer viewer;
    viewer.resize(400, 300);
    viewer.onUpdateVideo(twoViewFrame(QSize(40, 30), false));
    viewer.setShowStaticPicture(true, small);
    QVERIFY(viewer.isShowStaticPicture());
    // Shown at its own size, centred.
    QImage shot = viewer.grab().toImage();
    QVERIFY(near(shot.pixelColor(200, 150), Green));
    // The 40 pixel wide picture covers x from 180 to 219. At 150 the earlier frame would be red,
    // so black also shows that it no longer lies behind the picture.
    QCOMPARE(shot.pixelColor(150, 150), QColor(Qt::black));

    // The frame the picture replaced does not come back; frames that arrive
    // meanwhile are kept for when the video is shown again.
    viewer.setShowStaticPicture(false, QString());
    QVERIFY(!viewer.isShowStaticPicture());
    QVERIFY(viewer.currentFrame().isNull());
    viewer.setShowStaticPicture(true, small);
    // The frame is taken in while the picture is on: the next line still finds green, and red
    // appears only after the picture is switched off.
    viewer.onUpdateVideo(twoViewFrame(QSize(40, 30), false));
    QVERIFY(near(pixelAt(&viewer, QPoint(200, 150)), Green));
    viewer.setShowStaticPicture(false, QString());
    QVERIFY(near(pixelAt(&viewer, QPoint(100, 150)), Red));

    // A picture larger than the viewer is scaled down to fit.
    viewer.setShowStaticPicture(true, large);
    shot = viewer.grab().toImage();
    // The 800x600 picture has the viewer's 4:3 shape, so once scaled it reaches the corners; these
    // two points are just inside opposite ones.
    QVERIFY(near(shot.pixelColor(3, 3), Green));
    QVERIFY(near(shot.pixelColor(396, 296), Green));
}

void TestVideoViewer::staticPictureMissingFile()
{
    BqVideoViewer viewer;
    viewer.resize(100, 100);
    viewer.onUpdateVideo(twoViewFrame(QSize(20, 20), false));
    viewer.setShowStaticPicture(true, QStringLiteral("/nonexistent/idle.png"));
    // The mode stays on even though no picture could be loaded, and the frame from before is gone,
    // leaving the bare background.
    QVERIFY(viewer.isShowStaticPicture());
    QCOMPARE(pixelAt(&viewer, QPoint(25, 50)), QColor(Qt::black));
}

void TestVideoViewer::backgroundFromStyleSheet()
{
    QWidget host;
    host.resize(120, 120);
    auto *viewer = new BqVideoViewer(&host);
    viewer->resize(100, 100);
    QCOMPARE(pixelAt(viewer, QPoint(50, 50)), QColor(Qt::black));
    host.setStyleSheet(QStringLiteral("BqVideoViewer { qproperty-backgroundColor: #204060; }"));
    // Qt applies qproperty- values when a widget is polished, which normally happens on showing.
    // The host is not shown, so it has to be forced before the property is read.
    viewer->ensurePolished();
    QCOMPARE(viewer->backgroundColor(), QColor(0x20, 0x40, 0x60));
    // Reads the painted pixel as well as the property, since a stored colour alone does not prove
    // that it is used.
    QCOMPARE(pixelAt(viewer, QPoint(50, 50)), QColor(0x20, 0x40, 0x60));
}

QTEST_MAIN(TestVideoViewer)
#include "tst_videoviewer.moc"
