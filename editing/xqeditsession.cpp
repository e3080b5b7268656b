/*
 * Edits one list item through private working copies of its input record, crop settings and
 * watermark settings. setItem() binds the item and load() fills the copies, using the same lookup
 * that isChanged() later repeats to compare them with the item; save() hands them back. The
 * setters touch the copies alone, so a running preview follows only when the matching push method
 * is called. For a preview, createPreview() comes first, then initPreview(), which also computes
 * the mark scales that pushWatermark() goes on using.
 */
#include "xqeditsession.h"

#include "xqmediainputitem.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <ciinput.h>
#include <qxqpreviewwrapper.h>

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
// The watermark settings an empty session holds (and Restore Defaults gives).
void setMarkDefaults(XqWatermarkHelper &mark)
{
    // The path is carried across the assignment, which replaces the whole helper; otherwise the
    // session would lose track of the temporary picture it owns.
    const QString picture = mark.textPicturePath;
    mark = XqWatermarkHelper::inputDefaults();
    mark.textPicturePath = picture;
}

bool same3D(const AVVideo3D &a, const AVVideo3D &b)
{
    return a.sourceFormat == b.sourceFormat && a.reserved[0] == b.reserved[0]
        && a.reserved[1] == b.reserved[1] && a.outputType == b.outputType && a.depth == b.depth
        && a.swapLeftRight == b.swapLeftRight;
}

bool sameCrop(const CICropAndZoom &a, const CICropAndZoom &b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height
        && a.zoomMode == b.zoomMode;
}

bool sameMarkPlace(const AVWaterMark &a, const AVWaterMark &b)
{
    // The file name is left out on purpose: load() clears it in the working record, so comparing
    // it could report a change nobody made. isChanged() compares the mark's content through the
    // helper instead.
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height
        && a.transparency == b.transparency;
}
} // namespace

XqEditSession::XqEditSession(QObject *parent)
    : QObject(parent)
    , m_input(new CIInput)
{
    setMarkDefaults(m_mark);
    // The session's own text picture exists, empty, for as long as the session lives.
    m_mark.createTempPicture(false);
}

XqEditSession::~XqEditSession()
{
    // The preview was given m_input, so it goes first. Left to QObject's child cleanup, it would
    // be destroyed after m_input.
    releasePreview();
    m_mark.removeTempPicture();
    delete m_input;
}

// ---- Binding ------------------------------------------------------------------------

bool XqEditSession::setItem(XqVideoModelItem *item)
{
    // A refused item leaves the earlier binding as it was. After a successful call the copies
    // still hold the previous item's data until load() runs.
    if (!item || !item->model())
        return false;
    m_item = item;
    m_model = item->model();
    m_childIndex = -1;
    m_childMode = false;
    return true;
}

bool XqEditSession::isItemValid() const
{
    return m_item && m_model && m_model->isItemValid(m_item);
}

// Picks the child whose settings stand for an item without an input of its own. childIndex is in
// and out: an index outside the range is replaced by the one really used. The caller must have
// checked that m_item is not null.
XqVideoModelItem *XqEditSession::editedChild(int &childIndex) const
{
    XqVideoModelItem *item = m_item.data();
    if (item->itemType() == XqVideoModelItem::Type_MergedItem) {
        auto *merged = qobject_cast<XqMergedItem *>(item);
        if (!merged)
            return nullptr;
        // With childIndex -1 and a first video input reported at 2, input 2 is chosen; when no
        // video input is reported, input 0 is.
        if (childIndex < 0 || childIndex >= merged->inputCount()) {
            int first = 0;
            childIndex = merged->firstVideoInput(first) ? first : 0;
        }
        return merged->inputItem(childIndex);
    }
    if (item->itemType() == XqVideoModelItem::Type_TrimItem) {
        auto *clip = qobject_cast<XqTrimItem *>(item);
        if (!clip || !clip->isMergeSegments())
            return nullptr;
        if (childIndex < 0 || childIndex >= clip->itemCount())
            childIndex = 0;
        return clip->item(childIndex);
    }
    return nullptr;
}

