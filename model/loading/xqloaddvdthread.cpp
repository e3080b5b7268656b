#include "xqloaddvdthread.h"

#include "xqdiscstreams.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqloadfilesthread.h"
#include "xqprobeahead.h"
#include "xqtextexport.h"
#include "xqvideomodel.h"

#include <MediaEngine>
#include <bqfileutils.h>
#include <bqproductinfo.h>
#include <bqresourcemgr.h>
#include <bqsettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTime>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

// Titles and parts shorter than this are left out.
constexpr double kShortest = 1.0;

QString logFile(const QString &folder)
{
    return folder + QStringLiteral("/Log.txt");
}

QString timeOfDay(qint64 milliseconds)
{
    return QTime(0, 0).addMSecs(int(milliseconds)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

// The file name of an IFO path, whatever its separators.
QString ifoFileName(const QString &path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

// The number of "VTS_%d_0.IFO" in the file name of an IFO path; 0 when it is no title set's.
int titleSetNumber(const QString &fileName)
{
    int number = 0;
    char rest = 0;
    const QByteArray name = fileName.toLatin1();
    if (std::sscanf(name.constData(), "VTS_%d_0.IFO%c", &number, &rest) != 1)
        return 0;
    return number > 0 ? number : 0;
}

} // namespace

bool dvdTitleLogLessThan(const DVDTitleLog &left, const DVDTitleLog &right)
{
    return left.seconds < right.seconds;
}

XqLoadDVDThread::XqLoadDVDThread(XqVideoModel *model)
    : XqLoaderThread(model)
    , testFolder(BqResourceMgr::instance()->testOutputDir())
{
    loggingOn = !testFolder.isEmpty() && QFileInfo(testFolder).isDir();
    registerMetaTypes();
}

XqLoadDVDThread::~XqLoadDVDThread()
{
    if (!logTimer || !loggingOn)
        return;
    // The time the run took goes after what the run wrote.
    QStringList lines;
    QFile existing(logFile(testFolder));
    if (existing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        lines = QString::fromLocal8Bit(existing.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    lines << QStringLiteral("Time used: %1").arg(timeOfDay(logTimer->elapsed()));
    XqTextExport::writeLines(logFile(testFolder), lines);
}

void XqLoadDVDThread::registerMetaTypes()
{
    qRegisterMetaType<XqDVDItem *>("XqDVDItem*");
    qRegisterMetaType<XqDVDTitleItem *>("XqDVDTitleItem*");
}

void XqLoadDVDThread::setLoadParam(const QString &root, int newParseMode, const QStringList &ifos,
                                   QXQDVDInfoWrapper *newReader, XqVideoModel *newModel, bool,
                                   const QModelIndex &newProfileIndex)
{
    dvdRoot = root;
    parseMode = newParseMode;
    ifoList = ifos;
    reader = newReader;
    model = newModel;
    profileIndex = newProfileIndex;
    snapshot = XqLoadSnapshot::take(model ? model->profileModel() : nullptr, {profileIndex}, false);
}

QString XqLoadDVDThread::resultMessage() const
{
    if (succeeded)
        return tr("Succeed.");
    return resultMessageText.isEmpty() ? tr("Fail to load DVD.") : resultMessageText;
}

QString XqLoadDVDThread::audioCodingName(int codingType)
{
    switch (codingType) {
    case 0:
        return QStringLiteral("NONE");
    case 1:
        return QStringLiteral("AC3");
    case 2:
        return QStringLiteral("MPEG1");
    case 3:
        return QStringLiteral("MPEG2");
    case 4:
        return QStringLiteral("LPCM");
    case 5:
        return QStringLiteral("DTS");
    default:
        return QStringLiteral("N/A");
    }
}

void XqLoadDVDThread::userCanceled()
{
    cancel.store(true);
    if (reader)
        reader->setUserCanceled(true);
}

void XqLoadDVDThread::dvdParserMenu(int nCur, int nTotal)
{
    emit dvdParserInfo(
        tr("Analyzing DVD ...\n\nAnalyzing DVD menu entry...   ( Current: %1 / Total: %2 )")
            .arg(nCur)
            .arg(nTotal));
}

void XqLoadDVDThread::fail(const QString &message)
{
    succeeded = false;
    resultMessageText = message;
}

void XqLoadDVDThread::run()
{
    if (loggingOn) {
        logTimer = std::make_unique<QElapsedTimer>();
        logTimer->start();
    }
    encrypted = false;
    resultMessageText.clear();
    succeeded = true;
    titleLogs.clear();
    scrambledIds.clear();
    firstDelivered = false;
    scrambledTitle = false;
    showTitleThumbnail
        = BqProductInfo::instance()->isSwitchOn(QStringLiteral("isShowTitleThumbnail"));
    showChapterThumbnail
        = BqProductInfo::instance()->isSwitchOn(QStringLiteral("isShowChapterThumbnail"));
    if (!reader || !model) {
        fail(tr("Failed to load DVD."));
        return;
    }
    connect(reader, &QXQDVDInfoWrapper::displayDVDMenu, this, &XqLoadDVDThread::dvdParserMenu);

    emit dvdParserInfo(tr("Authorizing DVD..."));
    reader->authorizeDVD(dvdRoot);
    if (isStopping())
        return;

    emit dvdParserInfo(tr("Loading DVD..."));
    if (!reader->loadDVD(dvdRoot)) {
        if (!isStopping())
            fail(tr("Failed to load DVD."));
        return;
    }
    BqSettings *settings = BqSettings::instance();
    if (settings->applicationParam(QStringLiteral("DVD/useRegisterLoadingMode"), 0).toInt() != 0)
        reader->set_parse_mode(
            settings->applicationParam(QStringLiteral("DVD/RegisterDVDLoadingMode"), 1).toInt());
    else
        reader->set_parse_mode(parseMode);
    if (isStopping())
        return;

    // The disc node stays on this thread until its first title goes out.
    discNode = new XqDVDItem(model, nullptr);
    QString withoutSlash = dvdRoot;
    withoutSlash.chop(1);
    discNode->setDiscPath(QDir::toNativeSeparators(withoutSlash));
    QString name = BqFileUtils::getCDVolumeName(dvdRoot);
    if (name.isEmpty())
        name = withoutSlash.section(QLatin1Char('/'), -1);
    discNode->setName(name);

    probes = std::make_unique<XqProbeAhead>(XqLoadFilesThread::lookAheadWorkers());
    planProbes();
    for (int i = 0; i < ifoList.size() && deliver.load() && !isStopping(); ++i) {
        const QString ifoName = ifoFileName(ifoList.at(i));
        const int number = titleSetNumber(ifoName);
        if (number <= 0 || !reader->load_ifo(number))
            continue;
        const int titles = reader->get_title_num();
        for (int j = 0; j < titles && !isStopping(); ++j)
            loadTitle(j, ifoName, i, int(ifoList.size()));
    }

    // Probes planned for titles that were not reached are dropped here.
    probes.reset();
    if (loggingOn)
        writeLog();

    if (firstDelivered && deliver.load()) {
        titlesDelivered = true;
        return;
    }
    // A node that went out with its first title is the model's; one that did not goes to the
    // model too, which deletes it.
    if (firstDelivered || readyForHandOver(discNode))
        emit DVDLost(discNode);
    else
        delete discNode;
    discNode = nullptr;
    if (cancel.load())
        return;
    if (!QFileInfo(dvdRoot + QStringLiteral("VIDEO_TS")).isDir() || !deliver.load())
        fail(tr("Can not read DVD Drive correctly, load DVD Failed.\nPlease check your DVD Drive "
                "and make sure your computer can identify it, then load again."));
    else if (scrambledTitle && !QXQDVDInfoWrapper::isDecryptionAvailable())
        fail(tr("This DVD is encrypted, and libdvdcss, the library that reads encrypted DVDs, "
                "is not installed.\nInstall libdvdcss (package libdvdcss2) and load the DVD "
                "again."));
    else if (scrambledTitle)
        fail(tr("This DVD is encrypted and could not be decrypted.\nCheck that the drive can "
                "read the disc's region, then load the DVD again."));
    else
        fail(tr("No valid title found."));
}

void XqLoadDVDThread::loadTitle(int j, const QString &ifoName, int ifoIndex, int ifoCount)
{
    const int titles = reader->get_title_num();
    const int id = reader->get_title_id(j);
    emit dvdParserInfo(tr("Loading %1    ( Finished: %2 / Total: %3 )\n\nLoading title %4    "
                          "( Finished: %5 / Total: %6 )")
                           .arg(ifoName)
                           .arg(ifoIndex)
                           .arg(ifoCount)
                           .arg(id)
                           .arg(j)
                           .arg(titles));
    const double seconds = reader->get_title_time(j);
    if (loggingOn) {
        DVDTitleLog record;
        record.seconds = int(seconds);
        record.text = QStringLiteral("Title %1 , %2.")
                          .arg(id)
                          .arg(timeOfDay(qint64(record.seconds) * 1000));
        titleLogs.append(record);
    }
    if (seconds < kShortest)
        return;

    // A title whose packs read scrambled cannot be probed nor converted: it is left out, and
    // the end of the run says why when nothing else was found.
    const bool scrambled = scrambledIds.value(id);
    encrypted = encrypted || scrambled;
    if (scrambled) {
        scrambledTitle = true;
        return;
    }

    const QString path = titlePath(id);
    XqProbeAhead::Result probe = probes->take(path, showTitleThumbnail);
    if (!probe.ok)
        return;
    AVFileMediaInfo &info = probe.info;
    const QImage &picture = probe.picture;
    const bool hasPicture = probe.hasPicture;
    dvd_video_info_s video;
    const bool hasVideo = reader->get_video_info(j, &video) && info.videoCount > 0;
    const bool hasAudio = reader->get_audio_stream_info(j, 0, nullptr) && info.audioCount > 0;
    if (!hasVideo && !hasAudio)
        return;
    if (isStopping())
        return;

    info.duration = seconds;
    // Only the streams the disc lists are kept, with the disc's languages.
    QList<XqDiscStream> listedAudio;
    for (int s = 0; s < reader->get_audio_stream_cnt(j); ++s) {
        dvd_audio_info_s disc;
        if (reader->get_audio_stream_info(j, s, &disc))
            listedAudio.append(
                {disc.streamId, audioCodingName(disc.codingType).toLatin1(),
                 QByteArray(disc.language, int(qstrnlen(disc.language, sizeof disc.language)))});
    }
    QList<XqDiscStream> listedSubtitles;
    for (int s = 0; s < reader->get_subp_stream_cnt(j); ++s) {
        dvd_subtitle_info_s disc;
        if (reader->get_subp_stream_info(j, s, &disc))
            listedSubtitles.append(
                {disc.streamId, QByteArray(),
                 QByteArray(disc.language, int(qstrnlen(disc.language, sizeof disc.language)))});
    }
    const QList<XqDiscStream> discAudios = XqDiscStreams::keepAudio(&info, listedAudio);
    const QList<XqDiscStream> discSubtitles = XqDiscStreams::keepSubtitles(&info, listedSubtitles);
    const QVector<AVAudioInfo> audios(info.audioStreams, info.audioStreams + info.audioCount);
    const QVector<AVSubtitleInfo> subtitles(info.subtitleStreams,
                                            info.subtitleStreams + info.subtitleCount);

    const XqLoadSnapshot::Profile &entry = snapshot.profiles.constFirst();
    const XqProfileItem *profile = entry.found ? &entry.profile : nullptr;
    const QModelIndex index = profile ? entry.index : QModelIndex();
    auto *title = new XqDVDTitleItem(model, nullptr);
    title->setParentItem(discNode);
    if (!title->initMediaData(discNode->name(), path, index, &info, picture, hasPicture, profile)) {
        delete title;
        return;
    }

    const QList<int> chapterList = chapterParts(j);
    if (!chapterList.isEmpty()) {
        XqDVDChapterItemContainer *chapters = title->chapterContainer();
        chapters->setParent(title);
        for (int p : chapterList) {
            if (isStopping())
                break;
            const double partSeconds = reader->get_title_part_time(j, p);
            const QString name = chapterPath(id, p + 1);
            AVFileMediaInfo chapterInfo;
            QImage chapterPicture;
            bool chapterHasPicture = false;
            if (showChapterThumbnail) {
                XqProbeAhead::Result chapterProbe = probes->take(name, true);
                if (!chapterProbe.ok)
                    continue;
                chapterInfo = std::move(chapterProbe.info);
                chapterPicture = chapterProbe.picture;
                chapterHasPicture = chapterProbe.hasPicture;
                chapterInfo.replaceAudioStream(audios);
                chapterInfo.replaceSubtitleStream(subtitles);
            } else {
                chapterInfo = info;
            }
            // A chapter lasts its part, as a title lasts its program chain: the probe would
            // count the sound the stream carries ahead of the part's first picture.
            chapterInfo.duration = partSeconds;
            auto *chapter = new XqDVDChapterItem(model, chapters);
            if (!chapter->initMediaData(discNode->name(), name, index, &chapterInfo, chapterPicture,
                                        chapterHasPicture, profile)) {
                delete chapter;
                continue;
            }
            chapters->appendItem(chapter);
        }
    }

    XqDiscStreams::fillTrackMaps(title, discAudios, discSubtitles);

    const bool first = !firstDelivered;
    if (!deliver.load()) {
        delete title;
        return;
    }
    // The disc node goes with its first title; after that it belongs to the model.
    if ((first && !readyForHandOver(discNode)) || !readyForHandOver(title)) {
        delete title;
        return;
    }
    firstDelivered = true;
    emit loadDVDItem(discNode, title, dvdRoot, first);
}

QString XqLoadDVDThread::titlePath(int id) const
{
    return QStringLiteral("udvd:%1/%2").arg(dvdRoot, QString::number(id));
}

QString XqLoadDVDThread::chapterPath(int id, int part) const
{
    return QStringLiteral("udvd:%1/%2:%3").arg(dvdRoot, QString::number(id), QString::number(part));
}

QList<int> XqLoadDVDThread::chapterParts(int j) const
{
    QList<int> parts;
    for (int p = 0; p < reader->get_title_parts_num(j); ++p) {
        if (reader->get_title_part_time(j, p) >= kShortest)
            parts << p;
    }
    return parts.size() > 1 ? parts : QList<int>();
}

void XqLoadDVDThread::planProbes()
{
    // The same walk as the IFO loop's, asking only what decides which probes it makes.
    for (const QString &ifo : std::as_const(ifoList)) {
        if (isStopping())
            return;
        const int number = titleSetNumber(ifoFileName(ifo));
        if (number <= 0 || !reader->load_ifo(number))
            continue;
        for (int j = 0; j < reader->get_title_num(); ++j) {
            const int id = reader->get_title_id(j);
            if (reader->get_title_time(j) < kShortest)
                continue;
            if (reader->isEncrypted(id)) {
                scrambledIds.insert(id, true);
                continue;
            }
            probes->plan(titlePath(id), showTitleThumbnail);
            if (showChapterThumbnail) {
                for (int p : chapterParts(j))
                    probes->plan(chapterPath(id, p + 1), true);
            }
        }
    }
}

void XqLoadDVDThread::writeLog()
{
    QList<DVDTitleLog> sorted = titleLogs;
    std::stable_sort(sorted.begin(), sorted.end(), dvdTitleLogLessThan);
    QStringList lines;
    lines << QStringLiteral("Find %1 titles.").arg(sorted.size());
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        lines << it->text;
    XqTextExport::writeLines(logFile(testFolder), lines);
}
