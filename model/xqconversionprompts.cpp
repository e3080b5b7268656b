/*
 * Keeps one function pointer per prompt and forwards each request to it, with a fixed fallback
 * when none is set. The pointers are plain globals without locking, and setting one replaces the
 * previous hook.
 */
#include "xqconversionprompts.h"

namespace {
// Plain pointers: constant-initialized, so a layer may register from its own static
// initializer whatever the order in which the library's objects are initialized.
XqConversionPrompts::OverwriteHook g_overwrite = nullptr;
XqConversionPrompts::TitlesOrChaptersHook g_titlesOrChapters = nullptr;
XqConversionPrompts::FailureListHook g_failureList = nullptr;
} // namespace

void XqConversionPrompts::setOverwriteHook(OverwriteHook hook)
{
    g_overwrite = hook;
}

// Lets a caller save the current hook before replacing it; the result is null when none is set.
XqConversionPrompts::OverwriteHook XqConversionPrompts::overwriteHook()
{
    return g_overwrite;
}

void XqConversionPrompts::setTitlesOrChaptersHook(TitlesOrChaptersHook hook)
{
    g_titlesOrChapters = hook;
}

void XqConversionPrompts::setFailureListHook(FailureListHook hook)
{
    g_failureList = hook;
}

int XqConversionPrompts::askOverwrite(QWidget *parent, const QString &message)
{
    return g_overwrite ? g_overwrite(parent, message) : Cancel;
}

// Without a hook the && stops early, so both reference arguments keep the caller's values.
bool XqConversionPrompts::askTitlesOrChapters(QWidget *parent, bool &onlyTitle, bool &showAgain)
{
    return g_titlesOrChapters && g_titlesOrChapters(parent, onlyTitle, showAgain);
}

void XqConversionPrompts::showFailureList(QWidget *parent, const QString &title,
                                          const QString &text, const QStringList &items,
                                          const QStringList &reasons)
{
    if (g_failureList)
        g_failureList(parent, title, text, items, reasons);
}
