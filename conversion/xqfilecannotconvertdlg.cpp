#include "xqfilecannotconvertdlg.h"

#include "ui_xqfilecannotconvertdlg.h"
#include "xqtextexport.h"

#include <bqresourcemgr.h>

#include <QEvent>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {
XqFileCannotConvertDlg::SaveFileHook saveFileHook;
}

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

    double headerWidth = 20;
    if (rows >= 10 && rows <= 99)
        headerWidth = 30;
    else if (rows >= 100 && rows <= 999)
        headerWidth = 45;
    fillFailureTable(ui->tableErrorFiles, m_items, m_reasons, int(zoom * 200),
                     int(zoom * headerWidth));
    applyHeaderLabels();
}

void XqFileCannotConvertDlg::fillFailureTable(QTableWidget *table, const QStringList &items,
                                              const QStringList &reasons, int nameColumnWidth,
                                              int rowHeaderMinWidth)
{
    const int rows = int(items.size());
    table->clear();
    table->setRowCount(rows);
    table->setColumnCount(2);
    table->setColumnWidth(0, nameColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setMinimumWidth(rowHeaderMinWidth);

    for (int row = 0; row < rows; ++row) {
        // A caller that gives fewer reasons than items gets empty reasons
        // rather than a read past the list.
        const QString reason = row < reasons.size() ? reasons.at(row) : QString();
        auto *itemCell = new QTableWidgetItem(items.at(row));
        itemCell->setToolTip(items.at(row));
        auto *reasonCell = new QTableWidgetItem(reason);
        reasonCell->setToolTip(reason);
        table->setItem(row, 0, itemCell);
        table->setItem(row, 1, reasonCell);
    }
}

void XqFileCannotConvertDlg::applyHeaderLabels()
{
    if (ui->tableErrorFiles->columnCount() == 2)
        ui->tableErrorFiles->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
}

bool XqFileCannotConvertDlg::writeFailureList(const QString &fileName, const QStringList &items,
                                              const QStringList &reasons)
{
    QStringList lines;
    for (int i = 0; i < items.size(); ++i)
        lines << items.at(i) + QLatin1Char('\t') + (i < reasons.size() ? reasons.at(i) : QString());
    return XqTextExport::writeLines(fileName, lines);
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
    if (fileName.isEmpty())
        return;

    // Rows go out in table order, as shown.
    QStringList items;
    QStringList reasons;
    const QTableWidget *table = ui->tableErrorFiles;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *itemCell = table->item(row, 0);
        const QTableWidgetItem *reasonCell = table->item(row, 1);
        items.append(itemCell ? itemCell->text() : QString());
        reasons.append(reasonCell ? reasonCell->text() : QString());
    }
    writeFailureList(fileName, items, reasons);
}

void XqFileCannotConvertDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        applyHeaderLabels();
    }
    BqDialogBase::changeEvent(event);
}
