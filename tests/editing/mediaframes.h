// Frames of media files for the edit tests: decoded by the ffmpeg command into a picture.
#pragma once

#include "mediafixtures.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <cstdlib>

namespace editpanel {

// The frame at the given second of a file; null when it cannot be decoded.
inline QImage frameOf(MediaFixtures &media, const QString &file, double second = 1)
{
    const QString picture = file + QStringLiteral("-%1.png").arg(second);
    if (!media.runFfmpeg({QStringLiteral("-ss"), QString::number(second), QStringLiteral("-i"),
                          file, QStringLiteral("-frames:v"), QStringLiteral("1"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")},
                         picture))
        return QImage();
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

inline int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour at a fraction of a picture's width and height (invalid for no picture).
inline QColor at(const QImage &frame, double fx, double fy)
{
    return frame.isNull() ? QColor()
                          : frame.pixelColor(int(frame.width() * fx), int(frame.height() * fy));
}

inline bool isPureRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

} // namespace editpanel