// Collects pointers into the item's own data, not copies, so they are to be used at once and not
// kept. It succeeds only when input, crop, mark and output are all found; after a failure the
// contents of data are not to be used.
bool XqEditSession::findEditData(int &childIndex, EditData *data) const
{
    XqVideoModelItem *item = m_item.data();
    if (!item)
        return false;
    *data = EditData();
    XqVideoModelItem *source = item;
    if (!item->input()) {
        source = editedChild(childIndex);
        if (!source)
            return false;
        data->childMode = true;
    }
    data->input = source->input();
    data->crop = source->xqCropHelper();
    data->mark = source->xqWatermarkHelper();

    // The output is looked up from the bound item even in child mode, where input, crop and mark
    // come from the child.
    if (item->outputCount(false) > 0) {
        data->output = item->output(0, false);
    } else if (XqVideoModelItem *parent = item->parentItem()) {
        // An input node edits its merged item's output, a segment its merging clip's.
        const XqVideoModelItem::ItemType type = item->itemType();
        const XqVideoModelItem::ItemType parentType = parent->itemType();
        auto *clip = qobject_cast<XqTrimItem *>(parent);
        if ((type == XqVideoModelItem::Type_MediaInput
             && parentType == XqVideoModelItem::Type_MergedItem)
            || (type == XqVideoModelItem::Type_TrimMediaItem && clip && clip->isMergeSegments()))
            data->output = parent->output(0, false);
    }
    return data->input && data->crop && data->mark && data->output;
}

bool XqEditSession::load(int childIndex)
{
    // Both flags drop before anything can fail, and m_loaded is raised again on the last step, so
    // after a failed load isChanged() answers false and save() refuses.
    m_hasOutput = false;
    m_loaded = false;
    if (!m_item || !m_model)
        return false;
    EditData data;
    if (!findEditData(childIndex, &data))
        return false;
    m_childIndex = childIndex;
    m_childMode = data.childMode;
    m_output = *data.output;
    m_hasOutput = true;

    m_input->CopyInput(data.input);
    // This has to follow CopyInput(), because duration() reads the working record. A stored length
    // of 0 on a source of 120 seconds becomes 120, a real length that the trim page can show.
    if (m_input->trimLength < 0.5)
        m_input->trimLength = duration();
    m_crop = *data.crop;
    // The copied name belongs to the item. It stays empty for a disabled mark; for an enabled one
    // refillMarkFile() sets it again below, once the session's own text picture is ready.
    m_input->waterMark.file[0] = '\0';

    const XqWatermarkHelper &mark = *data.mark;
    // The fields are copied one by one because assigning the whole helper would also take over the
    // item's textPicturePath, and the session would then write into the item's picture.
    m_mark.enabled = mark.enabled;
    m_mark.isText = mark.isText;
    m_mark.text = mark.text;
    m_mark.font = mark.font;
    m_mark.color = mark.color;
    m_mark.picturePath = mark.picturePath;
    m_mark.relX = mark.relX;
    m_mark.relY = mark.relY;
    m_mark.relW = mark.relW;
    m_mark.relH = mark.relH;
    m_mark.markFileBytes.clear();
    if (!mark.textPicturePath.isEmpty() && QFile::exists(mark.textPicturePath)) {
        m_mark.copyPictureFrom(mark);
    } else {
        // The item never rendered its text: render it here, so that the picture the
        // session shows belongs to this item and not to the one bound before.
        QFile::resize(m_mark.textPicturePath, 0);
        renderTextMark(false);
    }
    if (m_mark.enabled)
        refillMarkFile();
    m_loaded = true;
    return true;
}

