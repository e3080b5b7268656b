// Watermark settings kept beside an input record: text or picture mark, the text's
// font and colour, and the mark rectangle as fractions of the output frame, so that
// the rectangle follows the output size when the profile changes.
//
// A text mark is rendered by the edit panels into a temporary PNG file
// (textPicturePath) that the engine is given. An input item's settings own that file:
// copies brought in through copyPictureFrom() get a file of their own, and the input
// item removes its file when it goes. A plain copy of the record (the edit panels'
// working copies) names the same file and owns nothing.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

class XqWatermarkHelper
{
public:
    bool enabled = false;
    bool isText = true;
    QString text;
    QFont font;
    QColor color;
    QString textPicturePath; // temporary rendering of the text mark
    QString picturePath; // the user's picture of a picture mark
    QByteArray markFileBytes; // UTF-8 of the path last written into the record's watermark
    double relX = 0;
    double relY = 0;
    double relW = 1;
    double relH = 1;

    // The settings an input item starts with: a disabled text mark in 48-point bold
    // Arial, opaque white, over the whole frame.
    static XqWatermarkHelper inputDefaults();

    // Makes a new temporary picture file in the output temporary folder unless one is
    // named already and forceNew is false; the previous file is removed.
    void createTempPicture(bool forceNew);
    // Copies other's temporary picture into this record's own file (made when there
    // is none). Nothing happens when other has no picture or both name the same file.
    void copyPictureFrom(const XqWatermarkHelper &other);
    // Removes the temporary picture file; the path stays.
    void removeTempPicture();

    // The file that the engine draws for these settings: the text picture of a text
    // mark with text, the picture of a picture mark; empty when there is none.
    QString markFilePath() const;
};
