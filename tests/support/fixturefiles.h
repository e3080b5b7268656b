// File helpers the disc fixture makers share: copying a made disc and damaging files of the
// copy.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace FixtureFiles {

// Copies the folder from (recursively) to to, which is made.
inline bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Overwrites every byte of file (its size kept) with 0xA5.
inline bool overwrite(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = f.size();
    f.seek(0);
    return f.write(QByteArray(int(size), char(0xA5))) == size;
}

} // namespace FixtureFiles
