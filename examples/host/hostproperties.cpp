/*
 * Builds the context menu of a list row afresh at each request and runs what the user picks. Other
 * parts of the host register entries through addEntry(); they appear below "Properties..." in the
 * order they were added. The applies function is asked while the menu is built, the run function
 * after it has closed.
 */
#include "hostproperties.h"

#include <XqVideoEditor>

#include <QMenu>
#include <QPersistentModelIndex>

HostProperties::HostProperties(XqVideoView *view)
    : QObject(view)
    , m_view(view)
{
    connect(view, &QWidget::customContextMenuRequested, this, &HostProperties::onContextMenu);
}

void HostProperties::addEntry(const QString &text, std::function<bool(const QModelIndex &)> applies,
                              std::function<void(const QPersistentModelIndex &)> run)
{
    m_entries.append({text, std::move(applies), std::move(run)});
}

void HostProperties::onContextMenu(const QPoint &pos)
{
    XqVideoModel *model = m_view->xqVideoModel();
    // The position is the viewport's, whether the press was on a row control or not.
    const QModelIndex index = m_view->indexAt(pos);
    XqVideoModelItem *item = model ? model->itemByModelIndex(index) : nullptr;
    if (!item)
        return;

    QMenu menu(m_view);
    QAction *properties = menu.addAction(tr("Properties..."));
    properties->setEnabled(item->input() != nullptr);
    // Kept parallel to m_entries, so an action's position finds its entry: the second added entry
    // gives indexOf() 1 and runs m_entries.at(1). "Properties..." is not in this list and gives
    // -1.
    QList<QAction *> entries;
    for (const Entry &entry : m_entries) {
        entries << menu.addAction(entry.text);
        entries.last()->setEnabled(entry.applies(index));
    }
    // The row may go while the menu is open (a loader delivering, a removal).
    const QPersistentModelIndex row(index.sibling(index.row(), 0));
    QAction *chosen = menu.exec(m_view->viewport()->mapToGlobal(pos));
    // exec() returns null when the menu is dismissed, and the persistent index turns invalid when
    // its row was removed meanwhile.
    if (!chosen || !row.isValid())
        return;
    const int entry = entries.indexOf(chosen);
    if (entry >= 0) {
        m_entries.at(entry).run(row);
        return;
    }
    if (chosen != properties)
        return;
    XqVideoItemPropertyDlg dialog(m_view->window());
    dialog.init(row);
    dialog.exec();
}
