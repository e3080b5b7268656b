/*
 * Keeps one list item, its playable neighbours and the preview wrapper that plays it. setItem() is
 * the turning point: it stops and releases the old wrapper before it takes the new item, and the
 * owner then gets a fresh wrapper from ensureWrapper(). A thumbnail request is a flag that stays
 * set until a picture has been stored or the item changes.
 */
#include "xqplaybacksession.h"

#include "xqvideomodel.h"

#include <MediaEngine>

XqPlaybackSession::XqPlaybackSession(QObject *parent)
    : QObject(parent)
{ }

XqPlaybackSession::~XqPlaybackSession()
{
    if (QXQPreviewWrapper *w = m_wrapper.data()) {
        QObject::disconnect(w, nullptr, m_owner, nullptr);
        delete w;
    }
}

int XqPlaybackSession::previewVolume(int inputVolume, int slider, bool soundOn)
{
    // An input volume of 256 at slider 33 gives 8448 / 100 = 84; the 64-bit product cannot
    // overflow.
    if (!soundOn)
        return 0;
    // In integers, truncated toward zero.
    return int(qint64(inputVolume) * slider / 100);
}

CIInput *XqPlaybackSession::input() const
{
    return m_item ? m_item->input() : nullptr;
}

void XqPlaybackSession::setItem(XqVideoModelItem *item)
{
    stop();
    release();
    // The old preview's stop report will not reach anyone: its item is stopped here.
    if (m_item && m_item != item && m_item->playState() != XqVideoModelItem::Play_Stopped)
        m_item->setPlayState(XqVideoModelItem::Play_Stopped);
    // Without this, deleting a former item later would emit itemGone() for the current one.
    disconnect(m_watch);
    m_item = item;
    if (item)
        m_watch = connect(item, &QObject::destroyed, this, [this] { emit itemGone(); });
    m_thumbnail = false;
    m_previous = nullptr;
    m_next = nullptr;
    if (item && item->model()) {
        XqVideoModelItem *previous = nullptr;
        XqVideoModelItem *next = nullptr;
        item->model()->getPreAndNextPlayItem(item, previous, next);
        m_previous = previous;
        m_next = next;
    }
}

void XqPlaybackSession::setItemPlayState(XqVideoModelItem::PlayState state)
{
    if (m_item)
        m_item->setPlayState(state);
}

QXQPreviewWrapper *
XqPlaybackSession::ensureWrapper(QObject *owner,
                                 const std::function<void(QXQPreviewWrapper *)> &connect)
{
    if (!m_wrapper) {
        auto *w = new QXQPreviewWrapper(owner);
        m_wrapper = w;
        m_owner = owner;
        if (connect)
            connect(w);
    }
    return m_wrapper.data();
}

bool XqPlaybackSession::stop()
{
    QXQPreviewWrapper *w = m_wrapper.data();
    if (!w || w->xqPreviewState() == 0)
        return false;
    w->Stop();
    return true;
}

void XqPlaybackSession::release(bool fromOwner)
{
    QXQPreviewWrapper *w = m_wrapper.data();
    // Cleared first: the session has no wrapper from here on, while the old one still awaits its
    // deletion.
    m_wrapper = nullptr;
    if (!w)
        return;
    QObject::disconnect(w, nullptr, m_owner, nullptr);
    // An owner being destroyed deletes its children at once, which would bypass the deferred
    // deletion below.
    if (fromOwner)
        w->setParent(nullptr);
    w->deleteLater();
}

int XqPlaybackSession::state() const
{
    const int s = m_wrapper ? m_wrapper->xqPreviewState() : 0;
    // Other states read as stopped here, although stop() sends a Stop for every state but 0.
    return s == 1 || s == 2 ? s : 0;
}

void XqPlaybackSession::requestSnapshot(bool asThumbnail)
{
    if (asThumbnail)
        m_thumbnail = true;
}

bool XqPlaybackSession::storeSnapshot()
{
    if (!m_item || !m_wrapper)
        return false;
    QImage picture;
    if (!m_wrapper->retrieveOutputPicture(picture))
        return false;
    m_item->saveSnapshotPicture(picture, m_thumbnail);
    m_thumbnail = false;
    return true;
}
