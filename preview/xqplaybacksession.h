// The playback state a preview player keeps about one item of the list: the item and its
// playable neighbours, the preview wrapper that plays it, the volume rule and the snapshot
// request. XqVideoPlayer binds its forms to it; the rules that keep a player's state machine
// sound live here:
//   - the wrapper is never deleted inside one of its own calls or signals: release() detaches
//     it from its owner (no signal of it reaches the owner any more) and deletes it later;
//   - a Stop is sent only to a preview that plays or is paused;
//   - moving to another item leaves the old item Play_Stopped, whatever became of the old
//     preview's stop report;
//   - items are watched: an item the list deletes is dropped, never used.
//
// The session owns its wrapper (parented to the owner given to ensureWrapper()); it borrows the
// items.
// GUI thread.
#pragma once

#include "qxqpreviewwrapper.h"
#include "xqvideomodelitem.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CIInput;

class XqPlaybackSession : public QObject
{
    Q_OBJECT
public:
    explicit XqPlaybackSession(QObject *parent = nullptr);
    // Detaches and deletes the wrapper at once, without a Stop.
    ~XqPlaybackSession() override;

    // The preview volume (256 = 100 %) of an input volume at a slider position (0..100), or 0
    // when the sound is off.
    static int previewVolume(int inputVolume, int slider, bool soundOn);

    XqVideoModelItem *item() const { return m_item.data(); }
    CIInput *input() const;
    XqVideoModelItem *previousItem() const { return m_previous.data(); }
    XqVideoModelItem *nextItem() const { return m_next.data(); }

    // Makes item current (null: none): a playing or paused preview is stopped, the old item
    // reads Play_Stopped, the wrapper is released and the neighbours are looked up.
    void setItem(XqVideoModelItem *item);
    // Writes the play state into the current item, when there is one.
    void setItemPlayState(XqVideoModelItem::PlayState state);

    QXQPreviewWrapper *wrapper() const { return m_wrapper.data(); }
    // The wrapper, made when there is none: constructed with owner as its parent and handed to
    // connect before anything else sees it.
    QXQPreviewWrapper *ensureWrapper(QObject *owner,
                                     const std::function<void(QXQPreviewWrapper *)> &connect);
    // Stop, sent only to a preview that plays or is paused; false when nothing was sent.
    bool stop();
    // Detaches the wrapper from its owner (no further signal of it reaches the owner) and
    // deletes it once control is back in the event loop; fromOwner also takes it from its
    // owner, which is going away.
    void release(bool fromOwner = false);
    // 0 stopped (or no wrapper), 1 playing, 2 paused.
    int state() const;

    // Snapshots: a request remembers whether the picture becomes the item's thumbnail; the
    // picture, when it can be fetched, is stored by the item and the request is done. A picture
    // that cannot be fetched leaves the request for the next one.
    void requestSnapshot(bool asThumbnail);
    bool thumbnailRequested() const { return m_thumbnail; }
    bool storeSnapshot();
    // Forgets a pending thumbnail request.
    void clearSnapshotRequest() { m_thumbnail = false; }

signals:
    // The current item was deleted (the list removed it): the session has none any more.
    void itemGone();

private:
    QMetaObject::Connection m_watch;
    QPointer<XqVideoModelItem> m_item;
    QPointer<XqVideoModelItem> m_previous;
    QPointer<XqVideoModelItem> m_next;
    QPointer<QXQPreviewWrapper> m_wrapper;
    QPointer<QObject> m_owner; // the wrapper's parent, whose slots it was connected to
    bool m_thumbnail = false;
};
