#include "xqloadbdthread.h"

#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqvideomodel.h"

#include <MediaEngine>
#include <bqproductinfo.h>
#include <xqlocalinput.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Playlists shorter than this are passed over before any probe.
constexpr double kShortestPlaylist = 10.0;

struct KeptPlaylist
{
    QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
    double duration = 0;
    QString id;
};

bool playlistDurationDescending(const KeptPlaylist &a, const KeptPlaylist &b)
{
    return a.duration > b.duration;
}

double mainDuration(XqVideoModelItem *item)
{
    const CIInput *input = item->input();
    return input && input->GetMainInput() ? input->GetMainInput()->mediaInfo.duration : 0;
}

bool itemDurationDescending(XqVideoModelItem *a, XqVideoModelItem *b)
{
    return mainDuration(a) > mainDuration(b);
}

XqDiscStream discStream(const QXQBDInfoWrapper::StreamInfo_s &s)
{
    return {s.id, QByteArray(s.codec, int(qstrnlen(s.codec, sizeof s.codec))),
            QByteArray(s.language, int(qstrnlen(s.language, sizeof s.language)))};
}

template<typename Get> QList<XqDiscStream> collect(int count, Get get)
{
    QList<XqDiscStream> streams;
    for (int s = 0; s < count; ++s) {
        QXQBDInfoWrapper::StreamInfo_s info;
        if (get(s, &info))
            streams.append(discStream(info));
    }
    return streams;
}

} // namespace

// One probe of a playlist or stream file.
struct XqLoadBDThread::Probe
{
    AVFileMediaInfo info;
    QImage picture;
    bool hasPicture = false;
};

XqLoadBDThread::XqLoadBDThread()
    : XqLoaderThread(nullptr)
    , reader(new QXQBDInfoWrapper(nullptr))
{
    registerMetaTypes();
}

XqLoadBDThread::~XqLoadBDThread()
{
    qDeleteAll(playlist3DItems);
    qDeleteAll(bdFile3DItems);
    delete reader;
}

void XqLoadBDThread::registerMetaTypes()
{
    qRegisterMetaType<XqBDItem *>("XqBDItem*");
    qRegisterMetaType<QList<XqVideoModelItem *> *>("QList<XqVideoModelItem*>*");
}

void XqLoadBDThread::setLoadParam(const QString &name, const QString &path, int mode,
                                  XqVideoModel *newModel, bool newFlag,
                                  const QModelIndex &newProfileIndex)
{
    givenName = name;
    bdPath = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (bdPath.endsWith(QLatin1Char('/')))
        bdPath.chop(1);
    bdName = givenName.isEmpty() ? bdPath.section(QLatin1Char('/'), -1) : givenName;
    model = newModel;
    flag = newFlag;
    profileIndex = newProfileIndex;
    loadMode = mode;
    succeeded = true;
    newVersion = false;
    snapshot = XqLoadSnapshot::take(model ? model->profileModel() : nullptr, {profileIndex}, false);
}

QString XqLoadBDThread::resultMessage() const
{
    if (succeeded)
        return tr("Succeed.");
    return resultMessageText.isEmpty() ? tr("Fail to load Blu-ray.") : resultMessageText;
}

void XqLoadBDThread::userCanceled()
{
    cancel.store(true);
}

void XqLoadBDThread::fail(const QString &message)
{
    succeeded = false;
    resultMessageText = message;
}

int XqLoadBDThread::fileNumber(const QString &fileName)
{
    bool ok = false;
    const int number = fileName.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
    return ok && number >= 0 ? number : -1;
}

QString XqLoadBDThread::inputNameOf(const QString &scheme, int number) const
{
    // One pass over the pattern: a "%1" in the disc path is not filled again.
    return QStringLiteral("%1%2/%3").arg(scheme, bdPath, QString::number(number));
}

bool XqLoadBDThread::is3DStreamFile(const QString &discPath, const QString &fileName)
{
    QString folder = discPath + QStringLiteral("/BDMV");
    if (!QFileInfo(folder).isDir())
        folder = discPath + QStringLiteral("/BDAV");
    return QFileInfo(QStringLiteral("%1/STREAM/SSIF/%2.ssif")
                         .arg(folder, fileName.section(QLatin1Char('.'), 0, 0)))
        .isFile();
}

QList<XqDiscStream> XqLoadBDThread::playlistAudioStreams(QXQBDInfoWrapper *reader,
                                                         QXQBDInfoWrapper::PlaylistHandle handle)
{
    return collect(reader->getPlaylistAudioStreamCount(handle),
                   [&](int s, QXQBDInfoWrapper::StreamInfo_s *info) {
                       return reader->getPlaylistAudioStreamInfo(handle, s, info);
                   });
}

