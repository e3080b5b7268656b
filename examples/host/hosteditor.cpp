/*
 * Opens the library's modal edit dialog for a row taken from the list or from its context menu.
 * Both ways end in edit(), which builds a new dialog each time. editAndGrab takes the same path:
 * it passes its file name in m_grabFile and reads the outcome from m_grabbed.
 */
#include "hosteditor.h"

#include "hostproperties.h"

#include <XqVideoEditor>

#include <QAction>
#include <QTimer>
#include <QToolBar>

HostEditor::HostEditor(XqVideoModel *model, XqVideoView *view, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_window(window)
{ }

void HostEditor::addActions(QToolBar *tools)
{
    tools->addAction(tr("Edit..."), this, &HostEditor::onEdit);
}

void HostEditor::addMenuEntry(HostProperties *menu)
{
    menu->addEntry(
        tr("Edit..."),
        [this](const QModelIndex &index) {
            // A single kind of edit that the model allows is enough; an index without an item
            // gives false.
            XqVideoModelItem *item = m_model->itemByModelIndex(index);
            return item
                && (m_model->isVideoEditCanPerformed(item) || m_model->isAudioEditCanPerformed(item)
                    || m_model->is3DEditCanPerformed(item));
        },
        [this](const QPersistentModelIndex &row) {
            if (XqVideoModelItem *item = m_model->itemByModelIndex(row))
                edit(item);
        });
}

void HostEditor::onEdit()
{
    XqVideoModelItem *item = m_model->itemByModelIndex(m_view->currentItem());
    if (!item && m_model->rowCount() > 0)
        item = m_model->itemByModelIndex(m_model->index(0, 0));
    if (item)
        edit(item);
}

void HostEditor::edit(XqVideoModelItem *item)
{
    XqVideoEditDialog dialog(m_window);
    dialog.resize(1000, 640);
    // The crop page first; for an item without pictures the panel's own choice stands.
    dialog.init(m_model, m_model->itemIndex(item, 0), XqVideoEditorEx::Page_Crop);
    if (!m_grabFile.isEmpty()) {
        // Shown first, so that the panel lays its viewers out at their real size.
        dialog.show();
        // Started before exec(), which blocks until the dialog closes, so the timer fires inside
        // the dialog's own event loop. With the dialog as its context, the grab is dropped if the
        // dialog is destroyed before the 300 ms are over.
        QTimer::singleShot(300, &dialog, [this, &dialog] {
            m_grabbed = dialog.grab().save(m_grabFile, "PNG");
            dialog.done(QDialog::Rejected);
        });
    }
    dialog.exec();
    const QModelIndex last = dialog.lastEditItem();
    if (last.isValid())
        m_view->setCurrentItem(last);
}

bool HostEditor::editAndGrab(const QString &file)
{
    m_grabFile = file;
    m_grabbed = false;
    onEdit();
    // Cleared so that the next ordinary edit stays open. Without a row to edit, m_grabbed is still
    // false here.
    m_grabFile.clear();
    return m_grabbed;
}
