/*
 * Keeps one output of a media row: its engine record, its profile index and its file name, held as
 * a base name plus the profile's extension. setProfileIndex() fills the record from a profile;
 * prepareConvert() later settles the file path and the encoder options, which depend on the folder
 * and the machine. Names are made unique on the model's thread only, so outputs set up elsewhere
 * catch up in makeNameUsable(). A change of base name or extension has to be followed by
 * reindex(), or the list's name index keeps the old name.
 */
#include "xqmediaoutputitem.h"

#include "xqconversionprompts.h"
#include "xqitemannouncer.h"
#include "xqoutputnameindex.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <Hostkit>
#include <XqProfile>

#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QThread>
#include <vector>

namespace {
// The longest file name (UTF-8 bytes) that Linux file systems store.
constexpr int kMaxFileNameBytes = 255;
// Room kept for the "(n)" that makes a name unique in the list or in the folder.
constexpr int kNumberSuffixBytes = 8;

const QVariant kAlignLeftVCenter = QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));

// Collects the cleaned local paths of every input below item (and of item itself).
void collectInputPaths(XqVideoModelItem *item, QSet<QString> &paths)
{
    if (!item)
        return;
    auto addInput = [&paths](const CIInput *input) {
        if (!input)
            return;
        auto addName = [&paths](QString name) {
            // The prefix is cut to get a plain path: "ufile:/v/a.mp4" becomes "/v/a.mp4". A colon
            // marks a foreign name only when there is no leading slash, since "/v/a:b.mkv" is a
            // valid Linux path and has to be kept.
            if (name.startsWith(QLatin1String("ufile:"), Qt::CaseInsensitive))
                name.remove(0, 6);
            // Disc and engine-resolved names are not files that an output could replace.
            else if (name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1Char('/')))
                return;
            if (!name.isEmpty())
                paths.insert(XqVideoModel::comparablePath(name));
        };
        if (const CIInputFile *file = input->GetMainInput())
            addName(file->pathName());
        for (const CIInputFile *file : input->companionFiles())
            addName(file->pathName());
    };
    addInput(item->input());
    const CIInput *small[16];
    // The call returns how many inputs exist, even beyond the capacity given. Up to 16 fit the
    // stack array; for 20 the item is asked again with a vector of 20. The stack array starts
    // uninitialised, so inputList() has to fill each slot that it counts.
    const int count = item->inputList(small, 16);
    if (count > 16) {
        std::vector<const CIInput *> all(size_t(count), nullptr);
        const int written = item->inputList(all.data(), count);
        for (int i = 0; i < written && i < count; ++i)
            addInput(all[size_t(i)]);
    } else {
        for (int i = 0; i < count; ++i)
            addInput(small[i]);
    }
    const int children = item->itemCount();
    for (int row = 0; row < children; ++row)
        collectInputPaths(item->item(row), paths);
}

void writeLocal8Bit(char (&field)[32], const QString &text)
{
    xqWriteDisplayField(field, text.trimmed().toLocal8Bit());
}
} // namespace

XqMediaOutputItem::XqMediaOutputItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItem(model, parent)
{ }

// The index was given a pointer to this item, which must not stay there after the item is gone.
XqMediaOutputItem::~XqMediaOutputItem()
{
    if (m_nameIndex)
        m_nameIndex->remove(this);
}

XqVideoModelItem::ItemType XqMediaOutputItem::itemType()
{
    return Type_MediaOutput;
}

// Forbidden characters are dropped, not replaced: "a: b?" becomes "a b". Different names can
// become equal this way, or empty. This serves made names; a name typed by the user arrives
// through setData() and is not cleaned.
QString XqMediaOutputItem::cleanName(const QString &name)
{
    static const QString forbidden = QStringLiteral("?\\/:\"|*<>");
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (!forbidden.contains(c) && c.category() != QChar::Other_Control)
            cleaned.append(c);
    }
    return cleaned;
}

