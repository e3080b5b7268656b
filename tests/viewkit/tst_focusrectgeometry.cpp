// The focus rectangle's geometry on its own: bringing rectangles into the
// frame, the side setters' refusals, drags of the body and the handles, the
// two ways of keeping a ratio and the minimum size.
#include <bqfocusrectgeometry.h>

#include <QTest>

using Geometry = BqFocusRectGeometry;

namespace {

// Checks rectangle arithmetic in logical pixels against a frame, a minimum size and an optional
// ratio, with no widget involved. Tests with a fixed setup start from make, which sets frame and
// minimum before the rectangle so that setRect can fit it to both. The side setters change the
// stored rectangle and answer whether they did, while movedBy and resizedTo take a starting
// rectangle and return a new one. Expected values are worked out by hand from the 320x240 frame
// used in most tables.
Geometry make(const QSize &frame, const QSize &minimum, const QRect &rect)
{
    Geometry geometry;
    geometry.setFrame(frame);
    geometry.setMinimumSize(minimum);
    geometry.setRect(rect);
    return geometry;
}

} // namespace

// Test slots make their own Geometry, so they can run in any order. A slot ending in _data
// supplies the rows for the slot it is named after.
class TestFocusRectGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setRectBringsIntoFrame_data();
    void setRectBringsIntoFrame();
    void withoutFrame();
    void sideSetters_data();
    void sideSetters();
    void move_data();
    void move();
    void resize_data();
    void resize();
    void ratioAsDisplayed();
    void fittedToRatio_data();
    void fittedToRatio();
    void mapping();
};

void TestFocusRectGeometry::setRectBringsIntoFrame_data()
{
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("given");
    QTest::addColumn<QRect>("taken");
    const QSize min16(16, 16);
    QTest::newRow("inside") << min16 << QRect(10, 10, 100, 80) << QRect(10, 10, 100, 80);
    QTest::newRow("whole frame") << min16 << QRect(0, 0, 320, 240) << QRect(0, 0, 320, 240);
    // The size is cut to the frame first, which leaves 0 as the one possible position on both
    // axes.
    QTest::newRow("larger than the frame")
        << min16 << QRect(-10, -10, 500, 400) << QRect(0, 0, 320, 240);
    // The rectangle is shifted, not cropped: 300 + 100 passes 320, so left becomes 320 - 100 = 220
    // and the width stays 100.
    QTest::newRow("past the right edge")
        << min16 << QRect(300, 10, 100, 80) << QRect(220, 10, 100, 80);
    QTest::newRow("above and left") << min16 << QRect(-50, -60, 40, 30) << QRect(0, 0, 40, 30);
    QTest::newRow("wholly outside") << min16 << QRect(900, 900, 40, 30) << QRect(280, 210, 40, 30);
    QTest::newRow("below the minimum") << min16 << QRect(10, 10, 4, 4) << QRect(10, 10, 16, 16);
    // A default QRect has width and height 0 at the origin, so it grows to the minimum size there.
    QTest::newRow("empty") << min16 << QRect() << QRect(0, 0, 16, 16);
    QTest::newRow("negative size") << min16 << QRect(50, 50, -20, -20) << QRect(50, 50, 16, 16);
    // The frame wins over the minimum: a minimum of 400x300 counts as 320x240 here, which forces
    // the position to 0, 0.
    QTest::newRow("minimum larger than the frame")
        << QSize(400, 300) << QRect(10, 10, 40, 40) << QRect(0, 0, 320, 240);
    // Even with a minimum of 0x0 a side never ends below one pixel.
    QTest::newRow("no minimum") << QSize(0, 0) << QRect(10, 10, 0, 0) << QRect(10, 10, 1, 1);
}

void TestFocusRectGeometry::setRectBringsIntoFrame()
{
    QFETCH(QSize, minimum);
    QFETCH(QRect, given);
    QFETCH(QRect, taken);
    const Geometry geometry = make(QSize(320, 240), minimum, given);
    QCOMPARE(geometry.rect(), taken);
}

