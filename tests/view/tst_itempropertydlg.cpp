// The item property dialog: what it shows and exports for probed files, CUE tracks,
// DVD titles and clips, the "property.txt" bytes, and the exports that must fail
// without writing anything (unwritable folders, listed sources, names the system's
// encoding cannot hold), with the shared text-export writer underneath.
#include "xqcueitem.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqtextexport.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideoitem.h"
#include "xqvideoitempropertydlg.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <dialogdriver.h>
#include <mediafixtures.h>

#include <MediaEngine>
#include <XqProfile>
#include <bqmessagebox.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// The bytes the export writes for these lines on this platform.
QByteArray localBytes(const QStringList &lines)
{
    // The last line gets its line end too: "a" and "b" give the four bytes a, LF, b, LF before the
    // Windows replacement, and an empty list gives no bytes at all.
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode(line + QLatin1Char('\n'));
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads the same as an empty one, so a test that must tell them
    // apart also looks at entries() or QFile::exists().
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of an export, read back in the system's encoding.
QStringList exportedLines(const QString &path)
{
    QStringDecoder decode(QStringConverter::System);
    QString text = decode(readAll(path));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The line end after the last line makes split() return one more, empty piece, which is
    // dropped. Just one is dropped, so a missing line end or an extra blank line still shows up in
    // a comparison. An empty file gives an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.value(lines.size() - 1).isEmpty())
        lines.removeLast();
    return lines;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opening for writing cuts an existing file to nothing first. A short write counts as failure,
    // and the file is closed when this object goes, so the bytes are there for the code under
    // test.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &folder)
{
    // Hidden entries are listed so that a temporary file with a leading dot would be noticed, and
    // the order by name lets two listings be compared directly.
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden,
                                  QDir::Name);
}

QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    // A missing label gives a text that matches no expected value, so the failed comparison names
    // the label instead of the test crashing on a null pointer.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Each group box of the property frame as "title: tag value; tag value; ...".
QStringList groupTexts(QWidget *dialog)
{
    QStringList groups;
    auto *frame = dialog->findChild<QWidget *>(QStringLiteral("frmProperty"));
    auto *layout = frame ? frame->layout() : nullptr;
    // A missing frame or layout gives an empty list. Spacers and widgets that are not group boxes
    // with a grid are passed over, so the positions in the result count stream groups only: 0 is
    // the video group and 1 the first audio group.
    for (int i = 0; layout && i < layout->count(); ++i) {
        auto *box = qobject_cast<QGroupBox *>(layout->itemAt(i)->widget());
        auto *grid = box ? qobject_cast<QGridLayout *>(box->layout()) : nullptr;
        if (!grid)
            continue;
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            auto text = [&](int column) {
                // A cell may be empty or hold something other than a label; both read as an empty
                // text, so the row keeps its place.
                QLayoutItem *cell = grid->itemAtPosition(r, column);
                auto *label = cell ? qobject_cast<QLabel *>(cell->widget()) : nullptr;
                return label ? label->text() : QString();
            };
            rows << text(0) + QLatin1Char(' ') + text(1);
        }
        groups << box->title() + QStringLiteral(": ") + rows.join(QStringLiteral("; "));
    }
    return groups;
}

// What the last export asked for its file name: the parent, caption and proposed name.
struct SaveQuestion
{
    QWidget *parent = nullptr;
    QString caption;
    QString proposed;
};
SaveQuestion lastQuestion;

// Exports through the dialog's button to target; the message boxes shown meanwhile are
// answered and returned.
QList<BqMessageBoxRecord> exportTo(XqVideoItemPropertyDlg &dialog, const QString &target)
{
    // Reset first, so a null parent afterwards means that the export never asked for a name.
    lastQuestion = SaveQuestion();
    XqVideoItemPropertyDlg::setSaveFileHook(
        [&](QWidget *parent, const QString &caption, const QString &proposed) {
            lastQuestion = {parent, caption, proposed};
            return target;
        });
    // Records of earlier exports are dropped before the click, so the returned list belongs to
    // this export alone. The click runs its handlers before it returns, which lets the hook be
    // removed right after. It has to be removed here, since it refers to this call's own target.
    BqMessageBox::clearRecords();
    dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
    XqVideoItemPropertyDlg::setSaveFileHook(nullptr);
    return BqMessageBox::records();
}

