// A running libavfilter graph made from an edit-graph description (XqEditGraphBuilder): a
// buffer source for each pad the description reads ([vin], [ain] and the still pictures) and
// a buffer sink for each it writes ([vout], [aout]). Decoded frames go in, output frames come
// out; pictures are decoded from their files when the graph opens and fed as one frame each.
//
// One thread at a time uses a graph. The graph owns its FFmpeg objects and frees them when
// closed or destroyed.
#pragma once

#include "xqeditgraphbuilder.h"

#include <QString>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

struct AVFilterGraph;
struct AVFilterContext;

class MEDIAENGINE_EXPORT XqFilterGraph
{
public:
    // The decoded picture a graph reads from [vin].
    struct VideoInput
    {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        AVRational sampleAspect {1, 1};
        AVRational timeBase {1, 25};
        AVRational frameRate {25, 1};
    };
    // The decoded sound a graph reads from [ain].
    struct AudioInput
    {
        int sampleRate = 0;
        AVSampleFormat format = AV_SAMPLE_FMT_NONE;
        AVChannelLayout layout {};
        AVRational timeBase {1, 48000};
    };
    // What the frames leaving the graph must be: the formats the encoder takes (null: any,
    // else ended by AV_PIX_FMT_NONE or AV_SAMPLE_FMT_NONE) and a fixed number of samples per
    // sound frame (0: any).
    struct Needs
    {
        const AVPixelFormat *pixelFormats = nullptr;
        const AVSampleFormat *sampleFormats = nullptr;
        int frameSize = 0;
    };

    XqFilterGraph() = default;
    ~XqFilterGraph();
    XqFilterGraph(const XqFilterGraph &) = delete;
    XqFilterGraph &operator=(const XqFilterGraph &) = delete;

    // Builds and configures the graph; false with the reason in error. video and audio may be
    // null when the description does not read that pad. threads: slice threads of the filters.
    bool open(const XqEditGraph &description, const VideoInput *video, const AudioInput *audio,
              const Needs &needs, int threads, QString *error);
    void close();
    bool isOpen() const { return m_graph != nullptr; }

    bool hasVideoOutput() const { return m_videoSink != nullptr; }
    bool hasAudioOutput() const { return m_audioSink != nullptr; }

    // Hands a decoded frame to the graph; an FFmpeg error code.
    int sendVideo(AVFrame *frame);
    int sendAudio(AVFrame *frame);
    // The end of that input at time pts (its time base): the last frame lasts until then.
    int endVideo(int64_t pts);
    int endAudio(int64_t pts);
    // The next output frame: 0, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF at the
    // end of that output.
    int receiveVideo(AVFrame *frame);
    int receiveAudio(AVFrame *frame);

    // What the sinks deliver, once open.
    int outputWidth() const;
    int outputHeight() const;
    AVPixelFormat outputPixelFormat() const;
    AVRational outputSampleAspect() const;
    AVRational outputFrameRate() const;
    AVRational videoTimeBase() const;
    int outputSampleRate() const;
    AVSampleFormat outputSampleFormat() const;
    // Copies the sink's channel layout into layout (which the caller uninitialises).
    void outputLayout(AVChannelLayout *layout) const;
    AVRational audioTimeBase() const;

    // A live change to a filter of the running graph (for example "volume" "volume" "0.5").
    int sendCommand(const char *target, const char *command, const char *argument);

private:
    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_videoSource = nullptr;
    AVFilterContext *m_audioSource = nullptr;
    AVFilterContext *m_videoSink = nullptr;
    AVFilterContext *m_audioSink = nullptr;
};
