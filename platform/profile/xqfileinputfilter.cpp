#include "xqfileinputfilter.h"

#include <mediaengine.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// clang-format off

// Demuxers whose files hold no audio or video for a converter: subtitles, text art,
// and playlists or descriptions that make FFmpeg open other files. The engine names
// the demuxers of still pictures.
const char *const kExcludedDemuxers[] = {
    // subtitles
    "aqtitle", "ass", "jacosub", "lrc", "mcc", "microdvd", "mpl2", "mpsub", "pjs", "realtext",
    "sami", "scc", "srt", "stl", "subviewer", "subviewer1", "sup", "tedcaptions", "vobsub",
    "vplayer", "webvtt",
    // text art
    "adf", "bin", "idf", "tty", "xbin",
    // files that name other files or URLs
    "concat", "dash", "ffmetadata", "hls", "imf", "sdp",
};

// Extensions of still pictures, text, subtitles and playlists, refused whichever
// demuxer lists them (the MOV demuxer lists "avif", the module-music demuxer "ppm").
const char *const kExcludedExtensions[] = {
    "avif", "bmp", "dpx", "exr", "gif", "heic", "heif", "ico", "j2c", "j2k", "jp2", "jpeg",
    "jpg", "jxl", "mpo", "pam", "pbm", "pcx", "pgm", "png", "ppm", "psd", "svg", "tga", "tif",
    "tiff", "webp", "xbm", "xpm", "xwd",
    "nfo", "txt",
    "mks", // Matroska holding only subtitles
    "ffconcat", "m3u8", "mpd", "sdp",
};

// Media files that FFmpeg recognises by their content although no demuxer lists the
// extension (the "mpegts" and "mpeg" demuxers list none, for instance).
const char *const kProbedMediaExtensions[] = {
    "3g2", "3gp", "aac", "ac3", "aif", "aifc", "aiff", "amr", "ape", "asf", "au", "avi", "caf",
    "dif", "divx", "dts", "dv", "dvr-ms", "eac3", "evo", "f4v", "flac", "flv", "gxf", "m1v",
    "m2a", "m2p", "m2t", "m2ts", "m2v", "m4a", "m4b", "m4v", "mk3d", "mka", "mkv", "mod", "mov",
    "mp2", "mp3", "mp4", "mpa", "mpe", "mpeg", "mpg", "mpv", "mts", "mxf", "nut", "oga", "ogg",
    "ogm", "ogv", "opus", "qt", "ra", "rm", "rmvb", "spx", "swf", "tod", "tp", "trp", "ts",
    "vob", "wav", "webm", "wma", "wmv", "wtv", "wv", "xvid", "y4m",
};

// clang-format on

bool isExcludedDemuxer(const char *name)
{
    if (MediaEngine::isStillPictureDemuxer(QString::fromLatin1(name)))
        return true;
    // A demuxer name may list aliases ("mov,mp4,m4a,3gp,3g2,mj2").
    const QStringList names = QString::fromLatin1(name).split(QLatin1Char(','));
    for (const QString &n : names) {
        for (const char *excluded : kExcludedDemuxers) {
            if (n == QLatin1String(excluded))
                return true;
        }
    }
    return false;
}

} // namespace

XqFileInputFilter::XqFileInputFilter()
{
    void *opaque = nullptr;
    while (const AVInputFormat *demuxer = av_demuxer_iterate(&opaque)) {
        if (!demuxer->extensions || isExcludedDemuxer(demuxer->name))
            continue;
        const QStringList extensions
            = QString::fromLatin1(demuxer->extensions).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &ext : extensions)
            m_extensions.insert(ext.trimmed().toLower());
    }
    for (const char *ext : kProbedMediaExtensions)
        m_extensions.insert(QString::fromLatin1(ext));
    for (const char *ext : kExcludedExtensions)
        m_extensions.remove(QString::fromLatin1(ext));
    m_extensions.remove(QString());
    m_extensions.insert(QStringLiteral("cue"));
}

XqFileInputFilter::~XqFileInputFilter() = default;

bool XqFileInputFilter::isInputFileExtSupported(const QString &ext) const
{
    if (ext.isEmpty())
        return false;
    return m_extensions.contains(ext.toLower());
}

QStringList XqFileInputFilter::supportedExtensions() const
{
    QStringList list(m_extensions.cbegin(), m_extensions.cend());
    std::sort(list.begin(), list.end());
    return list;
}
