#include "xqeditgraphbuilder.h"

#include "ciinput.h"
#include "cooutput.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kMinTrimLength = 0.5; // shorter trim lengths mean the whole source
constexpr double kPartOfFileMargin
    = 0.5; // a record this much shorter than its file is a part of it
// Output values beyond these are no output any encoder makes.
constexpr int kMaxFrameSide = 8192;
constexpr int kMaxFrameRate = 240000; // frames per 1000 s
constexpr int kMaxVideoKbps = 1000000;
constexpr int kMaxChannels = 8;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxAudioKbps = 10000;

int evenNear(double value)
{
    return std::max(2, 2 * int(std::lround(value / 2.0)));
}

int evenDown(double value)
{
    return std::max(2, 2 * int(std::floor(value / 2.0)));
}

int evenDownFrom0(int value)
{
    return std::max(0, value - (value & 1));
}

// Numbers in filter text: C locale, no exponent, no trailing zeros.
QString num(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

struct Ratio
{
    qint64 num = 1;
    qint64 den = 1;
    double value() const { return double(num) / double(den); }
};

Ratio reduced(qint64 num, qint64 den)
{
    if (num <= 0 || den <= 0)
        return Ratio();
    const qint64 g = std::gcd(num, den);
    Ratio r {num / g, den / g};
    // Keep both within int range for the filter options, as av_reduce would.
    while (r.num > INT_MAX || r.den > INT_MAX) {
        r.num = (r.num + 1) / 2;
        r.den = (r.den + 1) / 2;
    }
    return r;
}

QString ratioText(const Ratio &r)
{
    return QStringLiteral("%1/%2").arg(r.num).arg(r.den);
}

// The frame rate of a record value (frames per 1000 s): the NTSC rates (23.976, 29.97, 59.94)
// are the exact multiples of 1000/1001 that MPEG encoders require.
Ratio rateOfRecord(int perThousand)
{
    const double rate = perThousand / 1000.0;
    const double ntsc = std::round(rate * 1.001);
    if (perThousand % 1000 != 0 && ntsc > 0 && std::fabs(ntsc * 1000.0 / 1001.0 - rate) < 0.01)
        return reduced(qint64(ntsc) * 1000, 1001);
    return reduced(perThousand, 1000);
}

struct ThreeD
{
    bool stacked; // the views one above the other, else side by side
    bool half; // both views squeezed into the frame of one
    const char *anaglyph; // stereo3d output of an anaglyph, else null
};

// The 3D output types; 0 and unknown types give a 2D output.
bool threeDType(int type, ThreeD *out)
{
    static const char *const anaglyphs[]
        = {"arcg", "arch", "arcc", "arcd", "agmg", "agmh", "agmc", "aybg", "aybh", "aybc"};
    switch (type) {
    case 1:
        *out = {false, false, nullptr};
        return true;
    case 2:
        *out = {false, true, nullptr};
        return true;
    case 3:
        *out = {true, false, nullptr};
        return true;
    case 4:
        *out = {true, true, nullptr};
        return true;
    default:
        if (type >= 10 && type <= 19) {
            *out = {false, false, anaglyphs[type - 10]};
            return true;
        }
        return false;
    }
}

// The packed frame of views of that size.
QSize packedSize(const ThreeD &t, int width, int height)
{
    if (t.half || t.anaglyph)
        return QSize(width, height);
    return t.stacked ? QSize(width, 2 * height) : QSize(2 * width, height);
}

// The frame the encoder gets: the view, or both views as the input's 3D output packs them.
void setFrameOf(const CIInput &input, XqOutputFormat *f)
{
    ThreeD threeD {};
    const bool packed = XqEditGraphBuilder::video3DApplies(input)
        && threeDType(input.video3D.outputType, &threeD);
    const QSize frame
        = packed ? packedSize(threeD, f->width, f->height) : QSize(f->width, f->height);
    f->frameWidth = frame.width();
    f->frameHeight = frame.height();
}

bool isSideBySide3D(const CIInput &input, const XqGraphSource &source)
{
    return source.sideBySide && input.video3D.sourceFormat == AVVideo3D_Source3D;
}

// One view of the upright source: its size and sample aspect.
struct View
{
    int width = 0;
    int height = 0;
    Ratio sar;
};

View viewOf(const CIInput &input, const XqGraphSource &source)
{
    View v;
    const QSize upright = source.uprightSize();
    v.width = upright.width();
    v.height = upright.height();
    v.sar = reduced(source.sarNum > 0 ? source.sarNum : 1, source.sarDen > 0 ? source.sarDen : 1);
    if (source.rotation == 90 || source.rotation == 270)
        v.sar = reduced(v.sar.den, v.sar.num);
    if (isSideBySide3D(input, source))
        v.width /= 2;
    return v;
}

// The kept rectangle of one view, clamped into it, even.
struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

Rect cropOf(const CIInput &input, const XqGraphSource &source, const View &view)
{
    Rect r {0, 0, view.width, view.height};
    if (!XqEditGraphBuilder::cropApplies(input, source))
        return r;
    const CICropAndZoom &c = input.cropAndZoom;
    if (c.width <= 0 || c.height <= 0)
        return r;
    // A side-by-side source's rectangle covers both views; each view gets its half.
    const bool halves = isSideBySide3D(input, source);
    const int left = halves ? c.left / 2 : c.left;
    const int width = halves ? c.width / 2 : c.width;
    r.x = evenDownFrom0(std::clamp(left, 0, std::max(0, view.width - 2)));
    r.y = evenDownFrom0(std::clamp(c.top, 0, std::max(0, view.height - 2)));
    r.w = evenDown(std::clamp(width, 2, view.width - r.x));
    r.h = evenDown(std::clamp(c.height, 2, view.height - r.y));
    return r;
}

int zoomModeOf(const CIInput &input, const XqGraphSource &source)
{
    // Without its block the picture is fitted whole into the frame.
    if (!XqEditGraphBuilder::cropApplies(input, source)
        && !(input.GetInputControl() & CIInputControl_CropAndZoom))
        return CIZoom_Letterbox;
    switch (input.cropAndZoom.zoomMode) {
    case CIZoom_Full:
    case CIZoom_Letterbox:
    case CIZoom_PanScan:
    case CIZoom_Medium:
        return input.cropAndZoom.zoomMode;
    default:
        return CIZoom_Letterbox;
    }
}

// The picture filters of one view, from its uncropped picture to the output frame of the view.
QStringList viewFilters(const CIInput &input, const XqGraphSource &source, const View &view,
                        const XqOutputFormat &format)
{
    QStringList f;
    Rect crop = cropOf(input, source, view);
    const int wo = format.width;
    const int ho = format.height;
    const Ratio so = reduced(format.sarNum, format.sarDen);
    const double dp = crop.w * view.sar.value() / crop.h; // display aspect of the kept picture
    const double dt = wo * so.value() / ho; // display aspect of the frame
    const bool wider = dp >= dt;

    // Letterbox size (fits in the frame) and pan-and-scan size (covers it), in frame pixels.
    const double lw = wider ? wo : ho * dp / so.value();
    const double lh = wider ? wo * so.value() / dp : ho;
    const double pw = wider ? ho * dp / so.value() : wo;
    const double ph = wider ? ho : wo * so.value() / dp;

    int scaleW = wo;
    int scaleH = ho;
    bool pad = false;
    const int zoom = zoomModeOf(input, source);
    switch (zoom) {
    case CIZoom_Full:
        break;
    case CIZoom_PanScan:
    case CIZoom_Medium: {
        const bool medium = zoom == CIZoom_Medium;
        const double mw = medium ? (lw + pw) / 2 : pw;
        const double mh = medium ? (lh + ph) / 2 : ph;
        const double vw = std::min(mw, double(wo));
        const double vh = std::min(mh, double(ho));
        // Keep the middle part of the picture that stays visible.
        const int cw = std::min(crop.w, evenNear(crop.w * vw / mw));
        const int ch = std::min(crop.h, evenNear(crop.h * vh / mh));
        crop.x += evenDownFrom0((crop.w - cw) / 2);
        crop.y += evenDownFrom0((crop.h - ch) / 2);
        crop.w = cw;
        crop.h = ch;
        scaleW = std::min(wo, evenNear(vw));
        scaleH = std::min(ho, evenNear(vh));
        pad = scaleW != wo || scaleH != ho;
        break;
    }
    case CIZoom_Letterbox:
    default:
        scaleW = std::min(wo, evenNear(lw));
        scaleH = std::min(ho, evenNear(lh));
        pad = scaleW != wo || scaleH != ho;
        break;
    }

    if (crop.x != 0 || crop.y != 0 || crop.w != view.width || crop.h != view.height)
        f << QStringLiteral("crop=%1:%2:%3:%4").arg(crop.w).arg(crop.h).arg(crop.x).arg(crop.y);
    if (scaleW != crop.w || scaleH != crop.h)
        f << QStringLiteral("scale=%1:%2").arg(scaleW).arg(scaleH);
    if (pad)
        f << QStringLiteral("pad=%1:%2:%3:%4:black")
                 .arg(wo)
                 .arg(ho)
                 .arg(evenDownFrom0((wo - scaleW) / 2))
                 .arg(evenDownFrom0((ho - scaleH) / 2));

    if (XqEditGraphBuilder::levelsApply(input)) {
        const CIEffectV &e = input.effectV;
        f << QStringLiteral("eq=brightness=%1:contrast=%2:saturation=%3")
                 .arg(num(std::clamp(e.brightness, -100.0, 100.0) / 200.0),
                      num(1.0 + std::clamp(e.contrast, -100.0, 100.0) / 100.0),
                      num(1.0 + std::clamp(e.saturation, -100.0, 100.0) / 100.0));
    }
    if (XqEditGraphBuilder::hueApplies(input))
        f << QStringLiteral("hue=h=%1")
                 .arg(num(1.8 * std::clamp(input.effectV.hue, -100.0, 100.0)));
    return f;
}

QString rotationFilters(int rotation)
{
    switch (rotation) {
    case 90:
        return QStringLiteral("transpose=clock");
    case 180:
        return QStringLiteral("hflip,vflip");
    case 270:
        return QStringLiteral("transpose=cclock");
    default:
        return QString();
    }
}

// Joins filters into a chain; an empty chain passes the frames on unchanged.
QString chain(const QStringList &filters, const char *passThrough = "null")
{
    return filters.isEmpty() ? QLatin1String(passThrough) : filters.join(QLatin1Char(','));
}

// A graph description written as statements "[in]filter,filter[out]": filters are added to
// the open statement until it is closed onto new labels.
class GraphText
{
public:
    void open(const QString &inputs) { m_in = inputs; }
    void add(const QString &filter) { m_filters << filter; }
    void add(const QStringList &filters) { m_filters += filters; }
    // Closes the open statement onto count new labels, which it returns joined.
    QString close(int count = 1)
    {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QStringLiteral("[g%1]").arg(m_next++);
        closeOnto(out);
        return out;
    }
    void closeOnto(const QString &outputs)
    {
        m_done << m_in + chain(m_filters) + outputs;
        m_in.clear();
        m_filters.clear();
    }
    // A whole statement of its own beside the open one (the order of statements is free);
    // returns its count new labels joined.
    QString statement(const QString &inputs, const QStringList &filters, int count = 1)
    {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QStringLiteral("[g%1]").arg(m_next++);
        m_done << inputs + chain(filters) + out;
        return out;
    }
    QString text() const { return m_done.join(QLatin1Char(';')); }

private:
    QStringList m_done;
    QString m_in;
    QStringList m_filters;
    int m_next = 0;
};

// The first and second labels of a pair "[a][b]".
QString firstLabel(const QString &pair)
{
    return pair.left(pair.indexOf(QLatin1Char(']')) + 1);
}

QString secondLabel(const QString &pair)
{
    return pair.mid(pair.indexOf(QLatin1Char(']')) + 1);
}

double segmentLength(const XqEditGraph &graph, const XqGraphSource &source)
{
    if (graph.rangeLength > 0)
        return graph.rangeLength;
    return std::max(0.0, source.duration - graph.rangeStart);
}

QString videoGraph(const CIInput &input, const XqGraphSource &source, const XqOutputFormat &format,
                   XqEditGraphBuilder::Mode mode, XqEditGraph *graph)
{
    using Mode = XqEditGraphBuilder::Mode;
    GraphText g;
    const Ratio rate = reduced(format.rateNum, format.rateDen);
    const Ratio sar = reduced(format.sarNum, format.sarDen);
    const double length = segmentLength(*graph, source);

    QStringList tail; // after the picture: the length of a merged input, the aspect
    if (mode == Mode::MergePart && graph->rangeLength <= 0 && length > 0)
        tail << QStringLiteral("trim=end=%1").arg(num(length));
    tail << QStringLiteral("setsar=%1").arg(ratioText(sar));

    if (!source.hasVideo) {
        // A merged input without a picture shows black for its length.
        g.add(QStringLiteral("color=c=black:s=%1x%2:r=%3")
                  .arg(format.frameWidth)
                  .arg(format.frameHeight)
                  .arg(ratioText(rate)));
        g.add(tail);
        g.closeOnto(QStringLiteral("[vout]"));
        return g.text();
    }
    graph->readsVideo = true;

    g.open(QStringLiteral("[vin]"));
    if (mode != Mode::Preview) {
        if (graph->rangeLength > 0)
            g.add(QStringLiteral("trim=start=0:end=%1").arg(num(graph->rangeLength)));
        else if (graph->rangeStart > 0)
            g.add(QStringLiteral("trim=start=0"));
    }
    if (XqEditGraphBuilder::deinterlaceApplies(input))
        g.add(QStringLiteral("yadif"));
    if (mode != Mode::Preview && rate.num > 0)
        g.add(QStringLiteral("fps=%1").arg(ratioText(rate)));
    const QString rotation = rotationFilters(source.rotation);
    if (!rotation.isEmpty())
        g.add(rotation);

    const View view = viewOf(input, source);
    const bool sbs = isSideBySide3D(input, source);
    ThreeD threeD {};
    const bool packed = XqEditGraphBuilder::video3DApplies(input)
        && threeDType(input.video3D.outputType, &threeD);
    if (XqEditGraphBuilder::video3DApplies(input) && !packed)
        graph->notes << QStringLiteral("3D output type %1 is unknown; the output is 2D.")
                            .arg(input.video3D.outputType);
    const bool twoViews = sbs && packed;
    const QString left = QStringLiteral("crop=iw/2:ih:0:0");
    const QString right = QStringLiteral("crop=iw/2:ih:iw/2:0");
    QString views; // the pair of view labels, or empty while one view chain is open
    if (twoViews) {
        g.add(QStringLiteral("split"));
        views = g.close(2);
    } else if (sbs) {
        g.add(left); // a 2D output of a side-by-side source shows its left view
    }

    // The watermark picture, scaled and made translucent once, shared by the views.
    QStringList marks;
    QString overlay;
    if (XqEditGraphBuilder::waterMarkApplies(input)) {
        const AVWaterMark &m = input.waterMark;
        graph->pictures << XqGraphPicture {QStringLiteral("wm0"), m.fileName()};
        const int w = std::clamp(m.width, 1, format.width);
        const int h = std::clamp(m.height, 1, format.height);
        const double alpha = (100 - std::clamp(m.transparency, 0, 100)) / 100.0;
        QStringList f {QStringLiteral("scale=%1:%2").arg(w).arg(h), QStringLiteral("format=rgba"),
                       QStringLiteral("colorchannelmixer=aa=%1").arg(num(alpha))};
        if (twoViews) {
            f << QStringLiteral("split");
            const QString pair = g.statement(QStringLiteral("[wm0]"), f, 2);
            marks << firstLabel(pair) << secondLabel(pair);
        } else {
            marks << g.statement(QStringLiteral("[wm0]"), f);
        }
        overlay = QStringLiteral("overlay=x=%1:y=%2:format=auto:eof_action=repeat")
                      .arg(std::clamp(m.left, -format.width, format.width))
                      .arg(std::clamp(m.top, -format.height, format.height));
    }

    // The open chain of one view: its picture filters, then the mark drawn on it.
    auto viewChain = [&](int markIndex) {
        g.add(viewFilters(input, source, view, format));
        if (markIndex < marks.size()) {
            const QString picture = g.close();
            g.open(picture + marks[markIndex]);
            g.add(overlay);
        }
    };

    QString pair; // the left and right views to pack, in packing order
    if (twoViews) {
        g.open(firstLabel(views));
        g.add(left);
        viewChain(0);
        const QString l = g.close();
        g.open(secondLabel(views));
        g.add(right);
        viewChain(1);
        const QString r = g.close();
        pair = input.video3D.swapLeftRight ? r + l : l + r;
    } else {
        viewChain(0);
        if (packed) {
            // A 2D picture gets a right view shifted by the parallax of its depth.
            const int shift = std::clamp(
                evenNear(std::clamp(input.video3D.depth, 1, 50) * format.width / 200.0), 2,
                std::max(2, evenDown(format.width / 4.0)));
            g.add(QStringLiteral("split"));
            const QString both = g.close(2);
            g.open(secondLabel(both));
            g.add(QStringLiteral("crop=iw-%1:ih:0:0").arg(shift));
            g.add(QStringLiteral("pad=iw+%1:ih:%1:0:black").arg(shift));
            const QString r = g.close();
            const QString l = firstLabel(both);
            pair = input.video3D.swapLeftRight ? r + l : l + r;
        }
    }

    int frameW = format.width;
    int frameH = format.height;
    if (packed) {
        g.open(pair);
        g.add(threeD.stacked ? QStringLiteral("vstack=inputs=2")
                             : QStringLiteral("hstack=inputs=2"));
        if (threeD.anaglyph)
            g.add(QStringLiteral("stereo3d=in=sbsl:out=%1").arg(QLatin1String(threeD.anaglyph)));
        else if (threeD.half)
            g.add(QStringLiteral("scale=%1:%2").arg(frameW).arg(frameH));
        const QSize frame = packedSize(threeD, frameW, frameH);
        frameW = frame.width();
        frameH = frame.height();
    }
    // The inputs of a merge all deliver the frame of the first one.
    if (format.frameWidth > 0 && format.frameHeight > 0
        && (frameW != format.frameWidth || frameH != format.frameHeight))
        g.add(QStringLiteral("scale=%1:%2").arg(format.frameWidth).arg(format.frameHeight));
    g.add(tail);
    g.closeOnto(QStringLiteral("[vout]"));
    return g.text();
}

QString audioGraph(const CIInput &input, const XqGraphSource &source, const XqOutputFormat &format,
                   XqEditGraphBuilder::Mode mode, XqEditGraph *graph)
{
    using Mode = XqEditGraphBuilder::Mode;
    const double length = segmentLength(*graph, source);
    QStringList f;
    QString in;
    if (!source.hasAudio) {
        // A merged input without sound is silent for its length.
        f << QStringLiteral("anullsrc=r=%1:cl=%2c").arg(format.sampleRate).arg(format.channels);
        if (length > 0)
            f << QStringLiteral("atrim=end=%1").arg(num(length));
    } else {
        graph->readsAudio = true;
        in = QStringLiteral("[ain]");
        if (mode != Mode::Preview) {
            if (graph->rangeLength > 0)
                f << QStringLiteral("atrim=start=0:end=%1").arg(num(graph->rangeLength));
            else if (graph->rangeStart > 0)
                f << QStringLiteral("atrim=start=0");
        }
        if (XqEditGraphBuilder::volumeApplies(input))
            f << QStringLiteral("volume=%1").arg(num(std::max(0, input.effectA.volume) / 256.0));
        if (mode != Mode::Preview && format.sampleRate > 0 && format.channels > 0)
            f << QStringLiteral("aformat=sample_rates=%1:channel_layouts=%2c")
                     .arg(format.sampleRate)
                     .arg(format.channels);
        // Each input of a merge lasts its length in sound too, so the next starts in step.
        if (mode == Mode::MergePart && length > 0)
            f << QStringLiteral("apad") << QStringLiteral("atrim=end=%1").arg(num(length));
    }
    return in + chain(f, "anull") + QStringLiteral("[aout]");
}

} // namespace

