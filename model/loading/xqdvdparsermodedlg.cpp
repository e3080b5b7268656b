#include "xqdvdparsermodedlg.h"

#include "ui_xqdvdparsermodedlg.h"

#include <bqproductinfo.h>

#include <QEvent>

XqDVDParserModeDlg::XqDVDParserModeDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqDVDParserModeDlg)
{
    ui->setupUi(this);
    ui->radNavMode->setChecked(true);
    // Not a number reads as 0, which counts as 1.
    m_loadingModeType
        = BqProductInfo::instance()->extendParam(QStringLiteral("DVDLoadingModeType")).toInt();
    if (m_loadingModeType == 0)
        m_loadingModeType = 1;
    const bool navigatorPair = m_loadingModeType == 1 || m_loadingModeType == 3;
    const bool speedPair = m_loadingModeType == 2;
    if (navigatorPair || speedPair) {
        ui->radNavMode->setVisible(navigatorPair);
        ui->radParserMode->setVisible(navigatorPair);
        ui->rBtnDeepMode->setVisible(speedPair);
        ui->rBtnFastMode->setVisible(speedPair);
    }
    connect(ui->chkBoxHide, &QCheckBox::clicked, this, &XqDVDParserModeDlg::onChkBoxHideClicked);
    m_showAgain = true;
    postCreateDerivedDialog(true, false, nullptr);
}

XqDVDParserModeDlg::~XqDVDParserModeDlg()
{
    delete ui;
}

void XqDVDParserModeDlg::setLoadingMode(int mode)
{
    switch (m_loadingModeType) {
    case 1:
    case 3:
        (mode == 2 ? ui->radParserMode : ui->radNavMode)->setChecked(true);
        break;
    case 2:
        (mode == 1 ? ui->rBtnFastMode : ui->rBtnDeepMode)->setChecked(true);
        break;
    default:
        break;
    }
}

int XqDVDParserModeDlg::loadingMode() const
{
    switch (m_loadingModeType) {
    case 1:
        return ui->radNavMode->isChecked() || !ui->radParserMode->isChecked() ? 1 : 2;
    case 2:
        return ui->rBtnFastMode->isChecked() ? 1 : 3;
    case 3:
        return ui->radNavMode->isChecked() || !ui->radParserMode->isChecked() ? 3 : 2;
    default:
        return 1;
    }
}

void XqDVDParserModeDlg::onChkBoxHideClicked()
{
    m_showAgain = !ui->chkBoxHide->isChecked();
}

void XqDVDParserModeDlg::changeEvent(QEvent *event)
{
    BqDialogBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
