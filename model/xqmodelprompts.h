// The questions and lists that the model's list editing and conversion preparation put
// before the user, as hooks that the conversion layer's dialogs fill when the library
// loads (conversion/xqmodelpromptdialogs.cpp). The model reaches no dialog class itself.
// Without a hook, a list is not shown and a question counts as not accepted.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class XqModelPrompts
{
public:
    // Shows one reason per name, modally, on parent. An empty title or text keeps the
    // list dialog's own.
    using FailureList
        = std::function<void(QWidget *parent, const QString &title, const QString &text,
                             const QStringList &names, const QStringList &reasons)>;
    // Asks, modally, whether DVD titles whose chapters are all checked convert as whole
    // titles. onlyTitle comes in as the current choice; on acceptance it and showAgain
    // hold the answers and the call returns true.
    using OnlyTitleQuestion
        = std::function<bool(QWidget *parent, bool &onlyTitle, bool &showAgain)>;

    static void setFailureList(FailureList hook);
    static void setOnlyTitleQuestion(OnlyTitleQuestion hook);

    static void showFailureList(QWidget *parent, const QString &title, const QString &text,
                                const QStringList &names, const QStringList &reasons);
    static bool askOnlyTitle(QWidget *parent, bool &onlyTitle, bool &showAgain);
};
