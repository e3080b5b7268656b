// The preview player over a list: its forms and their states, the item's range and labels,
// play, pause, step and stop with the play state written into the item, the volume rule
// applied to the record, snapshots through the item, previous and next, the 3D screen table,
// and the orderings that used to break it (an item switch, a host that switches or deletes
// the player inside a stop report, a stop while playing). A scripted backend forces the
// orderings; one test plays generated media through the engine.
#include "editfixtures.h"
#include "xqplaybacksession.h"
#include "xqvideocontrolbar.h"
#include "xqvideoplayer.h"
#include "xqvideoview.h"

#include <mediafixtures.h>
#include <scriptedpreviewbackend.h>

#include "xqffmpegpreviewbackend.h"

#include <Hostkit>
#include <Viewkit>

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace editfixtures;

namespace {

// A player a test can drive through its protected entry points.
class TestPlayer : public XqVideoPlayer
{
public:
    using XqVideoPlayer::controlBar;
    using XqVideoPlayer::fullScreenViewer;
    using XqVideoPlayer::onProgressChanged;
    using XqVideoPlayer::previewWrapper;
    using XqVideoPlayer::showRenderVideoFullScreen;
    using XqVideoPlayer::XqVideoPlayer;
};

// Gives null when there is no such child, and callers such as visibleButtons rely on that. The
// type has to fit as well: the volume sliders, for instance, are looked up under one name with
// different types.
template<typename T = QToolButton> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

// Lists the buttons a user would see, in the fixed order of the table, with "(off)" after a
// disabled one. Names the widget does not have are passed over, so the same helper serves the
// player and its control bar.
QStringList visibleButtons(QWidget *w)
{
    QStringList names;
    for (const char *name :
         {"btnPre", "btnPlay", "btnPause", "btnStepFrame", "btnStop", "btnNext", "btnSnap",
          "btnSnapFolder", "btnThumbnail", "btnSpeakerOn", "btnSpeakerOff", "btnRestore"}) {
        QToolButton *b = child(w, name);
        // isVisibleTo asks whether the button would show if w did, so the player never has to be
        // put on screen for this.
        if (b && b->isVisibleTo(w))
            names << QString::fromLatin1(name) + (b->isEnabled() ? "" : "(off)");
    }
    return names;
}

QString text(QWidget *w, const char *name)
{
    return child<QLabel>(w, name)->text();
}

// The player and its control bar each have a seeking bar under this name, so w decides which one
// is meant.
BqPlaySeekingBar *seekBar(QWidget *w)
{
    return child<BqPlaySeekingBar>(w, "sliderPlayPos");
}

// Asked afresh at each use and not stored, because a later play can bring a new backend. It is
// null when no preview has been started.
ScriptedPreviewBackend *backend()
{
    return ScriptedPreviewBackend::lastMade();
}

// Ends the scripted play, queues what the host does next, then hands the wrapper its stop
// report at once: the host's action runs while the player handles the stop (the player lets
// pending events run half way, as it does when any other event source wakes it).
void stopWithHostInside(QXQPreviewWrapper *wrapper, QObject *host, std::function<void()> action)
{
    // Only queues the stop report for the wrapper; the player hears nothing yet.
    backend()->finishNow(false);
    QMetaObject::invokeMethod(host, std::move(action), Qt::QueuedConnection);
    // Delivers the queued calls of the wrapper and of no other object. The host's action therefore
    // stays in the queue until the player, in the middle of its stop handler, lets events run.
    QCoreApplication::sendPostedEvents(wrapper, QEvent::MetaCall);
}

} // namespace

// init and cleanup run around each test function and each row of its table, so every run begins
// with a new list, view and player and a freshly installed script.
class TstVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void constructionState();
    void noItem();
    void rangeOfTheItem_data();
    void rangeOfTheItem();
    void playPauseAndStop();
    void stopHandlerSendsNoSecondStopToAnIdlePreview();
    void hostPlaysAgainInsideTheStopReport();
    void playAfterStopInitialisesAgain();
    void initialisationSizesAndRecord();
    void soundOnlyItem();
    void failedInitStillSendsPlay();
    void volumeRule_data();
    void volumeRule();
    void barsFollowEachOther();
    void positionLabels_data();
    void positionLabels();
    void seekingBar();
    void snapshots();
    void previousAndNext();
    void screenTable_data();
    void screenTable();
    void renderViewIn3D_data();
    void renderViewIn3D();
    void switchLeavesTheOldItemStopped_data();
    void switchLeavesTheOldItemStopped();
    void hostSwitchesInsideTheStopReport();
    void hostDeletesThePlayerInsideTheStopReport_data();
    void hostDeletesThePlayerInsideTheStopReport();
    void stopPreviewEndsThePlay();
    void itemRemovedWhilePlaying();
    void fullScreenViewerFollowsTheRender();
    void playsGeneratedMedia();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Model, view and player depend on each other in this order, so they are built from the top
    // down and taken apart from the bottom up.
    std::unique_ptr<ListFixture> m_list;
    std::unique_ptr<XqVideoView> m_view;
    std::unique_ptr<TestPlayer> m_player;
    // Plain pointers to rows that belong to the model. They are valid until cleanup or until the
    // row is removed; a test that removes one sets its pointer to null.
    XqVideoItem *m_rows[3] = {};
};