// With ".mp4" the room is 255 - 8 - 4 = 243 bytes. A name of 100 three-byte characters needs 300
// bytes and is cut to 81 characters, exactly 243 bytes.
QString XqMediaOutputItem::fittedName(const QString &name, const QString &extension)
{
    const int room = kMaxFileNameBytes - kNumberSuffixBytes - int(extension.toUtf8().size());
    if (int(name.toUtf8().size()) <= room)
        return name;
    // Cut between graphemes, so that neither a character nor its accents are split.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    int bytes = 0;
    int end = 0;
    // toNextBoundary() gives -1 after the end of the text, which ends the loop. end moves only
    // once a grapheme has proved to fit, so a first grapheme that is too long leaves an empty
    // name.
    for (int next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        bytes += int(QStringView(name).mid(end, next - end).toUtf8().size());
        if (bytes > room)
            break;
        end = next;
    }
    return name.left(end);
}

void XqMediaOutputItem::init(const QModelIndex &profileIndex, const QString &name,
                             const XqProfileItem *profile)
{
    // The name is registered before the profile is tried, so it stays known if setProfileIndex()
    // refuses. That error is dropped here; an output left without a profile is reported by
    // prepareConvert().
    m_baseName = fittedName(cleanName(name), m_extension);
    reindex();
    QString error;
    setProfileIndex(profileIndex, profile, true, true, error);
}

bool XqMediaOutputItem::setOutputName(const QString &name)
{
    const QString cleaned = fittedName(cleanName(name), m_extension);
    // Once the user has typed a name, later names from here are ignored, and the call still
    // returns true.
    if (cleaned != m_baseName && !m_userRenamed) {
        m_baseName = cleaned;
        reindex();
    }
    return true;
}

bool XqMediaOutputItem::copyFrom(const XqMediaOutputItem *other)
{
    if (!other)
        return false;
    // The name is taken as it is, so both outputs share it until makeNameUsable() runs. m_owner is
    // not copied: the copy keeps belonging to its own row.
    m_output = other->m_output;
    m_profileIndex = other->m_profileIndex;
    m_baseName = other->m_baseName;
    m_extension = other->m_extension;
    m_profileParams = other->m_profileParams;
    m_renameCounter = other->m_renameCounter;
    m_userRenamed = other->m_userRenamed;
    reindex();
    return true;
}

QString XqMediaOutputItem::uniqueName(const QString &base) const
{
    // The list's tree belongs to the model's thread; a row being set up on a loader
    // thread keeps its name until makeNameUsable() runs on the model's thread.
    XqVideoModel *owner = model();
    if (!owner || QThread::currentThread() != owner->thread())
        return base;
    return owner->buildUsableOutputBaseName(const_cast<XqMediaOutputItem *>(this), base,
                                            m_extension);
}

void XqMediaOutputItem::makeNameUsable()
{
    // An output set up on a loader thread is registered with the list's names here.
    reindex();
    // On another thread than the model's, uniqueName() gives the name back unchanged and nothing
    // more happens. After a real change the second reindex() is needed, because the first one
    // registered the old name.
    const QString name = uniqueName(m_baseName);
    if (name != m_baseName) {
        m_baseName = name;
        reindex();
        announce(xqvideo_column_output);
    }
}

void XqMediaOutputItem::reindex()
{
    XqVideoModel *owner = model();
    if (XqOutputNameIndex *names = owner ? owner->outputNamesHere() : nullptr)
        names->update(this);
}

void XqMediaOutputItem::announce(const char *key)
{
    XqItemAnnouncer::dataChanged(this, key);
}

QModelIndex XqMediaOutputItem::profileIndex()
{
    return m_profileIndex;
}

bool XqMediaOutputItem::hasValidProfileIndex() const
{
    return m_profileIndex.row() >= 0 && m_profileIndex.column() >= 0 && m_profileIndex.model();
}

