// The example host's preview panel: the player follows the list's selection, the play control
// on a row's thumbnail plays that row (and pauses it when it plays), another row's play control
// stops the old row, and the status bar says what happened, a file that cannot play included.
#include "editfixtures.h"
#include "hostplayer.h"

#include <XqVideoEditor>
#include <scriptedpreviewbackend.h>

#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace editfixtures;

namespace {

ScriptedPreviewBackend *backend()
{
    return ScriptedPreviewBackend::lastMade();
}

// The file the last initialised preview plays.
QString playedFile()
{
    ScriptedPreviewBackend *b = backend();
    const CIInputFile *main = b ? b->input.GetMainInput() : nullptr;
    return main ? main->pathName() : QString();
}

} // namespace

class TestHostPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void thumbnailPlayControlPlaysTheRow();
    void selectionChoosesTheItem();
    void fileThatCannotPlay();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ListFixture> m_list;
    std::unique_ptr<QMainWindow> m_window;
    XqVideoView *m_view = nullptr;
    HostPlayer *m_host = nullptr;
    XqVideoItem *m_rows[2] = {};
};

void TestHostPlayer::init()
{
    ScriptedPreviewScript script;
    script.length = 60; // plays until the test stops it
    ScriptedPreviewBackend::install(script);
    m_dir = std::make_unique<QTemporaryDir>();
    m_list = std::make_unique<ListFixture>(m_dir->filePath(QStringLiteral("profiles")));
    m_window = std::make_unique<QMainWindow>();
    m_view = new XqVideoView;
    m_view->setModel(&m_list->model);
    m_list->model.setXqVideoView(m_view);
    m_window->setCentralWidget(m_view);
    m_host = new HostPlayer(m_view, m_window.get());
    m_rows[0] = m_list->addFile(QStringLiteral("/media/first.mp4"), 30);
    m_rows[1] = m_list->addFile(QStringLiteral("/media/second.mp4"), 30);
}

void TestHostPlayer::cleanup()
{
    m_window.reset();
    m_list.reset();
    ScriptedPreviewBackend::uninstall();
}

void TestHostPlayer::thumbnailPlayControlPlaysTheRow()
{
    QSignalSpy started(m_host->player(), &XqVideoPlayer::previewStarted);
    QSignalSpy paused(m_host->player(), &XqVideoPlayer::previewPaused);
    m_view->triggerItemPlayEvent(m_list->indexOf(m_rows[0]));
    QVERIFY(started.wait(3000));
    QVERIFY2(playedFile().endsWith(QLatin1String("/media/first.mp4")), qPrintable(playedFile()));
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Playing);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Playing"));

    // Its play control again: the row pauses.
    m_view->triggerItemPlayEvent(m_list->indexOf(m_rows[0]));
    QVERIFY(paused.wait(3000));
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Paused);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Paused"));

    // Another row's play control: the old row is stopped, the new one plays.
    m_view->triggerItemPlayEvent(m_list->indexOf(m_rows[1]));
    QVERIFY(started.wait(3000));
    QVERIFY2(playedFile().endsWith(QLatin1String("/media/second.mp4")), qPrintable(playedFile()));
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Playing);
    QCOMPARE(m_host->player()->playerState(), XqVideoPlayer::Player_Playing);
}

void TestHostPlayer::selectionChoosesTheItem()
{
    QSignalSpy started(m_host->player(), &XqVideoPlayer::previewStarted);
    m_view->selectItem(m_list->indexOf(m_rows[1]));
    // Selecting plays nothing; the player's own play button plays the selected row.
    QVERIFY(!started.wait(300));
    QCOMPARE(backend(), nullptr);
    m_host->player()->startPreview();
    QVERIFY(started.wait(3000));
    QVERIFY2(playedFile().endsWith(QLatin1String("/media/second.mp4")), qPrintable(playedFile()));
    // Selecting the row that plays again leaves it playing; another row stops it.
    m_view->selectItem(m_list->indexOf(m_rows[1]));
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Playing);
    m_view->selectItem(m_list->indexOf(m_rows[0]));
    QCOMPARE(m_rows[1]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(m_host->player()->playerState(), XqVideoPlayer::Player_Stopped);
}

void TestHostPlayer::fileThatCannotPlay()
{
    ScriptedPreviewScript script;
    script.initOk = false;
    ScriptedPreviewBackend::install(script);
    QSignalSpy stopped(m_host->player(), &XqVideoPlayer::previewStopped);
    m_view->triggerItemPlayEvent(m_list->indexOf(m_rows[0]));
    QVERIFY(stopped.wait(3000));
    QCOMPARE(stopped.first().first().toBool(), true);
    QCOMPARE(m_rows[0]->playState(), XqVideoModelItem::Play_Stopped);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("The preview stopped: the file cannot be played."));
}

QTEST_MAIN(TestHostPlayer)
#include "tst_hostplayer.moc"
