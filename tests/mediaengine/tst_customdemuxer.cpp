// The engine's one way to run FFmpeg's demuxer over reads of its own (local files, DVD titles):
// bytes come only from the owner's read function, a demuxer that names further files gets
// none of them, the interrupt callback ends the demuxer's work, and a failed open leaves
// nothing open.
#include <MediaEngine>

#include <mediafixtures.h>
#include <xqcustomdemuxer.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>

namespace {

// Bytes held in memory, read and sought as a file's.
struct MemorySource
{
    QByteArray bytes;
    int64_t position = 0;
    int reads = 0;

    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *self = static_cast<MemorySource *>(opaque);
        ++self->reads;
        const int64_t left = self->bytes.size() - self->position;
        if (left <= 0)
            return AVERROR_EOF;
        const int count = int(std::min<int64_t>(left, size));
        std::memcpy(buffer, self->bytes.constData() + self->position, size_t(count));
        self->position += count;
        return count;
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *self = static_cast<MemorySource *>(opaque);
        if (whence == AVSEEK_SIZE)
            return self->bytes.size();
        int64_t target = offset;
        if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
            target += self->position;
        else if ((whence & ~AVSEEK_FORCE) == SEEK_END)
            target += self->bytes.size();
        else if ((whence & ~AVSEEK_FORCE) != SEEK_SET)
            return AVERROR(EINVAL);
        if (target < 0 || target > self->bytes.size())
            return AVERROR(EINVAL);
        self->position = target;
        return target;
    }
};

int interruptWhenSet(void *opaque)
{
    return static_cast<std::atomic<bool> *>(opaque)->load() ? 1 : 0;
}

// Packets the demuxer gives before its end (bounded).
int packetsRead(AVFormatContext *context)
{
    AVPacket *packet = av_packet_alloc();
    int count = 0;
    while (count < 10000 && av_read_frame(context, packet) >= 0) {
        ++count;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return count;
}

} // namespace

class TstCustomDemuxer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOnlyThroughTheOwner_data();
    void readsOnlyThroughTheOwner();
    void furtherFilesAreRefused_data();
    void furtherFilesAreRefused();
    void listNamingAFifoNeverWaits();
    void interruptEndsTheDemuxersWork();
    void failedOpenLeavesNothingOpen();

private:
    QByteArray fileBytes(const QString &path);

    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_fixtures;
};

void TstCustomDemuxer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.path());
}

QByteArray TstCustomDemuxer::fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TstCustomDemuxer::readsOnlyThroughTheOwner_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("demuxerName");
    // The name is a hint for the probe and is never opened: it names no file here.
    QTest::newRow("probed mp4") << "mp4" << QString() << "mov,mp4,m4a,3gp,3g2,mj2";
    QTest::newRow("probed transport stream") << "ts" << QString() << "mpegts";
    QTest::newRow("given demuxer") << "ts"
                                   << "mpegts"
                                   << "mpegts";
}

void TstCustomDemuxer::readsOnlyThroughTheOwner()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, demuxerName);
    const QString path = kind == QLatin1String("mp4") ? m_fixtures->videoMp4() : m_fixtures->m2ts();
    QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    MemorySource source;
    source.bytes = fileBytes(path);
    QVERIFY(!source.bytes.isEmpty());

    XqCustomDemuxer demuxer;
    const QString name = m_dir.path() + QStringLiteral("/not-there.") + kind;
    const AVInputFormat *given
        = format.isEmpty() ? nullptr : av_find_input_format(format.toLatin1().constData());
    QCOMPARE(demuxer.open(&source, MemorySource::read, MemorySource::seek, 4096, name, given,
                          nullptr, nullptr, nullptr),
             0);
    QVERIFY(demuxer.context());
    QCOMPARE(QString::fromLatin1(demuxer.context()->iformat->name), demuxerName);
    QVERIFY(avformat_find_stream_info(demuxer.context(), nullptr) >= 0);
    QVERIFY(demuxer.context()->nb_streams >= 2);
    QVERIFY(packetsRead(demuxer.context()) > 10);
    QVERIFY(source.reads > 0);
    demuxer.close();
    QVERIFY(!demuxer.context());
    demuxer.close(); // closing twice is harmless
}

void TstCustomDemuxer::furtherFilesAreRefused_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("list");
    // Playlists whose demuxers would open the media they name, a real file next to them.
    QTest::newRow("HLS playlist by absolute path")
        << "list.m3u8"
        << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nSEGMENT\n#EXT-X-ENDLIST\n";
    QTest::newRow("HLS playlist by relative name")
        << "list.m3u8"
        << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nNAME\n#EXT-X-ENDLIST\n";
    QTest::newRow("concat list") << "list.ffconcat"
                                 << "ffconcat version 1.0\nfile NAME\n";
}