bool XqMediaOutputItem::setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                        bool skipOwnerCheck, bool quiet, QString &error)
{
    if (!profile) {
        // An invalid index names no profile; the model is not asked (rows set up on a
        // loader thread pass one when the request named none).
        XqProfileModel *profiles
            = index.isValid() && model() ? model()->profileModel() : nullptr;
        profile = profiles ? profiles->profileByModelIndex(index) : nullptr;
        if (!profile)
            return false;
    }
    // Nothing has been altered up to here, so a refusal leaves the old profile, name and record
    // intact.
    if (m_owner && !skipOwnerCheck
        && !m_owner->onPrevOutputItemChanged(this, profile, false, quiet, error))
        return false;

    m_profileIndex = index;
    // The extension is set first, because fittedName() and uniqueName() both work with it. Going
    // from ".mp4" to ".webm" shrinks the room from 243 to 242 bytes. A name typed by the user is
    // not shortened, but it is still made unique.
    m_extension = profile->extension();
    // A made name stays within the file-name length with the new extension too.
    if (!m_userRenamed)
        m_baseName = fittedName(m_baseName, m_extension);
    m_baseName = uniqueName(m_baseName);
    reindex();

    writeLocal8Bit(m_output.format, profile->formatName());
    m_output.audioOnly = profile->isAudioOutput() ? 1 : 0;
    writeLocal8Bit(m_output.videoCodec, profile->videoCodecName());
    m_output.width = profile->width();
    m_output.height = profile->height();
    m_output.frameRate = profile->frameRate();
    m_output.videoValue = profile->videoBitRate();
    m_output.aspectNum = profile->aspectNum();
    m_output.aspectDen = profile->aspectDen();
    writeLocal8Bit(m_output.audioCodec, profile->audioCodecName());
    m_output.audioValueA = profile->audioSampleRate();
    m_output.channels = profile->audioChannels();
    m_output.audioValueB = profile->audioBitRate();
    // Kept beside the record, not in it: prepareConvert() rebuilds extraParams from this copy on
    // each run, so GPU flags added for one run do not pile up in the next.
    m_profileParams = profile->extraParams();

    announce(xqvideo_column_profile);
    announce(xqvideo_column_output);
    announce(xqvideo_column_3dflags);
    return true;
}

int XqMediaOutputItem::outputCount(bool checkedOnly) const
{
    if (checkedOnly && const_cast<XqMediaOutputItem *>(this)->checkState() != Qt::Checked)
        return 0;
    return 1;
}

COOutput *XqMediaOutputItem::output(int n, bool checkedOnly)
{
    if (n != 0 || (checkedOnly && checkState() != Qt::Checked))
        return nullptr;
    return &m_output;
}

QVariant XqMediaOutputItem::data(const QString &key, int role)
{
    if (key == QLatin1String(xqvideo_column_name)) {
        switch (role) {
        case Qt::DisplayRole:
            return XqVideoModelItem::name();
        case Qt::DecorationRole:
            return decorationThumbnail();
        case Qt::TextAlignmentRole:
            return kAlignLeftVCenter;
        case Qt::CheckStateRole:
            return int(checkState());
        default:
            return QVariant();
        }
    }
    if (key == QLatin1String(xqvideo_column_resolution)) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && m_output.width != 0
            && m_output.height != 0)
            return QStringLiteral("%1*%2").arg(m_output.width).arg(m_output.height);
        return QVariant();
    }
    if (key == QLatin1String(xqvideo_column_profile)) {
        XqProfileModel *profiles = model() ? model()->profileModel() : nullptr;
        // A Qt model may only be asked about its own indexes, so an index of another model gives
        // an empty value.
        if (hasValidProfileIndex() && profiles && m_profileIndex.model() == profiles)
            return profiles->data(m_profileIndex, role);
        return QVariant();
    }
    if (key == QLatin1String(xqvideo_column_status)) {
        if (role == Qt::DisplayRole)
            return 36;
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        return QVariant();
    }
    if (key == QLatin1String(xqvideo_column_output)) {
        // The name is shown with its extension but edited without it: "clip.mp4" is edited as
        // "clip", and setData() stores the base alone.
        if (role == Qt::DisplayRole)
            return m_baseName + m_extension;
        if (role == Qt::EditRole)
            return m_baseName;
        return QVariant();
    }
    return QVariant();
}

