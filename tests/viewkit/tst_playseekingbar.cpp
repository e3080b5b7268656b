// The play seeking bar: the user's clicks, drags, keys and wheel give an action
// and then the value it causes, inside the usable range; the program's values
// give the value only; show-only mode takes nothing.
#include <Viewkit>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Records the bar's actions and values in the order they come.
struct SignalLog
{
    QStringList entries;
    explicit SignalLog(QAbstractSlider *slider)
    {
        QObject::connect(slider, &QAbstractSlider::actionTriggered,
                         [this](int) { entries << QStringLiteral("action"); });
        QObject::connect(slider, &QAbstractSlider::valueChanged,
                         [this](int value) { entries << QStringLiteral("value %1").arg(value); });
    }
    // true when every value came right after an action.
    bool everyValueAfterAnAction() const
    {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).startsWith(QLatin1String("value"))
                && (i == 0 || entries.at(i - 1) != QLatin1String("action")))
                return false;
        }
        return true;
    }
};

QPoint pointAt(const BqSlider &bar, int value)
{
    return QPoint(bar.pixelForValue(value), bar.grooveRect().center().y());
}

// Turns the wheel over the widget; answers whether the widget took the turn
// (a turn it leaves goes on to its parent).
bool wheel(QWidget *widget, int delta)
{
    const QPoint centre = widget->rect().center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// A parent that counts the presses its children pass on.
class Parent : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Sees what reaches the bar before the bar does, as a row's filter would.
class PressFilter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

class TestPlaySeekingBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void programValuesGiveNoAction();
    void clickJumpsWithActionFirst();
    void dragStaysInUsableRange();
    void dragWithoutTracking();
    void keysStepInsideUsableRange_data();
    void keysStepInsideUsableRange();
    void noActionWithoutAChange();
    void wheelStepsAndPassesOnAtTheEnd();
    void usableRangeBadInput();
    void showOnlyTakesNothing();
    void skinColours();

private:
    BqPlaySeekingBar *m_bar = nullptr;
};

void TestPlaySeekingBar::init()
{
    m_bar = new BqPlaySeekingBar(Qt::Horizontal);
    m_bar->resize(212, m_bar->sizeHint().height());
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
}

void TestPlaySeekingBar::cleanup()
{
    delete m_bar;
    m_bar = nullptr;
}

void TestPlaySeekingBar::programValuesGiveNoAction()
{
    SignalLog log(m_bar);
    m_bar->setValue(40);
    m_bar->setRange(0, 30);
    m_bar->setUsableRange(10, 20);
    // The program's value is taken as given, even outside the usable range.
    m_bar->setValue(25);
    QCOMPARE(log.entries,
             QStringList({QStringLiteral("value 40"), QStringLiteral("value 30"),
                          QStringLiteral("value 25")}));
}

void TestPlaySeekingBar::clickJumpsWithActionFirst()
{
    SignalLog log(m_bar);
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 60));
    QCOMPARE(m_bar->value(), 60);
    QCOMPARE(log.entries, QStringList({QStringLiteral("action"), QStringLiteral("value 60")}));

    // A click outside the usable range lands on its nearest end.
    log.entries.clear();
    m_bar->setUsableRange(20, 50);
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 90));
    QCOMPARE(m_bar->value(), 50);
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 5));
    QCOMPARE(m_bar->value(), 20);
    QCOMPARE(log.entries,
             QStringList({QStringLiteral("action"), QStringLiteral("value 50"),
                          QStringLiteral("action"), QStringLiteral("value 20")}));

    // Other buttons do nothing.
    log.entries.clear();
    QTest::mouseClick(m_bar, Qt::RightButton, Qt::NoModifier, pointAt(*m_bar, 40));
    QCOMPARE(m_bar->value(), 20);
    QVERIFY(log.entries.isEmpty());
}