AVFileMediaInfo syntheticInfo(double duration, int frameNum, int frameDen, int videoBitrate,
                              const QList<int> &audioBitrates)
{
    AVFileMediaInfo info;
    info.duration = duration;
    AVVideoInfo v;
    v.index = 0;
    v.width = 720;
    v.height = 576;
    v.aspectNum = 16;
    v.aspectDen = 9;
    v.frameRateNum = frameNum;
    v.frameRateDen = frameDen;
    v.bitrate = videoBitrate;
    qstrncpy(v.codecName, "mpeg2video", sizeof(v.codecName));
    info.replaceVideoStream({v});
    QVector<AVAudioInfo> audio;
    const char *const codecs[] = {"ac3", "mp2", "pcm_dvd"};
    const char *const layouts[] = {"5.1(side)", "stereo", "mono"};
    const int rates[] = {48000, 44100, 96000};
    // The three tables are walked in step with the bit rates: the first stream is ac3 at 48000 Hz,
    // the second mp2 at 44100 Hz, the third pcm_dvd at 96000 Hz, and a fourth would be ac3 again.
    // Stream indexes start at 1 because the video has 0. An empty list gives a source without
    // audio.
    for (int i = 0; i < audioBitrates.size(); ++i) {
        AVAudioInfo a;
        a.index = i + 1;
        a.sampleRate = rates[i % 3];
        // Two channels for each stream, whatever its layout says, so an expected text such as
        // "5.1(side)" or "mono" can only have come from the layout.
        a.channels = 2;
        a.bitrate = audioBitrates.at(i);
        qstrncpy(a.codecName, codecs[i % 3], sizeof(a.codecName));
        qstrncpy(a.channelLayout, layouts[i % 3], sizeof(a.channelLayout));
        audio << a;
    }
    info.replaceAudioStream(audio);
    return info;
}

XqVideoModelItemContainer *rootOf(XqVideoModel &model)
{
    // An unchecked cast: it holds as long as the model's root is this container type. Tests use it
    // to insert rows built in memory, without an add run.
    return static_cast<XqVideoModelItemContainer *>(model.virtualRootItem());
}

// The lines of "property.txt" for the given video values, audio streams (four values
// each) and the twenty input values.
QStringList propertyLines(const QStringList &video, const QList<QStringList> &audio,
                          const QStringList &input)
{
    const QStringList videoKeys = {"Video Encoder", "Resolution", "Frame Rate", "Video Bitrate"};
    const QStringList audioKeys = {"Audio Encoder", "Sample Rate", "Channels", "Audio Bitrate"};
    const QStringList inputKeys = {"In File",
                                   "Trim Length",
                                   "Trim Time Start",
                                   "Trim Time Offset",
                                   "Effect Brightness",
                                   "Effect Contrast",
                                   "Effect Hue",
                                   "Effect Saturation",
                                   "Effect Volume",
                                   "Effect Deinterlace",
                                   "Crop H",
                                   "Crop W",
                                   "Crop X",
                                   "Crop Y",
                                   "Mark Transparency",
                                   "Mark W",
                                   "Mark X",
                                   "Mark Y",
                                   "Mark File",
                                   "Zoom"};
    // Values missing from a list come out as empty text after the tab, so {} for the video still
    // gives its four lines. The total is 4 + 5 per audio stream + 20: 24 lines without audio, 34
    // with two streams. The order of the keys is part of what is compared.
    QStringList lines;
    for (int i = 0; i < videoKeys.size(); ++i)
        lines << videoKeys.at(i) + QLatin1Char('\t') + video.value(i);
    for (int s = 0; s < audio.size(); ++s) {
        lines << QStringLiteral("Audio Stream#%1").arg(s + 1);
        for (int i = 0; i < audioKeys.size(); ++i)
            lines << audioKeys.at(i) + QLatin1Char('\t') + audio.at(s).value(i);
    }
    for (int i = 0; i < inputKeys.size(); ++i)
        lines << inputKeys.at(i) + QLatin1Char('\t') + input.value(i);
    return lines;
}

// The input values of a record left as loading made it: whole source, neutral effects,
// the whole picture kept (100 by 100 without video), letterboxed, no watermark.
QStringList neutralInput(const QString &file, const QSize &picture, const QString &trimLength = "0",
                         const QString &trimStart = "0", const QString &offset = "0")
{
    const QString width = QString::number(picture.width());
    const QString height = QString::number(picture.height());
    // The order is that of the input keys in propertyLines(), which is why the height stands
    // before the width. A picture of 320x240 gives "240" for Crop H and "320" for Crop W; 256 is
    // the volume, 50 the mark's transparency and the last 1 the zoom.
    return {file,   trimLength, trimStart, offset, "0",  "0", "0", "0", "256", "0",
            height, width,      "0",       "0",    "50", "0", "0", "0", "",    "1"};
}

} // namespace

// Sources come in two ways: load() runs real generated files through the model's add run, while
// syntheticInfo() describes streams for rows that are put straight under the root, with paths that
// need not exist. The dialog is then read through groupTexts() and labelText(), and its export
// through exportTo() and exportedLines(). Models and dialogs are local to a test; the members
// below are shared by all of them.
class TestItemPropertyDlg : public QObject
{
    Q_OBJECT
private:
    // Wires the model as a host does and adds the paths through its add run.
    bool load(XqVideoModel &model, const QStringList &paths);
    QModelIndex profile() const { return m_profiles->defaultIndex(); }

