// The trim seeking bar: the handles the program sets without a signal and the
// user drags with one, held inside the range and the minimum length apart,
// and the play position beside them with the seeking bar's signal rules.
#include <Viewkit>

#include <QSignalSpy>
#include <QTest>

namespace {

// A bar with range 0 to 100, trim handles at 20 and 60 and a minimum length of 1, with spies on
// its four signals. A test that makes its own Fixture starts from this state, so the numbers it
// expects can be worked out from these.
struct Fixture
{
    // The bar must stay declared before the spies: members are built in this order, and the spies
    // connect to it in the constructor.
    BqTrimSeekingBar bar;
    QSignalSpy starts;
    QSignalSpy ends;
    QSignalSpy actions;
    QSignalSpy values;

    Fixture()
        : starts(&bar, &BqTrimSeekingBar::trimStartChanged)
        , ends(&bar, &BqTrimSeekingBar::trimEndChanged)
        , actions(&bar, &QAbstractSlider::actionTriggered)
        , values(&bar, &QAbstractSlider::valueChanged)
    {
        bar.resize(212, bar.sizeHint().height());
        // The range comes first because setTrimStartEnd holds the handles inside the range in
        // force at the time.
        bar.setRange(0, 100);
        bar.setTrimStartEnd(20, 60, 1);
        bar.show();
        // Whatever the setup emitted is dropped, so a test counts only the signals it causes
        // itself.
        starts.clear();
        ends.clear();
        actions.clear();
        values.clear();
    }

    // A point on a trim handle, shifted along the groove by offset pixels.
    QPoint onHandle(bool end, int offset = 0) const
    {
        // The height comes from the handle's own rectangle, so that a press here takes the trim
        // handle and not the play position on the groove.
        return QPoint(bar.pixelForValue(end ? bar.trimEnd() : bar.trimStart()) + offset,
                      bar.trimHandleRect(end).center().y());
    }
    QPoint atValue(int value, const QPoint &handle) const
    {
        // Keeps the height of the grabbed handle, so a drag moves along the groove only.
        return QPoint(bar.pixelForValue(value), handle.y());
    }
};

} // namespace

class TestTrimSeekingBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setTrimStartEnd_data();
    void setTrimStartEnd();
    void programCallsGiveNoSignal();
    void dragStartHandle();
    void dragEndHandle();
    void handlesAtOnePlace();
    void playPositionBesideTheHandles();
    void newRangeBringsHandlesIn();
};

void TestTrimSeekingBar::setTrimStartEnd_data()
{
    // The first three columns go into setTrimStartEnd; the last two are where the handles must end
    // up.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("keptStart");
    QTest::addColumn<int>("keptEnd");
    // The range is 0 to 100.
    QTest::newRow("inside") << 10 << 50 << 1 << 10 << 50;
    QTest::newRow("whole range") << 0 << 100 << 1 << 0 << 100;
    QTest::newRow("outside both ends") << -20 << 300 << 1 << 0 << 100;
    // The start wins: it stays at 50 and the end is pushed to 50 + 1 = 51.
    QTest::newRow("end before start") << 50 << 10 << 1 << 50 << 51;
    // 42 is less than 40 + 5, so the end moves out to 45.
    QTest::newRow("closer than the minimum") << 40 << 42 << 5 << 40 << 45;
    // 99 + 5 would pass the range, so the end stays at 100 and the start gives way to 95.
    QTest::newRow("at the end of the range") << 99 << 100 << 5 << 95 << 100;
    // Both are cut to 100, then the start backs off by the minimum to 99.
    QTest::newRow("both past the end") << 300 << 400 << 1 << 99 << 100;
    QTest::newRow("no minimum lets them meet") << 30 << 30 << 0 << 30 << 30;
    QTest::newRow("negative minimum counts as none") << 30 << 30 << -4 << 30 << 30;
    // Only 100 units exist, so the handles go to the two ends of the range.
    QTest::newRow("minimum longer than the range") << 10 << 20 << 500 << 0 << 100;
}

