// XqProfileItem: value semantics, codec variants and the GPU encoder answers.
#include <MediaEngine>
#include <XqProfile>

#include <memory>

#include <QtTest>

// Checks the profile value type: its defaults, copying, the splitting of codec variant texts, the
// GPU encoder answers and adjustByOutput(). The adjust tests combine three helpers: makeInput()
// supplies the source media, keepSourceProfile() a profile that leaves size, rate and channels
// open, and outputFrom() turns a profile into an output record. Results are then compared field by
// field or as whole profiles. The _data slots supply rows, and Qt Test runs the slot of the same
// name once per row. There are no member fields, so the slots do not depend on their order.
class tst_ProfileItem : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void copiesAreIndependent();
    void codecVariantNames_data();
    void codecVariantNames();
    void shippedVariantsKeepACodec();
    void gpuCodecs_data();
    void gpuCodecs();
    void adjustFillsKeptSourceValues();
    void adjustTakesSettingsOfAnOutputOfThisKind();
    void adjustIgnoresAnOutputOfAnotherKind();
    void adjustAudioProfileLeavesVideoAlone();
    void adjustWithoutRecordsChangesNothing();
};

namespace {

// An input whose main file has one 1440x1080 29.97 fps 16:9 video and one 44.1 kHz
// 6-channel audio stream, both enabled.
CIInput *makeInput()
{
    // The caller owns the returned input; the tests put it into a unique_ptr at once.
    auto *input = new CIInput;
    CIInputFile *file = createInputFile(CIFileType_Main);
    AVVideoInfo video;
    video.index = 0;
    video.width = 1440;
    video.height = 1080;
    // 1440x1080 by itself is 4:3, so the 16:9 given here cannot be worked out from the size. A
    // test that gets 16:9 back shows that it came from these two fields.
    video.aspectNum = 16;
    video.aspectDen = 9;
    video.frameRateNum = 30000;
    video.frameRateDen = 1001;
    AVAudioInfo audio;
    audio.index = 1;
    audio.sampleRate = 44100;
    audio.channels = 6;
    file->mediaInfo.replaceVideoStream({video});
    file->mediaInfo.replaceAudioStream({audio});
    input->AddFile(file, true);
    return input;
}

// Size, frame rate, aspect, sample rate and channels are not set, which means "keep what the
// source has". The audio bit rate, extra parameters and 3D type are set so that the tests can see
// them survive the adjustment.
XqProfileItem keepSourceProfile()
{
    XqProfileItem p;
    p.setExtension(QStringLiteral(".mkv"));
    p.setFormatName(QStringLiteral("matroska"));
    p.setVideoCodecName(QStringLiteral("libx264"));
    p.setVideoCodecVariants(QStringLiteral("libx264$H.264,libx265$HEVC"));
    p.setAudioCodecName(QStringLiteral("aac"));
    p.setAudioCodecVariants(QStringLiteral("aac,ac3"));
    p.setVideoBitRate(0);
    p.setAudioBitRate(128);
    p.setExtraParams(QStringLiteral("-tune film"));
    p.setOutput3DType(1);
    return p;
}

// An output record as an output item fills it from a profile.
COOutput outputFrom(const XqProfileItem &p)
{
    COOutput o;
    // qstrncpy() cuts a longer text to fit and still ends it with a zero byte. The target fields
    // are arrays, so sizeof gives their full capacity.
    qstrncpy(o.format, p.formatName().toLocal8Bit().constData(), sizeof o.format);
    qstrncpy(o.videoCodec, p.videoCodecName().toLocal8Bit().constData(), sizeof o.videoCodec);
    qstrncpy(o.audioCodec, p.audioCodecName().toLocal8Bit().constData(), sizeof o.audioCodec);
    o.audioOnly = p.isAudioOutput() ? 1 : 0;
    o.width = p.width();
    o.height = p.height();
    o.frameRate = p.frameRate();
    // The record's field names are generic: videoValue takes the video bit rate, audioValueA the
    // sample rate and audioValueB the audio bit rate.
    o.videoValue = p.videoBitRate();
    o.aspectNum = p.aspectNum();
    o.aspectDen = p.aspectDen();
    o.audioValueA = p.audioSampleRate();
    o.channels = p.audioChannels();
    o.audioValueB = p.audioBitRate();
    return o;
}

} // namespace

