// The context menu of the example host's rows: "Properties..." shows the row's item in
// the library's property dialog, from which the user can export "property.txt".
//
// The view selects the row under the pointer before it asks for the menu, so the menu
// always belongs to the row that was clicked. Rows without an input record of their
// own (a CUE sheet, a disc, a clip folder) offer the entry disabled. Other parts of the host
// add their own entries below it (addEntry); an entry runs once the menu has closed.
#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QPoint;
class XqVideoView;

class HostProperties : public QObject
{
    Q_OBJECT
public:
    // Gives the view's rows the menu; lives as a child of the view.
    explicit HostProperties(XqVideoView *view);

    // A further entry: applies(index) enables it for the row, run(row) does it.
    void addEntry(const QString &text, std::function<bool(const QModelIndex &)> applies,
                  std::function<void(const QPersistentModelIndex &)> run);

private Q_SLOTS:
    void onContextMenu(const QPoint &pos);

private:
    struct Entry
    {
        QString text;
        std::function<bool(const QModelIndex &)> applies;
        std::function<void(const QPersistentModelIndex &)> run;
    };

    XqVideoView *m_view;
    QList<Entry> m_entries;
};
