#include "xqaddfileresultdlg.h"

#include "ui_xqaddfileresultdlg.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <QTextStream>

namespace {
XqAddFileResultDlg::SaveFileHook saveFileHook;

int decimalDigits(int n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

XqAddFileResultDlg::XqAddFileResultDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqAddFileResultDlg)
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnExport, &QPushButton::clicked, this, &XqAddFileResultDlg::onExport);
    postCreateDerivedDialog(true, false, nullptr);
}

XqAddFileResultDlg::~XqAddFileResultDlg()
{
    delete ui;
}

void XqAddFileResultDlg::setInfoText(const QString &text)
{
    m_infoText = text;
    ui->lblInfo->setText(text);
}

QString XqAddFileResultDlg::infoText() const
{
    return ui->lblInfo->text();
}

void XqAddFileResultDlg::setFailedFiles(const QStringList &paths, const QStringList &reasons)
{
    failedPaths = paths;
    failedReasons = reasons;

    QTableWidget *table = ui->tblFailedFiles;
    table->clear();
    table->setColumnCount(2);
    table->setRowCount(paths.size());
    applyHeaderLabels();
    table->setColumnWidth(0, 200);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < paths.size(); ++row) {
        const QString reason = row < reasons.size() ? reasons.at(row) : QString();
        auto *pathCell = new QTableWidgetItem(paths.at(row));
        pathCell->setToolTip(paths.at(row));
        auto *reasonCell = new QTableWidgetItem(reason);
        reasonCell->setToolTip(reason);
        table->setItem(row, 0, pathCell);
        table->setItem(row, 1, reasonCell);
    }
    table->verticalHeader()->setMinimumWidth(10 * decimalDigits(paths.size()) + 8);
}

bool XqAddFileResultDlg::writeFailureList(const QString &fileName, const QStringList &paths,
                                          const QStringList &reasons)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    for (int i = 0; i < paths.size(); ++i)
        stream << paths.at(i) << '\t' << (i < reasons.size() ? reasons.at(i) : QString()) << '\n';
    stream.flush();
    return stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

void XqAddFileResultDlg::setSaveFileHook(SaveFileHook hook)
{
    saveFileHook = std::move(hook);
}

void XqAddFileResultDlg::onExport()
{
    const QString caption = tr("Save");
    const QString proposed = QStringLiteral("loadError.txt");
    const QString fileName = saveFileHook ? saveFileHook(this, caption, proposed)
                                          : QFileDialog::getSaveFileName(this, caption, proposed);
    if (fileName.isEmpty())
        return;
    writeFailureList(fileName, failedPaths, failedReasons);
}

void XqAddFileResultDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        if (!m_infoText.isNull())
            ui->lblInfo->setText(m_infoText);
        if (ui->tblFailedFiles->columnCount() == 2)
            applyHeaderLabels();
    }
    BqDialogBase::changeEvent(event);
}

void XqAddFileResultDlg::applyHeaderLabels()
{
    ui->tblFailedFiles->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
}
