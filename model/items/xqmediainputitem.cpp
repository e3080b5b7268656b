/*
 * Holds one media source for conversion and decides which profiles and outputs it can be used
 * with. A load names the input, fills its media information and adds the file to m_input; the
 * display name, column data, pictures and profile checks then work from that state. Watermark
 * state is kept twice, as relative values in m_watermark and as pixels and a file path in
 * m_input.waterMark, so methods that take a mark have to work on both. updateInputData,
 * applyWatermark and copyFrom make their refusal tests before they change the item.
 */
#include "xqmediainputitem.h"

#include "xqmediaoutputitem.h"
#include "xqvideomodel.h"

#include <Hostkit>
#include <XqProfile>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
const char *const kUfile = "ufile:";

bool startsWithScheme(const QString &text, const char *scheme)
{
    return text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
}

bool hasKeptScheme(const QString &path)
{
    // The colon is part of each entry, so "ubd:" does not match a "ubd3d:" name and both forms
    // have to be listed.
    static const char *const kept[]
        = {"udvd:", "ubd:", "ubd3d:", "ubf:", "ubf3d:", "apple:", kUfile};
    for (const char *scheme : kept) {
        if (startsWithScheme(path, scheme))
            return true;
    }
    return false;
}

const QVariant kAlignLeftVCenter = QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
} // namespace

XqMediaInputItem::XqMediaInputItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItem(model, parent)
    , m_watermark(XqWatermarkHelper::inputDefaults())
{ }

XqMediaInputItem::~XqMediaInputItem()
{
    m_watermark.removeTempPicture();
}

XqVideoModelItem::ItemType XqMediaInputItem::itemType()
{
    return Type_MediaInput;
}

bool XqMediaInputItem::isAllInput3DSource() const
{
    return m_input.video3D.sourceFormat == AVVideo3D_Source3D;
}

QString XqMediaInputItem::inputNameForPath(const QString &path)
{
    return hasKeptScheme(path) ? path : QLatin1String(kUfile) + path;
}

// The limit counts UTF-8 bytes with the scheme included, not characters: "ufile:" takes 6 bytes
// and an accented letter such as é takes 2. The strict comparison leaves room for the terminating
// zero, and an embedded zero is refused because it would end the name early in a C string.
bool XqMediaInputItem::fitsInputRecord(const QString &path)
{
    const QByteArray name = inputNameForPath(path).toUtf8();
    return name.size() < int(sizeof(CIInputFile::path)) && !name.contains('\0');
}

QString XqMediaInputItem::nameForSourcePath(const QString &sourcePath, bool is3DSource)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text, scheme included.
    const QString tail = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (startsWithScheme(sourcePath, "udvd:")) {
        // A colon in the last path part marks a chapter: a tail of "2:5" gives Chapter_2_5, while
        // a tail of "2" gives Title_2.
        if (tail.contains(QLatin1Char(':'))) {
            const QStringList parts = tail.split(QLatin1Char(':'));
            const QString title = parts.value(0);
            const QString part = parts.value(1);
            return is3DSource ? tr("Chapter_%1_%2_3D").arg(title, part)
                              : tr("Chapter_%1_%2").arg(title, part);
        }
        return is3DSource ? tr("Title_%1_3D").arg(tail) : tr("Title_%1").arg(tail);
    }
    if (startsWithScheme(sourcePath, "ubd:") || startsWithScheme(sourcePath, "ubd3d:"))
        return is3DSource ? tr("Playlist_%1_3D").arg(tail) : tr("Playlist_%1").arg(tail);
    if (startsWithScheme(sourcePath, "ubf:"))
        return tr("m2ts_%1").arg(tail);
    if (startsWithScheme(sourcePath, "ubf3d:"))
        return QStringLiteral("%1.ssif").arg(tail.toInt(), 5, 10, QLatin1Char('0'));
    return QFileInfo(sourcePath).fileName();
}

// A stored name wins. Only without one is the name derived from m_sourcePath, so it then follows a
// newly loaded source.
QString XqMediaInputItem::name()
{
    const QString stored = XqVideoModelItem::name();
    if (!stored.isEmpty())
        return stored;
    return nameForSourcePath(m_sourcePath, isAllInput3DSource());
}