void TstVideoPlayer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ScriptedPreviewScript script;
    // A scripted play lasts one second, long enough to pause or switch in the middle and short
    // enough for a test to wait for its end.
    script.length = 1.0;
    // Installed before the player exists, so that no preview it makes can reach the real engine.
    ScriptedPreviewBackend::install(script);
    m_list = std::make_unique<ListFixture>(m_dir->filePath(QStringLiteral("profiles")));
    m_view = std::make_unique<XqVideoView>();
    // The link is needed both ways: the view shows the model, and the model knows its view.
    m_view->setModel(&m_list->model);
    m_list->model.setXqVideoView(m_view.get());
    // Each file lasts 100.9 seconds. The player counts whole seconds, so the tests expect a bar up
    // to 100 and a total of 00:01:40.
    for (int i = 0; i < 3; ++i)
        m_rows[i] = m_list->addFile(QStringLiteral("/media/clip%1.mp4").arg(i), 100.9);
    m_player = std::make_unique<TestPlayer>();
}

// The player goes first, since it may still hold a row and a running preview, then the view, then
// the list with the model. The scripted backend is taken out last, when no player is left that
// could ask for one.
void TstVideoPlayer::cleanup()
{
    m_player.reset();
    m_view.reset();
    m_list.reset();
    ScriptedPreviewBackend::uninstall();
}

void TstVideoPlayer::constructionState()
{
    TestPlayer &p = *m_player;
    QCOMPARE(p.objectName(), QStringLiteral("XqVideoPlayer"));
    // Without an item only the snapshot folder and the sound can be used; the other visible
    // buttons are off.
    QCOMPARE(visibleButtons(&p),
             QStringList({"btnPre(off)", "btnPlay(off)", "btnStepFrame(off)", "btnStop(off)",
                          "btnNext(off)", "btnSnap(off)", "btnSnapFolder", "btnSpeakerOn"}));
    XqVideoControlBar *bar = p.controlBar();
    // The control bar is a separate widget without a parent. It moves into the full screen viewer
    // when that is shown.
    QVERIFY(!bar->parent());
    QCOMPARE(bar->objectName(), QStringLiteral("XqVideoControlBar"));
    // Unlike the player, the bar shows its Play button as enabled before there is an item. It has
    // no Previous and Next, but has a thumbnail and a restore button.
    QCOMPARE(visibleButtons(bar),
             QStringList({"btnPlay", "btnStepFrame(off)", "btnStop(off)", "btnSnap(off)",
                          "btnSnapFolder", "btnThumbnail(off)", "btnSpeakerOn", "btnRestore"}));
    QCOMPARE(child(&p, "btnSpeakerOn")->toolTip(), QStringLiteral("Mute "));
    QCOMPARE(child(bar, "btnThumbnail")->toolTip(), QStringLiteral("Save snapshot as thumbnail."));
    auto *render = child<BqVideoViewer>(&p, "wdgRender");
    QVERIFY(render->isShowStaticPicture());
    QVERIFY(!child<BqVideoViewer>(&p, "wdgSource")->isVisibleTo(&p));
    auto *volume = child<BqSlider>(&p, "previewVolume");
    QCOMPARE(volume->value(), 100);
    QCOMPARE(volume->maximum(), 100);
    QCOMPARE(seekBar(&p)->maximum(), 100);
    QVERIFY(!seekBar(&p)->isEnabled());
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
    QCOMPARE(p.SetEffectS(nullptr), false);
}

void TstVideoPlayer::noItem()
{
    TestPlayer &p = *m_player;
    // An item is set first, so what follows checks that clearing it resets the buttons, labels and
    // bar, and not just their state after construction.
    QVERIFY(p.setCurrentItem(m_list->indexOf(m_rows[1])));
    QVERIFY(p.setCurrentItem(QModelIndex()));
    QVERIFY(!child(&p, "btnPlay")->isEnabled());
    QVERIFY(!child(&p, "btnPre")->isEnabled());
    QVERIFY(!child(&p, "btnNext")->isEnabled());
    QCOMPARE(text(&p, "labelCurrentTime"), QStringLiteral("00:00:00"));
    QCOMPARE(text(&p, "labelTotalTime"), QStringLiteral("00:00:00"));
    QCOMPARE(seekBar(&p)->minimum(), 0);
    QCOMPARE(seekBar(&p)->maximum(), 100);
    QCOMPARE(seekBar(&p)->value(), 0);
    // With no item, starting does nothing at all: not even a preview is made.
    p.startPreview();
    QVERIFY(!backend()); // nothing was made
    // An index of another model names no item either.
    QStandardItemModel other(2, 1);
    // This index is valid, but it belongs to another model, so the player must not take what is
    // behind it for one of its own rows.
    QVERIFY(p.setCurrentItem(other.index(0, 0)));
    QVERIFY(!child(&p, "btnPlay")->isEnabled());
}

