#include "xqtextexport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("XqTextExport", text);
}
} // namespace

bool XqTextExport::writeLines(const QString &fileName, const QStringList &lines, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Encoded before anything is opened, so that a refused line leaves no trace. Each
    // line stands alone: a stateful encoder would carry a lone surrogate at the end of
    // one line into the next and replace it there without saying so.
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encoder.encode(line);
        if (encoder.hasError()) {
            return fail(tr("\"%1\" cannot be written in the system's text encoding.").arg(line));
        }
        bytes += '\n';
    }

    // Text mode turns each line feed into the platform's line end.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(file.errorString());
    return true;
}

QString XqTextExport::askSaveFileName(const SaveFileHook &hook, QWidget *parent,
                                      const QString &caption, const QString &proposed)
{
    return hook ? hook(parent, caption, proposed)
                : QFileDialog::getSaveFileName(parent, caption, proposed);
}
