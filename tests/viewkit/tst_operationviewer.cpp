// The operation viewer: the focus rectangle under the user's drags of its body
// and handles, held in the frame, at the minimum and at a kept ratio, with
// focusRectChanged counted only for what the user did; the caller's calls,
// the mask, two views and the display-size hint within a width.
#include <Viewkit>

#include <QSignalSpy>
#include <QTest>

namespace {

// Viewer 400x300 showing a 320x240 frame: one logical pixel is 1.25 view
// pixels, so the rectangle (80, 60, 160, 120) shows at (100, 75, 200, 150).
struct Fixture
{
    BqVideoOperationViewer viewer;
    QSignalSpy changed;

    Fixture()
        : changed(&viewer, &BqVideoOperationViewer::focusRectChanged)
    {
        viewer.resize(400, 300);
        viewer.setInputVideo(QSize(400, 300), false, false, false);
        viewer.setLogicVideo(QSize(320, 240), 0, 0, QRect(80, 60, 160, 120), QSize(16, 16));
        viewer.setShowFocusZone(true);
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(200, 200, 200));
        viewer.onUpdateVideo(frame);
        viewer.show();
    }

    void drag(const QPointF &from, const QPointF &to)
    {
        QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, from.toPoint());
        const QPointF middle = (from + to) / 2;
        QTest::mouseMove(&viewer, middle.toPoint());
        QTest::mouseMove(&viewer, to.toPoint());
        QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    }

    QRect lastAnnounced() const { return changed.last().at(0).toRect(); }
};

} // namespace

class TestOperationViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dragBodyMovesAndAnnounces();
    void dragBodyHeldInFrame();
    void handles_data();
    void handles();
    void keepRatioByLogicOnDrags();
    void keepRatioWithInitTrueChangesNothing();
    void keepRatioWithInitFalseFitsAndAnnounces();
    void keepRatioByViewFollowsTheDisplay();
    void callersCallsAnnounceNothing();
    void sideSettersRefuseLeavingTheFrame();
    void noFrameNoRectangle();
    void maskAndOutline();
    void twoViewsShowTheRectangleTwice();
    void calcVideoHintWithinWidth_data();
    void calcVideoHintWithinWidth();
    void aspectSwitchReshapesThePicture();
};

void TestOperationViewer::dragBodyMovesAndAnnounces()
{
    Fixture f;
    QCOMPARE(f.viewer.focusViewRect(), QRectF(100, 75, 200, 150));
    f.drag(QPointF(200, 150), QPointF(250, 175));
    QCOMPARE(f.viewer.focusRect(), QRect(120, 80, 160, 120));
    QCOMPARE(f.changed.count(), 2);
    QCOMPARE(f.lastAnnounced(), QRect(120, 80, 160, 120));
    // A press outside the rectangle starts nothing.
    f.drag(QPointF(20, 20), QPointF(60, 60));
    QCOMPARE(f.viewer.focusRect(), QRect(120, 80, 160, 120));
    QCOMPARE(f.changed.count(), 2);
    // The right button does not drag.
    QTest::mousePress(&f.viewer, Qt::RightButton, Qt::NoModifier, QPoint(250, 175));
    QTest::mouseMove(&f.viewer, QPoint(100, 100));
    QTest::mouseRelease(&f.viewer, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(f.changed.count(), 2);
}

void TestOperationViewer::dragBodyHeldInFrame()
{
    Fixture f;
    f.drag(QPointF(200, 150), QPointF(900, -900));
    QCOMPARE(f.viewer.focusRect(), QRect(160, 0, 160, 120));
    const int announced = f.changed.count();
    // Pushing further against the edge changes nothing and announces nothing.
    f.drag(QPointF(300, 75), QPointF(900, -900));
    QCOMPARE(f.changed.count(), announced);
}

void TestOperationViewer::handles_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("bottom right") << int(BqFocusRectGeometry::BottomRight) << QPointF(350, 262.5)
                                  << QRect(80, 60, 200, 150);
    QTest::newRow("top left past the frame")
        << int(BqFocusRectGeometry::TopLeft) << QPointF(-50, -50) << QRect(0, 0, 240, 180);
    QTest::newRow("right edge") << int(BqFocusRectGeometry::RightEdge) << QPointF(200, 10)
                                << QRect(80, 60, 80, 120);
    QTest::newRow("bottom edge up over the top stops at the minimum")
        << int(BqFocusRectGeometry::BottomEdge) << QPointF(200, 0) << QRect(80, 60, 160, 16);
    QTest::newRow("top right to the corner")
        << int(BqFocusRectGeometry::TopRight) << QPointF(400, 0) << QRect(80, 0, 240, 180);
}

