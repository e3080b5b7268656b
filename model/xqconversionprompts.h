// The questions and lists that conversion preparation puts to the user.
//
// The output items and the model's conversion preparation ask through these hooks instead
// of making the conversion layer's dialogs themselves: the conversion layer registers its
// dialogs when the library loads, as the row builder registers the row widgets with
// XqVideoModelItem::setWidgetFactory. Tests may register answers of their own (and put
// the previous hook back). Without a registered hook a question answers as a cancelled
// dialog would (nothing is overwritten, no choice changes) and a list is not shown.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class XqConversionPrompts
{
public:
    // Answers of the overwrite question; any other value (a dialog closed some other way)
    // counts as Cancel.
    enum OverwriteAnswer {
        Yes = 0x4000,
        YesToAll = 0x8000,
        No = 0x10000,
        NoToAll = 0x20000,
        Cancel = 0x400000,
    };

    // Whether the existing output file named in message is replaced; answers an
    // OverwriteAnswer.
    using OverwriteHook = int (*)(QWidget *parent, const QString &message);
    // Whether DVD titles whose chapters are all checked convert as whole titles: onlyTitle
    // comes in as the current choice; when the user accepts (true) it holds the new choice
    // and showAgain whether to ask again in later runs.
    using TitlesOrChaptersHook = bool (*)(QWidget *parent, bool &onlyTitle, bool &showAgain);
    // Shows items with one reason each (reasons[i] belongs to items[i]); an empty title or
    // text keeps the list's own.
    using FailureListHook = void (*)(QWidget *parent, const QString &title, const QString &text,
                                     const QStringList &items, const QStringList &reasons);

    static void setOverwriteHook(OverwriteHook hook);
    static OverwriteHook overwriteHook();
    static void setTitlesOrChaptersHook(TitlesOrChaptersHook hook);
    static void setFailureListHook(FailureListHook hook);

    static int askOverwrite(QWidget *parent, const QString &message);
    static bool askTitlesOrChapters(QWidget *parent, bool &onlyTitle, bool &showAgain);
    static void showFailureList(QWidget *parent, const QString &title, const QString &text,
                                const QStringList &items, const QStringList &reasons);
};