void tst_ProfileItem::adjustFillsKeptSourceValues()
{
    std::unique_ptr<CIInput> input(makeInput());
    XqProfileItem p = keepSourceProfile();
    p.adjustByOutput(input.get(), nullptr);
    QCOMPARE(p.width(), 1440);
    QCOMPARE(p.height(), 1080);
    // Profiles hold the frame rate in thousandths: 30000 * 1000 / 1001 is 29970.03, stored as
    // 29970.
    QCOMPARE(p.frameRate(), 29970);
    QCOMPARE(p.aspectNum(), 16);
    QCOMPARE(p.aspectDen(), 9);
    QCOMPARE(p.audioSampleRate(), 44100);
    QCOMPARE(p.audioChannels(), 6);
    // What the profile fixes stays.
    QCOMPARE(p.audioBitRate(), 128);
    QCOMPARE(p.videoCodecName(), QStringLiteral("libx264"));
    QCOMPARE(p.extraParams(), QStringLiteral("-tune film"));
    QCOMPARE(p.output3DType(), 1);

    XqProfileItem fixed = keepSourceProfile();
    fixed.setWidth(1280);
    fixed.setHeight(720);
    fixed.setFrameRate(25000);
    fixed.setAspect(4, 3);
    fixed.setAudioSampleRate(48000);
    fixed.setAudioChannels(2);
    // The values that keepSourceProfile() leaves open are fixed in this one, each to something
    // other than the source has, so a single overwritten field breaks the equality with the
    // untouched original.
    XqProfileItem adjusted = fixed;
    adjusted.adjustByOutput(input.get(), nullptr);
    QCOMPARE(adjusted, fixed);
}

void tst_ProfileItem::adjustTakesSettingsOfAnOutputOfThisKind()
{
    std::unique_ptr<CIInput> input(makeInput());
    // Serves both as the origin of the output record and as the expected result. It differs from
    // keepSourceProfile() just in fields that outputFrom() copies, so the final comparison also
    // shows that extension, variant texts, extra parameters and 3D type stayed as they were.
    XqProfileItem tuned = keepSourceProfile();
    // The chosen codecs have to be among the profile's variants: libx265 is in
    // "libx264$H.264,libx265$HEVC" and ac3 is in "aac,ac3".
    tuned.setVideoCodecName(QStringLiteral("libx265")); // the output's variant
    tuned.setAudioCodecName(QStringLiteral("ac3"));
    tuned.setWidth(960);
    tuned.setHeight(540);
    tuned.setFrameRate(25000);
    tuned.setVideoBitRate(1500);
    tuned.setAspect(16, 9);
    tuned.setAudioSampleRate(48000);
    tuned.setAudioChannels(2);
    tuned.setAudioBitRate(192);
    const COOutput output = outputFrom(tuned);

    XqProfileItem p = keepSourceProfile();
    p.adjustByOutput(input.get(), &output);
    QCOMPARE(p, tuned);
}

void tst_ProfileItem::adjustIgnoresAnOutputOfAnotherKind()
{
    std::unique_ptr<CIInput> input(makeInput());
    XqProfileItem mp3;
    mp3.setFormatName(QStringLiteral("mp3"));
    mp3.setAudioOutput(true);
    mp3.setAudioCodecName(QStringLiteral("libmp3lame"));
    // 22050 Hz and one channel differ from both the profile and the source, so a value leaking
    // over from this record would show.
    mp3.setAudioSampleRate(22050);
    mp3.setAudioChannels(1);
    const COOutput output = outputFrom(mp3);

    XqProfileItem p = keepSourceProfile();
    p.adjustByOutput(input.get(), &output);
    QCOMPARE(p.audioCodecName(), QStringLiteral("aac"));
    QCOMPARE(p.audioSampleRate(), 44100); // from the source, not the MP3 output
    QCOMPARE(p.audioChannels(), 6);
    QCOMPARE(p.width(), 1440);
}

void tst_ProfileItem::adjustAudioProfileLeavesVideoAlone()
{
    std::unique_ptr<CIInput> input(makeInput());
    XqProfileItem p;
    p.setFormatName(QStringLiteral("flac"));
    p.setAudioOutput(true);
    p.setAudioCodecName(QStringLiteral("flac"));
    p.adjustByOutput(input.get(), nullptr);
    // The source does have a 1440 wide picture at 29.97 fps; 0 and -1 are the unset defaults, so
    // the video part was left out for an audio profile.
    QCOMPARE(p.width(), 0);
    QCOMPARE(p.frameRate(), -1);
    QCOMPARE(p.audioSampleRate(), 44100);
    QCOMPARE(p.audioChannels(), 6);
}

void tst_ProfileItem::adjustWithoutRecordsChangesNothing()
{
    XqProfileItem p = keepSourceProfile();
    // Null is accepted for the input and for the output, and the profile then keeps its open
    // values.
    p.adjustByOutput(nullptr, nullptr);
    QCOMPARE(p, keepSourceProfile());
    // An input without streams has nothing to fill in.
    CIInput empty;
    p.adjustByOutput(&empty, nullptr);
    QCOMPARE(p, keepSourceProfile());
}

void tst_ProfileItem::defaults()
{
    // Other code here leans on these values: a frame rate of -1 and a size of 0 mean "not set",
    // and adjustByOutput() fills such fields of a video profile from the source.
    const XqProfileItem p;
    QCOMPARE(p.frameRate(), -1);
    QCOMPARE(p.width(), 0);
    QCOMPARE(p.height(), 0);
    QCOMPARE(p.output3DType(), 0);
    QVERIFY(!p.isAudioOutput());
    QVERIFY(p.videoCodecName().isEmpty());
}

