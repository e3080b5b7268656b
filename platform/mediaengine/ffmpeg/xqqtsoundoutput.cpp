/*
 * Carries 16-bit samples from the thread that calls write() to the system's audio device, which is
 * driven by a timer on a second thread. Samples wait in a byte ring: write() fills it, and each
 * timer tick takes out what the device has room for. m_mutex guards the ring's positions and the
 * count of bytes in the device, so queuedSeconds() can add the two up. Nothing plays before
 * open(), which starts the thread and waits for the device's answer; later volume, pause and flush
 * requests are posted to that thread without waiting.
 */
#include "xqqtsoundoutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRingMilliseconds = 500;
// Far shorter than the 200 ms device buffer set in begin(), so a few late ticks do not run the
// device dry.
constexpr int kPumpMilliseconds = 10;

} // namespace

// Lives on the output's thread: owns the device and moves the ring into it.
class XqSoundPump : public QObject
{
public:
    XqSoundPump(XqQtSoundOutput *owner, const QAudioDevice &device, const QAudioFormat &format)
        : m_owner(owner)
        , m_device(device)
        , m_format(format)
    { }

    // Runs on the output's thread through open()'s blocking call, so that the sink and timer
    // belong to the thread whose event loop serves them.
    bool begin()
    {
        m_sink = new QAudioSink(m_device, m_format, this);
        // Has to come before start() to take effect. At 48000 Hz stereo, 200 ms is 38400 bytes.
        m_sink->setBufferSize(m_format.bytesForDuration(200 * 1000));
        m_io = m_sink->start();
        if (!m_io) {
            delete m_sink;
            m_sink = nullptr;
            return false;
        }
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] { pump(); });
        m_timer->start(kPumpMilliseconds);
        return true;
    }

    // A QTimer can only be stopped from its own thread, which is why the destructor calls this
    // there and waits.
    void end()
    {
        if (m_timer)
            m_timer->stop();
        if (m_sink)
            m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
        m_io = nullptr;
    }

    void setVolume(double volume)
    {
        if (m_sink)
            m_sink->setVolume(volume);
    }
    void suspend()
    {
        if (m_sink)
            m_sink->suspend();
    }
    void resume()
    {
        if (m_sink)
            m_sink->resume();
    }
    void restart()
    {
        if (!m_sink)
            return;
        // Discards what the device still buffers. The device returned by the earlier start() is
        // finished after that, so m_io has to be replaced.
        m_sink->reset();
        m_io = m_sink->start();
    }

private:
    void pump()
    {
        if (!m_sink || !m_io)
            return;
        const qint64 free = m_sink->bytesFree();
        {
            // Released before takeInto(), which locks the same non-recursive mutex and would
            // otherwise deadlock.
            QMutexLocker lock(&m_owner->m_mutex);
            // With a buffer of 38400 bytes and 9600 free, 28800 are still to be heard.
            m_owner->m_deviceQueued = std::max<qint64>(0, m_sink->bufferSize() - free);
        }
        // While suspended, the sound stays in the ring; the count above has been refreshed all the
        // same.
        if (free <= 0 || m_sink->state() == QAudio::SuspendedState)
            return;
        QByteArray chunk(int(free), Qt::Uninitialized);
        const qint64 got = m_owner->takeInto(chunk.data(), free);
        if (got > 0)
            m_io->write(chunk.constData(), got);
    }

    XqQtSoundOutput *m_owner;
    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QTimer *m_timer = nullptr;
};

XqSoundOutput *XqSoundOutput::createDefault()
{
    if (!XqQtSoundOutput::deviceAvailable())
        return nullptr;
    return new XqQtSoundOutput;
}

XqQtSoundOutput::XqQtSoundOutput() = default;

XqQtSoundOutput::~XqQtSoundOutput()
{
    // The order matters: end() needs the thread's event loop still running, and the pump may be
    // deleted from here only once the thread has finished.
    if (m_pump)
        QMetaObject::invokeMethod(
            m_pump, [this] { m_pump->end(); }, Qt::BlockingQueuedConnection);
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
    // The device and the timer went with end(); the thread no longer runs.
    delete m_pump;
    delete m_thread;
}

bool XqQtSoundOutput::deviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool XqQtSoundOutput::open(int sampleRate, int channels)
{
    if (m_pump || sampleRate <= 0 || channels <= 0)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(sampleRate);
    format.setChannelCount(std::min(channels, 2));
    // Falls back to the device's own rate, still with 16-bit samples and at most two channels, so
    // the caller must read the rate and channel count back afterwards.
    if (!device.isFormatSupported(format)) {
        const QAudioFormat preferred = device.preferredFormat();
        format.setSampleRate(preferred.sampleRate());
        format.setChannelCount(std::clamp(preferred.channelCount(), 1, 2));
        if (!device.isFormatSupported(format))
            return false;
    }
    m_rate = format.sampleRate();
    m_channels = format.channelCount();
    // Sized in whole frames, 96000 bytes at 48000 Hz stereo, and set before the pump's thread
    // starts.
    m_ring = QByteArray(int(format.bytesForDuration(kRingMilliseconds * 1000)), '\0');

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("XqSoundOutput"));
    m_thread->start();
    m_pump = new XqSoundPump(this, device, format);
    m_pump->moveToThread(m_thread);
    bool started = false;
    // Blocking keeps the reference to the local variable valid and gives open() the real result.
    QMetaObject::invokeMethod(
        m_pump, [this, &started] { started = m_pump->begin(); }, Qt::BlockingQueuedConnection);
    return started;
}

