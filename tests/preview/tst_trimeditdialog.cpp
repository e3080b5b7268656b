// The clip dialog over the scripted preview backend: the first initialisation on the preview
// thread (nothing calls the preview meanwhile, closing waits for it, the destructor waits for
// it), the enabling rules, set start and end, new clip with the frame cache or a seek, split,
// delete, play section stopping at the segment's end, stops with and without an error, volume,
// the position bar, the log, every way of closing, and clips opened for a change.
#include "clipfixtures.h"
#include "xqtrimeditdialog.h"
#include "xqtrimpiecelistview.h"
#include "xqtrimpiecewidget.h"

#include <dialogdriver.h>
#include <scriptedpreviewbackend.h>

#include <Viewkit>
#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <bqsettings.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace editfixtures;
using namespace clipfixtures;

namespace {

// What a test sets for, and learns from, the backends it installs.
struct BackendControl
{
    bool hold = false; // init waits for release
    // init releases this permit once it holds, so a test that took it knows the preview thread is
    // inside init, with inInit already set, and stays there until release gets a permit.
    QSemaphore entered;
    QSemaphore release;
    // Written by the thread that runs init and read by note() on whichever thread calls the
    // backend, so it has to be atomic, as do the thread pointer and the counter below.
    std::atomic<bool> inInit {false};
    std::atomic<QThread *> initThread {nullptr};
    // Calls that reached the backend from another thread while init ran there.
    std::atomic<int> callsDuringInit {0};
    QStringList logLines; // reported once the first frame is held
    int failFromInit = 0; // from this initialisation on (1 = the first) the held frame fails
};

// The scripted backend with a hold in init, log lines, a failing first frame, and frames
// whose colour tells the position they show.
class ClipBackend : public ScriptedPreviewBackend
{
public:
    // The control is borrowed: it belongs to the test's fixture and has to outlive the backend,
    // which goes on writing to it from the preview thread.
    ClipBackend(const Script &script, BackendControl *control)
        : ScriptedPreviewBackend(script)
        , c(control)
    { }

    // The hue moves on by one for each third of a second and wraps after 120 s. For example 14 s
    // gives hue 42, 15 s gives 45 and 50 s gives 150, so a picture taken at the wrong time shows
    // up as a wrong pixel.
    static QColor colourAt(double seconds)
    {
        return QColor::fromHsv(int(seconds * 3) % 360, 255, 255).toRgb();
    }

    bool init(const XqPreviewInitParams &p, const CIInput &in) override
    {
        // The thread is stored before inInit is raised. In the other order note() could see a
        // running init with no thread recorded and count init's own calls as foreign ones.
        c->initThread = QThread::currentThread();
        c->inInit = true;
        if (c->hold) {
            // The permit goes out before the wait. Were the two swapped, a test waiting for
            // entered would not let go of release and both sides would stand still.
            c->entered.release();
            c->release.acquire();
        }
        const bool answer = ScriptedPreviewBackend::init(p, in);
        // Lowered after the base class has finished its own work, so a call from another thread
        // counts for the whole length of init and not just for the held part.
        c->inInit = false;
        return answer;
    }
    // Runs after the base class has held the first frame, so log lines and a forced failure reach
    // the dialog in the order a real source would give them: frame, messages, end.
    void pauseAfterPlay() override
    {
        ScriptedPreviewBackend::pauseAfterPlay();
        for (const QString &line : c->logLines)
            emit gotOutputLog(line);
        // inits is the base class's count of initialisations. With failFromInit 2 the first
        // opening holds its frame normally and the second and later ones fail; 0 turns this off.
        if (c->failFromInit > 0 && inits >= c->failFromInit)
            finishNow(true);
    }
    int progress(int *seconds) const override
    {
        // This override and those below that call note() do so before handing on, so a call that
        // arrives while init is held is counted even if the base class does nothing with it.
        note();
        return ScriptedPreviewBackend::progress(seconds);
    }
    int state() const override
    {
        note();
        return ScriptedPreviewBackend::state();
    }
    void seekPos(int seconds) override
    {
        note();
        ScriptedPreviewBackend::seekPos(seconds);
    }
    void seekPosWithCookie(double seconds, void *cookie) override
    {
        note();
        ScriptedPreviewBackend::seekPosWithCookie(seconds, cookie);
    }
    void setEffectA(const CIEffectA &effect) override
    {
        note();
        ScriptedPreviewBackend::setEffectA(effect);
    }
    bool retrieveOutputRender(QImage &picture) override
    {
        note();
        // A source without a picture has an empty render view, and a QImage of empty size is null
        // and cannot be filled, so a small 16 by 9 picture takes its place.
        picture = QImage(params.renderView.isEmpty() ? QSize(16, 9) : params.renderView,
                         QImage::Format_RGB32);
        // The colour comes from the position at the moment of fetching, not from the time the
        // frame signal carried. After a seek to 42, a report made by hand for 41.7 s still yields
        // the colour of 42.
        picture.fill(colourAt(position()));
        return true;
    }

private:
    // Counts a call that comes from another thread while init runs; init's own calls into the
    // backend, made on its thread, do not count. It can be const because the counter is behind the
    // control pointer.
    void note() const
    {
        if (c->inInit && QThread::currentThread() != c->initThread.load())
            ++c->callsDuringInit;
    }
    BackendControl *c;
};

// A list with one file row, the clip dialog on it and the backend it plays through.
struct DialogFixture
{
    // A trim start and length of 0 leave the row untrimmed. Playback goes in steps of half a
    // second, so a source of 100.4 s takes about 200 steps and runs far faster than real time.
    explicit DialogFixture(const QString &folder, double duration = 100.4, double trimStart = 0,
                           double trimLength = 0, bool video = true)
        : f(folder)
    {
        row = trimmedFile(f, "/v/movie.mp4", duration, trimStart, trimLength, video);
        // The factory hands the script over when a backend is made, so a test may still change
        // d.script or d.control between building the fixture and opening the dialog.
        script.length = duration;
        script.stepMs = 5;
        script.secondsPerStep = 0.5;
    }
    ~DialogFixture()
    {
        // The dialog's destructor waits for the preview thread, so a test that failed while init
        // was held would hang here without these permits. Spare ones do no harm because the
        // semaphore dies with the fixture.
        control.release.release(8);
        dialog.reset();
        // The factory captured this fixture; it is taken out once the dialog is gone so that no
        // later preview can be made through a dead pointer.
        QXQPreviewWrapper::setBackendFactory({});
    }

