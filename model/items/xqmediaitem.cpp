/*
 * Serves one row of the media list mostly by passing calls on: source data, thumbnails, crop,
 * watermark and tracks go to the input item, while profile, output name and status go to the
 * output as long as there is a single one. singleOutput() is that switch; with a second output it
 * gives null, those columns turn empty and itemCount() reports the output node instead. A profile
 * change involves both sides: the output can ask back through onPrevOutputItemChanged(), and the
 * input is adjusted once the output has accepted.
 */
#include "xqmediaitem.h"

#include "xqitemannouncer.h"
#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqvideomodel.h"

#include <MediaEngine>

XqMediaItem::XqMediaItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItem(model, parent)
{
    // Qt children of the row, so that one moveToThread of the row moves them all.
    m_inputItem = new XqMediaInputItem(model, this);
    m_outputContainer = new XqMediaOutputItemContainer(model, this);
    m_inputItem->setParentItem(this);
    m_outputContainer->setParentItem(this);
    // With one output itemCount() stays 0, so the node is not shown and no row insertion is
    // announced here; addOutputItem() announces the rows that appear later.
    auto *output = new XqMediaOutputItem(model, this);
    output->setMediaItem(this);
    m_outputContainer->appendItem(output);
}

XqMediaItem::~XqMediaItem()
{
    // The outputs reach the input through this row, for example with
    // getKeepOriginalFrameRateValue(), so the node goes before the input. Deleting both here also
    // happens while the row is still an XqMediaItem; left to ~QObject, they would die after its
    // members are gone.
    delete m_outputContainer;
    delete m_inputItem;
}

XqMediaOutputItem *XqMediaItem::firstOutputItem() const
{
    return dynamic_cast<XqMediaOutputItem *>(m_outputContainer->item(0));
}

XqMediaOutputItem *XqMediaItem::singleOutput() const
{
    if (m_outputContainer->itemCount() != 1)
        return nullptr;
    return dynamic_cast<XqMediaOutputItem *>(m_outputContainer->item(0));
}

bool XqMediaItem::addOutputItem()
{
    auto *output = new XqMediaOutputItem(model(), this);
    output->setMediaItem(this);
    // The count is taken before the append, because the branch and the announced position depend
    // on what the views still show. With one output, child row 0 of this row appears; with three,
    // the new output is announced as row 3 of the node.
    const int count = m_outputContainer->itemCount();
    if (count == 1) {
        // The output node becomes the row's child row.
        modelBeginInsertRows(this, 0, 0);
        m_outputContainer->appendItem(output);
        modelEndInsertRows();
        // The row's profile, status and output columns were read from the single output and are
        // empty from now on, so the row itself has changed too.
        XqItemAnnouncer::itemChanged(this);
    } else {
        modelBeginInsertRows(m_outputContainer, count, count);
        m_outputContainer->appendItem(output);
        modelEndInsertRows();
    }
    m_outputContainer->refreshCheckState();
    return true;
}

void XqMediaItem::makeOutputNamesUsable()
{
    const int count = m_outputContainer->itemCount();
    for (int i = 0; i < count; ++i) {
        if (auto *output = dynamic_cast<XqMediaOutputItem *>(m_outputContainer->item(i)))
            output->makeNameUsable();
    }
}

int XqMediaItem::itemCount() const
{
    // While the node moves one of its outputs it may hold one output for a moment;
    // it stays shown.
    return m_outputContainer->itemCount() > 1 || m_outputContainer->isMoving() ? 1 : 0;
}

// Gives the node for row 0 even while itemCount() is 0, and itemIndex() does the same in the other
// direction, so itemCount() alone decides whether the node is shown.
XqVideoModelItem *XqMediaItem::item(int row) const
{
    return row == 0 ? m_outputContainer : nullptr;
}

int XqMediaItem::itemIndex(const XqVideoModelItem *child) const
{
    return child && child == m_outputContainer ? 0 : -1;
}

void XqMediaItem::onItemCheckStateChanged(XqVideoModelItem *, Qt::CheckState state)
{
    setCheckState(state);
}

// Only a full tick or a cleared one is pushed down to the outputs; a partial state is just stored
// on the row, since it stands for outputs whose ticks differ. A state that brings nothing new
// returns early.
void XqMediaItem::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    if (state == Qt::Checked || state == Qt::Unchecked)
        m_outputContainer->setCheckState(state);
    XqVideoModelItem::setCheckState(state);
}

XqVideoModelItem::ItemType XqMediaItem::itemType()
{
    return Type_MediaItem;
}

bool XqMediaItem::isAllInput3DSource() const
{
    return m_inputItem->isAllInput3DSource();
}

QString XqMediaItem::name()
{
    return m_inputItem->name();
}

void XqMediaItem::setName(const QString &name)
{
    m_inputItem->setName(name);
    emit videoItemDataChanged(xqvideo_column_name, 0, QVariant());
}

