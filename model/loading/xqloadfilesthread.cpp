#include "xqloadfilesthread.h"

#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqmediainputitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"

#include <MediaEngine>
#include <XqProfile>
#include <bqproductinfo.h>
#include <qxqcueinfowrapper.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <deque>

namespace {
// As many workers as the machine has cores besides the one of the GUI thread, which
// places the rows, within a bound past which the disk and the hand-over set the pace.
int defaultLookAheadWorkers()
{
    return qBound(2, QThread::idealThreadCount() - 1, 8);
}

std::atomic<int> lookAheadWorkerCount {defaultLookAheadWorkers()};

bool switchOn(const char *key)
{
    return BqProductInfo::isSwitchText(
        BqProductInfo::instance()->extendParam(QLatin1String(key), QString()));
}
} // namespace

// ---- look-ahead --------------------------------------------------------------------

// The outcome of probing one file: checkFileInfo's answer with its record and picture.
struct XqLoadFilesThread::Probe
{
    bool ok = false;
    QString error;
    AVFileMediaInfo info;
    QImage picture;
    bool hasPicture = false;
};

// Probes planned files on a small pool of worker threads, a bounded number ahead of the
// walk. The walk takes the results in the order it planned them; a file it asks for
// that is not at the head of the plan is probed by the walk itself. Only the files
// handed to the pool hold a job; the rest of the plan is a list of names.
class XqLoadFilesThread::LookAhead
{
public:
    LookAhead(const XqLoadFilesThread *loader, bool requireAudio, int workers)
        : m_loader(loader)
        , m_requireAudio(requireAudio)
        , m_window(size_t(workers) * 3)
    {
        m_pool.setMaxThreadCount(workers);
    }

    ~LookAhead()
    {
        for (const std::shared_ptr<Job> &job : m_queued)
            job->skip.store(true);
        m_pool.clear();
        m_pool.waitForDone();
    }

    void plan(const QStringList &files)
    {
        for (const QString &file : files)
            m_pending.push_back(file);
        fill();
    }

    // True with the result when path is next in the plan.
    bool take(const QString &path, Probe &result)
    {
        // The walk asks for planned files in plan order, so a planned file is at the
        // head; only the few entries skipped since (a file that changed in between) are
        // looked past and dropped. An unplanned path leaves the plan as it is.
        const size_t total = m_queued.size() + m_pending.size();
        size_t match = 0;
        while (match < total && match < 8 && entryPath(match) != path)
            ++match;
        if (match >= total || entryPath(match) != path)
            return false;
        for (size_t i = 0; i < match; ++i)
            dropHead();

        if (!m_queued.empty()) {
            std::shared_ptr<Job> job = m_queued.front();
            m_queued.pop_front();
            QMutexLocker lock(&job->mutex);
            while (!job->done)
                job->finished.wait(&job->mutex);
            result = std::move(job->result);
        } else {
            // Not handed to a worker yet: probing it here is as quick as waiting.
            m_pending.pop_front();
            result.ok = m_loader->checkFileInfo(path, result.error, m_requireAudio, &result.info,
                                                result.picture, result.hasPicture);
        }
        fill();
        return true;
    }

private:
    struct Job
    {
        explicit Job(const QString &file)
            : path(file)
        { }
        const QString path;
        std::atomic<bool> skip {false};
        QMutex mutex;
        QWaitCondition finished;
        bool done = false;
        Probe result;
    };

    const QString &entryPath(size_t i) const
    {
        return i < m_queued.size() ? m_queued[i]->path : m_pending[i - m_queued.size()];
    }

    void dropHead()
    {
        if (!m_queued.empty()) {
            m_queued.front()->skip.store(true);
            m_queued.pop_front();
        } else {
            m_pending.pop_front();
        }
    }

    void fill()
    {
        while (m_queued.size() < m_window && !m_pending.empty()) {
            auto job = std::make_shared<Job>(m_pending.front());
            m_pending.pop_front();
            m_queued.push_back(job);
            const XqLoadFilesThread *loader = m_loader;
            const bool requireAudio = m_requireAudio;
            m_pool.start([job, loader, requireAudio]() {
                Probe probe;
                if (!job->skip.load())
                    probe.ok = loader->checkFileInfo(job->path, probe.error, requireAudio,
                                                     &probe.info, probe.picture, probe.hasPicture);
                QMutexLocker lock(&job->mutex);
                job->result = std::move(probe);
                job->done = true;
                job->finished.wakeAll();
            });
        }
    }