    // The fixture just remembers the newest backend in a QPointer and leaves its deletion to the
    // preview, so the pointer turns null by itself when the backend goes.
    void install()
    {
        QXQPreviewWrapper::setBackendFactory([this] {
            auto *made = new ClipBackend(script, &control);
            backend = made;
            return made;
        });
    }
    bool open(XqVideoModelItem *item = nullptr)
    {
        install();
        // reset builds the new dialog before it destroys the one it held. A test that opens a
        // second dialog therefore empties the pointer first, or both would exist at once.
        dialog.reset(new XqTrimEditDialog);
        if (!dialog->init(f.indexOf(item ? item : row)))
            return false;
        dialog->show();
        return true;
    }
    // Keeps the event loop running while it polls, which the dialog needs to learn that the
    // preview thread has finished. It gives up after 10 s and returns false.
    bool ready() const
    {
        return QTest::qWaitFor([this] { return dialog->isFirstPreviewInitDone(); }, 10000);
    }
    // Not for a test with control.hold set, unless it has put a permit into release beforehand:
    // the initialisation would stay held and ready() would run into its time limit.
    bool openReady(XqVideoModelItem *item = nullptr) { return open(item) && ready(); }
    // The held first initialisation has begun on the preview thread.
    bool initRunning()
    {
        // Polls with tryAcquire instead of blocking in acquire, so that the GUI thread keeps
        // handling events. It uses up the permit; a second call would wait for a second held
        // initialisation.
        return QTest::qWaitFor([this] { return control.entered.tryAcquire(1); }, 10000);
    }

    // Looks a child up by object name and type together, so these names tie the tests to the
    // dialog's form: renaming a widget there stops a debug build at the assertion.
    template<typename T = QWidget> T *w(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // isEnabled takes the parents into account, so a control reads as disabled when the panel
    // around it is, whatever its own flag says.
    bool enabled(const char *name) const { return w(name)->isEnabled(); }
    QToolButton *button(const char *name) const { return w<QToolButton>(name); }
    XqTrimPieceListView *list() const { return w<XqTrimPieceListView>("frmTrimPieceList"); }
    XqClipDraft *draft() const { return dialog->findChild<XqClipDraft *>("clipDraft"); }
    QString text(const char *label) const { return w<QLabel>(label)->text(); }
    int inits() const { return backend ? backend->inits : 0; }

    // Moves the play position as a seek of the engine would, and waits for its report.
    bool seek(int seconds)
    {
        // The spy is set up before the seek so that it sees each report the seek causes. The last
        // one has to name exactly the wanted second, or the test would go on with the dialog at
        // another position.
        QSignalSpy progress(dialog->previewWrapper(), &QXQPreviewWrapper::progressChanged);
        backend->seekPos(seconds);
        return progress.wait(5000) && progress.last().at(0).toInt() == seconds;
    }
    // A frame of that time reaches the dialog.
    bool frameAt(double seconds)
    {
        QSignalSpy frames(dialog->previewWrapper(), &QXQPreviewWrapper::gotOutputRender);
        // Emitted by hand, so the play position stays where it is. This lets a test give the
        // dialog's last frame a time slightly off from the position.
        emit backend->gotOutputRender(seconds);
        return frames.wait(5000);
    }

    // Members are destroyed from the last to the first, so the dialog goes before the control and
    // the list it works on. Keep it declared last.
    ListFixture f;
    XqVideoItem *row = nullptr;
    ScriptedPreviewScript script;
    BackendControl control;
    QPointer<ClipBackend> backend;
    std::unique_ptr<XqTrimEditDialog> dialog;
};

// What has to be disabled until the first initialisation is done. Being enabled afterwards is
// checked separately, since stop, split and set end stay disabled at position 0.
const char *const kPreviewControls[] = {
    "btnPlay",        "btnPlayTrim",  "btnStepFrame",  "btnStop",
    "trimSeekingBar", "btnSpeakerOn", "previewVolume", "btnTrimStart",
    "btnTrimEnd",     "btnPieceNew2", "btnPieceSplit", "frmTrimPieceList",
};

// Closes the dialog the way a user does: "ok", "cancel", "escape", else the window's button.
void closeBy(const DialogFixture &d, const QString &how)
{
    // Clicks and key presses go through the dialog's own handlers, so the save question and the
    // waiting for the preview take part. Any other word, "merge" included, ends in close().
    if (how == "ok")
        d.w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    else if (how == "cancel")
        d.w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    else if (how == "escape")
        QTest::keyClick(d.dialog.get(), Qt::Key_Escape);
    else
        d.dialog->close();
}

// One digit per button in the order split, set start, set end, so "010" means that just the start
// can be set. The data tables below use the same order.
QString buttonStates(const DialogFixture &d)
{
    QString s;
    for (const char *name : {"btnPieceSplit", "btnTrimStart", "btnTrimEnd"})
        s += d.enabled(name) ? '1' : '0';
    return s;
}

} // namespace

// Each test builds its own list and dialog. What they share is the profile folder, the recorded
// message boxes with their responder, and the global settings, so a test that changes a setting
// has to put it back.
class TestTrimEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void firstInitialisationOnThePreviewThread();
    void closingWaitsForTheFirstInitialisation_data();
    void closingWaitsForTheFirstInitialisation();
    void destructorWaitsForThePreviewThread();
    void dialogWhoseInitFailedCanClose();
    void buttonsFollowThePosition_data();
    void buttonsFollowThePosition();
    void setStartAndEnd();
    void startPictureWhenItsFrameComesBeforeTheSeekAnswer();
    void newClipFromTheCacheOrASeek_data();
    void newClipFromTheCacheOrASeek();
    void splitAndDelete();
    void sourceThumbnailFromTheFirstFrameAtItsStart();
    void playResumesWithoutANewInit();
    void sectionPlayStopsAtTheSegmentEnd();
    void stopsWithAnErrorAreNotALoop_data();
    void stopsWithAnErrorAreNotALoop();
    void volumeAndMute();
    void positionBar();
    void audioSource();
    void logFile();
    void closing_data();
    void closing();
    void clipOpensForAChange();

private:
    QTemporaryDir m_dir;
};

