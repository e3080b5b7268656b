/*
 * Tells from a path whether it lies on an optical drive, which kind of disc is there and what the
 * volume is called. Each query asks the test drives first; if one covers the path, its record
 * alone decides. Otherwise the mount table supplies mount point, file system type and source, and
 * only iso9660 and udf count as optical. Disc kinds are recognised by their top folders, labels by
 * the links in /dev/disk/by-label. The test settings are shared by the process and guarded by
 * testLock.
 */
#include "bqfileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex testLock;
QMap<QString, BqFileUtils::DriveInfo> testDrives;
QString testMountTable;

struct Mount
{
    QString point;
    QString type;
    QString source;
};

// Resolves symbolic links so that different spellings of a place compare equal. A path that does
// not exist has no canonical form and is only tidied as text, with its links left in.
QString cleanAbsolute(const QString &path)
{
    QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isBelow(const QString &path, const QString &root)
{
    // The root needs its own case because appending a slash would give "//". For other roots the
    // slash keeps /media/cd from covering /media/cdrom.
    if (root == QLatin1String("/"))
        return true;
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Mount points in /proc/self/mountinfo escape space, tab, newline and
// backslash as three-digit octal sequences.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // "My\040Disc" becomes "My Disc", as octal 040 is 32, a space. Without three valid digits
        // the backslash is kept. Bytes are collected first and decoded as UTF-8 at the end, since
        // one character may span several escapes.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

// The mount holding path: the longest mount point that is an ancestor of it.
bool mountOf(const QString &path, Mount *result)
{
    QString table = QStringLiteral("/proc/self/mountinfo");
    {
        QMutexLocker locker(&testLock);
        if (!testMountTable.isEmpty())
            table = testMountTable;
    }
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString target = cleanAbsolute(path);
    bool found = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so type and source are counted from the dash. In
        // "40 25 11:0 / /mnt/cd ro shared:5 - iso9660 /dev/sr0 ro" the mount point is field 4, the
        // dash 7, the type 8 and the source 9.
        const int dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QString point = unescapeMountField(fields[4]);
        if (!isBelow(target, point))
            continue;
        // On equal length the later line wins, because a later mount on the same point hides the
        // earlier one.
        if (!found || point.size() >= result->point.size()) {
            result->point = point;
            result->type = QString::fromLatin1(fields[dash + 1]);
            result->source = unescapeMountField(fields[dash + 2]);
            found = true;
        }
    }
    return found;
}

bool testDriveFor(const QString &path, BqFileUtils::DriveInfo *info)
{
    QMutexLocker locker(&testLock);
    if (testDrives.isEmpty())
        return false;
    const QString target = cleanAbsolute(path);
    QString best;
    for (auto it = testDrives.constBegin(); it != testDrives.constEnd(); ++it) {
        // The longest matching root wins, so a test drive nested in another takes precedence. info
        // is written only on a match.
        if (isBelow(target, it.key()) && it.key().size() > best.size()) {
            best = it.key();
            *info = it.value();
        }
    }
    return !best.isEmpty();
}

bool isOpticalType(const QString &type)
{
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool hasEntry(const QString &dir, const QStringList &names)
{
    const QStringList entries = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        for (const QString &name : names) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// /dev/disk/by-label names escape unsafe characters as \xHH.
QString unescapeLabel(const QString &label)
{
    QByteArray in = label.toUtf8();
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        // Here the digits are hexadecimal: "My\x20Disc" becomes "My Disc".
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}
} // namespace

bool BqFileUtils::isCDDriver(const QString &path)
{
    DriveInfo info;
    if (testDriveFor(path, &info))
        return info.optical;
    Mount mount;
    return mountOf(path, &mount) && isOpticalType(mount.type);
}

bool BqFileUtils::isDVDDiscInDriver(const QString &path)
{
    DriveInfo info;
    if (testDriveFor(path, &info))
        return info.optical && info.dvdInDrive;
    Mount mount;
    if (!mountOf(path, &mount) || !isOpticalType(mount.type))
        return false;
    return hasEntry(mount.point, {QStringLiteral("VIDEO_TS")});
}

bool BqFileUtils::isBDDiscInDriver(const QString &path)
{
    DriveInfo info;
    if (testDriveFor(path, &info))
        return info.optical && info.bdInDrive;
    Mount mount;
    if (!mountOf(path, &mount) || !isOpticalType(mount.type))
        return false;
    return hasEntry(mount.point, {QStringLiteral("BDMV"), QStringLiteral("BDAV")});
}

QString BqFileUtils::getCDVolumeName(const QString &path)
{
    DriveInfo info;
    if (testDriveFor(path, &info))
        return info.optical ? info.volumeName : QString();
    Mount mount;
    if (!mountOf(path, &mount) || !isOpticalType(mount.type))
        return QString();
    // The source may itself be a link such as /dev/cdrom, so both sides are resolved before they
    // are compared.
    const QString device = cleanAbsolute(mount.source);
    // The links lead to device files, which Qt lists only with QDir::System.
    QDirIterator labels(QStringLiteral("/dev/disk/by-label"), QDir::Files | QDir::System);
    while (labels.hasNext()) {
        const QString link = labels.next();
        if (QFileInfo(link).canonicalFilePath() == device)
            return unescapeLabel(QFileInfo(link).fileName());
    }
    // Desktop automounters name the mount point after the label.
    return mount.point == QLatin1String("/") ? QString() : QFileInfo(mount.point).fileName();
}

void BqFileUtils::setTestDrive(const QString &root, const DriveInfo &info)
{
    QMutexLocker locker(&testLock);
    // The key is cleaned like the paths looked up later; otherwise a root reached through a link
    // would never match.
    testDrives.insert(cleanAbsolute(root), info);
}

void BqFileUtils::clearTestDrives()
{
    QMutexLocker locker(&testLock);
    testDrives.clear();
}

// An empty name restores the system's own mount table. clearTestDrives() does not reset this
// setting.
void BqFileUtils::setTestMountTable(const QString &file)
{
    QMutexLocker locker(&testLock);
    testMountTable = file;
}
