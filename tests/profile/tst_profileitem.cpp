// XqProfileItem: value semantics, codec variants and the GPU encoder answers.
#include <XqProfile>

#include <QtTest>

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
};

void tst_ProfileItem::defaults()
{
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
    original.setExtension(QStringLiteral(".mkv"));
    QVERIFY(assigned.extension().isEmpty());
}

void tst_ProfileItem::codecVariantNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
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
    const XqProfileItem p;
    QCOMPARE(p.isCUDASupportVideoCodec(codec), cuda);
    QCOMPARE(p.isATISupportVideoCodec(codec), ati);
}

QTEST_MAIN(tst_ProfileItem)
#include "tst_profileitem.moc"
