// Answers the library's dialogs in tests instead of a person.
//
// A DialogDriver installs the BqDialogBase exec hook while it lives. Each
// dialog that runs exec() goes to the handler registered for its class name
// (once-handlers first, in order), and every dialog seen is recorded. A dialog
// with no handler is answered 0 (rejected) and listed in unexpected(), so a
// test can fail on it instead of hanging.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class BqDialogBase;

class DialogDriver
{
public:
    using Handler = std::function<int(BqDialogBase *)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    // Every dialog of this class is answered by handler.
    void on(const QString &className, Handler handler);
    // The next dialog of this class is answered by handler (takes precedence over on()).
    void once(const QString &className, Handler handler);

    QStringList seen() const { return m_seen; }
    QStringList unexpected() const { return m_unexpected; }

    // Shows the dialog and runs the event loop until it finishes by itself
    // (done, accept, reject) or timeoutMs pass; on time-out the dialog is
    // rejected and -1 returned.
    static int runUntilDone(BqDialogBase *dialog, int timeoutMs = 30000);
    // Clicks the dialog's button of that object name; answers the dialog's
    // result afterwards, or -1 when there is no such enabled button.
    static int clickButton(BqDialogBase *dialog, const QString &objectName);

private:
    int handle(BqDialogBase *dialog);

    QList<QPair<QString, Handler>> m_once;
    QList<QPair<QString, Handler>> m_always;
    QStringList m_seen;
    QStringList m_unexpected;
};