void TestTrimSeekingBar::setTrimStartEnd()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, minLength);
    QFETCH(int, keptStart);
    QFETCH(int, keptEnd);
    Fixture f;
    f.bar.setTrimStartEnd(start, end, minLength);
    QCOMPARE(f.bar.trimStart(), keptStart);
    QCOMPARE(f.bar.trimEnd(), keptEnd);
    // The minimum is reported as given, apart from negatives becoming 0: the row with 500 still
    // reads 500 although the range is shorter.
    QCOMPARE(f.bar.minTrimLength(), qMax(0, minLength));
    QCOMPARE(f.starts.count() + f.ends.count(), 0);
}

void TestTrimSeekingBar::programCallsGiveNoSignal()
{
    Fixture f;
    f.bar.onTrimStartChanged(30);
    f.bar.onTrimEndChanged(80);
    QCOMPARE(f.bar.trimStart(), 30);
    QCOMPARE(f.bar.trimEnd(), 80);
    f.bar.onTrimLengthChanged(15);
    // The length counts from the start handle: 30 + 15 = 45.
    QCOMPARE(f.bar.trimEnd(), 45);
    // Held one second (the minimum) from the other handle and inside the range.
    f.bar.onTrimStartChanged(90);
    // The end is at 45, so 90 is cut to 45 - 1 = 44.
    QCOMPARE(f.bar.trimStart(), 44);
    f.bar.onTrimEndChanged(10);
    // Seen from the other side: 44 + 1 = 45 is the lowest the end can go.
    QCOMPARE(f.bar.trimEnd(), 45);
    f.bar.onTrimLengthChanged(1000);
    // 44 + 1000 passes the range and is cut to its maximum.
    QCOMPARE(f.bar.trimEnd(), 100);
    f.bar.onTrimLengthChanged(-1000);
    // A negative length falls back to the minimum, giving 44 + 1 again.
    QCOMPARE(f.bar.trimEnd(), 45);
    f.bar.onTrimStartChanged(-5);
    QCOMPARE(f.bar.trimStart(), 0);
    f.bar.setValue(70);
    QCOMPARE(f.starts.count() + f.ends.count() + f.actions.count(), 0);
    // The one value comes from setValue(70); moving trim handles does not touch the play position.
    QCOMPARE(f.values.count(), 1);
}

void TestTrimSeekingBar::dragStartHandle()
{
    Fixture f;
    const QPoint grab = f.onHandle(false, 2);
    QTest::mousePress(&f.bar, Qt::LeftButton, Qt::NoModifier, grab);
    // The press lands two pixels off the handle's centre and must not move it.
    QCOMPARE(f.bar.trimStart(), 20);
    // The same two pixels are added to the target, since the drag keeps the distance between
    // pointer and handle; only then does it land on exactly 35.
    QTest::mouseMove(&f.bar, f.atValue(35, grab) + QPoint(2, 0));
    QCOMPARE(f.bar.trimStart(), 35);
    // Held one second before the end.
    QTest::mouseMove(&f.bar, f.atValue(90, grab));
    QCOMPARE(f.bar.trimStart(), 59);
    QTest::mouseMove(&f.bar, f.atValue(95, grab));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, Qt::NoModifier, f.atValue(95, grab));
    // The move to 95 and the release leave the start at 59, and a position that does not change
    // sends no signal.
    QCOMPARE(f.starts.count(), 2);
    QCOMPARE(f.starts.at(0).at(0).toInt(), 35);
    QCOMPARE(f.starts.at(1).at(0).toInt(), 59);
    // A trim drag is no seek.
    QCOMPARE(f.ends.count() + f.actions.count() + f.values.count(), 0);
    QCOMPARE(f.bar.value(), 0);
}