QStringList XqEditSession::childNames() const
{
    QStringList names;
    XqVideoModelItem *item = m_item.data();
    if (!item || !m_childMode)
        return names;
    if (auto *merged = qobject_cast<XqMergedItem *>(item)) {
        // A missing input still adds an empty name, so that a position in the list stays equal to
        // the child index.
        for (int row = 0; row < merged->inputCount(); ++row)
            names << (merged->inputItem(row) ? merged->inputItem(row)->name() : QString());
    } else {
        for (int row = 0; row < item->itemCount(); ++row)
            names << item->item(row)->name();
    }
    return names;
}

bool XqEditSession::isDepthAdjustable() const
{
    XqVideoModelItem *item = m_item.data();
    if (!item)
        return true;
    const XqVideoModelItem::ItemType type = item->itemType();
    // For items with several inputs, a single input that is not a 3D source is enough to keep the
    // depth adjustable. Other items are judged by their own stored input, not by the working copy.
    if (type == XqVideoModelItem::Type_TrimItem || type == XqVideoModelItem::Type_MergedItem)
        return !item->isAllInput3DSource();
    const CIInput *input = item->input();
    return input && input->video3D.sourceFormat != AVVideo3D_Source3D;
}

// ---- Working copies -----------------------------------------------------------------

bool XqEditSession::isOutputAudioOnly() const
{
    return m_hasOutput && m_output.audioOnly == 1;
}

const AVVideoInfo *XqEditSession::video() const
{
    // Null when no video is enabled; sourceSize(), resetEffect() and initPreview() each test for
    // that.
    return m_input->GetFirstEnabledVideoInfo();
}

QSize XqEditSession::sourceSize() const
{
    const AVVideoInfo *info = video();
    return info ? QSize(info->width, info->height) : QSize();
}

// Neither side of the result is ever zero or negative, which the divisions in this class rely on.
// One bad side discards the pair: an output of 1280 x 0 over a 1920 x 1080 source gives 1920 x
// 1080.
QSize XqEditSession::outputFrame() const
{
    QSize frame;
    if (m_hasOutput && !isOutputAudioOnly())
        frame = QSize(m_output.width, m_output.height);
    // An output without a frame size keeps the source's, and the mark is placed in that:
    // a side of 0 would otherwise divide the mark's fractions and scales by zero.
    if (frame.width() <= 0 || frame.height() <= 0)
        frame = sourceSize();
    if (frame.width() <= 0 || frame.height() <= 0)
        frame = QSize(100, 100);
    return frame;
}

double XqEditSession::duration() const
{
    const CIInputFile *main = m_input->GetMainInput();
    return main ? main->mediaInfo.duration : 0.0;
}

// ---- Page edits ---------------------------------------------------------------------

void XqEditSession::changed()
{
    // The setters and resets below do not emit this themselves, so a page can make several edits
    // and announce them once.
    emit settingChanged();
}

void XqEditSession::set3DOutput(int type, int depth, bool swap)
{
    AVVideo3D &block = m_input->video3D;
    block.outputType = type;
    block.depth = depth;
    block.swapLeftRight = swap ? 1 : 0;
    // The control bits are read, altered in one place and written back, so the switches of the
    // other effects survive. Type 0 turns the 3D bit off.
    const int bits = m_input->GetInputControl();
    m_input->SetInputControl(type != 0 ? (bits | CIInputControl_Video3D)
                                       : (bits & ~CIInputControl_Video3D));
}

void XqEditSession::resetEffect()
{
    const AVVideoInfo *info = video();
    m_input->effectV = CIEffectV();
    m_input->effectV.deinterlace = info && info->interlaced ? 1 : 0;
}

void XqEditSession::resetCrop()
{
    // The default crop is the entire source picture. Without a usable source size it becomes 16 x
    // 16, so the rectangle is never empty.
    const QSize source = sourceSize();
    const QSize size = source.isEmpty() ? QSize(16, 16) : source;
    m_input->cropAndZoom = CICropAndZoom {0, 0, size.width(), size.height(), CIZoom_Letterbox};
    m_crop.keepAspectRatio = true;
    m_crop.aspectRatioMode = XqCropHelper::Aspect_Source;
}

