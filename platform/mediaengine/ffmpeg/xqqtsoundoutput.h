// The engine's sound output on Qt Multimedia: the system's default device, fed from a ring
// of half a second by a pump on a thread of its own (the device wants an event loop, the
// preview's worker has none).
#pragma once

#include "xqsoundoutput.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class QThread;
class XqSoundPump;

class XqQtSoundOutput : public XqSoundOutput
{
public:
    XqQtSoundOutput();
    ~XqQtSoundOutput() override;

    // Whether the system has a default output device.
    static bool deviceAvailable();

    bool open(int sampleRate, int channels) override;
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    int write(const qint16 *samples, int frames) override;
    double queuedSeconds() const override;
    void setVolume(double gain) override;
    void pause() override;
    void resume() override;
    void flush() override;

private:
    friend class XqSoundPump;
    // The ring between write() and the pump; guarded by m_mutex.
    qint64 takeInto(char *data, qint64 maxBytes);

    mutable QMutex m_mutex;
    QByteArray m_ring;
    qint64 m_head = 0; // read position
    qint64 m_size = 0; // bytes queued
    qint64 m_deviceQueued = 0; // bytes the device holds, as the pump last saw
    int m_rate = 0;
    int m_channels = 0;
    double m_boost = 1; // the part of the gain above what the device takes, applied here
    QThread *m_thread = nullptr;
    XqSoundPump *m_pump = nullptr;
};