int XqQtSoundOutput::write(const qint16 *samples, int frames)
{
    if (!m_pump || frames <= 0)
        return 0;
    const qint64 frameBytes = qint64(m_channels) * 2;
    QMutexLocker lock(&m_mutex);
    const qint64 capacity = m_ring.size();
    // Only whole frames that fit are taken: with 95000 of 96000 bytes used and 4 bytes a frame,
    // 250 of 1024. The caller has to offer the rest again.
    const int taken = int(std::min<qint64>(frames, (capacity - m_size) / frameBytes));
    std::vector<qint16> boosted;
    // Amplifies a copy, leaving the caller's samples alone. At a boost of 2, a sample of 20000 is
    // clamped to 32767 instead of wrapping to a negative value.
    if (m_boost > 1.0) {
        boosted.assign(samples, samples + size_t(taken) * size_t(m_channels));
        for (qint16 &v : boosted)
            v = qint16(std::clamp(std::lround(v * m_boost), -32768L, 32767L));
        samples = boosted.data();
    }
    const char *from = reinterpret_cast<const char *>(samples);
    qint64 bytes = taken * frameBytes;
    qint64 tail = (m_head + m_size) % capacity;
    // Takes at most two runs: 8000 bytes from offset 92000 of 96000 go 4000 to the end and 4000 to
    // the start.
    while (bytes > 0) {
        const qint64 run = std::min(bytes, capacity - tail);
        memcpy(m_ring.data() + tail, from, size_t(run));
        from += run;
        bytes -= run;
        m_size += run;
        tail = (tail + run) % capacity;
    }
    return taken;
}

qint64 XqQtSoundOutput::takeInto(char *data, qint64 maxBytes)
{
    QMutexLocker lock(&m_mutex);
    const qint64 capacity = m_ring.size();
    const qint64 frameBytes = qint64(m_channels) * 2;
    // The division rounds down to whole frames, so 1002 bytes become 1000 in stereo and the
    // channels never swap.
    qint64 bytes = std::min(maxBytes, m_size) / frameBytes * frameBytes;
    const qint64 total = bytes;
    while (bytes > 0) {
        const qint64 run = std::min(bytes, capacity - m_head);
        memcpy(data, m_ring.constData() + m_head, size_t(run));
        data += run;
        bytes -= run;
        m_size -= run;
        m_head = (m_head + run) % capacity;
    }
    // Moves the bytes from one count to the other under one lock, so queuedSeconds() does not dip
    // before the next tick measures the device.
    m_deviceQueued += total;
    return total;
}

double XqQtSoundOutput::queuedSeconds() const
{
    QMutexLocker lock(&m_mutex);
    if (m_rate <= 0 || m_channels <= 0)
        return 0;
    // 48000 bytes in the ring and 28800 in the device, at 48000 Hz stereo, make 0.4 seconds.
    return double(m_size + m_deviceQueued) / (double(m_rate) * m_channels * 2);
}

// Splits the gain, since the device is given at most 1: 2.5 becomes a boost of 2.5 and a device
// volume of 1, while 0.4 becomes 1 and 0.4. The boost reaches only samples written later; the
// device volume also affects sound already queued.
void XqQtSoundOutput::setVolume(double gain)
{
    gain = std::max(0.0, gain);
    {
        QMutexLocker lock(&m_mutex);
        m_boost = std::max(1.0, gain);
    }
    const double device = std::min(1.0, gain);
    if (m_pump)
        QMetaObject::invokeMethod(
            m_pump, [this, device] { m_pump->setVolume(device); }, Qt::QueuedConnection);
}

// The ring keeps its contents, and write() can go on filling it until it is full.
void XqQtSoundOutput::pause()
{
    if (m_pump)
        QMetaObject::invokeMethod(
            m_pump, [this] { m_pump->suspend(); }, Qt::QueuedConnection);
}

void XqQtSoundOutput::resume()
{
    if (m_pump)
        QMetaObject::invokeMethod(
            m_pump, [this] { m_pump->resume(); }, Qt::QueuedConnection);
}

void XqQtSoundOutput::flush()
{
    {
        QMutexLocker lock(&m_mutex);
        // Zeroing the positions empties the ring without touching its bytes; the device's own
        // buffer is dropped later, by restart() on the pump's thread.
        m_head = 0;
        m_size = 0;
        m_deviceQueued = 0;
    }
    if (m_pump)
        QMetaObject::invokeMethod(
            m_pump, [this] { m_pump->restart(); }, Qt::QueuedConnection);
}