    const XqLoadFilesThread *m_loader;
    const bool m_requireAudio;
    const size_t m_window;
    std::deque<std::shared_ptr<Job>> m_queued; // handed to the pool, in plan order
    std::deque<QString> m_pending; // the rest of the plan
    QThreadPool m_pool;
};

// ---- set-up ------------------------------------------------------------------------

XqLoadFilesThread::XqLoadFilesThread(QObject *parent)
    : XqLoaderThread(parent)
{
    registerMetaTypes();
}

XqLoadFilesThread::~XqLoadFilesThread()
{
    // The look-ahead lives only inside run(); nothing is left here once run() returned.
}

void XqLoadFilesThread::registerMetaTypes()
{
    qRegisterMetaType<XqVideoItem *>("XqVideoItem*");
    qRegisterMetaType<XqCUEItem *>("XqCUEItem*");
    qRegisterMetaType<XqCUEMediaItem *>("XqCUEMediaItem*");
}

void XqLoadFilesThread::setLoadParam(QStringList newPaths, bool newRequireAudio,
                                     const QSize &newThumbnailSize, XqFileInputFilter *newFilter,
                                     XqVideoModel *newModel,
                                     const QList<QModelIndex> &newProfileIndexes,
                                     bool newSplitVariants)
{
    paths = newPaths;
    requireAudio = newRequireAudio;
    thumbnailSize = newThumbnailSize;
    filter = newFilter;
    model = newModel;
    profileIndexes = newProfileIndexes;
    splitVariants = newSplitVariants;
    // Called on the model's thread: what the walk needs of the model is copied now.
    m_snapshot = XqLoadSnapshot::take(model ? model->profileModel() : nullptr, profileIndexes,
                                      model && model->outputNameWithProfileName());
    setReceiverThread(model ? model->thread() : nullptr);
}

void XqLoadFilesThread::setUserCanceled()
{
    canceled.store(true);
}

void XqLoadFilesThread::setLookAheadWorkers(int workers)
{
    lookAheadWorkerCount.store(qBound(0, workers, 16));
}

int XqLoadFilesThread::lookAheadWorkers()
{
    return lookAheadWorkerCount.load();
}

bool XqLoadFilesThread::isStopping() const
{
    return canceled.load() || isCancelRequested();
}

bool XqLoadFilesThread::isCUEFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0;
}

bool XqLoadFilesThread::isMXFFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("mxf"), Qt::CaseInsensitive) == 0;
}

bool XqLoadFilesThread::isCUEFileSupported()
{
    return !switchOn("isCUEFileUnsupported");
}

bool XqLoadFilesThread::mustHaveVideoStream()
{
    return switchOn("isMustHaveVideoStream");
}

bool XqLoadFilesThread::isAppleName(const QString &path)
{
    return path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive);
}

QFileInfoList XqLoadFilesThread::folderEntries(const QString &folder)
{
    const QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase | QDir::DirsLast);
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const QFileInfo &entry) { return entry.isSymLink() && entry.isDir(); }),
        entries.end());
    return entries;
}

QString XqLoadFilesThread::filterExtension(const QString &path)
{
    if (isAppleName(path)) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? path : path.mid(dot + 1);
    }
    return QFileInfo(path).suffix();
}

// ---- the walk ----------------------------------------------------------------------

void XqLoadFilesThread::run()
{
    const int workers = lookAheadWorkerCount.load();
    if (workers > 0) {
        m_lookAhead = std::make_unique<LookAhead>(this, requireAudio, workers);
        // The whole walk is planned at once, so that folders of a file or two (a camera's
        // card each) are probed ahead as well as one large folder.
        QStringList plan;
        planWalk(paths, plan);
        planLookAhead(plan);
    }
    loadPaths(paths);
    m_lookAhead.reset();
}

void XqLoadFilesThread::planWalk(const QStringList &entries, QStringList &plan) const
{
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        if (info.isDir())
            planFolder(entry, plan);
        else if (isLookAheadCandidate(info))
            plan << entry;
        if (isStopping())
            return;
    }
}

void XqLoadFilesThread::planFolder(const QString &folder, QStringList &plan) const
{
    // In the walk's order: the folder's entries as listed, each folder in its place.
    const QFileInfoList entries = folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            planFolder(entry.absoluteFilePath(), plan);
        else if (isLookAheadCandidate(entry))
            plan << entry.absoluteFilePath();
        if (isStopping())
            return;
    }
}

