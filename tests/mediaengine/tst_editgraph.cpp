// The edit-graph builder: which blocks apply, the filter text of each block, and the frame
// the configured graph delivers (a libavfilter graph is built from the text and configured
// with buffer sources of the source's format; nothing is decoded).
#include <MediaEngine>

#include <xqeditgraphbuilder.h>
#include <xqfiltergraph.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// One row of graph_data(). graph() adds a main file to a fresh input, runs edit on it, and only
// then derives the format and builds the text. A valid previewSize makes it use previewFormat()
// and Preview mode, and then output and mode are not read.
struct Case
{
    XqGraphSource source;
    std::function<void(CIInput &)> edit;
    COOutput output;
    XqEditGraphBuilder::Mode mode = XqEditGraphBuilder::Mode::Conversion;
    QSize previewSize; // a preview of this size instead of a conversion
    QSize previewAspect;
};

// The sound is 44100 Hz while keepAll() asks for 48000, so a conversion that failed to resample
// would show up. The duration of 2 is what the MergePart row expects as end=2.
XqGraphSource source(int w = 320, int h = 240)
{
    XqGraphSource s;
    s.hasVideo = true;
    s.width = w;
    s.height = h;
    s.hasAudio = true;
    s.sampleRate = 44100;
    s.channels = 2;
    s.duration = 2;
    return s;
}

// Keeps everything of the source; 48 kHz stereo sound.
COOutput keepAll()
{
    // -1 is the value that keeps the source's rate; the record checks below refuse 0 and -2.
    // audioValueA holds the sample rate in Hz here.
    COOutput o;
    o.frameRate = -1;
    o.audioValueA = 48000;
    o.channels = 2;
    return o;
}

// The aspect is that of the displayed picture, not of a pixel: 720x480 shown at 16:9 gives a
// sample aspect of 16/9 * 480/720 = 32/27. An aspect of 0, 0 means square pixels.
COOutput sized(int w, int h, int an, int ad)
{
    COOutput o = keepAll();
    o.width = w;
    o.height = h;
    o.aspectNum = an;
    o.aspectDen = ad;
    return o;
}

// The default source and output are evaluated anew on each call, so a row can change its Case
// without touching another row.
Case make(std::function<void(CIInput &)> edit = {}, XqGraphSource s = source(),
          COOutput o = keepAll())
{
    Case c;
    c.source = s;
    c.edit = std::move(edit);
    c.output = o;
    return c;
}

// An input with a main file of that duration, starting offset seconds into its file, with a
// video stream of the source's size (so its neutral crop is the full frame).
void addMainFile(CIInput &input, double duration, double offset, int w = 320, int h = 240)
{
    // The stream size must match the XqGraphSource passed to the builder. Otherwise a crop of the
    // whole picture would no longer compare as the full frame and would end up in the text.
    CIInputFile *file = createInputFile(CIFileType_Main);
    QVector<AVVideoInfo> video(1);
    video[0].width = w;
    video[0].height = h;
    file->mediaInfo.replaceVideoStream(video);
    file->mediaInfo.duration = duration;
    file->startOffset = offset;
    input.AddFile(file, true);
}

// Expected sound of an unedited input. 2c is libavfilter's notation for the default layout of two
// channels, that is stereo.
const QString kAudio = QStringLiteral("[ain]aformat=sample_rates=48000:channel_layouts=2c[aout]");
// Expected picture of an unedited input. It names no size, so it also fits sources that are not
// 320x240.
const QString kNeutral = QStringLiteral("[vin]fps=25/1,setsar=1/1[vout]");

// Qt Test runs initTestCase() before the data functions, so graph_data() can copy this path into
// its watermark rows. Reading it any earlier would give an empty path.
QString g_picture; // a readable watermark picture, made by initTestCase

} // namespace

// QTest::addColumn and QFETCH carry these types through the meta-type system. The macro
// specializes a template, so it has to stand outside the anonymous namespace and before the first
// use.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(COOutput)

class TstEditGraph : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: graph_data() fills a table and graph() then runs once for
    // each of its rows. Renaming one of a pair without the other breaks that link.
    void initTestCase();
    void graph_data();
    void graph();
    void usedRange_data();
    void usedRange();
    void outputRecordChecks_data();
    void outputRecordChecks();
    void mergeInputsDeliverTheFirstFrame();
    void unknown3DTypeIsNoted();

private:
    // Deletes the directory and the watermark picture in it when the test object is destroyed, so
    // the picture exists for as long as the graphs need to read it.
    QTemporaryDir m_dir;
};

