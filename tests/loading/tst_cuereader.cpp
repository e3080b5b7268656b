// The CUE-sheet reader: encodings, line ends, names, index times and file entries.
#include <qxqcueinfowrapper.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

// Writes small CUE sheets as raw bytes into a temporary folder, opens them with QXQCUEInfoWrapper
// and compares what the reader returns. The sheet tests go through writeSheet(), which gives back
// the path that the reader's constructor takes. Tracks are addressed by their zero-based place
// among the tracks the reader kept, not by the number in the TRACK line. Times are whole seconds,
// and a length of -1 means that nothing in the sheet bounds the track. Two tests use a path with
// no ordinary file behind it: one names nothing, the other a FIFO.
class TstCueReader : public QObject
{
    Q_OBJECT
private:
    // Returns the path of a new sheet holding exactly these bytes, or an empty string if the file
    // cannot be opened. The QFile is local, so its destructor flushes and closes the file before
    // the caller hands the path to a reader.
    QString writeSheet(const QByteArray &bytes)
    {
        // The counter is raised before use, so the first sheet is sheet1.cue and later data rows
        // do not overwrite the sheets of earlier ones.
        const QString path = m_dir.filePath(QStringLiteral("sheet%1.cue").arg(++m_counter));
        QFile file(path);
        // Opened without QIODevice::Text: the line ends and the encoding are what is being tested,
        // so no byte may be translated on the way to disk.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_counter = 0;

private Q_SLOTS:
    void singleFileThreeTracks_data();
    void singleFileThreeTracks();
    void multipleFiles();
    void fileNames_data();
    void fileNames();
    void latin1Fallback();
    void windows1252Fallback();
    void gapAtTheEndOfThePreviousFile();
    void utf16WithMark();
    void tracksWithoutIndex();
    void missingSheet();
    void fifoInPlaceOfSheet();
    void outOfRange();
};

void TstCueReader::singleFileThreeTracks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray body = "REM GENRE Test\n"
                            "PERFORMER \"The Band\"\n"
                            "TITLE \"The Album\"\n"
                            "FILE \"album.wav\" WAVE\n"
                            "  TRACK 01 AUDIO\n"
                            "    TITLE \"First\"\n"
                            "    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n"
                            "    TITLE \"Second song\"\n"
                            "    PERFORMER \"Guest\"\n"
                            "    INDEX 00 00:01:50\n"
                            "    INDEX 01 00:02:74\n"
                            "  TRACK 03 AUDIO\n"
                            "    TITLE Third\n"
                            "    INDEX 01 01:05:10\n";
    QTest::newRow("lf") << body;
    QByteArray crlf = body;
    crlf.replace("\n", "\r\n");
    QTest::newRow("crlf") << crlf;
    QTest::newRow("utf8 mark, crlf") << QByteArray("\xEF\xBB\xBF") + crlf;
    QByteArray lower = body;
    // QByteArray::replace() is case-sensitive and changes the bytes in place. TITLE, PERFORMER and
    // INDEX's companions REM and WAVE keep their capitals, so this row mixes both spellings in one
    // sheet.
    lower.replace("TRACK", "track").replace("INDEX", "index").replace("FILE", "file");
    QTest::newRow("lower-case commands") << lower;
}

