/*
 * Describes a Blu-ray disc along two separate paths that share the Streams collector. Playlists
 * come from libbluray's title information after openBDDisc(). A single stream file comes from its
 * clip information or, failing that, from FFmpeg's view of the file, and needs no opened disc.
 * Disc holds the state of both paths. Playlist handles are raw pointers kept in its open list
 * until closePlaylist(), the next openBDDisc() or the destructor frees them. Disc handles are
 * taken from XqBDDiscCache and handed back to it.
 */
#include "qxqbdinfowrapper.h"

#include "bluray/xqbddisc.h"
#include "xqfixedfield.h"
#include "xqlocalinput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libbluray/bluray.h>
#include <libbluray/clpi_data.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using StreamInfo = QXQBDInfoWrapper::StreamInfo_s;

enum class Kind { Video, Audio, Subtitle, Other };

// Decides which list of Streams a stream goes to. A code without a case here becomes Other and is
// dropped by Streams::add(), so a new audio or subtitle code needs an entry both here and in
// codingName().
Kind kindOf(int coding)
{
    switch (coding) {
    case 0x01:
    case 0x02:
    case 0x1b:
    case 0x20:
    case 0x24:
    case 0xea:
        return Kind::Video;
    case 0x03:
    case 0x04:
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x83:
    case 0x84:
    case 0x85:
    case 0x86:
    case 0xa1:
    case 0xa2:
        return Kind::Audio;
    case 0x90:
    case 0x92:
        return Kind::Subtitle;
    default:
        return Kind::Other;
    }
}

// Names audio and subtitle codes only. Video streams are merely counted, so their codes fall to
// the empty string.
const char *codingName(int coding)
{
    switch (coding) {
    case 0x03:
        return "MPEG1";
    case 0x04:
        return "MPEG2";
    case 0x80:
        return "LPCM";
    case 0x81:
        return "AC3";
    case 0x82:
        return "DTS";
    case 0x83:
        return "TrueHD";
    case 0x84:
    case 0xa1:
        return "AC3+";
    case 0x85:
    case 0xa2:
        return "DTS-HD";
    case 0x86:
        return "DTS-HD MA";
    case 0x90:
        return "PGS";
    case 0x92:
        return "TEXT";
    default:
        return "";
    }
}

// The coding type a transport stream's program map gives a stream, in the disc's numbering.
int codingOf(AVCodecID codec)
{
    // Lets both sources of streams share kindOf() and codingName(). FFmpeg has one codec id for
    // the whole DTS family, so a DTS-HD track is shown as "DTS" on this path, while clip
    // information can tell 0x85 and 0x86 apart. The 0 for other codecs ends as Kind::Other, which
    // leaves the stream out.
    switch (codec) {
    case AV_CODEC_ID_MPEG1VIDEO:
        return 0x01;
    case AV_CODEC_ID_MPEG2VIDEO:
        return 0x02;
    case AV_CODEC_ID_H264:
        return 0x1b;
    case AV_CODEC_ID_HEVC:
        return 0x24;
    case AV_CODEC_ID_VC1:
        return 0xea;
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
        return 0x03;
    case AV_CODEC_ID_MP3:
        return 0x04;
    case AV_CODEC_ID_PCM_BLURAY:
        return 0x80;
    case AV_CODEC_ID_AC3:
        return 0x81;
    case AV_CODEC_ID_DTS:
        return 0x82;
    case AV_CODEC_ID_TRUEHD:
        return 0x83;
    case AV_CODEC_ID_EAC3:
        return 0x84;
    case AV_CODEC_ID_HDMV_PGS_SUBTITLE:
        return 0x90;
    case AV_CODEC_ID_HDMV_TEXT_SUBTITLE:
        return 0x92;
    default:
        return 0;
    }
}

StreamInfo streamInfo(int pid, int coding, const char *language)
{
    StreamInfo info;
    info.id = pid;
    xqWriteDisplayField(info.codec, QByteArray(codingName(coding)));
    // QByteArray reads up to the terminating zero, so language must be a terminated string. A null
    // pointer gives an empty array.
    xqWriteDisplayField(info.language, QByteArray(language));
    return info;
}

// The streams of one clip by kind, as the reader answers for them.
struct Streams
{
    int video = 0;
    std::vector<StreamInfo> audio;
    std::vector<StreamInfo> subtitles;