QSize XqGraphSource::uprightSize() const
{
    if (rotation == 90 || rotation == 270)
        return QSize(height, width);
    return QSize(width, height);
}

XqGraphSource XqEditGraphBuilder::sourceOf(const CIInput &input)
{
    XqGraphSource s;
    if (const CIInputFile *main = input.GetMainInput())
        s.duration = main->mediaInfo.duration;
    if (const AVVideoInfo *v = input.GetFirstEnabledVideoInfo()) {
        s.hasVideo = v->width > 0 && v->height > 0;
        s.width = v->width;
        s.height = v->height;
        if (v->aspectNum > 0 && v->aspectDen > 0 && v->width > 0 && v->height > 0) {
            const Ratio sar
                = reduced(qint64(v->aspectNum) * v->height, qint64(v->aspectDen) * v->width);
            s.sarNum = int(sar.num);
            s.sarDen = int(sar.den);
        }
        if (v->frameRateNum > 0 && v->frameRateDen > 0) {
            s.rateNum = v->frameRateNum;
            s.rateDen = v->frameRateDen;
        }
    }
    if (const AVAudioInfo *a = input.GetFirstEnabledAudioInfo()) {
        s.hasAudio = true;
        s.sampleRate = a->sampleRate;
        s.channels = a->channels;
    }
    return s;
}