bool XqMediaOutputItem::setData(const QString &key, const QVariant &value, int role)
{
    if (key == QLatin1String(xqvideo_column_name) && role == Qt::CheckStateRole) {
        setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    // A NUL is refused too, since no POSIX path can hold one. Entering the name unchanged does not
    // set m_userRenamed, so the name can still be replaced by setOutputName(). The stored name can
    // differ from the typed one when that is already taken.
    if (key == QLatin1String(xqvideo_column_output) && role == Qt::EditRole) {
        const QString text = value.toString();
        // A name holding a folder separator would send the output into another folder
        // than the one chosen, and an empty one would leave only the extension.
        if (text.trimmed().isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QChar(0)))
            return false;
        if (text != m_baseName) {
            m_userRenamed = true;
            m_baseName = uniqueName(text);
            reindex();
        }
        return true;
    }
    return false;
}

Qt::ItemFlags XqMediaOutputItem::flags(const QString &key)
{
    if (key == QLatin1String(xqvideo_column_name))
        return Qt::ItemIsUserCheckable;
    if (key == QLatin1String(xqvideo_column_profile) || key == QLatin1String(xqvideo_column_output))
        return Qt::ItemIsEditable;
    return Qt::NoItemFlags;
}

bool XqMediaOutputItem::checkOutputFileNameUsablity(XqVideoModelItem *asking,
                                                    const QString &name) const
{
    if (asking == this)
        return true;
    // Whole names are compared, so "clip.mp4" and "clip.mkv" can stand side by side. The
    // comparison is case-sensitive.
    return m_baseName + m_extension != name;
}

// Tells whether an output path is also a source. When the model's own lookup says no, the tree is
// walked for the inputs and their companion files. Both sides go through comparablePath(), so that
// they are compared in the same form.
bool XqMediaOutputItem::isListedInput(XqVideoModel *model, const QString &path)
{
    if (!model)
        return false;
    if (model->isAddedItemByItemPath(path))
        return true;
    QSet<QString> paths;
    collectInputPaths(model->virtualRootItem(), paths);
    return paths.contains(XqVideoModel::comparablePath(path));
}

void XqMediaOutputItem::appendGpuFlags(const XqProfileItem *profile)
{
    BqSettings *settings = BqSettings::instance();
    BqProductInfo *product = BqProductInfo::instance();
    const QString codec = QString::fromLocal8Bit(xqReadFixedField(m_output.videoCodec));
    QByteArray flag;
    const bool cuda = MediaEngine::isCUDASystemSupported()
        && settings->applicationParam(QStringLiteral("Conversion/CUDAEnabled"), true).toBool()
        && product->isSwitchOn(QStringLiteral("showCUDAControls"));
    // At most one flag is chosen. Where CUDA is usable, ATI is not tried, even if the CUDA codec
    // test fails.
    if (cuda) {
        if (profile->isCUDASupportVideoCodec(codec))
            flag = "-flags2 cudae";
    } else {
        const bool ati = MediaEngine::isATISystemSupported()
            && settings->applicationParam(QStringLiteral("Conversion/ATIEnabled"), true).toBool()
            && product->isSwitchOn(QStringLiteral("showATIControls"));
        // A rate of -1 takes the value from the owner row instead. So 25000 passes, 15000 does
        // not, and -1 passes if the row gives at least 23976; without an owner it fails.
        const int rate = profile->frameRate();
        const bool rateAllows = rate >= 23976
            || (rate == -1 && m_owner && m_owner->getKeepOriginalFrameRateValue() >= 23976);
        if (ati && profile->isATISupportVideoCodec(codec) && rateAllows)
            flag = "-flags2 +atie";
    }
    if (flag.isEmpty())
        return;
    QByteArray params = xqReadFixedField(m_output.extraParams);
    if (!params.isEmpty())
        params += ' ';
    params += flag;
    // A flag cut short would hand the encoder a broken option: all of it or nothing.
    xqWriteFixedField(m_output.extraParams, params);
}