void XqLoadFilesThread::loadPaths(QStringList entries)
{
    for (const QString &entry : std::as_const(entries)) {
        const QFileInfo info(entry);
        if (info.isDir())
            loadDirFiles(entry, requireAudio);
        else if (info.isFile() || isAppleName(entry))
            loadSingleFile(entry, requireAudio);
        if (isStopping())
            break;
    }
}

bool XqLoadFilesThread::loadDirFiles(const QString &folder, bool requireAudioStream)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QFileInfoList entries = folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (!loadDirFiles(entry.absoluteFilePath(), requireAudioStream))
                return false;
        } else {
            loadSingleFile(entry.absoluteFilePath(), requireAudioStream);
        }
        if (isStopping())
            return false;
    }
    return true;
}

bool XqLoadFilesThread::isLookAheadCandidate(const QFileInfo &entry) const
{
    if (!entry.isFile() || isCUEFile(entry.filePath()))
        return false;
    return !filter || filter->isInputFileExtSupported(entry.suffix());
}

void XqLoadFilesThread::planLookAhead(const QStringList &files)
{
    if (m_lookAhead && !files.isEmpty())
        m_lookAhead->plan(files);
}

void XqLoadFilesThread::probe(const QString &path, bool requireAudioStream, Probe &result)
{
    if (m_lookAhead && requireAudioStream == requireAudio && m_lookAhead->take(path, result))
        return;
    result.ok = checkFileInfo(path, result.error, requireAudioStream, &result.info, result.picture,
                              result.hasPicture);
}

void XqLoadFilesThread::loadSingleFile(const QString &path, bool requireAudioStream)
{
    if (isCancelRequested())
        return;
    emit startLoadSingleFile(path);

    if (filter && !filter->isInputFileExtSupported(filterExtension(path))) {
        handOver(path, false, tr("Unsupported file formats."), nullptr);
        return;
    }

    if (isCUEFile(path)) {
        if (!isCUEFileSupported()) {
            handOver(path, false, tr("Unsupported file formats."), nullptr);
            return;
        }
        for (const XqLoadSnapshot::Profile &entry : std::as_const(m_snapshot.profiles)) {
            QString error;
            XqCUEItem *sheet = nullptr;
            if (!loadCUEFile(path, error, requireAudioStream, entry.index, &sheet)) {
                if (!isCancelRequested())
                    handOver(path, false, error, nullptr);
                return;
            }
            if (isCancelRequested())
                return;
        }
        return;
    }

    Probe result;
    probe(path, requireAudioStream, result);
    QString error = result.error;
    bool accepted = result.ok;
    if (accepted && mustHaveVideoStream() && result.info.videoCount <= 0) {
        accepted = false;
        error = tr("Unsupported file formats.");
    }
    if (result.info.flags & AVFileMedia_DRM) {
        accepted = false;
        error = tr("DRM protected.");
    }
    if (!accepted) {
        handOver(path, false, error, nullptr);
        return;
    }

    QString companionError;
    const QList<CIInputFile *> companions
        = gatherCompanions(path, requireAudioStream, companionError);
    makeRows(path, result, companions, companionError);
    // Records that no row took are freed; those held by rows stay with them.
    for (CIInputFile *companion : companions) {
        CIInputFile *record = companion;
        destroyInputFile(&record);
    }
}

bool XqLoadFilesThread::checkFileInfo(const QString &path, QString &error, bool requireAudioStream,
                                      AVFileMediaInfo *info, QImage &thumbnail,
                                      bool &hasThumbnail) const
{
    error.clear();
    if (!QFile::exists(path) && !isAppleName(path)) {
        error = tr("File doesn't exist.");
        return false;
    }
    // A name too long for the input record cannot be loaded: refused here, once for the
    // file, before any of its rows is made.
    if (!XqMediaInputItem::fitsInputRecord(path)
        || !QXQPreviewWrapper::GetFileInfoAndThumbnail(path, info, thumbnailSize, thumbnail,
                                                       hasThumbnail)) {
        error = tr("Failed to load file.");
        return false;
    }
    // A picture under a media file's name is refused as the filter refuses pictures.
    if (info->flags & AVFileMedia_StillPicture) {
        error = tr("Unsupported file formats.");
        return false;
    }
    if (info->videoCount <= 0 && info->audioCount <= 0) {
        error = tr("No video and audio found.");
        return false;
    }
    if (requireAudioStream && info->audioCount <= 0) {
        error = tr("No audio found.");
        return false;
    }
    if (info->videoCount > 0
        && (info->videoStreams[0].width < 16 || info->videoStreams[0].height < 16)) {
        error = tr("Video width or height is less than 16.");
        return false;
    }
    return true;
}