bool XqMediaInputItem::isDVDPath() const
{
    return startsWithScheme(m_sourcePath, "udvd:");
}

bool XqMediaInputItem::isBDPath() const
{
    return startsWithScheme(m_sourcePath, "ubd:") || startsWithScheme(m_sourcePath, "ubd3d:")
        || startsWithScheme(m_sourcePath, "ubf:") || startsWithScheme(m_sourcePath, "ubf3d:");
}

// Points into the main file's record, so it is null as long as m_input has no main input. Callers
// have to test it.
const AVFileMediaInfo *XqMediaInputItem::mediaInfo() const
{
    const CIInputFile *file = m_input.GetMainInput();
    return file ? &file->mediaInfo : nullptr;
}

// Reads the media information through mediaInfo(), so it has to run after the file was added to
// m_input; before that, a video would get the audio image. A source without video gets the audio
// image even when a picture was supplied. Without a model the stock images are replaced by null
// images.
void XqMediaInputItem::setPictures(const QImage &picture, bool hasPicture)
{
    const AVFileMediaInfo *info = mediaInfo();
    const bool hasVideo = info && info->videoCount > 0;
    XqVideoModel *owner = model();
    if (hasVideo && hasPicture && !picture.isNull()) {
        setThumbnail(picture);
        setDecorationThumbnail(picture);
    } else if (hasVideo) {
        setThumbnail(owner ? owner->imgThumbVideoImage() : QImage());
        setDecorationThumbnail(owner ? owner->imgThumbVideoImageSmall() : QImage());
    } else {
        setThumbnail(owner ? owner->imgThumbAudioImage() : QImage());
        setDecorationThumbnail(owner ? owner->imgThumbAudioImageSmall() : QImage());
    }
}

bool XqMediaInputItem::loadFile(const QString &path, QString &error, bool requireAudio)
{
    if (!QFile::exists(path)) {
        error = tr("File doesn't exist.");
        return false;
    }
    // Drops the six characters of "ufile:", so m_sourcePath holds the plain path while the
    // engine's record gets the name with the scheme.
    m_sourcePath = startsWithScheme(path, kUfile) ? path.mid(6) : path;
    const QString inputName = inputNameForPath(path);

    CIInputFile *file = createInputFile(CIFileType_Main);
    // Until AddFile is called the record belongs to this function, so each refusal after its
    // creation has to go through here to destroy it.
    auto fail = [&](const QString &message) {
        destroyInputFile(&file);
        error = message;
        return false;
    };
    // A name that does not fit the engine's field would name another file once cut.
    if (!file->setPath(inputName))
        return fail(tr("Load file failed."));

    QImage picture;
    bool hasPicture = false;
    // A picture under a media file's name is no media to convert.
    if (!QXQPreviewWrapper::GetFileInfoAndThumbnail(path, &file->mediaInfo, QSize(160, 120),
                                                    picture, hasPicture)
        || (file->mediaInfo.flags & AVFileMedia_StillPicture))
        return fail(tr("Load file failed."));
    const AVFileMediaInfo &info = file->mediaInfo;
    // Also refuses sources whose duration was reported as 0; exactly 1.0 second passes.
    if (info.duration < 1.0)
        return fail(tr("File duration is less than 1 second."));
    if (info.videoCount == 0 && info.audioCount == 0)
        return fail(tr("No video and audio track found."));
    if (requireAudio && info.audioCount == 0)
        return fail(tr("No audio track found."));
    // Only the first video stream is measured. The count is tested first, so that entry 0 is not
    // read for an audio-only file.
    if (info.videoCount > 0
        && (info.videoStreams[0].width < 16 || info.videoStreams[0].height < 16))
        return fail(tr("Video width or height is less than 16."));

    // Nothing may fail from here on, because fail would destroy a record that m_input now uses.
    // The pictures come last since setPictures looks the file up in m_input.
    m_input.AddFile(file, true);
    setPictures(picture, hasPicture);
    return true;
}