bool XqMediaOutputItem::prepareConvert(const QString &outputFolder, QWidget *parent)
{
    if (!hasValidProfileIndex()) {
        BqMessageBox::critical(parent, tr("Profile"),
                               tr("There are items without profile specified. Please specify "
                                  "profile(s) for them."),
                               QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }
    auto tooLong = [&]() {
        BqMessageBox::critical(parent, tr("Conversion"),
                               tr("File path surpass the limitation of system."), QMessageBox::Ok,
                               QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    };
    // Strictly less keeps a byte for the terminating zero: of 512 bytes, 6 go to the prefix and at
    // most 505 to the path.
    auto fitsRecord = [](const QString &path) {
        return (QStringLiteral("ufile:") + path).toUtf8().size() < int(sizeof(COOutput::file));
    };
    QString path = outputFolder + QLatin1Char('/') + m_baseName + m_extension;
    if (!fitsRecord(path))
        return tooLong();

    XqVideoModel *owner = model();
    if (QFileInfo::exists(path)) {
        bool rename = true;
        bool renameForRun = false;
        bool overwrite = false;
        // Comes before the run-wide answer and the question, because replacing a listed source
        // would destroy material that a row still has to read.
        if (isListedInput(owner, path)) {
            rename = true;
        } else if (owner && owner->useGlobalOutputConflictMethod(overwrite)) {
            rename = !overwrite;
        } else {
            const QString question
                = tr("File \"%1\" exists, Would you like to replace it?").arg(path);
            switch (XqConversionPrompts::askOverwrite(parent, question)) {
            case XqConversionPrompts::Yes:
                rename = false;
                break;
            case XqConversionPrompts::YesToAll:
                rename = false;
                if (owner)
                    owner->setGlobalOutputConflictMethod(true, true);
                break;
            case XqConversionPrompts::No:
                rename = true;
                break;
            case XqConversionPrompts::NoToAll:
                rename = true;
                renameForRun = true;
                break;
            default:
                return false;
            }
        }
        if (rename) {
            // Takes off the number of an earlier rename: with m_renameCounter at 2, "clip(2)" is
            // numbered again from "clip" and does not become "clip(2)(1)". With the counter at 0
            // such an ending belongs to the name and stays.
            const QString suffix = QStringLiteral("(%1)").arg(m_renameCounter);
            QString base = m_baseName;
            if (m_renameCounter > 0 && base.endsWith(suffix))
                base.chop(suffix.size());
            QString candidate;
            int count = 1;
            // A candidate has to be free in the folder and in the list, since another output may
            // hold a name whose file does not exist yet. The 8 bytes of kNumberSuffixBytes last up
            // to "(999999)".
            for (;; ++count) {
                // The two-argument arg() replaces both markers in one pass, so a "%2" inside the
                // base name survives; chained calls would replace it with the number.
                candidate = QStringLiteral("%1(%2)").arg(base, QString::number(count));
                path = outputFolder + QLatin1Char('/') + candidate + m_extension;
                if (!QFileInfo::exists(path) && uniqueName(candidate) == candidate)
                    break;
            }
            // Checked again because the number can make the path longer. The name is stored only
            // afterwards, so a refusal leaves it as it was.
            if (!fitsRecord(path))
                return tooLong();
            m_renameCounter = count;
            m_baseName = candidate;
            reindex();
            // A single output is shown through its row.
            if (!XqItemAnnouncer::dataChanged(this, xqvideo_column_output) && m_owner)
                XqItemAnnouncer::dataChanged(m_owner, xqvideo_column_output);
            // The run-wide No is stored here and not at the answer, so that a rename ending in
            // tooLong() does not leave it behind.
            if (renameForRun && owner)
                owner->setGlobalOutputConflictMethod(true, false);
        }
    }

    xqWriteFixedField(m_output.file, (QStringLiteral("ufile:") + path).toUtf8());

    XqProfileModel *profiles = owner ? owner->profileModel() : nullptr;
    const XqProfileItem *profile
        = profiles ? profiles->profileByModelIndex(m_profileIndex) : nullptr;
    if (!profile)
        return false;
    // Replaces the whole field, so it has to come before appendGpuFlags(), which reads the field
    // back and adds to it.
    xqWriteDisplayField(m_output.extraParams, m_profileParams.trimmed().toLocal8Bit());
    appendGpuFlags(profile);
    return true;
}
