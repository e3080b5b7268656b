#include "xqaddfileprocessingdlg.h"

#include "ui_xqaddfileprocessingdlg.h"

#include <bqresourcemgr.h>

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

XqAddFileProcessingDlg::XqAddFileProcessingDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqAddFileProcessingDlg)
{
    ui->setupUi(this);
    const double zoom = BqResourceMgr::getZoomDPI();
    setMinimumSize(qRound(418 * zoom), qRound(137 * zoom));
    setWindowFlags(windowFlags()
                   & ~(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint));
    connect(ui->btnCancel, &QPushButton::clicked, this,
            &XqAddFileProcessingDlg::onBtnCancelClicked);
    ui->progressBar->hide();
    postCreateDerivedDialog(true, false, nullptr);
}

XqAddFileProcessingDlg::~XqAddFileProcessingDlg()
{
    delete ui;
}

void XqAddFileProcessingDlg::setProcessingFilePath(QString strFilePath)
{
    m_processingPath = strFilePath;
    // The path goes in as an argument of its own, so "%1" inside a name stays literal.
    const QString text = tr("Processing:%1").arg(strFilePath);
    const QFontMetrics metrics(ui->lblProcessFilePath->font());
    ui->lblProcessFilePath->setText(
        metrics.elidedText(text, Qt::ElideRight, ui->lblProcessFilePath->width()));
}

void XqAddFileProcessingDlg::setProcessResult(const QString &text)
{
    m_processResult = text;
    ui->lblProcessResult->setText(tr("Result:%1").arg(text));
}

void XqAddFileProcessingDlg::setProcessMaximum(int maximum)
{
    ui->loadProgress->setMaximum(maximum);
    m_progressFloor = maximum >= 34 ? maximum / 25 : 0;
}

void XqAddFileProcessingDlg::setProcessValue(int value)
{
    if (value != 0 && value < m_progressFloor)
        value = m_progressFloor;
    ui->loadProgress->setValue(value);
}

void XqAddFileProcessingDlg::setScanMode(bool scanning)
{
    ui->stackedWidget->setCurrentIndex(scanning ? 1 : 0);
}

int XqAddFileProcessingDlg::processValue() const
{
    return ui->loadProgress->value();
}

int XqAddFileProcessingDlg::processMaximum() const
{
    return ui->loadProgress->maximum();
}

QString XqAddFileProcessingDlg::processingText() const
{
    return ui->lblProcessFilePath->text();
}

QString XqAddFileProcessingDlg::processResultText() const
{
    return ui->lblProcessResult->text();
}

bool XqAddFileProcessingDlg::isScanMode() const
{
    return ui->stackedWidget->currentIndex() == 1;
}

void XqAddFileProcessingDlg::reject()
{
    requestCancel();
}

void XqAddFileProcessingDlg::onBtnCancelClicked()
{
    requestCancel();
}

void XqAddFileProcessingDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    requestCancel();
}

void XqAddFileProcessingDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        if (!m_processingPath.isNull())
            setProcessingFilePath(m_processingPath);
        if (!m_processResult.isNull())
            setProcessResult(m_processResult);
    }
    BqDialogBase::changeEvent(event);
}

void XqAddFileProcessingDlg::requestCancel()
{
    canceled = true;
    emit userCancelProcess();
}