// A failed check here makes Qt Test skip the test functions, so the watermark rows never run
// without their picture.
void TstEditGraph::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_picture = m_dir.filePath(QStringLiteral("mark.png"));
    QImage mark(40, 20, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    QVERIFY(mark.save(g_picture));
}

// Each row gives the exact filter text as well as the result of configuring it. An empty text, an
// invalid size and an empty sar together stand for an output without a picture. The edits run
// later, in graph(), when the locals of this function are gone, so the lambdas below capture by
// value.
void TstEditGraph::graph_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QSize>("frame"); // the size the configured graph delivers
    QTest::addColumn<QString>("sar");

    const QSize qvga(320, 240);
    using M = XqEditGraphBuilder::Mode;

    QTest::newRow("neutral input keeps the source")
        << make() << kNeutral << kAudio << qvga << "1/1";
    QTest::newRow("source sample aspect kept with its size")
        << make({},
                [] {
                    XqGraphSource s = source();
                    s.sarNum = 4;
                    s.sarDen = 3;
                    return s;
                }())
        << "[vin]fps=25/1,setsar=4/3[vout]" << kAudio << qvga << "4/3";
    // The text counts from the start of the used range, not of the file: 0.5 to 1.5 seconds
    // becomes 0 to 1. The start itself is handed on in XqEditGraph::rangeStart, which usedRange()
    // checks.
    QTest::newRow("trim cuts the used range")
        << make([](CIInput &in) {
               in.trimStart = 0.5;
               in.trimLength = 1;
           })
        << "[vin]trim=start=0:end=1,fps=25/1,setsar=1/1[vout]"
        << "[ain]atrim=start=0:end=1,aformat=sample_rates=48000:channel_layouts=2c[aout]" << qvga
        << "1/1";
    // A length below 0.5 drops the whole trim, its start of 1 included.
    QTest::newRow("trim below half a second is the whole source") << make([](CIInput &in) {
        in.trimStart = 1;
        in.trimLength = 0.49;
    }) << kNeutral << kAudio << qvga << "1/1";

    // The control bit is added to those already set, whereas the mark and threeD helpers below
    // replace them.
    auto crop = [](int l, int t, int w, int h, int zoom, bool bit) {
        return [=](CIInput &in) {
            in.cropAndZoom = CICropAndZoom {l, t, w, h, zoom};
            if (bit)
                in.SetInputControl(in.GetInputControl() | CIInputControl_CropAndZoom);
        };
    };
    QTest::newRow("crop with its bit keeps the crop size")
        << make(crop(40, 30, 160, 120, CIZoom_Letterbox, true))
        << "[vin]fps=25/1,crop=160:120:40:30,setsar=1/1[vout]" << kAudio << QSize(160, 120)
        << "1/1";
    // A rectangle smaller than the frame applies even without the bit. Each value is rounded down
    // to an even one, 41 to 40 and 161 to 160, which suits 4:2:0 pictures, whose chroma has half
    // the width and height.
    QTest::newRow("crop without its bit, odd values made even")
        << make(crop(41, 31, 161, 121, CIZoom_Letterbox, false))
        << "[vin]fps=25/1,crop=160:120:40:30,setsar=1/1[vout]" << kAudio << QSize(160, 120)
        << "1/1";
    // From left 300 and top 200, a 320x240 frame has only 20 columns and 40 rows left.
    QTest::newRow("crop beyond the frame is clamped into it")
        << make(crop(300, 200, 500, 500, CIZoom_Letterbox, true))
        << "[vin]fps=25/1,crop=20:40:300:200,setsar=1/1[vout]" << kAudio << QSize(20, 40) << "1/1";
    QTest::newRow("full frame without its bit is neutral")
        << make(crop(0, 0, 320, 240, CIZoom_Full, false)) << kNeutral << kAudio << qvga << "1/1";

    // The zoom rows put a 16:9 picture into a 4:3 frame of the same width. Letterbox leaves 480 -
    // 360 = 120 rows, 60 above and 60 below.
    XqGraphSource wide = source(640, 360);
    const COOutput fourThree = sized(640, 480, 4, 3);
    QTest::newRow("letterbox without the crop bit")
        << make({}, wide, fourThree) << "[vin]fps=25/1,pad=640:480:0:60:black,setsar=1/1[vout]"
        << kAudio << QSize(640, 480) << "1/1";
    // Unlike the crop rectangle, the zoom mode counts only with the bit; without it the picture is
    // letterboxed.
    QTest::newRow("letterbox even when the stored zoom says full, without the bit")
        << make(crop(0, 0, 640, 360, CIZoom_Full, false), wide, fourThree)
        << "[vin]fps=25/1,pad=640:480:0:60:black,setsar=1/1[vout]" << kAudio << QSize(640, 480)
        << "1/1";
    QTest::newRow("full stretches")
        << make(crop(0, 0, 640, 360, CIZoom_Full, true), wide, fourThree)
        << "[vin]fps=25/1,scale=640:480,setsar=1/1[vout]" << kAudio << QSize(640, 480) << "1/1";
    // At the full height of 360, a 4:3 cut is 360 * 4/3 = 480 wide and starts at (640 - 480) / 2 =
    // 80. Scaling it then fills the frame without distortion.
    QTest::newRow("pan and scan fills")
        << make(crop(0, 0, 640, 360, CIZoom_PanScan, true), wide, fourThree)
        << "[vin]fps=25/1,crop=480:360:80:0,scale=640:480,setsar=1/1[vout]" << kAudio
        << QSize(640, 480) << "1/1";
    // Halfway between the two modes above: the picture height is 420, midway between letterbox's
    // 360 and the 480 of pan and scan. At that scale 640 * 360/420 = 548 source columns fit,
    // starting at (640 - 548) / 2 = 46, and (480 - 420) / 2 = 30 rows of black remain on either
    // side.
    QTest::newRow("medium crops the long side and pads the short one")
        << make(crop(0, 0, 640, 360, CIZoom_Medium, true), wide, fourThree)
        << "[vin]fps=25/1,crop=548:360:46:0,scale=640:420,pad=640:480:0:30:black,setsar=1/1[vout]"
        << kAudio << QSize(640, 480) << "1/1";
    // The 4:3 source is 360 * 4/3 = 480 wide at full height, which leaves (640 - 480) / 2 = 80
    // columns on each side.
    QTest::newRow("a sized output without aspect has square pixels")
        << make({}, source(), sized(640, 360, 0, 0))
        << "[vin]fps=25/1,scale=480:360,pad=640:360:80:0:black,setsar=1/1[vout]" << kAudio
        << QSize(640, 360) << "1/1";
    // 320 columns of 4/3 wide pixels by 240 rows display as 16:9, so the picture fills the
    // square-pixel frame without bars.
    QTest::newRow("anamorphic source to a square frame of its aspect")
        << make(
               {},
               [] {
                   XqGraphSource s = source();
                   s.sarNum = 4;
                   s.sarDen = 3;
                   return s;
               }(),
               sized(640, 360, 16, 9))
        << "[vin]fps=25/1,scale=640:360,setsar=1/1[vout]" << kAudio << QSize(640, 360) << "1/1";
    // With pixels 32/27 wide, a 4:3 picture 480 rows high needs 640 * 27/32 = 540 columns, and
    // (720 - 540) / 2 = 90 are padded on each side.
    QTest::newRow("output display aspect gives the frame's sample aspect")
        << make({}, source(), sized(720, 480, 16, 9))
        << "[vin]fps=25/1,scale=540:480,pad=720:480:90:0:black,setsar=32/27[vout]" << kAudio
        << QSize(720, 480) << "32/27";

    // Non-neutral values apply without the bit. The scales differ: brightness 20 becomes 20/200 =
    // 0.1, contrast -10 and saturation 50 are percentages around 1, and hue 30 becomes 30 * 1.8 =
    // 54 degrees.
    QTest::newRow("picture effects without their bit") << make([](CIInput &in) {
        in.effectV.brightness = 20;
        in.effectV.contrast = -10;
        in.effectV.saturation = 50;
        in.effectV.hue = 30;
    }) << "[vin]fps=25/1,eq=brightness=0.1:contrast=0.9:saturation=1.5,hue=h=54,setsar=1/1[vout]"
                                                       << kAudio << qvga << "1/1";
    QTest::newRow("effect bit with neutral values adds nothing")
        << make([](CIInput &in) { in.SetInputControl(CIInputControl_EffectV); }) << kNeutral
        << kAudio << qvga << "1/1";
    // yadif compares neighbouring frames, so it has to come before fps, which may drop or repeat
    // some of them.
    QTest::newRow("deinterlace first")
        << make([](CIInput &in) { in.effectV.deinterlace = 1; })
        << "[vin]yadif,fps=25/1,setsar=1/1[vout]" << kAudio << qvga << "1/1";

    // A failing QVERIFY in here leaves only the lambda, but the row is still marked as failed.
    // setFile() is expected to accept a missing file and an empty name too, since the rows below
    // use both.
    auto mark = [](const QString &file, int w, int h, bool bit) {
        return [=](CIInput &in) {
            QVERIFY(in.waterMark.setFile(file));
            in.waterMark.left = 10;
            in.waterMark.top = 20;
            in.waterMark.width = w;
            in.waterMark.height = h;
            in.waterMark.transparency = 25;
            if (bit)
                in.SetInputControl(CIInputControl_WaterMark);
        };
    };
    // The picture enters by its own input, wm0. Transparency 25 leaves an alpha of 0.75, and
    // format=rgba first makes sure there is an alpha channel to scale. eof_action=repeat keeps the
    // single picture on screen for the whole video.
    const QString marked = QStringLiteral(
        "[wm0]scale=64:32,format=rgba,colorchannelmixer=aa=0.75[g0];[vin]fps=25/1[g1];"
        "[g1][g0]overlay=x=10:y=20:format=auto:eof_action=repeat,setsar=1/1[vout]");
    QTest::newRow("watermark without its bit")
        << make(mark(g_picture, 64, 32, false)) << marked << kAudio << qvga << "1/1";
    // The bit cannot force a watermark that has no readable file or no size. It is left out
    // without a note, as graph() requires the notes to be empty.
    QTest::newRow("watermark with a missing file")
        << make(mark(g_picture + QStringLiteral(".gone"), 64, 32, true)) << kNeutral << kAudio
        << qvga << "1/1";
    QTest::newRow("watermark bit without a file")
        << make(mark(QString(), 64, 32, true)) << kNeutral << kAudio << qvga << "1/1";
    QTest::newRow("watermark without a size")
        << make(mark(g_picture, 0, 32, true)) << kNeutral << kAudio << qvga << "1/1";

    // 256 is full volume, so 128 gives 0.5 and the 512 of the preview row gives 2.
    QTest::newRow("volume") << make([](CIInput &in) { in.effectA.volume = 128; }) << kNeutral
                            << "[ain]volume=0.5,aformat=sample_rates=48000:channel_layouts=2c[aout]"
                            << qvga << "1/1";
    // 0 is a real setting and must stay in the text; treating it as unset would play the sound at
    // full volume.
    QTest::newRow("volume 0 is silence")
        << make([](CIInput &in) { in.effectA.volume = 0; }) << kNeutral
        << "[ain]volume=0,aformat=sample_rates=48000:channel_layouts=2c[aout]" << qvga << "1/1";
    QTest::newRow("volume bit at 100 % adds nothing")
        << make([](CIInput &in) { in.SetInputControl(CIInputControl_EffectA); }) << kNeutral
        << kAudio << qvga << "1/1";

    auto threeD = [](int type, bool bit, int swap = 0) {
        return [=](CIInput &in) {
            in.video3D.outputType = type;
            in.video3D.depth = 5;
            in.video3D.swapLeftRight = swap;
            if (bit)
                in.SetInputControl(CIInputControl_Video3D);
        };
    };
    // Makes two views out of a 2D picture: g0 is untouched, while g2 loses its 8 rightmost columns
    // and gets 8 black ones on the left. It is thus shifted right by 8 at an unchanged width, as
    // stacking with g0 needs.
    const QString views = QStringLiteral(
        "[vin]fps=25/1,split[g0][g1];[g1]crop=iw-8:ih:0:0,pad=iw+8:ih:8:0:black[g2];");
    QTest::newRow("3D side by side full")
        << make(threeD(1, true)) << views + "[g0][g2]hstack=inputs=2,setsar=1/1[vout]" << kAudio
        << QSize(640, 240) << "1/1";
    // The half types stack both views at full size and then squeeze the result back into the frame
    // of a single view.
    QTest::newRow("3D side by side half")
        << make(threeD(2, true)) << views + "[g0][g2]hstack=inputs=2,scale=320:240,setsar=1/1[vout]"
        << kAudio << qvga << "1/1";
    QTest::newRow("3D top and bottom full")
        << make(threeD(3, true)) << views + "[g0][g2]vstack=inputs=2,setsar=1/1[vout]" << kAudio
        << QSize(320, 480) << "1/1";
    QTest::newRow("3D top and bottom half")
        << make(threeD(4, true)) << views + "[g0][g2]vstack=inputs=2,scale=320:240,setsar=1/1[vout]"
        << kAudio << qvga << "1/1";
    // Swapping only reverses the order of stacking; stereo3d is still told that the left view
    // comes first. It merges both views into one, so the width returns from 640 to 320.
    QTest::newRow("3D anaglyph, views swapped")
        << make(threeD(10, true, 1))
        << views + "[g2][g0]hstack=inputs=2,stereo3d=in=sbsl:out=arcg,setsar=1/1[vout]" << kAudio
        << qvga << "1/1";
    // Crop and picture effects work without their bit, but 3D output needs it.
    QTest::newRow("3D output type without its bit is 2D")
        << make(threeD(1, false)) << kNeutral << kAudio << qvga << "1/1";

    // The 640x240 frame holds two views of 320x240 each. The flag on the source and sourceFormat
    // on the input are both needed before the builder treats it as 3D.
    XqGraphSource sbs = source(640, 240);
    sbs.sideBySide = true;
    auto is3D = [](std::function<void(CIInput &)> more) {
        return [=](CIInput &in) {
            in.video3D.sourceFormat = AVVideo3D_Source3D;
            if (more)
                more(in);
        };
    };
    QTest::newRow("side-by-side source to 2D shows its left view")
        << make(is3D({}), sbs) << "[vin]fps=25/1,crop=iw/2:ih:0:0,setsar=1/1[vout]" << kAudio
        << qvga << "1/1";
    // The views are cut from the source's two halves, so the shift by depth is absent although
    // threeD() sets a depth. Each view stays 320x240, and stacking gives 320x480.
    QTest::newRow("side-by-side source packed top and bottom, per view")
        << make(is3D(threeD(3, true)), sbs)
        << "[vin]fps=25/1,split[g0][g1];[g0]crop=iw/2:ih:0:0[g2];[g1]crop=iw/2:ih:iw/2:0[g3];"
           "[g2][g3]vstack=inputs=2,setsar=1/1[vout]"
        << kAudio << QSize(320, 480) << "1/1";
    QTest::newRow("side-by-side flag without a 3D source format is a 2D picture")
        << make({}, sbs) << kNeutral << kAudio << QSize(640, 240) << "1/1";

    auto rotated = [](int degrees, int w = 320, int h = 240) {
        XqGraphSource s = source(w, h);
        s.rotation = degrees;
        return s;
    };
    QTest::newRow("rotated source turned upright")
        << make({}, rotated(90)) << "[vin]fps=25/1,transpose=clock,setsar=1/1[vout]" << kAudio
        << QSize(240, 320) << "1/1";
    // The crop is measured on the decoded 320x240 frame, before turning. Compared with the upright
    // 240x320 it would look like a real crop.
    QTest::newRow("rotated source's decoded full frame is a neutral crop")
        << make(crop(0, 0, 320, 240, CIZoom_Letterbox, false), rotated(270))
        << "[vin]fps=25/1,transpose=cclock,setsar=1/1[vout]" << kAudio << QSize(240, 320) << "1/1";
    QTest::newRow("upside-down source")
        << make({}, rotated(180)) << "[vin]fps=25/1,hflip,vflip,setsar=1/1[vout]" << kAudio << qvga
        << "1/1";

    // Rates are in thousandths of a frame per second. 29970 and 23976 become the exact NTSC
    // fractions over 1001, and 12500 is reduced to 25/2.
    auto rate = [](int perThousand) {
        COOutput o = keepAll();
        o.frameRate = perThousand;
        return o;
    };
    QTest::newRow("NTSC rate") << make({}, source(), rate(29970))
                               << "[vin]fps=30000/1001,setsar=1/1[vout]" << kAudio << qvga << "1/1";
    QTest::newRow("film NTSC rate")
        << make({}, source(), rate(23976)) << "[vin]fps=24000/1001,setsar=1/1[vout]" << kAudio
        << qvga << "1/1";
    QTest::newRow("fractional rate") << make({}, source(), rate(12500))
                                     << "[vin]fps=25/2,setsar=1/1[vout]" << kAudio << qvga << "1/1";

    COOutput audioOnly = keepAll();
    audioOnly.audioOnly = 1;
    QTest::newRow("audio-only output has no picture")
        << make({}, source(), audioOnly) << QString() << kAudio << QSize() << QString();
    COOutput keepSound = keepAll();
    keepSound.audioValueA = 0;
    keepSound.channels = 0;
    QTest::newRow("sample rate and channels 0 keep the source's")
        << make({}, source(), keepSound) << kNeutral
        << "[ain]aformat=sample_rates=44100:channel_layouts=2c[aout]" << qvga << "1/1";

    // apad extends the sound without end, so atrim has to follow it and cut at the 2 seconds of
    // the source. Sound that is too short is thereby filled with silence, and the next merged part
    // starts in step with its picture.
    Case merge = make();
    merge.mode = M::MergePart;
    QTest::newRow("merged input lasts its length in sound and picture")
        << merge << "[vin]fps=25/1,trim=end=2,setsar=1/1[vout]"
        << "[ain]aformat=sample_rates=48000:channel_layouts=2c,apad,atrim=end=2[aout]" << qvga
        << "1/1";
    // A trim is set, yet no trim, fps or aformat may appear in the text: a preview keeps the
    // source's times and sound format. The volume still applies.
    Case preview = make([](CIInput &in) {
        in.trimStart = 0.5;
        in.trimLength = 1;
        in.effectA.volume = 512;
    });
    preview.previewSize = QSize(160, 120);
    QTest::newRow("preview scales, keeps times and sound format")
        << preview << "[vin]scale=160:120,setsar=1/1[vout]"
        << "[ain]volume=2[aout]" << QSize(160, 120) << "1/1";
    // With nothing to change, anull stands in for the sound filters, because a chain needs at
    // least one filter between its labels.
    Case plainPreview = make();
    plainPreview.previewSize = QSize(320, 240);
    QTest::newRow("preview of the source's size") << plainPreview << "[vin]setsar=1/1[vout]"
                                                  << "[ain]anull[aout]" << qvga << "1/1";
}

