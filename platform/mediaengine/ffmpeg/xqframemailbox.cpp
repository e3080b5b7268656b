/*
 * Keeps one picture and its time as a pair under a mutex; a fetch leaves both in place, so the
 * same picture can be taken again until replaced or cleared.
 */
#include "xqframemailbox.h"

#include <QMutexLocker>

void XqFrameMailbox::put(const QImage &picture, double seconds)
{
    QMutexLocker lock(&m_mutex);
    m_picture = picture;
    m_seconds = seconds;
}

bool XqFrameMailbox::take(QImage &picture, double *seconds) const
{
    QMutexLocker lock(&m_mutex);
    if (m_picture.isNull())
        return false;
    picture = m_picture;
    if (seconds)
        *seconds = m_seconds;
    return true;
}

void XqFrameMailbox::clear()
{
    QMutexLocker lock(&m_mutex);
    m_picture = QImage();
    m_seconds = 0;
}
