// Modal message boxes of the host, with a responder seam.
//
// Each call shows a QMessageBox and returns the pressed standard button;
// closing the box or pressing Escape answers the escape button. When a
// responder is installed (tests), no box is shown: the responder answers and
// every box is recorded.
#pragma once

#include "hostkit_export.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

struct BqMessageBoxRecord
{
    enum Kind { Critical, Information, Question };
    Kind kind = Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    bool hasParent = false;
};

class HOSTKIT_EXPORT BqMessageBox
{
public:
    using StandardButton = QMessageBox::StandardButton;
    using StandardButtons = QMessageBox::StandardButtons;

    static StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                   StandardButtons buttons = QMessageBox::Ok,
                                   StandardButton defaultButton = QMessageBox::NoButton,
                                   StandardButton escapeButton = QMessageBox::Cancel);
    static StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                      StandardButtons buttons = QMessageBox::Ok,
                                      StandardButton defaultButton = QMessageBox::NoButton,
                                      StandardButton escapeButton = QMessageBox::Cancel);
    static StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                   StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                   StandardButton defaultButton = QMessageBox::NoButton,
                                   StandardButton escapeButton = QMessageBox::Cancel);

    // Test seam. The responder gets each box instead of the user and returns the
    // answer; without one a box is shown. Records are kept while a responder is set.
    using Responder = std::function<StandardButton(const BqMessageBoxRecord &)>;
    static void setResponder(Responder responder);
    static void clearResponder();
    static QList<BqMessageBoxRecord> records();
    static void clearRecords();

private:
    static StandardButton show(BqMessageBoxRecord::Kind kind, QWidget *parent, const QString &title,
                               const QString &text, StandardButtons buttons,
                               StandardButton defaultButton, StandardButton escapeButton);
};