bool XqEditGraphBuilder::deinterlaceApplies(const CIInput &input)
{
    return input.effectV.deinterlace == 1;
}

bool XqEditGraphBuilder::levelsApply(const CIInput &input)
{
    const CIEffectV &e = input.effectV;
    return e.brightness != 0 || e.contrast != 0 || e.saturation != 0;
}

bool XqEditGraphBuilder::hueApplies(const CIInput &input)
{
    return input.effectV.hue != 0;
}

bool XqEditGraphBuilder::cropApplies(const CIInput &input, const XqGraphSource &source)
{
    if (input.GetInputControl() & CIInputControl_CropAndZoom)
        return true;
    const CICropAndZoom &c = input.cropAndZoom;
    if (c.width <= 0 || c.height <= 0 || !source.hasVideo)
        return false;
    // The full frame is neutral, in the decoded or in the upright orientation.
    const QSize upright = source.uprightSize();
    auto full
        = [&](int w, int h) { return c.left == 0 && c.top == 0 && c.width == w && c.height == h; };
    return !full(upright.width(), upright.height()) && !full(upright.height(), upright.width());
}

bool XqEditGraphBuilder::waterMarkApplies(const CIInput &input)
{
    const AVWaterMark &m = input.waterMark;
    if (!m.hasFile() || m.width <= 0 || m.height <= 0)
        return false;
    const QFileInfo file(m.fileName());
    return file.isFile() && file.isReadable();
}

