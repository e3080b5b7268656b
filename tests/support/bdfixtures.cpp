/*
 * Builds small Blu-ray folders inside one test folder and derives damaged ones from them. A disc
 * starts with ffmpeg making each clip's transport stream, which is copied into the tree and
 * scanned for its times and entry points. Clip information and playlists are written from those
 * measurements, so scanning has to come first, and the index and movie objects follow. The damaged
 * variants run a small change function over a copy of the standard disc. What is already on disk
 * under a name serves as the cache, and m_error is shared by the steps to carry the reason for a
 * failure.
 */
#include "bdfixtures.h"

#include "fixturefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const quint64 kTicks = 90000;
const quint64 kFrameTicks = kTicks / 10; // 10 frames per second
const quint64 kAc3FrameTicks = 2880; // 1536 samples at 48 kHz

// The format must hold exactly one int conversion: "/STREAM/%05d.m2ts" with 12 gives
// "/STREAM/00012.m2ts".
QString numbered(const char *format, int number)
{
    return QString::asprintf(format, number);
}

// Scrambles a stream file as a disc read without its key looks: every aligned unit of 32
// packets (6144 bytes) but its first 16 bytes is enciphered, and the unit's first packet
// carries the copy permission bits that mark it.
bool scrambleStreamFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = f.readAll();
    // The key stream restarts at this value for each file and runs on from unit to unit, so
    // results are repeatable and two identical files stay identical once scrambled.
    quint32 key = 0x2545f491;
    // A tail shorter than 6144 bytes is left as it was.
    for (int unit = 0; unit + 6144 <= data.size(); unit += 6144) {
        data[unit] = char(uchar(data[unit]) | 0xc0);
        // The 16 bytes left readable include the first packet's 4-byte prefix and its 0x47 sync
        // byte; the sync bytes of the unit's other 31 packets are enciphered.
        for (int i = unit + 16; i < unit + 6144; ++i) {
            key = key * 1103515245u + 12345u;
            data[i] = char(uchar(data[i]) ^ uchar(key >> 24));
        }
    }
    // readAll() left the position at the end, so without this the scrambled data would be
    // appended. The length is unchanged, so nothing needs truncating.
    f.seek(0);
    return f.write(data) == data.size();
}

} // namespace

// The folder is kept as an absolute path, so the paths returned do not depend on the current
// directory.
BdFixtures::BdFixtures(const QString &folder)
    : m_media(folder)
    , m_folder(QDir(folder).absolutePath())
{ }

QString BdFixtures::path(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

bool BdFixtures::write(const QString &file, const QByteArray &data)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        m_error = QStringLiteral("Could not write %1").arg(file);
        return false;
    }
    return true;
}

QString BdFixtures::clipStream(const Clip &clip)
{
    // The name is the cache key and holds just what shapes the stream: 12 s with picture and two
    // sounds gives "bdclip-12s-v-1100eng-1101fre.m2ts". Clips that differ only in number,
    // clipInfo, extraStreams or ssif share one file. Any new field that changes the ffmpeg
    // arguments must go into the name too, or an old file would be reused.
    QString name = QStringLiteral("bdclip-%1s-%2").arg(clip.seconds).arg(clip.video ? "v" : "n");
    for (const Audio &a : clip.audio)
        name += QStringLiteral("-%1%2").arg(a.pid, 0, 16).arg(QString::fromLatin1(a.language));
    const QString target = path(name + QStringLiteral(".m2ts"));
    if (QFileInfo::exists(target))
        return target;

    QStringList args;
    if (clip.video)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc2=size=64x48:rate=10:duration=%1").arg(clip.seconds);
    // Each sound gets its own tone, 300 Hz for the first and 500 Hz for the second, so they can be
    // told apart.
    for (int i = 0; i < clip.audio.size(); ++i)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                    .arg(300 + 200 * i)
                    .arg(clip.seconds);
    const int inputs = (clip.video ? 1 : 0) + int(clip.audio.size());
    // The picture, if there is one, is input 0 and the sounds follow. Mapping in that order fixes
    // the output stream numbers used by -streamid below.
    for (int i = 0; i < inputs; ++i)
        args << QStringLiteral("-map") << QString::number(i);
    int stream = 0;
    if (clip.video) {
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
             << QStringLiteral("yuv420p") << QStringLiteral("-g") << QStringLiteral("5")
             << QStringLiteral("-streamid") << QStringLiteral("0:%1").arg(kVideoPid);
        ++stream;
    }
    // i counts sounds alone, as -metadata:s:a expects, while stream counts all outputs. With a
    // picture the first sound 0x1100 becomes "1:4352", without one "0:4352".
    for (int i = 0; i < clip.audio.size(); ++i, ++stream) {
        const Audio &a = clip.audio.at(i);
        args << QStringLiteral("-streamid") << QStringLiteral("%1:%2").arg(stream).arg(a.pid);
        if (!a.language.isEmpty())
            args << QStringLiteral("-metadata:s:a:%1").arg(i)
                 << QStringLiteral("language=%1").arg(QString::fromLatin1(a.language));
    }
    if (!clip.audio.isEmpty())
        args << QStringLiteral("-c:a") << QStringLiteral("ac3") << QStringLiteral("-b:a")
             << QStringLiteral("64k");
    // This mode puts 4 bytes before each 188-byte packet, giving the 192-byte packets that
    // scanStream() insists on.
    args << QStringLiteral("-f") << QStringLiteral("mpegts") << QStringLiteral("-mpegts_m2ts_mode")
         << QStringLiteral("1");
    if (!m_media.runFfmpeg(args, target)) {
        m_error = m_media.lastError();
        return QString();
    }
    return target;
}

