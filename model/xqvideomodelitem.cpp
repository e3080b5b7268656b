/*
 * Provides the common base of the rows in the media list. It keeps the name, pictures, check state
 * and play state itself, and answers questions about children, inputs, outputs, profiles and
 * conversion with neutral defaults that a derived item can replace. Changes leave in two ways:
 * some setters call the model directly, others emit videoItemDataChanged with a column key and a
 * role, which onVideoItemDataChanged can turn into a setData call. Changes to the rows are
 * bracketed by the modelBegin and modelEnd helpers. Model, parent and listing container may be
 * null, and each use tests for that.
 */
#include "xqvideomodelitem.h"

#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <bqresourcemgr.h>

#include <cmath>

// Constant names and texts do not always agree: "Duration" belongs to
// xqvideo_column_trimmed_length, while xqvideo_column_duration reads "Original Length".
const char *const XqVideoModelItem::xqvideo_column_index = "Index";
const char *const XqVideoModelItem::xqvideo_column_name = "File Name";
const char *const XqVideoModelItem::xqvideo_column_resolution = "Resolution";
const char *const XqVideoModelItem::xqvideo_column_duration = "Original Length";
const char *const XqVideoModelItem::xqvideo_column_trimmed_length = "Duration";
const char *const XqVideoModelItem::xqvideo_column_profile = "Profile";
const char *const XqVideoModelItem::xqvideo_column_status = "Status";
const char *const XqVideoModelItem::xqvideo_column_output = "Output Name";
const char *const XqVideoModelItem::xqvideo_column_estimated_size = "Estimated Size";
const char *const XqVideoModelItem::xqvideo_column_filepath = "File Path";
const char *const XqVideoModelItem::xqvideo_column_operation = "Operation";
const char *const XqVideoModelItem::xqvideo_column_3dflags = "Type";

// The arrays hold the same pointers as the single keys (not copies of the text), so
// that they can be compared with the keys by pointer.
#define XQ_COLUMN_KEY_LIST                                                                         \
    XqVideoModelItem::xqvideo_column_index, XqVideoModelItem::xqvideo_column_name,                 \
        XqVideoModelItem::xqvideo_column_resolution, XqVideoModelItem::xqvideo_column_duration,    \
        XqVideoModelItem::xqvideo_column_trimmed_length, XqVideoModelItem::xqvideo_column_profile, \
        XqVideoModelItem::xqvideo_column_status, XqVideoModelItem::xqvideo_column_output,          \
        XqVideoModelItem::xqvideo_column_estimated_size,                                           \
        XqVideoModelItem::xqvideo_column_filepath, XqVideoModelItem::xqvideo_column_operation,     \
        XqVideoModelItem::xqvideo_column_3dflags, nullptr

// The size is 12 keys plus the closing nullptr, where a loop can stop. A new key goes into the
// macro and raises both sizes; with the old size the code does not compile.
const char *const XqVideoModelItem::xqvideo_columnname_translate[13] = {XQ_COLUMN_KEY_LIST};
const char *const XqVideoModelItem::xqvideo_columntooltip_translate[13] = {XQ_COLUMN_KEY_LIST};
#undef XQ_COLUMN_KEY_LIST

const char *const XqVideoModelItem::xqvideo_columnname_context = "XqVideo_ColumnName_String";
const char *const XqVideoModelItem::xqvideo_columntooltip_context = "XqVideo_ColumnToolTip_String";