void XqEditSession::resetMark()
{
    AVWaterMark &block = m_input->waterMark;
    block.file[0] = '\0';
    block.left = block.top = block.width = block.height = 0;
    block.transparency = 50;
    setMarkDefaults(m_mark);
}

int XqEditSession::volumePercent(int volume)
{
    // A stored volume of 256 is 100 percent; the division drops the fraction.
    return volume * 100 / 256;
}

int XqEditSession::volumeFromPercent(int percent)
{
    // Rounding up makes the percentage survive the way back through volumePercent(): 33 gives 8547
    // / 100 = 85, and 8500 / 256 is 33 again. Rounded down it would be 84, which reads back as 32.
    return (percent * 256 + 99) / 100;
}

void XqEditSession::setVolumePercent(int percent)
{
    m_input->effectA.volume = volumeFromPercent(percent);
}

// False means just one thing: the path is too long for the field. A disabled mark or an empty path
// counts as success with no file. markFileBytes is filled only when the name was written.
bool XqEditSession::refillMarkFile()
{
    AVWaterMark &block = m_input->waterMark;
    block.file[0] = '\0';
    m_mark.markFileBytes.clear();
    if (!m_mark.enabled)
        return true;
    const QString path = m_mark.markFilePath();
    if (path.isEmpty())
        return true;
    // A path that does not fit is left out whole: cut, it would name another file.
    const QByteArray bytes = path.toUtf8();
    if (!xqWriteFixedField(block.file, bytes))
        return false;
    m_mark.markFileBytes = bytes;
    return true;
}

QSize XqEditSession::renderTextMark(bool newFile)
{
    // With nothing to draw, the result is an invalid size and the existing picture file is left
    // untouched.
    if (m_mark.text.isEmpty())
        return QSize();
    const QRect bounds = QFontMetrics(m_mark.font).boundingRect(m_mark.text);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return QSize();
    QImage picture(bounds.size(), QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&picture);
        // A new QImage has uninitialised pixels. Source mode overwrites them with full
        // transparency, whereas painting a transparent colour with SourceOver would leave them as
        // they are.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 0));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_mark.font);
        painter.setPen(m_mark.color);
        painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter, m_mark.text);
    }
    m_mark.createTempPicture(newFile);
    picture.save(m_mark.textPicturePath, "PNG");
    return picture.size();
}

QSize XqEditSession::fitTextMarkSize(const QSize &picture) const
{
    const QSize frame = outputFrame();
    double w = picture.width();
    double h = picture.height();
    const int n = m_hasOutput ? m_output.aspectNum : 0;
    const int d = m_hasOutput ? m_output.aspectDen : 0;
    if (n != 0 && d != 0) {
        // The output's pixels are not square: the picture is squeezed so that the text
        // keeps its shape on the displayed frame.
        const double p = double(frame.height()) * n / (double(frame.width()) * d);
        // For a 720 x 576 frame shown at 16:9, p is 9216 / 6480, about 1.42, so a text 200 wide
        // becomes 140. At 720 x 480 and 4:3, p is about 0.89 and a height of 50 becomes 44. One
        // side always shrinks; neither is enlarged.
        if (p > 1)
            w = w / p;
        else
            h = h * p;
    }
    const AVWaterMark &block = m_input->waterMark;
    // The mark may reach from its current corner to the frame's edge at most. A corner beyond the
    // edge makes the difference negative, which the return turns into 0.
    const int width = std::min(int(w), frame.width() - block.left);
    const int height = std::min(int(h), frame.height() - block.top);
    return QSize(std::max(0, width), std::max(0, height));
}

