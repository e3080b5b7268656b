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

// The copy of disc at target with change applied to its folder inside (as "BDMV" or
// "VIDEO_TS"), made under a partial name first and renamed when complete, so that a
// failed change never leaves a copy that looks finished. Empty, with *error set, when the
// copy or the change fails (and empty when there is no disc to copy).
template<typename Change>
QString damagedCopy(const QString &disc, const QString &target, const QString &inside,
                    Change change, QString *error)
{
    if (disc.isEmpty())
        return QString();
    const QFileInfo where(target);
    const QString partial = where.path() + QStringLiteral("/.partial-") + where.fileName();
    QDir(partial).removeRecursively();
    if (!copyFolder(disc, partial) || !change(partial + QLatin1Char('/') + inside)
        || !QDir().rename(partial, target)) {
        *error = QStringLiteral("Could not make the damaged disc %1").arg(target);
        QDir(partial).removeRecursively();
        return QString();
    }
    return target;
}

} // namespace FixtureFiles