void TestTrimEditDialog::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    // Qt Test runs no test function when a check in initTestCase fails, so a missing folder is
    // reported once here and not by each fixture.
    QVERIFY(m_dir.isValid());
}

void TestTrimEditDialog::init()
{
    // Runs before each test and each data row, so the counts of questions start from 0 and an
    // answer set by an earlier row does not carry over.
    BqMessageBox::clearRecords();
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
}

void TestTrimEditDialog::firstInitialisationOnThePreviewThread()
{
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    // hold is a plain bool that the preview thread reads, so it is set before the dialog can start
    // that thread.
    d.control.hold = true;
    QVERIFY(d.open());
    QVERIFY(d.initRunning());
    // The row to select is selected meanwhile; nothing reaches the preview.
    QTRY_VERIFY(d.list()->currentItem());
    QCOMPARE(d.control.callsDuringInit.load(), 0);
    // Without this check the count above would prove little: an init on the GUI thread would make
    // the GUI's own calls look like calls from init.
    QVERIFY(d.control.initThread.load() != QThread::currentThread());
    // The dialog gives out no wrapper until the first initialisation is done, which keeps its
    // callers off an object still in use on the other thread.
    QCOMPARE(d.dialog->previewWrapper(), nullptr);
    for (const char *name : kPreviewControls)
        QVERIFY2(!d.enabled(name), name);
    QCOMPARE(d.text("labelCurrentTime"), QString("00:00:00"));
    QCOMPARE(d.text("labelTotalTime"), QString("00:01:40"));

    d.control.release.release();
    QVERIFY(d.ready());
    QCOMPARE(d.control.callsDuringInit.load(), 0);
    QVERIFY(d.dialog->previewWrapper());
    // The wrapper has been handed over to the GUI thread by now, so the tests may connect to it
    // and call it directly from here on.
    QCOMPARE(d.dialog->previewWrapper()->thread(), QThread::currentThread());
    for (const char *name : {"btnPlay", "btnPlayTrim", "btnStepFrame", "trimSeekingBar",
                             "btnSpeakerOn", "previewVolume", "btnPieceNew2", "frmTrimPieceList"})
        QVERIFY2(d.enabled(name), name);
    QVERIFY(!d.enabled("btnStop"));
    // At 0 in the segment 10 to 20 only the start can be set.
    QCOMPARE(buttonStates(d), QString("010"));

    // The view's size depends on the window's layout, so the expected text is built from the size
    // the backend received. value() gives an empty string for a missing entry, so a short list
    // fails the comparison and does not crash.
    QCOMPARE(d.backend->calls.value(0),
             QString("init %1x%2")
                 .arg(d.backend->params.renderView.width())
                 .arg(d.backend->params.renderView.height()));
    QCOMPARE(d.backend->calls.value(1), QString("pauseAfterPlay"));
    QVERIFY(d.backend->calls.contains("effectA 128"));
    QCOMPARE(d.backend->params.sourceView, QSize(0, 0));
    QCOMPARE(d.backend->params.videoSize, QSize(320, 240));
    // The whole source plays, unedited, at half the neutral volume; the row keeps its trim.
    QCOMPARE(d.backend->input.trimStart, 0.0);
    QCOMPARE(d.backend->input.trimLength, 0.0);
    QCOMPARE(d.backend->input.GetInputControl(), 0x7005E);
    QCOMPARE(d.backend->input.effectA.volume, 128);
    QCOMPARE(d.backend->input.cropAndZoom.width, 320);
    // The dialog plays its own copy of the input with the trim taken off. The row in the list has
    // to keep 10 and 10, since the dialog may still be cancelled.
    QCOMPARE(d.row->input()->trimStart, 10.0);
    QCOMPARE(d.row->input()->trimLength, 10.0);
    QCOMPARE(d.inits(), 1);
}

void TestTrimEditDialog::closingWaitsForTheFirstInitialisation_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer"); // of the save question
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("questions");
    // OK accepts without asking. The answer No is there to tell: had the question come up, the
    // result would not be 1.
    QTest::newRow("OK") << "ok" << true << int(QMessageBox::No) << 1 << 0;
    QTest::newRow("Cancel, unchanged") << "cancel" << false << int(QMessageBox::Yes) << 0 << 0;
    // The answer Yes works as a trap here: a question asked by mistake would end in result 1
    // instead of 0.
    QTest::newRow("close button, changed, Yes")
        << "close" << true << int(QMessageBox::Yes) << 1 << 1;
    QTest::newRow("Escape, changed, No") << "escape" << true << int(QMessageBox::No) << 0 << 1;
}

void TestTrimEditDialog::closingWaitsForTheFirstInitialisation()
{
    QFETCH(QString, how);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(int, questions);
    BqMessageBox::setResponder(
        [answer](const BqMessageBoxRecord &) { return QMessageBox::StandardButton(answer); });
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    d.control.hold = true;
    QVERIFY(d.open());
    QVERIFY(d.initRunning());
    // The change goes straight into the draft because the buttons that would make it are disabled
    // while the initialisation runs.
    if (changed)
        d.draft()->append(50, 60);
    QSignalSpy finished(d.dialog.get(), &QDialog::finished);
    closeBy(d, how);
    // The question comes at once, while init is still held, and its answer is kept. The window
    // then stays open with its controls disabled until the preview thread is free.
    QCOMPARE(BqMessageBox::records().size(), questions);
    QVERIFY(d.dialog->isVisible());
    QVERIFY(!d.enabled("frmControlPanel"));
    QVERIFY(!d.enabled("frmTrimPieceList"));
    // Asking again changes nothing while the initialisation runs.
    d.dialog->close();
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(BqMessageBox::records().size(), questions);
    QCOMPARE(finished.count(), 0);

    d.control.release.release();
    // The closing asked for earlier completes by itself when the initialisation ends, with the
    // result settled back then. The test asks for nothing more.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toInt(), result);
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(BqMessageBox::records().size(), questions);
    // The list is as it was whatever was answered; only the host inserts a result.
    QCOMPARE(d.f.model.rowCount(), 1);
    QCOMPARE(d.row->input()->trimStart, 10.0);
}

