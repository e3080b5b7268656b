/*
 * Opens the library's edit panel in a modal dialog for one row, from the tool bar, the context
 * menu or the screenshot mode. Tool bar and screenshot mode choose the row in onEdit(); the three
 * ways meet in edit(), which writes into the row only on OK. A set m_grabFile turns the same
 * dialog into one that takes its own picture and closes itself.
 */
#include "hostsimpleeditor.h"

#include "hostproperties.h"

#include <XqVideoEditor>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

HostSimpleEditor::HostSimpleEditor(XqVideoModel *model, XqVideoView *view, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_window(window)
{ }

void HostSimpleEditor::addActions(QToolBar *tools)
{
    tools->addAction(tr("Quick Edit..."), this, &HostSimpleEditor::onEdit);
}

void HostSimpleEditor::addMenuEntry(HostProperties *menu)
{
    menu->addEntry(
        tr("Quick Edit..."), [this](const QModelIndex &index) { return canEdit(index); },
        [this](const QPersistentModelIndex &row) { edit(row); });
}

bool HostSimpleEditor::canEdit(const QModelIndex &row) const
{
    // Merged items and clips keep their edits in their parts, which have rows of their own.
    XqVideoModelItem *item = m_model->itemByModelIndex(row);
    return item && item->input()
        && (m_model->isVideoEditCanPerformed(item) || m_model->isAudioEditCanPerformed(item));
}

// The first row stands in only when no row is current. A current row that cannot be edited is not
// replaced, and nothing opens.
void HostSimpleEditor::onEdit()
{
    QModelIndex row = m_view->currentItem();
    if (!row.isValid() && m_model->rowCount() > 0)
        row = m_model->index(0, 0);
    if (canEdit(row))
        edit(QPersistentModelIndex(row));
}

bool HostSimpleEditor::edit(const QPersistentModelIndex &row)
{
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("hostQuickEdit"));
    dialog.setWindowTitle(tr("Quick Edit"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *panel = new XqVideoEditor(&dialog);
    layout->addWidget(panel, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                             | QDialogButtonBox::RestoreDefaults,
                                         &dialog);
    QPushButton *restoreAll = buttons->addButton(tr("Restore All"), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    // Buttons with the reset role neither accept nor reject the dialog, so both are wired to the
    // panel and the dialog stays open.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, panel,
            &XqVideoEditor::resetCurrentPage);
    connect(restoreAll, &QPushButton::clicked, panel, &XqVideoEditor::resetAll);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    bool written = false;
    // OK is not tied straight to accept(): the edits must reach the row first, and when that fails
    // the dialog stays open and edit() still returns false at the end.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        bool applyToAll = false;
        written = panel->GetEditParams(row, applyToAll);
        if (!written)
            return; // the row left the list meanwhile: nothing to write into
        if (applyToAll)
            m_model->applyEffect2All(m_model->itemByModelIndex(row)->input(), true);
        dialog.accept();
    });

    dialog.resize(760, 620);
    if (!panel->Init(row, XqVideoEditor::Tab_Effect))
        return false;
    if (!m_grabFile.isEmpty()) {
        // Shown first, so that the panel lays its viewers out at their real size.
        dialog.show();
        panel->Init(row, XqVideoEditor::Tab_Crop);
        // Played for a moment, so that both previews show the row's pictures.
        if (auto *play = panel->findChild<QToolButton *>(QStringLiteral("btnPlay")))
            play->click();
        // The timer fires inside exec() below. With the dialog as its context it is dropped if the
        // dialog is destroyed earlier, so the captured reference stays valid. The dialog is
        // rejected, so edit() returns false here and m_grabbed carries the outcome.
        QTimer::singleShot(1500, &dialog, [this, &dialog] {
            m_grabbed = dialog.grab().save(m_grabFile, "PNG");
            dialog.reject();
        });
    }
    dialog.exec();
    return written;
}

bool HostSimpleEditor::editAndGrab(const QString &file)
{
    m_grabFile = file;
    // Reset first, so that a list without an editable row, where no dialog opens, reports false.
    m_grabbed = false;
    onEdit();
    // A name left here would make the next ordinary Quick Edit photograph and close itself.
    m_grabFile.clear();
    return m_grabbed;
}