void tst_ProfileItem::copiesAreIndependent()
{
    XqProfileItem original;
    original.setVideoCodecName(QStringLiteral("libx264"));
    original.setAudioCodecName(QStringLiteral("aac"));
    original.setVideoCodecVariants(QStringLiteral("libx264$H.264,libx265"));
    original.setWidth(1280);
    original.setHeight(720);

    XqProfileItem copy = original;
    QCOMPARE(copy, original);
    // Texts and a number are changed on the copy, so both sorts of field are checked for shared
    // storage.
    copy.setVideoCodecName(QStringLiteral("libx265"));
    copy.setAudioCodecName(QStringLiteral("ac3"));
    copy.setVideoCodecVariants(QString());
    copy.setWidth(640);
    QVERIFY(copy != original);
    QCOMPARE(original.videoCodecName(), QStringLiteral("libx264"));
    QCOMPARE(original.audioCodecName(), QStringLiteral("aac"));
    QCOMPARE(original.videoCodecVariants(), QStringLiteral("libx264$H.264,libx265"));
    QCOMPARE(original.width(), 1280);

    XqProfileItem assigned;
    assigned = original;
    // The opposite direction: here the source changes after the assignment, and the assigned
    // object must not follow.
    original.setExtension(QStringLiteral(".mkv"));
    QVERIFY(assigned.extension().isEmpty());
}

// A variant text is a comma-separated list of name$label parts. The name ends at the first dollar
// sign, and an empty name keeps its place in the list.
void tst_ProfileItem::codecVariantNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Empty text gives one empty name and not an empty list, so a loop over the video and audio
    // names of an audio profile still runs once.
    QTest::newRow("empty is the dummy variant") << QString() << QStringList {QString()};
    QTest::newRow("dummy") << QStringLiteral("$dummy") << QStringList {QString()};
    QTest::newRow("one") << QStringLiteral("libx264") << QStringList {"libx264"};
    QTest::newRow("labels dropped")
        << QStringLiteral("libx264$H.264,libx265$H.265/HEVC") << QStringList {"libx264", "libx265"};
    QTest::newRow("empty parts kept")
        << QStringLiteral("aac,,ac3") << QStringList {"aac", "", "ac3"};
    QTest::newRow("first dollar ends the name") << QStringLiteral("mp2$a$b") << QStringList {"mp2"};
    QTest::newRow("trailing comma") << QStringLiteral("aac,") << QStringList {"aac", ""};
}

void tst_ProfileItem::codecVariantNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(XqProfileItem::codecVariantNames(text), names);
}

void tst_ProfileItem::shippedVariantsKeepACodec()
{
    // Splitting a shipped profile into its variants must never leave a video profile
    // without a video codec or any profile without an audio codec.
    XqProfileModel model(QString(), QDir::tempPath() + QStringLiteral("/xq-unused"));
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        for (int r = 0; r < model.rowCount(category); ++r) {
            const XqProfileItem *p = model.profileByModelIndex(model.index(r, 0, category));
            QVERIFY(p);
            const QStringList video = XqProfileItem::codecVariantNames(p->videoCodecVariants());
            const QStringList audio = XqProfileItem::codecVariantNames(p->audioCodecVariants());
            QVERIFY2(video.contains(p->videoCodecName()), qPrintable(p->videoCodecVariants()));
            QVERIFY2(audio.contains(p->audioCodecName()), qPrintable(p->audioCodecVariants()));
            for (const QString &name : audio)
                QVERIFY(!name.isEmpty());
            // One comparison covers both directions: an audio profile must have empty video names,
            // and a video profile must have none that is empty.
            for (const QString &name : video)
                QCOMPARE(name.isEmpty(), p->isAudioOutput());
        }
    }
}

void tst_ProfileItem::gpuCodecs_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("cuda");
    QTest::addColumn<bool>("ati");
    QTest::newRow("libx264") << "libx264" << true << true;
    QTest::newRow("h264") << "h264" << true << true;
    QTest::newRow("H264 upper case") << "H264" << true << true;
    QTest::newRow("libx265") << "libx265" << true << true;
    QTest::newRow("hevc") << "hevc" << true << true;
    // These two rows separate the answers: the CUDA question is refused while the ATI question is
    // accepted.
    QTest::newRow("mpeg2video") << "mpeg2video" << false << true;
    QTest::newRow("libvpx-vp9") << "libvpx-vp9" << false << true;
    QTest::newRow("mpeg4") << "mpeg4" << false << false;
    QTest::newRow("dvvideo") << "dvvideo" << false << false;
    QTest::newRow("audio codec") << "aac" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("unknown") << "no-such-codec" << false << false;
}

void tst_ProfileItem::gpuCodecs()
{
    QFETCH(QString, codec);
    QFETCH(bool, cuda);
    QFETCH(bool, ati);
    // A default profile will do, because the answer is about the codec passed in and not about the
    // profile's own fields.
    const XqProfileItem p;
    QCOMPARE(p.isCUDASupportVideoCodec(codec), cuda);
    QCOMPARE(p.isATISupportVideoCodec(codec), ati);
}

QTEST_MAIN(tst_ProfileItem)
#include "tst_profileitem.moc"
