/*
 * Runs a dialog modally, or hands it to a single process-wide hook that answers in place of the
 * user. Derived dialogs share the final setup of window options and client style.
 */
#include "bqdialogbase.h"

#include "hostkitstyle.h"

#include <QFrame>

namespace {
BqDialogBase::ExecHook execHook;
}

BqDialogBase::BqDialogBase(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{ }

BqDialogBase::~BqDialogBase() = default;

void BqDialogBase::postCreateDerivedDialog(bool resizable, bool hasHelp, QWidget *titleBar)
{
    Q_UNUSED(titleBar);
    if (!hasHelp)
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(resizable);
    if (QWidget *client = findChild<QWidget *>(QStringLiteral("bqDialogExClient")))
        Hostkit::customStyleNoEtchWin8(client);
    m_created = true;
}

int BqDialogBase::exec()
{
    if (execHook) {
        // Copy first: the hook may replace itself while it runs.
        ExecHook hook = execHook;
        const int result = hook(this);
        // A hook may return a code without calling done(). Storing it keeps result() equal to the
        // returned value, and a dialog left open is hidden as after a normal exec().
        setResult(result);
        if (isVisible())
            hide();
        return result;
    }
    return QDialog::exec();
}

void BqDialogBase::setExecHook(ExecHook hook)
{
    execHook = std::move(hook);
}

void BqDialogBase::clearExecHook()
{
    execHook = nullptr;
}

bool BqDialogBase::hasExecHook()
{
    return static_cast<bool>(execHook);
}