QImage XqMediaItem::decorationThumbnail()
{
    return m_inputItem->decorationThumbnail();
}

void XqMediaItem::setDecorationThumbnail(const QImage &image)
{
    m_inputItem->setDecorationThumbnail(image);
}

void XqMediaItem::setDecorationThumbnailByFile(const QString &path)
{
    m_inputItem->setDecorationThumbnailByFile(path);
}

QImage XqMediaItem::thumbnail()
{
    return m_inputItem->thumbnail();
}

void XqMediaItem::setThumbnail(const QImage &image)
{
    m_inputItem->setThumbnail(image);
}

void XqMediaItem::setThumbnailByFile(const QString &path)
{
    m_inputItem->setThumbnailByFile(path);
}

QModelIndex XqMediaItem::profileIndex()
{
    XqMediaOutputItem *output = singleOutput();
    return output ? output->profileIndex() : QModelIndex();
}

bool XqMediaItem::checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                                       QString &error)
{
    return m_inputItem->checkProfileUsablity(profile, pickTracks, showMessage, error);
}

// Works for a row with a single output. Unless skipOwnerCheck is set, the output asks its owner
// before it changes anything. The input is adjusted after the output's success, so a refusal
// leaves the input's settings alone as well.
bool XqMediaItem::setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                  bool skipOwnerCheck, bool quiet, QString &error)
{
    XqMediaOutputItem *output = singleOutput();
    if (!output || !output->setProfileIndex(index, profile, skipOwnerCheck, quiet, error))
        return false;
    m_inputItem->applyProfileInputControl(index, profile);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_profile);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_output);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

CIInput *XqMediaItem::input()
{
    return m_inputItem->input();
}

XqCropHelper *XqMediaItem::xqCropHelper()
{
    return m_inputItem->xqCropHelper();
}

XqWatermarkHelper *XqMediaItem::xqWatermarkHelper()
{
    return m_inputItem->xqWatermarkHelper();
}

bool XqMediaItem::updateInputData(const CIInput *source, const XqCropHelper *crop,
                                  const XqWatermarkHelper *mark)
{
    if (!source || !m_inputItem->updateInputData(source, crop, mark))
        return false;
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

void XqMediaItem::onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark)
{
    if (const COOutput *record = output(0, false))
        m_inputItem->applyWatermark(source, mark, record->width, record->height);
}

// Returns the number of inputs, not the number written, so a caller can pass a null array or zero
// capacity to learn the size first.
int XqMediaItem::inputList(const CIInput **inputs, int capacity)
{
    if (inputs && capacity >= 1)
        inputs[0] = m_inputItem->input();
    return 1;
}

int XqMediaItem::outputCount(bool checkedOnly) const
{
    const int count = m_outputContainer->itemCount();
    if (!checkedOnly)
        return count;
    int checked = 0;
    for (int i = 0; i < count; ++i) {
        XqVideoModelItem *output = m_outputContainer->item(i);
        if (output->data(QLatin1String(xqvideo_column_name), Qt::CheckStateRole).toInt()
            == Qt::Checked)
            ++checked;
    }
    return checked;
}

// n counts just the outputs that pass the filter. With three outputs and the middle one unticked,
// output(1, true) gives the third record and output(1, false) the second. Past the last match the
// result is null.
COOutput *XqMediaItem::output(int n, bool checkedOnly)
{
    if (n < 0)
        return nullptr;
    const int count = m_outputContainer->itemCount();
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        XqVideoModelItem *output = m_outputContainer->item(i);
        if (checkedOnly
            && output->data(QLatin1String(xqvideo_column_name), Qt::CheckStateRole).toInt()
                != Qt::Checked)
            continue;
        if (seen == n)
            return output->output(0, false);
        ++seen;
    }
    return nullptr;
}

bool XqMediaItem::onPrevOutputItemChanged(XqVideoModelItem *outputItem,
                                          const XqProfileItem *profile, bool pickTracks, bool quiet,
                                          QString &error)
{
    return m_inputItem->onPrevOutputItemChanged(outputItem, profile, pickTracks, quiet, error);
}

// An output uses this value in place of a profile frame rate of -1 and compares it with the same
// limit, so it has to be on the same scale as a profile's frame rate.
int XqMediaItem::getKeepOriginalFrameRateValue()
{
    return m_inputItem->getKeepOriginalFrameRateValue();
}

void XqMediaItem::saveSnapshotPicture(QImage picture, bool asThumbnail)
{
    m_inputItem->saveSnapshotPicture(picture, asThumbnail);
}

bool XqMediaItem::setAudioTrack(int stream)
{
    return m_inputItem && m_inputItem->setAudioTrack(stream);
}

bool XqMediaItem::setSubtitleTrack(int stream)
{
    return m_inputItem && m_inputItem->setSubtitleTrack(stream);
}

