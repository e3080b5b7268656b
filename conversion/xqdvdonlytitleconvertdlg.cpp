#include "xqdvdonlytitleconvertdlg.h"

#include "ui_xqdvdonlytitleconvertdlg.h"

XqDVDOnlyTitleConvertDlg::XqDVDOnlyTitleConvertDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqDVDOnlyTitleConvertDlg)
{
    ui->setupUi(this);
    postCreateDerivedDialog(true, false, nullptr);
}

XqDVDOnlyTitleConvertDlg::~XqDVDOnlyTitleConvertDlg()
{
    delete ui;
}

void XqDVDOnlyTitleConvertDlg::setOnlyTitleOut(bool onlyTitle)
{
    ui->chkonlytitleout->setChecked(onlyTitle);
    ui->chknottitleout->setChecked(!onlyTitle);
}

bool XqDVDOnlyTitleConvertDlg::isOnlyTitleOut()
{
    m_onlyTitleOut = ui->chkonlytitleout->isChecked();
    return m_onlyTitleOut;
}

bool XqDVDOnlyTitleConvertDlg::isShowAgain()
{
    m_showAgain = !ui->chkBoxHide->isChecked();
    return m_showAgain;
}
