// The time edit: its format and range, timeChanged at once on every set (a
// handler's clamped value comes back through it), stepping that carries across
// sections and stops at the ends, and no context menu.
#include <Viewkit>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives the BqAutoTimeEidt widget through its setters and through key and context-menu events,
// then reads back time, section and signals. Test functions that check build their own edit, so no
// state passes from one to the next. The _data slots fill tables that Qt Test feeds row by row to
// the slot of the same name. Expected values move between QTime and whole seconds through the
// static secondsOf and timeFromSeconds. Where a range matters, setTotalSeconds comes before
// setTime, because the range clamps the times set after it.
class TestAutoTimeEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void totalSeconds_data();
    void totalSeconds();
    void timeChangedAtOnce();
    void clampingHandlerComesBack();
    void steppingCarries_data();
    void steppingCarries();
    void noContextMenu();
};

void TestAutoTimeEdit::defaults()
{
    BqAutoTimeEidt edit;
    QCOMPARE(edit.displayFormat(), QStringLiteral("hh:mm:ss"));
    QCOMPARE(edit.currentSection(), QDateTimeEdit::SecondSection);
    QCOMPARE(edit.time(), QTime(0, 0));
    QCOMPARE(edit.seconds(), 0);
    QCOMPARE(edit.text(), QStringLiteral("00:00:00"));
    // No total is set here, so the range a new edit starts with must already hold this time.
    // seconds() counts from midnight: 2 * 60 + 5 = 125.
    edit.setTime(QTime(0, 2, 5));
    QCOMPARE(edit.text(), QStringLiteral("00:02:05"));
    QCOMPARE(edit.seconds(), 125);
}

void TestAutoTimeEdit::totalSeconds_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QTime>("maximum");
    QTest::newRow("a few minutes") << 125 << QTime(0, 2, 5);
    QTest::newRow("zero") << 0 << QTime(0, 0);
    QTest::newRow("negative counts as zero") << -30 << QTime(0, 0);
    QTest::newRow("hours") << 3 * 3600 + 7 << QTime(3, 0, 7);
    // 90000 seconds is 25 hours, more than a QTime can hold, so the maximum stops at 23:59:59.
    QTest::newRow("past a day stops at the day's last second") << 90000 << QTime(23, 59, 59);
}

void TestAutoTimeEdit::totalSeconds()
{
    QFETCH(int, total);
    QFETCH(QTime, maximum);
    BqAutoTimeEidt edit;
    edit.setTotalSeconds(total);
    QCOMPARE(edit.minimumTime(), QTime(0, 0));
    QCOMPARE(edit.maximumTime(), maximum);
    // The total read back is the clamped one, not the number passed in: 90000 gives 86399 and -30
    // gives 0.
    QCOMPARE(edit.totalSeconds(), BqAutoTimeEidt::secondsOf(maximum));
    // A time past the total is held at it.
    edit.setTime(QTime(23, 59, 59));
    QCOMPARE(edit.time(), maximum);
}

void TestAutoTimeEdit::timeChangedAtOnce()
{
    BqAutoTimeEidt edit;
    edit.setTotalSeconds(600);
    // The spy is attached after the range is set, so it counts just the setTime calls below. No
    // event loop runs between a set and its check, so the signal has to be emitted inside setTime.
    QSignalSpy changed(&edit, &QTimeEdit::timeChanged);
    edit.setTime(BqAutoTimeEidt::timeFromSeconds(25));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toTime(), QTime(0, 0, 25));
    // Setting the same time again changes nothing and says nothing.
    edit.setTime(QTime(0, 0, 25));
    QCOMPARE(changed.count(), 1);
    // A time past the range arrives clamped.
    edit.setTime(QTime(1, 0));
    // 600 seconds put the maximum at 00:10:00, so 01:00:00 is cut to that, and the signal carries
    // the cut value.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toTime(), QTime(0, 10));
}