bool XqEditGraphBuilder::video3DApplies(const CIInput &input)
{
    return (input.GetInputControl() & CIInputControl_Video3D) && input.video3D.outputType != 0;
}

bool XqEditGraphBuilder::volumeApplies(const CIInput &input)
{
    return input.effectA.volume != 256;
}

void XqEditGraphBuilder::usedRange(const CIInput &input, double *start, double *length)
{
    usedRange(input, XqGraphSource(), start, length);
}

void XqEditGraphBuilder::usedRange(const CIInput &input, const XqGraphSource &source, double *start,
                                   double *length)
{
    const CIInputFile *main = input.GetMainInput();
    const double offset = main ? std::max(0.0, main->startOffset) : 0.0;
    const double stated = main ? main->mediaInfo.duration : 0.0;
    if (input.trimLength >= kMinTrimLength) {
        *start = offset + std::max(0.0, input.trimStart);
        *length = input.trimLength;
    } else if (offset > 0) {
        // A track that starts inside its file lasts its own duration.
        *start = offset;
        *length = stated > 0 ? stated : -1;
    } else if (stated > 0 && source.duration > stated + kPartOfFileMargin) {
        // A part of its file that starts at the file's start (a sheet's first track): the
        // record's length ends it. A whole file's record states the file's own length, so a
        // few frames of difference between the probe and the opened file never cut it.
        *start = 0;
        *length = stated;
    } else {
        *start = 0;
        *length = -1;
    }
}

