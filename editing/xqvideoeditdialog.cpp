/*
 * Runs an edit panel beside a list of the model's items and decides when the panel may move to
 * another item, save or close. init() keeps the model and the starting place and leaves the
 * loading to postInit(), run from the event loop. After that a selection in the list, a close or a
 * reject first passes settle(), which asks about unsaved changes and can stop the step. loadItem()
 * then gives the panel its item and restarts the delay before an automatic preview. While rows are
 * being removed or the model is reset, a counter keeps selection changes from counting as
 * switches.
 */
#include "xqvideoeditdialog.h"

#include "ui_xqvideoeditdialog.h"
#include "xqeditdialogvideoview.h"
#include "xqpreviewlog.h"
#include "xqvideoedititemdelegate.h"
#include "xqvideoeditorex.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqmessagebox.h>
#include <bqproductinfo.h>
#include <bqresourcemgr.h>
#include <hostkitstyle.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QSlider>
#include <QTimer>
#include <QToolTip>

namespace {
const char *const kAutoPreviewSwitch = "isEditDialogAutoPreview";
constexpr int kAutoPreviewDelayMs = 1000;

bool isAutoPreviewOn()
{
    return BqProductInfo::instance()->isSwitchOn(QString::fromLatin1(kAutoPreviewSwitch));
}
} // namespace

XqVideoEditDialog::XqVideoEditDialog(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqVideoEditDialog)
    , m_autoPreview(new QTimer(this))
    , m_log(new XqPreviewLog)
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XqVideoEditDialog"));
    Hostkit::customStyleNoEtchWin8(ui->bqDialogExClient);
    // Both buttons stay off until loadItem() knows whether there is an editable item.
    ui->btnApply->setEnabled(false);
    ui->btnRestoreAll->setEnabled(false);
    m_log->open(BqResourceMgr::instance()->testOutputDir(), QStringLiteral("edit_log.txt"));

    connect(ui->btnRestoreAll, &QPushButton::clicked, this,
            &XqVideoEditDialog::onBtnRestoreAllClicked);
    connect(ui->btnApply, &QPushButton::clicked, this, &XqVideoEditDialog::onBtnApplyClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &XqVideoEditDialog::onBtnCloseClicked);
    XqVideoEditorEx *panel = ui->frmEditor;
    connect(panel, &XqVideoEditorEx::gotOutputLog, this, &XqVideoEditDialog::onGotOutputLog);
    connect(panel, &XqVideoEditorEx::editSettingChanged, this,
            &XqVideoEditDialog::onEditSettingChanged);
    connect(panel, &XqVideoEditorEx::previewchilditemchanged, this,
            &XqVideoEditDialog::onPreviewChildItemChanged);
    connect(panel, &XqVideoEditorEx::currentSelectChange, this,
            &XqVideoEditDialog::onCurrentSelectChange);

    // Restarted by every load while automatic preview is on, stopped at its first timeout.
    m_autoPreview->setObjectName(QStringLiteral("autoPreviewTimer"));
    connect(m_autoPreview, &QTimer::timeout, this, &XqVideoEditDialog::onItemChangeAotuPlay);

    postCreateDerivedDialog(true, false, nullptr);
}

XqVideoEditDialog::~XqVideoEditDialog()
{
    m_log->close();
    delete m_log;
    delete ui;
}

// ---- Start ----------------------------------------------------------------------------

