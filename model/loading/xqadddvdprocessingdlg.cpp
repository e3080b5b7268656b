/*
 * Starts with the progress text alone and hides the parts of the animated look until setBDMode
 * swaps them in. Cancel and Escape share requestCancel, while closeEvent tests the flag itself
 * before sending the signal.
 */
#include "xqadddvdprocessingdlg.h"

#include "ui_xqadddvdprocessingdlg.h"

#include <bqresourcemgr.h>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QMovie>
#include <QtMath>

XqAddDVDProcessingDlg::XqAddDVDProcessingDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqAddDVDProcessingDlg)
{
    ui->setupUi(this);
    const double zoom = BqResourceMgr::getZoomDPI();
    // At a zoom of 1.5 this is 648 by 308, as 307.5 rounds up.
    setMinimumSize(qRound(432 * zoom), qRound(205 * zoom));
    connect(ui->btnCancel, &QPushButton::clicked, this, &XqAddDVDProcessingDlg::onBtnCancelClicked);
    ui->labelBDInfo->hide();
    ui->labelIcon->hide();
    ui->progressBar->hide();
    QFont hintFont = ui->labelBDInfo->font();
    hintFont.setPointSize(8);
    ui->labelBDInfo->setFont(hintFont);
    postCreateDerivedDialog(true, false, nullptr);
}

XqAddDVDProcessingDlg::~XqAddDVDProcessingDlg()
{
    if (movie) {
        movie->stop();
        delete movie;
    }
    delete ui;
}

QString XqAddDVDProcessingDlg::processingInfo() const
{
    return ui->labelInfo->text();
}

void XqAddDVDProcessingDlg::setAddDVDProcessingInfo(QString strInfo)
{
    m_info = strInfo;
    ui->labelInfo->setText(strInfo);
}

void XqAddDVDProcessingDlg::setUserCanceled(bool bUserCanceled)
{
    // The flag is set before the signal, so a directly connected slot already sees it. Passing
    // false clears the flag silently.
    canceled = bUserCanceled;
    if (canceled)
        emit userCanceled();
}

void XqAddDVDProcessingDlg::reject()
{
    // The base reject() is not called, so Escape does not end the dialog.
    requestCancel();
}

void XqAddDVDProcessingDlg::onBtnCancelClicked()
{
    requestCancel();
}

void XqAddDVDProcessingDlg::requestCancel()
{
    canceled = true;
    emit userCanceled();
}

void XqAddDVDProcessingDlg::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while the load winds down.
    event->ignore();
    if (!canceled) {
        canceled = true;
        emit userCanceled();
    }
}

void XqAddDVDProcessingDlg::changeEvent(QEvent *event)
{
    BqDialogBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi may put the form's own text back, so the last progress text is set again
        // after it.
        ui->labelInfo->setText(m_info);
    }
}

void XqAddDVDProcessingDlg::setBDMode()
{
    ui->progressBar->hide();
    ui->lblScan->hide();
    ui->labelBDInfo->show();
    ui->labelIcon->show();
    // A repeated call replaces the earlier movie instead of leaking it.
    if (movie) {
        movie->stop();
        delete movie;
    }
    // No file named (a skin without the rule): an empty movie, not a failed open of "".
    movie = new QMovie;
    // The property is read only at this point, so it has to be set before setBDMode is called.
    if (!m_winMacGif.isEmpty())
        movie->setFileName(m_winMacGif);
    movie->setScaledSize(QSize(77, 71));
    ui->labelIcon->setMovie(movie);
    movie->start();
}
