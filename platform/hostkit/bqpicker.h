// The font, colour and open-file pickers of the host, with a responder seam.
//
// Each call shows the toolkit's modal dialog (QFontDialog, QColorDialog, QFileDialog)
// and returns what the user chose. Cancelling gives ok = false with the initial font,
// an invalid colour, or an empty file name. File filters list their patterns separated
// by spaces ("Images (*.png *.jpg)"), as the file dialog requires. QColorDialog keeps
// its custom colours for the rest of the process.
//
// When a responder is installed (tests), no dialog is shown: the responder answers and
// every request is recorded, so a headless test can pick, or cancel, any of the three.
#pragma once

#include "hostkit_export.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

struct BqPickerRequest
{
    enum Kind { Font, Color, OpenFile };
    Kind kind = Font;
    QString title;
    QFont font; // Font: the font the dialog starts from
    QColor color; // Color: the colour the dialog starts from
    QString directory; // OpenFile: where the dialog starts (a folder or a file)
    QString filter; // OpenFile: the filters, joined by ";;"
    bool hasParent = false;
};

struct HOSTKIT_EXPORT BqPickerAnswer
{
    bool accepted = false;
    QFont font;
    QColor color;
    QString fileName;

    static BqPickerAnswer cancelled() { return BqPickerAnswer(); }
    static BqPickerAnswer withFont(const QFont &font);
    static BqPickerAnswer withColor(const QColor &color);
    static BqPickerAnswer withFile(const QString &fileName);
};

class HOSTKIT_EXPORT BqPicker
{
public:
    static QFont getFont(bool *ok, const QFont &initial, QWidget *parent,
                         const QString &title = QString());
    static QColor getColor(const QColor &initial, QWidget *parent,
                           const QString &title = QString());
    static QString getOpenFileName(QWidget *parent, const QString &caption,
                                   const QString &directory, const QString &filter);

    // Test seam. The responder answers each request instead of the user; requests are
    // recorded while one is set.
    using Responder = std::function<BqPickerAnswer(const BqPickerRequest &)>;
    static void setResponder(Responder responder);
    static void clearResponder();
    static QList<BqPickerRequest> requests();
    static void clearRequests();

private:
    // True when a responder answered (answer filled).
    static bool respond(const BqPickerRequest &request, BqPickerAnswer *answer);
};
