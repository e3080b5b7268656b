// The example host's preview: the library's player in a panel beside the list.
//
// The player follows the list's selection (one selected row becomes its item); the play
// control on a row's thumbnail plays that row, and pressing it again on the playing row
// pauses it. The status bar says what the player does.
#pragma once

#include <QObject>

#include <XqVideoEditor>

#include <QPointer>

class QMainWindow;
class QStatusBar;

class HostPlayer : public QObject
{
    Q_OBJECT
public:
    // Puts the player in a panel at the right of window, which it belongs to.
    HostPlayer(XqVideoView *view, QMainWindow *window);

    XqVideoPlayer *player() const { return m_player; }
    // Screenshot mode: selects the first row that can be played, plays it and waits (at most
    // timeoutMs) until the player shows its pictures a moment. Returns whether it played.
    bool playFirstRow(int timeoutMs);

private Q_SLOTS:
    void followSelection();
    void playCurrent();

private:
    XqVideoView *m_view;
    XqVideoPlayer *m_player;
    QStatusBar *m_status;
    QPointer<XqVideoModelItem> m_shown; // the item the player was given
};