    // The order of the calls becomes the index order of the audio and subtitle lists, which
    // callers later use to ask for a stream.
    void add(int pid, int coding, const char *language)
    {
        switch (kindOf(coding)) {
        case Kind::Video:
            ++video;
            break;
        case Kind::Audio:
            audio.push_back(streamInfo(pid, coding, language));
            break;
        case Kind::Subtitle:
            subtitles.push_back(streamInfo(pid, coding, language));
            break;
        case Kind::Other:
            break;
        }
    }

    // The bounds are checked before info is written, so a false answer leaves the caller's record
    // as it was. With two streams in the list, indexes 0 and 1 succeed and 2 fails.
    static bool get(const std::vector<StreamInfo> &list, int index, StreamInfo *info)
    {
        if (!info || index < 0 || index >= int(list.size()))
            return false;
        *info = list.at(size_t(index));
        return true;
    }
};

// The number a disc file is named by ("00800.mpls" gives 800), -1 when it is not one.
int fileNumber(const QString &fileName)
{
    // Only the part before the first dot is looked at, so the extension does not matter here:
    // "12.txt" gives 12 and ".mpls" gives -1. The limit of five digits keeps the number well
    // inside an int.
    const QString digits = fileName.section(QLatin1Char('.'), 0, 0);
    if (digits.isEmpty() || digits.size() > 5
        || std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return !c.isDigit(); }))
        return -1;
    return digits.toInt();
}

// A clip's streams from its clip information, read by libbluray from the file opened safely
// (through the descriptor's own name, so that what libbluray reads is the file checked).
bool streamsFromClipInfo(const QString &file, Streams *streams)
{
    // Must stay alive until bd_read_clpi() has returned, because the path built below names this
    // object's open descriptor.
    XqLocalFile clipInfo;
    if (clipInfo.open(file) < 0)
        return false;
    const QByteArray procName = "/proc/self/fd/" + QByteArray::number(clipInfo.descriptor());
    CLPI_CL *cl = bd_read_clpi(procName.constData());
    if (!cl)
        return false;
    // The result tells the caller whether to try the stream file instead. Nothing is added to
    // streams when it is false, so that second attempt starts from an empty collection.
    const bool described = cl->program.num_prog > 0 && cl->program.progs;
    if (described) {
        // Only the first program is read; later ones do not add streams.
        const CLPI_PROG &program = cl->program.progs[0];
        for (int i = 0; i < program.num_streams; ++i) {
            const CLPI_PROG_STREAM &s = program.streams[i];
            streams->add(s.pid, s.coding_type, s.lang);
        }
    }
    // Freed only after the loop, since s.lang points into this structure. The collected StreamInfo
    // records hold their own copies of the text.
    bd_free_clpi(cl);
    return described;
}

// A stream file's streams from its program map (PID, codec, ISO 639 language), read by
// FFmpeg's MPEG-TS demuxer without decoding anything.
bool streamsFromProgramMap(const QString &file, Streams *streams)
{
    XqLocalInput input;
    if (input.open(file) < 0)
        return false;
    const AVFormatContext *fmt = input.context();
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        // A stream without a language tag gives a null entry, which becomes an empty language
        // below.
        const AVDictionaryEntry *language = av_dict_get(st->metadata, "language", nullptr, 0);
        // For MPEG-TS the demuxer stores the PID in st->id, so ids agree with those read from clip
        // information.
        streams->add(st->id, codingOf(st->codecpar->codec_id), language ? language->value : "");
    }
    return true;
}

} // namespace

// One opened playlist. It has no destructor of its own: whoever deletes it must first pass info to
// bd_free_title_info(), as the three places that delete playlists do. The 3D flag and the streams
// are gathered once, when the playlist is opened.
struct QXQBDInfoWrapper::Playlist
{
    BLURAY_TITLE_INFO *info = nullptr;
    bool has3D = false;
    Streams streams;
};

struct QXQBDInfoWrapper::Disc
{
    // Null until openBDDisc() succeeds, and null again after it fails.
    std::unique_ptr<XqBDDisc> disc;
    QStringList playlists; // file names, sorted
    std::vector<Playlist *> open; // handles not yet closed
    bool fileOpen = false;
    Streams file;

    ~Disc()
    {
        // Open playlists are released before the disc handle goes back to the cache. The handle
        // given back is null when no disc was opened.
        for (Playlist *p : open) {
            bd_free_title_info(p->info);
            delete p;
        }
        XqBDDiscCache::give(std::move(disc));
    }
};

QXQBDInfoWrapper::QXQBDInfoWrapper(QObject *parent)
    : QObject(parent)
    , m_disc(std::make_unique<Disc>())
{ }

