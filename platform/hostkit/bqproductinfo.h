// Product switches and names, read from product.ini beside the settings file.
//
// A switch is on exactly when its text reads as the integer 1 ("1", " 1", "01",
// "+1"); anything else, the empty text included, is off. Tests and hosts may set
// values in memory with setExtendParam, which take precedence over the file.
#pragma once

#include "hostkit_export.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

class HOSTKIT_EXPORT BqProductInfo : public QObject
{
    Q_OBJECT
public:
    static BqProductInfo *instance();

    // The text under key in product.ini's [Extend] group (or set in memory).
    QString extendParam(const QString &key, const QString &def = QString()) const;
    // True when extendParam(key) reads as the integer 1.
    bool isSwitchOn(const QString &key) const;
    static bool isSwitchText(const QString &text);

    void setExtendParam(const QString &key, const QString &value);
    void clearExtendParams();
    // Re-reads product.ini (after a test or the host rewrote it).
    void reload();

    QString productName() const;
    QString supportUrl() const;
    QString fileName() const;

private:
    BqProductInfo();

    mutable QMutex m_lock;
    QHash<QString, QString> m_file;
    QHash<QString, QString> m_overrides;
    QString m_productName;
    QString m_supportUrl;
};