void TestTrimSeekingBar::dragEndHandle()
{
    Fixture f;
    const QPoint grab = f.onHandle(true);
    QTest::mousePress(&f.bar, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(&f.bar, f.atValue(10, grab));
    // Dragged past the start handle at 20, the end stops at 20 + 1 = 21 and does not push the
    // start along.
    QCOMPARE(f.bar.trimEnd(), 21);
    QTest::mouseMove(&f.bar, f.atValue(150, grab) + QPoint(50, 0));
    QCOMPARE(f.bar.trimEnd(), 100);
    // The release comes back at the pixel of value 60, yet the last signal below still carries
    // 100: letting go does not move the handle.
    QTest::mouseRelease(&f.bar, Qt::LeftButton, Qt::NoModifier, grab);
    QCOMPARE(f.ends.count(), 2);
    QCOMPARE(f.ends.last().at(0).toInt(), 100);
    QCOMPARE(f.starts.count() + f.actions.count() + f.values.count(), 0);
}

void TestTrimSeekingBar::handlesAtOnePlace()
{
    // With no minimum both handles can sit at one value; the pointer's side
    // says which one it takes.
    Fixture f;
    f.bar.setTrimStartEnd(50, 50, 0);
    // Two pixels to the left of the shared place must take the start handle. Taking the end would
    // leave it stuck, as it cannot pass below 50.
    const QPoint left = f.onHandle(false, -2);
    QTest::mousePress(&f.bar, Qt::LeftButton, Qt::NoModifier, left);
    QTest::mouseMove(&f.bar, f.atValue(30, left) + QPoint(-2, 0));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, Qt::NoModifier, f.atValue(30, left));
    QCOMPARE(f.bar.trimStart(), 30);
    QCOMPARE(f.bar.trimEnd(), 50);

    // Both handles are put back together, so the second drag starts from the same tie as the
    // first.
    f.bar.setTrimStartEnd(50, 50, 0);
    const QPoint right = f.onHandle(true, 3);
    QTest::mousePress(&f.bar, Qt::LeftButton, Qt::NoModifier, right);
    QTest::mouseMove(&f.bar, f.atValue(70, right) + QPoint(3, 0));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, Qt::NoModifier, f.atValue(70, right));
    QCOMPARE(f.bar.trimStart(), 50);
    QCOMPARE(f.bar.trimEnd(), 70);
}

void TestTrimSeekingBar::playPositionBesideTheHandles()
{
    Fixture f;
    // A click on the groove outside the trim range seeks there: the play
    // position is not held to the trim range.
    const int y = f.bar.grooveRect().center().y();
    // Aimed at the groove's height, at 80, beyond the end handle at 60.
    QTest::mouseClick(&f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(f.bar.pixelForValue(80), y));
    QCOMPARE(f.bar.value(), 80);
    QCOMPARE(f.actions.count(), 1);
    QCOMPARE(f.values.count(), 1);
    QTest::keyClick(&f.bar, Qt::Key_Right);
    QCOMPARE(f.bar.value(), 81);
    QCOMPARE(f.actions.count(), 2);
    QCOMPARE(f.values.count(), 2);
    QCOMPARE(f.starts.count() + f.ends.count(), 0);
    QCOMPARE(f.bar.trimStart(), 20);
    QCOMPARE(f.bar.trimEnd(), 60);
}

void TestTrimSeekingBar::newRangeBringsHandlesIn()
{
    Fixture f;
    f.bar.setRange(0, 40);
    QCOMPARE(f.bar.trimStart(), 20);
    // Only the end, at 60, lay outside the new range; the start keeps its 20.
    QCOMPARE(f.bar.trimEnd(), 40);
    // Both handles now lie below the range, so the start goes to 50 and the end to 51, the minimum
    // of 1 apart.
    f.bar.setRange(50, 55);
    QCOMPARE(f.bar.trimStart(), 50);
    QCOMPARE(f.bar.trimEnd(), 51);
    // A minimum of 10 does not fit into the 5 units from 50 to 55, so the handles take the whole
    // range.
    f.bar.setTrimStartEnd(0, 0, 10);
    QCOMPARE(f.bar.trimStart(), 50);
    QCOMPARE(f.bar.trimEnd(), 55);
    QCOMPARE(f.starts.count() + f.ends.count(), 0);
}

QTEST_MAIN(TestTrimSeekingBar)
#include "tst_trimseekingbar.moc"