bool XqVideoEditDialog::init(XqVideoModel *model, const QModelIndex &index, int page)
{
    if (!model)
        return false;
    // The previous model's row and reset signals must no longer reach this dialog, where they
    // would change m_listChanging for a list that is not shown.
    if (m_model && m_model != model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    initVideoItemView(model);
    m_startIndex = index;
    m_startPage = page;
    // The rest waits for the event loop, so the caller gets its answer before an item is loaded.
    QTimer::singleShot(1, this, &XqVideoEditDialog::postInit);
    return true;
}

bool XqVideoEditDialog::initVideoItemView(XqVideoModel *model)
{
    XqEditDialogVideoView *view = ui->videoItemView;
    view->header()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows leaving the list move the view's selection: that is no switch by the user. Told
    // before the view and its selection model, which connect when they take the model.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &XqVideoEditDialog::onListAboutToChange, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &XqVideoEditDialog::onListAboutToChange, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &XqVideoEditDialog::onListChanged,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &XqVideoEditDialog::onListChanged,
            Qt::UniqueConnection);
    view->setModel(model);
    // The view is asked which model it holds, and the column and tooltip setup is skipped when it
    // did not take this one.
    if (view->videoModel() != model)
        return false;

    // The host's list view has the model show its name column (XqVideoView::setModel).
    const int nameColumn = model->keyColumn(XqVideoModelItem::xqvideo_column_name);
    if (nameColumn >= 0) {
        auto *delegate = new XqVideoEditItemDelegate(this);
        delegate->setView(view);
        view->setItemDelegateForColumn(nameColumn, delegate);
    }
    // Without mouse tracking the view sends entered() only while a mouse button is down, and the
    // name tooltips would not follow the pointer.
    view->setMouseTracking(true);
    connect(view, &QAbstractItemView::entered, this, &XqVideoEditDialog::onItemEntered,
            Qt::UniqueConnection);
    // A column can have been hidden or shown by an earlier setup, so each one is set explicitly
    // and just the name stays visible.
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnHidden(column, column != nameColumn);
    view->collapseAll();
    // Only the top rows are opened: their children show, while deeper levels stay collapsed.
    for (int row = 0; row < model->rowCount(); ++row)
        view->expand(model->index(row, 0));
    return true;
}

void XqVideoEditDialog::postInit()
{
    if (!m_model)
        return;
    XqEditDialogVideoView *view = ui->videoItemView;
    scrollToRow(m_startIndex);
    // The item is loaded before its row is selected and before the selection signal is connected,
    // so opening the dialog asks no question and loads the item once.
    loadItem(m_model->itemByModelIndex(m_startIndex));

    // The start selection does not pass through the switch.
    if (QItemSelectionModel *selection = view->selectionModel()) {
        selectRow(m_startIndex);
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                &XqVideoEditDialog::onViewSelectionChanged, Qt::UniqueConnection);
    }
    // The page comes last, once the panel has its item. A page the panel has not enabled is left
    // out, and the panel stays on the page it chose.
    if (ui->frmEditor->isPageEnabled(m_startPage))
        ui->frmEditor->showPageByType(m_startPage);
}

// Gives the panel a new item, which may be null; both buttons are then off. The caller must have
// settled the old item's changes first, because nothing here asks about them.
void XqVideoEditDialog::loadItem(XqVideoModelItem *item)
{
    ui->frmEditor->setEditItem(item);
    restartAutoPreview();
    // One kind of editing is enough for Restore All: an item that allows only audio editing still
    // gets the button.
    const bool editable = item && m_model
        && (m_model->is3DEditCanPerformed(item) || m_model->isVideoEditCanPerformed(item)
            || m_model->isAudioEditCanPerformed(item));
    ui->btnRestoreAll->setEnabled(editable);
    ui->btnApply->setEnabled(false);
}

void XqVideoEditDialog::restartAutoPreview()
{
    // Starting a running timer begins its delay again. Loads at 0 and 600 ms therefore give one
    // preview at 1600 ms, and stepping quickly through the list does not start a preview for each
    // row.
    if (isAutoPreviewOn())
        m_autoPreview->start(kAutoPreviewDelayMs);
}

