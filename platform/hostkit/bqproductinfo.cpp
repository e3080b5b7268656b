/*
 * The values come from two layers: what reload() last read from product.ini, and the overrides set
 * in memory, which extendParam() looks at first. The shared instance loads the file when it is
 * first asked for, and later edits to the file show only after another reload(). One mutex guards
 * both layers and the two product texts.
 */
#include "bqproductinfo.h"

#include "bqsettings.h"

#include <QDir>
#include <QMutexLocker>
#include <QSettings>

BqProductInfo::BqProductInfo()
{
    reload();
}

BqProductInfo *BqProductInfo::instance()
{
    static BqProductInfo shared;
    return &shared;
}

QString BqProductInfo::fileName() const
{
    return QDir(BqSettings::homeDir()).filePath(QStringLiteral("product.ini"));
}

void BqProductInfo::reload()
{
    // The file is parsed into locals before the lock is taken, so readers never wait for the disk
    // and see the new values all at once. Overrides are not touched and survive a reload.
    QSettings ini(fileName(), QSettings::IniFormat);
    QHash<QString, QString> values;
    ini.beginGroup(QStringLiteral("Extend"));
    for (const QString &key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    ini.endGroup();
    // Has to follow endGroup(), or the key would be looked up as Extend/Product/name.
    const QString name
        = ini.value(QStringLiteral("Product/name"), QStringLiteral("Xq Video Converter"))
              .toString();
    const QString url = ini.value(QStringLiteral("Product/supportUrl"),
                                  QStringLiteral("https://localhost/support"))
                            .toString();

    QMutexLocker locker(&m_lock);
    m_file = values;
    m_productName = name;
    m_supportUrl = url;
}

QString BqProductInfo::extendParam(const QString &key, const QString &def) const
{
    QMutexLocker locker(&m_lock);
    auto it = m_overrides.constFind(key);
    // Presence decides, not content: an override with empty text hides a "1" in the file and so
    // turns that switch off.
    if (it != m_overrides.constEnd())
        return it.value();
    return m_file.value(key, def);
}

bool BqProductInfo::isSwitchText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // "2" parses but is off, and "1.0" is off because it does not parse as an integer.
    return ok && value == 1;
}

bool BqProductInfo::isSwitchOn(const QString &key) const
{
    return isSwitchText(extendParam(key));
}

void BqProductInfo::setExtendParam(const QString &key, const QString &value)
{
    QMutexLocker locker(&m_lock);
    m_overrides.insert(key, value);
}

void BqProductInfo::clearExtendParams()
{
    QMutexLocker locker(&m_lock);
    m_overrides.clear();
}

QString BqProductInfo::productName() const
{
    QMutexLocker locker(&m_lock);
    return m_productName;
}

QString BqProductInfo::supportUrl() const
{
    QMutexLocker locker(&m_lock);
    return m_supportUrl;
}