void TstCustomDemuxer::furtherFilesAreRefused()
{
    QFETCH(QString, listName);
    QFETCH(QString, list);
    const QString stream = m_fixtures->m2ts();
    QVERIFY2(!stream.isEmpty(), qPrintable(m_fixtures->lastError()));
    // Under a name each of these demuxers takes for a segment.
    const QString segment = m_dir.filePath(QStringLiteral("segment.ts"));
    QVERIFY(QFile::exists(segment) || QFile::copy(stream, segment));
    const QFileInfo segmentInfo(segment);
    list.replace(QStringLiteral("SEGMENT"), segmentInfo.absoluteFilePath());
    list.replace(QStringLiteral("NAME"), segmentInfo.fileName());
    MemorySource source;
    source.bytes = list.toUtf8();

    // The list reads as if it lay beside the segment, so that relative names find it.
    const QString name = segmentInfo.absolutePath() + QLatin1Char('/') + listName;
    XqCustomDemuxer demuxer;
    const int r = demuxer.open(&source, MemorySource::read, MemorySource::seek, 4096, name, nullptr,
                               nullptr, nullptr, nullptr);
    if (r < 0) {
        QVERIFY(!demuxer.context());
        return;
    }
    // Opened as a list: whatever it names gives neither streams nor packets.
    avformat_find_stream_info(demuxer.context(), nullptr);
    QCOMPARE(packetsRead(demuxer.context()), 0);
}

void TstCustomDemuxer::listNamingAFifoNeverWaits()
{
    // A local file holding a concat list, beside a FIFO it names: opening the FIFO would wait
    // for a writer for ever, so the probe must refuse the list without touching it.
    const QString folder = m_dir.filePath(QStringLiteral("fifo-list"));
    QVERIFY(QDir().mkpath(folder));
    const QString fifo = folder + QStringLiteral("/part.ts");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString list = folder + QStringLiteral("/list.mp4");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ffconcat version 1.0\nfile part.ts\n");
    file.close();

    auto probe = std::async(std::launch::async, [list] {
        AVFileMediaInfo info;
        return QXQPreviewWrapper::GetFileInfo(list, &info);
    });
    const bool finished = probe.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (probe.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // The probe waits for a writer of the FIFO: give it one so that the test can end.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    QVERIFY2(finished, "The probe of a list waited on the FIFO the list names.");
    QVERIFY(!probe.get());
}

void TstCustomDemuxer::interruptEndsTheDemuxersWork()
{
    const QString path = m_fixtures->m2ts();
    QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    MemorySource source;
    source.bytes = fileBytes(path);
    std::atomic<bool> interrupted {false};
    XqCustomDemuxer demuxer;
    QCOMPARE(demuxer.open(&source, MemorySource::read, MemorySource::seek, 4096, path, nullptr,
                          nullptr, interruptWhenSet, &interrupted),
             0);
    // Asked to stop, the stream analysis ends at once, before it has seen a picture.
    interrupted.store(true);
    avformat_find_stream_info(demuxer.context(), nullptr);
    QVERIFY(demuxer.context()->nb_streams > 0);
    QCOMPARE(demuxer.context()->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    QCOMPARE(demuxer.context()->streams[0]->codecpar->width, 0);

    // Without the request the same bytes read to the end.
    interrupted.store(false);
    source.position = 0;
    QCOMPARE(demuxer.open(&source, MemorySource::read, MemorySource::seek, 4096, path, nullptr,
                          nullptr, interruptWhenSet, &interrupted),
             0);
    QVERIFY(avformat_find_stream_info(demuxer.context(), nullptr) >= 0);
    QCOMPARE(demuxer.context()->streams[0]->codecpar->width, 160);
}

void TstCustomDemuxer::failedOpenLeavesNothingOpen()
{
    MemorySource garbage;
    garbage.bytes = QByteArray(64 * 1024, '\x5a');
    XqCustomDemuxer demuxer;
    // A demuxer that finds nothing it knows in the bytes.
    const int r = demuxer.open(&garbage, MemorySource::read, MemorySource::seek, 4096,
                               QStringLiteral("noise.mp4"), av_find_input_format("mov"), nullptr,
                               nullptr, nullptr);
    QVERIFY(r < 0);
    QVERIFY(!demuxer.context());

    // The same object opens again; a second open closes the first.
    MemorySource first;
    first.bytes = fileBytes(m_fixtures->m2ts());
    QVERIFY(!first.bytes.isEmpty());
    QCOMPARE(demuxer.open(&first, MemorySource::read, MemorySource::seek, 4096,
                          QStringLiteral("a.ts"), nullptr, nullptr, nullptr, nullptr),
             0);
    MemorySource second;
    second.bytes = first.bytes;
    QCOMPARE(demuxer.open(&second, MemorySource::read, MemorySource::seek, 4096,
                          QStringLiteral("b.ts"), nullptr, nullptr, nullptr, nullptr),
             0);
    const int readsOfFirst = first.reads;
    QVERIFY(avformat_find_stream_info(demuxer.context(), nullptr) >= 0);
    QVERIFY(packetsRead(demuxer.context()) > 0);
    QCOMPARE(first.reads, readsOfFirst);
    QVERIFY(second.reads > 0);
}

QTEST_GUILESS_MAIN(TstCustomDemuxer)
#include "tst_customdemuxer.moc"