// Checks the text first and then opens it as a real graph. A failed QCOMPARE ends the row, so only
// the expected text gets that far. No frames are sent; the output values come from configuring
// alone.
void TstEditGraph::graph()
{
    QFETCH(Case, c);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    QFETCH(QSize, frame);
    QFETCH(QString, sar);

    CIInput input;
    addMainFile(input, c.source.duration, 0, c.source.width, c.source.height);
    // Many rows have no edit, and calling an empty std::function would throw.
    if (c.edit)
        c.edit(input);
    const XqOutputFormat format = c.previewSize.isValid()
        ? XqEditGraphBuilder::previewFormat(c.previewSize, c.previewAspect, input, c.source)
        : XqEditGraphBuilder::conversionFormat(c.output, input, c.source);
    const XqEditGraphBuilder::Mode mode
        = c.previewSize.isValid() ? XqEditGraphBuilder::Mode::Preview : c.mode;
    const XqEditGraph graph = XqEditGraphBuilder::build(input, c.source, format, mode);
    QCOMPARE(graph.video, video);
    QCOMPARE(graph.audio, audio);
    QVERIFY(graph.notes.isEmpty());

    // The text builds and configures into a graph delivering the expected frame.
    XqFilterGraph::VideoInput v;
    v.width = c.source.width;
    v.height = c.source.height;
    v.format = AV_PIX_FMT_YUV420P;
    // Must be the source's own aspect, since the builder worked out its scaling and setsar from
    // the same numbers.
    v.sampleAspect = AVRational {c.source.sarNum, c.source.sarDen};
    XqFilterGraph::AudioInput a;
    a.sampleRate = c.source.sampleRate;
    a.format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&a.layout, c.source.channels);
    a.timeBase = AVRational {1, c.source.sampleRate};
    XqFilterGraph running;
    QString error;
    // A null pointer tells open() that the source lacks that stream.
    QVERIFY2(running.open(graph, c.source.hasVideo ? &v : nullptr, c.source.hasAudio ? &a : nullptr,
                          XqFilterGraph::Needs(), 1, &error),
             qPrintable(error));
    // An invalid QSize is -1 by -1, while a graph without a picture reports 0 by 0, hence the
    // replacement.
    QCOMPARE(QSize(running.outputWidth(), running.outputHeight()),
             frame.isValid() ? frame : QSize(0, 0));
    if (!sar.isEmpty()) {
        const AVRational s = running.outputSampleAspect();
        QCOMPARE(QStringLiteral("%1/%2").arg(s.num).arg(s.den), sar);
    }
    QCOMPARE(running.hasAudioOutput(), !audio.isEmpty());
    // Previews are left out because their text has no aformat that would bring the sound to a
    // given rate.
    if (!audio.isEmpty() && !c.previewSize.isValid())
        QCOMPARE(running.outputSampleRate(), format.sampleRate);
}