// The usable end is the trim start plus the length, cut to whole seconds: 30 + 10.7 gives 40. A
// length below one second counts as no trim length; the end is then 30 + 100.9, which is held at
// the bar's maximum of 100.
void TstVideoPlayer::rangeOfTheItem_data()
{
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<int>("usableStart");
    QTest::addColumn<int>("usableEnd");
    QTest::newRow("trimmed") << 30.0 << 10.7 << 30 << 40;
    // From the trim start for the whole duration, as far as the bar reaches.
    QTest::newRow("below a second: the whole duration") << 30.0 << 0.9 << 30 << 100;
    QTest::newRow("untrimmed") << 0.0 << 0.0 << 0 << 100;
}

void TstVideoPlayer::rangeOfTheItem()
{
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(int, usableStart);
    QFETCH(int, usableEnd);
    // Written before the player gets the item, because setting the current item is what reads the
    // range into the bars.
    m_rows[0]->input()->trimStart = trimStart;
    m_rows[0]->input()->trimLength = trimLength;
    TestPlayer &p = *m_player;
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    // The total stays the length of the source, whatever the trim range is.
    QCOMPARE(text(&p, "labelTotalTime"), QStringLiteral("00:01:40"));
    // Both bars must carry the same range and start at the trim start, or the full screen controls
    // would show another position than the player.
    for (BqPlaySeekingBar *bar : {seekBar(&p), seekBar(p.controlBar())}) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->minUsablePos(), usableStart);
        QCOMPARE(bar->maxUsablePos(), usableEnd);
        QCOMPARE(bar->value(), int(trimStart));
    }
    QVERIFY(child(&p, "btnPlay")->isEnabled());
    // The first row has nothing before it, so only Next is on.
    QVERIFY(!child(&p, "btnPre")->isEnabled());
    QVERIFY(child(&p, "btnNext")->isEnabled());
}

void TstVideoPlayer::playPauseAndStop()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy paused(&p, &XqVideoPlayer::previewPaused);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    // The middle row, so that Previous and Next are both enabled in the button lists below.
    p.setCurrentItem(m_list->indexOf(m_rows[1]));
    p.startPreview();
    QVERIFY(backend());
    // The backend is initialised and told to play inside startPreview, in this order. The size
    // comes from the recorded parameters, so the check does not depend on the widget's layout.
    QCOMPARE(backend()->calls.mid(0, 2),
             QStringList({QStringLiteral("init %1x%2")
                              .arg(backend()->params.renderView.width())
                              .arg(backend()->params.renderView.height()),
                          "play"}));
    // wait only accepts a signal that comes after it is called. The test thus also shows that the
    // start is reported later through the event loop, not from within startPreview.
    QVERIFY(started.wait(2000));
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Playing);
    // The play state is written into the item too, and at each step it has to match the player's
    // own state.
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Playing);
    // Pause has taken the place of Play, and step, stop and snapshot are now on.
    QCOMPARE(visibleButtons(&p),
             QStringList({"btnPre", "btnPause", "btnStepFrame", "btnStop", "btnNext", "btnSnap",
                          "btnSnapFolder", "btnSpeakerOn"}));
    QVERIFY(child(p.controlBar(), "btnPause")->isVisibleTo(p.controlBar()));
    QVERIFY(seekBar(p.controlBar())->isEnabled());
    // Frames reach the render view.
    QTRY_VERIFY(!child<BqVideoViewer>(&p, "wdgRender")->isShowStaticPicture());

    p.pausePreview();
    QVERIFY(paused.wait(2000));
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Paused);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Paused);
    QVERIFY(child(&p, "btnPlay")->isVisibleTo(&p));

    // Stepping is asked for while paused and reaches the backend as "next" during the click.
    child(&p, "btnStepFrame")->click();
    QVERIFY(backend()->calls.contains(QStringLiteral("next")));

    child(&p, "btnStop")->click();
    QVERIFY(stopped.wait(2000));
    // The argument tells whether the play failed: false after a normal stop, true when the preview
    // could not be initialised.
    QCOMPARE(stopped.first().first().toBool(), false);
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
    QVERIFY(child<BqVideoViewer>(&p, "wdgRender")->isShowStaticPicture());
    QCOMPARE(visibleButtons(&p),
             QStringList({"btnPre", "btnPlay", "btnStepFrame(off)", "btnStop(off)", "btnNext",
                          "btnSnap(off)", "btnSnapFolder", "btnSpeakerOn"}));
    // A stop by the button keeps the wrapper, whereas stopPreview lets go of it.
    QVERIFY(p.previewWrapper()); // kept for the next play
}

void TstVideoPlayer::stopHandlerSendsNoSecondStopToAnIdlePreview()
{
    // A backend that would report a Stop of an idle preview once more shows whether the
    // player sends one from its stop handler.
    ScriptedPreviewScript script;
    // Half a second, so the play ends by itself soon; nobody in this test asks for a stop.
    script.length = 0.5;
    script.stopWhileIdle = true;
    ScriptedPreviewBackend::install(script);
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(stopped.wait(3000)); // the play ends by itself
    // Gives a second report another tenth of a second to arrive. The count and the list of calls
    // then confirm that there was one report and no stop sent to the backend.
    QVERIFY(!stopped.wait(100));
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(backend()->calls.count(QStringLiteral("stop")), 0);
}

