// The one writer of the library's text exports ("CannotConvert.txt", "loadError.txt",
// "property.txt", the conversion logs) and the file-name question the exporting dialogs ask.
//
// A file is written whole or not at all: the text goes to a temporary file beside the
// target, which replaces the target only when every byte is written; a failure leaves
// the target as it was and no temporary file behind. Lines go out in the system's
// locale encoding with the platform's line ends; a line that the encoding cannot hold
// fails the write instead of being written with substituted characters.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class XqTextExport
{
public:
    // Writes each line followed by a line end, replacing the file. False with the
    // reason in error (when given) if the file cannot be written.
    static bool writeLines(const QString &fileName, const QStringList &lines,
                           QString *error = nullptr);
    // Appends text (line feeds become the platform's line ends) to the file, made when
    // missing: the old content and the text replace the file together, or nothing changes.
    static bool appendText(const QString &fileName, const QString &text, QString *error = nullptr);

    // Asked for the export file name (parent, caption, proposed name); empty means
    // cancelled. Dialogs keep one of these as their test seam.
    using SaveFileHook = std::function<QString(QWidget *, const QString &, const QString &)>;
    // The hook's answer when one is set, else the toolkit's save-file dialog (no filter).
    static QString askSaveFileName(const SaveFileHook &hook, QWidget *parent,
                                   const QString &caption, const QString &proposed);
};