QString BdFixtures::make(const QString &name, const QList<Clip> &clips,
                         const QList<Playlist> &playlists, bool withIndex)
{
    const QString target = path(name);
    // Only the name is compared, so a second call with the same name and other clips returns the
    // first disc.
    if (QFileInfo(target + QStringLiteral("/BDMV")).isDir())
        return target;
    // Clears what an interrupted earlier run may have left, since QFile::copy() does not
    // overwrite.
    const QString partial = path(QStringLiteral(".partial-") + name);
    QDir(partial).removeRecursively();
    const QString bdmv = partial + QStringLiteral("/BDMV");
    for (const char *folder : {"STREAM/SSIF", "CLIPINF", "PLAYLIST"}) {
        if (!QDir().mkpath(bdmv + QLatin1Char('/') + QLatin1String(folder))) {
            m_error = QStringLiteral("Could not make %1").arg(bdmv);
            return QString();
        }
    }
    // Callers set m_error first; this only removes the partial tree and gives the empty result.
    auto fail = [&]() {
        QDir(partial).removeRecursively();
        return QString();
    };

    QList<BdmvWriter::Clip> described;
    for (const Clip &clip : clips) {
        const QString source = clipStream(clip);
        const QString file = bdmv + numbered("/STREAM/%05d.m2ts", clip.number);
        if (source.isEmpty())
            return fail();
        if (!QFile::copy(source, file)) {
            m_error = QStringLiteral("Could not copy %1 to %2").arg(source, file);
            return fail();
        }
        BdmvWriter::Clip d;
        d.number = clip.number;
        // PID whose packets supply the entry points: the picture, or the first sound when there is
        // none.
        const int timedPid
            = clip.video || clip.audio.isEmpty() ? kVideoPid : clip.audio.first().pid;
        // Fills in packets, entryPoints, startPts and endPts. The frame length is added to the
        // last timestamp: a picture-only clip of 0.5 s has its fifth picture 36000 ticks after the
        // first, and 9000 more make 45000, or 0.5 s.
        if (!BdmvWriter::scanStream(file, timedPid, clip.video ? kFrameTicks : kAc3FrameTicks, &d,
                                    &m_error))
            return fail();
        d.pcrPid = timedPid;
        // The order counts: clipInfo() ties the entry point map to the first stream listed, which
        // must be the one scanned as timedPid. Extra streams therefore go last.
        if (clip.video)
            d.streams.append({kVideoPid, BdmvWriter::H264Video, QByteArray()});
        for (const Audio &a : clip.audio)
            d.streams.append({a.pid, BdmvWriter::Ac3Audio, a.language});
        d.streams += clip.extraStreams;
        // Kept even when no clip information is written, so that a playlist can still name the
        // clip.
        described.append(d);
        if (clip.clipInfo
            && !write(bdmv + numbered("/CLIPINF/%05d.clpi", clip.number), BdmvWriter::clipInfo(d)))
            return fail();

        if (clip.ssif != Ssif::None) {
            // Only the picture is dropped, so clipStream() makes or reuses a separate "-n" file of
            // the same length and sounds.
            Clip soundOnly = clip;
            soundOnly.video = false;
            const QString ssifSource = clip.ssif == Ssif::Copy ? source : clipStream(soundOnly);
            const QString ssif = bdmv + numbered("/STREAM/SSIF/%05d.ssif", clip.number);
            if (ssifSource.isEmpty() || !QFile::copy(ssifSource, ssif)) {
                m_error = QStringLiteral("Could not make %1 (%2)").arg(ssif, m_error);
                return fail();
            }
        }
    }

    QList<int> numbers;
    for (const Playlist &p : playlists) {
        // Points into described, which must not change while the pointer is in use.
        const BdmvWriter::Clip *clip = nullptr;
        for (const BdmvWriter::Clip &c : std::as_const(described))
            clip = c.number == p.clip ? &c : clip;
        if (!clip) {
            m_error = QStringLiteral("Playlist %1 names clip %2, which is not made")
                          .arg(p.number)
                          .arg(p.clip);
            return fail();
        }
        BdmvWriter::Playlist playlist;
        playlist.number = p.number;
        // 9.9 s ends 891000 ticks after the clip's start. The length is not checked against the
        // clip's end.
        const quint64 out
            = p.seconds > 0 ? clip->startPts + quint64(p.seconds * kTicks) : clip->endPts;
        playlist.items.append({p.clip, clip->startPts, out});
        playlist.streams = p.streams.isEmpty() ? clip->streams : p.streams;
        if (!write(bdmv + numbered("/PLAYLIST/%05d.mpls", p.number),
                   BdmvWriter::playlist(playlist)))
            return fail();
        // The order is kept because title n of the index runs movie object n, which plays the nth
        // number here. First playback uses object 0, hence the first playlist given.
        numbers.append(p.number);
    }
    if (withIndex
        && (!write(bdmv + QStringLiteral("/index.bdmv"), BdmvWriter::index(int(numbers.size())))
            || !write(bdmv + QStringLiteral("/MovieObject.bdmv"),
                      BdmvWriter::movieObjects(numbers))))
        return fail();

    // Comes last, as the BDMV folder under the final name is what marks a disc as done for later
    // calls.
    if (!QDir().rename(partial, target)) {
        m_error = QStringLiteral("Could not move %1 to %2").arg(partial, target);
        return fail();
    }
    return target;
}

