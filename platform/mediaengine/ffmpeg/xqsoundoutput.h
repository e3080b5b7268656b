// Where a preview's sound goes: a device that plays interleaved signed 16-bit samples.
//
// The preview writes decoded sound ahead of the picture and reads back how much is still
// queued, which tells where the device is on the timeline (the picture clock follows it).
// The engine's own output plays on the system's default device through Qt Multimedia
// (createDefault); a machine without a device has none, and the preview plays silently,
// paced by its clock. Tests give the preview an output of their own.
//
// One thread (the preview's worker) uses an output.
#pragma once

#include "mediaengine_export.h"

#include <QtGlobal>

class MEDIAENGINE_EXPORT XqSoundOutput
{
public:
    virtual ~XqSoundOutput() = default;

    // The system's default device; null when there is none.
    static XqSoundOutput *createDefault();

    // Prepares the device for sound of about that rate and channel count; false when it
    // cannot play. sampleRate() and channels() then say what it takes.
    virtual bool open(int sampleRate, int channels) = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Queues up to frames frames of interleaved samples; answers how many it took (0 when
    // full).
    virtual int write(const qint16 *samples, int frames) = 0;
    // Seconds of sound written and not yet heard.
    virtual double queuedSeconds() const = 0;
    // Linear gain of what is heard from now on (1 as recorded; above 1 louder).
    virtual void setVolume(double gain) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Drops what is queued (a seek).
    virtual void flush() = 0;
};