QSize XqEditSession::fitPictureMarkSize() const
{
    const QSize picture
        = m_mark.picturePath.isEmpty() ? QSize() : QImageReader(m_mark.picturePath).size();
    if (!picture.isValid())
        return QSize(0, 0);
    const QSize frame = outputFrame();
    const AVWaterMark &block = m_input->waterMark;
    // Each side is limited separately by the picture, the room left and a quarter of the frame:
    // 800 x 600 at the origin of a 1920 x 1080 frame gives 480 x 270.
    const int width = std::min({picture.width(), frame.width() - block.left, frame.width() / 4});
    const int height = std::min({picture.height(), frame.height() - block.top, frame.height() / 4});
    return QSize(std::max(0, width), std::max(0, height));
}

QString XqEditSession::markPictureProblem(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return tr("The picture \"%1\" does not exist.").arg(path);
    // A throwaway block tests whether the path fits the fixed field; the limit in the message
    // leaves one byte for the terminator.
    AVWaterMark probe;
    if (!probe.setFile(path))
        return tr("The path of the picture \"%1\" is too long for a watermark (at most %2 bytes).")
            .arg(path)
            .arg(int(sizeof(probe.file)) - 1);
    QImageReader reader(path);
    // The size is asked of the reader, so the limit below is checked without loading the picture
    // here.
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.isEmpty())
        return tr("\"%1\" is not a picture that can be used as a watermark.").arg(path);
    if (size.width() > MaxMarkPictureSide || size.height() > MaxMarkPictureSide)
        return tr("The picture \"%1\" is too large for a watermark (%2 x %3 pixels; at most "
                  "%4 pixels on each side).")
            .arg(path)
            .arg(size.width())
            .arg(size.height())
            .arg(MaxMarkPictureSide);
    return QString();
}

QRect XqEditSession::markRect() const
{
    const AVWaterMark &block = m_input->waterMark;
    return QRect(block.left, block.top, block.width, block.height);
}

void XqEditSession::setMarkRect(const QRect &rect)
{
    AVWaterMark &block = m_input->waterMark;
    block.left = rect.x();
    block.top = rect.y();
    block.width = rect.width();
    block.height = rect.height();
}

void XqEditSession::setMarkFractionsFromPixels()
{
    // save() and applyWatermarkToAll() call this just before handing over the helper, so that the
    // fractions match the current pixels. A left of 192 in a frame 1920 wide is stored as 0.1.
    const QSize frame = outputFrame();
    const AVWaterMark &block = m_input->waterMark;
    m_mark.relX = double(block.left) / frame.width();
    m_mark.relY = double(block.top) / frame.height();
    m_mark.relW = double(block.width) / frame.width();
    m_mark.relH = double(block.height) / frame.height();
}

// ---- Changed test, save, apply to all -------------------------------------------------