    // Declared before the fixtures and so destroyed after them. The profiles and the filter are
    // members as well because load() hands their addresses to models, which are locals of the
    // tests and go first.
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_fixtures;
    std::unique_ptr<XqProfileModel> m_profiles;
    XqFileInputFilter m_filter;
    // Paths of files generated once in initTestCase(). A test that renames or deletes a source
    // works on a copy, so the later ones still find these.
    QString m_twoAudio;
    QString m_wav;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void generatedSourceWithTwoAudioStreams();
    void cueTrack();
    void dvdTitle();
    void clip();
    void exportedBytes();
    void streamTexts_data();
    void streamTexts();
    void nothingToShow();
    void vanishedSource();
    void failedExports_data();
    void failedExports();
    void cancelledExport();
    void nameTheEncodingCannotHold();
    void writerLeavesNothingBehind();
    void languageChangeKeepsValues();
};

bool TestItemPropertyDlg::load(XqVideoModel &model, const QStringList &paths)
{
    model.setProfileModel(m_profiles.get());
    model.setFileInputFilter(&m_filter);
    // The handler has to be in place before appendFiles(), as the add run opens its progress
    // dialog and would otherwise have nobody to see it through.
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddFileProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 60000); });
    // Also made before the call, so that no emission is missed.
    QSignalSpy appended(&model, &XqVideoModel::filesAppended);
    model.appendFiles(paths, false, profile(), nullptr);
    // wait() counts only signals that arrive while it runs. One sent inside appendFiles() itself
    // is already in the spy, and the second condition accepts it, so load() fails here only when
    // the signal never came.
    if (!appended.wait(60000) && appended.isEmpty())
        return false;
    // Files that were added do not make the load good on their own: a dialog the driver did not
    // expect fails it too.
    return driver.unexpected().isEmpty();
}

void TestItemPropertyDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.filePath(QStringLiteral("fixtures")));
    // The folder must exist already, because ffmpeg writes two-audio.mp4 into it by a path put
    // together here.
    QVERIFY(QDir().mkpath(m_fixtures->folder()));
    // Video at 30000/1001 fps, AAC stereo at 44.1 kHz, AC-3 mono at 48 kHz and 64 kb/s.
    m_twoAudio = m_fixtures->folder() + QStringLiteral("/two-audio.mp4");
    // The order of the -map options fixes the order of the streams, video then AAC then AC-3, and
    // with it the group numbers the tests expect. Splitting at spaces works because no argument
    // contains one; the output path is passed apart for that reason.
    const QStringList args
        = QStringLiteral("-f lavfi -i testsrc2=size=320x240:rate=30000/1001:duration=2"
                         " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2"
                         " -f lavfi -i sine=frequency=660:sample_rate=48000:duration=2"
                         " -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p"
                         " -c:a:0 aac -ac:a:0 2 -c:a:1 ac3 -ac:a:1 1 -b:a:1 64k")
              .split(QLatin1Char(' '));
    QVERIFY2(m_fixtures->runFfmpeg(args, m_twoAudio), qPrintable(m_fixtures->lastError()));
    m_wav = m_fixtures->wav(9000);
    QVERIFY2(!m_wav.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_profiles = std::make_unique<XqProfileModel>();
}

