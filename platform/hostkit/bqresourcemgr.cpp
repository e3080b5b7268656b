/*
 * A shared object holds the resource root, language and skin, while the zoom factor is a separate
 * atomic that can be read without creating that object. The folder getters build on BqSettings and
 * create the folder they return on every call. The host pushes language and skin in through the
 * setters, which signal real changes only.
 */
#include "bqresourcemgr.h"

#include "bqsettings.h"

#include <QDir>
#include <QLocale>
#include <atomic>

namespace {
std::atomic<double> zoomFactor {1.0};
}

BqResourceMgr::BqResourceMgr()
    : m_root(QStringLiteral(":"))
    , m_language(QStringLiteral("en"))
{ }

BqResourceMgr *BqResourceMgr::instance()
{
    static BqResourceMgr shared;
    return &shared;
}

double BqResourceMgr::getZoomDPI()
{
    return zoomFactor.load();
}

void BqResourceMgr::setZoomDPI(double factor)
{
    // Zero, negative and NaN factors all fail the comparison and fall back to 1.0, so sizes never
    // collapse to nothing.
    zoomFactor.store(factor > 0 ? factor : 1.0);
}

// The length check accepts bare codes only: " FRE " is reduced to "fre" and gives "French", while
// "en-US" has five characters and gives empty text.
QString BqResourceMgr::longLanguage(const QString &code)
{
    const QString trimmed = code.trimmed().toLower();
    if (trimmed.size() < 2 || trimmed.size() > 3)
        return QString();
    const QLocale::Language language = QLocale::codeToLanguage(trimmed, QLocale::AnyLanguageCode);
    // languageToString() would return a word for these two as well, so they are turned into empty
    // text here.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QString();
    return QLocale::languageToString(language);
}

QString BqResourceMgr::productResourceRoot() const
{
    return m_root;
}

void BqResourceMgr::setProductResourceRoot(const QString &root)
{
    m_root = root;
}

QString BqResourceMgr::productDataDir() const
{
    const QString dir = QDir(BqSettings::homeDir()).filePath(QStringLiteral("data"));
    QDir().mkpath(dir);
    return dir;
}

QString BqResourceMgr::testOutputDir() const
{
    const QString dir = BqSettings::instance()
                            ->applicationParam(QStringLiteral("Debug/TestOutputDir"))
                            .toString()
                            .trimmed();
    // Tested before the path is made absolute, because an empty path would resolve to the current
    // directory and switch logging on there.
    if (dir.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(clean);
    return clean;
}

QString BqResourceMgr::previewInitPictruePath() const
{
    return QStringLiteral(":/Hostkit/preview_idle.png");
}

QString BqResourceMgr::previewAudioPicturePath() const
{
    return QStringLiteral(":/Hostkit/preview_audio.png");
}

void BqResourceMgr::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    // Stored before the signal, so a slot that calls language() already gets the new value. The
    // same order holds for the skin.
    m_language = language;
    Q_EMIT languageChanged(language);
}

void BqResourceMgr::setSkin(const QString &skin)
{
    if (skin == m_skin)
        return;
    m_skin = skin;
    Q_EMIT skinChanged(skin);
}