void TestOperationViewer::handles()
{
    QFETCH(int, handle);
    QFETCH(QPointF, to);
    QFETCH(QRect, rect);
    Fixture f;
    const QPointF from = f.viewer.handleCentre(BqFocusRectGeometry::Handle(handle));
    QCOMPARE(int(f.viewer.handleAt(from.toPoint())), handle);
    f.drag(from, to);
    QCOMPARE(f.viewer.focusRect(), rect);
    QVERIFY(f.changed.count() >= 1);
    QCOMPARE(f.lastAnnounced(), rect);
}

void TestOperationViewer::keepRatioByLogicOnDrags()
{
    Fixture f;
    f.viewer.setFocusZoneKeepAspectRatioByLogic(true, 4, 3, true);
    f.drag(f.viewer.handleCentre(BqFocusRectGeometry::RightEdge), QPointF(350, 150));
    // 280 logical on the right: width 200, height follows to 150 about the centre.
    QCOMPARE(f.viewer.focusRect(), QRect(80, 45, 200, 150));
    // Resizing by the caller keeps the ratio too.
    f.viewer.onFocusWidthChanged(120);
    QCOMPARE(f.viewer.focusRect(), QRect(80, 45, 120, 90));
    // Dropping the ratio frees the sides.
    f.viewer.setFocusZoneKeepAspectRatioByLogic(false, 4, 3, false);
    f.viewer.onFocusWidthChanged(200);
    QCOMPARE(f.viewer.focusRect(), QRect(80, 45, 200, 90));
}

void TestOperationViewer::keepRatioWithInitTrueChangesNothing()
{
    Fixture f;
    f.viewer.setFocusZoneKeepAspectRatioByLogic(true, 16, 9, true);
    f.viewer.setFocusZoneKeepAspectRatioByView(true, 16, 9, true);
    QCOMPARE(f.viewer.focusRect(), QRect(80, 60, 160, 120));
    QCOMPARE(f.changed.count(), 0);
}

void TestOperationViewer::keepRatioWithInitFalseFitsAndAnnounces()
{
    Fixture f;
    f.viewer.setFocusZoneKeepAspectRatioByLogic(true, 16, 9, false);
    // The largest 16:9 inside the old rectangle, about its centre.
    QCOMPARE(f.viewer.focusRect(), QRect(80, 75, 160, 90));
    QCOMPARE(f.changed.count(), 1);
    QCOMPARE(f.lastAnnounced(), QRect(80, 75, 160, 90));
    // Already at the ratio: nothing to fit, nothing announced.
    f.viewer.setFocusZoneKeepAspectRatioByLogic(true, 16, 9, false);
    f.viewer.setFocusZoneKeepAspectRatioByLogic(false, 0, 0, false);
    QCOMPARE(f.changed.count(), 1);
}

void TestOperationViewer::keepRatioByViewFollowsTheDisplay()
{
    // PAL at 16:9: the picture shows 400x225; 16:9 as displayed is the whole frame.
    BqVideoOperationViewer viewer;
    viewer.resize(400, 300);
    viewer.setInputVideo(viewer.calcVideoHint(QSize(720, 576), 16, 9), false, false, false);
    viewer.setLogicVideo(QSize(720, 576), 16, 9, QRect(0, 0, 720, 576), QSize(16, 16));
    QSignalSpy changed(&viewer, &BqVideoOperationViewer::focusRectChanged);
    viewer.setFocusZoneKeepAspectRatioByView(true, 16, 9, false);
    QCOMPARE(viewer.focusRect(), QRect(0, 0, 720, 576));
    QCOMPARE(changed.count(), 0);
    viewer.setFocusZoneKeepAspectRatioByView(true, 4, 3, false);
    QCOMPARE(viewer.focusRect(), QRect(90, 0, 540, 576));
    QCOMPARE(changed.count(), 1);
    // A 4:3 rectangle as displayed has a 4:3 shape on screen.
    viewer.setShowFocusZone(true);
    const QRectF shown = viewer.focusViewRect();
    QVERIFY(qAbs(shown.width() / shown.height() - 4.0 / 3.0) < 0.02);
}

