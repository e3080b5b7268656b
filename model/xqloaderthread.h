// Base of the model's loader threads (files, DVD, Blu-ray).
//
// A loader polls isCancelRequested() between steps and hands its items to the model
// through blocking queued connections. The model owns its loaders (adoptLoaderThread)
// and, when it is destroyed, asks them to cancel and drops the hand-overs that are
// still pending, so that a loader blocked in a hand-over returns and ends.
//
// Every loader hands its items over the same way: it builds them on its own thread with
// no Qt parent (their parts are their Qt children), readies each for the hand-over,
// which moves it to the receiving thread, then emits it. The add run (XqAddRun) takes
// them in on the model's side.
#pragma once

#include <QPointer>
#include <QThread>
#include <atomic>

class XqLoaderThread : public QThread
{
    Q_OBJECT
public:
    explicit XqLoaderThread(QObject *parent = nullptr)
        : QThread(parent)
    { }

    void requestCancel() { m_cancel.store(true); }
    bool isCancelRequested() const { return m_cancel.load(); }
    // The user asked to stop; safe from any thread. A loader that completes the entry in
    // progress first overrides it; by default nothing more is handed over.
    virtual void setUserCanceled() { requestCancel(); }

    // The thread the items are handed to (the model's); set before the loader starts.
    void setReceiverThread(QThread *thread) { m_receiverThread = thread; }
    QThread *receiverThread() const { return m_receiverThread; }

protected:
    // Readies an item built on this thread for its hand-over: false once the model is
    // going away (nothing more is handed over; the item stays the caller's, to delete);
    // otherwise true, with the item and its Qt children moved to the receiving thread.
    bool readyForHandOver(QObject *item)
    {
        if (isCancelRequested())
            return false;
        if (item && m_receiverThread)
            item->moveToThread(m_receiverThread);
        return true;
    }

private:
    std::atomic<bool> m_cancel {false};
    QPointer<QThread> m_receiverThread;
};