// Start and length are seconds in the file, not in the track; a length of -1 means up to the end.
void TstEditGraph::usedRange_data()
{
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<double>("offset"); // where the track starts in its file
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("fileDuration"); // of the opened file; 0 unknown
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("length");

    QTest::newRow("whole file") << 0.0 << 0.0 << 0.0 << 10.0 << 0.0 << 0.0 << -1.0;
    QTest::newRow("whole file, opened") << 0.0 << 0.0 << 0.0 << 10.0 << 10.0 << 0.0 << -1.0;
    // The opened file is 0.2 seconds longer than the probed 10, which must not count as a track
    // that ends early. Otherwise the last frames would be cut.
    QTest::newRow("whole file a few frames longer than probed")
        << 0.0 << 0.0 << 0.0 << 10.0 << 10.2 << 0.0 << -1.0;
    QTest::newRow("0.49 is the whole file") << 3.0 << 0.49 << 0.0 << 10.0 << 10.0 << 0.0 << -1.0;
    QTest::newRow("0.5 is a trim") << 3.0 << 0.5 << 0.0 << 10.0 << 10.0 << 3.0 << 0.5;
    // Only the start is moved to 0; the length stays 4 and is not shortened by the 2 seconds
    // before it.
    QTest::newRow("negative start from 0") << -2.0 << 4.0 << 0.0 << 10.0 << 10.0 << 0.0 << 4.0;
    // Starts at 0 like a whole file, but ends at 3 of 9 seconds, so it needs an explicit length or
    // the next tracks would be included. With an unknown file duration, as in the next row, that
    // cannot be detected and the length stays -1.
    QTest::newRow("first track of its file") << 0.0 << 0.0 << 0.0 << 3.0 << 9.0 << 0.0 << 3.0;
    QTest::newRow("first track, file not opened") << 0.0 << 0.0 << 0.0 << 3.0 << 0.0 << 0.0 << -1.0;
    QTest::newRow("trim inside a first track") << 1.0 << 1.5 << 0.0 << 3.0 << 9.0 << 1.0 << 1.5;
    QTest::newRow("track inside its file") << 0.0 << 0.0 << 60.0 << 30.0 << 120.0 << 60.0 << 30.0;
    // The trim start counts from the track's start: 60 + 5 = 65.
    QTest::newRow("trim inside a track") << 5.0 << 2.0 << 60.0 << 30.0 << 120.0 << 65.0 << 2.0;
}