// The tick is the row's own state and the input is not asked for it. The resolution shown is the
// one the input reports, not the one the profile will produce.
QVariant XqMediaItem::data(const QString &key, int role)
{
    if (key == QLatin1String(xqvideo_column_name) && role == Qt::CheckStateRole)
        return int(checkState());
    if (key == QLatin1String(xqvideo_column_name) || key == QLatin1String(xqvideo_column_resolution)
        || key == QLatin1String(xqvideo_column_duration)
        || key == QLatin1String(xqvideo_column_trimmed_length)
        || key == QLatin1String(xqvideo_column_filepath)
        || key == QLatin1String(xqvideo_column_3dflags))
        return m_inputItem->data(key, role);
    if (key == QLatin1String(xqvideo_column_profile) || key == QLatin1String(xqvideo_column_status)
        || key == QLatin1String(xqvideo_column_output)) {
        XqMediaOutputItem *output = singleOutput();
        return output ? output->data(key, role) : QVariant();
    }
    return QVariant();
}

// The tick is handled before the single-output test, so that it can be set on rows with several
// outputs too.
bool XqMediaItem::setData(const QString &key, const QVariant &value, int role)
{
    if (key == QLatin1String(xqvideo_column_name) && role == Qt::CheckStateRole) {
        setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    XqMediaOutputItem *output = singleOutput();
    if (!output)
        return false;
    if (key == QLatin1String(xqvideo_column_profile))
        return output->setData(key, value, role);
    if (key == QLatin1String(xqvideo_column_output)) {
        if (output->setData(key, value, role))
            XqItemAnnouncer::dataChanged(this, xqvideo_column_output);
        return false;
    }
    return false;
}

Qt::ItemFlags XqMediaItem::flags(const QString &key)
{
    if (key == QLatin1String(xqvideo_column_name))
        return Qt::ItemIsUserCheckable;
    if (key == QLatin1String(xqvideo_column_profile) || key == QLatin1String(xqvideo_column_output))
        return singleOutput() ? Qt::ItemIsEditable : Qt::NoItemFlags;
    return Qt::NoItemFlags;
}

void XqMediaItem::getAudioInputsEx(QMap<int, CI_AudioInfo> **audios)
{
    m_inputItem->getAudioInputsEx(audios);
}

void XqMediaItem::getSubtitleEx(QMap<int, CI_Subtitle> **subtitles)
{
    m_inputItem->getSubtitleEx(subtitles);
}

// A row with a single output stands for that output, so its own name is no clash. Other questions
// go to the node together with the original asker, so that an output can likewise leave itself
// out.
bool XqMediaItem::checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const
{
    if (asking == this && singleOutput())
        return true;
    return m_outputContainer->checkOutputFileNameUsablity(asking, name);
}

bool XqMediaItem::isConvertExecutable(QString &error, QString outputFolder)
{
    XqVideoModelItem *first = m_outputContainer->item(0);
    const QModelIndex profile = first ? first->profileIndex() : QModelIndex();
    if (profile.row() < 0 || profile.column() < 0 || !profile.model()) {
        error = tr("Output profile is empty.");
        return false;
    }
    auto *output = dynamic_cast<XqMediaOutputItem *>(first);
    if (!output)
        return false;
    // The two limits below count different things: size() counts UTF-16 units, the record counts
    // UTF-8 bytes. A path of 200 three-byte characters passes the first, but needs 606 bytes with
    // the prefix and fails the second. The >= keeps one byte for the terminating zero.
    const QString path = outputFolder + QLatin1Char('/')
        + output->data(QLatin1String(xqvideo_column_output), Qt::DisplayRole).toString().trimmed();
    // The engine's record holds the name as "ufile:" + UTF-8 path in 512 bytes.
    if (path.size() > 260
        || (QStringLiteral("ufile:") + path).toUtf8().size() >= int(sizeof(COOutput::file))) {
        error = tr("File path surpass the limitation of system.");
        return false;
    }
    return m_inputItem->checkOutputWithInput(output, error);
}

bool XqMediaItem::prepareConvert(const QString &outputFolder, QWidget *parent)
{
    XqMediaOutputItem *output = singleOutput();
    return output ? output->prepareConvert(outputFolder, parent) : true;
}

double XqMediaItem::calcConvertTime(bool estimate)
{
    const double d
        = m_inputItem->data(QLatin1String(xqvideo_column_trimmed_length), Qt::UserRole).toDouble();
    if (!estimate)
        return d;
    // Lengths above 0 and up to 300 are halved, the rest give 300: 120 gives 60, 300 gives 150,
    // while 301 and 0 give 300. Written as !(d > 0) rather than d <= 0, the test also catches a
    // NaN.
    if (d > 300 || !(d > 0))
        return 300;
    return d / 2;
}