// ---- companions and rows -----------------------------------------------------------

QList<CIInputFile *> XqLoadFilesThread::gatherCompanions(const QString &path,
                                                         bool requireAudioStream,
                                                         QString &error) const
{
    QList<CIInputFile *> companions;
    if (!isMXFFile(path))
        return companions;
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);

    QString folder = file.path();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    const QString ownName = slash < 0 ? folder : folder.mid(slash);
    if (!ownName.contains(QLatin1String("VIDEO")))
        return companions;

    const QString audioFolder = file.path() + QLatin1String("/../AUDIO");
    if (!QFileInfo(audioFolder).isDir())
        return companions;
    const QFileInfoList entries
        = QDir(audioFolder)
              .entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Type);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().contains(baseName))
            continue;
        AVFileMediaInfo info;
        QImage picture;
        bool hasPicture = false;
        QString entryError;
        if (!checkFileInfo(entry.absoluteFilePath(), entryError, requireAudioStream, &info, picture,
                           hasPicture)) {
            error = entryError;
            continue;
        }
        CIInputFile *companion = createInputFile(CIFileType_Companion);
        // A name that does not fit the record is left out rather than cut into another
        // path.
        if (!companion->setPath(entry.absoluteFilePath())) {
            destroyInputFile(&companion);
            continue;
        }
        companion->mediaInfo = info;
        companions << companion;
    }
    return companions;
}

void XqLoadFilesThread::makeRows(const QString &path, const Probe &probe,
                                 const QList<CIInputFile *> &companions, const QString &error)
{
    for (const XqLoadSnapshot::Profile &entry : std::as_const(m_snapshot.profiles)) {
        if (isCancelRequested())
            return;
        if (!splitVariants || !entry.found) {
            makeRow(path, entry, probe, companions, error);
            continue;
        }
        // Each variant is a copy of the profile with that codec pair.
        XqProfileItem variant = entry.profile;
        const QStringList videoVariants
            = XqProfileItem::codecVariantNames(entry.profile.videoCodecVariants());
        const QStringList audioVariants
            = XqProfileItem::codecVariantNames(entry.profile.audioCodecVariants());
        for (const QString &video : videoVariants) {
            for (const QString &audio : audioVariants) {
                if (isCancelRequested())
                    return;
                variant.setVideoCodecName(video);
                variant.setAudioCodecName(audio);
                XqVideoItem *row = buildRow(path, entry, probe, companions, &variant);
                if (row)
                    handOver(path, true, error, row);
            }
        }
    }
}

XqVideoItem *XqLoadFilesThread::buildRow(const QString &path, const XqLoadSnapshot::Profile &entry,
                                         const Probe &probe, const QList<CIInputFile *> &companions,
                                         const XqProfileItem *variant) const
{
    auto *row = new XqVideoItem(model, nullptr);
    row->setOutputNameWithProfileName(m_snapshot.outputNameWithProfileName);
    // An index that named no profile gives a row without one, as the model's own lookup
    // would; the model is not asked from here.
    const XqProfileItem *profile = variant ? variant : (entry.found ? &entry.profile : nullptr);
    if (!row->setLoadedFile(path, entry.found ? entry.index : QModelIndex(), probe.info,
                            probe.picture, probe.hasPicture, profile, &entry.name)) {
        delete row;
        return nullptr;
    }
    for (CIInputFile *companion : companions)
        row->input()->AddFile(companion, false);
    return row;
}

bool XqLoadFilesThread::makeRow(const QString &path, const XqLoadSnapshot::Profile &entry,
                                const Probe &probe, const QList<CIInputFile *> &companions,
                                const QString &error)
{
    XqVideoItem *row = buildRow(path, entry, probe, companions);
    return row && handOver(path, true, error, row);
}

const XqLoadSnapshot::Profile *XqLoadFilesThread::snapshotProfile(const QModelIndex &index) const
{
    for (const XqLoadSnapshot::Profile &entry : m_snapshot.profiles) {
        if (entry.index == index)
            return &entry;
    }
    return nullptr;
}