void TestPlaySeekingBar::dragStaysInUsableRange()
{
    m_bar->setUsableRange(10, 70);
    m_bar->setValue(30);
    SignalLog log(m_bar);
    QSignalSpy pressed(m_bar, &QAbstractSlider::sliderPressed);
    // Grabbing the handle off its centre does not jump it.
    const QPoint grab = pointAt(*m_bar, 30) + QPoint(3, 0);
    QTest::mousePress(m_bar, Qt::LeftButton, Qt::NoModifier, grab);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(m_bar->value(), 30);
    QVERIFY(log.entries.isEmpty());
    QTest::mouseMove(m_bar, pointAt(*m_bar, 50) + QPoint(3, 0));
    QCOMPARE(m_bar->value(), 50);
    QTest::mouseMove(m_bar, pointAt(*m_bar, 95));
    QCOMPARE(m_bar->value(), 70);
    QTest::mouseMove(m_bar, pointAt(*m_bar, 99));
    QTest::mouseRelease(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 99));
    QVERIFY(!m_bar->isSliderDown());
    QCOMPARE(m_bar->value(), 70);
    QCOMPARE(log.entries,
             QStringList({QStringLiteral("action"), QStringLiteral("value 50"),
                          QStringLiteral("action"), QStringLiteral("value 70")}));
}

void TestPlaySeekingBar::dragWithoutTracking()
{
    m_bar->setTracking(false);
    SignalLog log(m_bar);
    QTest::mousePress(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 0));
    QTest::mouseMove(m_bar, pointAt(*m_bar, 40));
    QTest::mouseMove(m_bar, pointAt(*m_bar, 45));
    QCOMPARE(m_bar->sliderPosition(), 45);
    QCOMPARE(m_bar->value(), 0);
    QVERIFY(log.entries.isEmpty());
    QTest::mouseRelease(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 45));
    QCOMPARE(log.entries, QStringList({QStringLiteral("action"), QStringLiteral("value 45")}));
}

void TestPlaySeekingBar::keysStepInsideUsableRange_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Usable range 20 to 60, single step 1, page step 10.
    QTest::newRow("right") << int(Qt::Key_Right) << 30 << 31;
    QTest::newRow("left") << int(Qt::Key_Left) << 30 << 29;
    QTest::newRow("up") << int(Qt::Key_Up) << 30 << 31;
    QTest::newRow("down") << int(Qt::Key_Down) << 30 << 29;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 30 << 40;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 30 << 20;
    QTest::newRow("page down past the start") << int(Qt::Key_PageDown) << 25 << 20;
    QTest::newRow("home is the usable start") << int(Qt::Key_Home) << 30 << 20;
    QTest::newRow("end is the usable end") << int(Qt::Key_End) << 30 << 60;
    QTest::newRow("a program value outside comes back in") << int(Qt::Key_Right) << 80 << 60;
}

void TestPlaySeekingBar::keysStepInsideUsableRange()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    m_bar->setUsableRange(20, 60);
    m_bar->setPageStep(10);
    m_bar->setValue(from);
    SignalLog log(m_bar);
    QTest::keyClick(m_bar, Qt::Key(key));
    QCOMPARE(m_bar->value(), to);
    QCOMPARE(log.entries,
             QStringList({QStringLiteral("action"), QStringLiteral("value %1").arg(to)}));
}

void TestPlaySeekingBar::noActionWithoutAChange()
{
    // A user action that cannot move the bar must not leave a caller waiting
    // for the value that follows an action.
    m_bar->setUsableRange(20, 60);
    m_bar->setValue(60);
    SignalLog log(m_bar);
    QTest::keyClick(m_bar, Qt::Key_Right);
    QTest::keyClick(m_bar, Qt::Key_End);
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 90));
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, m_bar->handleRect().center());
    QVERIFY(!wheel(m_bar, 120));
    QCOMPARE(m_bar->value(), 60);
    QVERIFY(log.entries.isEmpty());
    // Keys the bar does not use are left to others and change nothing.
    QTest::keyClick(m_bar, Qt::Key_A);
    QVERIFY(log.entries.isEmpty());
    QVERIFY(log.everyValueAfterAnAction());
}

void TestPlaySeekingBar::wheelStepsAndPassesOnAtTheEnd()
{
    BqPlaySeekingBar *bar = m_bar;
    bar->setRange(0, 10);
    bar->setValue(8);
    SignalLog log(bar);
    QVERIFY(wheel(bar, 120));
    QCOMPARE(bar->value(), 9);
    // Half notches add up.
    QVERIFY(wheel(bar, 60));
    QCOMPARE(bar->value(), 9);
    QVERIFY(wheel(bar, 60));
    QCOMPARE(bar->value(), 10);
    // At the end the turn is left to the parent.
    QVERIFY(!wheel(bar, 120));
    QCOMPARE(bar->value(), 10);
    QCOMPARE(log.entries,
             QStringList({QStringLiteral("action"), QStringLiteral("value 9"),
                          QStringLiteral("action"), QStringLiteral("value 10")}));
}