QList<XqDiscStream> XqLoadBDThread::playlistSubtitleStreams(QXQBDInfoWrapper *reader,
                                                            QXQBDInfoWrapper::PlaylistHandle handle)
{
    return collect(reader->getPlaylistSubtitleStreamCount(handle),
                   [&](int s, QXQBDInfoWrapper::StreamInfo_s *info) {
                       return reader->getPlaylistSubtitleStreamInfo(handle, s, info);
                   });
}

QList<XqDiscStream> XqLoadBDThread::bdFileAudioStreams(QXQBDInfoWrapper *reader)
{
    return collect(reader->getBDFileAudioStreamCount(),
                   [&](int s, QXQBDInfoWrapper::StreamInfo_s *info) {
                       return reader->getBDFileAudioStreamInfo(s, info);
                   });
}

QList<XqDiscStream> XqLoadBDThread::bdFileSubtitleStreams(QXQBDInfoWrapper *reader)
{
    return collect(reader->getBDFileSubtitleStreamCount(),
                   [&](int s, QXQBDInfoWrapper::StreamInfo_s *info) {
                       return reader->getBDFileSubtitleStreamInfo(s, info);
                   });
}

// ---- the run ------------------------------------------------------------------------

void XqLoadBDThread::run()
{
    if (isStopping() || !model)
        return;
    encrypted = reader->isBDEncrypted(bdPath);
    if (isStopping())
        return;

    // The disc node stays on this thread until it goes out with the first delivery.
    discNode = new XqBDItem(model, nullptr);
    discNode->setName(bdName);
    discNode->setDiscPath(QDir::toNativeSeparators(bdPath));
    discNodeMade(discNode);
    qDeleteAll(playlist3DItems);
    playlist3DItems.clear();
    qDeleteAll(bdFile3DItems);
    bdFile3DItems.clear();
    showThumbnails = BqProductInfo::instance()->isSwitchOn(QStringLiteral("isShowBDThumbnail"));
    const bool load3D = BqProductInfo::instance()->isSwitchOn(QStringLiteral("enable3DInput"));

    bool handedOver = true;
    if (loadMode == 1) {
        loadPlaylists(true, load3D);
        if (!playlist3DItems.isEmpty())
            handedOver = deliverItems(playlist3DItems);
    } else {
        loadStreamFiles(true, load3D);
        if (!bdFile3DItems.isEmpty()) {
            std::stable_sort(bdFile3DItems.begin(), bdFile3DItems.end(), itemDurationDescending);
            handedOver = deliverItems(bdFile3DItems);
        }
    }
    qDeleteAll(playlist3DItems);
    playlist3DItems.clear();
    qDeleteAll(bdFile3DItems);
    bdFile3DItems.clear();

    if (!delivered) {
        if (cancel.load())
            fail(tr("User canceled."));
        else if (succeeded) {
            fail(loadMode == 1
                     ? tr("Failed to load Blu-ray playlist. It may be a new Blu-ray version.")
                     : tr("Failed to load the Blu-ray file. It may be a new Blu-ray version."));
            newVersion = true;
        }
    }

    // Whether the disc reads at all, asked after every run: a drive that cannot read it
    // makes every other failure look like a damaged or newer disc.
    if (handedOver && !isCancelRequested() && (!readsWell() || !deliver.load())) {
        succeeded = false;
        newVersion = false;
        resultMessageText = tr("Can not read Blu-ray Drive correctly, load Blu-ray Failed.\nPlease "
                               "check your Blu-ray Drive and make sure your computer can "
                               "identify it, then load again.");
        // A node that went out with a delivery is the model's already; one that did not goes
        // to the model too, which deletes it.
        if (delivered || readyForHandOver(discNode)) {
            emit BDLost(discNode);
            discNode = nullptr;
        }
    }
    // A run that delivered nothing leaves its node to no one.
    if (!delivered)
        delete discNode;
    discNode = nullptr;
}

QString XqLoadBDThread::streamFolder() const
{
    for (const char *folder : {"/BDMV/STREAM", "/BDAV/STREAM"}) {
        const QString path = bdPath + QLatin1String(folder);
        if (QFileInfo(path).isDir())
            return path;
    }
    return QString();
}