// Does not look for the path on disk, so it also serves disc names, which are no plain files. As
// in loadFile, the record is destroyed when the name is refused and setPictures runs only after
// AddFile.
bool XqMediaInputItem::loadFromMediaInfo(const QString &path, const AVFileMediaInfo &info,
                                         QImage thumbnail, bool hasThumbnail)
{
    m_sourcePath = startsWithScheme(path, kUfile) ? path.mid(6) : path;
    CIInputFile *file = createInputFile(CIFileType_Main);
    if (!file->setPath(inputNameForPath(path))) {
        destroyInputFile(&file);
        return false;
    }
    file->mediaInfo = info;
    m_input.AddFile(file, true);
    setPictures(thumbnail, hasThumbnail);
    return true;
}

QString XqMediaInputItem::timeText(double seconds)
{
    // The negated comparison also catches NaN, for which every ordering test is false; infinity is
    // caught by isfinite. Both would make the cast to an integer undefined.
    if (!(seconds > 0) || !std::isfinite(seconds))
        seconds = 0;
    const qint64 s = static_cast<qint64>(seconds);
    // 3725.9 seconds are cut to 3725 and give "01:02:05". Two digits are a minimum width, so
    // 360000 seconds give "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Keys are compared by their text, not by pointer. An unknown key or a role that a column does not
// serve gives an invalid QVariant, which Qt views treat as no data.
QVariant XqMediaInputItem::data(const QString &key, int role)
{
    const AVFileMediaInfo *info = mediaInfo();
    if (key == QLatin1String(xqvideo_column_name)) {
        if (role == Qt::DisplayRole)
            return name();
        if (role == Qt::DecorationRole)
            return decorationThumbnail();
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        return QVariant();
    }
    const bool textRole = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (key == QLatin1String(xqvideo_column_resolution)) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if (!textRole)
            return QVariant();
        // Takes the first enabled video stream, so the text follows the stream selection. A
        // missing stream or a zero side leaves the cell empty instead of showing "0*0".
        const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
        if (!video || video->width == 0 || video->height == 0)
            return QVariant();
        return QStringLiteral("%1*%2").arg(video->width).arg(video->height);
    }
    if (key == QLatin1String(xqvideo_column_duration)) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if (!textRole)
            return QVariant();
        return timeText(info ? info->duration : 0);
    }
    if (key == QLatin1String(xqvideo_column_trimmed_length)) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        // A trim length below 0.5 seconds counts as not trimmed: with a 60 second source, 0.3
        // shows 00:01:00 and 12.7 shows 00:00:12.
        const double length
            = m_input.trimLength >= 0.5 ? m_input.trimLength : (info ? info->duration : 0);
        // Gives the unrounded seconds as a number, for callers that calculate with the length
        // rather than show it.
        if (role == Qt::UserRole)
            return length;
        if (!textRole)
            return QVariant();
        return timeText(length);
    }
    if (key == QLatin1String(xqvideo_column_filepath)) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if (!textRole)
            return QVariant();
        return m_sourcePath;
    }
    return QVariant();
}

// Refuses every edit; the item's state changes through its own methods only.
bool XqMediaInputItem::setData(const QString &, const QVariant &, int)
{
    return false;
}

Qt::ItemFlags XqMediaInputItem::flags(const QString &)
{
    return Qt::NoItemFlags;
}

// Hands out the item's own map, not a copy. Changes made through the pointer take effect here at
// once, and the pointer is good only as long as the item lives.
void XqMediaInputItem::getAudioInputsEx(QMap<int, CI_AudioInfo> **audios)
{
    if (audios)
        *audios = &m_audioTracks;
}

void XqMediaInputItem::getSubtitleEx(QMap<int, CI_Subtitle> **subtitles)
{
    if (subtitles)
        *subtitles = &m_subtitleTracks;
}

CIInput *XqMediaInputItem::input()
{
    return &m_input;
}

XqCropHelper *XqMediaInputItem::xqCropHelper()
{
    return &m_crop;
}

XqWatermarkHelper *XqMediaInputItem::xqWatermarkHelper()
{
    return &m_watermark;
}

// Returns the count even when inputs is null or capacity is 0, so a caller can ask for the number
// before it supplies an array. The pointer stored is borrowed from this item.
int XqMediaInputItem::inputList(const CIInput **inputs, int capacity)
{
    if (inputs && capacity >= 1)
        inputs[0] = &m_input;
    return 1;
}