void TestFocusRectGeometry::withoutFrame()
{
    Geometry geometry;
    QVERIFY(!geometry.isValid());
    // With no frame there is nothing to fit to, so the rectangle is stored as given. The setters
    // then refuse, resizedTo hands its input back and toView gives a null rectangle.
    geometry.setRect(QRect(-5, -5, 1000, 1000));
    QCOMPARE(geometry.rect(), QRect(-5, -5, 1000, 1000));
    QVERIFY(!geometry.setLeft(0));
    QVERIFY(!geometry.setWidth(10));
    QCOMPARE(geometry.resizedTo(geometry.rect(), Geometry::BottomRight, QPointF(3, 3)),
             geometry.rect());
    QVERIFY(geometry.toView(QRect(0, 0, 10, 10), QRectF(0, 0, 100, 100)).isNull());
    // A frame set later brings the rectangle in; a 0x0 frame is no frame.
    geometry.setFrame(QSize(0, 0));
    QVERIFY(!geometry.isValid());
    geometry.setFrame(QSize(100, 80));
    // The rectangle kept from before is fitted now: 1000x1000 is cut to 100x80 and the position of
    // -5, -5 moves to 0, 0.
    QCOMPARE(geometry.rect(), QRect(0, 0, 100, 80));
}

void TestFocusRectGeometry::sideSetters_data()
{
    QTest::addColumn<int>("ratioWidth");
    QTest::addColumn<int>("ratioHeight");
    QTest::addColumn<char>("side");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QRect>("after");

    // Frame 320x240, minimum 16x16, rectangle (100, 50, 80, 60).
    const QRect start(100, 50, 80, 60);
    QTest::newRow("left to 0") << 0 << 0 << 'l' << 0 << true << QRect(0, 50, 80, 60);
    // The last left that fits is the frame width less the rectangle's width, 320 - 80 = 240. The
    // next value, 241, is refused rather than clamped, unlike in setRect.
    QTest::newRow("left to the last place")
        << 0 << 0 << 'l' << 240 << true << QRect(240, 50, 80, 60);
    QTest::newRow("left past the frame") << 0 << 0 << 'l' << 241 << false << start;
    QTest::newRow("left negative") << 0 << 0 << 'l' << -1 << false << start;
    QTest::newRow("top to the last place")
        << 0 << 0 << 't' << 180 << true << QRect(100, 180, 80, 60);
    QTest::newRow("top past the frame") << 0 << 0 << 't' << 181 << false << start;
    // Left stays at 100, so the widest value is 320 - 100 = 220. For the height it is 240 - 50 =
    // 190.
    QTest::newRow("width to the edge") << 0 << 0 << 'w' << 220 << true << QRect(100, 50, 220, 60);
    QTest::newRow("width past the edge") << 0 << 0 << 'w' << 221 << false << start;
    QTest::newRow("width at the minimum") << 0 << 0 << 'w' << 16 << true << QRect(100, 50, 16, 60);
    QTest::newRow("width below the minimum") << 0 << 0 << 'w' << 15 << false << start;
    QTest::newRow("height to the edge") << 0 << 0 << 'h' << 190 << true << QRect(100, 50, 80, 190);
    QTest::newRow("height past the edge") << 0 << 0 << 'h' << 191 << false << start;
    // The other side follows the ratio from a fixed top left corner: 120 * 3 / 4 = 90.
    QTest::newRow("4:3 width moves the height")
        << 4 << 3 << 'w' << 120 << true << QRect(100, 50, 120, 90);
    QTest::newRow("4:3 height moves the width")
        << 4 << 3 << 'h' << 150 << true << QRect(100, 50, 200, 150);
    QTest::newRow("4:3 width whose height leaves the frame")
        << 4 << 3 << 'w' << 220 << true << QRect(100, 50, 220, 165);
    // 189 would fit as a height, but it needs a width of 189 * 4 / 3 = 252 and there is room for
    // 220, so the whole change is refused.
    QTest::newRow("4:3 height whose width leaves the frame")
        << 4 << 3 << 'h' << 189 << false << start;
    // A width of 20 passes the minimum by itself, but its height would be 20 * 3 / 4 = 15, below
    // 16.
    QTest::newRow("4:3 width whose height falls below the minimum")
        << 4 << 3 << 'w' << 20 << false << start;
    QTest::newRow("a move keeps the size, ratio or not")
        << 4 << 3 << 'l' << 10 << true << QRect(10, 50, 80, 60);
}

