// The latest picture of one kind a preview has made (a source frame, a rendered frame, a
// snapshot), handed from the worker that makes it to whoever fetches it.
//
// Only the newest picture is kept: a reader that falls behind skips pictures instead of
// queueing them. Pictures are implicitly shared, so a fetch copies no pixels. Any thread.
#pragma once

#include "mediaengine_export.h"

#include <QImage>
#include <QMutex>

class MEDIAENGINE_EXPORT XqFrameMailbox
{
public:
    // Replaces the picture; seconds is its time on the source timeline.
    void put(const QImage &picture, double seconds);
    // The newest picture; false (picture untouched) while there is none.
    bool take(QImage &picture, double *seconds = nullptr) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QImage m_picture;
    double m_seconds = 0;
};
