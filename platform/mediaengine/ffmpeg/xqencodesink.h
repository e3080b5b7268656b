// The writing end of a job: the encoders and the muxer of an output record, writing into a
// temporary file beside the output that becomes the output only when it is complete.
//
// prepare() finds the container and the encoders (nothing is opened or written), fit() adjusts
// the output format to what the encoders take, open() opens the encoders for the frames the
// first edit graph delivers, creates the temporary file (a new file: nothing existing is ever
// written) and writes the header. Frames are then written with the time offset of the input
// they come from (a merge); sound is cut into the encoder's frame size across inputs. finish()
// flushes, writes the trailer, syncs the file and renames it to the output name, replacing a
// file there only by that rename; abandon() (and the destructor of an unfinished sink) removes
// the temporary file.
//
// One thread uses a sink.
#pragma once

#include "xqeditgraphbuilder.h"
#include "xqextraparams.h"
#include "xqfiltergraph.h"

#include <QString>
#include <QStringList>

#include <vector>

struct AVAudioFifo;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVOutputFormat;
struct AVPacket;
struct AVStream;
struct COOutput;
class XqLogRoute;

class XqEncodeSink
{
public:
    XqEncodeSink() = default;
    ~XqEncodeSink();
    XqEncodeSink(const XqEncodeSink &) = delete;
    XqEncodeSink &operator=(const XqEncodeSink &) = delete;

    // The local path an output record names ("ufile:" and a path, or a plain path); empty
    // when it names none.
    static QString outputPath(const COOutput &output);

    // Finds the container (the record's format name, else the file's extension) and the
    // encoders for a video and a sound stream as wanted. Lines for the log go to notes (left
    // out parameters, hardware requests not met). False with the reason.
    bool prepare(const COOutput &output, bool video, bool audio, QString *error,
                 QStringList *notes);
    QString path() const { return m_path; }

    // The format made possible for the encoders: a frame rate and a sound rate they take, no
    // more channels than they take.
    void fit(XqOutputFormat *format) const;
    // What the edit graphs must deliver: every format the encoders take until open(), then
    // exactly the ones they were opened with.
    XqFilterGraph::Needs needs() const;

    bool open(const XqFilterGraph &graph, const XqOutputFormat &format, int threads,
              XqLogRoute *log, QString *error);
    bool isOpen() const { return m_muxer != nullptr; }

    // A frame of the edit graph (time base tb) at offset seconds on the output's timeline.
    bool writeVideo(AVFrame *frame, AVRational tb, double offset, QString *error);
    bool writeAudio(AVFrame *frame, AVRational tb, double offset, QString *error);
    // Seconds of the output's timeline written so far, per stream.
    double videoEnd() const { return m_videoEnd; }
    double audioEnd() const { return m_audioEnd; }

    bool finish(QString *error);
    void abandon();

private:
    bool openVideo(const XqFilterGraph &graph, const XqOutputFormat &format, int threads,
                   XqLogRoute *log, QString *error);
    bool openAudio(const XqFilterGraph &graph, int threads, XqLogRoute *log, QString *error);
    bool createFile(QString *error);
    bool encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame, QString *error);
    bool encodeAudioFrames(bool last, QString *error);

    QString m_path;
    QString m_temporary;
    int m_fd = -1;
    const AVOutputFormat *m_format = nullptr;
    const AVCodec *m_videoCodec = nullptr;
    const AVCodec *m_audioCodec = nullptr;
    const AVCodec *m_videoFallback = nullptr; // the software encoder behind a hardware one
    XqExtraParams m_params;
    int m_videoBitRate = 0; // bit/s, 0: the encoder's default
    int m_audioBitRate = 0;
    std::vector<AVPixelFormat> m_pixelFormats; // ended by AV_PIX_FMT_NONE
    std::vector<AVSampleFormat> m_sampleFormats; // ended by AV_SAMPLE_FMT_NONE

    AVFormatContext *m_muxer = nullptr;
    AVCodecContext *m_video = nullptr;
    AVCodecContext *m_audio = nullptr;
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    AVPacket *m_packet = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    AVFrame *m_audioFrame = nullptr;
    int64_t m_lastVideoPts = INT64_MIN;
    int64_t m_samples = 0; // sound samples queued so far: the time of the next one
    double m_videoEnd = 0;
    double m_audioEnd = 0;
    bool m_headerWritten = false;
};