void TstVideoPlayer::hostPlaysAgainInsideTheStopReport()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    // The host plays again while the player handles the stop (pending events run in there):
    // the handler's closing Stop must not end that new play.
    bool played = false;
    stopWithHostInside(p.previewWrapper(), this, [&] {
        p.startPreview();
        played = true;
    });
    QCOMPARE(stopped.count(), 1);
    QVERIFY(played);
    // A second initialisation shows that the new play really began. With no "stop" among the
    // calls, the handler of the first play cannot have ended it.
    QCOMPARE(backend()->inits, 2);
    QCOMPARE(backend()->calls.count(QStringLiteral("stop")), 0);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Playing);
    // The report of the second start is still queued at this point and needs the event loop, while
    // the player's own state is Playing already.
    QTRY_COMPARE(started.count(), 2);
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Playing);
}

void TstVideoPlayer::playAfterStopInitialisesAgain()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy paused(&p, &XqVideoPlayer::previewPaused);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    p.pausePreview();
    QVERIFY(paused.wait(2000));
    p.startPreview(); // paused: resumes only
    QVERIFY(started.wait(2000));
    // Resuming from a pause reports a start again but keeps the same initialisation.
    QCOMPARE(backend()->inits, 1);
    QVERIFY(stopped.wait(3000)); // the end
    p.startPreview();
    QVERIFY(started.wait(2000));
    // After the end there is nothing to resume, so the play is initialised a second time.
    QCOMPARE(backend()->inits, 2);
}

void TstVideoPlayer::initialisationSizesAndRecord()
{
    TestPlayer &p = *m_player;
    CIInput *input = m_rows[0]->input();
    AVWaterMark mark;
    QVERIFY(mark.setFile(QStringLiteral("/pictures/logo.png")));
    mark.width = 50;
    input->waterMark = mark;
    // 256 is the full volume in the record. With the slider at 50 the engine must get 256 * 50 /
    // 100 = 128.
    input->effectA.volume = 256;
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    // Set before the start, so the value has to find its way into the record that is handed over
    // at initialisation.
    p.setPreviewVolume(true, 50);
    p.startPreview();
    const XqPreviewInitParams &params = backend()->params;
    // The source view gets an empty size: the player shows the rendered picture only and keeps the
    // source viewer hidden.
    QCOMPARE(params.sourceView, QSize(0, 0));
    auto *render = child<BqVideoViewer>(&p, "wdgRender");
    // The first output keeps the source's size: the stream sizes the rendered view.
    QCOMPARE(params.videoSize, QSize(320, 240));
    // The viewer works out how large a 320 x 240 picture can be shown in it. The engine and the
    // viewer must both be given that same size.
    QCOMPARE(params.renderView, render->calcVideoHint(QSize(320, 240), 0, 0));
    QCOMPARE(render->inputVideoSize(), params.renderView);
    QCOMPARE(params.window, p.window()->winId());
    // The engine heard the player's volume; the item's record is as it was.
    QCOMPARE(backend()->input.effectA.volume, 128);
    // The scaled volume goes into a copy of the record. Written into the item itself, it would
    // change the user's setting and be scaled again at the next play.
    QCOMPARE(input->effectA.volume, 256);
    QCOMPARE(input->waterMark.fileName(), QStringLiteral("/pictures/logo.png"));
    QVERIFY(!render->isShowStaticPicture());
}

void TstVideoPlayer::soundOnlyItem()
{
    XqVideoItem *tone = m_list->addFile(QStringLiteral("/media/tone.mp3"), 10, Mp3Audio, false);
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    p.setCurrentItem(m_list->indexOf(tone));
    p.startPreview();
    const XqPreviewInitParams &params = backend()->params;
    // Without a picture both views are empty and so is the aspect, and the video size is set to
    // 100 x 100.
    QCOMPARE(params.sourceView, QSize(0, 0));
    QCOMPARE(params.renderView, QSize(0, 0));
    QCOMPARE(params.videoSize, QSize(100, 100));
    QCOMPARE(params.aspect, QSize(0, 0));
    QVERIFY(started.wait(2000));
    // Step, snapshot and thumbnail need a frame, so they stay off even while playing. Stop works
    // as usual, and the viewer keeps its static picture.
    QVERIFY(!child(&p, "btnStepFrame")->isEnabled());
    QVERIFY(!child(&p, "btnSnap")->isEnabled());
    QVERIFY(!child(p.controlBar(), "btnThumbnail")->isEnabled());
    QVERIFY(child(&p, "btnStop")->isEnabled());
    QVERIFY(child<BqVideoViewer>(&p, "wdgRender")->isShowStaticPicture());
}

void TstVideoPlayer::failedInitStillSendsPlay()
{
    ScriptedPreviewScript script;
    // The backend refuses to initialise. The player still sends the play, and its failure is what
    // brings the stop report that puts the buttons back.
    script.initOk = false;
    ScriptedPreviewBackend::install(script);
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    // Tried once and not repeated.
    QCOMPARE(backend()->inits, 1);
    // The play that follows the refused Init ends as a failure: the host hears it.
    QVERIFY(stopped.wait(2000));
    QCOMPARE(stopped.first().first().toBool(), true);
    // A play that never began must not be announced as started; the host gets the failed stop
    // alone.
    QCOMPARE(started.count(), 0);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
    QVERIFY(child(&p, "btnPlay")->isVisibleTo(&p));
    QVERIFY(child(&p, "btnPlay")->isEnabled());
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(backend()->calls.count(QStringLiteral("stop")), 0);
}

