/*
 * A single QSettings object sits behind one mutex, and the accessors take that lock for just one
 * operation each. The folder getters go through folderParam(), which reads an override, falls back
 * to a subfolder of m_folder and creates the result. They resolve anew on each call, so a changed
 * setting counts from the next call on.
 */
#include "bqsettings.h"

#include <QDir>
#include <QMutexLocker>
#include <QStandardPaths>

BqSettings::BqSettings(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    QDir().mkpath(folder);
    m_settings = std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("settings.ini")),
                                             QSettings::IniFormat);
}

BqSettings::~BqSettings()
{
    QMutexLocker locker(&m_lock);
    m_settings->sync();
}

BqSettings *BqSettings::instance()
{
    // Made on first use from whichever thread asks first; the static's
    // initialisation is thread-safe.
    static BqSettings shared(homeDir());
    return &shared;
}

// The variable is read on every call, but the shared instance keeps the folder it was first built
// with, so XQ_HOSTKIT_HOME must be set before instance() is first used.
QString BqSettings::homeDir()
{
    QString dir = qEnvironmentVariable("XQ_HOSTKIT_HOME");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/xqvideoeditor");
    }
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    return dir;
}

QVariant BqSettings::applicationParam(const QString &key, const QVariant &def) const
{
    QMutexLocker locker(&m_lock);
    return m_settings->value(key, def);
}

void BqSettings::setApplicationParam(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_lock);
    m_settings->setValue(key, value);
}

void BqSettings::sync()
{
    QMutexLocker locker(&m_lock);
    m_settings->sync();
}

// Must be called without m_lock held, since applicationParam() takes it and the mutex is not
// recursive. A relative override resolves against the process's current directory, not m_folder:
// "shots" with /work as current directory gives /work/shots, whereas no override gives Snapshots
// below m_folder.
QString BqSettings::folderParam(const QString &name, const QString &fallback) const
{
    QString dir = applicationParam(QStringLiteral("Folders/") + name).toString();
    if (dir.isEmpty())
        dir = QDir(m_folder).filePath(fallback);
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    return dir;
}

QString BqSettings::ffpresetDir() const
{
    return folderParam(QStringLiteral("ffpresetDir"), QStringLiteral("presets"));
}

QString BqSettings::snapshotDir() const
{
    return folderParam(QStringLiteral("snapshotDir"), QStringLiteral("Snapshots"));
}

QString BqSettings::outputTempDir() const
{
    return folderParam(QStringLiteral("outputTempDir"), QStringLiteral("temp"));
}

QString BqSettings::snapshotFormat() const
{
    const QString format
        = applicationParam(QStringLiteral("Folders/snapshotFormat"), QStringLiteral("png"))
              .toString()
              .trimmed();
    // The default above covers an absent key; this covers a key that is present but blank.
    return format.isEmpty() ? QStringLiteral("png") : format;
}

QString BqSettings::fileName() const
{
    QMutexLocker locker(&m_lock);
    return m_settings->fileName();
}
