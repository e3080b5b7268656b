// The edit graph of one input: from an input record (trim range and edit blocks), the facts
// of its opened source and the frame and sound the output wants, the libavfilter description
// that turns decoded frames into output frames, and the still pictures it needs as extra
// inputs. Shared by conversion and preview; pure (no decoding, no FFmpeg state), so its
// answers are table-tested.
//
// The description reads from the pads [vin] and [ain] (the decoded source) and from one pad
// per picture (XqGraphPicture::label), and writes to [vout] and [aout]. A picture's file is
// never part of the text: the caller decodes it and feeds it to its pad.
//
// Which blocks apply: a block applies when its input-control bit is set or when its content is
// not neutral (a watermark with a readable file and a size, picture effects other than 0,
// deinterlace on, a volume other than 256, a crop other than the full frame), because some
// writers store blocks without their bits. The 3D output applies only with its bit.
#pragma once

#include "mediaengine_export.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class CIInput;
struct COOutput;

// What the opened source delivers.
struct XqGraphSource
{
    bool hasVideo = false;
    int width = 0; // decoded picture, before the display rotation
    int height = 0;
    int sarNum = 1; // sample aspect of the decoded picture
    int sarDen = 1;
    int rotation = 0; // clockwise degrees that turn the decoded picture upright: 0, 90, 180, 270
    int rateNum = 25; // frame rate
    int rateDen = 1;
    bool sideBySide = false; // a 3D source whose frames hold both views, left view first
    bool hasAudio = false;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds of the file

    // The picture as shown: the decoded size turned by the rotation.
    QSize uprightSize() const;
};

// The frame and sound an edit graph delivers. Conversion resolves it from the output record
// and the first input (values the record keeps), an encoder may adjust the sound to what it
// takes, and every input of a merge is built to the same format.
struct XqOutputFormat
{
    bool video = false;
    int width = 0; // the picture of one view, even
    int height = 0;
    int sarNum = 1; // sample aspect of the output frame
    int sarDen = 1;
    int rateNum = 0; // frame rate; 0 in a preview (frames keep their times)
    int rateDen = 1;
    int frameWidth = 0; // the frame the encoder gets: the view, or both views packed for 3D
    int frameHeight = 0;
    bool audio = false;
    int sampleRate = 0; // 0 in a preview (the sound keeps its rate)
    int channels = 0;
};

// A still picture fed to the pad [label] as a single frame.
struct XqGraphPicture
{
    QString label;
    QString file;
};

struct XqEditGraph
{
    QString video; // from [vin] (or a generated black picture) to [vout]; empty: no video
    QString audio; // from [ain] (or generated silence) to [aout]; empty: no sound
    bool readsVideo = false; // [vin] is used
    bool readsAudio = false; // [ain] is used
    QVector<XqGraphPicture> pictures;
    // Where reading starts in the file (seconds) and how long the used range is (seconds; below
    // 0 to the end of the file). The source gives frames times from rangeStart; the graph cuts
    // at rangeLength in conversion.
    double rangeStart = 0;
    double rangeLength = -1;
    XqOutputFormat format;
    QStringList notes; // what was left out and why, for the job's log
};

class MEDIAENGINE_EXPORT XqEditGraphBuilder
{
public:
    enum class Mode {
        Conversion, // one input into one output: trim, frame rate, sound format
        MergePart, // one input of a merge: as conversion, and its sound padded to its length
        Preview, // live frames: no trim (the preview seeks), no rate or sound format change
    };

    // The source as the input record describes it (the probe's first enabled streams), for
    // callers that have not opened it. The record does not say whether a 3D source packs its
    // views side by side or how it is rotated: the opened stream tells.
    static XqGraphSource sourceOf(const CIInput &input);

    static bool deinterlaceApplies(const CIInput &input);
    static bool levelsApply(const CIInput &input); // brightness, contrast, saturation
    static bool hueApplies(const CIInput &input);
    static bool cropApplies(const CIInput &input, const XqGraphSource &source);
    static bool waterMarkApplies(const CIInput &input);
    static bool video3DApplies(const CIInput &input);
    static bool volumeApplies(const CIInput &input);

    // The used range of the input in the file: start (seconds) and length (below 0: to the end).
    // With the opened file's source, a record whose stated length is clearly shorter than its
    // file (the first track of a CUE sheet starts at 0 but ends before the file does) keeps to
    // its own length.
    static void usedRange(const CIInput &input, double *start, double *length);
    static void usedRange(const CIInput &input, const XqGraphSource &source, double *start,
                          double *length);

    // False, with the reason, for an output record whose values no output can have (negative
    // sizes, rates, channels or bit rates, a frame rate of 0, values beyond any encoder).
    static bool checkOutput(const COOutput &output, QString *why);

    // The format of a conversion: the record's values, the first input's where it keeps them
    // (width or height 0, frame rate -1, sample rate or channels 0).
    static XqOutputFormat conversionFormat(const COOutput &output, const CIInput &first,
                                           const XqGraphSource &firstSource);
    // The format of a preview rendering videoSize frames of display aspect aspect
    // (width:height; 0:0 takes the picture's own).
    static XqOutputFormat previewFormat(const QSize &videoSize, const QSize &aspect,
                                        const CIInput &input, const XqGraphSource &source);

    static XqEditGraph build(const CIInput &input, const XqGraphSource &source,
                             const XqOutputFormat &format, Mode mode);
};