bool XqEditSession::isChanged(Pages pages)
{
    if (!m_loaded || !isItemValid())
        return false;
    // The lookup may replace an index that is out of range, so it gets a copy and a mere
    // comparison cannot move the session to another child.
    int childIndex = m_childIndex;
    EditData data;
    if (!findEditData(childIndex, &data))
        return false;
    const CIInput &item = *data.input;
    if ((pages & pageBit(Page_3D)) && !same3D(m_input->video3D, item.video3D))
        return true;
    if (pages & pageBit(Page_Crop)) {
        // The ratio mode counts only while the ratio is kept; otherwise a different mode alone is
        // no change.
        if (!sameCrop(m_input->cropAndZoom, item.cropAndZoom)
            || m_crop.keepAspectRatio != data.crop->keepAspectRatio
            || (m_crop.keepAspectRatio && m_crop.aspectRatioMode != data.crop->aspectRatioMode))
            return true;
    }
    // The block is compared as raw bytes, so it must remain plain data whose bytes are all copied
    // by load().
    if ((pages & pageBit(Page_Effect))
        && std::memcmp(&m_input->effectV, &item.effectV, sizeof(CIEffectV)) != 0)
        return true;
    if (pages & pageBit(Page_Trim)) {
        // A stored length below half a second means the whole source, which is what the
        // working copy holds for it.
        const double length = item.trimLength < 0.5 ? duration() : item.trimLength;
        // Exact comparison of doubles works here because untouched values were copied from the
        // item, not recalculated.
        if (m_input->trimStart != item.trimStart || m_input->trimLength != length)
            return true;
    }
    if (pages & pageBit(Page_Watermark)) {
        const XqWatermarkHelper &mark = *data.mark;
        if (m_mark.enabled != mark.enabled || !sameMarkPlace(m_input->waterMark, item.waterMark))
            return true;
        // The content of a disabled mark is ignored, though its place was compared above. For an
        // enabled mark only the kind in use counts, so a leftover picture path does not matter to
        // a text mark.
        if (m_mark.enabled) {
            if (m_mark.isText != mark.isText)
                return true;
            if (m_mark.isText
                && (m_mark.text != mark.text || m_mark.font != mark.font
                    || m_mark.color != mark.color))
                return true;
            if (!m_mark.isText && m_mark.picturePath != mark.picturePath)
                return true;
        }
    }
    return (pages & pageBit(Page_Audio)) && m_input->effectA.volume != item.effectA.volume;
}

bool XqEditSession::save(int editBits, QString *error, bool withTrim)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_loaded || !isItemValid())
        return fail(tr("The item is no longer in the list."));
    CIInput copy(*m_input);
    // Bits inside EditBitsMask come from the caller and all others from the record. This is done
    // on a copy, so the working record keeps its own bits even if saving fails.
    copy.SetInputControl((copy.GetInputControl() & ~EditBitsMask) | (editBits & EditBitsMask));
    if (m_mark.enabled)
        setMarkFractionsFromPixels();
    if (!m_item->updateInputData(&copy, &m_crop, &m_mark))
        return fail(tr("The settings could not be saved for \"%1\".").arg(m_item->name()));
    if (withTrim) {
        // Trimming is written straight into the bound item's input, so withTrim may be set only
        // for an item that has one, not for one edited through a child. It is skipped when the
        // update above failed.
        CIInput *input = m_item->input();
        input->trimStart = m_input->trimStart;
        input->trimLength = m_input->trimLength;
        m_item->shouldEmitDataChanged(XqVideoModelItem::xqvideo_column_trimmed_length, 0,
                                      QVariant());
    }
    // The list's row shows the 3D marks and the output size: have it refresh.
    m_item->shouldEmitDataChanged(XqVideoModelItem::xqvideo_column_resolution, 0, QVariant());
    return true;
}

void XqEditSession::applyEffectToAll()
{
    if (m_model)
        m_model->applyEffect2All(m_input, false);
}

void XqEditSession::applyWatermarkToAll()
{
    if (!m_model)
        return;
    // Unlike save(), this refreshes the fractions even when the mark is disabled.
    setMarkFractionsFromPixels();
    m_model->applyWatermark2All(m_input, &m_mark);
}

// ---- Preview ------------------------------------------------------------------------

void XqEditSession::setPreviewSound(int sliderValue, bool soundOn)
{
    // These values are just stored; a running preview hears them after pushVolume().
    m_previewSlider = sliderValue;
    m_soundOn = soundOn;
}

int XqEditSession::previewVolume() const
{
    // Multiplying before dividing keeps the precision of whole numbers: a volume of 256 with the
    // slider at 50 gives 128. With the sound off the result is 0 whatever the slider says.
    return m_soundOn ? m_input->effectA.volume * m_previewSlider / 100 : 0;
}

QXQPreviewWrapper *XqEditSession::createPreview()
{
    // The same preview is returned until it is released, and initPreview() fails until this has
    // been called.
    if (!m_preview)
        m_preview = new QXQPreviewWrapper(this);
    return m_preview;
}