bool XqEditGraphBuilder::checkOutput(const COOutput &output, QString *why)
{
    auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!output.audioOnly) {
        if (output.width < 0 || output.height < 0 || output.width > kMaxFrameSide
            || output.height > kMaxFrameSide)
            return refuse(QStringLiteral("The output frame size %1x%2 is not possible.")
                              .arg(output.width)
                              .arg(output.height));
        if (output.frameRate == 0 || output.frameRate < -1 || output.frameRate > kMaxFrameRate)
            return refuse(QStringLiteral("The output frame rate %1/1000 is not possible.")
                              .arg(output.frameRate));
        if (output.aspectNum < 0 || output.aspectDen < 0)
            return refuse(QStringLiteral("The output display aspect %1:%2 is not possible.")
                              .arg(output.aspectNum)
                              .arg(output.aspectDen));
        if (output.videoValue < 0 || output.videoValue > kMaxVideoKbps)
            return refuse(QStringLiteral("The output video bit rate %1 kbit/s is not possible.")
                              .arg(output.videoValue));
    }
    if (output.channels < 0 || output.channels > kMaxChannels)
        return refuse(
            QStringLiteral("The output channel count %1 is not possible.").arg(output.channels));
    if (output.audioValueA < 0 || (output.audioValueA > 0 && output.audioValueA < kMinSampleRate)
        || output.audioValueA > kMaxSampleRate)
        return refuse(QStringLiteral("The output sample rate %1 Hz is not possible.")
                          .arg(output.audioValueA));
    if (output.audioValueB < 0 || output.audioValueB > kMaxAudioKbps)
        return refuse(QStringLiteral("The output audio bit rate %1 kbit/s is not possible.")
                          .arg(output.audioValueB));
    return true;
}