void TestFocusRectGeometry::sideSetters()
{
    QFETCH(int, ratioWidth);
    QFETCH(int, ratioHeight);
    QFETCH(char, side);
    QFETCH(int, value);
    QFETCH(bool, taken);
    QFETCH(QRect, after);
    Geometry geometry = make(QSize(320, 240), QSize(16, 16), QRect(100, 50, 80, 60));
    // The starting 80x60 is already 4:3, and 0 by 0 means no ratio, so one call serves both kinds
    // of row.
    geometry.keepRatioByLogic(ratioWidth, ratioHeight);
    QCOMPARE(geometry.keepsRatio(), ratioWidth > 0);
    bool answer = false;
    switch (side) {
    case 'l':
        answer = geometry.setLeft(value);
        break;
    case 't':
        answer = geometry.setTop(value);
        break;
    case 'w':
        answer = geometry.setWidth(value);
        break;
    case 'h':
        answer = geometry.setHeight(value);
        break;
    }
    QCOMPARE(answer, taken);
    // Compared for refusals too: a setter that answers false must leave the rectangle as it was.
    QCOMPARE(geometry.rect(), after);
}

void TestFocusRectGeometry::move_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("moved");
    QTest::newRow("inside") << QPoint(20, -10) << QRect(120, 40, 80, 60);
    // Each axis is held on its own and the size stays: left stops at 320 - 80 = 240 and top at 0.
    QTest::newRow("held at the right and top") << QPoint(500, -500) << QRect(240, 0, 80, 60);
    QTest::newRow("held at the left and bottom") << QPoint(-500, 500) << QRect(0, 180, 80, 60);
}

void TestFocusRectGeometry::move()
{
    QFETCH(QPoint, delta);
    QFETCH(QRect, moved);
    const Geometry geometry = make(QSize(320, 240), QSize(16, 16), QRect(100, 50, 80, 60));
    // The starting rectangle is passed in and the geometry is const, so the move is computed
    // without storing it.
    QCOMPARE(geometry.movedBy(geometry.rect(), delta), moved);
}

