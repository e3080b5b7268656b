/*
 * Shows items and their reasons in a two-column table and writes the table's rows to a text file
 * on request. showWithDialog(), registered as the failure-list hook when the static objects are
 * initialized, builds a dialog for each call, fills it and blocks until it is closed. The export
 * reads the table cells and not the stored lists, and asks for the file name through a hook shared
 * by all dialogs.
 */
#include "xqfilecannotconvertdlg.h"

#include "ui_xqfilecannotconvertdlg.h"
#include "xqconversionprompts.h"
#include "xqfailurelist.h"
#include "xqtextexport.h"

#include <bqresourcemgr.h>

#include <QEvent>
#include <QTableWidgetItem>

namespace {
// Shared by all instances and passed to askSaveFileName() on each export, so a hook that is set
// stays in force for later dialogs.
XqFileCannotConvertDlg::SaveFileHook saveFileHook;

void showWithDialog(QWidget *parent, const QString &title, const QString &text,
                    const QStringList &items, const QStringList &reasons)
{
    XqFileCannotConvertDlg dialog(parent);
    // An empty title or text keeps the one the form came with.
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!text.isEmpty())
        dialog.setInfoText(text);
    dialog.setFiles(items, reasons);
    dialog.exec();
}

// The model shows its cannot-convert and profile-failure lists through this dialog as soon
// as the library is loaded.
[[maybe_unused]] const bool g_registered = [] {
    XqConversionPrompts::setFailureListHook(&showWithDialog);
    return true;
}();
} // namespace

XqFileCannotConvertDlg::XqFileCannotConvertDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqFileCannotConvertDlg)
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &XqFileCannotConvertDlg::accept);
    connect(ui->btnExport, &QPushButton::clicked, this, &XqFileCannotConvertDlg::onExport);
    postCreateDerivedDialog(true, false, nullptr);
}

XqFileCannotConvertDlg::~XqFileCannotConvertDlg()
{
    delete ui;
}

void XqFileCannotConvertDlg::setInfoText(const QString &text)
{
    ui->label->setText(text);
}

void XqFileCannotConvertDlg::setFiles(const QStringList &items, const QStringList &reasons)
{
    m_items = items;
    m_reasons = reasons;
    const double zoom = BqResourceMgr::getZoomDPI();
    const int rows = int(m_items.size());

    // The header widens with the digits of the row count: 12 rows take 30, which at a zoom of 1.5
    // becomes 45.
    double headerWidth = 20;
    if (rows >= 10 && rows <= 99)
        headerWidth = 30;
    else if (rows >= 100 && rows <= 999)
        headerWidth = 45;
    XqFailureList::fillTable(ui->tableErrorFiles, m_items, m_reasons, int(zoom * 200),
                             int(zoom * headerWidth));
    // Comes after the fill, because the labels are set only on a table that has its two columns.
    applyHeaderLabels();
}

void XqFileCannotConvertDlg::applyHeaderLabels()
{
    if (ui->tableErrorFiles->columnCount() == 2)
        ui->tableErrorFiles->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
}

void XqFileCannotConvertDlg::setSaveFileHook(SaveFileHook hook)
{
    saveFileHook = std::move(hook);
}

void XqFileCannotConvertDlg::onExport()
{
    const QString caption = tr("Save");
    const QString proposed = QStringLiteral("CannotConvert.txt");
    const QString fileName = XqTextExport::askSaveFileName(saveFileHook, this, caption, proposed);
    // An empty name means the user cancelled, and no file is written.
    if (fileName.isEmpty())
        return;

    // Rows go out in table order, as shown.
    QStringList items;
    QStringList reasons;
    const QTableWidget *table = ui->tableErrorFiles;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *itemCell = table->item(row, 0);
        const QTableWidgetItem *reasonCell = table->item(row, 1);
        // A cell without an item gives an empty string and is not skipped, so both lists keep one
        // entry per row and stay paired.
        items.append(itemCell ? itemCell->text() : QString());
        reasons.append(reasonCell ? reasonCell->text() : QString());
    }
    XqFailureList::write(fileName, items, reasons);
}

void XqFileCannotConvertDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form's own texts do not cover labels set from code, so these are translated again
        // here.
        applyHeaderLabels();
    }
    BqDialogBase::changeEvent(event);
}