void TestTrimEditDialog::destructorWaitsForThePreviewThread()
{
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    d.control.hold = true;
    QVERIFY(d.open());
    QVERIFY(d.initRunning());
    QPointer<ClipBackend> backend = d.backend;
    // Lets the initialisation go on as soon as the GUI thread reaches for the preview, or
    // after a while when it does not (it must not).
    std::thread releaser([&d] {
        QElapsedTimer clock;
        clock.start();
        // The GUI thread is about to block in the destructor, so another thread has to let init go
        // on. Waiting up to 300 ms first gives a wrong early call time to be counted; such a call
        // ends the wait at once and the count below fails.
        while (d.control.callsDuringInit.load() == 0 && clock.elapsed() < 300)
            std::this_thread::yield();
        d.control.release.release();
    });
    d.dialog.reset();
    // Joined before the count is read, and because destroying a std::thread that is still joinable
    // ends the program.
    releaser.join();
    QCOMPARE(d.control.callsDuringInit.load(), 0);
    QVERIFY(backend);
    const QStringList calls = backend->calls;
    QCOMPARE(calls.value(1), QString("pauseAfterPlay"));
    // The stop comes after init and pauseAfterPlay have both finished, which shows that the
    // destructor let the thread complete its work before it touched the preview.
    QCOMPARE(calls.value(2), QString("stop"));
    QCOMPARE(backend->thread(), QThread::currentThread());
    // The backend outlives the dialog briefly and goes once the event loop runs, which QTRY_VERIFY
    // does. That is why its calls could still be read above.
    QTRY_VERIFY(backend.isNull());
}

void TestTrimEditDialog::dialogWhoseInitFailedCanClose()
{
    ListFixture f(m_dir.path());
    // Like the invalid index, a source of 0.6 s is turned down by init.
    XqVideoItem *shortRow = f.addFile("/v/short.mp4", 0.6);
    for (const QModelIndex &index : {QModelIndex(), f.indexOf(shortRow)}) {
        XqTrimEditDialog dialog;
        QVERIFY(!dialog.init(index));
        // Queued, because the dialog's loop starts in the next line; a direct call would reject
        // the dialog before there was a loop to end. No preview was started, so closing must not
        // wait for one.
        QMetaObject::invokeMethod(&dialog, "reject", Qt::QueuedConnection);
        QCOMPARE(DialogDriver::runUntilDone(&dialog, 10000), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.isFirstPreviewInitDone());
        // The window's close button closes it too.
        dialog.show();
        QVERIFY(dialog.close());
        XqVideoModelItem *item = nullptr;
        bool isEdit = false;
        // With no source taken in, there is nothing to build a clip from and the call has to
        // report that.
        QVERIFY(!dialog.createNewTrimItem(&item, isEdit, f.defaultProfile()));
    }
    QVERIFY(BqMessageBox::records().isEmpty());
}

void TestTrimEditDialog::buttonsFollowThePosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("splitStartEnd");
    // The segment runs from 10 to 20. At 10 a new start changes nothing, a new end would leave an
    // empty segment and a split would cut off nothing, so the three are off.
    QTest::newRow("at the start") << 10 << "000";
    QTest::newRow("inside") << 15 << "111";
    QTest::newRow("at the end") << 20 << "000";
    // Past the end the segment can be stretched up to 25 but cannot start there; before its start,
    // at 5, it is the other way round.
    QTest::newRow("after the end") << 25 << "001";
    QTest::newRow("before the start") << 5 << "010";
}

void TestTrimEditDialog::buttonsFollowThePosition()
{
    QFETCH(int, position);
    QFETCH(QString, splitStartEnd);
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    QVERIFY(d.openReady());
    QVERIFY(d.seek(position));
    QCOMPARE(buttonStates(d), splitStartEnd);
    QCOMPARE(d.w<BqTrimSeekingBar>("trimSeekingBar")->value(), position);
    QCOMPARE(d.text("labelCurrentTime"), BqAutoTimeEidt::timeFromSeconds(position).toString());
}

void TestTrimEditDialog::setStartAndEnd()
{
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    QVERIFY(d.openReady());
    auto *bar = d.w<BqTrimSeekingBar>("trimSeekingBar");
    XqTrimPieceWidget *row = d.list()->item(0);
    QCOMPARE(bar->trimStart(), 10);
    QCOMPARE(bar->trimEnd(), 20);
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:00:10"));

    QVERIFY(d.seek(15));
    d.button("btnTrimStart")->click();
    QCOMPARE(row->start(), 15);
    QCOMPARE(bar->trimStart(), 15);
    QCOMPARE(d.text("labelTrimStart"), QString("00:00:15"));
    // 20 minus 15: moving the start leaves the end alone, and the total follows at once.
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:00:05"));
    // The seek's frame at 15 is the new start's picture; no seek is needed for it.
    QVERIFY(row->isRealFrame());
    QCOMPARE(row->thumbnail().pixel(2, 2), ClipBackend::colourAt(15).rgb());
    // The entries read "cookie 22" and the like, and contains() on a list needs the whole entry.
    // Joined into one string, a seek for a picture is found whatever its position.
    QVERIFY(!d.backend->calls.join(',').contains("cookie"));
    // The start has moved to the position itself, so the buttons now behave as they do at a
    // segment's start.
    QCOMPARE(buttonStates(d), QString("000"));

    QVERIFY(d.seek(18));
    QCOMPARE(buttonStates(d), QString("111"));
    d.button("btnTrimEnd")->click();
    QCOMPARE(row->end(), 18);
    QCOMPARE(bar->trimEnd(), 18);
    QCOMPARE(d.text("labelTrimEnd"), QString("00:00:18"));
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:00:03"));

    // The trim bar's handle seeks to its new place; the row follows.
    d.backend->calls.clear();
    // Stands in for a drag of the handle: the dialog acts on the bar's signal, so the row, the
    // label and the preview have to follow it.
    emit bar->trimEndChanged(30);
    QCOMPARE(row->end(), 30);
    QCOMPARE(d.text("labelTrimEnd"), QString("00:00:30"));
    QVERIFY(d.backend->calls.contains("seek 30"));
    QTRY_COMPARE(d.text("labelCurrentTime"), QString("00:00:30"));
    // A time typed in the row moves the bar's handle and seeks for the start's picture.
    d.list()->setCurrentItem(row);
    d.backend->calls.clear();
    row->findChild<BqAutoTimeEidt *>("tmTrimStart")->setTime(BqAutoTimeEidt::timeFromSeconds(22));
    QCOMPARE(bar->trimStart(), 22);
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:00:08"));
    // The preview stands at 30, so its last frame is no use as the picture for 22 and a seek that
    // carries the row's cookie has to fetch it.
    QVERIFY(d.backend->calls.contains("cookie 22"));
    QTRY_COMPARE(row->thumbnail().pixel(2, 2), ClipBackend::colourAt(22).rgb());
}