// Sets error whether or not a box is shown, and returns false so that a rule can report and leave
// in one statement.
bool XqMediaInputItem::refuse(const QString &message, bool showMessage, QString &error)
{
    error = message;
    if (showMessage)
        BqMessageBox::critical(nullptr, tr("Profile"), message, QMessageBox::Ok,
                               QMessageBox::NoButton, QMessageBox::Cancel);
    return false;
}

// The rules run in order and the first one broken supplies the message. They judge the tracks
// enabled on entry, since a track is picked only after all rules have passed. A null profile gives
// false and leaves error as it was.
bool XqMediaInputItem::checkProfileWithInput(const XqProfileItem *profile, bool pickTracks,
                                             bool showMessage, QString &error)
{
    if (!profile)
        return false;
    const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
    const AVAudioInfo *audio = m_input.GetFirstEnabledAudioInfo();
    const QString itemName = name();
    const QString extension = profile->extension();
    if (extension == QLatin1String(".mp4") && profile->formatName() == QLatin1String("psp")
        && (!video || !audio))
        return refuse(tr("\"%1\" doesn't have a video stream or audio stream, so it cann't be "
                         "converted with PSP/PS3 mp4 profiles.")
                          .arg(itemName),
                      showMessage, error);
    // Only a one-channel profile is refused for this codec; other channel counts go on to the next
    // rule.
    if (audio && qstrcmp(audio->codecName, "wmapro_dmo") == 0 && profile->audioChannels() == 1)
        return refuse(tr("For \"%1\", its current audio stream codec is wmapro_dmo and its "
                         "channel is 5.1 Channels, you cannot specify 1 Channel with the "
                         "profile output audio.Please click \"Settings\" button and make sure "
                         "the \"Channels\" option is not 1 Channel.")
                          .arg(itemName),
                      showMessage, error);
    if (extension == QLatin1String(".dv") && !video)
        return refuse(tr("The file \"%1\" doesn't have video stream, DV Profile needs video "
                         "stream exsiting, so it can't be converted.")
                          .arg(itemName),
                      showMessage, error);
    if (profile->isAudioOutput() && !audio)
        return refuse(tr("\"%1\" doesn't have a audio stream, so it cann't be converted with a "
                         "audio output profile.")
                          .arg(itemName),
                      showMessage, error);
    const int channels = profile->audioChannels();
    // Looks for the first track with exactly the profile's channel count. With a 6-channel profile
    // and tracks of 2, 6 and 6 channels, index 1 is enabled and the search ends. Without a match
    // the selection stays and the profile is still accepted.
    if (pickTracks && channels > 2) {
        const int count = m_input.GetAudioStreamCount();
        for (int i = 0; i < count; ++i) {
            const AVAudioInfo *candidate = m_input.GetAudioInfo(i);
            if (candidate && candidate->channels == channels) {
                m_input.EnableAudioStream(i, true);
                break;
            }
        }
    }
    return true;
}

bool XqMediaInputItem::checkProfileUsablity(XqProfileItem *profile, bool pickTracks,
                                            bool showMessage, QString &error)
{
    return checkProfileWithInput(profile, pickTracks, showMessage, error);
}

// Applies the same four rules as checkProfileWithInput, but reads the format, channels and
// audio-only mark from the item's output record instead of a profile. A change to a rule has to be
// made in both places. It picks no track, and it gives false without setting error when the item
// is no media output or has no record.
bool XqMediaInputItem::checkOutputWithInput(XqVideoModelItem *outputItem, QString &error)
{
    auto *output = dynamic_cast<XqMediaOutputItem *>(outputItem);
    if (!output)
        return false;
    const COOutput *record = output->output(0, false);
    if (!record)
        return false;
    const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
    const AVAudioInfo *audio = m_input.GetFirstEnabledAudioInfo();
    const QString itemName = name();
    const QString extension = output->extension();
    if (extension == QLatin1String(".mp4") && qstrcmp(record->format, "psp") == 0
        && (!video || !audio))
        return refuse(tr("\"%1\" doesn't have a video stream or audio stream, so it can't be "
                         "converted with PSP/PS3 mp4 profiles.")
                          .arg(itemName),
                      false, error);
    if (audio && qstrcmp(audio->codecName, "wmapro_dmo") == 0 && record->channels == 1)
        return refuse(tr("For \"%1\", its current audio stream codec is wmapro_dmo and its "
                         "channel is 5.1 Channels, you cannot specify 1 Channel with the "
                         "profile output audio. Please click Settings and make sure the "
                         "Channel is not 1 Channel.")
                          .arg(itemName),
                      false, error);
    if (extension == QLatin1String(".dv") && !video)
        return refuse(tr("The file \"%1\" doesn't have video stream, DV Profile needs video "
                         "stream exsiting, so it can't be converted.")
                          .arg(itemName),
                      false, error);
    if (record->audioOnly == 1 && !audio)
        return refuse(tr("\"%1\" doesn't have a audio stream, so it can't be converted with a "
                         "audio output profile.")
                          .arg(itemName),
                      false, error);
    return true;
}

