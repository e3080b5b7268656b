#include "xqtextexport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("XqTextExport", text);
}
} // namespace

namespace {
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Encodes text in the system's encoding; false (with the reason) when a character cannot
// be held. A stateless encoder per piece: a stateful one would carry a lone surrogate at
// the end of one piece into the next and replace it there without saying so.
bool encodeLocal(const QString &text, QByteArray &bytes, QString *error)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    bytes += encoder.encode(text);
    if (encoder.hasError())
        return fail(error, tr("\"%1\" cannot be written in the system's text encoding.").arg(text));
    return true;
}

// Replaces the file with bytes, whole or not at all. Text mode turns each line feed into
// the platform's line end.
bool replaceFile(const QString &fileName, const QByteArray &bytes, QIODevice::OpenMode mode,
                 QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | mode))
        return fail(error, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}
} // namespace

bool XqTextExport::writeLines(const QString &fileName, const QStringList &lines, QString *error)
{
    // Encoded before anything is opened, so that a refused line leaves no trace.
    QByteArray bytes;
    for (const QString &line : lines) {
        if (!encodeLocal(line, bytes, error))
            return false;
        bytes += '\n';
    }
    return replaceFile(fileName, bytes, QIODevice::Text, error);
}

bool XqTextExport::appendText(const QString &fileName, const QString &text, QString *error)
{
    QByteArray bytes;
    QFile old(fileName);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fail(error, old.errorString());
        bytes = old.readAll();
        old.close();
    }
    QByteArray added;
    if (!encodeLocal(text, added, error))
        return false;
#ifdef Q_OS_WIN
    added.replace("\n", "\r\n");
#endif
    // The old bytes go back as they were, so the file is written as it stands.
    return replaceFile(fileName, bytes + added, QIODevice::NotOpen, error);
}

QString XqTextExport::askSaveFileName(const SaveFileHook &hook, QWidget *parent,
                                      const QString &caption, const QString &proposed)
{
    return hook ? hook(parent, caption, proposed)
                : QFileDialog::getSaveFileName(parent, caption, proposed);
}