void TstEditGraph::usedRange()
{
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(double, offset);
    QFETCH(double, duration);
    QFETCH(double, fileDuration);
    QFETCH(double, start);
    QFETCH(double, length);
    CIInput input;
    addMainFile(input, duration, offset);
    input.trimStart = trimStart;
    input.trimLength = trimLength;
    XqGraphSource source;
    source.duration = fileDuration;
    // No row expects -9, so a result that usedRange() fails to write is noticed.
    double s = -9;
    double l = -9;
    XqEditGraphBuilder::usedRange(input, source, &s, &l);
    QCOMPARE(s, start);
    QCOMPARE(l, length);
    // The graph a conversion builds keeps to the same range.
    const XqEditGraph graph = XqEditGraphBuilder::build(input, source, XqOutputFormat(),
                                                        XqEditGraphBuilder::Mode::Conversion);
    QCOMPARE(graph.rangeStart, start);
    QCOMPARE(graph.rangeLength, length);
}

void TstEditGraph::outputRecordChecks_data()
{
    QTest::addColumn<COOutput>("output");
    QTest::addColumn<bool>("accepted");

    // Changes a record that is accepted as it stands, so a refusal can only come from the values
    // the row sets.
    auto with = [](std::function<void(COOutput &)> f) {
        COOutput o = keepAll();
        f(o);
        return o;
    };
    QTest::newRow("keeps everything") << keepAll() << true;
    QTest::newRow("sized") << sized(1280, 720, 16, 9) << true;
    QTest::newRow("negative width") << with([](COOutput &o) { o.width = -640; }) << false;
    QTest::newRow("huge height") << with([](COOutput &o) {
        o.width = 640;
        o.height = 100000;
    }) << false;
    QTest::newRow("frame rate 0") << with([](COOutput &o) { o.frameRate = 0; }) << false;
    QTest::newRow("frame rate -2") << with([](COOutput &o) { o.frameRate = -2; }) << false;
    QTest::newRow("negative channels") << with([](COOutput &o) { o.channels = -2; }) << false;
    QTest::newRow("too many channels") << with([](COOutput &o) { o.channels = 64; }) << false;
    QTest::newRow("negative sample rate") << with([](COOutput &o) { o.audioValueA = -1; }) << false;
    QTest::newRow("sample rate of 10 Hz") << with([](COOutput &o) { o.audioValueA = 10; }) << false;
    QTest::newRow("negative bit rate") << with([](COOutput &o) { o.videoValue = -5; }) << false;
    QTest::newRow("negative aspect") << with([](COOutput &o) { o.aspectNum = -16; }) << false;
    // The same frame rate of 0 and a negative width are refused for outputs with a picture.
    QTest::newRow("audio-only ignores the picture values") << with([](COOutput &o) {
        o.audioOnly = 1;
        o.frameRate = 0;
        o.width = -1;
    }) << true;
}