void TestItemPropertyDlg::init()
{
    // Boxes are answered with Ok by code, so an export that fails goes on to its end instead of
    // waiting for a user.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

void TestItemPropertyDlg::cleanup()
{
    // The hook, the responder and the records are static and outlive a test. Qt Test calls this
    // even when a check left the test early, so the next one starts without them.
    XqVideoItemPropertyDlg::setSaveFileHook(nullptr);
    BqMessageBox::clearResponder();
    BqMessageBox::clearRecords();
}

void TestItemPropertyDlg::generatedSourceWithTwoAudioStreams()
{
    XqVideoModel model;
    QVERIFY(load(model, {m_twoAudio}));
    QCOMPARE(model.rowCount(), 1);

    XqVideoItemPropertyDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XqVideoItemPropertyDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties"));
    QVERIFY(dialog.init(model.index(0, 0)));

    const CIInput *input = model.itemByModelIndex(model.index(0, 0))->input();
    // The encoder decides the real bit rates of the video and the AAC stream, so the expected
    // texts are made from the record, with the same whole division by 1000. The AC-3 rate was
    // requested as 64k and can be written out.
    const QString videoRate
        = QStringLiteral("%1 kbps").arg(input->GetFirstEnabledVideoInfo()->bitrate / 1000);
    const QString aacRate = QStringLiteral("%1 kbps").arg(input->GetAudioInfo(0)->bitrate / 1000);
    const QStringList groups = groupTexts(&dialog);
    // The aspect ratio is that of the picture, 320:240 reduced to 4:3, and 30000/1001 is 29.97003,
    // shown with three decimals.
    QCOMPARE(groups,
             QStringList({"Video Stream#1: Encoder: h264; Resolution: 320*240; Aspect Ratio: 4:3; "
                          "Frame Rate: 29.970 fps; Video Bitrate: "
                              + videoRate,
                          "Audio Stream#1: Encoder: aac; Sample Rate: 44100 Hz; Channels: stereo; "
                          "Audio Bitrate: "
                              + aacRate,
                          "Audio Stream#2: Encoder: ac3; Sample Rate: 48000 Hz; Channels: mono; "
                          "Audio Bitrate: 64 kbps"}));
    // The codec values keep their room at any zoom.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblVideoCodec"))->minimumWidth(), 150);

    // A folder of its own, so that the listing at the end proves the export left one file and
    // nothing beside it.
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    QCOMPARE(lastQuestion.parent, &dialog);
    QCOMPARE(lastQuestion.caption, QStringLiteral("Save"));
    QCOMPARE(lastQuestion.proposed, QStringLiteral("property.txt"));
    // The aspect ratio is shown in the dialog but has no line in the file: five video values
    // there, four here.
    QCOMPARE(exportedLines(target),
             (propertyLines(
                 {"h264", "320*240", "29.970 fps", videoRate},
                 {{"aac", "44100 Hz", "stereo", aacRate}, {"ac3", "48000 Hz", "mono", "64 kbps"}},
                 neutralInput(m_twoAudio, {320, 240}))));
    QCOMPARE(entries(out.path()), QStringList({"property.txt"}));
}

void TestItemPropertyDlg::cueTrack()
{
    const QString folder = m_dir.filePath(QStringLiteral("cue"));
    QVERIFY(QDir().mkpath(folder));
    // The sheet names its audio file without a folder, so the copy has to lie next to it under
    // that very name.
    QVERIFY(QFile::copy(m_wav, folder + "/album.wav"));
    // Index times are minutes, seconds and frames, so the three tracks start at 0, 3 and 6
    // seconds.
    QVERIFY(writeBytes(folder + "/album.cue",
                       "FILE \"album.wav\" WAVE\n"
                       "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n"
                       "  TRACK 03 AUDIO\n    INDEX 01 00:06:00\n"));
    XqVideoModel model;
    QVERIFY(load(model, {folder + "/album.cue"}));
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex sheet = model.index(0, 0);
    QCOMPARE(model.rowCount(sheet), 3);

    // The sheet node has no input record of its own.
    XqVideoItemPropertyDlg sheetDialog;
    QVERIFY(!sheetDialog.init(sheet));

    // The second track starts 3 s into the file; an audio-only source shows no video.
    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.index(1, 0, sheet)));
    const QString wav = QFileInfo(folder + "/album.wav").absoluteFilePath();
    // The bit rate follows from the format: 8000 samples of 16 bits in one channel are 128000 bits
    // a second. The channels read "1 channels" here, where the generated AC-3 stream reads "mono".
    QCOMPARE(groupTexts(&dialog),
             QStringList({"Video Stream#1: Encoder: N/A; Resolution: N/A; Aspect Ratio: N/A; "
                          "Frame Rate: N/A; Video Bitrate: N/A",
                          "Audio Stream#1: Encoder: pcm_s16le; Sample Rate: 8000 Hz; Channels: "
                          "1 channels; Audio Bitrate: 128 kbps"}));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    // The track's start is expected as Trim Time Offset 3, with Trim Time Start and Trim Length
    // left at 0. The video values, shown as N/A, are exported empty.
    QCOMPARE(exportedLines(target),
             (propertyLines({}, {{"pcm_s16le", "8000 Hz", "1 channels", "128 kbps"}},
                            neutralInput(wav, {100, 100}, "0", "0", "3"))));
}

void TestItemPropertyDlg::dvdTitle()
{
    // Built as the DVD loader will build it: the title's record names the disc.
    XqVideoModel model;
    auto *dvd = new XqDVDItem(&model);
    dvd->setName(QStringLiteral("DISC"));
    auto *title = new XqDVDTitleItem(&model);
    AVFileMediaInfo info = syntheticInfo(60, 25, 1, 6000000, {448000, 192000});
    // The record gets a disc name with its own scheme instead of a file path. That scheme stays in
    // the exported "In File" value, unlike the one in front of plain files.
    QVERIFY(title->initMediaData(QString(), QStringLiteral("udvd:/media/DISC//2"), QModelIndex(),
                                 &info, QImage(), false));
    dvd->appendItem(title);
    QVERIFY(rootOf(model)->insertChildItem(dvd, -1));

    XqVideoItemPropertyDlg dialog;
    // The disc is a folder of titles and is refused like the CUE sheet; the title under it is
    // accepted.
    QVERIFY(!dialog.init(model.itemIndex(dvd, 0)));
    QVERIFY(dialog.init(model.itemIndex(title, 0)));
    // The ratio comes from the stream's own aspect fields, since 720x576 by itself would reduce to
    // 5:4.
    QCOMPARE(labelText(&dialog, "lblAspectRatio"), QStringLiteral("16:9"));
    QCOMPARE(groupTexts(&dialog).value(2),
             QStringLiteral("Audio Stream#2: Encoder: mp2; Sample Rate: 44100 Hz; Channels: "
                            "stereo; Audio Bitrate: 192 kbps"));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("title.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    QCOMPARE(exportedLines(target),
             (propertyLines({"mpeg2video", "720*576", "25 fps", "6000 kbps"},
                            {{"ac3", "48000 Hz", "5.1(side)", "448 kbps"},
                             {"mp2", "44100 Hz", "stereo", "192 kbps"}},
                            neutralInput("udvd:/media/DISC//2", {720, 576}))));
}