AVWaterMark XqEditSession::scaledMark() const
{
    // Works on a copy, so repeated calls do not scale the mark twice. Fractions are cut off: at a
    // scale of 0.5 a left of 101 becomes 50.
    AVWaterMark mark = m_input->waterMark;
    mark.left = int(mark.left * m_markScaleX);
    mark.width = int(mark.width * m_markScaleX);
    mark.top = int(mark.top * m_markScaleY);
    mark.height = int(mark.height * m_markScaleY);
    return mark;
}

bool XqEditSession::initPreview(WId window, bool wholeSource)
{
    if (!m_preview)
        return false;
    // The preview plays the working record with its own volume and the mark in the
    // preview's pixels; the working record keeps its values.
    const int volume = m_input->effectA.volume;
    const double trimStart = m_input->trimStart;
    const double trimLength = m_input->trimLength;
    // previewVolume() reads the very field it replaces, so the original has to be saved first and
    // this may run only once before the restore.
    m_input->effectA.volume = previewVolume();
    if (wholeSource)
        m_input->trimStart = m_input->trimLength = 0;
    const bool withVideo = video() != nullptr;
    const AVWaterMark mark = m_input->waterMark;
    if (withVideo) {
        const QSize frame = outputFrame();
        // The scales turn output pixels into preview pixels and must be set before scaledMark() is
        // called. They stay in the session for pushWatermark(), so a new layout takes effect there
        // only after another initPreview().
        m_markScaleX = double(m_layout.videoSize.width()) / frame.width();
        m_markScaleY = double(m_layout.videoSize.height()) / frame.height();
        m_input->waterMark = scaledMark();
    }
    const bool ok
        = m_preview->Init(m_layout.sourceView, m_layout.renderView, m_layout.videoSize,
                          QSize(m_layout.aspectNum, m_layout.aspectDen), false, window, m_input);
    // The working values are put back whether or not Init() succeeded; an early return before this
    // point would leave preview values to be saved into the item.
    m_input->effectA.volume = volume;
    m_input->trimStart = trimStart;
    m_input->trimLength = trimLength;
    if (withVideo)
        m_input->waterMark = mark;
    return ok;
}

void XqEditSession::releasePreview()
{
    delete m_preview;
    m_preview = nullptr;
}

void XqEditSession::releasePreviewLater()
{
    // The pointer is cleared at once, so the push methods stop and createPreview() can make a new
    // preview, while the old one lives until control returns to the event loop. That suits a
    // release from within the preview's own signal, where an immediate delete would not.
    if (QXQPreviewWrapper *preview = std::exchange(m_preview, nullptr))
        preview->deleteLater();
}

void XqEditSession::pushEffect()
{
    if (!m_preview)
        return;
    // The preview gets the address of a local copy, so the call cannot alter the working record;
    // the other push methods do likewise.
    CIEffectV effect = m_input->effectV;
    m_preview->SetEffectV(&effect);
}

void XqEditSession::pushCrop()
{
    if (!m_preview)
        return;
    CICropAndZoom crop = m_input->cropAndZoom;
    m_preview->SetCropAndZoom(&crop);
}

void XqEditSession::pushWatermark()
{
    if (!m_preview)
        return;
    // The working record is in output pixels, so the mark is converted with the scales from the
    // last initPreview() that had video.
    AVWaterMark mark = scaledMark();
    m_preview->SetWaterMark(&mark);
}

void XqEditSession::push3D()
{
    if (!m_preview)
        return;
    AVVideo3D block = m_input->video3D;
    m_preview->SetV3D(&block);
}

void XqEditSession::pushVolume()
{
    if (!m_preview)
        return;
    CIEffectA effect;
    // The preview gets the volume after slider and mute, while the working record keeps the one to
    // be saved.
    effect.volume = previewVolume();
    m_preview->SetEffectA(&effect);
}
