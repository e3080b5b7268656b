// The edit dialog ("Edit"): the items of the media list on the left, the extended edit
// panel (XqVideoEditorEx) on the right, Restore All, Apply and Close below it.
//
// Host calling order: construct; init(model, index, page) with the item to edit first and
// the page to show (an XqVideoEditorEx::EditPageType); exec(). The start item is bound
// once the dialog's event loop runs. The panel always edits the item selected in the
// list; it works on copies, and the dialog writes them into the item only through the
// panel's save: Apply, or Yes to the question "You have changed some settings, do you
// want to save?" asked before the list switches to another item and before the dialog
// closes (Close, Escape, the window's close button). A save that fails (the item left the
// list, or it refused the settings) is reported by the panel; the dialog then keeps the
// item and its changes: Apply stays enabled, the dialog stays open, the list stays on it.
// exec() answers accepted when the last question was answered Yes, rejected otherwise.
//
// With the product switch "isEditDialogAutoPreview" on, the preview starts by itself one
// second after the last item (or previewed child of a merged item or clip) was loaded.
// The preview's log is appended to "edit_log.txt" in the test output folder
// (BqResourceMgr::testOutputDir) when that folder exists. When the dialog finishes, its
// preview stops.
#pragma once

#include "xqvideoeditor_export.h"

#include <bqdialogbase.h>

#include <QItemSelection>
#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>

class QTimer;
class XqPreviewLog;
class XqVideoModel;
class XqVideoModelItem;

namespace Ui {
class XqVideoEditDialog;
}

class XQVIDEOEDITOR_EXPORT XqVideoEditDialog : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqVideoEditDialog(QWidget *parent = nullptr);
    ~XqVideoEditDialog() override;

    // Shows model's items in the list and binds index's item (1 ms later) on page. False,
    // doing nothing, for a null model.
    bool init(XqVideoModel *model, const QModelIndex &index, int page);
    // The item selected in the list (column 0); the start index when none is.
    QModelIndex lastEditItem() const;
    // The panel's page (0 when none is shown).
    int showPage() const;
    // The preview volume (0 to 100) into volume; answers whether the sound is on.
    bool previewVolume(int &volume);
    void setPreviewVolume(bool soundOn, int volume);
    // Stops the automatic preview's timer and the preview before the dialog finishes.
    void done(int result) override;

public Q_SLOTS:
    void reject() override;
    void onItemChangeAotuPlay();
    void onCurrentSelectChange(const QModelIndex &index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Yes, No or Cancel; No without asking when nothing is unsaved.
    QMessageBox::StandardButton querySavingModification();
    bool initVideoItemView(XqVideoModel *model);

protected Q_SLOTS:
    void onViewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onBtnRestoreAllClicked();
    void onBtnApplyClicked();
    void onBtnCloseClicked();
    void postInit();
    void onGotOutputLog(const QString &text);
    void onEditSettingChanged();
    void onPreviewChildItemChanged();
    void onItemEntered(const QModelIndex &index);
    void onListAboutToChange();
    void onListChanged();

private:
    // Binds item in the panel and sets the buttons as a freshly loaded item has them.
    void loadItem(XqVideoModelItem *item);
    // Restarts the automatic preview's second when the product switch is on.
    void restartAutoPreview();
    // Selects the row of index (its whole row) and makes it current.
    void selectRow(const QModelIndex &index);
    // Scrolls the list to the row of index (its shown name cell).
    void scrollToRow(const QModelIndex &index);
    // Answers the saving question and saves on Yes: false when the user cancelled or the
    // save failed, so the caller keeps the item; *saved tells whether it saved.
    bool settle(bool *saved);
    // The item the panel edits has left the list (its changes can be saved nowhere).
    bool editedItemLeft() const;
    // The row (column 0) of the item the panel edits; invalid once it left the list.
    QModelIndex editedRow() const;

    Ui::XqVideoEditDialog *ui;
    QPointer<XqVideoModel> m_model;
    QPersistentModelIndex m_startIndex;
    int m_startPage = 1;
    QTimer *m_autoPreview;
    XqPreviewLog *m_log;
    // Inside a removal or reset of the list's rows: selection changes are the view's own.
    int m_listChanging = 0;
};
