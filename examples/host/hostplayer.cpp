/*
 * Docks a preview player at the right of the host window and keeps its item in step with the
 * list's selection. A selection change reaches followSelection(), which hands the current row to
 * the player unless it holds that item already; a play request repeats that step before it starts
 * the preview. The player's own signals come back as short status bar messages. playFirstRow()
 * goes the same way without a user and waits in event loops of its own.
 */
#include "hostplayer.h"

#include <XqVideoEditor>

#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

HostPlayer::HostPlayer(XqVideoView *view, QMainWindow *window)
    : QObject(window)
    , m_view(view)
    , m_player(new XqVideoPlayer)
    , m_status(window->statusBar())
{
    auto *dock = new QDockWidget(tr("Preview"), window);
    dock->setObjectName(QStringLiteral("previewDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // The player names itself ("Preview"): the panel needs no title of its own.
    dock->setTitleBarWidget(new QWidget(dock));
    // The player was made without a parent; setWidget() gives it to the dock, which belongs to the
    // window.
    dock->setWidget(m_player);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    // The list keeps the room it had: the window grows by the panel, at its minimum too.
    const int panel = dock->minimumSizeHint().width()
        + window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, window);
    window->setMinimumWidth(window->minimumWidth() + panel);
    // Example: a window 1000 wide with a panel of 300 asks for 1000 + 420 = 1420, and a screen
    // 1366 wide cuts that to 1366. The raised minimum is applied last, so it wins even over the
    // screen's width.
    int width = window->width() + std::max(panel, 420);
    if (QScreen *screen = window->screen())
        width = std::min(width, screen->availableGeometry().width());
    window->resize(std::max(width, window->minimumWidth()), window->height());

    connect(view, &XqVideoView::selectedItemsChanged, this, &HostPlayer::followSelection);
    connect(view, &XqVideoView::triggerCurItemPlay, this, &HostPlayer::playCurrent);
    connect(view, &XqVideoView::triggerCurItemPause, m_player, &XqVideoPlayer::pausePreview);
    connect(m_player, &XqVideoPlayer::previewStarted, this,
            [this] { m_status->showMessage(tr("Playing"), 2000); });
    connect(m_player, &XqVideoPlayer::previewPaused, this,
            [this] { m_status->showMessage(tr("Paused"), 2000); });
    connect(m_player, &XqVideoPlayer::previewStopped, this, [this](bool error) {
        m_status->showMessage(error ? tr("The preview stopped: the file cannot be played.")
                                    : tr("Stopped"),
                              error ? 6000 : 2000);
    });
}

void HostPlayer::followSelection()
{
    const QModelIndex current = m_view->currentItem();
    XqVideoModel *model = m_view->xqVideoModel();
    // The row the player has already stays playing; another row (or none) becomes its item.
    if (model && model->itemByModelIndex(current) == m_shown)
        return;
    // The QPointer turns null when the item is deleted, so a new item at the same address is not
    // taken for the old one.
    m_shown = model ? model->itemByModelIndex(current) : nullptr;
    m_player->setCurrentItem(current);
}

void HostPlayer::playCurrent()
{
    followSelection();
    m_player->startPreview();
}

bool HostPlayer::playFirstRow(int timeoutMs)
{
    XqVideoModel *model = m_view->xqVideoModel();
    if (!model)
        return false;
    // Stops at the first top-level row with an input: if that one does not start, later rows are
    // not tried.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        XqVideoModelItem *item = model->itemByModelIndex(index);
        if (!item || !item->input())
            continue;
        m_view->selectItem(index);
        followSelection();
        QEventLoop wait;
        bool started = false;
        const auto c = connect(m_player, &XqVideoPlayer::previewStarted, &wait, [&] {
            started = true;
            wait.quit();
        });
        QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
        m_player->startPreview();
        // The start may be signalled before startPreview() returns. quit() has no effect on a loop
        // that is not running yet, so exec() would then sit until the timeout.
        if (!started)
            wait.exec();
        disconnect(c);
        if (!started)
            return false;
        // A moment of pictures, then the picture is taken while it plays.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A preview that started but ended within the 700 ms counts as not played.
        return m_player->playerState() == XqVideoPlayer::Player_Playing;
    }
    return false;
}
