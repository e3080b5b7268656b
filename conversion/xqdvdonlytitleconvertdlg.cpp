/*
 * Asks a question with two opposite choices and a box that hides it in future. askWithDialog()
 * presets the choice, runs the dialog and copies the answers out; a static initializer registers
 * it as the hook, so the conversion preparation needs no link to this class.
 */
#include "xqdvdonlytitleconvertdlg.h"

#include "ui_xqdvdonlytitleconvertdlg.h"
#include "xqconversionprompts.h"

namespace {
bool askWithDialog(QWidget *parent, bool &onlyTitle, bool &showAgain)
{
    XqDVDOnlyTitleConvertDlg dialog(parent);
    dialog.setModal(true);
    dialog.setOnlyTitleOut(onlyTitle);
    dialog.adjustSize();
    // Anything but OK leaves both arguments as the caller passed them.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    onlyTitle = dialog.isOnlyTitleOut();
    showAgain = dialog.isShowAgain();
    return true;
}

// The model's conversion preparation asks its titles-or-chapters question through this
// dialog as soon as the library is loaded.
[[maybe_unused]] const bool g_registered = [] {
    XqConversionPrompts::setTitlesOrChaptersHook(&askWithDialog);
    return true;
}();
} // namespace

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
    // Both buttons are set, so the pair shows one choice whatever the form had preset.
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
    // The box asks to hide the question, so its state is inverted: checked gives false.
    m_showAgain = !ui->chkBoxHide->isChecked();
    return m_showAgain;
}