bool XqLoadBDThread::readsWell() const
{
    const QString folder = streamFolder();
    if (folder.isEmpty())
        return false;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.m2ts")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        XqLocalFile opened;
        if (opened.open(folder + QLatin1Char('/') + file) == 0)
            return true;
    }
    return false;
}

bool XqLoadBDThread::deliverItems(QList<XqVideoModelItem *> &items)
{
    if (!deliver.load()) {
        qDeleteAll(items);
        items.clear();
        return true;
    }
    const bool first = !delivered;
    bool ready = !first || readyForHandOver(discNode);
    for (XqVideoModelItem *item : std::as_const(items))
        ready = ready && readyForHandOver(item);
    if (!ready) {
        // The model is going away: nothing more goes out.
        qDeleteAll(items);
        items.clear();
        return false;
    }
    delivered = true;
    emit LoadedBDItems(loadMode, discNode, &items, bdPath, first);
    // From here on the items are the model's (or were deleted by it).
    items.clear();
    return true;
}

bool XqLoadBDThread::probe(const QString &path, bool thumbnail, Probe *result)
{
    if (thumbnail)
        return QXQPreviewWrapper::GetFileInfoAndThumbnail(path, &result->info, QSize(160, 120),
                                                          result->picture, result->hasPicture);
    result->hasPicture = false;
    return QXQPreviewWrapper::GetFileInfo(path, &result->info);
}

XqBDMediaItem *XqLoadBDThread::makeItem(const QString &path, Probe &probe,
                                        const QList<XqDiscStream> &listedAudio,
                                        const QList<XqDiscStream> &listedSubtitles)
{
    const QList<XqDiscStream> audio = XqDiscStreams::keepAudio(&probe.info, listedAudio);
    const QList<XqDiscStream> subtitles
        = XqDiscStreams::keepSubtitles(&probe.info, listedSubtitles);
    const XqLoadSnapshot::Profile &entry = snapshot.profiles.constFirst();
    const XqProfileItem *profile = entry.found ? &entry.profile : nullptr;
    auto *item = new XqBDMediaItem(model, nullptr);
    if (!item->initMediaData(bdName, path, profile ? entry.index : QModelIndex(), &probe.info,
                             probe.picture, probe.hasPicture, profile)) {
        delete item;
        return nullptr;
    }
    XqDiscStreams::fillTrackMaps(item, audio, subtitles);
    return item;
}

// ---- playlists ----------------------------------------------------------------------

void XqLoadBDThread::loadPlaylists(bool load2D, bool load3D)
{
    if (!reader->openBDDisc(bdPath)) {
        fail(tr("Failed to load Blu-ray."));
        return;
    }
    if (isStopping())
        return;
    const int count = reader->getPlaylistCount();
    if (count < 1) {
        fail(tr("No valid playlist found."));
        return;
    }
    QList<KeptPlaylist> kept;
    for (int i = 0; i < count && !isStopping(); ++i) {
        const QString id = reader->getPlaylistID(i);
        QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
        if (!reader->openPlaylist(id, handle))
            continue;
        emit BDParserInfo(tr("Analyzing playlist %1    ( Finished: %2 / Total: %3 )")
                              .arg(id, QString::number(i), QString::number(count)));
        const double duration = reader->getPlaylistDuration(handle);
        if (duration < kShortestPlaylist) {
            reader->closePlaylist(handle);
            continue;
        }
        kept.append({handle, duration, id});
    }
    std::stable_sort(kept.begin(), kept.end(), playlistDurationDescending);

    for (int k = 0; k < kept.size() && !isStopping(); ++k) {
        const KeptPlaylist &playlist = kept.at(k);
        emit BDParserInfo(tr("Loading playlist %1    ( Finished: %2 / Total: %3 )")
                              .arg(playlist.id, QString::number(k), QString::number(kept.size())));
        const int number = fileNumber(playlist.id);
        QImage picture;
        if (load2D)
            createPlaylistItem(playlist.handle, number, showThumbnails, &picture);
        if (load3D && reader->getPlaylistHas3D(playlist.handle)
            && create3DPlaylistItem(playlist.handle, number, load2D ? false : showThumbnails) == 1
            && load2D && !picture.isNull()) {
            // The 3D form shows the picture its 2D probe made.
            XqVideoModelItem *threeD = playlist3DItems.last();
            threeD->setThumbnail(picture);
            threeD->setDecorationThumbnail(picture);
        }
    }
    for (const KeptPlaylist &playlist : std::as_const(kept))
        reader->closePlaylist(playlist.handle);
}