void TestTrimEditDialog::startPictureWhenItsFrameComesBeforeTheSeekAnswer()
{
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    QVERIFY(d.openReady());
    auto *bar = d.w<BqTrimSeekingBar>("trimSeekingBar");
    XqTrimPieceWidget *row = d.list()->item(0);
    // A seek whose frame is still queued, then the handle's seek for the start's picture: the
    // preview folds both frames into one report that comes before the answer of the second.
    d.dialog->previewWrapper()->SeekPos(50);
    emit bar->trimStartChanged(14);
    QCOMPARE(row->start(), 14);
    QVERIFY(d.backend->calls.contains("cookie 14"));
    // Hue 42 belongs to 14 s and hue 150 to the earlier seek to 50, so a picture taken from the
    // wrong frame would fail here.
    QTRY_COMPARE(row->thumbnail().pixel(2, 2), ClipBackend::colourAt(14).rgb());
    QVERIFY(row->isRealFrame());
    QCOMPARE(d.draft()->waiting(), quint64(0));
}

void TestTrimEditDialog::newClipFromTheCacheOrASeek_data()
{
    QTest::addColumn<double>("cached");
    QTest::addColumn<bool>("seeks");
    // The new clip starts at 42. A frame 0.1 s away is near enough to serve as its picture, one
    // 0.3 s away is not and costs a seek.
    QTest::newRow("cache at 41.9 s") << 41.9 << false;
    QTest::newRow("cache at 41.7 s") << 41.7 << true;
}

void TestTrimEditDialog::newClipFromTheCacheOrASeek()
{
    QFETCH(double, cached);
    QFETCH(bool, seeks);
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    QVERIFY(d.openReady());
    QVERIFY(d.seek(42));
    // Comes after the seek because the seek brings a frame of its own; the report made by hand has
    // to be the later one to set the time of the last frame.
    QVERIFY(d.frameAt(cached));
    d.backend->calls.clear();
    d.button("btnPieceNew2")->click();
    QCOMPARE(d.list()->count(), 2);
    QCOMPARE(d.dialog->currentSelItemIndex(), 1);
    XqTrimPieceWidget *row = d.list()->item(1);
    QCOMPARE(row->start(), 42);
    // A new clip runs from the position to the end of the source in whole seconds, here 42 to 100.
    // Its 58 s and the 10 s of the first segment make up the 00:01:08 below.
    QCOMPARE(row->end(), 100);
    QCOMPARE(d.text("labelPiecesInfo"), QString("2 Segment(s) / Total Duration 00:01:08"));
    QCOMPARE(d.backend->calls.contains("cookie 42"), seeks);
    QCOMPARE(row->isRealFrame(), !seeks);
    // The seek's answer names the row; its frame becomes the picture.
    QTRY_VERIFY(row->isRealFrame());
    QCOMPARE(row->thumbnail().pixel(2, 2), ClipBackend::colourAt(42).rgb());

    // A third row with the same start copies that picture and seeks for nothing.
    d.backend->calls.clear();
    QVERIFY(d.seek(42));
    emit d.backend->gotOutputRender(10);
    d.button("btnPieceNew2")->click();
    QCOMPARE(d.list()->count(), 3);
    QVERIFY(d.list()->item(2)->isRealFrame());
    QVERIFY(!d.backend->calls.join(',').contains("cookie"));
}

void TestTrimEditDialog::splitAndDelete()
{
    DialogFixture d(m_dir.path(), 100.4, 10, 40);
    QVERIFY(d.openReady());
    QVERIFY(d.seek(30));
    d.button("btnPieceSplit")->click();
    // The segment was 10 to 50. The first part ends at the position, but the new one runs to the
    // end of the source and not to 50, so the total grows from 40 s to 20 plus 70, which is 90 s.
    QCOMPARE(rangesOf(*d.draft()), QVector<Range>({{10, 30}, {30, 100}}));
    QCOMPARE(d.dialog->currentSelItemIndex(), 1);
    QCOMPARE(d.text("labelPiecesInfo"), QString("2 Segment(s) / Total Duration 00:01:30"));
    // At the new segment's start nothing more splits.
    QVERIFY(!d.enabled("btnPieceSplit"));

    QTest::keyClick(d.dialog.get(), Qt::Key_Delete);
    QCOMPARE(rangesOf(*d.draft()), QVector<Range>({{10, 30}}));
    // The removed segment was the selected one and the last in the list, so the selection falls
    // back to the one before it.
    QCOMPARE(d.dialog->currentSelItemIndex(), 0);
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:00:20"));
    // The last segment stays.
    QTest::keyClick(d.dialog.get(), Qt::Key_Delete);
    QCOMPARE(d.draft()->count(), 1);
    QVERIFY(d.dialog->isVisible());

    // A row's own remove button: the summary follows at once.
    d.button("btnPieceNew2")->click();
    // The position is still 30, so the new clip is 30 to 100 again, next to the remaining 10 to
    // 30.
    QCOMPARE(d.text("labelPiecesInfo"), QString("2 Segment(s) / Total Duration 00:01:30"));
    d.list()->item(0)->findChild<QToolButton *>("btnPRemove")->click();
    QCOMPARE(rangesOf(*d.draft()), QVector<Range>({{30, 100}}));
    QCOMPARE(d.text("labelPiecesInfo"), QString("1 Segment(s) / Total Duration 00:01:10"));
    // With the first row gone the bar has to show the remaining segment, or its handles would keep
    // the range of a removed one.
    QCOMPARE(d.w<BqTrimSeekingBar>("trimSeekingBar")->trimStart(), 30);
}

