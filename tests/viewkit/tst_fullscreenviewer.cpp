// The full-screen viewer: a frameless window whose borrowed control bar shows
// along the bottom when the pointer moves and hides when it rests; Escape and
// a double click leave it; the bar goes back to its owner.
#include <Viewkit>

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A stand-in for the player's control bar: a frame with a button.
QWidget *makeBar(QWidget *owner)
{
    auto *bar = new QFrame(owner);
    auto *layout = new QVBoxLayout(bar);
    layout->addWidget(new QPushButton(QStringLiteral("Restore"), bar));
    return bar;
}

// Counts the viewer's hides, as the player's event filter would see them.
class HideWatcher : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

} // namespace

class TestFullScreenViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void topLevelWithoutFrame();
    void barShowsOnMoveAndHidesWhenIdle();
    void barStaysWhilePointed();
    void escapeAndDoubleClickLeave();
    void barGoesBackToItsOwner();
    void barDeletedElsewhere();
};

void TestFullScreenViewer::topLevelWithoutFrame()
{
    QWidget owner;
    BqVideoFullScreenViewer viewer(&owner);
    QVERIFY(viewer.isWindow());
    QVERIFY(viewer.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(viewer.autoHideDelay(), 3000);
    // It is a video viewer like the others.
    viewer.setInputVideo(QSize(320, 180), false, false, false);
    QImage frame(32, 18, QImage::Format_RGB32);
    frame.fill(Qt::red);
    viewer.onUpdateVideo(frame);
    viewer.resize(640, 480);
    QCOMPARE(viewer.grab().toImage().pixelColor(320, 240), QColor(Qt::red));
}

void TestFullScreenViewer::barShowsOnMoveAndHidesWhenIdle()
{
    QWidget owner;
    QWidget *bar = makeBar(&owner);
    BqVideoFullScreenViewer viewer;
    viewer.setAutoHideDelay(50);
    viewer.setControlBar(bar);
    QCOMPARE(viewer.controlBar(), bar);
    QCOMPARE(bar->parentWidget(), &viewer);
    viewer.setGeometry(0, 0, 640, 480);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Shown at first, along the bottom edge across the whole width.
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(),
             QRect(0, 480 - bar->sizeHint().height(), 640, bar->sizeHint().height()));
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(viewer.cursor().shape(), Qt::BlankCursor);

    QTest::mouseMove(&viewer, QPoint(100, 100));
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(viewer.cursor().shape(), Qt::ArrowCursor);
    QTRY_VERIFY(!bar->isVisible());

    // The bar follows a new size of the viewer.
    viewer.resize(800, 600);
    QTest::mouseMove(&viewer, QPoint(120, 100));
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().bottom(), 599);
    QCOMPARE(bar->width(), 800);
}

void TestFullScreenViewer::barStaysWhilePointed()
{
    QWidget owner;
    QWidget *bar = makeBar(&owner);
    BqVideoFullScreenViewer viewer;
    viewer.setAutoHideDelay(20);
    viewer.setControlBar(bar);
    viewer.setGeometry(0, 0, 640, 480);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The pointer rests on the bar: it stays through several hide delays.
    QTest::mouseMove(bar, QPoint(10, 10));
    QTRY_VERIFY(bar->underMouse());
    // Nothing can be waited for here: the bar must still be there after
    // several hide delays.
    QTest::qWait(120);
    QVERIFY(bar->isVisible());
    // Once the pointer leaves it for the picture, the bar goes.
    QTest::mouseMove(&viewer, QPoint(100, 100));
    QTRY_VERIFY(!bar->isVisible());
}

void TestFullScreenViewer::escapeAndDoubleClickLeave()
{
    BqVideoFullScreenViewer viewer;
    HideWatcher watcher;
    viewer.installEventFilter(&watcher);
    viewer.resize(320, 240);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QVERIFY(viewer.isHidden());
    QCOMPARE(watcher.hides, 1);

    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Other keys and single clicks keep it.
    QTest::keyClick(&viewer, Qt::Key_Space);
    QTest::mouseClick(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QVERIFY(viewer.isVisible());
    QTest::mouseDClick(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QVERIFY(viewer.isHidden());
    QCOMPARE(watcher.hides, 2);
}

void TestFullScreenViewer::barGoesBackToItsOwner()
{
    QWidget owner;
    QPointer<QWidget> bar = makeBar(&owner);
    auto *viewer = new BqVideoFullScreenViewer;
    viewer->setControlBar(bar);
    viewer->setControlBar(nullptr);
    QCOMPARE(bar->parentWidget(), &owner);
    QVERIFY(bar->isHidden());
    QVERIFY(!viewer->controlBar());

    // Deleting the viewer with the bar still on it gives the bar back too.
    viewer->setControlBar(bar);
    delete viewer;
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), &owner);

    // A parentless bar stays parentless (and alive) after it is handed back.
    QPointer<QWidget> loose = makeBar(nullptr);
    BqVideoFullScreenViewer other;
    other.setControlBar(loose);
    other.setControlBar(bar);
    QVERIFY(loose);
    QVERIFY(!loose->parentWidget());
    QCOMPARE(bar->parentWidget(), &other);
    delete loose;
}

void TestFullScreenViewer::barDeletedElsewhere()
{
    BqVideoFullScreenViewer viewer;
    viewer.setAutoHideDelay(10);
    QWidget *bar = makeBar(nullptr);
    viewer.setControlBar(bar);
    delete bar;
    QVERIFY(!viewer.controlBar());
    viewer.resize(320, 240);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTest::mouseMove(&viewer, QPoint(30, 30));
    QTRY_COMPARE(viewer.cursor().shape(), Qt::BlankCursor);
    viewer.setControlBar(nullptr);
}

QTEST_MAIN(TestFullScreenViewer)
#include "tst_fullscreenviewer.moc"