// The engine's volume is the item's volume times the slider divided by 100, in whole numbers: 300
// * 33 / 100 = 99. With the sound off it is 0, wherever the slider stands.
void TstVideoPlayer::volumeRule_data()
{
    QTest::addColumn<int>("inputVolume");
    QTest::addColumn<int>("slider");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("engine");
    QTest::newRow("full") << 256 << 100 << true << 256;
    QTest::newRow("half") << 256 << 50 << true << 128;
    QTest::newRow("truncated") << 300 << 33 << true << 99;
    QTest::newRow("muted") << 256 << 50 << false << 0;
}

void TstVideoPlayer::volumeRule()
{
    QFETCH(int, inputVolume);
    QFETCH(int, slider);
    QFETCH(bool, soundOn);
    QFETCH(int, engine);
    // The rule is checked on its own first, then through a whole play, so a failure shows whether
    // the sum or its use is wrong.
    QCOMPARE(XqPlaybackSession::previewVolume(inputVolume, slider, soundOn), engine);
    m_rows[0]->input()->effectA.volume = inputVolume;
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.setPreviewVolume(soundOn, slider);
    p.startPreview();
    QCOMPARE(backend()->input.effectA.volume, engine);
    QVERIFY(started.wait(2000));
    // A value the slider cannot have, so it is plain whether previewVolume wrote to its argument.
    // Muting does not lose the slider's position: in the last row it is still 50.
    int value = -1;
    QCOMPARE(p.previewVolume(value), soundOn);
    QCOMPARE(value, slider);
    // Turning the sound back on (or off) goes to the running preview at once.
    if (soundOn)
        child(&p, "btnSpeakerOn")->click();
    else
        child(&p, "btnSpeakerOff")->click();
    // The click has flipped the sound, so the expected value uses the opposite state: "half" goes
    // from 128 to 0, and "muted" from 0 to 128.
    QCOMPARE(backend()->effectA.volume,
             XqPlaybackSession::previewVolume(inputVolume, slider, !soundOn));
    // Each speaker button shows the present state and switches to the other one. The sliders of
    // both bars are disabled while the sound is off.
    QCOMPARE(child(&p, "btnSpeakerOff")->isVisibleTo(&p), soundOn);
    QCOMPARE(child<BqSlider>(&p, "previewVolume")->isEnabled(), !soundOn);
    QCOMPARE(child<QSlider>(p.controlBar(), "previewVolume")->isEnabled(), !soundOn);
    QCOMPARE(m_rows[0]->input()->effectA.volume, inputVolume);
}

void TstVideoPlayer::barsFollowEachOther()
{
    TestPlayer &p = *m_player;
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    // A running preview is needed, because the volume that arrives at the backend is checked after
    // each move.
    p.startPreview();
    auto *mine = child<BqSlider>(&p, "previewVolume");
    auto *bars = child<QSlider>(p.controlBar(), "previewVolume");
    // Moving either slider moves the other and sends the new volume. 256 * 40 / 100 is 102 in
    // whole numbers, and 70 gives 179.
    bars->setValue(40);
    QCOMPARE(mine->value(), 40);
    QCOMPARE(backend()->effectA.volume, 256 * 40 / 100);
    QCOMPARE(mine->toolTip(), QStringLiteral("40%"));
    QCOMPARE(bars->toolTip(), QStringLiteral("40%"));
    // The same in the other direction, from the player's slider to the one on the control bar.
    mine->setValue(70);
    QCOMPARE(bars->value(), 70);
    QCOMPARE(backend()->effectA.volume, 256 * 70 / 100);
}

// The label shows a time of day, so it starts again after 24 hours: 86461 seconds are one day and
// 61 seconds and show as 00:01:01.
void TstVideoPlayer::positionLabels_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("minutes") << 125 << "00:02:05";
    QTest::newRow("a day wraps") << 86400 + 61 << "00:01:01";
}

void TstVideoPlayer::positionLabels()
{
    QFETCH(int, seconds);
    QFETCH(QString, label);
    TestPlayer &p = *m_player;
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    // The progress handler is called directly, with no play running. The position is not held to
    // the item's length: 125 is shown as it is for an item of 100 seconds.
    p.onProgressChanged(seconds);
    QCOMPARE(text(&p, "labelCurrentTime"), label);
    QCOMPARE(text(&p, "labelTotalTime"), QStringLiteral("00:01:40"));
}

void TstVideoPlayer::seekingBar()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    BqPlaySeekingBar *bar = seekBar(&p);
    // Starting a play may seek by itself, so later calls are compared with this number and not
    // with zero.
    const int seeksBefore = int(backend()->calls.filter(QStringLiteral("seek")).size());
    // Values the player sets do not seek.
    p.onProgressChanged(20);
    // Progress moves both bars. If that counted as the user's move, each report would send a seek
    // back to the engine.
    QCOMPARE(bar->value(), 20);
    QCOMPARE(seekBar(p.controlBar())->value(), 20);
    QCOMPARE(int(backend()->calls.filter(QStringLiteral("seek")).size()), seeksBefore);
    // The user's move seeks, once.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    // The key moves the bar one second on, from 20 to 21. The other bar follows without sending a
    // seek of its own, hence exactly one more call.
    QCOMPARE(backend()->calls.filter(QStringLiteral("seek")).last(), QStringLiteral("seek 21"));
    QCOMPARE(int(backend()->calls.filter(QStringLiteral("seek")).size()), seeksBefore + 1);
}