namespace {
// One factory serves the items of every model in the process. While it is null, generateWidget()
// builds nothing.
XqVideoModelItem::WidgetFactory g_widgetFactory = nullptr;

// Fits a picture to the decoration box of 48 x 36 times the screen zoom, ignoring its proportions.
// Fractions are cut off: a zoom of 1.5 gives 72 x 54, and 1.1 gives 52 x 39 from 52.8 and 39.6.
QImage scaledToDecoration(const QImage &image)
{
    // A null picture stays null, so that isDecorationThumbnailValid() still reports that no
    // decoration is set.
    if (image.isNull())
        return QImage();
    const double zoom = BqResourceMgr::getZoomDPI();
    const int w = static_cast<int>(std::trunc(48 * zoom));
    const int h = static_cast<int>(std::trunc(36 * zoom));
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
} // namespace

void XqVideoModelItem::setWidgetFactory(WidgetFactory factory)
{
    g_widgetFactory = factory;
}

XqVideoModelItem::WidgetFactory XqVideoModelItem::widgetFactory()
{
    return g_widgetFactory;
}

XqVideoModelItem::XqVideoModelItem(XqVideoModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{ }

XqVideoModelItem::~XqVideoModelItem() = default;

// Returns the same widget on repeated calls as long as it lives, and null when there is neither a
// widget nor a factory.
QWidget *XqVideoModelItem::generateWidget()
{
    // The view owns the widget and deletes it with its row or on a reset; the guarded
    // pointer is then null and a new widget is built.
    if (m_rowWidget.isNull() && g_widgetFactory)
        m_rowWidget = g_widgetFactory(this);
    return m_rowWidget.data();
}

// Hands the widget over and forgets it without deleting it. The next generateWidget() therefore
// builds a new one, even if the old one still exists.
QWidget *XqVideoModelItem::takeItemWidget()
{
    QWidget *widget = m_rowWidget.data();
    m_rowWidget.clear();
    return widget;
}

void XqVideoModelItem::edit(const char *key)
{
    emit videoItemDataChanged(key, EditRequestRole, QVariant());
}

void XqVideoModelItem::shouldEmitDataChanged(const char *key, int role, const QVariant &value)
{
    emit videoItemDataChanged(key, role, value);
}

void XqVideoModelItem::isForceSubtitle(bool *enabled, bool *checked) const
{
    if (enabled)
        *enabled = m_forceSubtitleEnabled;
    if (checked)
        *checked = m_forceSubtitleChecked;
}

void XqVideoModelItem::setForceSubtitle(bool enabled, bool checked)
{
    // A disabled box cannot stay checked: from enabled and checked, a call with (false, true)
    // stores false for both and emits both signals with false.
    const bool newChecked = enabled ? checked : false;
    const bool enabledChanged = enabled != m_forceSubtitleEnabled;
    const bool checkedChanged = newChecked != m_forceSubtitleChecked;
    // Both values are stored before either signal goes out, so a receiver that calls
    // isForceSubtitle() sees the new pair and not a mix.
    m_forceSubtitleEnabled = enabled;
    m_forceSubtitleChecked = newChecked;
    if (enabledChanged)
        emit videoItemDataChanged(xqvideo_column_name, ForceSubtitleEnabledRole, enabled);
    if (checkedChanged)
        emit videoItemDataChanged(xqvideo_column_name, ForceSubtitleCheckedRole, newChecked);
}

void XqVideoModelItem::setNoSubtitleSel()
{
    emit videoItemDataChanged(xqvideo_column_name, SubtitleStreamRole, -1);
}

// The answer can only come from a receiver of the signal. Without one, top keeps the value the
// caller gave it, so it should be set beforehand.
void XqVideoModelItem::getCheckBoxTop(int &top)
{
    emit needCheckBoxChildWidgetTop(top);
}

// The base item is a leaf, and the child functions below agree on that: no item, index -1, and
// edits that do nothing. An item passed to appendItem() or insertItem() here is not taken over and
// stays with the caller.
int XqVideoModelItem::itemCount() const
{
    return 0;
}

XqVideoModelItem *XqVideoModelItem::item(int) const
{
    return nullptr;
}

int XqVideoModelItem::itemIndex(const XqVideoModelItem *) const
{
    return -1;
}

void XqVideoModelItem::setItemIndex(XqVideoModelItem *, int) { }

void XqVideoModelItem::onItemCheckStateChanged(XqVideoModelItem *, Qt::CheckState) { }

void XqVideoModelItem::appendItem(const QList<XqVideoModelItem *> &) { }

void XqVideoModelItem::appendItem(XqVideoModelItem *) { }

void XqVideoModelItem::insertItem(int, const QList<XqVideoModelItem *> &) { }

void XqVideoModelItem::insertItem(int, XqVideoModelItem *) { }

void XqVideoModelItem::removeItem(XqVideoModelItem *) { }

void XqVideoModelItem::removeItem(int) { }

void XqVideoModelItem::removeAll(bool) { }

XqVideoModelItem::ItemType XqVideoModelItem::itemType()
{
    return Type_ModelItem;
}

bool XqVideoModelItem::isAllInput3DSource() const
{
    return false;
}

// The row is looked up in the parent on each call and not stored, so it cannot go stale when
// siblings move.
int XqVideoModelItem::index() const
{
    return m_parentItem ? m_parentItem->itemIndex(this) : -1;
}

void XqVideoModelItem::setIndex(int row)
{
    if (m_parentItem)
        m_parentItem->setItemIndex(this, row);
}

Qt::CheckState XqVideoModelItem::checkState()
{
    return m_checkState;
}

void XqVideoModelItem::setCheckState(Qt::CheckState state)
{
    // Stops a repeated state from being reported to the container twice, and ends the echo if a
    // parent sets the same state on its child again.
    if (state == m_checkState)
        return;
    const Qt::CheckState previous = m_checkState;
    // The new state is stored before anyone is told, so that the container, the model and the
    // parent read the current value when they ask back. The container gets the previous state as
    // well, since it can no longer be read from the item.
    m_checkState = state;
    if (m_listedIn)
        m_listedIn->childCheckStateChanged(previous, state);
    if (m_model)
        m_model->itemDataChanged(this, xqvideo_column_name, 0, QVariant());
    if (m_parentItem)
        m_parentItem->onItemCheckStateChanged(this, state);
}

QString XqVideoModelItem::name()
{
    return m_name;
}

void XqVideoModelItem::setName(const QString &name)
{
    if (name != m_name)
        m_name = name;
}

bool XqVideoModelItem::isDecorationThumbnailValid() const
{
    return !m_decorationThumbnail.isNull();
}

// Without a decoration of its own, the item scales the thumbnail anew on each call and does not
// store the result, so a later setThumbnail() shows at once.
QImage XqVideoModelItem::decorationThumbnail()
{
    if (!m_decorationThumbnail.isNull())
        return m_decorationThumbnail;
    return scaledToDecoration(m_thumbnail);
}

// The picture is kept already scaled, with the zoom of this moment. A null image clears it and
// brings back the fallback to the thumbnail.
void XqVideoModelItem::setDecorationThumbnail(const QImage &image)
{
    m_decorationThumbnail = scaledToDecoration(image);
}

void XqVideoModelItem::setDecorationThumbnailByFile(const QString &path)
{
    setDecorationThumbnail(QImage(path));
}

QImage XqVideoModelItem::thumbnail()
{
    return m_thumbnail;
}

void XqVideoModelItem::setThumbnail(const QImage &image)
{
    m_thumbnail = image;
}

// A file that cannot be read gives a null QImage, which replaces the earlier thumbnail.
void XqVideoModelItem::setThumbnailByFile(const QString &path)
{
    setThumbnail(QImage(path));
}

QModelIndex XqVideoModelItem::profileIndex()
{
    return QModelIndex();
}

bool XqVideoModelItem::checkProfileUsablity(XqProfileItem *, bool, bool, QString &)
{
    return true;
}

bool XqVideoModelItem::setProfileIndex(const QModelIndex &, const XqProfileItem *, bool, bool,
                                       QString &)
{
    return true;
}

CIInput *XqVideoModelItem::input()
{
    return nullptr;
}

XqCropHelper *XqVideoModelItem::xqCropHelper()
{
    return nullptr;
}

XqWatermarkHelper *XqVideoModelItem::xqWatermarkHelper()
{
    return nullptr;
}

bool XqVideoModelItem::updateInputData(const CIInput *, const XqCropHelper *,
                                       const XqWatermarkHelper *)
{
    return false;
}

void XqVideoModelItem::onApplyWatermark2All(const CIInput *, const XqWatermarkHelper *) { }

// Returns the number of inputs and leaves the array untouched. Callers may pass nullptr and 0 just
// to count, as isMergeSource() does for merged items.
int XqVideoModelItem::inputList(const CIInput **, int)
{
    return 0;
}

// With 0 outputs, getCheckedItems() never takes the item itself but still looks through its
// children.
int XqVideoModelItem::outputCount(bool) const
{
    return 0;
}

COOutput *XqVideoModelItem::output(int, bool)
{
    return nullptr;
}

bool XqVideoModelItem::onPrevOutputItemChanged(XqVideoModelItem *, const XqProfileItem *, bool,
                                               bool, QString &)
{
    return true;
}

int XqVideoModelItem::getKeepOriginalFrameRateValue()
{
    return 0;
}

void XqVideoModelItem::saveSnapshotPicture(QImage, bool) { }

XqVideoModelItem::ProcessState XqVideoModelItem::processState() const
{
    return State_Undef;
}

void XqVideoModelItem::setProcessState(ProcessState) { }

int XqVideoModelItem::processPercentage() const
{
    return -1;
}

void XqVideoModelItem::setProcessPercentage(int) { }

XqVideoModelItem::PlayState XqVideoModelItem::playState()
{
    return m_playState;
}

void XqVideoModelItem::setPlayState(PlayState state)
{
    if (state == m_playState)
        return;
    m_playState = state;
    if (m_model)
        m_model->itemDataChanged(this, xqvideo_column_name, 0, QVariant());
}

bool XqVideoModelItem::setAudioTrack(int)
{
    return true;
}

bool XqVideoModelItem::setSubtitleTrack(int)
{
    return true;
}

// The caller's pointer is set to null rather than left alone, so that an uninitialised one is not
// mistaken for a map.
void XqVideoModelItem::getAudioInputsEx(QMap<int, CI_AudioInfo> **audios)
{
    if (audios)
        *audios = nullptr;
}

void XqVideoModelItem::getSubtitleEx(QMap<int, CI_Subtitle> **subtitles)
{
    if (subtitles)
        *subtitles = nullptr;
}

bool XqVideoModelItem::isContainDVDItem()
{
    return false;
}

bool XqVideoModelItem::isContainBDItem()
{
    return false;
}

bool XqVideoModelItem::checkOutputFileNameUsablity(XqVideoModelItem *, const QString &) const
{
    return true;
}

bool XqVideoModelItem::isConvertExecutable(QString &, QString)
{
    return true;
}

bool XqVideoModelItem::prepareConvert(const QString &, QWidget *)
{
    return true;
}

double XqVideoModelItem::calcConvertTime(bool)
{
    return 0.0;
}

// The key becomes a QString here, so setData() must compare it by text; the pointer comparison
// that works for the column keys ends at this point. Value and role also change places.
void XqVideoModelItem::onVideoItemDataChanged(const char *key, int role, const QVariant &value)
{
    setData(QString::fromLatin1(key), value, role);
}

// Must be called before the children change, with modelEndInsertRows() after it, because Qt views
// rely on that order. first and last are both included: two rows inserted at 3 are announced as 3
// and 4.
void XqVideoModelItem::modelBeginInsertRows(XqVideoModelItem *item, int first, int last)
{
    if (m_model)
        m_model->announceBeginInsertRows(item, first, last);
}

void XqVideoModelItem::modelEndInsertRows()
{
    if (m_model)
        m_model->announceEndInsertRows();
}

void XqVideoModelItem::modelBeginRemoveRows(XqVideoModelItem *item, int first, int last)
{
    if (m_model)
        m_model->announceBeginRemoveRows(item, first, last);
}

void XqVideoModelItem::modelEndRemoveRows()
{
    if (m_model)
        m_model->announceEndRemoveRows();
}

// On false the caller must neither move the rows nor call modelEndMoveRows(). The destination item
// is not passed on, so the model hears only of moves among the children of one item.
bool XqVideoModelItem::modelBeginMoveRows(XqVideoModelItem *item, int first, int last,
                                          XqVideoModelItem *, int destinationRow)
{
    // Without a model nobody shows the rows, so the move may go ahead.
    if (!m_model)
        return true;
    return m_model->announceBeginMoveRows(item, first, last, destinationRow);
}

void XqVideoModelItem::modelEndMoveRows()
{
    if (m_model)
        m_model->announceEndMoveRows();
}
