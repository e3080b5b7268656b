// The skinned slider: ticks above the groove, the palette's colours without a
// skin, vertical and inverted sliders, and disabled ones taking no input.
#include <Viewkit>

#include <QSignalSpy>
#include <QTest>

// Each test builds its own BqSlider, so nothing carries over between them. The painting tests grab
// the widget without showing it, while the input tests show it and wait for exposure before
// sending events. Sample points come from the slider's own pixelForValue, grooveRect and
// handleRect, so they follow its geometry.
class TestSlider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ticksAboveTheGroove();
    void paletteColoursWithoutSkin();
    void verticalGrowsUpwards();
    void invertedAppearance();
    void disabledTakesNothing();
};

void TestSlider::ticksAboveTheGroove()
{
    BqSlider slider(Qt::Horizontal);
    slider.setRange(-100, 100);
    slider.setTickPosition(QSlider::TicksAbove);
    slider.setTickInterval(25);
    slider.setTickColor(Qt::red);
    slider.setValue(-100);
    // Room for the ticks is made above the handle.
    BqSlider plain(Qt::Horizontal);
    QVERIFY(slider.sizeHint().height() > plain.sizeHint().height());
    // Taller than needed, so that a tick drawn below would show too.
    slider.resize(slider.sizeHint().width() + 40, 40);

    const QImage shot = slider.grab().toImage();
    // The row is taken from the handle's top edge, not from the widget's, so it stays in the tick
    // area whatever the widget's height.
    const int tickRow = slider.handleRect().top() - 4;
    QVERIFY(tickRow >= 0);
    // An interval of 25 over -100 to 100 gives nine ticks, both ends included; the message names
    // the value whose tick is absent.
    for (int value = -100; value <= 100; value += 25)
        QVERIFY2(shot.pixelColor(slider.pixelForValue(value), tickRow) == QColor(Qt::red),
                 qPrintable(QString::number(value)));
    // Halfway between the ticks at 0 and 25 there must be no red, which tells separate ticks from
    // one solid strip.
    const int between = (slider.pixelForValue(0) + slider.pixelForValue(25)) / 2;
    QVERIFY(shot.pixelColor(between, tickRow) != QColor(Qt::red));
    // Nothing below the groove.
    const int below = slider.handleRect().bottom() + 3;
    // A row outside the image would give an invalid colour, which also differs from red, so the
    // loop below would pass without testing anything.
    QVERIFY(below < shot.height());
    for (int value = -100; value <= 100; value += 25)
        QVERIFY(shot.pixelColor(slider.pixelForValue(value), below) != QColor(Qt::red));
}

void TestSlider::paletteColoursWithoutSkin()
{
    BqSlider slider(Qt::Horizontal);
    QPalette palette = slider.palette();
    // Three clearly different colours show which palette role paints which part: Button the
    // handle, Highlight the played part and Mid the rest of the groove.
    palette.setColor(QPalette::Button, QColor(10, 200, 30));
    palette.setColor(QPalette::Highlight, QColor(200, 20, 200));
    palette.setColor(QPalette::Mid, QColor(90, 90, 160));
    slider.setPalette(palette);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(212, slider.sizeHint().height());
    // An invalid handleColor means no skin has set one, which is the state in which the palette
    // has to supply the colours.
    QVERIFY(!slider.handleColor().isValid());
    const QImage shot = slider.grab().toImage();
    const int y = slider.grooveRect().center().y();
    QCOMPARE(shot.pixelColor(slider.handleRect().center()), QColor(10, 200, 30));
    // With the value at 50, the pixel for 20 lies on the played side and the one for 80 on the
    // side still to come.
    QCOMPARE(shot.pixelColor(slider.pixelForValue(20), y), QColor(200, 20, 200));
    QCOMPARE(shot.pixelColor(slider.pixelForValue(80), y), QColor(90, 90, 160));
}

void TestSlider::verticalGrowsUpwards()
{
    BqSlider slider(Qt::Vertical);
    slider.setRange(0, 100);
    slider.resize(slider.sizeHint().width(), 212);
    QVERIFY(slider.sizeHint().height() > slider.sizeHint().width());
    // Widget y coordinates grow downwards, so the larger value must have the smaller pixel.
    QVERIFY(slider.pixelForValue(100) < slider.pixelForValue(0));
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy actions(&slider, &QAbstractSlider::actionTriggered);
    const int x = slider.grooveRect().center().x();
    // On a vertical slider pixelForValue gives a y coordinate, so x has to come from the groove.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider.pixelForValue(75)));
    QCOMPARE(slider.value(), 75);
    QTest::keyClick(&slider, Qt::Key_Up);
    QCOMPARE(slider.value(), 76);
    QTest::keyClick(&slider, Qt::Key_Down);
    QCOMPARE(slider.value(), 75);
    // One action each for the click and the two keys.
    QCOMPARE(actions.count(), 3);
}

void TestSlider::invertedAppearance()
{
    BqSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setInvertedAppearance(true);
    slider.resize(212, slider.sizeHint().height());
    QVERIFY(slider.pixelForValue(0) > slider.pixelForValue(100));
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.setValue(50);
    // Right moves towards the right end, which is the small end now.
    QTest::keyClick(&slider, Qt::Key_Right);
    // One step right from 50 gives 49, not 51.
    QCOMPARE(slider.value(), 49);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider.pixelForValue(10), slider.grooveRect().center().y()));
    // A click mapped without the inversion would land near 90 instead.
    QCOMPARE(slider.value(), 10);
}

void TestSlider::disabledTakesNothing()
{
    BqSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(212, slider.sizeHint().height());
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.setEnabled(false);
    // Both inputs below would change the value from 0 if taken, the click to 60 and End to 100, so
    // an empty spy shows that neither was.
    QSignalSpy values(&slider, &QAbstractSlider::valueChanged);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider.pixelForValue(60), slider.grooveRect().center().y()));
    QTest::keyClick(&slider, Qt::Key_End);
    QCOMPARE(values.count(), 0);
    // It still paints, dimmed.
    QVERIFY(!slider.grab().isNull());
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
