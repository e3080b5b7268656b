// Application parameters of the host: one INI file shared by the GUI thread and
// the loader threads, and the working folders derived from it.
//
// The file lives in BqSettings::homeDir() (the environment variable
// XQ_HOSTKIT_HOME, else the user's configuration folder). Every read and write
// goes through one lock, so loader threads may read while the GUI thread writes.
#pragma once

#include "hostkit_export.h"

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

class HOSTKIT_EXPORT BqSettings : public QObject
{
    Q_OBJECT
public:
    // Settings kept in <folder>/settings.ini. The shared instance uses homeDir().
    explicit BqSettings(const QString &folder, QObject *parent = nullptr);
    ~BqSettings() override;

    static BqSettings *instance();
    // The folder of the host's files: $XQ_HOSTKIT_HOME when set, else the
    // user's configuration folder for this application. Created on demand.
    static QString homeDir();

    // The value under key ("Group/Name"), or def when the key is absent.
    QVariant applicationParam(const QString &key, const QVariant &def = QVariant()) const;
    void setApplicationParam(const QString &key, const QVariant &value);
    // Writes pending changes to disk.
    void sync();

    // Working folders; each is made on first use. A setting under
    // "Folders/<name>" overrides the default below homeDir().
    QString ffpresetDir() const;
    QString snapshotDir() const;
    QString outputTempDir() const;
    // A picture format name for snapshots, as QImage::save takes it ("png").
    QString snapshotFormat() const;

    QString fileName() const;

private:
    QString folderParam(const QString &name, const QString &fallback) const;

    QString m_folder;
    mutable QMutex m_lock;
    std::unique_ptr<QSettings> m_settings;
};