void TestOperationViewer::callersCallsAnnounceNothing()
{
    Fixture f;
    f.viewer.onFocusRectChanged(QRect(10, 10, 50, 50));
    f.viewer.onFocusLeftChanged(20);
    f.viewer.onFocusTopChanged(30);
    f.viewer.onFocusWidthChanged(60);
    f.viewer.onFocusHeightChanged(70);
    QCOMPARE(f.viewer.focusRect(), QRect(20, 30, 60, 70));
    f.viewer.onFocusRectChanged(QRect(-40, 500, 900, 10));
    QCOMPARE(f.viewer.focusRect(), QRect(0, 224, 320, 16));
    f.viewer.setLogicVideo(QSize(320, 240), 0, 0, QRect(0, 0, 32, 24), QSize(32, 24));
    f.viewer.update3DInput(true, false, false);
    f.viewer.setMaskUnfocusZone(false);
    f.viewer.reset();
    QCOMPARE(f.changed.count(), 0);
}

void TestOperationViewer::sideSettersRefuseLeavingTheFrame()
{
    Fixture f;
    f.viewer.onFocusLeftChanged(200);
    QCOMPARE(f.viewer.focusRect(), QRect(80, 60, 160, 120));
    f.viewer.onFocusTopChanged(-1);
    f.viewer.onFocusWidthChanged(241);
    f.viewer.onFocusHeightChanged(8);
    QCOMPARE(f.viewer.focusRect(), QRect(80, 60, 160, 120));
    f.viewer.onFocusLeftChanged(160);
    QCOMPARE(f.viewer.focusRect(), QRect(160, 60, 160, 120));
}

void TestOperationViewer::noFrameNoRectangle()
{
    Fixture f;
    f.viewer.reset();
    QVERIFY(f.viewer.logicVideoSize().isEmpty());
    QVERIFY(f.viewer.focusViewRect().isEmpty());
    QVERIFY(f.viewer.currentFrame().isNull());
    f.drag(QPointF(200, 150), QPointF(250, 175));
    QCOMPARE(f.changed.count(), 0);
    // The rectangle shows again once a frame and a layout are set up; a hidden
    // zone or a static picture takes the rectangle away again.
    f.viewer.setInputVideo(QSize(400, 300), false, false, false);
    f.viewer.setLogicVideo(QSize(320, 240), 0, 0, QRect(0, 0, 320, 240), QSize(16, 16));
    QCOMPARE(f.viewer.focusViewRect(), QRectF(0, 0, 400, 300));
    f.viewer.setShowStaticPicture(true, QString());
    QVERIFY(f.viewer.focusViewRect().isEmpty());
    f.viewer.setShowStaticPicture(false, QString());
    f.viewer.setShowFocusZone(false);
    QVERIFY(f.viewer.focusViewRect().isEmpty());
    QCOMPARE(f.viewer.handleAt(QPoint(0, 0)), BqFocusRectGeometry::NoHandle);
}

void TestOperationViewer::maskAndOutline()
{
    Fixture f;
    f.viewer.setStyleSheet(QStringLiteral(
        "BqVideoOperationViewer { qproperty-focusColor: #ffff00; qproperty-handleColor: #00ffff;"
        " qproperty-maskColor: rgba(0, 0, 0, 128); }"));
    f.viewer.ensurePolished();
    QImage shot = f.viewer.grab().toImage();
    const QColor frame(200, 200, 200);
    // Inside the rectangle the frame as it is, outside darkened by the mask.
    QCOMPARE(shot.pixelColor(200, 150), frame);
    QVERIFY(shot.pixelColor(50, 50).red() < 110);
    // The line on the rectangle's edge, the handles at its corners and edges.
    QCOMPARE(shot.pixelColor(150, 75), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(299, 120), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(100, 150), QColor(Qt::cyan));
    QCOMPARE(shot.pixelColor(100, 75), QColor(Qt::cyan));
    QCOMPARE(shot.pixelColor(300, 225), QColor(Qt::cyan));
    QCOMPARE(shot.pixelColor(200, 75), QColor(Qt::cyan));

    f.viewer.setMaskUnfocusZone(false);
    shot = f.viewer.grab().toImage();
    QCOMPARE(shot.pixelColor(50, 50), frame);
    QCOMPARE(shot.pixelColor(150, 75), QColor(Qt::yellow));
}