bool XqMediaInputItem::onPrevOutputItemChanged(XqVideoModelItem *outputItem,
                                               const XqProfileItem *profile, bool pickTracks,
                                               bool quiet, QString &error)
{
    // outputItem is only tested for null here; the sizes below come from the profile.
    if (!outputItem || !profile)
        return false;
    // quiet is the reverse of showMessage, hence the negation. The check may also switch the audio
    // track when pickTracks is set.
    if (!checkProfileWithInput(profile, pickTracks, !quiet, error))
        return false;
    const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
    if (video && m_input.waterMark.hasFile()) {
        int width = profile->width();
        int height = profile->height();
        // Audio outputs and profiles that keep the source's size (0 x 0) frame the mark
        // in the source picture.
        if (profile->isAudioOutput() || width == 0 || height == 0) {
            width = video->width;
            height = video->height;
        }
        // The relative place stays as it is and only the pixels are worked out again. A mark of
        // relative width 0.25 is 320 pixels wide for a 1280 pixel profile and 480 for a 1920 pixel
        // one.
        placeMark(m_watermark, width, height);
    }
    return true;
}

// The rate is given in thousandths of a frame per second: 30000/1001 gives 29970 and the fallback
// 24000 stands for 24 frames per second.
int XqMediaInputItem::getKeepOriginalFrameRateValue()
{
    const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
    // A source without a usable rate is treated like one without video.
    if (!video || video->frameRateNum <= 0 || video->frameRateDen <= 0)
        return 24000;
    // Widened before the multiplication, because a numerator above 2147483 times 1000 no longer
    // fits a 32-bit int. The quotient can still be too large for the return type, so it is capped.
    const qint64 rate = qint64(video->frameRateNum) * 1000 / video->frameRateDen;
    return rate > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rate);
}

bool XqMediaInputItem::applyProfileInputControl(const QModelIndex &profileIndex,
                                                const XqProfileItem *profile)
{
    if (!profile) {
        // An invalid index names no profile; the model is not asked.
        XqProfileModel *profiles
            = profileIndex.isValid() && model() ? model()->profileModel() : nullptr;
        profile = profiles ? profiles->profileByModelIndex(profileIndex) : nullptr;
        if (!profile)
            return false;
    }
    // Starts from the present bits so that only the 3D bit changes; the crop and watermark bits
    // have to survive a change of profile.
    int bits = m_input.GetInputControl();
    if (profile->output3DType() > 0) {
        m_input.video3D.outputType = profile->output3DType();
        m_input.video3D.depth = profile->output3DDepth();
        m_input.video3D.swapLeftRight = profile->isOutput3DSwap() ? 1 : 0;
        bits |= CIInputControl_Video3D;
    } else {
        // Cleared together with the bit, so no depth or swap of an earlier 3D profile stays in the
        // record.
        m_input.video3D.outputType = 0;
        m_input.video3D.depth = 0;
        m_input.video3D.swapLeftRight = 0;
        bits &= ~CIInputControl_Video3D;
    }
    m_input.SetInputControl(bits);
    return true;
}

QString XqMediaInputItem::ownTextPicturePath() const
{
    // copyPictureFrom makes the item's own copy in the temporary folder when it has none;
    // the name has the same length as the pattern.
    return !m_watermark.textPicturePath.isEmpty()
        ? m_watermark.textPicturePath
        : BqSettings::instance()->outputTempDir() + QStringLiteral("/XXXXXX.png");
}