XqOutputFormat XqEditGraphBuilder::conversionFormat(const COOutput &output, const CIInput &first,
                                                    const XqGraphSource &firstSource)
{
    XqOutputFormat f;
    f.video = !output.audioOnly && firstSource.hasVideo;
    if (f.video) {
        const View view = viewOf(first, firstSource);
        const Rect crop = cropOf(first, firstSource, view);
        const bool keepSize = output.width <= 0 || output.height <= 0;
        f.width = keepSize ? evenDown(crop.w) : evenNear(output.width);
        f.height = keepSize ? evenDown(crop.h) : evenNear(output.height);
        Ratio sar;
        if (output.aspectNum > 0 && output.aspectDen > 0)
            sar = reduced(qint64(output.aspectNum) * f.height, qint64(output.aspectDen) * f.width);
        else if (keepSize)
            sar = view.sar;
        f.sarNum = int(sar.num);
        f.sarDen = int(sar.den);
        Ratio rate;
        if (output.frameRate > 0)
            rate = rateOfRecord(output.frameRate);
        else if (firstSource.rateNum > 0 && firstSource.rateDen > 0
                 && firstSource.rateNum / double(firstSource.rateDen) <= 1000)
            rate = reduced(firstSource.rateNum, firstSource.rateDen);
        else
            rate = Ratio {25, 1};
        f.rateNum = int(rate.num);
        f.rateDen = int(rate.den);
        setFrameOf(first, &f);
    }
    f.audio = firstSource.hasAudio;
    if (f.audio) {
        f.sampleRate = output.audioValueA > 0 ? output.audioValueA
            : firstSource.sampleRate > 0      ? firstSource.sampleRate
                                              : 48000;
        f.channels = output.channels > 0 ? output.channels
            : firstSource.channels > 0   ? firstSource.channels
                                         : 2;
    }
    return f;
}