void TstVideoPlayer::snapshots()
{
    TestPlayer &p = *m_player;
    QDir snapshots(BqSettings::instance()->snapshotDir());
    // The folder comes from the settings and may already hold files, so only the increase is
    // checked.
    const int filesBefore = int(snapshots.entryList(QDir::Files).size());
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    const QImage before = m_rows[0]->thumbnail();
    child(p.controlBar(), "btnThumbnail")->click();
    // The request reaches the backend during the click, but the picture comes back later. That is
    // why the thumbnail is waited for below.
    QVERIFY(backend()->calls.contains(QStringLiteral("snap")));
    QTRY_VERIFY(m_rows[0]->thumbnail() != before);
    const QImage asThumbnail = m_rows[0]->thumbnail();
    QCOMPARE(asThumbnail.pixelColor(2, 2), backend()->frameColour());
    // The next plain snapshot is a file only.
    CIEffectV brighter;
    // A brighter picture for the second snapshot. If it looked like the first, a thumbnail
    // overwritten by mistake would go unnoticed.
    brighter.brightness = 60;
    backend()->effectV = brighter;
    child(&p, "btnSnap")->click();
    // Two more files, not one: the snapshot taken for the thumbnail was saved to the folder as
    // well.
    QTRY_COMPARE(int(snapshots.entryList(QDir::Files).size()), filesBefore + 2);
    QCOMPARE(m_rows[0]->thumbnail(), asThumbnail);
}

void TstVideoPlayer::previousAndNext()
{
    TestPlayer &p = *m_player;
    p.setCurrentItem(m_list->indexOf(m_rows[1]));
    QVERIFY(child(&p, "btnPre")->isEnabled());
    QVERIFY(child(&p, "btnNext")->isEnabled());
    // The buttons move the selection in the view, counted from the player's own item. That is
    // still row 1, so Previous after Next gives row 0 and not row 1.
    child(&p, "btnNext")->click();
    QCOMPARE(m_view->currentItem(), m_list->indexOf(m_rows[2]));
    child(&p, "btnPre")->click();
    QCOMPARE(m_view->currentItem(), m_list->indexOf(m_rows[0]));
    // The player keeps its item: the host follows the selection.
    p.setCurrentItem(m_list->indexOf(m_rows[2]));
    // The last row has nothing after it.
    QVERIFY(!child(&p, "btnNext")->isEnabled());
}

// Types 1 and 2 put the two pictures side by side, 3 and 4 one above the other, and the even ones
// of these are half size. The other types in the table show a single picture, so all three flags
// are off.
void TstVideoPlayer::screenTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("topBottom");
    QTest::addColumn<bool>("half");
    QTest::newRow("2D") << 0 << false << false << false;
    QTest::newRow("side by side") << 1 << true << false << false;
    QTest::newRow("side by side, half") << 2 << true << false << true;
    QTest::newRow("top and bottom") << 3 << true << true << false;
    QTest::newRow("top and bottom, half") << 4 << true << true << true;
    QTest::newRow("anaglyph") << 10 << false << false << false;
    QTest::newRow("3D source") << 4097 << false << false << false;
}

void TstVideoPlayer::screenTable()
{
    QFETCH(int, type);
    QFETCH(bool, split);
    QFETCH(bool, topBottom);
    QFETCH(bool, half);
    // Each flag starts at the opposite of what is expected, so a flag the function forgot to write
    // would fail the comparison.
    bool s = !split, t = !topBottom, h = !half;
    XqVideoPlayer::getOutput3DScreenInfo(type, s, t, h);
    QCOMPARE(s, split);
    QCOMPARE(t, topBottom);
    QCOMPARE(h, half);
    XqVideoPlayer::getInput3DScreenInfo(type, s, t, h);
    QCOMPARE(s, split);
}

void TstVideoPlayer::renderViewIn3D_data()
{
    QTest::addColumn<bool>("bit");
    QTest::newRow("3D output on") << true;
    QTest::newRow("3D output off") << false;
}

void TstVideoPlayer::renderViewIn3D()
{
    QFETCH(bool, bit);
    CIInput *input = m_rows[0]->input();
    // Type 2 is side by side at half size, so split and half must be on and top-bottom off, but
    // only while the control bit is set. Without the bit the type stays in the record and has no
    // effect on the viewer.
    input->video3D.outputType = 2;
    input->SetInputControl(bit ? CIInputControl_Video3D : 0);
    TestPlayer &p = *m_player;
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    auto *render = child<BqVideoViewer>(&p, "wdgRender");
    QCOMPARE(render->isSplit(), bit);
    QCOMPARE(render->isHalf(), bit);
    QVERIFY(!render->isTopBottom());
}