void TestTrimEditDialog::sourceThumbnailFromTheFirstFrameAtItsStart()
{
    DialogFixture d(m_dir.path(), 100.4, 12.7, 30.5);
    QVERIFY(d.openReady());
    XqTrimPieceWidget *row = d.list()->item(0);
    // The source's trim is cut to whole seconds: 12.7 becomes 12, and the end at 12.7 plus 30.5,
    // 43.2, becomes 43.
    QCOMPARE(row->start(), 12);
    QCOMPARE(row->end(), 43);
    // The held first frame is at 0: the row keeps waiting.
    QVERIFY(!row->isRealFrame());
    d.button("btnPlay")->click();
    // Playing carries the position past 11.8 s, which is near enough to 12. The colour there has
    // hue 35, from 11.8 times 3 cut to a whole number, hence the limit in the last check.
    QTRY_VERIFY(row->isRealFrame());
    // Served by a frame of 11.8 s or later.
    QVERIFY(row->thumbnail().pixelColor(2, 2).hue() >= 35);
}

void TestTrimEditDialog::playResumesWithoutANewInit()
{
    DialogFixture d(m_dir.path());
    QVERIFY(d.openReady());
    QSignalSpy started(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewStarted);
    d.button("btnPlay")->click();
    QVERIFY(started.wait(5000));
    // The first initialisation left the source held at its first frame, so play resumes it and
    // does not open it again.
    QCOMPARE(d.inits(), 1);
    QVERIFY(d.button("btnPause")->isVisible());
    QVERIFY(!d.button("btnPlay")->isVisible());
    QVERIFY(!d.enabled("btnPlayTrim"));
    QVERIFY(d.enabled("btnStop"));
    QSignalSpy paused(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewPaused);
    d.button("btnPause")->click();
    QVERIFY(paused.wait(5000));
    QVERIFY(d.button("btnPlay")->isVisible());
    QVERIFY(d.enabled("btnPlayTrim"));
    d.button("btnStepFrame")->click();
    QVERIFY(d.backend->calls.contains("next"));
}

void TestTrimEditDialog::sectionPlayStopsAtTheSegmentEnd()
{
    DialogFixture d(m_dir.path(), 100.4, 30, 10);
    QVERIFY(d.openReady());
    // A second segment is needed for the Delete check below: the last one cannot be removed
    // anyway, so with one segment the check would pass even if the key were not blocked.
    d.button("btnPieceNew2")->click();
    d.list()->setCurrentItem(d.list()->item(0));
    QSignalSpy stopped(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewStopped);
    QSignalSpy started(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewStarted);
    d.backend->calls.clear();
    d.button("btnPlayTrim")->click();
    QVERIFY(started.wait(5000));
    // While a section plays: no new clip, no split, locked rows, Delete does nothing.
    QVERIFY(!d.enabled("btnPieceNew2"));
    QVERIFY(!d.enabled("btnPieceSplit"));
    QVERIFY(!d.list()->item(0)->findChild<QToolButton *>("btnPRemove")->isEnabled());
    QTest::keyClick(d.dialog.get(), Qt::Key_Delete);
    QCOMPARE(d.draft()->count(), 2);

    // The section may already have ended while the checks above ran, and wait() looks just for a
    // further signal, so the count is asked first.
    QVERIFY(stopped.count() || stopped.wait(10000));
    QCOMPARE(stopped.first().at(0).toBool(), false);
    const QStringList calls = d.backend->calls;
    // The section uses the source that is already open: a seek to the segment's start, then play,
    // with no new initialisation before the stop.
    QCOMPARE(calls.mid(0, 2), QStringList({"seek 30", "play"}));
    QVERIFY(calls.contains("stop"));
    // The dialog stops the section itself when a report reaches the end at 40. Playback advances
    // by half a second per step, so it may overshoot a little but has to stay below 41.
    QVERIFY2(d.backend->position() >= 40 && d.backend->position() < 41,
             qPrintable(QString::number(d.backend->position())));
    // Then the whole source again, paused at its start.
    QTRY_COMPARE(d.inits(), 2);
    QTRY_COMPARE(d.text("labelCurrentTime"), QString("00:00:00"));
    QCOMPARE(d.text("labelTotalTime"), QString("00:01:40"));
    QCOMPARE(d.backend->input.trimLength, 0.0);
    QTRY_VERIFY(d.enabled("btnPlay"));
    QVERIFY(d.enabled("btnPieceNew2"));
    QVERIFY(d.list()->item(0)->findChild<QToolButton *>("btnPRemove")->isEnabled());
}

void TestTrimEditDialog::stopsWithAnErrorAreNotALoop_data()
{
    QTest::addColumn<int>("failFromInit");
    QTest::addColumn<int>("inits");
    // With 0 each opening works and playback fails on the way, so the source is opened once more
    // and then left paused. With 2 the second opening fails as well and must not lead to a third.
    QTest::newRow("a source that stops decoding part way") << 0 << 2;
    QTest::newRow("a source that fails when it is opened again") << 2 << 2;
    QTest::newRow("a source whose first frame fails") << 1 << 1;
}

void TestTrimEditDialog::stopsWithAnErrorAreNotALoop()
{
    QFETCH(int, failFromInit);
    QFETCH(int, inits);
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    // Short enough for playback to reach its error quickly. The list still holds the source's
    // length of 100.4 s, so to the dialog this is a stop part way.
    d.script.length = 5;
    d.script.endsWithError = true;
    d.control.failFromInit = failFromInit;
    // The dialog counts as ready even if the first frame fails; otherwise it could not be used or
    // closed after such a source.
    QVERIFY(d.openReady());
    QCOMPARE(d.inits(), 1);
    QSignalSpy stopped(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewStopped);
    QSignalSpy started(d.dialog->previewWrapper(), &QXQPreviewWrapper::previewStarted);
    if (failFromInit == 1) {
        // Nothing played: a failure of the held frame is not tried again, and with nothing
        // held there is nothing to play.
        QVERIFY(!stopped.wait(300));
        QCOMPARE(d.inits(), 1);
        QVERIFY(!d.enabled("btnPlay"));
        QVERIFY(!d.enabled("btnPlayTrim"));
    } else {
        d.button("btnPlay")->click();
        QVERIFY(started.count() || started.wait(5000));
        QTRY_VERIFY(stopped.count() >= 1);
        QCOMPARE(stopped.first().at(0).toBool(), true);
        // Played, then failed: initialised once more, then left alone whatever follows.
        QTRY_COMPARE(d.inits(), inits);
        // One further stop is allowed, from the reopened source failing in its turn. More than two
        // would mean that a failure keeps starting the next attempt.
        QVERIFY(!stopped.wait(300) || stopped.count() <= 2);
        QCOMPARE(d.inits(), inits);
    }
    // The segment list is as valid as before, and the dialog is still there to close.
    QCOMPARE(rangesOf(*d.draft()), QVector<Range>({{10, 20}}));
    QVERIFY(d.dialog->isVisible());
}