XqOutputFormat XqEditGraphBuilder::previewFormat(const QSize &videoSize, const QSize &aspect,
                                                 const CIInput &input, const XqGraphSource &source)
{
    XqOutputFormat f;
    f.video = source.hasVideo && videoSize.width() > 0 && videoSize.height() > 0;
    if (f.video) {
        f.width = evenNear(videoSize.width());
        f.height = evenNear(videoSize.height());
        Ratio sar;
        if (aspect.width() > 0 && aspect.height() > 0) {
            sar = reduced(qint64(aspect.width()) * f.height, qint64(aspect.height()) * f.width);
        } else {
            // The picture's own display aspect: it fills the frame.
            const View view = viewOf(input, source);
            const Rect crop = cropOf(input, source, view);
            sar = reduced(qint64(crop.w) * view.sar.num * f.height,
                          qint64(crop.h) * view.sar.den * f.width);
        }
        f.sarNum = int(sar.num);
        f.sarDen = int(sar.den);
        setFrameOf(input, &f);
    }
    f.audio = source.hasAudio;
    return f;
}

XqEditGraph XqEditGraphBuilder::build(const CIInput &input, const XqGraphSource &source,
                                      const XqOutputFormat &format, Mode mode)
{
    XqEditGraph graph;
    graph.format = format;
    usedRange(input, source, &graph.rangeStart, &graph.rangeLength);
    // A merged input without picture or sound has black or silence made for its length; one
    // of unknown length has none (the output's timeline then has a gap there).
    const bool known = segmentLength(graph, source) > 0;
    if (format.video && format.width > 0 && format.height > 0
        && (source.hasVideo || (mode == Mode::MergePart && known)))
        graph.video = videoGraph(input, source, format, mode, &graph);
    if (format.audio && (source.hasAudio || (mode == Mode::MergePart && known)))
        graph.audio = audioGraph(input, source, format, mode, &graph);
    return graph;
}