void TstEditGraph::outputRecordChecks()
{
    QFETCH(COOutput, output);
    QFETCH(bool, accepted);
    QString why;
    QCOMPARE(XqEditGraphBuilder::checkOutput(output, &why), accepted);
    // The reason must be filled in exactly when the record is refused.
    QCOMPARE(why.isEmpty(), accepted);
}

void TstEditGraph::mergeInputsDeliverTheFirstFrame()
{
    // The first input fixes the frame: 3D packed full side by side, 640x240.
    CIInput first;
    addMainFile(first, 2, 0);
    first.video3D.outputType = 1;
    first.SetInputControl(CIInputControl_Video3D);
    CIInput second;
    addMainFile(second, 3, 0, 176, 144);
    XqGraphSource small = source(176, 144);
    small.duration = 3;
    small.hasAudio = false;
    // Derived from the first input only and then reused for the second. The two full views of 320
    // make the frame 640 wide.
    const XqOutputFormat format = XqEditGraphBuilder::conversionFormat(keepAll(), first, source());
    QCOMPARE(QSize(format.frameWidth, format.frameHeight), QSize(640, 240));
    const XqEditGraph graph
        = XqEditGraphBuilder::build(second, small, format, XqEditGraphBuilder::Mode::MergePart);
    // The 2D picture is first fitted into one 320x240 view: 240 * 176/144 = 293.3, taken to the
    // even 294, and the offset of 13 goes down to the even 12. Only then is it widened to the
    // 640x240 frame, so that every part has the same size.
    QCOMPARE(graph.video,
             QStringLiteral("[vin]fps=25/1,scale=294:240,pad=320:240:12:0:black,"
                            "scale=640:240,trim=end=3,setsar=1/1[vout]"));
    // The part has no sound, so anullsrc supplies silence in the output's format. That source
    // never ends by itself, hence the cut at the part's 3 seconds.
    QCOMPARE(graph.audio, QStringLiteral("anullsrc=r=48000:cl=2c,atrim=end=3[aout]"));
    XqFilterGraph::VideoInput v;
    v.width = 176;
    v.height = 144;
    v.format = AV_PIX_FMT_YUV420P;
    XqFilterGraph running;
    QString error;
    QVERIFY2(running.open(graph, &v, nullptr, XqFilterGraph::Needs(), 1, &error),
             qPrintable(error));
    QCOMPARE(QSize(running.outputWidth(), running.outputHeight()), QSize(640, 240));
    QCOMPARE(running.outputSampleRate(), 48000);

    // Silence is made only for a known length: endless silence would never let it end.
    small.duration = 0;
    const XqEditGraph unknown
        = XqEditGraphBuilder::build(second, small, format, XqEditGraphBuilder::Mode::MergePart);
    // The main file of the input still says 3 seconds, so it is the source's duration that decides
    // here. The picture is built all the same.
    QVERIFY(unknown.audio.isEmpty());
    QVERIFY(!unknown.video.isEmpty());
}

// An output type the builder does not know falls back to 2D with one note. The format has to fall
// back too, or a 320x240 picture would meet a frame meant for two views.
void TstEditGraph::unknown3DTypeIsNoted()
{
    CIInput input;
    addMainFile(input, 2, 0);
    input.video3D.outputType = 7;
    input.SetInputControl(CIInputControl_Video3D);
    const XqOutputFormat format = XqEditGraphBuilder::conversionFormat(keepAll(), input, source());
    const XqEditGraph graph
        = XqEditGraphBuilder::build(input, source(), format, XqEditGraphBuilder::Mode::Conversion);
    QCOMPARE(graph.video, kNeutral);
    QCOMPARE(graph.notes.size(), 1);
    QCOMPARE(QSize(format.frameWidth, format.frameHeight), QSize(320, 240));
}

// Needs no display: QImage can be filled and saved without a GUI application.
QTEST_GUILESS_MAIN(TstEditGraph)
#include "tst_editgraph.moc"
