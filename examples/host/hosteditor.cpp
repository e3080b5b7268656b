#include "hosteditor.h"

#include "hostproperties.h"

#include <XqVideoEditor>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {
// Escape, the window's close button and Close all go through reject(): each asks first.
class EditWindow : public QDialog
{
public:
    using QDialog::QDialog;
    std::function<bool()> mayClose;

    void reject() override
    {
        if (!mayClose || mayClose())
            QDialog::reject();
    }
};
} // namespace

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

bool HostEditor::settleChanges()
{
    if (!m_panel->isParamsChanged())
        return true;
    const QMessageBox::StandardButton answer = BqMessageBox::question(
        m_dialog, tr("Edit"), tr("You have changed some settings, do you want to save?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
        QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // A refused save is reported by the panel; the window stays so nothing is lost.
    return answer == QMessageBox::No || m_panel->saveEditSettings();
}

void HostEditor::edit(XqVideoModelItem *item)
{
    EditWindow dialog(m_window);
    dialog.mayClose = [this] { return settleChanges(); };
    dialog.setWindowTitle(tr("Edit"));
    m_dialog = &dialog;
    auto *layout = new QVBoxLayout(&dialog);
    m_panel = new XqVideoEditorEx(&dialog);
    layout->addWidget(m_panel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close);
    layout->addWidget(buttons);
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setEnabled(false);

    connect(m_panel, &XqVideoEditorEx::editSettingChanged, &dialog,
            [this] { m_apply->setEnabled(m_panel->isParamsChanged()); });
    connect(m_apply, &QPushButton::clicked, &dialog, [this] {
        if (m_panel->saveEditSettings())
            m_apply->setEnabled(false);
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(m_panel, &XqVideoEditorEx::currentSelectChange, &dialog,
            [this](const QModelIndex &index) {
                XqVideoModelItem *next = m_model->itemByModelIndex(index);
                if (!next || !settleChanges())
                    return;
                m_panel->stopAndReleasePreview();
                m_panel->setEditItem(next);
                m_apply->setEnabled(false);
                m_view->setCurrentItem(index);
            });

    m_panel->setEditItem(item);
    if (!m_grabFile.isEmpty()) {
        // Shown first, so that the panel lays its viewers out at their real size.
        dialog.show();
        m_panel->setEditItem(item);
        m_panel->showPageByType(XqVideoEditorEx::Page_Crop);
        QTimer::singleShot(300, &dialog, [this, &dialog] {
            m_grabbed = dialog.grab().save(m_grabFile, "PNG");
            dialog.done(QDialog::Rejected);
        });
    }
    dialog.exec();
    m_panel->stopAndReleasePreview();
    m_panel = nullptr;
}

bool HostEditor::editAndGrab(const QString &file)
{
    m_grabFile = file;
    m_grabbed = false;
    onEdit();
    m_grabFile.clear();
    return m_grabbed;
}