// Defined here because unique_ptr must see the complete Disc to delete it, and the header only
// declares that type.
QXQBDInfoWrapper::~QXQBDInfoWrapper() = default;

// Works on a disc handle of its own and leaves the opened disc and its playlists alone. A disc
// that cannot be taken from the cache also answers false, so false alone does not prove that the
// disc can be read.
bool QXQBDInfoWrapper::isBDEncrypted(const QString &discPath)
{
    std::unique_ptr<XqBDDisc> disc = XqBDDiscCache::take(discPath);
    const bool encrypted = disc && disc->isEncrypted();
    XqBDDiscCache::give(std::move(disc));
    return encrypted;
}

bool QXQBDInfoWrapper::openBDDisc(const QString &discPath)
{
    // Every handle given out for the previous disc becomes invalid here, even when the new disc
    // then fails to open.
    for (Playlist *p : m_disc->open) {
        bd_free_title_info(p->info);
        delete p;
    }
    m_disc->open.clear();
    m_disc->playlists.clear();
    // The old handle goes back before the new one is requested, so reopening the same disc can
    // find it in the cache.
    XqBDDiscCache::give(std::move(m_disc->disc));
    m_disc->disc = XqBDDiscCache::take(discPath);
    if (!m_disc->disc)
        return false;
    const QString folder = XqBDDisc::navigationFolder(m_disc->disc->root());
    const QStringList files = QDir(folder + QStringLiteral("/PLAYLIST"))
                                  .entryList({QStringLiteral("*.mpls")}, QDir::Files, QDir::Name);
    // Names that are not numbers are left out, since openPlaylist() needs a number to ask
    // libbluray for the playlist.
    for (const QString &file : files) {
        if (fileNumber(file) >= 0)
            m_disc->playlists.append(file);
    }
    return true;
}

int QXQBDInfoWrapper::getPlaylistCount() const
{
    return int(m_disc->playlists.size());
}

// An index out of range gives an empty string, which openPlaylist() then refuses because it holds
// no number.
QString QXQBDInfoWrapper::getPlaylistID(int index) const
{
    return m_disc->playlists.value(index);
}

bool QXQBDInfoWrapper::openPlaylist(const QString &id, PlaylistHandle &handle)
{
    // Cleared first, so that every failure leaves a null handle, which the getters below answer
    // with zero or false.
    handle = nullptr;
    const int number = fileNumber(id);
    if (!m_disc->disc || number < 0)
        return false;
    // libbluray wants the number, not the name: "00800.mpls" is asked for as 800. The last
    // argument selects the first angle.
    BLURAY_TITLE_INFO *info = bd_get_playlist_info(m_disc->disc->handle(), uint32_t(number), 0);
    if (!info)
        return false;
    // libbluray lists a playlist whose clips are missing or undescribed (it would fail when
    // played): every clip needs its clip information and its stream file.
    const QString folder = XqBDDisc::navigationFolder(m_disc->disc->root());
    // Builds the path of a clip's file: clip id 00012 with "/STREAM/%s.m2ts" ends in
    // /STREAM/00012.m2ts. At most five characters of the id are read, and the temporary byte array
    // lives until asprintf() has used its pointer.
    auto clipFile = [&](const BLURAY_CLIP_INFO &clip, const char *format) {
        return folder
            + QString::asprintf(
                   format, QByteArray(clip.clip_id, int(qstrnlen(clip.clip_id, 5))).constData());
    };
    // A playlist without clips is refused as well, which makes reading clips[0] below valid. The
    // loop ends at the first clip that fails.
    bool playable = info->clip_count > 0;
    for (uint32_t c = 0; playable && c < info->clip_count; ++c)
        playable = info->clips[c].pkt_count > 0
            && QFileInfo(clipFile(info->clips[c], "/STREAM/%s.m2ts")).isFile();
    if (!playable) {
        bd_free_title_info(info);
        return false;
    }
    auto *p = new Playlist;
    p->info = info;
    {
        // The first clip speaks for the whole playlist: its streams and its SSIF file decide the
        // answers, and later clips are not consulted.
        const BLURAY_CLIP_INFO &clip = info->clips[0];
        p->has3D = QFileInfo(clipFile(clip, "/STREAM/SSIF/%s.ssif")).isFile();
        for (int i = 0; i < clip.video_stream_count; ++i)
            p->streams.add(clip.video_streams[i].pid, clip.video_streams[i].coding_type, "");
        for (int i = 0; i < clip.audio_stream_count; ++i) {
            const BLURAY_STREAM_INFO &s = clip.audio_streams[i];
            p->streams.add(s.pid, s.coding_type, reinterpret_cast<const char *>(s.lang));
        }
        for (int i = 0; i < clip.pg_stream_count; ++i) {
            const BLURAY_STREAM_INFO &s = clip.pg_streams[i];
            p->streams.add(s.pid, s.coding_type, reinterpret_cast<const char *>(s.lang));
        }
    }
    m_disc->open.push_back(p);
    handle = p;
    return true;
}