void TestTrimEditDialog::volumeAndMute()
{
    DialogFixture d(m_dir.path());
    QVERIFY(d.openReady());
    auto *volume = d.w<BqSlider>("previewVolume");
    QCOMPARE(volume->toolTip(), QString("50%"));
    // The slider's percentage is scaled to 256, so 50 gives 128 and 100 gives 256.
    QCOMPARE(d.backend->effectA.volume, 128);
    d.button("btnSpeakerOn")->click();
    QCOMPARE(d.backend->effectA.volume, 0);
    QVERIFY(!volume->isEnabled());
    QVERIFY(d.button("btnSpeakerOff")->isVisible());
    QVERIFY(!d.button("btnSpeakerOn")->isVisible());
    int value = -1;
    // The return value tells whether sound is on, while the number is the slider's own. Muting
    // sends 0 to the preview but keeps 50, which is what turning the sound on again restores.
    QVERIFY(!d.dialog->previewVolume(value));
    QCOMPARE(value, 50);
    d.button("btnSpeakerOff")->click();
    QCOMPARE(d.backend->effectA.volume, 128);
    d.dialog->setPreviewVolume(true, 100);
    QCOMPARE(d.backend->effectA.volume, 256);
    QCOMPARE(volume->toolTip(), QString("100%"));
    d.dialog->setPreviewVolume(false, 20);
    // The new value is stored but the sound is off, so the preview gets 0 and not the volume for
    // 20 percent.
    QCOMPARE(d.backend->effectA.volume, 0);
    QVERIFY(!d.dialog->previewVolume(value));
    QCOMPARE(value, 20);
}

void TestTrimEditDialog::positionBar()
{
    DialogFixture d(m_dir.path());
    QVERIFY(d.openReady());
    auto *bar = d.w<BqTrimSeekingBar>("trimSeekingBar");
    // While the user holds the bar, reports do not move it.
    bar->setSliderDown(true);
    QVERIFY(d.seek(60));
    // The preview has moved to 60 but the bar stays under the user's hand. The next report after
    // letting go, for 61, moves it again.
    QCOMPARE(bar->value(), 0);
    bar->setSliderDown(false);
    QVERIFY(d.seek(61));
    QCOMPARE(bar->value(), 61);
    // The user's move seeks; the program's own value does not.
    d.backend->calls.clear();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_PageUp);
    // A page is 10 s, so the bar goes from 61 to 71, and this move by the user has to reach the
    // preview as a seek.
    QCOMPARE(bar->value(), 71);
    QCOMPARE(d.backend->calls.value(0), QString("seek %1").arg(bar->value()));
    d.backend->calls.clear();
    bar->setValue(3);
    // Each progress report sets the bar's value. If that caused a seek, the preview would be sent
    // back to its own reports again and again.
    QVERIFY(d.backend->calls.isEmpty());
    // The waiting page: no play and no bar.
    d.w<QStackedWidget>("stackedWidget")->setCurrentIndex(0);
    QVERIFY(!bar->isEnabled());
    d.button("btnPlay")->click();
    // A click on a disabled button does nothing, which is what keeps play from reaching the
    // preview while the waiting page shows.
    QVERIFY(!d.backend->calls.contains("play"));
    d.w<QStackedWidget>("stackedWidget")->setCurrentIndex(1);
    QVERIFY(bar->isEnabled());
}

void TestTrimEditDialog::audioSource()
{
    DialogFixture d(m_dir.path(), 100.4, 0, 0, false);
    QVERIFY(d.openReady());
    QVERIFY(!d.enabled("btnStepFrame"));
    QVERIFY(d.w<BqVideoViewer>("wdgOrgVideo")->isShowStaticPicture());
    // Without a picture there is no size to take from the source, so fixed values stand in for it,
    // while the render view stays empty and no frames are drawn.
    QCOMPARE(d.backend->params.videoSize, QSize(100, 100));
    QCOMPARE(d.backend->params.aspect, QSize(0, 0));
    QCOMPARE(d.backend->params.renderView, QSize(0, 0));
    QCOMPARE(d.backend->input.cropAndZoom.width, 100);
    QVERIFY(d.seek(30));
    d.button("btnPieceNew2")->click();
    XqTrimPieceWidget *row = d.list()->item(1);
    QVERIFY(!row->isRealFrame());
    // The row keeps the list's picture for audio and waits for no frame, although a seek has just
    // reported a position.
    QCOMPARE(row->thumbnail(), d.f.model.imgThumbAudioImage());
}