void TestOperationViewer::twoViewsShowTheRectangleTwice()
{
    Fixture f;
    f.viewer.setInputVideo(QSize(200, 150), true, false, false);
    f.viewer.setFocusColor(Qt::yellow);
    // Side by side at full size: the views are (0, 75, 200, 150) and (200, 75, 200, 150).
    QCOMPARE(f.viewer.focusViewRect(0), QRectF(50, 112.5, 100, 75));
    QCOMPARE(f.viewer.focusViewRect(1), QRectF(250, 112.5, 100, 75));
    const QImage shot = f.viewer.grab().toImage();
    QCOMPARE(shot.pixelColor(75, 113), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(275, 113), QColor(Qt::yellow));
    // Handles only on the first view, where the rectangle is dragged.
    QCOMPARE(shot.pixelColor(50, 150), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(250, 150), QColor(Qt::yellow));
    f.drag(QPointF(100, 150), QPointF(125, 150));
    QCOMPARE(f.viewer.focusRect(), QRect(120, 60, 160, 120));
    // The copy on the second view is no handle.
    QCOMPARE(f.viewer.handleAt(QPoint(300, 150)), BqFocusRectGeometry::NoHandle);
}

void TestOperationViewer::calcVideoHintWithinWidth_data()
{
    QTest::addColumn<QSize>("viewer");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<QSize>("hint");
    QTest::newRow("narrower than the viewer")
        << QSize(400, 300) << 300 << QSize(1920, 1080) << 0 << 0 << QSize(300, 168);
    QTest::newRow("held by the viewer's height")
        << QSize(400, 300) << 600 << QSize(640, 480) << 0 << 0 << QSize(400, 300);
    // A 3D source asks with twice the width and twice the aspect.
    QTest::newRow("two views side by side")
        << QSize(400, 300) << 800 << QSize(1920, 1080) << 32 << 9 << QSize(800, 224);
    QTest::newRow("viewer without a height: the width alone")
        << QSize(400, 0) << 300 << QSize(640, 480) << 0 << 0 << QSize(300, 224);
    QTest::newRow("no width: the viewer's own")
        << QSize(400, 300) << 0 << QSize(1920, 1080) << 0 << 0 << QSize(400, 224);
    QTest::newRow("nothing known") << QSize(400, 300) << 300 << QSize() << 0 << 0 << QSize();
}

void TestOperationViewer::calcVideoHintWithinWidth()
{
    QFETCH(QSize, viewer);
    QFETCH(int, width);
    QFETCH(QSize, video);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(QSize, hint);
    BqVideoOperationViewer widget;
    widget.resize(viewer);
    QCOMPARE(widget.calcVideoHint(width, video, num, den), hint);
}

void TestOperationViewer::aspectSwitchReshapesThePicture()
{
    Fixture f;
    QCOMPARE(f.viewer.pictureRect(), QRect(0, 0, 400, 300));
    f.viewer.setAspectRatio(2);
    QCOMPARE(f.viewer.aspectRatio(), 2);
    QCOMPARE(f.viewer.pictureRect(), QRect(0, 37, 400, 225));
    // The rectangle follows the picture.
    QCOMPARE(f.viewer.focusViewRect(), QRectF(100, 37 + 56.25, 200, 112.5));
    f.viewer.setAspectRatio(1);
    QCOMPARE(f.viewer.pictureRect(), QRect(0, 0, 400, 300));
    f.viewer.setAspectRatio(0);
    QCOMPARE(f.viewer.pictureRect(), QRect(0, 0, 400, 300));
}

QTEST_MAIN(TestOperationViewer)
#include "tst_operationviewer.moc"