void TestAutoTimeEdit::clampingHandlerComesBack()
{
    // A segment from 10 to 20 with a minimum length of 1: a start typed past
    // 19 is put back to 19, and that value comes through the same handler.
    BqAutoTimeEidt edit;
    // The total of 100 lies well above 25, so it is the handler and not the range that pulls the
    // value back.
    edit.setTotalSeconds(100);
    edit.setTime(QTime(0, 0, 10));
    int start = 10;
    QList<int> seen;
    QList<int> taken;
    QObject::connect(&edit, &QTimeEdit::timeChanged, &edit, [&](const QTime &time) {
        const int value = BqAutoTimeEidt::secondsOf(time);
        seen << value;
        if (value == start)
            return;
        // setTime re-enters this handler before it returns. The inner call sees 19, stores it in
        // start and taken, and then the outer call returns. Without that return the outer call
        // would go on to overwrite start with 25.
        if (value > 19) {
            edit.setTime(BqAutoTimeEidt::timeFromSeconds(19));
            return;
        }
        start = value;
        taken << value;
    });
    edit.setTime(QTime(0, 0, 25));
    // 25 is seen first and 19 from the nested call second, while taken holds just the accepted
    // value.
    QCOMPARE(seen, QList<int>({25, 19}));
    QCOMPARE(taken, QList<int>({19}));
    QCOMPARE(edit.time(), QTime(0, 0, 19));
    QCOMPARE(start, 19);
}

void TestAutoTimeEdit::steppingCarries_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("key");
    QTest::addColumn<QTime>("to");
    // The range is 00:00:00 to 02:00:00.
    const int seconds = QDateTimeEdit::SecondSection;
    const int minutes = QDateTimeEdit::MinuteSection;
    const int hours = QDateTimeEdit::HourSection;
    QTest::newRow("second up") << QTime(0, 0, 10) << seconds << int(Qt::Key_Up) << QTime(0, 0, 11);
    QTest::newRow("second up into the next minute")
        << QTime(0, 0, 59) << seconds << int(Qt::Key_Up) << QTime(0, 1, 0);
    QTest::newRow("second down into the last minute")
        << QTime(0, 1, 0) << seconds << int(Qt::Key_Down) << QTime(0, 0, 59);
    QTest::newRow("minute up into the next hour")
        << QTime(0, 59, 30) << minutes << int(Qt::Key_Up) << QTime(1, 0, 30);
    QTest::newRow("hour up") << QTime(0, 30) << hours << int(Qt::Key_Up) << QTime(1, 30);
    // Ten steps of the current section are added to the whole time: 55 + 10 = 65 seconds, which is
    // 00:01:05.
    QTest::newRow("page up steps ten")
        << QTime(0, 0, 55) << seconds << int(Qt::Key_PageUp) << QTime(0, 1, 5);
    // A full minute would give 02:00:50, so the step is cut to the maximum instead of being
    // refused.
    QTest::newRow("held at the total")
        << QTime(1, 59, 50) << minutes << int(Qt::Key_Up) << QTime(2, 0);
    QTest::newRow("no wrap below zero")
        << QTime(0, 0, 0) << seconds << int(Qt::Key_Down) << QTime(0, 0, 0);
    QTest::newRow("no wrap past the total")
        << QTime(2, 0) << seconds << int(Qt::Key_Up) << QTime(2, 0);
}

void TestAutoTimeEdit::steppingCarries()
{
    QFETCH(QTime, from);
    QFETCH(int, section);
    QFETCH(int, key);
    QFETCH(QTime, to);
    BqAutoTimeEidt edit;
    edit.setTotalSeconds(7200);
    edit.setTime(from);
    // The section decides what one step is worth, so it is chosen after the time and just before
    // the key. The key event goes straight to the edit, which therefore needs neither to be shown
    // nor to have focus.
    edit.setCurrentSection(QDateTimeEdit::Section(section));
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.time(), to);
    // The user keeps stepping in the same section.
    QCOMPARE(int(edit.currentSection()), section);
}

void TestAutoTimeEdit::noContextMenu()
{
    BqAutoTimeEidt edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.contextMenuPolicy(), Qt::PreventContextMenu);
    // The spin box base class keeps its text in a child line edit. A right click on the text lands
    // on that child, which has a context menu of its own, so both widgets need the policy.
    QLineEdit *line = edit.findChild<QLineEdit *>();
    QVERIFY(line);
    QCOMPARE(line->contextMenuPolicy(), Qt::PreventContextMenu);
    for (QWidget *target : {static_cast<QWidget *>(&edit), static_cast<QWidget *>(line)}) {
        // A menu would run its own loop: close it from there and remember it.
        bool menuShown = false;
        // The timer is queued before the event is sent, so it can fire inside a menu's own loop
        // and end it; otherwise sendEvent would not return and the test would hang.
        QTimer::singleShot(0, &edit, [&menuShown] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        // Gives the queued timer its turn when no menu loop ran it, while menuShown, which it
        // holds by reference, still exists.
        QCoreApplication::processEvents();
        QVERIFY(!menuShown);
    }
}

QTEST_MAIN(TestAutoTimeEdit)
#include "tst_autotimeedit.moc"