int XqLoadBDThread::createPlaylistItem(QXQBDInfoWrapper::PlaylistHandle handle, int number,
                                       bool showThumbnail, QImage *picture)
{
    const QString path = inputNameOf(QStringLiteral("ubd:"), number);
    Probe probed;
    if (!probe(path, showThumbnail, &probed))
        return -1;
    *picture = probed.picture;
    const bool hasVideo
        = reader->getPlaylistVideoStreamCount(handle) != 0 && probed.info.videoCount > 0;
    const bool hasAudio
        = reader->getPlaylistAudioStreamCount(handle) != 0 && probed.info.audioCount > 0;
    if (int(probed.info.duration) <= 0 || (!hasVideo && !hasAudio))
        return 0;
    XqBDMediaItem *item = makeItem(path, probed, playlistAudioStreams(reader, handle),
                                   playlistSubtitleStreams(reader, handle));
    if (!item)
        return 0;
    QList<XqVideoModelItem *> one {item};
    deliverItems(one);
    return 1;
}

int XqLoadBDThread::create3DPlaylistItem(QXQBDInfoWrapper::PlaylistHandle handle, int number,
                                         bool useThumbnail)
{
    const QString path = inputNameOf(QStringLiteral("ubd3d:"), number);
    Probe probed;
    if (!probe(path, useThumbnail, &probed))
        return -1;
    const bool hasVideo
        = reader->getPlaylistVideoStreamCount(handle) != 0 && probed.info.videoCount > 0;
    if (!hasVideo || int(probed.info.duration) <= 0)
        return 0;
    XqBDMediaItem *item = makeItem(path, probed, playlistAudioStreams(reader, handle),
                                   playlistSubtitleStreams(reader, handle));
    if (!item)
        return 0;
    playlist3DItems.append(item);
    return 1;
}

// ---- stream files -------------------------------------------------------------------

void XqLoadBDThread::loadStreamFiles(bool load2D, bool load3D)
{
    const QString folder = streamFolder();
    if (folder.isEmpty()) {
        fail(tr("Invalid folder."));
        return;
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.m2ts")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) {
        fail(tr("No valid file found."));
        return;
    }
    for (int i = 0; i < files.size() && !isStopping(); ++i) {
        emit BDParserInfo((load2D ? tr("Loading file %1    ( Finished: %2 / Total: %3 )")
                                  : tr("Analyzing 3D file %1    ( Finished: %2 / Total: %3 )"))
                              .arg(files.at(i), QString::number(i), QString::number(files.size())));
        createStreamFileItems(files.at(i), showThumbnails, load2D, load3D);
    }
}

int XqLoadBDThread::createStreamFileItems(const QString &fileName, bool showThumbnail, bool load2D,
                                          bool load3D)
{
    if (!load2D && !load3D)
        return 0;
    const bool has3D = is3DStreamFile(bdPath, fileName);
    if (load3D && !load2D && !has3D)
        return 0;
    const int number = fileNumber(fileName);
    if (number < 0)
        return 0;

    if (load2D) {
        const QString path = inputNameOf(QStringLiteral("ubf:"), number);
        Probe probed;
        if (!probe(path, showThumbnail, &probed) || !reader->openBDFile(bdPath, fileName))
            return -1;
        const bool hasVideo
            = reader->getBDFileVideoStreamCount() != 0 && probed.info.videoCount > 0;
        const bool hasAudio
            = reader->getBDFileAudioStreamCount() != 0 && probed.info.audioCount > 0;
        if (int(probed.info.duration) <= 0 || (!hasVideo && !hasAudio)) {
            reader->closeBDFile();
            return 0;
        }
        if (XqBDMediaItem *item
            = makeItem(path, probed, bdFileAudioStreams(reader), bdFileSubtitleStreams(reader))) {
            QList<XqVideoModelItem *> one {item};
            deliverItems(one);
        }
    }

    if (load3D && has3D) {
        const QString path = inputNameOf(QStringLiteral("ubf3d:"), number);
        Probe probed;
        if (!probe(path, showThumbnail, &probed) || !reader->openBDFile(bdPath, fileName)) {
            reader->closeBDFile();
            return -1;
        }
        const bool hasVideo
            = reader->getBDFileVideoStreamCount() != 0 && probed.info.videoCount > 0;
        if (!hasVideo || int(probed.info.duration) <= 0) {
            reader->closeBDFile();
            return 0;
        }
        if (XqBDMediaItem *item
            = makeItem(path, probed, bdFileAudioStreams(reader), bdFileSubtitleStreams(reader)))
            bdFile3DItems.append(item);
    }
    reader->closeBDFile();
    return 1;
}
