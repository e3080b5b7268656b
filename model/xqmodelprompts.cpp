#include "xqmodelprompts.h"

namespace {
// Made on first use: the conversion layer fills them from its static initialisation,
// which may run before this file's.
XqModelPrompts::FailureList &failureListHook()
{
    static XqModelPrompts::FailureList hook;
    return hook;
}

XqModelPrompts::OnlyTitleQuestion &onlyTitleHook()
{
    static XqModelPrompts::OnlyTitleQuestion hook;
    return hook;
}
} // namespace

void XqModelPrompts::setFailureList(FailureList hook)
{
    failureListHook() = std::move(hook);
}

void XqModelPrompts::setOnlyTitleQuestion(OnlyTitleQuestion hook)
{
    onlyTitleHook() = std::move(hook);
}

void XqModelPrompts::showFailureList(QWidget *parent, const QString &title, const QString &text,
                                     const QStringList &names, const QStringList &reasons)
{
    if (failureListHook())
        failureListHook()(parent, title, text, names, reasons);
}

bool XqModelPrompts::askOnlyTitle(QWidget *parent, bool &onlyTitle, bool &showAgain)
{
    return onlyTitleHook() ? onlyTitleHook()(parent, onlyTitle, showAgain) : false;
}