QString BdFixtures::standardDisc()
{
    // Exists in the tables only: clipStream() ignores extraStreams, so the transport stream has no
    // packets with this PID.
    const BdmvWriter::Stream german {0x1200, BdmvWriter::PgSubtitle, "ger"};
    Clip one;
    one.number = 1;
    one.seconds = 12;
    one.audio = {{0x1100, "eng"}, {0x1101, "fre"}};
    one.extraStreams = {german};
    Clip three;
    three.number = 3;
    three.seconds = 5;
    three.audio = {{0x1100, "eng"}};
    three.clipInfo = false;
    three.ssif = Ssif::SoundOnly;
    Clip four;
    four.number = 4;
    four.seconds = 0.5;
    four.audio = {{0x1100, "eng"}};
    Clip twelve;
    twelve.number = 12;
    twelve.seconds = 10.4;
    twelve.audio = {{0x1100, "eng"}};
    twelve.ssif = Ssif::Copy;

    Playlist main;
    main.number = 800;
    main.clip = 1;
    // Differs from the clip's own table on purpose of the fixture: 0x1100 is "jpn" here but "eng"
    // in the clip information and the stream, and 0x1101 is not listed.
    main.streams = {{kVideoPid, BdmvWriter::H264Video, QByteArray()},
                    {0x1100, BdmvWriter::Ac3Audio, "jpn"},
                    german};
    Playlist tenSeconds;
    tenSeconds.number = 1;
    tenSeconds.clip = 12;
    tenSeconds.seconds = 10.0;
    Playlist short1;
    short1.number = 2;
    short1.clip = 1;
    short1.seconds = 9.9;
    Playlist short2;
    short2.number = 5;
    short2.clip = 4;
    return make(QStringLiteral("bd-standard"), {one, three, four, twelve},
                {main, tenSeconds, short1, short2});
}

