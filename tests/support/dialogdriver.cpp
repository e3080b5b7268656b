/*
 * Puts scripted answers in place of modal dialogs: the exec hook passes each dialog to handle()
 * and takes the returned int as its result. The hook holds this driver's address, so the
 * destructor has to clear it. A handler can let the dialog work by itself with runUntilDone() or
 * press a button with clickButton().
 */
#include "dialogdriver.h"

#include <bqdialogbase.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

DialogDriver::DialogDriver()
{
    BqDialogBase::setExecHook([this](BqDialogBase *dialog) { return handle(dialog); });
}

DialogDriver::~DialogDriver()
{
    BqDialogBase::clearExecHook();
}

void DialogDriver::on(const QString &className, Handler handler)
{
    m_always.append({className, std::move(handler)});
}

void DialogDriver::once(const QString &className, Handler handler)
{
    m_once.append({className, std::move(handler)});
}

int DialogDriver::handle(BqDialogBase *dialog)
{
    const QString name = QString::fromLatin1(dialog->metaObject()->className());
    m_seen.append(name);
    for (int i = 0; i < m_once.size(); ++i) {
        if (m_once[i].first == name) {
            // Taken out of the list before it runs, so a dialog of the same class opened from
            // inside the handler gets the next answer.
            Handler handler = m_once.takeAt(i).second;
            return handler(dialog);
        }
    }
    for (const auto &entry : m_always) {
        if (entry.first == name)
            return entry.second(dialog);
    }
    m_unexpected.append(name);
    return 0;
}

int DialogDriver::runUntilDone(BqDialogBase *dialog, int timeoutMs)
{
    // Turns null if the dialog is deleted during the loop, when there is no result left to read.
    QPointer<BqDialogBase> guard(dialog);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(dialog, &QDialog::finished, &loop, [&](int) {
        finished = true;
        loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    dialog->setModal(true);
    dialog->show();
    timeout.start(timeoutMs);
    // The dialog may finish during show(), and a quit() before exec() would not end the loop.
    if (!finished)
        loop.exec();
    if (!guard)
        return -1;
    if (!finished) {
        dialog->reject();
        return -1;
    }
    return dialog->result();
}

int DialogDriver::clickButton(BqDialogBase *dialog, const QString &objectName)
{
    auto *button = dialog->findChild<QAbstractButton *>(objectName);
    if (!button || !button->isEnabled())
        return -1;
    button->click();
    return dialog->result();
}
