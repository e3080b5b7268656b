/*
 * critical(), information() and question() differ only in the kind they pass to show(), which
 * fills a record and then either hands it to the installed responder or runs a modal EscapeBox.
 * The responder and the recorded list are process-wide and share one mutex, so a responder has to
 * be in place before the call it is meant to answer. Removing the responder leaves the records as
 * they are until clearRecords().
 */
#include "bqmessagebox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>

namespace {
// QMessageBox picks a No or the only button as its escape button by itself.
// The host's boxes answer Escape and closing with the caller's escape value
// instead, whether or not the box shows that button.
class EscapeBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    // show() reads this after exec() and lets it win over whatever clickedButton() reports.
    bool escaped = false;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Caught before the base class sees the key: QMessageBox would click the escape button it
        // detected, or ignore Escape when it found none.
        if (event->matches(QKeySequence::Cancel)) {
            escaped = true;
            QDialog::reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        escaped = true;
        // Bypasses QMessageBox::closeEvent, which refuses to close a box without a detected escape
        // button, such as one with just Ok and Save.
        QDialog::closeEvent(event);
    }
};

QMutex seamLock;
BqMessageBox::Responder currentResponder;
QList<BqMessageBoxRecord> recorded;
} // namespace

// An empty function has the same effect as clearResponder(), since show() tests the responder
// before using it.
void BqMessageBox::setResponder(Responder responder)
{
    QMutexLocker locker(&seamLock);
    currentResponder = std::move(responder);
}

void BqMessageBox::clearResponder()
{
    QMutexLocker locker(&seamLock);
    currentResponder = nullptr;
}

QList<BqMessageBoxRecord> BqMessageBox::records()
{
    QMutexLocker locker(&seamLock);
    return recorded;
}

void BqMessageBox::clearRecords()
{
    QMutexLocker locker(&seamLock);
    recorded.clear();
}

BqMessageBox::StandardButton BqMessageBox::show(BqMessageBoxRecord::Kind kind, QWidget *parent,
                                                const QString &title, const QString &text,
                                                StandardButtons buttons,
                                                StandardButton defaultButton,
                                                StandardButton escapeButton)
{
    BqMessageBoxRecord record;
    record.kind = kind;
    record.title = title;
    record.text = text;
    record.buttons = buttons;
    record.defaultButton = defaultButton;
    record.escapeButton = escapeButton;
    // Just the fact is stored, not the pointer, so a record can outlive the parent widget.
    record.hasParent = parent != nullptr;

    // The responder is copied under the lock and called after its release. The mutex is not
    // recursive, so a responder that calls records() would otherwise deadlock. The box is appended
    // first and is therefore already in the list the responder sees.
    Responder responder;
    {
        QMutexLocker locker(&seamLock);
        responder = currentResponder;
        if (responder)
            recorded.append(record);
    }
    if (responder)
        return responder(record);

    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == BqMessageBoxRecord::Critical)
        icon = QMessageBox::Critical;
    else if (kind == BqMessageBoxRecord::Question)
        icon = QMessageBox::Question;
    EscapeBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // The escape value need not be one of the buttons shown: question() with its default arguments
    // offers Yes and No, yet Escape returns Cancel. Callers have to treat that value as an answer
    // too.
    if (box.escaped || !clicked)
        return escapeButton;
    const StandardButton pressed = box.standardButton(clicked);
    // Escape with no matching button in the box still answers the escape value.
    return pressed == QMessageBox::NoButton ? escapeButton : pressed;
}

BqMessageBox::StandardButton BqMessageBox::critical(QWidget *parent, const QString &title,
                                                    const QString &text, StandardButtons buttons,
                                                    StandardButton defaultButton,
                                                    StandardButton escapeButton)
{
    return show(BqMessageBoxRecord::Critical, parent, title, text, buttons, defaultButton,
                escapeButton);
}

BqMessageBox::StandardButton BqMessageBox::information(QWidget *parent, const QString &title,
                                                       const QString &text, StandardButtons buttons,
                                                       StandardButton defaultButton,
                                                       StandardButton escapeButton)
{
    return show(BqMessageBoxRecord::Information, parent, title, text, buttons, defaultButton,
                escapeButton);
}

BqMessageBox::StandardButton BqMessageBox::question(QWidget *parent, const QString &title,
                                                    const QString &text, StandardButtons buttons,
                                                    StandardButton defaultButton,
                                                    StandardButton escapeButton)
{
    return show(BqMessageBoxRecord::Question, parent, title, text, buttons, defaultButton,
                escapeButton);
}