void TstCueReader::singleFileThreeTracks()
{
    QFETCH(QByteArray, bytes);
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QVERIFY(reader.isValid());
    QCOMPARE(reader.sheetTitle(), QStringLiteral("The Album"));
    QCOMPARE(reader.sheetPerformer(), QStringLiteral("The Band"));
    QCOMPARE(reader.getTrackNumber(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(reader.getTrackFileName(i), QStringLiteral("album.wav"));
    // INDEX 01 wins over INDEX 00; the frames (75 a second) are dropped.
    QCOMPARE(reader.getTrackStart(0), 0);
    // INDEX 01 00:02:74 is 2 s and 74 frames. Cut, not rounded, it gives 2; taking INDEX 00
    // (00:01:50) by mistake would give 1.
    QCOMPARE(reader.getTrackStart(1), 2);
    QCOMPARE(reader.getTrackStart(2), 65);
    // A length is the next track's start less the track's own, both already cut to seconds: 2 - 0
    // = 2 here, then 65 - 2 = 63. The third track has no successor and gets -1.
    QCOMPARE(reader.getTrackLength(0), 2);
    QCOMPARE(reader.getTrackLength(1), 63);
    QCOMPARE(reader.getTrackLength(2), -1);
    QVERIFY(!reader.isLastTrackOfFile(0));
    QVERIFY(reader.isLastTrackOfFile(2));
    // Despite the name, the value equals the track's start: 01:05:10 gives 65. multipleFiles()
    // expects the same for its five tracks.
    QCOMPARE(reader.getTrackLastLength(2), 65);
    QCOMPARE(reader.getTitlePerformer(0, 0), QStringLiteral("First"));
    QCOMPARE(reader.getTitlePerformer(1, 0), QStringLiteral("Second song"));
    QCOMPARE(reader.getTitlePerformer(2, 0), QStringLiteral("Third"));
    QCOMPARE(reader.getTitlePerformer(1, 1), QStringLiteral("Guest"));
    // The second argument picks the title (0) or the performer (1). Track 1 has no PERFORMER line
    // of its own, so the sheet's performer stands in for it.
    QCOMPARE(reader.getTitlePerformer(0, 1), QStringLiteral("The Band"));
}

void TstCueReader::multipleFiles()
{
    const QByteArray bytes = "FILE \"one.flac\" WAVE\n"
                             "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                             "TRACK 02 AUDIO\nINDEX 01 00:30:00\n"
                             "FILE \"two.flac\" WAVE\n"
                             "TRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                             "TRACK 04 AUDIO\nINDEX 01 00:10:37\n"
                             "FILE \"three.flac\" WAVE\n"
                             "TRACK 05 AUDIO\nINDEX 01 00:05:00\n";
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QCOMPARE(reader.getTrackNumber(), 5);
    const QStringList files = {"one.flac", "one.flac", "two.flac", "two.flac", "three.flac"};
    const QList<int> starts = {0, 30, 0, 10, 5};
    // Only a following track of the same file bounds a track; the others last to the
    // end of their file.
    const QList<int> lengths = {30, -1, 10, -1, -1};
    // True where the next track names another file or where there is no next track; these are the
    // same places where the length is -1.
    const QList<bool> lastOfFile = {false, true, false, true, true};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(reader.getTrackFileName(i), files.at(i));
        QCOMPARE(reader.getTrackStart(i), starts.at(i));
        QCOMPARE(reader.getTrackLength(i), lengths.at(i));
        QCOMPARE(reader.isLastTrackOfFile(i), lastOfFile.at(i));
        QCOMPARE(reader.getTrackLastLength(i), starts.at(i));
    }
}

void TstCueReader::fileNames_data()
{
    QTest::addColumn<QByteArray>("fileLine");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quoted with spaces")
        << QByteArray("FILE \"my album.ape\" WAVE") << QStringLiteral("my album.ape");
    QTest::newRow("unquoted") << QByteArray("FILE album.flac WAVE") << QStringLiteral("album.flac");
    // Without quotes the name cannot end at the first space: it runs up to the file type, which is
    // the last word of the line.
    QTest::newRow("unquoted with spaces")
        << QByteArray("FILE my album.flac WAVE") << QStringLiteral("my album.flac");
    // The doubled backslashes are C++ escapes, so the sheet holds CD1\sub\a.wav; the reader
    // returns the path with forward slashes.
    QTest::newRow("backslashes") << QByteArray("FILE \"CD1\\sub\\a.wav\" WAVE")
                                 << QStringLiteral("CD1/sub/a.wav");
    QTest::newRow("utf-8 name") << QByteArray("FILE \"caf\xC3\xA9.wav\" WAVE")
                                << QStringLiteral("caf\u00e9.wav");
    // Fails if the name is ever used as a pattern for QString::arg(), which would replace %1 and
    // %2.
    QTest::newRow("percent text kept")
        << QByteArray("FILE \"%1 and %2.wav\" WAVE") << QStringLiteral("%1 and %2.wav");
}

void TstCueReader::fileNames()
{
    QFETCH(QByteArray, fileLine);
    QFETCH(QString, expected);
    // The track needs its INDEX line to be counted (see tracksWithoutIndex()), and the file name
    // can be asked for only through a track.
    QXQCUEInfoWrapper reader(writeSheet(fileLine + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    QCOMPARE(reader.getTrackNumber(), 1);
    QCOMPARE(reader.getTrackFileName(0), expected);
}

void TstCueReader::latin1Fallback()
{
    // "é" as one Latin-1 byte is not valid UTF-8; the text must still be read.
    const QByteArray bytes = "FILE \"caf\xE9.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Ol\xE9\"\n"
                             "INDEX 01 00:00:00\n";
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QCOMPARE(reader.getTrackNumber(), 1);
    // The expected name depends on the locale the test runs in. Under UTF-8 the lone byte E9
    // decodes to U+FFFD, so the Latin-1 reading is expected; under an 8-bit locale the name as
    // that locale reads it is.
    const QString expectedName = QString::fromLocal8Bit("caf\xE9.wav").contains(QChar(0xFFFD))
        ? QStringLiteral("caf\u00e9.wav")
        : QString::fromLocal8Bit("caf\xE9.wav");
    QCOMPARE(reader.getTrackFileName(0), expectedName);
    QVERIFY(!reader.getTitlePerformer(0, 0).contains(QChar(0xFFFD)));
}

void TstCueReader::windows1252Fallback()
{
    // Typographic quotes, a dash and the euro sign are bytes 0x80 to 0x9F in
    // Windows-1252; Latin-1 would make control characters of them.
    const QByteArray bytes = "PERFORMER \"Caf\xE9 \x96 Band\"\n"
                             "FILE \"\x93live\x94.wav\" WAVE\nTRACK 01 AUDIO\n"
                             "TITLE \"\x84Gr\xFC\xDF\x93 for \x80 5\"\nINDEX 01 00:00:00\n";
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QCOMPARE(reader.getTrackNumber(), 1);
    // Byte by byte: 84 becomes the low opening quote, FC and DF are the same as in Latin-1, 93
    // becomes the upper quote and 80 the euro sign.
    QCOMPARE(reader.getTitlePerformer(0, 0),
             QStringLiteral("\u201eGr\u00fc\u00df\u201c for \u20ac 5"));
    QCOMPARE(reader.getTitlePerformer(0, 1), QStringLiteral("Caf\u00e9 \u2013 Band"));
    QCOMPARE(reader.getTrackFileName(0), QStringLiteral("\u201clive\u201d.wav"));
    // The five bytes Windows-1252 leaves undefined keep their code points.
    QCOMPARE(QXQCUEInfoWrapper::decodeSheetText("\x81\x8D\x8F\x90\x9D\xE9"),
             QStringLiteral("\u0081\u008d\u008f\u0090\u009d\u00e9"));
}

void TstCueReader::gapAtTheEndOfThePreviousFile()
{
    // A common ripper layout: the gap before track 2 ends file 1 (INDEX 00 there), and
    // track 2 itself starts file 2 (INDEX 01 after the FILE line).
    const QByteArray bytes = "FILE \"one.wav\" WAVE\n"
                             "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 00 04:10:00\n"
                             "FILE \"two.wav\" WAVE\n"
                             "    INDEX 01 00:00:00\n"
                             "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 00 02:58:00\n"
                             "    INDEX 01 03:00:00\n"
                             "FILE \"three.wav\" WAVE\n"
                             "  TRACK 04 AUDIO\n    INDEX 00 00:00:00\n";
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QCOMPARE(reader.getTrackNumber(), 4);
    const QStringList files = {"one.wav", "two.wav", "two.wav", "three.wav"};
    // Track 2 starts at 0 of two.wav: its INDEX 00 at 04:10 belongs to one.wav and gives way to
    // the INDEX 01 after the FILE line. Track 3 starts at 03:00, 180 s, not at its gap at 02:58.
    // Track 4 has INDEX 00 alone, which then serves as its start.
    const QList<int> starts = {0, 0, 180, 0};
    // Track 1 lasts to the end of its file (the gap included); track 2 up to track 3.
    const QList<int> lengths = {-1, 180, -1, -1};
    // Track 1 is the last of one.wav although track 2 is declared under that FILE line, because
    // track 2 ends up in two.wav.
    const QList<bool> lastOfFile = {true, false, true, true};
    const QStringList titles = {"First", "Second", "Third", ""};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(reader.getTrackFileName(i), files.at(i));
        QCOMPARE(reader.getTrackStart(i), starts.at(i));
        QCOMPARE(reader.getTrackLength(i), lengths.at(i));
        QCOMPARE(reader.isLastTrackOfFile(i), lastOfFile.at(i));
        QCOMPARE(reader.getTitlePerformer(i, 0), titles.at(i));
    }
}

void TstCueReader::utf16WithMark()
{
    const QString text = QStringLiteral("FILE \"\u00e9t\u00e9.wav\" WAVE\r\nTRACK 01 AUDIO\r\n"
                                        "INDEX 01 00:07:00\r\n");
    QByteArray bytes("\xFF\xFE");
    // The length is given explicitly, since every ASCII character has a zero byte in UTF-16 that
    // would end a C string. utf16() yields the machine's own byte order, which matches the FF FE
    // mark on a little-endian machine.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    QCOMPARE(reader.getTrackNumber(), 1);
    QCOMPARE(reader.getTrackFileName(0), QStringLiteral("\u00e9t\u00e9.wav"));
    QCOMPARE(reader.getTrackStart(0), 7);
}

void TstCueReader::tracksWithoutIndex()
{
    const QByteArray bytes = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n" // before any FILE
                             "FILE \"a.wav\" WAVE\n"
                             "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                             "TRACK 02 AUDIO\nTITLE \"no index\"\n"
                             "TRACK 03 AUDIO\nINDEX 01 00:20:00\n"
                             "TRACK 04 AUDIO\nINDEX 01 bad\n";
    QXQCUEInfoWrapper reader(writeSheet(bytes));
    // Of five TRACK lines two count: the first stands before any FILE, one has no INDEX and the
    // last has an unreadable time.
    QCOMPARE(reader.getTrackNumber(), 2);
    // Place 1 is the sheet's TRACK 03, since dropped tracks leave no hole. The first track's
    // length of 20 is measured to it as well.
    QCOMPARE(reader.getTrackStart(1), 20);
    QCOMPARE(reader.getTrackLength(0), 20);
}

void TstCueReader::missingSheet()
{
    QXQCUEInfoWrapper reader(m_dir.filePath(QStringLiteral("nothing.cue")));
    QVERIFY(!reader.isValid());
    QCOMPARE(reader.getTrackNumber(), 0);
}

void TstCueReader::outOfRange()
{
    // The one track starts at 1 s, so the 0 expected for place 3 below can only be the
    // out-of-range default and not this track's start.
    QXQCUEInfoWrapper reader(writeSheet("FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n"));
    QCOMPARE(reader.getTrackFileName(5), QString());
    QCOMPARE(reader.getTrackFileName(-1), QString());
    QCOMPARE(reader.getTrackStart(3), 0);
    QCOMPARE(reader.getTitlePerformer(2, 0), QString());
    QCOMPARE(reader.getTrackLength(-1), -1);
}

// The reader needs no widgets or screen, so the main function makes only a QCoreApplication.
QTEST_GUILESS_MAIN(TstCueReader)
void TstCueReader::fifoInPlaceOfSheet()
{
    // A FIFO named like a sheet has no writer: reading it must not wait for one.
    const QString fifo = m_dir.filePath(QStringLiteral("endless.cue"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The read runs on its own thread so that a blocked open() cannot hang the test. The path is
    // captured by value because that thread works with its own copy.
    auto read = std::async(std::launch::async, [fifo] {
        QXQCUEInfoWrapper reader(fifo);
        return std::make_pair(reader.isValid(), reader.getTrackNumber());
    });
    // Taken before the loop below, which can itself make the read finish: a read that had to be
    // released still counts as a failure.
    const bool finished = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // This loop must end before any check can return, because the destructor of a future from
    // std::async waits for its thread.
    while (read.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Release a reader that waits in open() so that the test can end.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails while no one has the FIFO open or is opening it
        // for reading. When it succeeds, the waiting open() returns, and closing this end gives
        // the reader an end of file.
        if (fd >= 0)
            ::close(fd);
    }
    QVERIFY2(finished, "Reading a FIFO in place of a sheet waited for a writer.");
    const auto [valid, tracks] = read.get();
    QVERIFY(!valid);
    QCOMPARE(tracks, 0);
}

#include "tst_cuereader.moc"