bool XqLoadFilesThread::handOver(const QString &path, bool ok, const QString &error,
                                 XqVideoItem *row)
{
    // Once the model is going away nothing more is handed over; the row never left
    // this thread, so it is deleted here.
    if (!readyForHandOver(row)) {
        delete row;
        return false;
    }
    emit loadFileResult(path, ok, error, row);
    return true;
}

// ---- CUE sheets --------------------------------------------------------------------

bool XqLoadFilesThread::loadCUEFile(const QString &cuePath, QString &error, bool requireAudioStream,
                                    const QModelIndex &profileIndex, XqCUEItem **sheetItem)
{
    const QFileInfo sheetInfo(cuePath);
    const QDir sheetFolder = sheetInfo.absoluteDir();
    auto reader = std::make_unique<QXQCUEInfoWrapper>(cuePath, nullptr);
    const XqLoadSnapshot::Profile *entry = snapshotProfile(profileIndex);
    const XqProfileItem *profile = entry && entry->found ? &entry->profile : nullptr;

    // The sheet node stays on this thread until its first track goes out, so that a
    // sheet without tracks is deleted by the thread that owns it.
    XqCUEItem *sheet = new XqCUEItem(model, nullptr);
    sheet->setName(sheetInfo.fileName());
    if (sheetItem)
        *sheetItem = sheet;

    QString rememberedFile;
    AVFileMediaInfo rememberedInfo;
    QImage rememberedPicture;
    bool rememberedHasPicture = false;
    int delivered = 0;

    const int trackCount = reader->getTrackNumber();
    for (int i = 0; i < trackCount; ++i) {
        if (isCancelRequested())
            break;
        QString trackFile = reader->getTrackFileName(i);
        if (QFileInfo(trackFile).isRelative())
            trackFile = sheetFolder.filePath(trackFile);
        if (!QFileInfo::exists(trackFile)) {
            const QStringList extensions = {QFileInfo(trackFile).suffix(), QStringLiteral("wav"),
                                            QStringLiteral("ape"), QStringLiteral("flac")};
            QString found;
            for (const QString &extension : extensions) {
                const QString candidate = sheetFolder.filePath(sheetInfo.completeBaseName()
                                                               + QLatin1Char('.') + extension);
                if (QFileInfo::exists(candidate)) {
                    found = candidate;
                    break;
                }
            }
            if (found.isEmpty())
                continue;
            trackFile = found;
        }

        if (trackFile != rememberedFile) {
            AVFileMediaInfo info;
            QImage picture;
            bool hasPicture = false;
            QString trackError;
            if (!checkFileInfo(trackFile, trackError, requireAudioStream, &info, picture,
                               hasPicture)
                || (info.flags & AVFileMedia_DRM)) {
                rememberedFile.clear();
                continue;
            }
            rememberedFile = trackFile;
            rememberedInfo = info;
            rememberedPicture = picture;
            rememberedHasPicture = hasPicture;
        }

        // A track lasts to the next track of the same file; the last track of a file
        // lasts to the end of the file as probed.
        const double length = reader->isLastTrackOfFile(i)
            ? rememberedInfo.duration - reader->getTrackLastLength(i)
            : double(reader->getTrackLength(i));
        AVFileMediaInfo trackInfo = rememberedInfo;
        trackInfo.duration = qMax(0.0, length);

        XqCUEMediaItem *track = new XqCUEMediaItem(model, nullptr);
        if (!track->initMediaData(reader->getTitlePerformer(i, 0), trackFile,
                                  profile ? profileIndex : QModelIndex(), &trackInfo,
                                  rememberedPicture, rememberedHasPicture, profile)) {
            delete track;
            continue;
        }
        if (CIInput *input = track->input()) {
            if (CIInputFile *main = input->GetMainInput())
                main->startOffset = double(reader->getTrackStart(i));
        }

        const bool first = delivered == 0;
        // The sheet goes with its first track; after that it belongs to the model.
        if ((first && !readyForHandOver(sheet)) || !readyForHandOver(track)) {
            delete track;
            break;
        }
        emit loadedCUEMediaFile(sheet, track, cuePath, first);
        ++delivered;
    }
    reader.reset();

    if (delivered == 0) {
        delete sheet;
        if (sheetItem)
            *sheetItem = nullptr;
        error = tr("No cue item added.");
        return false;
    }
    return true;
}
