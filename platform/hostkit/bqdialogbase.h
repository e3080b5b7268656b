// The base of every dialog of the library.
//
// Derived dialogs call postCreateDerivedDialog(true, false, nullptr) as the
// last step of their constructor. exec() answers 1 when accepted, 0 when
// rejected or closed, or the code given to done().
//
// Test seam: an exec hook, when installed, receives each dialog instead of the
// user. It may look at the dialog and press its buttons; its return value is
// the dialog's result (return dialog->result() after pressing a button that
// calls done()). A hook that wants the dialog to run for a while (a progress
// dialog that closes itself) can run its own bounded event loop.
#pragma once

#include "hostkit_export.h"

#include <QDialog>
#include <functional>

class HOSTKIT_EXPORT BqDialogBase : public QDialog
{
    Q_OBJECT
public:
    explicit BqDialogBase(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~BqDialogBase() override;

    // Finishes the construction of a derived dialog: styles its client frame
    // "bqDialogExClient" when the form has one.
    void postCreateDerivedDialog(bool resizable, bool hasHelp, QWidget *titleBar);
    bool isCreated() const { return m_created; }

    int exec() override;

    using ExecHook = std::function<int(BqDialogBase *)>;
    static void setExecHook(ExecHook hook);
    static void clearExecHook();
    static bool hasExecHook();

private:
    bool m_created = false;
};