// Compares UTF-8 bytes, since those are what is written, and leaves one byte for the terminating
// zero.
bool XqMediaInputItem::fitsMarkField(const QString &file)
{
    return file.toUtf8().size() < int(sizeof(AVWaterMark::file));
}

// A mark that is off writes no path, so its length does not matter, and a text mark without text
// passes too. For a text mark the path tested is that of this item's own picture, not the one in
// mark, because that is the file the record will name.
bool XqMediaInputItem::markFileFits(const XqWatermarkHelper &mark) const
{
    if (!mark.enabled)
        return true;
    if (mark.isText)
        return mark.text.isEmpty() || fitsMarkField(ownTextPicturePath());
    return fitsMarkField(mark.picturePath);
}

// Copies the path of the item's own mark file into the record. An empty path leaves the field as
// it is, so callers empty the field first to keep an old name from staying behind.
void XqMediaInputItem::refillMarkFile()
{
    const QString file = m_watermark.markFilePath();
    if (file.isEmpty())
        return;
    m_watermark.markFileBytes = file.toUtf8();
    xqWriteFixedField(m_input.waterMark.file, m_watermark.markFileBytes);
}

bool XqMediaInputItem::updateInputData(const CIInput *source, const XqCropHelper *crop,
                                       const XqWatermarkHelper *mark)
{
    if (!source)
        return false;
    // A control bit for crop or watermark without the matching helper would switch on a block that
    // has no settings here, so the call is refused.
    const int bits = source->GetInputControl();
    if (((bits & CIInputControl_CropAndZoom) && !crop)
        || ((bits & CIInputControl_WaterMark) && !mark))
        return false;
    const bool hasVideo = m_input.GetFirstEnabledVideoInfo() != nullptr;
    // Tested before the first change, so a path that is too long leaves the item as it was.
    // Without video no mark is taken and its path is not looked at.
    if (hasVideo && mark && !markFileFits(*mark))
        return false;

    m_input.SetInputControl(bits);
    // Has to follow SetInputControl: it reads the bits just stored and corrects the 3D bit to
    // match the source's output type.
    take3DOutput(*source);
    if (hasVideo) {
        m_input.cropAndZoom = source->cropAndZoom;
        if (crop)
            m_crop = *crop;
        m_input.effectV = source->effectV;
    }
    // Only the volume is taken from the audio effects; the other values in effectA stay.
    if (m_input.GetFirstEnabledAudioInfo())
        m_input.effectA.volume = source->effectA.volume;
    if (!hasVideo)
        return true;

    // The assignment also brings the path of the source's mark file. It is emptied at once,
    // because the record has to name this item's own picture, which refillMarkFile writes below.
    m_input.waterMark = source->waterMark;
    m_input.waterMark.file[0] = '\0';
    if (mark) {
        // The look comes before refillMarkFile, which asks m_watermark for the path and would
        // otherwise write that of the previous mark.
        takeMarkLook(*mark);
        if (mark->enabled)
            refillMarkFile();
        takeMarkPlace(*mark);
    }
    return true;
}

void XqMediaInputItem::take3DOutput(const CIInput &source)
{
    const int bits = m_input.GetInputControl();
    // The bit is set from the type alone. A source that carries the bit with type 0 leaves it
    // cleared here.
    m_input.SetInputControl(source.video3D.outputType != 0 ? (bits | CIInputControl_Video3D)
                                                           : (bits & ~CIInputControl_Video3D));
    m_input.video3D.outputType = source.video3D.outputType;
    m_input.video3D.depth = source.video3D.depth;
    m_input.video3D.swapLeftRight = source.video3D.swapLeftRight;
}

// Unlike updateInputData, this works the pixel rectangle out from mark for the given frame and
// takes only the transparency from source. It gives false without a change when the input has no
// enabled video.
bool XqMediaInputItem::applyWatermark(const CIInput *source, const XqWatermarkHelper *mark,
                                      int outputWidth, int outputHeight)
{
    const AVVideoInfo *video = m_input.GetFirstEnabledVideoInfo();
    if (!source || !mark || !video)
        return false;
    if (!markFileFits(*mark))
        return false;
    // One zero side replaces both: 1280 x 0 with a 1920 x 1080 source becomes 1920 x 1080, so
    // width and height come from the same picture.
    if (outputWidth == 0 || outputHeight == 0) {
        outputWidth = video->width;
        outputHeight = video->height;
    }
    placeMark(*mark, outputWidth, outputHeight);
    m_input.waterMark.transparency = source->waterMark.transparency;
    m_input.waterMark.file[0] = '\0';
    takeMarkLook(*mark);
    // A mark that is off leaves the record's file name empty, and the relative place in
    // m_watermark keeps its earlier values.
    if (!mark->enabled)
        return true;
    refillMarkFile();
    takeMarkPlace(*mark);
    return true;
}

