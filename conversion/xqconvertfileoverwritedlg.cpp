/*
 * Puts the overwrite question to the user and turns the clicked button into an answer code. A hook
 * registered during static initialisation lets the conversion code ask through a plain function,
 * which builds a dialog, sets the message and runs it modally. A click is mapped to its standard
 * button, whose handler reads the check box and ends the dialog with the code that exec() returns.
 */
#include "xqconvertfileoverwritedlg.h"

#include "ui_xqconvertfileoverwritedlg.h"
#include "xqconversionprompts.h"

#include <bqsettings.h>

#include <QEvent>
#include <QPushButton>

namespace {
// The hook passes the dialog's result on as a bare int, so a mismatch between the two enums would
// silently change answers; this stops the build instead.
static_assert(int(XqConvertFileOverwriteDlg::Yes) == XqConversionPrompts::Yes
                  && int(XqConvertFileOverwriteDlg::YesToAll) == XqConversionPrompts::YesToAll
                  && int(XqConvertFileOverwriteDlg::No) == XqConversionPrompts::No
                  && int(XqConvertFileOverwriteDlg::NoToAll) == XqConversionPrompts::NoToAll
                  && int(XqConvertFileOverwriteDlg::Cancel) == XqConversionPrompts::Cancel,
              "the dialog answers the values of the overwrite question");

// Each question gets a new dialog, so an earlier tick of the check box never carries over.
int askWithDialog(QWidget *parent, const QString &message)
{
    XqConvertFileOverwriteDlg dialog(parent);
    dialog.setMessage(message);
    return dialog.exec();
}

// The output items ask their overwrite question through this dialog as soon as the library
// is loaded.
[[maybe_unused]] const bool g_registered = [] {
    XqConversionPrompts::setOverwriteHook(&askWithDialog);
    return true;
}();
} // namespace

XqConvertFileOverwriteDlg::XqConvertFileOverwriteDlg(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::XqConvertFileOverwriteDlg)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Shown unless the parameter says otherwise. While hidden the box stays unchecked, so only the
    // single-file answers can result.
    const bool showApply
        = BqSettings::instance()
              ->applicationParam(QStringLiteral("Edit/OverwriteDlgShowApplyToFollowing"), true)
              .toBool();
    ui->chkApplyToFollowing->setVisible(showApply);
    ui->chkApplyToFollowing->setChecked(false);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this,
            &XqConvertFileOverwriteDlg::onButtonBoxClicked);
    // The lookup returns null if the form has no Yes button.
    if (QPushButton *yes = ui->buttonBox->button(QDialogButtonBox::Yes))
        yes->setDefault(true);
    postCreateDerivedDialog(true, false, nullptr);
}

XqConvertFileOverwriteDlg::~XqConvertFileOverwriteDlg()
{
    delete ui;
}

void XqConvertFileOverwriteDlg::setMessage(const QString &text)
{
    ui->labelMessage->setText(text);
}

void XqConvertFileOverwriteDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    BqDialogBase::changeEvent(event);
}

void XqConvertFileOverwriteDlg::onButtonBoxClicked(QAbstractButton *button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Yes:
        onBtnYesClicked();
        break;
    case QDialogButtonBox::No:
        onBtnNoClicked();
        break;
    case QDialogButtonBox::Cancel:
        onBtnCancelClicked();
        break;
    default:
        break;
    }
}

void XqConvertFileOverwriteDlg::onBtnYesClicked()
{
    // Ticked, this ends with 0x8000 instead of 0x4000.
    done(ui->chkApplyToFollowing->isChecked() ? YesToAll : Yes);
}

void XqConvertFileOverwriteDlg::onBtnNoClicked()
{
    done(ui->chkApplyToFollowing->isChecked() ? NoToAll : No);
}

void XqConvertFileOverwriteDlg::onBtnCancelClicked()
{
    // Cancel ignores the check box.
    done(Cancel);
}