// In the third state the play is already over for the backend, but the player still believes it is
// playing. The switch has to close that play as well and may not report it twice.
void TstVideoPlayer::switchLeavesTheOldItemStopped_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("playing") << "playing";
    QTest::newRow("paused") << "paused";
    QTest::newRow("ended, its report not yet delivered") << "ending";
}

void TstVideoPlayer::switchLeavesTheOldItemStopped()
{
    QFETCH(QString, state);
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy paused(&p, &XqVideoPlayer::previewPaused);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    // Turns null when the wrapper is deleted, which happens some time after the switch.
    QPointer<QXQPreviewWrapper> old = p.previewWrapper();
    if (state == QLatin1String("paused")) {
        p.pausePreview();
        QVERIFY(paused.wait(2000));
    } else if (state == QLatin1String("ending")) {
        backend()->finishNow(false); // queued, not yet delivered
    }
    // No event runs between this call and the checks below, so setting the new item must itself
    // stop the old play, write that into the old row and tell the host.
    p.setCurrentItem(m_list->indexOf(m_rows[1]));
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Stopped);
    // The player is stopped too, ready to play the new item; the host heard one stop.
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
    QVERIFY(child(&p, "btnPlay")->isVisibleTo(&p));
    QVERIFY(child(&p, "btnPlay")->isEnabled());
    QVERIFY(!child(&p, "btnStop")->isEnabled());
    QVERIFY(!child(p.controlBar(), "btnPause")->isVisibleTo(p.controlBar()));
    QCOMPARE(stopped.count(), 1);
    // Whatever the old wrapper still had queued reaches nobody, and it goes.
    QTRY_VERIFY(!old);
    // Lets anything that is still queued arrive. A late stop from the old play must neither reach
    // the host nor touch the new row.
    QCoreApplication::processEvents();
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Stopped);
    // The new item plays like any other, and its state goes into its own row and not into the old
    // one.
    p.startPreview();
    QVERIFY(started.wait(2000));
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Playing);
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
}

void TstVideoPlayer::hostSwitchesInsideTheStopReport()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    QPointer<QXQPreviewWrapper> wrapper = p.previewWrapper();
    // The host chooses another item while the player handles the stop (it lets pending
    // events run half way): the wrapper whose signal is being handled must outlive it.
    bool aliveRightAfter = false;
    bool switched = false;
    stopWithHostInside(wrapper, this, [&] {
        p.setCurrentItem(m_list->indexOf(m_rows[2]));
        // Read straight after the switch, while the wrapper's signal is still being handled
        // further up the stack. The switch may only mark the wrapper for later deletion.
        aliveRightAfter = !wrapper.isNull();
        switched = true;
    });
    QCOMPARE(stopped.count(), 1);
    QVERIFY(switched);
    QVERIFY(aliveRightAfter);
    // Back in the event loop the wrapper does go, so nothing is leaked.
    QTRY_VERIFY(!wrapper);
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(m_rows[2]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
}

void TstVideoPlayer::hostDeletesThePlayerInsideTheStopReport_data()
{
    QTest::addColumn<bool>("whileHandling");
    QTest::newRow("in its previewStopped") << false;
    QTest::newRow("while it handles the stop") << true;
}

void TstVideoPlayer::hostDeletesThePlayerInsideTheStopReport()
{
    QFETCH(bool, whileHandling);
    // A player of its own, made with new, because the host deletes it in the middle of a call. The
    // one from init stays idle.
    auto *p = new TestPlayer;
    QSignalSpy started(p, &XqVideoPlayer::previewStarted);
    p->setCurrentItem(m_list->indexOf(m_rows[0]));
    p->startPreview();
    QVERIFY(started.wait(2000));
    QPointer<QXQPreviewWrapper> wrapper = p->previewWrapper();
    QPointer<TestPlayer> player(p);
    // Another listener of the same report, after the player: it still hears it, since the
    // wrapper outlives the signal it is sending.
    int heard = 0;
    // Qt calls slots in the order they were connected, so this one comes after the player's. It is
    // still reached only if the wrapper survives the deletion of the player.
    connect(wrapper, &QXQPreviewWrapper::previewStopped, this, [&] { ++heard; });
    if (whileHandling) {
        // The player is deleted while its stop handler is waiting for events to run. When the
        // handler resumes it must notice this and touch none of its members.
        stopWithHostInside(wrapper, this, [p] { delete p; });
        QVERIFY(!player);
    } else {
        // Here the player is deleted inside its own signal, so after sending previewStopped it
        // must not use itself either.
        connect(p, &XqVideoPlayer::previewStopped, this, [p] { delete p; });
        backend()->finishNow(false);
    }
    QTRY_VERIFY(!player);
    // The report was heard exactly once, although its receiver before this one had been deleted.
    QCOMPARE(heard, 1);
    QTRY_VERIFY(!wrapper);
    if (!whileHandling)
        QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
}

