// XqFileInputFilter: the extensions the media list offers to load.
#include <XqProfile>

#include <QtTest>

// Checks the extension filter from two sides. A table of extensions with expected verdicts is run
// row by row through isInputFileExtSupported, and the list from supportedExtensions is walked to
// confirm that its entries are normalised and accepted by that same check. Each test builds its
// own filter, so no state passes between them.
class tst_FileInputFilter : public QObject
{
    Q_OBJECT
private slots:
    void extensions_data();
    void extensions();
    void everyListedExtensionIsLowerCase();
};

// Qt Test pairs this with extensions() by the _data suffix, so renaming one means renaming the
// other.
void tst_FileInputFilter::extensions_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("accepted");
    // Case does not matter.
    QTest::newRow("MP4") << "MP4" << true;
    QTest::newRow("mp4") << "mp4" << true;
    QTest::newRow("Mkv") << "Mkv" << true;
    QTest::newRow("cue") << "cue" << true;
    QTest::newRow("CUE") << "CUE" << true;
    // Probed by content: no demuxer lists these.
    QTest::newRow("ts") << "ts" << true;
    QTest::newRow("m2ts") << "m2ts" << true;
    QTest::newRow("mts") << "mts" << true;
    QTest::newRow("vob") << "vob" << true;
    QTest::newRow("mpg") << "mpg" << true;
    QTest::newRow("wmv") << "wmv" << true;
    QTest::newRow("WAV") << "WAV" << true;
    // Listed by FFmpeg's own demuxers.
    QTest::newRow("flac") << "flac" << true;
    QTest::newRow("y4m") << "y4m" << true;
    QTest::newRow("nut") << "nut" << true;
    QTest::newRow("mka") << "mka" << true;
    QTest::newRow("ape") << "ape" << true;
    // Not media.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("txt (text art, subtitles)") << "txt" << false;
    QTest::newRow("TXT") << "TXT" << false;
    QTest::newRow("exe") << "exe" << false;
    QTest::newRow("doc") << "doc" << false;
    // The filter expects a bare suffix: "mp4" passes, ".mp4" must not.
    QTest::newRow("with dot") << ".mp4" << false;
    // Still pictures, subtitles and playlists are no converter input.
    QTest::newRow("jpg") << "jpg" << false;
    QTest::newRow("JPEG") << "JPEG" << false;
    QTest::newRow("png") << "png" << false;
    QTest::newRow("avif (listed by the MOV demuxer)") << "avif" << false;
    QTest::newRow("ppm (listed by the module demuxer)") << "ppm" << false;
    QTest::newRow("srt") << "srt" << false;
    QTest::newRow("vtt") << "vtt" << false;
    QTest::newRow("idx") << "idx" << false;
    QTest::newRow("mks (subtitles only)") << "mks" << false;
    QTest::newRow("mpo (stereo still)") << "mpo" << false;
    QTest::newRow("m3u8") << "m3u8" << false;
    QTest::newRow("ffconcat") << "ffconcat" << false;
}

void tst_FileInputFilter::extensions()
{
    // QFETCH looks columns up by name and type, so both must match the addColumn calls.
    QFETCH(QString, ext);
    QFETCH(bool, accepted);
    const XqFileInputFilter filter;
    QCOMPARE(filter.isInputFileExtSupported(ext), accepted);
}

void tst_FileInputFilter::everyListedExtensionIsLowerCase()
{
    const XqFileInputFilter filter;
    const QStringList list = filter.supportedExtensions();
    // Also keeps the loop below from passing without a single check on an empty list.
    QVERIFY(list.contains(QStringLiteral("cue")));
    for (const QString &ext : list) {
        QCOMPARE(ext, ext.toLower());
        QVERIFY(!ext.isEmpty() && !ext.contains(QLatin1Char('.')));
        // Ties the list to the lookup: "cue" is listed, so "CUE" must be accepted.
        QVERIFY(filter.isInputFileExtSupported(ext.toUpper()));
    }
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_FileInputFilter)
#include "tst_fileinputfilter.moc"
