// Base of the model's loader threads (files, DVD, Blu-ray).
//
// A loader polls isCancelRequested() between steps and hands its items to the model
// through blocking queued connections. The model owns its loaders (adoptLoaderThread)
// and, when it is destroyed, asks them to cancel and drops the hand-overs that are
// still pending, so that a loader blocked in a hand-over returns and ends.
#pragma once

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

private:
    std::atomic<bool> m_cancel {false};
};
