// "Clip..." in the context menu of the example host's rows: opens the library's clip dialog on
// the row (a file, title, track, or a segment of a clip to change that clip) and puts the
// result into the list, as a new clip after the rows or in place of the clip it changes.
//
// The entry is enabled where the model lets a row be cut (XqVideoModel::isTrimCanPerformed).
// The clip converts with the row's own profile, or the host's profile for new files when the
// row has none.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <functional>

class HostProperties;
class QPersistentModelIndex;
class XqVideoView;

class HostClip : public QObject
{
    Q_OBJECT
public:
    // Adds the entry to the rows' menu; lives as a child of the view.
    HostClip(XqVideoView *view, HostProperties *menu, std::function<QModelIndex()> newFileProfile);

    // Runs the dialog on the row and inserts what it built; false when nothing changed.
    bool openClip(const QPersistentModelIndex &row);
    // Screenshot mode: opens the dialog on the first row, waits (at most timeoutSeconds) for
    // its preview's first frame, splits the segment at the middle of the source, renders the
    // dialog into file and closes it without changing the list.
    bool grabFirstRow(const QString &file, int timeoutSeconds);

private:
    XqVideoView *m_view;
    std::function<QModelIndex()> m_newFileProfile;
};
