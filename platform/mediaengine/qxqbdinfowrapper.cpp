#include "qxqbdinfowrapper.h"

// The disc reader on libbluray comes with the Blu-ray loading work; until
// then no disc or stream file opens.
struct QXQBDInfoWrapper::Disc
{
};

struct QXQBDInfoWrapper::Playlist
{
};

QXQBDInfoWrapper::QXQBDInfoWrapper(QObject *parent)
    : QObject(parent)
{ }

QXQBDInfoWrapper::~QXQBDInfoWrapper() = default;

bool QXQBDInfoWrapper::isBDEncrypted(const QString &)
{
    return false;
}

bool QXQBDInfoWrapper::openBDDisc(const QString &)
{
    return false;
}

int QXQBDInfoWrapper::getPlaylistCount() const
{
    return 0;
}

QString QXQBDInfoWrapper::getPlaylistID(int) const
{
    return QString();
}

bool QXQBDInfoWrapper::openPlaylist(const QString &, PlaylistHandle &handle)
{
    handle = nullptr;
    return false;
}

void QXQBDInfoWrapper::closePlaylist(PlaylistHandle handle)
{
    delete handle;
}

double QXQBDInfoWrapper::getPlaylistDuration(PlaylistHandle) const
{
    return 0;
}

bool QXQBDInfoWrapper::getPlaylistHas3D(PlaylistHandle) const
{
    return false;
}

int QXQBDInfoWrapper::getPlaylistVideoStreamCount(PlaylistHandle) const
{
    return 0;
}

int QXQBDInfoWrapper::getPlaylistAudioStreamCount(PlaylistHandle) const
{
    return 0;
}

int QXQBDInfoWrapper::getPlaylistSubtitleStreamCount(PlaylistHandle) const
{
    return 0;
}

bool QXQBDInfoWrapper::getPlaylistAudioStreamInfo(PlaylistHandle, int, StreamInfo_s *) const
{
    return false;
}

bool QXQBDInfoWrapper::getPlaylistSubtitleStreamInfo(PlaylistHandle, int, StreamInfo_s *) const
{
    return false;
}

bool QXQBDInfoWrapper::openBDFile(const QString &, const QString &)
{
    return false;
}

int QXQBDInfoWrapper::getBDFileVideoStreamCount() const
{
    return 0;
}

int QXQBDInfoWrapper::getBDFileAudioStreamCount() const
{
    return 0;
}

int QXQBDInfoWrapper::getBDFileSubtitleStreamCount() const
{
    return 0;
}

bool QXQBDInfoWrapper::getBDFileAudioStreamInfo(int, StreamInfo_s *) const
{
    return false;
}

bool QXQBDInfoWrapper::getBDFileSubtitleStreamInfo(int, StreamInfo_s *) const
{
    return false;
}

void QXQBDInfoWrapper::closeBDFile() { }

void QXQBDInfoWrapper::initBDCache(bool) { }

void QXQBDInfoWrapper::resetBDCache() { }