void TestItemPropertyDlg::clip()
{
    XqVideoModel model;
    auto *source = new XqVideoItem(&model);
    AVFileMediaInfo info = syntheticInfo(30, 24000, 1001, 2500000, {128000});
    QVERIFY(source->setLoadedFile(QStringLiteral("/media/film.mkv"), QModelIndex(), info, QImage(),
                                  false));
    QVERIFY(rootOf(model)->insertChildItem(source, -1));
    auto *clip = new XqTrimItem(&model);
    QVERIFY(clip->initFromSource(source, false, QModelIndex()));
    auto *segment = new XqTrimMediaItem(&model, clip);
    segment->setParentItem(clip);
    // The two numbers are the start and the end of the segment in seconds: 2.5 to 15 is exported
    // as Trim Time Start 2.5 and Trim Length 12.5. The file name, the streams and the crop are
    // those of the source.
    QVERIFY(segment->initFromSource(source, 2.5, 15, QModelIndex()));
    clip->appendItem(segment);
    QVERIFY(rootOf(model)->insertChildItem(clip, -1));

    // The clip row is a folder of segments without a record; each segment has one.
    XqVideoItemPropertyDlg clipDialog;
    QVERIFY(!clipDialog.init(model.itemIndex(clip, 0)));
    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(segment, 0)));
    QCOMPARE(labelText(&dialog, "lblFrameRate"), QStringLiteral("23.976 fps"));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    QCOMPARE(exportedLines(target),
             (propertyLines({"mpeg2video", "720*576", "23.976 fps", "2500 kbps"},
                            {{"ac3", "48000 Hz", "5.1(side)", "128 kbps"}},
                            neutralInput("/media/film.mkv", {720, 576}, "12.5", "2.5"))));
}

void TestItemPropertyDlg::exportedBytes()
{
    // Every edit block with values of its own, names outside ASCII, and a folder whose
    // name holds the file scheme: only the leading scheme is not part of the name.
    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    // The rates are chosen to show that kilobits are cut, not rounded: 4321987 gives 4321, 96500
    // gives 96 and 1999 gives 1.
    AVFileMediaInfo info = syntheticInfo(100, 30000, 1001, 4321987, {384000, 96500, 1999});
    QVERIFY(row->setLoadedFile(QStringLiteral("/media/ufile:old/caf\u00e9 \u6587.mp4"),
                               QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    CIInput *input = row->input();
    input->trimStart = 1.25;
    input->trimLength = 12.5;
    // Numbers are written with six significant digits. A third becomes 0.333333 and 1234567
    // becomes 1.23457e+06, while 0.000125 is just large enough to stay out of exponent form.
    input->GetMainInput()->startOffset = 1.0 / 3.0;
    input->effectV.brightness = -12.5;
    input->effectV.contrast = 100;
    input->effectV.hue = 0.000125;
    input->effectV.saturation = 1234567.0;
    input->effectV.deinterlace = 1;
    input->effectA.volume = 384;
    // The fields are left, top, width, height and zoom, so the export reads X 8, Y 6, W 704 and H
    // 564, and the pan-and-scan mode is written as the number 4.
    input->cropAndZoom = CICropAndZoom {8, 6, 704, 564, CIZoom_PanScan};
    QVERIFY(input->waterMark.setFile(QStringLiteral("/marks/logo \u00fc.png")));
    input->waterMark.left = 10;
    input->waterMark.top = 20;
    input->waterMark.width = 120;
    // The one value set here without a line in the export: the mark has keys for its width and
    // position but none for its height.
    input->waterMark.height = 40;
    input->waterMark.transparency = 75;

    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(row, 0)));
    QCOMPARE(groupTexts(&dialog).size(), 4);
    QCOMPARE(groupTexts(&dialog).value(3),
             QStringLiteral("Audio Stream#3: Encoder: pcm_dvd; Sample Rate: 96000 Hz; Channels: "
                            "mono; Audio Bitrate: 1 kbps"));

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    // An earlier, longer file is replaced.
    QVERIFY(writeBytes(target, QByteArray(8192, 'z')));
    QVERIFY(exportTo(dialog, target).isEmpty());
    // Written out in full and not through propertyLines(), so that a wrong key or order in that
    // helper cannot hide the same error in the export. Whole bytes are compared, line ends and
    // encoding included, which needs a system encoding able to hold these names.
    const QByteArray expected = localBytes({
        "Video Encoder\tmpeg2video",
        "Resolution\t720*576",
        "Frame Rate\t29.970 fps",
        "Video Bitrate\t4321 kbps",
        "Audio Stream#1",
        "Audio Encoder\tac3",
        "Sample Rate\t48000 Hz",
        "Channels\t5.1(side)",
        "Audio Bitrate\t384 kbps",
        "Audio Stream#2",
        "Audio Encoder\tmp2",
        "Sample Rate\t44100 Hz",
        "Channels\tstereo",
        "Audio Bitrate\t96 kbps",
        "Audio Stream#3",
        "Audio Encoder\tpcm_dvd",
        "Sample Rate\t96000 Hz",
        "Channels\tmono",
        "Audio Bitrate\t1 kbps",
        QStringLiteral("In File\t/media/ufile:old/caf\u00e9 \u6587.mp4"),
        "Trim Length\t12.5",
        "Trim Time Start\t1.25",
        "Trim Time Offset\t0.333333",
        "Effect Brightness\t-12.5",
        "Effect Contrast\t100",
        "Effect Hue\t0.000125",
        "Effect Saturation\t1.23457e+06",
        "Effect Volume\t384",
        "Effect Deinterlace\t1",
        "Crop H\t564",
        "Crop W\t704",
        "Crop X\t8",
        "Crop Y\t6",
        "Mark Transparency\t75",
        "Mark W\t120",
        "Mark X\t10",
        "Mark Y\t20",
        QStringLiteral("Mark File\t/marks/logo \u00fc.png"),
        "Zoom\t4",
    });
    QCOMPARE(readAll(target), expected);
    QCOMPARE(entries(out.path()), QStringList({"property.txt"}));
}

