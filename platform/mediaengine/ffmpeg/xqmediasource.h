// One input of a job, demuxed and decoded: the main file of an input record, opened through
// the engine's safe opener (local regular files only), its selected video stream and its
// selected audio stream decoded into frames in file order.
//
// Frame times are in each stream's time base, counted from the origin set by seek() (the start
// of the file until then), so that the edit graph's trim starts at 0. facts() describes the
// opened streams as the edit graph needs them (the decoded size and its display rotation, side
// by side 3D, rates, sound format).
//
// One thread uses a source. Stopping: the interrupt callback given to open() ends a blocking
// read early.
#pragma once

#include "xqeditgraphbuilder.h"
#include "xqfiltergraph.h"
#include "xqmediainput.h"

#include <QString>

class CIInput;
class XqLogRoute;
struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

class XqMediaSource
{
public:
    XqMediaSource() = default;
    ~XqMediaSource();
    XqMediaSource(const XqMediaSource &) = delete;
    XqMediaSource &operator=(const XqMediaSource &) = delete;

    // The local file an input record's main file names; empty when it is not a local file (a
    // DVD title reads the cells of several files).
    static QString localFile(const CIInput &input);
    // What messages call the input: its local file, else its name ("udvd:...").
    static QString displayName(const CIInput &input);

    // Opens the main file of input (through the engine's input opener: a local file or a DVD
    // title) and the decoders of its selected streams (the picture and
    // the sound only when wanted); false with the reason. threads: decoder threads (at least 1).
    bool open(const CIInput &input, bool video, bool audio, int threads, int (*interrupt)(void *),
              void *opaque, XqLogRoute *log, QString *error);
    void close();

    const XqGraphSource &facts() const { return m_facts; }
    XqFilterGraph::VideoInput videoInput() const;
    XqFilterGraph::AudioInput audioInput() const; // the caller uninitialises its layout

    // Reading restarts at the key frame at or before start (seconds of the file); frame times
    // count from start.
    bool seek(double start);

    // The next decoded frame (the caller unreferences it): 0, with video telling its kind;
    // AVERROR_EOF once both streams are drained; another negative code when the file cannot
    // be read on (the reason in error()).
    int next(AVFrame *frame, bool *video);
    QString error() const { return m_error; }

    // Seconds from the origin to the end of the last decoded frame, and the file's length from
    // the origin as its container states it (-1 when it only estimates it).
    double reached() const { return m_reached; }
    // Where the selected video or audio stream ends, in its time base from the origin: the
    // end of its last decoded frame.
    int64_t videoEnd() const { return m_video.nextPts - m_video.origin; }
    int64_t audioEnd() const { return m_audio.nextPts - m_audio.origin; }
    double statedLength() const;
    // False when the file's name no longer leads to the file that was opened (it was deleted
    // or replaced while it was read).
    bool stillThere() const;

private:
    struct Decoder
    {
        AVStream *stream = nullptr;
        AVCodecContext *codec = nullptr;
        int64_t origin = 0; // in the stream's time base
        int64_t nextPts = 0; // for frames without a time
        bool flushed = false;
        bool drained = false;
    };
    bool openDecoder(Decoder *d, int streamIndex, int threads, XqLogRoute *log, QString *error);
    void freeDecoder(Decoder *d);
    int receive(Decoder *d, AVFrame *frame);

    XqMediaInput m_input;
    AVFormatContext *m_format = nullptr;
    AVPacket *m_packet = nullptr;
    Decoder m_video;
    Decoder m_audio;
    XqGraphSource m_facts;
    bool m_eof = false;
    bool m_read = false; // a packet was read since the open
    QString m_file;
    quint64 m_device = 0; // of the file opened
    quint64 m_inode = 0;
    double m_origin = 0; // seconds of the file
    double m_reached = 0;
    QString m_error;
};