void XqMediaInputItem::placeMark(const XqWatermarkHelper &mark, int width, int height)
{
    AVWaterMark &wm = m_input.waterMark;
    // trunc cuts toward zero: a width of 1270 with relW 0.25 gives 317.5 and so 317 pixels.
    wm.left = static_cast<int>(std::trunc(width * mark.relX));
    wm.top = static_cast<int>(std::trunc(height * mark.relY));
    wm.width = static_cast<int>(std::trunc(width * mark.relW));
    wm.height = static_cast<int>(std::trunc(height * mark.relH));
}

void XqMediaInputItem::takeMarkLook(const XqWatermarkHelper &mark)
{
    m_watermark.enabled = mark.enabled;
    m_watermark.isText = mark.isText;
    m_watermark.text = mark.text;
    m_watermark.font = mark.font;
    m_watermark.color = mark.color;
    // The helpers are not simply assigned to each other, as both items would then name one
    // temporary text picture and the destructor of the first to go would remove it from under the
    // other.
    m_watermark.copyPictureFrom(mark);
    m_watermark.picturePath = mark.picturePath;
}

void XqMediaInputItem::takeMarkPlace(const XqWatermarkHelper &mark)
{
    m_watermark.relX = mark.relX;
    m_watermark.relY = mark.relY;
    m_watermark.relW = mark.relW;
    m_watermark.relH = mark.relH;
}

// False means the stream was already enabled and nothing changed, so a caller can tell whether
// there is anything to refresh.
bool XqMediaInputItem::setSubtitleTrack(int stream)
{
    const CISubtitleStream *selection = m_input.GetSubStream(stream);
    if (selection && selection->enabled)
        return false;
    m_input.EnableSubtitleStream(stream, true);
    return true;
}