void TestFocusRectGeometry::resize_data()
{
    QTest::addColumn<int>("ratioWidth");
    QTest::addColumn<int>("ratioHeight");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRect>("resized");

    // Frame 320x240, rectangle (100, 50, 80, 60): right 180, bottom 110.
    const QSize min16(16, 16);
    // The point becomes the new right and bottom edge, measured from the fixed top left: 250 - 100
    // = 150 and 200 - 50 = 150.
    QTest::newRow("bottom right") << 0 << 0 << min16 << int(Geometry::BottomRight)
                                  << QPointF(250, 200) << QRect(100, 50, 150, 150);
    QTest::newRow("bottom right past the frame") << 0 << 0 << min16 << int(Geometry::BottomRight)
                                                 << QPointF(400, 400) << QRect(100, 50, 220, 190);
    // The corner opposite the handle stays in place and the rectangle does not flip over it; it
    // stops at 16x16.
    QTest::newRow("bottom right dragged over the top left stops at the minimum")
        << 0 << 0 << min16 << int(Geometry::BottomRight) << QPointF(50, 20)
        << QRect(100, 50, 16, 16);
    QTest::newRow("top left past the frame")
        << 0 << 0 << min16 << int(Geometry::TopLeft) << QPointF(-20, -20) << QRect(0, 0, 180, 110);
    // An edge handle uses one coordinate of the point, so the y of 999 has no effect. The right
    // edge stays at 180, which leaves a width of 30.
    QTest::newRow("left edge") << 0 << 0 << min16 << int(Geometry::LeftEdge) << QPointF(150, 999)
                               << QRect(150, 50, 30, 60);
    // The right edge at 180 is the anchor, so the minimum width of 16 holds left at 164.
    QTest::newRow("left edge over the right one")
        << 0 << 0 << min16 << int(Geometry::LeftEdge) << QPointF(300, 0) << QRect(164, 50, 16, 60);
    QTest::newRow("top edge") << 0 << 0 << min16 << int(Geometry::TopEdge) << QPointF(-99, 10)
                              << QRect(100, 10, 80, 100);
    // Width 260 - 100 = 160 asks for a height of 120. The centre stays at y = 80, so top becomes
    // 80 - 60 = 20.
    QTest::newRow("4:3 right edge keeps the vertical centre")
        << 4 << 3 << min16 << int(Geometry::RightEdge) << QPointF(260, 0)
        << QRect(100, 20, 160, 120);
    // Around the centre at y = 80 there are 80 pixels above, so the height can reach 160. The
    // width is then 160 * 4 / 3 = 213.3, rounded to 213.
    QTest::newRow("4:3 right edge held by the frame's height")
        << 4 << 3 << min16 << int(Geometry::RightEdge) << QPointF(400, 0)
        << QRect(100, 0, 213, 160);
    QTest::newRow("4:3 bottom right on the ratio") << 4 << 3 << min16 << int(Geometry::BottomRight)
                                                   << QPointF(260, 170) << QRect(100, 50, 160, 120);
    // The point asks for 180x60. The nearest size on the 4:3 line is found by projection: (180 * 4
    // + 60 * 3) / 25 = 36, which gives 36 * 4 = 144 by 36 * 3 = 108.
    QTest::newRow("4:3 bottom right off the ratio takes the nearest size")
        << 4 << 3 << min16 << int(Geometry::BottomRight) << QPointF(280, 110)
        << QRect(100, 50, 144, 108);
    QTest::newRow("4:3 bottom edge keeps the horizontal centre")
        << 4 << 3 << min16 << int(Geometry::BottomEdge) << QPointF(0, 140)
        << QRect(80, 50, 120, 90);
    QTest::newRow("4:3 at the minimum of 32x24")
        << 4 << 3 << QSize(32, 24) << int(Geometry::BottomRight) << QPointF(0, 0)
        << QRect(100, 50, 32, 24);
    // The anchor is the bottom right at 180, 110. The point asks for 160x120, but there are 110
    // pixels up to the frame's top, so the width is 110 * 4 / 3 = 146.7, rounded to 147, and left
    // is 33.
    QTest::newRow("4:3 top left held by the frame's top")
        << 4 << 3 << min16 << int(Geometry::TopLeft) << QPointF(20, -10) << QRect(33, 0, 147, 110);
    QTest::newRow("the body is no handle")
        << 0 << 0 << min16 << int(Geometry::Inside) << QPointF(0, 0) << QRect(100, 50, 80, 60);
}

void TestFocusRectGeometry::resize()
{
    QFETCH(int, ratioWidth);
    QFETCH(int, ratioHeight);
    QFETCH(QSize, minimum);
    QFETCH(int, handle);
    QFETCH(QPointF, point);
    QFETCH(QRect, resized);
    Geometry geometry = make(QSize(320, 240), minimum, QRect(100, 50, 80, 60));
    geometry.keepRatioByLogic(ratioWidth, ratioHeight);
    const QRect answer = geometry.resizedTo(geometry.rect(), handle, point);
    QCOMPARE(answer, resized);
    QVERIFY(QRect(0, 0, 320, 240).contains(answer));
    // Sides are whole pixels, so the ratio holds only nearly. Cross products avoid a division:
    // 213x160 at 4:3 gives 639 against 640, a difference of 1 within the allowed 4. Rows without a
    // ratio skip this.
    if (ratioWidth > 0)
        QVERIFY(qAbs(answer.width() * ratioHeight - answer.height() * ratioWidth) <= ratioWidth);
}

