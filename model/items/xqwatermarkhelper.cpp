/*
 * Looks after the temporary picture files of text marks and picks the file to draw. The files are
 * created empty, only to reserve a unique name, and outlive the object that made them, so they
 * stay on disk until one of the functions here removes them. The path and the file are separate: a
 * stored path does not prove that the file exists.
 */
#include "xqwatermarkhelper.h"

#include <bqsettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
// A new empty file from the pattern "<temp folder>/XXXXXX.png" that stays on disk.
QString makeTemporaryPicture()
{
    const QString folder = BqSettings::instance()->outputTempDir();
    // QTemporaryFile does not create missing folders.
    QDir().mkpath(folder);
    QTemporaryFile file(folder + QStringLiteral("/XXXXXX.png"));
    // Otherwise the file would vanish when the local object is destroyed at return.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    return name;
}

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing file is empty, so two missing files are not taken for the
    // same one.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

XqWatermarkHelper XqWatermarkHelper::inputDefaults()
{
    XqWatermarkHelper helper;
    helper.enabled = false;
    helper.isText = true;
    helper.font = QFont(QStringLiteral("Arial"), 48, QFont::Bold, false);
    helper.color = QColor(255, 255, 255, 255);
    helper.relX = 0;
    helper.relY = 0;
    helper.relW = 1;
    helper.relH = 1;
    return helper;
}

void XqWatermarkHelper::createTempPicture(bool forceNew)
{
    if (!textPicturePath.isEmpty() && !forceNew)
        return;
    const QString fresh = makeTemporaryPicture();
    // The new file is made first, so on failure the old path and picture remain.
    if (fresh.isEmpty())
        return;
    if (!textPicturePath.isEmpty())
        QFile::remove(textPicturePath);
    textPicturePath = fresh;
}

void XqWatermarkHelper::copyPictureFrom(const XqWatermarkHelper &other)
{
    if (other.textPicturePath.isEmpty() || !QFile::exists(other.textPicturePath))
        return;
    // Removing our file first would delete the only copy when both name the same one.
    if (!textPicturePath.isEmpty() && sameFile(textPicturePath, other.textPicturePath))
        return;
    if (textPicturePath.isEmpty())
        textPicturePath = makeTemporaryPicture();
    if (textPicturePath.isEmpty())
        return;
    // QFile::copy does not overwrite, so even the empty file just created has to go first.
    QFile::remove(textPicturePath);
    QFile::copy(other.textPicturePath, textPicturePath);
}

void XqWatermarkHelper::removeTempPicture()
{
    if (!textPicturePath.isEmpty())
        QFile::remove(textPicturePath);
}

QString XqWatermarkHelper::markFilePath() const
{
    // A text mark without text gives no path, even when a temporary file is named.
    if (isText)
        return !text.isEmpty() ? textPicturePath : QString();
    return picturePath;
}