// Change is called with the path of the copy's BDMV folder and returns false on failure. The
// template can be defined here because it is private and used only in this file.
template<typename Change> QString BdFixtures::damagedCopy(const QString &name, Change change)
{
    // A copy made before is kept; the standard disc is made only when a copy is.
    const QString target = path(name);
    if (QFileInfo(target + QStringLiteral("/BDMV")).isDir())
        return target;
    return FixtureFiles::damagedCopy(standardDisc(), target, QStringLiteral("BDMV"), change,
                                     &m_error);
}

QString BdFixtures::damagedPlaylist()
{
    return damagedCopy(QStringLiteral("bd-bad-playlist"), [](const QString &bdmv) {
        return FixtureFiles::overwrite(bdmv + QStringLiteral("/PLAYLIST/00800.mpls"));
    });
}

QString BdFixtures::damagedClipInfo()
{
    // Clip 1 is played by playlists 800 and 2; clips 4 and 12 keep their information.
    return damagedCopy(QStringLiteral("bd-bad-clipinfo"), [](const QString &bdmv) {
        return FixtureFiles::overwrite(bdmv + QStringLiteral("/CLIPINF/00001.clpi"));
    });
}

QString BdFixtures::damagedPlaylists()
{
    return damagedCopy(QStringLiteral("bd-bad-playlists"), [](const QString &bdmv) {
        QDirIterator playlists(bdmv + QStringLiteral("/PLAYLIST"), {QStringLiteral("*.mpls")},
                               QDir::Files);
        while (playlists.hasNext()) {
            if (!FixtureFiles::overwrite(playlists.next()))
                return false;
        }
        return true;
    });
}

QString BdFixtures::missingClip()
{
    return damagedCopy(QStringLiteral("bd-missing-clip"), [this](const QString &bdmv) {
        // Written directly because make() refuses a playlist whose clip it did not make. The index
        // is not rewritten, so 900 is no title there.
        BdmvWriter::Playlist playlist;
        playlist.number = 900;
        playlist.items.append({99, 0, 30 * kTicks});
        playlist.streams = {{kVideoPid, BdmvWriter::H264Video, QByteArray()}};
        return write(bdmv + QStringLiteral("/PLAYLIST/00900.mpls"), BdmvWriter::playlist(playlist));
    });
}

QString BdFixtures::encryptedDisc()
{
    return damagedCopy(QStringLiteral("bd-encrypted"), [this](const QString &bdmv) {
        // AACS lies beside BDMV, in the disc's root, hence the step up to the parent.
        const QString aacs = QFileInfo(bdmv).path() + QStringLiteral("/AACS");
        if (!QDir().mkpath(aacs) || !write(aacs + QStringLiteral("/Unit_Key_RO.inf"), "UNIT-KEY")
            || !write(aacs + QStringLiteral("/MKB_RO.inf"), "MEDIA-KEY-BLOCK"))
            return false;
        // Subdirectories are included to reach the .ssif files in STREAM/SSIF.
        QDirIterator files(bdmv + QStringLiteral("/STREAM"),
                           {QStringLiteral("*.m2ts"), QStringLiteral("*.ssif")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            if (!scrambleStreamFile(files.next()))
                return false;
        }
        return true;
    });
}

QString BdFixtures::streamFilesOnly()
{
    return damagedCopy(QStringLiteral("bd-streams-only"), [](const QString &bdmv) {
        for (const char *folder : {"CLIPINF", "PLAYLIST"}) {
            if (!QDir(bdmv + QLatin1Char('/') + QLatin1String(folder)).removeRecursively())
                return false;
        }
        // QFile::remove() fails on a file that does not exist, so this relies on the standard disc
        // having been made with its index.
        return QFile::remove(bdmv + QStringLiteral("/index.bdmv"))
            && QFile::remove(bdmv + QStringLiteral("/MovieObject.bdmv"));
    });
}