void TestTrimEditDialog::logFile()
{
    QTemporaryDir folder;
    // A folder in this setting is what turns the log on. The setting is global, so it is emptied
    // again further down; otherwise later dialogs would go on writing.
    BqSettings::instance()->setApplicationParam("Debug/TestOutputDir", folder.path());
    {
        DialogFixture d(m_dir.path());
        // What the engine says while the first initialisation opens the source on the preview
        // thread, then once the first frame is held.
        d.script.initLog = {"probing movie.mp4"};
        d.control.logLines = {"opening movie.mp4\n", "25 fps"};
        QVERIFY(d.openReady());
        const auto logged = [&folder] {
            // The file is opened afresh for each poll because the dialog goes on writing to it.
            // While it does not exist yet the answer is empty and the polling continues.
            QFile log(folder.path() + "/trim_log.txt");
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        // Each report on a line of its own: a report without its line end gets one.
        QTRY_COMPARE(logged(), QByteArray("probing movie.mp4\nopening movie.mp4\n25 fps\n"));
    }
    BqSettings::instance()->setApplicationParam("Debug/TestOutputDir", QString());
    DialogFixture quiet(m_dir.path());
    quiet.control.logLines = {"nowhere"};
    // The engine reports a line here too, but with the setting empty there is no folder to write
    // to and no log file may appear.
    QVERIFY(quiet.openReady());
    QVERIFY(!QFile::exists(m_dir.path() + "/trim_log.txt"));
}

void TestTrimEditDialog::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result"); // -1: still open
    QTest::addColumn<int>("questions");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int cancel = QMessageBox::Cancel;
    QTest::newRow("OK, unchanged") << "ok" << false << no << 1 << 0;
    QTest::newRow("OK, changed") << "ok" << true << no << 1 << 0;
    QTest::newRow("Cancel, unchanged") << "cancel" << false << yes << 0 << 0;
    QTest::newRow("Cancel, changed, Yes") << "cancel" << true << yes << 1 << 1;
    QTest::newRow("Cancel, changed, No") << "cancel" << true << no << 0 << 1;
    QTest::newRow("Cancel, changed, Cancel") << "cancel" << true << cancel << -1 << 1;
    QTest::newRow("Escape, changed, Cancel") << "escape" << true << cancel << -1 << 1;
    QTest::newRow("close button, changed, No") << "close" << true << no << 0 << 1;
    // No segment is touched; ticking the merge box alone counts as a change and brings up the
    // question.
    QTest::newRow("close button, merge checked, Yes") << "merge" << false << yes << 1 << 1;
}

void TestTrimEditDialog::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(int, questions);
    BqMessageBox::setResponder(
        [answer](const BqMessageBoxRecord &) { return QMessageBox::StandardButton(answer); });
    DialogFixture d(m_dir.path(), 100.4, 10, 10);
    QVERIFY(d.openReady());
    // For an untouched file row the two arguments give opposite answers, so a caller has to choose
    // the right one; the save question follows the first.
    QVERIFY(!d.dialog->isModified(true));
    QVERIFY(d.dialog->isModified(false));
    if (changed) {
        QVERIFY(d.seek(15));
        d.button("btnTrimStart")->click();
    }
    if (how == "merge")
        d.w<QCheckBox>("chkMerge")->setChecked(true);
    QSignalSpy finished(d.dialog.get(), &QDialog::finished);
    closeBy(d, how);
    QCOMPARE(BqMessageBox::records().size(), questions);
    if (questions) {
        const BqMessageBoxRecord question = BqMessageBox::records().first();
        QCOMPARE(question.title, QString("Clip"));
        QCOMPARE(question.text, QString("You have changed some settings, do you want to save?"));
        QCOMPARE(question.defaultButton, QMessageBox::Yes);
        QCOMPARE(question.escapeButton, QMessageBox::Cancel);
    }
    if (result < 0) {
        QVERIFY(d.dialog->isVisible());
        QCOMPARE(finished.count(), 0);
        // It can still be closed afterwards.
        BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
        d.dialog->close();
        // No initialisation is running, so closing completes inside the call and the signal can be
        // counted without waiting.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), 0);
        return;
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), result);
    QVERIFY(!d.dialog->isVisible());
    XqVideoModelItem *clip = nullptr;
    bool isEdit = true;
    // Works after a rejected dialog as well; it is up to the host to look at the result before it
    // asks for the clip.
    QVERIFY(d.dialog->createNewTrimItem(&clip, isEdit, d.f.defaultProfile()));
    // Set to true beforehand so that the check shows the dialog has written it: a clip made from a
    // file row is new and not a change.
    QVERIFY(!isEdit);
    QCOMPARE(trimRangesOf(clip).first().first, changed ? 15.0 : 10.0);
    QCOMPARE(d.f.model.rowCount(), 1);
    // The dialog builds the clip but puts it in no list, so it belongs to the caller, who has to
    // insert or delete it.
    delete clip;
}

void TestTrimEditDialog::clipOpensForAChange()
{
    DialogFixture d(m_dir.path());
    XqTrimItem *clip = d.f.makeClip(d.row, true, {{10, 20}, {30, 40}, {50, 60}});
    QVERIFY(d.f.model.appendTrimItem(clip));
    QVERIFY(d.openReady(clip->item(2)));
    QCOMPARE(d.dialog->editTrimItem(), clip);
    QCOMPARE(d.dialog->editSrcItem(), nullptr);
    // The dialog was opened on the clip's third segment, so that segment is selected and the bar
    // shows its start at 50.
    QCOMPARE(d.dialog->currentSelItemIndex(), 2);
    QVERIFY(d.w<QCheckBox>("chkMerge")->isChecked());
    QVERIFY(!d.dialog->isModified(true));
    QCOMPARE(d.w<BqTrimSeekingBar>("trimSeekingBar")->trimStart(), 50);
    QCOMPARE(d.text("labelPiecesInfo"), QString("3 Segment(s) / Total Duration 00:00:30"));

    d.list()->item(0)->findChild<QToolButton *>("btnPDown")->click();
    QVERIFY(d.dialog->isModified(true));
    d.w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    XqVideoModelItem *changed = nullptr;
    bool isEdit = false;
    QVERIFY(d.dialog->createNewTrimItem(&changed, isEdit, d.f.defaultProfile()));
    QVERIFY(isEdit);
    // Moving the first row down swaps it with the second. The order of the segments is part of the
    // clip, so nothing is sorted by time.
    QCOMPARE(trimRangesOf(changed),
             (QVector<QPair<double, double>> {{30, 40}, {10, 20}, {50, 60}}));
    // Until the host puts it in, the list keeps the old clip as it was.
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{10, 20}, {30, 40}, {50, 60}}));
    QVERIFY(d.f.model.editTrimItem(d.dialog->editTrimItem(), changed));
    QCOMPARE(rootOf(d.f.model)->item(1), changed);
    // The list has taken the changed clip in the old one's place and no longer holds the old one,
    // so the test deletes it. The changed clip now belongs to the list and must not be deleted
    // here.
    delete clip;

    // Opened on the clip row itself, the first segment is selected.
    d.dialog.reset();
    QVERIFY(d.openReady(changed));
    QCOMPARE(d.dialog->currentSelItemIndex(), 0);
}

// Creates the application object that the widgets need. The moc output is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTrimEditDialog)
#include "tst_trimeditdialog.moc"