void TestItemPropertyDlg::streamTexts_data()
{
    QTest::addColumn<int>("frameNum");
    QTest::addColumn<int>("frameDen");
    QTest::addColumn<int>("aspectNum");
    QTest::addColumn<int>("aspectDen");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<QString>("kbps");

    // 999 bits a second are a known rate and show as "0 kbps" after the whole division; a rate of
    // 0, further down, is unknown and gives an empty text.
    QTest::newRow("NTSC film") << 24000 << 1001 << 16 << 9 << 999 << "23.976 fps"
                               << "16:9"
                               << "0 kbps";
    QTest::newRow("PAL") << 50 << 1 << 4 << 3 << 1000 << "50 fps"
                         << "4:3"
                         << "1 kbps";
    // 60000/2000 is exactly 30, so no decimals are shown although the denominator is not 1.
    QTest::newRow("whole rate over a denominator") << 60000 << 2000 << 1 << 1 << 1999 << "30 fps"
                                                   << "1:1"
                                                   << "1 kbps";
    // 2997/100 is 29.97, and a rate that is not whole gets three decimals, hence the final zero.
    // An aspect with a zero on either side counts as unknown, here 0:9 and in the next row 16:0.
    QTest::newRow("a tenth of a frame") << 2997 << 100 << 0 << 9 << 64000 << "29.970 fps"
                                        << ""
                                        << "64 kbps";
    QTest::newRow("no denominator, no rate known") << 25 << 0 << 16 << 0 << 0 << ""
                                                   << ""
                                                   << "";
    QTest::newRow("a rate below zero") << 25 << 1 << 16 << 9 << -1500 << "25 fps"
                                       << "16:9"
                                       << "";
    // The largest int in both fields: the texts must come out without overflow and without the
    // loss of digits a float would bring.
    QTest::newRow("largest rate") << 2147483647 << 1 << 1 << 1 << 2147483647 << "2147483647 fps"
                                  << "1:1"
                                  << "2147483 kbps";
}

void TestItemPropertyDlg::streamTexts()
{
    QFETCH(int, frameNum);
    QFETCH(int, frameDen);
    QFETCH(int, aspectNum);
    QFETCH(int, aspectDen);
    QFETCH(int, bitrate);
    QFETCH(QString, frameRate);
    QFETCH(QString, aspect);
    QFETCH(QString, kbps);

    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    AVFileMediaInfo info = syntheticInfo(10, frameNum, frameDen, bitrate, {});
    // syntheticInfo() sets 16:9 on the stream, so the row's own ratio is put in afterwards, before
    // the model takes the information.
    info.videoStreams[0].aspectNum = aspectNum;
    info.videoStreams[0].aspectDen = aspectDen;
    QVERIFY(
        row->setLoadedFile(QStringLiteral("/media/a.mpg"), QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(row, 0)));
    // What is not known shows as such and exports as an empty value.
    auto shown = [](const QString &text) { return text.isEmpty() ? QStringLiteral("N/A") : text; };
    QCOMPARE(labelText(&dialog, "lblFrameRate"), shown(frameRate));
    QCOMPARE(labelText(&dialog, "lblAspectRatio"), shown(aspect));
    QCOMPARE(labelText(&dialog, "lblVideoBitrate"), shown(kbps));
    // No audio stream: the audio group keeps its unknown values.
    QCOMPARE(labelText(&dialog, "lblAudioCodec"), QStringLiteral("N/A"));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    QCOMPARE(exportedLines(target).mid(2, 2),
             QStringList({"Frame Rate\t" + frameRate, "Video Bitrate\t" + kbps}));
}