void TestFocusRectGeometry::ratioAsDisplayed()
{
    // PAL shown at 16:9: a logical pixel is 1.42 times as wide as it is tall.
    Geometry geometry = make(QSize(720, 576), QSize(16, 16), QRect(0, 0, 720, 576));
    // The pixel aspect is the displayed ratio over the stored one, 1.778 / 1.25 = 1.422.
    // keepRatioByView divides by it, so 16:9 on screen is 1.25 in logical pixels, the frame's own
    // ratio.
    geometry.setPixelAspect((16.0 / 9.0) / (720.0 / 576.0));
    geometry.keepRatioByView(16, 9);
    QCOMPARE(geometry.ratio(), 1.25);
    QCOMPARE(geometry.fittedToRatio(), QRect(0, 0, 720, 576));
    geometry.keepRatioByView(4, 3);
    // 4:3 on screen is 1.333 / 1.422 = 0.9375 in logical pixels: 576 * 0.9375 = 540 wide, centred
    // at (720 - 540) / 2 = 90.
    QCOMPARE(geometry.fittedToRatio(), QRect(90, 0, 540, 576));
    // In logical pixels 4:3 is another rectangle.
    geometry.keepRatioByLogic(4, 3);
    // The fit starts from the full 720x576 again, because fittedToRatio returns its result without
    // changing the stored rectangle. The height is 720 * 3 / 4 = 540, with 18 pixels above.
    QCOMPARE(geometry.fittedToRatio(), QRect(0, 18, 720, 540));
    // A ratio with a side of 0 keeps none.
    geometry.keepRatioByView(0, 9);
    QVERIFY(!geometry.keepsRatio());
    QCOMPARE(geometry.fittedToRatio(), QRect(0, 0, 720, 576));
    // A pixel aspect of 0 reads back as 1.0, which means square pixels.
    geometry.setPixelAspect(0);
    QCOMPARE(geometry.pixelAspect(), 1.0);
}

void TestFocusRectGeometry::fittedToRatio_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("ratioWidth");
    QTest::addColumn<int>("ratioHeight");
    QTest::addColumn<QRect>("fitted");
    // The fit lies inside the rectangle and shares its centre: 320 * 9 / 16 = 180 high, so top is
    // (240 - 180) / 2 = 30.
    QTest::newRow("16:9 inside the whole frame")
        << QRect(0, 0, 320, 240) << 16 << 9 << QRect(0, 30, 320, 180);
    // Width 60 gives a height of 45, and the centred top of 97.5 rounds to 98.
    QTest::newRow("tall into 4:3") << QRect(100, 0, 60, 240) << 4 << 3 << QRect(100, 98, 60, 45);
    // Fitting inside 16x16 would make the height 9, below the minimum. The height goes back to 16
    // and the width becomes 16 * 16 / 9 = 28.4, rounded to 28; centring would put left below 0, so
    // it is held there.
    QTest::newRow("grown to the minimum and kept in the frame")
        << QRect(0, 0, 16, 16) << 16 << 9 << QRect(0, 0, 28, 16);
    QTest::newRow("already at the ratio")
        << QRect(10, 10, 160, 120) << 4 << 3 << QRect(10, 10, 160, 120);
}

void TestFocusRectGeometry::fittedToRatio()
{
    QFETCH(QRect, rect);
    QFETCH(int, ratioWidth);
    QFETCH(int, ratioHeight);
    QFETCH(QRect, fitted);
    Geometry geometry = make(QSize(320, 240), QSize(16, 16), rect);
    geometry.keepRatioByLogic(ratioWidth, ratioHeight);
    QCOMPARE(geometry.fittedToRatio(), fitted);
}

void TestFocusRectGeometry::mapping()
{
    const Geometry geometry = make(QSize(320, 240), QSize(16, 16), QRect(80, 60, 160, 120));
    // The view is 400x300 for a 320x240 frame, a scale of 1.25, and its origin is added after
    // scaling: 80 * 1.25 + 10 = 110 and 60 * 1.25 + 20 = 95. toLogical undoes this.
    const QRectF view(10, 20, 400, 300);
    QCOMPARE(geometry.toView(geometry.rect(), view), QRectF(110, 95, 200, 150));
    QCOMPARE(geometry.toLogical(QPointF(110, 95), view), QPointF(80, 60));
    QCOMPARE(geometry.toLogical(QPointF(410, 320), view), QPointF(320, 240));
    // An empty view has no scale to divide by, so the answer is the point 0, 0.
    QCOMPARE(geometry.toLogical(QPointF(5, 5), QRectF()), QPointF());
}

// The geometry works on plain points, sizes and rectangles, so the test runs without a GUI
// application or a display.
QTEST_GUILESS_MAIN(TestFocusRectGeometry)
#include "tst_focusrectgeometry.moc"