void TstVideoPlayer::stopPreviewEndsThePlay()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    QPointer<QXQPreviewWrapper> wrapper = p.previewWrapper();
    p.stopPreview();
    // stopPreview does all its work before it returns: the wrapper is let go, the backend has had
    // its one stop, the host has been told and the row is marked as stopped.
    QVERIFY(!p.previewWrapper());
    QCOMPARE(backend()->calls.count(QStringLiteral("stop")), 1);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QVERIFY(child(&p, "btnPlay")->isVisibleTo(&p));
    // The wrapper itself is deleted later. The count is checked again after that, to see that its
    // going sends no second report.
    QTRY_VERIFY(!wrapper);
    QCOMPARE(stopped.count(), 1);
    p.stopPreview(); // nothing left to stop
    QCOMPARE(stopped.count(), 1);
}

void TstVideoPlayer::itemRemovedWhilePlaying()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[1]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    QPointer<QXQPreviewWrapper> wrapper = p.previewWrapper();
    XqVideoModelItem *focus = nullptr;
    // Removing the row deletes the item the player is playing. The checks that follow come without
    // an event in between, so the player has to react during the removal.
    QVERIFY(m_list->model.removeIndex(m_list->indexOf(m_rows[1]), focus));
    // The row is gone, so the pointer must not be used again.
    m_rows[1] = nullptr;
    // The player lets go of the deleted item and its play: stopped, nothing to play.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(p.playerState(), XqVideoPlayer::Player_Stopped);
    QVERIFY(!child(&p, "btnPlay")->isEnabled());
    QVERIFY(!child(&p, "btnNext")->isEnabled());
    QTRY_VERIFY(!wrapper);
    // These two calls have no result to check. They pass if neither a late progress report nor a
    // press on Next reaches for the deleted item.
    p.onProgressChanged(3);
    child(&p, "btnNext")->click();
    // The player itself is still usable and takes another row.
    QVERIFY(p.setCurrentItem(m_list->indexOf(m_rows[2])));
    QVERIFY(child(&p, "btnPlay")->isEnabled());
}

void TstVideoPlayer::fullScreenViewerFollowsTheRender()
{
    TestPlayer &p = *m_player;
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(m_rows[0]));
    p.startPreview();
    QVERIFY(started.wait(2000));
    p.showRenderVideoFullScreen();
    BqVideoFullScreenViewer *viewer = p.fullScreenViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    // The viewer is a window of its own without a parent, so it can cover the screen whatever the
    // player is placed in.
    QVERIFY(!viewer->parent());
    // The control bar has moved into the viewer, so play and volume can be used there.
    QCOMPARE(p.controlBar()->window(), viewer);
    QTRY_VERIFY(!viewer->isShowStaticPicture());
    // Restore hides the viewer but leaves the play running.
    child(p.controlBar(), "btnRestore")->click();
    QVERIFY(!viewer->isVisible());
    // Shown again, to see that the end of the scripted play hides it without anyone pressing
    // Restore.
    p.showRenderVideoFullScreen();
    QVERIFY(stopped.wait(3000));
    QVERIFY(!viewer->isVisible()); // a stop hides it
}

void TstVideoPlayer::playsGeneratedMedia()
{
    // The engine's own backend, on a clock four times as fast and without a sound device.
    XqPreviewOptions options;
    options.clockRate = 4;
    options.soundOutput = [] { return nullptr; };
    // Replaces the scripted factory that init installed. It has to happen before the play starts,
    // because the backend is made then. The options are captured by value and so outlive this
    // function.
    QXQPreviewWrapper::setBackendFactory([options] { return new XqFfmpegPreviewBackend(options); });
    MediaFixtures media(m_dir->path());
    const QString file = media.halvesMp4();
    QVERIFY2(!file.isEmpty(), qPrintable(media.lastError()));
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(file, &info));
    // Built by hand and not with addFile, because the item needs the media information read from
    // the real file.
    auto *row = new XqVideoItem(&m_list->model);
    row->inputItem()->loadFromMediaInfo(QStringLiteral("ufile:") + file, info, QImage(), false);
    row->firstOutputItem()->init(m_list->profile(Mp4SameAsSource), QStringLiteral("halves"));
    rootOf(m_list->model)->insertChildItem(row, -1);
    TestPlayer &p = *m_player;
    // Gives the render view a real area before the start, since the size of the picture is worked
    // out from it at initialisation.
    p.resize(480, 400);
    QSignalSpy started(&p, &XqVideoPlayer::previewStarted);
    QSignalSpy stopped(&p, &XqVideoPlayer::previewStopped);
    p.setCurrentItem(m_list->indexOf(row));
    // The sound is muted for this play; the slider stays at 100.
    p.setPreviewVolume(false, 100);
    p.startPreview();
    QVERIFY(started.wait(5000));
    auto *render = child<BqVideoViewer>(&p, "wdgRender");
    QTRY_VERIFY(!render->isShowStaticPicture());
    QCOMPARE(row->playState(), XqVideoModelItem::Play_Playing);
    // Decoding a real file takes longer than a script, so the limits are wider here. The play has
    // to reach its end by itself and without a failure.
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first().first().toBool(), false);
    QCOMPARE(row->playState(), XqVideoModelItem::Play_Stopped);
}

// Supplies main with a QApplication and runs the slots of the class. The include below brings in
// the meta-object code for the class, which lives in this .cpp file.
QTEST_MAIN(TstVideoPlayer)
#include "tst_videoplayer.moc"