void TestItemPropertyDlg::nothingToShow()
{
    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    AVFileMediaInfo info = syntheticInfo(10, 25, 1, 1000, {});
    QVERIFY(
        row->setLoadedFile(QStringLiteral("/media/a.mpg"), QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    QStandardItemModel other(1, 1);

    XqVideoItemPropertyDlg dialog;
    QVERIFY(!dialog.init(QModelIndex()));
    // An index of another model carries no item.
    QVERIFY(!dialog.init(other.index(0, 0)));
    // A refused init() leaves the dialog as it was built, with one video and one audio group of
    // unknown values.
    QCOMPARE(groupTexts(&dialog),
             QStringList({"Video Stream#1: Encoder: N/A; Resolution: N/A; Aspect Ratio: N/A; "
                          "Frame Rate: N/A; Video Bitrate: N/A",
                          "Audio Stream#1: Encoder: N/A; Sample Rate: N/A; Channels: N/A; "
                          "Audio Bitrate: N/A"}));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    QVERIFY(exportTo(dialog, target).isEmpty());
    // The export still works and writes its 24 fixed keys with empty values. There is no "Audio
    // Stream#1" line, although the dialog shows that group, as the file lists only streams that
    // exist.
    QCOMPARE(readAll(target), localBytes(propertyLines({}, {}, QStringList())));
}

void TestItemPropertyDlg::vanishedSource()
{
    // The dialog shows and exports what the record holds after the file is gone; the
    // vanished name still counts as the listed source's, so it is not written over.
    const QString folder = m_dir.filePath(QStringLiteral("vanishing"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/clip.mp4");
    // A copy, because it is deleted below and other tests still load the shared file.
    QVERIFY(QFile::copy(m_twoAudio, path));
    XqVideoModel model;
    QVERIFY(load(model, {path}));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(QFile::remove(path));

    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.index(0, 0)));
    QCOMPARE(labelText(&dialog, "lblResolution"), QStringLiteral("320*240"));
    // One video group and two audio groups: the layout comes from the record and not from a new
    // look at the file.
    QCOMPARE(groupTexts(&dialog).size(), 3);
    const QString target = folder + QStringLiteral("/property.txt");
    QVERIFY(exportTo(dialog, target).isEmpty());
    const QByteArray written = readAll(target);
    // localBytes() adds the line end, so this matches the complete first line and would not accept
    // a longer codec name.
    QVERIFY(written.startsWith(localBytes({"Video Encoder\th264"})));
    QVERIFY(written.contains(localBytes({QStringLiteral("In File\t") + path})));

    // One message box and still no file at that path: the target is compared with the listed
    // sources by name, which works without a file there.
    QCOMPARE(exportTo(dialog, path).size(), 1);
    QVERIFY(!QFile::exists(path));
}

void TestItemPropertyDlg::failedExports_data()
{
    QTest::addColumn<QString>("kind");
    // The text the message must end with. It is empty where the cause is a failure of the file
    // system, whose wording is not checked.
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder is a file") << "folder is a file"
                                      << "";
    QTest::newRow("missing folder") << "missing folder"
                                    << "";
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "";
    QTest::newRow("read-only file") << "read-only file"
                                    << "";
    QTest::newRow("listed source") << "listed source"
                                   << "The file is a source in the list.";
}

void TestItemPropertyDlg::failedExports()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir out;
    const QString folder = out.path();
    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    const QString source = folder + QStringLiteral("/source.mpg");
    // The source really exists here, so that the "listed source" row can show its bytes unchanged
    // after the refused export.
    QVERIFY(writeBytes(source, "source bytes"));
    AVFileMediaInfo info = syntheticInfo(10, 25, 1, 1000, {64000});
    QVERIFY(row->setLoadedFile(source, QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(row, 0)));

    QString target = folder + QStringLiteral("/property.txt");
    // Stays empty in the rows where no target exists. readAll() gives the same for a missing file,
    // and the comparison of the folder's entries shows that none was created.
    QByteArray before;
    if (kind == "folder is a file") {
        // A regular file stands where the path needs a folder, so nothing can be created below it.
        QVERIFY(writeBytes(folder + "/plain", "x"));
        target = folder + QStringLiteral("/plain/property.txt");
    } else if (kind == "missing folder") {
        target = folder + QStringLiteral("/no/such/property.txt");
    } else if (kind == "read-only folder" || kind == "read-only file") {
        // The superuser may write in spite of the permission bits, and the export would then
        // succeed. The skip comes before any permission is changed.
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind this user");
        if (kind == "read-only file") {
            // The folder is writable, so only the file's own permission keeps it.
            before = "earlier export";
            QVERIFY(writeBytes(target, before));
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
        } else {
            // The owner may still enter and list the folder but not create anything in it, so
            // entries() keeps working.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    } else if (kind == "listed source") {
        target = source;
        before = "source bytes";
    }
    // Taken after the row's own preparations, so that "plain" or the earlier export count as
    // present before the click.
    const QStringList entriesBefore = entries(folder);

    const QList<BqMessageBoxRecord> boxes = exportTo(dialog, target);
    // Restored before the first check, because a failing check returns at once and the temporary
    // folder could then not be emptied. It does no harm in the other rows.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, BqMessageBoxRecord::Critical);
    QVERIFY(boxes.at(0).hasParent);
    // Only the start and, where given, the end are fixed; a reason in between may vary with the
    // system. The path is expected with the platform's own separators.
    QVERIFY2(
        boxes.at(0).text.startsWith(QStringLiteral("The properties could not be saved to \"%1\".\n")
                                        .arg(QDir::toNativeSeparators(target))),
        qPrintable(boxes.at(0).text));
    if (!reason.isEmpty())
        QVERIFY2(boxes.at(0).text.endsWith(reason), qPrintable(boxes.at(0).text));
    // Nothing else is written: no new file, no temporary file, earlier content intact.
    QCOMPARE(entries(folder), entriesBefore);
    QCOMPARE(readAll(target), before);
}

void TestItemPropertyDlg::cancelledExport()
{
    // A cancelled question is the user's answer: nothing to report.
    XqVideoItemPropertyDlg dialog;
    // An empty name from the hook stands for the cancelled question. No init() is needed, since
    // the dialog can export its unknown values too.
    QVERIFY(exportTo(dialog, QString()).isEmpty());
}

void TestItemPropertyDlg::nameTheEncodingCannotHold()
{
    // A file system name is any bytes; one that is not text in the system's encoding
    // would come out as a different name, so the export refuses it.
    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    AVFileMediaInfo info = syntheticInfo(10, 25, 1, 1000, {});
    QVERIFY(
        row->setLoadedFile(QStringLiteral("/media/a.mpg"), QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    // The bytes go straight into the record's path field, since setLoadedFile() takes a QString,
    // which cannot carry them. A lone 0xE9 followed by a dot is not valid UTF-8.
    QVERIFY(xqWriteFixedField(row->input()->GetMainInput()->path,
                              QByteArray("ufile:/media/caf\xe9.mpg")));

    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(row, 0)));
    // What the dialog has is still shown.
    QCOMPARE(labelText(&dialog, "lblResolution"), QStringLiteral("720*576"));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("property.txt"));
    const QList<BqMessageBoxRecord> boxes = exportTo(dialog, target);
    QCOMPARE(boxes.size(), 1);
    // The message names the field that could not be written, so the user can tell which value is
    // to blame.
    QVERIFY2(boxes.at(0).text.contains(QStringLiteral("\"In File\"")),
             qPrintable(boxes.at(0).text));
    // The lines before "In File" could all be encoded, and still no partial file is left.
    QVERIFY(entries(out.path()).isEmpty());
}

void TestItemPropertyDlg::writerLeavesNothingBehind()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("list.txt"));
    QVERIFY(writeBytes(target, "earlier"));

    // A line the encoding cannot hold (a lone surrogate) fails the write as a whole.
    QString error;
    const QString broken = QStringLiteral("Mark File\t") + QChar(0xD800);
    // The broken line stands between two good ones: "first" must not reach the file although it
    // could be written by itself. The earlier content stays, with no temporary file beside it.
    QVERIFY(!XqTextExport::writeLines(target, {"first", broken, "last"}, &error));
    QVERIFY2(error.contains(QStringLiteral("system's text encoding")), qPrintable(error));
    QCOMPARE(readAll(target), QByteArray("earlier"));
    QCOMPARE(entries(out.path()), QStringList({"list.txt"}));

    // A good write replaces the file whole; no lines is an empty file.
    QVERIFY(XqTextExport::writeLines(target, {"a\tb", "c"}, &error));
    QCOMPARE(readAll(target), localBytes({"a\tb", "c"}));
    // The error pointer may be null when the caller does not want the reason.
    QVERIFY(XqTextExport::writeLines(target, {}, nullptr));
    QCOMPARE(readAll(target), QByteArray());
    QCOMPARE(entries(out.path()), QStringList({"list.txt"}));

    // The writer does not create a missing folder; it fails and gives a reason.
    QVERIFY(
        !XqTextExport::writeLines(out.filePath(QStringLiteral("none/list.txt")), {"a"}, &error));
    QVERIFY(!error.isEmpty());
}

void TestItemPropertyDlg::languageChangeKeepsValues()
{
    XqVideoModel model;
    auto *row = new XqVideoItem(&model);
    AVFileMediaInfo info = syntheticInfo(10, 25, 1, 8000000, {448000, 192000});
    QVERIFY(
        row->setLoadedFile(QStringLiteral("/media/a.mpg"), QModelIndex(), info, QImage(), false));
    QVERIFY(rootOf(model)->insertChildItem(row, -1));
    XqVideoItemPropertyDlg dialog;
    QVERIFY(dialog.init(model.itemIndex(row, 0)));
    const QStringList before = groupTexts(&dialog);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack and the texts can be compared on the next line. Retranslating the labels must not
    // put the unknown values back, nor lose the group of the second audio stream.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(groupTexts(&dialog), before);
    QCOMPARE(labelText(&dialog, "lblVideoBitrate"), QStringLiteral("8000 kbps"));
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestItemPropertyDlg)
#include "tst_itempropertydlg.moc"
