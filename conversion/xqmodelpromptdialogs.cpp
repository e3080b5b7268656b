// Fills the model's prompt hooks with the conversion layer's dialogs when the library
// loads.
#include "xqdvdonlytitleconvertdlg.h"
#include "xqfilecannotconvertdlg.h"
#include "xqmodelprompts.h"

namespace {
// The dialog lives on the stack and exec() blocks, so the call returns once the user has closed
// the list. An empty title or text leaves the form's own wording.
void showFailureListDialog(QWidget *parent, const QString &title, const QString &text,
                           const QStringList &names, const QStringList &reasons)
{
    XqFileCannotConvertDlg dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!text.isEmpty())
        dialog.setInfoText(text);
    dialog.setFiles(names, reasons);
    dialog.exec();
}

bool askOnlyTitleDialog(QWidget *parent, bool &onlyTitle, bool &showAgain)
{
    XqDVDOnlyTitleConvertDlg dialog(parent);
    dialog.setModal(true);
    dialog.setOnlyTitleOut(onlyTitle);
    dialog.adjustSize();
    // 1 is the value of QDialog::Accepted. With another result the two answers are not written.
    if (dialog.exec() != 1)
        return false;
    onlyTitle = dialog.isOnlyTitleOut();
    showAgain = dialog.isShowAgain();
    return true;
}

// The initializer is there for its side effect of filling both hooks during static initialization;
// the value itself is not read.
[[maybe_unused]] const bool registered = [] {
    XqModelPrompts::setFailureList(showFailureListDialog);
    XqModelPrompts::setOnlyTitleQuestion(askOnlyTitleDialog);
    return true;
}();
} // namespace