void TestPlaySeekingBar::usableRangeBadInput()
{
    // Until set, the whole range is usable.
    QCOMPARE(m_bar->minUsablePos(), 0);
    QCOMPARE(m_bar->maxUsablePos(), 100);
    m_bar->setUsableRange(50, 10);
    QCOMPARE(m_bar->minUsablePos(), 10);
    QCOMPARE(m_bar->maxUsablePos(), 50);
    m_bar->setMinUsablePos(70);
    QCOMPARE(m_bar->minUsablePos(), 70);
    QCOMPARE(m_bar->maxUsablePos(), 70);
    m_bar->setMaxUsablePos(5);
    QCOMPARE(m_bar->minUsablePos(), 5);
    QCOMPARE(m_bar->maxUsablePos(), 5);
    m_bar->setUsableRange(-40, 400);
    QCOMPARE(m_bar->minUsablePos(), 0);
    QCOMPARE(m_bar->maxUsablePos(), 100);
    // Ends outside the range are kept for when the range grows.
    m_bar->setUsableRange(20, 150);
    QCOMPARE(m_bar->maxUsablePos(), 100);
    m_bar->setMaximum(200);
    QCOMPARE(m_bar->maxUsablePos(), 150);
    // An empty usable range holds every user move at its one value.
    m_bar->setUsableRange(0, 0);
    m_bar->setValue(0);
    SignalLog log(m_bar);
    QTest::keyClick(m_bar, Qt::Key_Right);
    QTest::mouseClick(m_bar, Qt::LeftButton, Qt::NoModifier, pointAt(*m_bar, 100));
    QCOMPARE(m_bar->value(), 0);
    QVERIFY(log.entries.isEmpty());
}

void TestPlaySeekingBar::showOnlyTakesNothing()
{
    Parent parent;
    auto *layout = new QVBoxLayout(&parent);
    auto *bar = new BqPlaySeekingBar(Qt::Horizontal, &parent);
    layout->addWidget(bar);
    parent.resize(220, 40);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    bar->setRange(0, 100);
    bar->setUsableRange(20, 40);
    bar->setValue(30);
    bar->setTrimRangeShowOnly(true);
    QVERIFY(bar->isTrimRangeShowOnly());
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    PressFilter filter;
    bar->installEventFilter(&filter);
    SignalLog log(bar);

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, pointAt(*bar, 80));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, pointAt(*bar, 30));
    QTest::mouseMove(bar, pointAt(*bar, 60));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pointAt(*bar, 60));
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(!wheel(bar, 120));
    QCOMPARE(bar->value(), 30);
    QVERIFY(log.entries.isEmpty());
    // The row's filter sees the presses first; the bar swallows them, so the
    // row does not get them a second time; the wheel goes on to the parent.
    QCOMPARE(filter.presses, 2);
    QCOMPARE(parent.presses, 0);

    bar->setTrimRangeShowOnly(false);
    QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, pointAt(*bar, 35));
    QCOMPARE(bar->value(), 35);
}

void TestPlaySeekingBar::skinColours()
{
    // Handle, played part and usable range in the skin's colours.
    QWidget host;
    host.setStyleSheet(QStringLiteral(
        "BqPlaySeekingBar { qproperty-grooveColor: #101010; qproperty-fillColor: #00ff00;"
        " qproperty-usableColor: #0000ff; qproperty-handleColor: #ff0000; }"));
    auto *bar = new BqPlaySeekingBar(Qt::Horizontal, &host);
    bar->resize(212, bar->sizeHint().height());
    bar->setRange(0, 100);
    bar->setUsableRange(20, 80);
    bar->setValue(50);
    bar->ensurePolished();
    QCOMPARE(bar->handleColor(), QColor(Qt::red));
    const QImage shot = bar->grab().toImage();
    const int y = bar->grooveRect().center().y();
    QCOMPARE(shot.pixelColor(bar->handleRect().center()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(bar->pixelForValue(35), y), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(bar->pixelForValue(65), y), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(bar->pixelForValue(10), y), QColor(0x10, 0x10, 0x10));
    QCOMPARE(shot.pixelColor(bar->pixelForValue(90), y), QColor(0x10, 0x10, 0x10));
}

QTEST_MAIN(TestPlaySeekingBar)
#include "tst_playseekingbar.moc"