bool XqMediaInputItem::setAudioTrack(int stream)
{
    const CIAudioStream *selection = m_input.GetAudioStream(stream);
    if (selection && selection->enabled)
        return false;
    // The selection is made before the output is looked at, so false from the tests below does not
    // mean that the old track is still selected.
    m_input.EnableAudioStream(stream, true);
    // Stream -1 names no track, so there is no channel count to compare.
    if (stream == -1)
        return true;
    const AVAudioInfo *info = m_input.GetAudioInfo(stream);
    XqVideoModelItem *row = parentItem();
    const COOutput *output = row ? row->output(0, false) : nullptr;
    if (!info || !output)
        return false;
    // Outputs with 0, 1 or 2 channels accept any track; a larger count has to equal the track's. A
    // 6-channel output takes a 6-channel track, while a 2-channel track brings up the message and
    // false.
    if (output->channels == 0 || output->channels == 1 || output->channels == 2
        || output->channels == info->channels)
        return true;
    BqMessageBox::critical(nullptr, tr("Warning"),
                           tr("Your current audio output is 5.1 channels or higher, conversion "
                              "can't be performed."),
                           QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
    return false;
}

QString XqMediaInputItem::snapshotBaseName(const QString &name)
{
    QString cleaned = XqMediaOutputItem::cleanName(name);
    // Leading dots would hide the file (and "." and ".." name folders).
    int dots = 0;
    while (dots < cleaned.size() && cleaned.at(dots) == QLatin1Char('.'))
        ++dots;
    cleaned.remove(0, dots);
    // Names made of dots or blanks alone end here: "..." becomes "Snapshot", while "..clip" has
    // already become "clip". The trimmed text is used for the test only, so blanks around a real
    // name stay.
    if (cleaned.trimmed().isEmpty())
        return QStringLiteral("Snapshot");
    return cleaned;
}

void XqMediaInputItem::saveSnapshotPicture(QImage picture, bool asThumbnail)
{
    BqSettings *settings = BqSettings::instance();
    const QString format = settings->snapshotFormat();
    const QString suffix = QLatin1Char('.') + format.toLower();
    const QString time = QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The name is kept short enough for the time, a counter and the suffix.
    const QString stem = settings->snapshotDir() + QLatin1Char('/')
        + XqMediaOutputItem::fittedName(snapshotBaseName(name()), time + suffix) + time;
    // Several snapshots within one second get a counter instead of replacing each other.
    QString path = stem + suffix;
    // With a name of "clip" and T for the time, the first file is clip_T.png, the next
    // clip_T_1.png, then clip_T_2.png.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1").arg(n) + suffix;
    // The format is passed explicitly, so it does not depend on Qt reading it from the suffix; -1
    // asks for Qt's default quality.
    picture.save(path, format.toLocal8Bit().constData(), -1);
    // The thumbnails are read back from the file, so this has to come after the save.
    if (asThumbnail) {
        setThumbnailByFile(path);
        setDecorationThumbnailByFile(path);
    }
}

bool XqMediaInputItem::copyFrom(XqVideoModelItem *other)
{
    if (!other)
        return false;
    CIInput *otherInput = other->input();
    XqCropHelper *otherCrop = other->xqCropHelper();
    XqWatermarkHelper *otherMark = other->xqWatermarkHelper();
    if (!otherInput || !otherCrop || !otherMark)
        return false;
    // Decides whether the mark is copied at all. Without a mark file in the other record, this
    // item's own watermark helper stays unchanged.
    const bool copiesMark = otherInput->waterMark.hasFile();
    if (copiesMark
        && !fitsMarkField(otherMark->isText ? ownTextPicturePath() : otherMark->picturePath))
        return false;

    // name() may be a derived one. Storing it fixes it for this item, so it no longer follows the
    // source path.
    const QString otherName = other->name();
    if (!otherName.isEmpty())
        XqVideoModelItem::setName(otherName);
    const CIInputFile *otherFile = otherInput->GetMainInput();
    QString path = otherFile ? otherFile->pathName() : QString();
    // The source path is taken back from the engine's name: "ufile:/a/b.mp4" gives "/a/b.mp4",
    // while a disc name keeps its scheme, which isDVDPath and isBDPath look for.
    if (path.startsWith(QLatin1String(kUfile)))
        path.remove(0, 6);
    m_sourcePath = path;
    m_input.CopyInput(otherInput);
    m_crop = *otherCrop;
    // Runs after CopyInput so that the record ends up naming this item's mark file instead of the
    // other item's.
    if (copiesMark) {
        m_watermark.enabled = true;
        m_watermark.isText = otherMark->isText;
        m_watermark.font = otherMark->font;
        m_watermark.color = otherMark->color;
        m_watermark.text = otherMark->text;
        m_watermark.copyPictureFrom(*otherMark);
        m_watermark.picturePath = otherMark->picturePath;
        // Needs copyPictureFrom to have run, since textPicturePath then names this item's own copy
        // of the text picture.
        m_watermark.markFileBytes
            = (m_watermark.isText ? m_watermark.textPicturePath : m_watermark.picturePath).toUtf8();
        m_watermark.relX = otherMark->relX;
        m_watermark.relY = otherMark->relY;
        m_watermark.relW = otherMark->relW;
        m_watermark.relH = otherMark->relH;
        std::memset(m_input.waterMark.file, 0, sizeof(m_input.waterMark.file));
        xqWriteFixedField(m_input.waterMark.file, m_watermark.markFileBytes);
    }
    setThumbnail(other->thumbnail());
    if (other->isDecorationThumbnailValid())
        setDecorationThumbnail(other->decorationThumbnail());
    // Stays null when the other item supplies no map, and this item's tracks are then kept. The
    // address test skips copying a map onto itself when other is this item.
    QMap<int, CI_AudioInfo> *audios = nullptr;
    other->getAudioInputsEx(&audios);
    if (audios && audios != &m_audioTracks)
        m_audioTracks = *audios;
    QMap<int, CI_Subtitle> *subtitles = nullptr;
    other->getSubtitleEx(&subtitles);
    if (subtitles && subtitles != &m_subtitleTracks)
        m_subtitleTracks = *subtitles;
    return true;
}
