// Resource folders, zoom factor, language names and the language and skin
// change signals of the host.
//
// productResourceRoot() is the prefix of the library's pictures: the pictures
// are Qt resources, so the root is ":" and a picture is root + "/XqVideoEditor/video.png".
// testOutputDir() names the diagnostic-log folder only when the setting
// "Debug/TestOutputDir" names one; it is empty otherwise, and logs are then not written.
#pragma once

#include "hostkit_export.h"

#include <QObject>
#include <QString>

class HOSTKIT_EXPORT BqResourceMgr : public QObject
{
    Q_OBJECT
public:
    static BqResourceMgr *instance();

    // Pixel sizes are multiplied by this factor and truncated. 1.0 unless set.
    static double getZoomDPI();
    static void setZoomDPI(double factor);

    // The English name of a two- or three-letter language code ("en", "eng",
    // "fre", "fra"); empty when no name is known.
    static QString longLanguage(const QString &code);

    QString productResourceRoot() const;
    void setProductResourceRoot(const QString &root);
    QString productDataDir() const;
    QString testOutputDir() const;
    QString previewInitPictruePath() const;
    QString previewAudioPicturePath() const;

    // Called by the host when the user switches language or skin.
    void setLanguage(const QString &language);
    void setSkin(const QString &skin);
    QString language() const { return m_language; }
    QString skin() const { return m_skin; }

Q_SIGNALS:
    void languageChanged(const QString &language);
    void skinChanged(const QString &skin);

private:
    BqResourceMgr();

    QString m_root;
    QString m_language;
    QString m_skin;
};
