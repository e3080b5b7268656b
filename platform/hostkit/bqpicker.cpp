/*
 * Each picker describes its call in a request and offers it to respond(); the toolkit's dialog
 * opens only when no responder took it. Both routes report a cancelled pick in the same way, so
 * callers cannot tell them apart. The responder and the request list are process-wide, guarded by
 * one mutex, and requests stay listed until clearRequests().
 */
#include "bqpicker.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex seamLock;
BqPicker::Responder currentResponder;
QList<BqPickerRequest> recorded;
} // namespace

// The factories fill just the member for their own kind, and each picker reads only its own.
// Answering getFont() with withColor() therefore counts as accepted and yields a
// default-constructed QFont.
BqPickerAnswer BqPickerAnswer::withFont(const QFont &font)
{
    BqPickerAnswer answer;
    answer.accepted = true;
    answer.font = font;
    return answer;
}

BqPickerAnswer BqPickerAnswer::withColor(const QColor &color)
{
    BqPickerAnswer answer;
    answer.accepted = true;
    answer.color = color;
    return answer;
}

BqPickerAnswer BqPickerAnswer::withFile(const QString &fileName)
{
    BqPickerAnswer answer;
    answer.accepted = true;
    answer.fileName = fileName;
    return answer;
}

void BqPicker::setResponder(Responder responder)
{
    QMutexLocker locker(&seamLock);
    currentResponder = std::move(responder);
}

void BqPicker::clearResponder()
{
    QMutexLocker locker(&seamLock);
    currentResponder = nullptr;
}

QList<BqPickerRequest> BqPicker::requests()
{
    QMutexLocker locker(&seamLock);
    return recorded;
}

void BqPicker::clearRequests()
{
    QMutexLocker locker(&seamLock);
    recorded.clear();
}

// When there is no responder, answer is left untouched and nothing is recorded. Otherwise the
// request is listed before the responder runs, so requests() called from inside it includes the
// current one.
bool BqPicker::respond(const BqPickerRequest &request, BqPickerAnswer *answer)
{
    Responder responder;
    {
        QMutexLocker locker(&seamLock);
        responder = currentResponder;
        if (responder)
            recorded.append(request);
    }
    if (!responder)
        return false;
    // Called outside the lock: a responder may look at the requests itself.
    *answer = responder(request);
    return true;
}

QFont BqPicker::getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title)
{
    BqPickerRequest request;
    request.kind = BqPickerRequest::Font;
    request.title = title;
    request.font = initial;
    request.hasParent = parent != nullptr;
    BqPickerAnswer answer;
    if (respond(request, &answer)) {
        // ok may be null. A font carried by an answer that is not accepted is ignored in favour of
        // the initial one.
        if (ok)
            *ok = answer.accepted;
        return answer.accepted ? answer.font : initial;
    }
    bool accepted = false;
    // An empty title is not passed on, so the dialog keeps its own caption.
    const QFont chosen = title.isEmpty() ? QFontDialog::getFont(&accepted, initial, parent)
                                         : QFontDialog::getFont(&accepted, initial, parent, title);
    if (ok)
        *ok = accepted;
    return accepted ? chosen : initial;
}

QColor BqPicker::getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    BqPickerRequest request;
    request.kind = BqPickerRequest::Color;
    request.title = title;
    request.color = initial;
    request.hasParent = parent != nullptr;
    BqPickerAnswer answer;
    // A default QColor is invalid, which is also what QColorDialog returns on cancel; callers test
    // isValid().
    if (respond(request, &answer))
        return answer.accepted ? answer.color : QColor();
    return QColorDialog::getColor(initial, parent, title);
}

QString BqPicker::getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter)
{
    BqPickerRequest request;
    request.kind = BqPickerRequest::OpenFile;
    request.title = caption;
    request.directory = directory;
    request.filter = filter;
    request.hasParent = parent != nullptr;
    BqPickerAnswer answer;
    if (respond(request, &answer))
        return answer.accepted ? answer.fileName : QString();
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}