// Once postInit() has connected the selection signal, a selection made here reaches
// onViewSelectionChanged() just as a click does. Selecting the row of the panel's own item ends
// there; another row is a real switch, with its question about unsaved changes.
void XqVideoEditDialog::selectRow(const QModelIndex &index)
{
    QItemSelectionModel *selection = ui->videoItemView->selectionModel();
    if (!selection)
        return;
    // An invalid index means no row, as editedRow() answers for an item that has left the model.
    if (!index.isValid()) {
        selection->clearSelection();
        return;
    }
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void XqVideoEditDialog::scrollToRow(const QModelIndex &index)
{
    const int nameColumn = m_model ? m_model->keyColumn(XqVideoModelItem::xqvideo_column_name) : -1;
    // The index may lie in a hidden column, so the view is sent to the name cell of the same row.
    if (index.isValid() && nameColumn >= 0)
        ui->videoItemView->scrollTo(index.sibling(index.row(), nameColumn),
                                    QAbstractItemView::EnsureVisible);
}

// ---- Queries --------------------------------------------------------------------------

QModelIndex XqVideoEditDialog::lastEditItem() const
{
    const QItemSelectionModel *selection = ui->videoItemView->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows(0) : QModelIndexList();
    // With nothing selected, the row the dialog was opened for is the answer.
    return rows.isEmpty() ? QModelIndex(m_startIndex) : rows.first();
}

int XqVideoEditDialog::showPage() const
{
    return ui->frmEditor->currentPageType();
}

bool XqVideoEditDialog::previewVolume(int &volume)
{
    return ui->frmEditor->previewVolume(volume);
}

void XqVideoEditDialog::setPreviewVolume(bool soundOn, int volume)
{
    XqVideoEditorEx *panel = ui->frmEditor;
    // The controls are found by their object names, so renaming one in the panel's form turns this
    // method into one that does nothing. All three are needed before any is touched.
    auto *slider = panel->findChild<QSlider *>(QStringLiteral("previewVolume"));
    auto *speakerOn = panel->findChild<QAbstractButton *>(QStringLiteral("btnSpeakerOn"));
    auto *speakerOff = panel->findChild<QAbstractButton *>(QStringLiteral("btnSpeakerOff"));
    if (!slider || !speakerOn || !speakerOff)
        return;
    slider->setValue(volume);
    speakerOn->setVisible(soundOn);
    speakerOff->setVisible(!soundOn);
    slider->setEnabled(soundOn);
    // Called directly because the slider reports only a changed value: switching the sound off at
    // the same level would otherwise go unnoticed by the panel.
    panel->onPreviewVolumeChanged();
}

bool XqVideoEditDialog::editedItemLeft() const
{
    // Also true when the panel has no item or the dialog no model.
    return !editedRow().isValid();
}

QModelIndex XqVideoEditDialog::editedRow() const
{
    XqVideoModelItem *item = ui->frmEditor->editItem();
    // The model is asked whether it still holds the item before the item is used for an index,
    // since the panel can keep one that has left the list.
    return item && m_model && m_model->isItemValid(item) ? m_model->itemIndex(item, 0)
                                                         : QModelIndex();
}

// ---- Switching items ------------------------------------------------------------------

void XqVideoEditDialog::onViewSelectionChanged(const QItemSelection &selected,
                                               const QItemSelection &)
{
    // An empty selection is no switch: the panel keeps its item when the list is cleared. A change
    // while rows are leaving is passed over too, and onListChanged() puts the selection right
    // afterwards.
    if (selected.isEmpty() || !m_model || m_listChanging > 0)
        return;
    const QModelIndex next = selected.indexes().first();
    XqVideoModelItem *item = m_model->itemByModelIndex(next);
    XqVideoEditorEx *panel = ui->frmEditor;
    if (item == panel->editItem())
        return;

    bool saved = false;
    // Asked while the panel still holds the old item; after loadItem() there would be nothing left
    // to save it from.
    if (!settle(&saved)) {
        // Cancelled, or the save failed: the list goes back to the item the panel keeps
        // (that selection comes back here and finds the panel's own item).
        selectRow(editedRow());
        return;
    }
    // The old item's preview is ended before the panel gets the next item, so it does not play on
    // under the new settings.
    panel->stopAndReleasePreview();
    loadItem(item);
}

void XqVideoEditDialog::onListAboutToChange()
{
    // A counter and not a flag, because changes can overlap: after two starts the first end leaves
    // 1, and the selection stays blocked until the second.
    ++m_listChanging;
}

void XqVideoEditDialog::onListChanged()
{
    // Held at zero for an end whose start was not heard. At -1 the next start would only reach 0,
    // and the selection would not be blocked during that change.
    if (m_listChanging > 0)
        --m_listChanging;
    if (m_listChanging > 0 || !m_model || !ui->videoItemView->selectionModel())
        return;
    // The list shows the item the panel edits, or nothing once that item has left it (its
    // unsaved changes stay in the panel, and Apply says they can no longer be saved).
    const QModelIndex row = editedRow();
    // This runs with the counter back at 0, so the selection is handled normally: the edited row
    // is the panel's own item, and a cleared list gives an empty selection. Neither loads
    // anything.
    if (!row.isValid() || row != lastEditItem())
        selectRow(row);
}

void XqVideoEditDialog::onCurrentSelectChange(const QModelIndex &index)
{
    if (!ui->videoItemView->selectionModel() || !index.isValid())
        return;
    // This goes through the same switch as a click, so a cancelled question sends the selection
    // back to the edited row.
    selectRow(index);
    scrollToRow(index);
}

// ---- Saving and closing ---------------------------------------------------------------

QMessageBox::StandardButton XqVideoEditDialog::querySavingModification()
{
    // Unchanged settings count as an answer of No, so the callers go on without a message box.
    if (!ui->frmEditor->isParamsChanged())
        return QMessageBox::No;
    return BqMessageBox::question(this, tr("Edit"),
                                  tr("You have changed some settings, do you want to save?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes, QMessageBox::Cancel);
}

// Answers whether the caller may go on; *saved tells whether this call wrote the settings. Yes
// with a good save gives true and saved, No gives true and not saved, and Cancel or a refused save
// gives false and not saved.
bool XqVideoEditDialog::settle(bool *saved)
{
    *saved = false;
    switch (querySavingModification()) {
    case QMessageBox::Yes:
        // A refused save is reported by the panel; the item keeps its changes.
        *saved = ui->frmEditor->saveEditSettings();
        // The changes are still in the panel, so Apply is offered for another try.
        if (!*saved)
            ui->btnApply->setEnabled(true);
        return *saved;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void XqVideoEditDialog::reject()
{
    bool saved = false;
    if (!settle(&saved))
        return;
    // The dialog ends as accepted when this question led to a save, and as rejected when nothing
    // had changed or the user chose No.
    if (saved)
        accept();
    else
        BqDialogBase::reject();
}

void XqVideoEditDialog::closeEvent(QCloseEvent *event)
{
    bool saved = false;
    if (!settle(&saved)) {
        event->ignore();
        return;
    }
    if (saved) {
        // The close event is refused because accept() ends the dialog itself, with the accepted
        // result.
        event->ignore();
        accept();
        return;
    }
    event->accept();
    // The base class is called by name: this class's own reject() would ask about the same changes
    // a second time.
    BqDialogBase::reject();
}

// QDialog's accept() and reject() both end in done(), so the timer and the preview are stopped
// here once for every way of finishing.
void XqVideoEditDialog::done(int result)
{
    // Nothing plays behind a finished dialog, and no second-old load starts a preview.
    m_autoPreview->stop();
    ui->frmEditor->stopAndReleasePreview();
    BqDialogBase::done(result);
}

// ---- Buttons, timer and the panel's signals --------------------------------------------

void XqVideoEditDialog::onBtnApplyClicked()
{
    // An item that left the list is saved too, so that the panel says why it cannot be.
    if (!ui->frmEditor->isParamsChanged() && !editedItemLeft())
        return;
    // Apply stays enabled after a refused save, so the user can try again.
    if (ui->frmEditor->saveEditSettings())
        ui->btnApply->setEnabled(false);
}

void XqVideoEditDialog::onBtnRestoreAllClicked()
{
    ui->frmEditor->onAllSettingReset();
}

void XqVideoEditDialog::onBtnCloseClicked()
{
    reject();
}

// Apply is worked out anew at each change, so setting a value back to the item's own turns it off
// again. An item that has left the list keeps an enabled Apply as it is but does not switch on a
// disabled one.
void XqVideoEditDialog::onEditSettingChanged()
{
    // Changes made to an item that left the list keep Apply, which reports the loss.
    ui->btnApply->setEnabled(ui->frmEditor->isParamsChanged()
                             || (ui->btnApply->isEnabled() && editedItemLeft()));
}

void XqVideoEditDialog::onPreviewChildItemChanged()
{
    // Another child is another picture to show, so it gets the same delay as a newly loaded item.
    restartAutoPreview();
}

void XqVideoEditDialog::onItemChangeAotuPlay()
{
    // A QTimer repeats unless told otherwise; without this stop the preview would be started anew
    // every second.
    if (m_autoPreview->isActive())
        m_autoPreview->stop();
    ui->frmEditor->startPreview();
}

void XqVideoEditDialog::onItemEntered(const QModelIndex &index)
{
    XqVideoModelItem *item = m_model ? m_model->itemByModelIndex(index) : nullptr;
    if (!item)
        return;
    // Qt does not move a tooltip that already shows the same text, so two neighbouring rows of the
    // same name need the old tip hidden first.
    QToolTip::hideText();
    QToolTip::showText(QCursor::pos(), item->name());
}

void XqVideoEditDialog::onGotOutputLog(const QString &text)
{
    m_log->append(text);
}

void XqVideoEditDialog::changeEvent(QEvent *event)
{
    BqDialogBase::changeEvent(event);
    // These texts are set again by hand because tr() gives a translation only at the moment it is
    // called.
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Edit"));
        ui->btnRestoreAll->setText(tr("Restore All"));
        ui->btnApply->setText(tr("Apply"));
        ui->btnClose->setText(tr("Close"));
    }
}
