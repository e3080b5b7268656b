#include "xqaddfileresultdlg.h"

#include "ui_xqaddfileresultdlg.h"
#include "xqfailurelist.h"
#include "xqtextexport.h"

#include <QEvent>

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

    XqFailureList::fillTable(ui->tblFailedFiles, paths, reasons, 200,
                             10 * decimalDigits(int(paths.size())) + 8);
    applyHeaderLabels();
}

void XqAddFileResultDlg::setSaveFileHook(SaveFileHook hook)
{
    saveFileHook = std::move(hook);
}

void XqAddFileResultDlg::onExport()
{
    const QString caption = tr("Save");
    const QString proposed = QStringLiteral("loadError.txt");
    const QString fileName = XqTextExport::askSaveFileName(saveFileHook, this, caption, proposed);
    if (fileName.isEmpty())
        return;
    XqFailureList::write(fileName, failedPaths, failedReasons);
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