void QXQBDInfoWrapper::closePlaylist(PlaylistHandle handle)
{
    // The handle is only compared, not dereferenced, until it is found in the list. A null or
    // already closed handle is therefore ignored.
    auto it = std::find(m_disc->open.begin(), m_disc->open.end(), handle);
    if (it == m_disc->open.end())
        return;
    bd_free_title_info(handle->info);
    delete handle;
    m_disc->open.erase(it);
}

double QXQBDInfoWrapper::getPlaylistDuration(PlaylistHandle handle) const
{
    // libbluray counts time in ticks of 90 kHz, so a duration of 5400000 is 60 seconds.
    return handle ? double(handle->info->duration) / 90000.0 : 0;
}

bool QXQBDInfoWrapper::getPlaylistHas3D(PlaylistHandle handle) const
{
    return handle && handle->has3D;
}

int QXQBDInfoWrapper::getPlaylistVideoStreamCount(PlaylistHandle handle) const
{
    return handle ? handle->streams.video : 0;
}

int QXQBDInfoWrapper::getPlaylistAudioStreamCount(PlaylistHandle handle) const
{
    return handle ? int(handle->streams.audio.size()) : 0;
}

int QXQBDInfoWrapper::getPlaylistSubtitleStreamCount(PlaylistHandle handle) const
{
    return handle ? int(handle->streams.subtitles.size()) : 0;
}

// False for a null handle or an index outside 0 to count - 1.
bool QXQBDInfoWrapper::getPlaylistAudioStreamInfo(PlaylistHandle handle, int index,
                                                  StreamInfo_s *info) const
{
    return handle && Streams::get(handle->streams.audio, index, info);
}

bool QXQBDInfoWrapper::getPlaylistSubtitleStreamInfo(PlaylistHandle handle, int index,
                                                     StreamInfo_s *info) const
{
    return handle && Streams::get(handle->streams.subtitles, index, info);
}

bool QXQBDInfoWrapper::openBDFile(const QString &discPath, const QString &fileName)
{
    // The previous file is dropped before anything is checked, so after a failure all counts are
    // zero.
    closeBDFile();
    const int number = fileNumber(fileName);
    const QString folder = XqBDDisc::navigationFolder(discPath);
    // fileNumber() stops at the first dot and would accept "00012./x". The slash test keeps
    // fileName a plain name inside the STREAM folder.
    if (number < 0 || folder.isEmpty() || fileName.contains(QLatin1Char('/')))
        return false;
    Streams streams;
    // A missing or unreadable clip information leaves the stream file itself to describe
    // its streams.
    if (!streamsFromClipInfo(folder + QString::asprintf("/CLIPINF/%05d.clpi", number), &streams)
        && !streamsFromProgramMap(folder + QStringLiteral("/STREAM/") + fileName, &streams))
        return false;
    m_disc->file = std::move(streams);
    m_disc->fileOpen = true;
    return true;
}

int QXQBDInfoWrapper::getBDFileVideoStreamCount() const
{
    return m_disc->file.video;
}

int QXQBDInfoWrapper::getBDFileAudioStreamCount() const
{
    return int(m_disc->file.audio.size());
}

int QXQBDInfoWrapper::getBDFileSubtitleStreamCount() const
{
    return int(m_disc->file.subtitles.size());
}

bool QXQBDInfoWrapper::getBDFileAudioStreamInfo(int index, StreamInfo_s *info) const
{
    return Streams::get(m_disc->file.audio, index, info);
}

bool QXQBDInfoWrapper::getBDFileSubtitleStreamInfo(int index, StreamInfo_s *info) const
{
    return Streams::get(m_disc->file.subtitles, index, info);
}

void QXQBDInfoWrapper::closeBDFile()
{
    m_disc->file = Streams();
    m_disc->fileOpen = false;
}

void QXQBDInfoWrapper::initBDCache(bool enable)
{
    XqBDDiscCache::init(enable);
}

void QXQBDInfoWrapper::resetBDCache()
{
    XqBDDiscCache::reset();
}
