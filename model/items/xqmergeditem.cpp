/*
 * Joins several inputs into one job by keeping two stores: the inherited list holds the inputs,
 * while the output node hangs on its own pointer and is blended in as a last row by itemCount,
 * item and itemIndex. Loops over the inputs therefore use inputCount and inputItem. Profile,
 * status and output name pass through to the output while there is exactly one; with more, those
 * cells are empty here. Check states run both ways between the item and the node, with
 * m_pushingDown against echoes. The static helpers take the node as an argument, so that another
 * item class can share them.
 */
#include "xqmergeditem.h"

#include "xqitemannouncer.h"
#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqvideomodel.h"

#include <MediaEngine>

#include <QCoreApplication>

namespace {
const int kAlignLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
// The longest output path the conversion accepts, in UTF-16 units.
const int kMaxOutputPath = 260;

bool isKey(const QString &key, const char *column)
{
    return key == QLatin1String(column);
}

// The type is tested before the cast, so a null row or an item of another type gives null and not
// a wrong pointer.
XqMediaInputItem *asInputItem(XqVideoModelItem *item)
{
    return item && item->itemType() == XqVideoModelItem::Type_MediaInput
        ? static_cast<XqMediaInputItem *>(item)
        : nullptr;
}
} // namespace

XqMergedItem::XqMergedItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{
    // Qt children of the item, so that moving the item to another thread moves them.
    m_outputs = new XqMediaOutputItemContainer(model, this);
    // The node knows this item as its tree parent but is not appended to the item's own list, so
    // inputCount leaves it out.
    m_outputs->setParentItem(this);
    auto *output = new XqMediaOutputItem(model, this);
    output->setMediaItem(this);
    m_outputs->appendItem(output);
}

XqMergedItem::~XqMergedItem()
{
    // Deleting the node here also takes it off this object's list of Qt children, so QObject does
    // not delete it a second time.
    delete m_outputs;
    m_outputs = nullptr;
}

// Nothing is cleared first, so a second call adds to the inputs already held. The result depends
// on the inputs, not on the sources: one plain file gives false, while a single merged source with
// two inputs gives true.
bool XqMergedItem::setMergedItems(const QList<XqVideoModelItem *> &items, const QModelIndex &)
{
    auto addCopyOf = [this](XqVideoModelItem *source) {
        auto *input = new XqMediaInputItem(model(), this);
        // A node without an input record (disc, sheet) has nothing to play.
        if (!input->copyFrom(source)) {
            delete input;
            return;
        }
        appendItem(input);
    };
    for (XqVideoModelItem *item : items) {
        if (!item)
            continue;
        switch (item->itemType()) {
        case Type_MergedItem: {
            // A null array asks for the count alone. itemCount would be one too high for a source
            // that shows its output node, because that row comes after the inputs.
            const int count = item->inputList(nullptr, 0);
            for (int row = 0; row < count; ++row)
                addCopyOf(item->item(row));
            break;
        }
        case Type_TrimItem:
            for (int row = 0; row < item->itemCount(); ++row)
                addCopyOf(item->item(row));
            break;
        default:
            addCopyOf(item);
            break;
        }
    }
    if (XqMediaOutputItem *output = firstOutput(m_outputs))
        output->setOutputName(name());
    return inputCount() > 1;
}

bool XqMergedItem::addOutputItem()
{
    auto *output = new XqMediaOutputItem(model(), this);
    output->setMediaItem(this);
    if (m_outputs->itemCount() == 1) {
        // The second output makes the node itself appear, so the new row is announced under this
        // item and not under the node. With three inputs itemCount is 3 here, so the node arrives
        // at row 3. The row must be read before the append, which raises itemCount to 4.
        const int row = itemCount();
        modelBeginInsertRows(this, row, row);
        m_outputs->appendItem(output);
        modelEndInsertRows();
        // From here on singleOutput finds no single output, so the item's own profile, status and
        // output cells turn empty. That touches several cells, so the item is announced as a
        // whole.
        XqItemAnnouncer::itemChanged(this);
    } else {
        // The node is already a row, so the new row belongs under it: with two outputs present,
        // the third goes in at row 2.
        const int row = m_outputs->itemCount();
        modelBeginInsertRows(m_outputs, row, row);
        m_outputs->appendItem(output);
        modelEndInsertRows();
    }
    m_outputs->refreshCheckState();
    return true;
}

bool XqMergedItem::isOutputNodeShown() const
{
    // While the node moves one of its outputs it may hold one output for a moment; it
    // stays shown.
    return m_outputs && (m_outputs->itemCount() > 1 || m_outputs->isMoving());
}

// Writes index only when an input is found; otherwise it keeps the value the caller gave it.
XqMediaInputItem *XqMergedItem::firstVideoInput(int &index) const
{
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && input->input()->GetFirstEnabledVideoInfo()) {
            index = row;
            return input;
        }
    }
    return nullptr;
}

bool XqMergedItem::isAudioOnly() const
{
    int row = -1;
    return firstVideoInput(row) == nullptr;
}

XqMediaInputItem *XqMergedItem::inputItem(int row) const
{
    // Goes past this class's own item(), so the result does not depend on whether the output node
    // is shown.
    return asInputItem(XqVideoModelItemContainer::item(row));
}

int XqMergedItem::inputCount() const
{
    return XqVideoModelItemContainer::itemCount();
}

// With three inputs and two outputs this gives 4: rows 0 to 2 are the inputs and row 3 is the
// node. item and itemIndex rely on the same layout, so the three must change together or the model
// would point at the wrong child.
int XqMergedItem::itemCount() const
{
    return inputCount() + (isOutputNodeShown() ? 1 : 0);
}

XqVideoModelItem *XqMergedItem::item(int row) const
{
    const int inputs = inputCount();
    if (row >= 0 && row < inputs)
        return XqVideoModelItemContainer::item(row);
    if (row == inputs && row < itemCount())
        return m_outputs;
    return nullptr;
}

int XqMergedItem::itemIndex(const XqVideoModelItem *child) const
{
    // A hidden node has no row and answers -1. The node itself relies on this when it removes an
    // output, to tell whether its own row has to go as well.
    if (child && child == m_outputs)
        return isOutputNodeShown() ? itemCount() - 1 : -1;
    return XqVideoModelItemContainer::itemIndex(child);
}

void XqMergedItem::onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state)
{
    // Only the output node decides the item's check state. A report that arrives while
    // setCheckState is pushing a state down is dropped, because it would enter setCheckState again
    // before the item has stored its new state.
    if (m_pushingDown || child != m_outputs)
        return;
    setCheckState(state);
}

XqVideoModelItem::ItemType XqMergedItem::itemType()
{
    return Type_MergedItem;
}

// One input with another source format is enough for false; an item without inputs answers true.
bool XqMergedItem::isAllInput3DSource() const
{
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && input->input()->video3D.sourceFormat != 4097)
            return false;
    }
    return true;
}

void XqMergedItem::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    // Only a full on or off goes down to the outputs. A partial state describes a mix among them,
    // so it is stored here and the outputs stay as they are.
    if (state == Qt::Checked || state == Qt::Unchecked) {
        m_pushingDown = true;
        m_outputs->setCheckState(state);
        m_pushingDown = false;
    }
    // The inputs carry no check state of their own.
    XqVideoModelItem::setCheckState(state);
}

QModelIndex XqMergedItem::profileIndex()
{
    // With several outputs the answer is an invalid index, even if they all have the same profile.
    XqMediaOutputItem *output = singleOutput(m_outputs);
    return output ? output->profileIndex() : QModelIndex();
}

bool XqMergedItem::checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                                        QString &error)
{
    // All inputs end up in the same output file, so the profile has to suit each of them; the
    // first refusal ends the check.
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && !input->checkProfileUsablity(profile, pickTracks, showMessage, error))
            return false;
    }
    return true;
}

bool XqMergedItem::setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                   bool skipOwnerCheck, bool quiet, QString &error)
{
    XqMediaOutputItem *output = singleOutput(m_outputs);
    if (!output)
        return false;
    // The output comes first because it can refuse. The inputs are adapted only after it has
    // accepted, so a refused profile leaves their settings alone.
    if (!output->setProfileIndex(index, profile, skipOwnerCheck, quiet, error))
        return false;
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        if (XqMediaInputItem *input = inputItem(row))
            input->applyProfileInputControl(index, profile);
    }
    // A new profile can also change the file extension and the input settings, so the output and
    // 3D cells are announced along with the profile cell.
    XqItemAnnouncer::dataChanged(this, xqvideo_column_profile);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_output);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

bool XqMergedItem::updateInputData(const CIInput *source, const XqCropHelper *,
                                   const XqWatermarkHelper *)
{
    // A merged job is edited as a whole only in its 3D output, switched on or off: each
    // input takes that block and its bit and keeps its own crop, effects, watermark and
    // volume (the edit brings those of one input only).
    if (!source)
        return false;
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        if (XqMediaInputItem *input = inputItem(row))
            input->take3DOutput(*source);
    }
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

void XqMergedItem::onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark)
{
    // The frame size of the first output is used for every input, also when the job has several
    // outputs. Without an output record no watermark is applied.
    XqMediaOutputItem *first = firstOutput(m_outputs);
    const COOutput *record = first ? first->output(0, false) : nullptr;
    if (!record)
        return;
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        if (XqMediaInputItem *input = inputItem(row))
            input->applyWatermark(source, mark, record->width, record->height);
    }
}

// Can be called twice: first with a null array to learn the count, then with an array of that
// size. An array that is too small is left untouched: with three inputs and a capacity of 2
// nothing is written and 3 is returned.
int XqMergedItem::inputList(const CIInput **inputs, int capacity)
{
    const int count = inputCount();
    if (inputs && capacity >= count) {
        for (int row = 0; row < count; ++row) {
            XqMediaInputItem *input = inputItem(row);
            inputs[row] = input ? input->input() : nullptr;
        }
    }
    return count;
}

int XqMergedItem::outputCount(bool checkedOnly) const
{
    return countOutputs(m_outputs, checkedOnly);
}

COOutput *XqMergedItem::output(int n, bool checkedOnly)
{
    return countedOutput(m_outputs, n, checkedOnly);
}

bool XqMergedItem::onPrevOutputItemChanged(XqVideoModelItem *outputItem,
                                           const XqProfileItem *profile, bool pickTracks,
                                           bool quiet, QString &error)
{
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        // The first input that refuses ends the loop, so the inputs after it are not told of the
        // change.
        if (input && !input->onPrevOutputItemChanged(outputItem, profile, pickTracks, quiet, error))
            return false;
    }
    return true;
}

int XqMergedItem::getKeepOriginalFrameRateValue()
{
    // The first input speaks for the whole job; without inputs the value is 0.
    XqMediaInputItem *input = inputItem(0);
    return input ? input->getKeepOriginalFrameRateValue() : 0;
}

QVariant XqMergedItem::data(const QString &key, int role)
{
    // The inputs are handed over as a getter, so the shared helper needs to know nothing about how
    // this item stores them.
    return mergedData(
        this, m_outputs, inputCount(), [this](int row) { return inputItem(row); }, key, role);
}

bool XqMergedItem::setData(const QString &key, const QVariant &value, int role)
{
    return mergedSetData(this, m_outputs, key, value, role);
}

Qt::ItemFlags XqMergedItem::flags(const QString &key)
{
    return mergedFlags(m_outputs, key);
}

QVariant XqMergedItem::mergedData(XqVideoModelItem *self, const XqMediaOutputItemContainer *outputs,
                                  int count, const std::function<XqVideoModelItem *(int)> &inputAt,
                                  const QString &key, int role)
{
    if (isKey(key, xqvideo_column_name)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return self->name();
        case Qt::DecorationRole:
            return self->decorationThumbnail();
        case Qt::TextAlignmentRole:
            return kAlignLeftVCenter;
        case Qt::CheckStateRole:
            return int(self->checkState());
        default:
            return QVariant();
        }
    }
    const bool original = isKey(key, xqvideo_column_duration);
    const bool trimmed = isKey(key, xqvideo_column_trimmed_length);
    if (original || trimmed) {
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        // The plain number is offered under UserRole for the trimmed length only; the duration
        // column gives an empty value there.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole
            && !(trimmed && role == Qt::UserRole))
            return QVariant();
        // Take a 60 s file trimmed to 20 s and an untrimmed 40 s file: the duration column sums 60
        // + 40 = 100, the trimmed column 20 + 40 = 60. A missing input adds 0.
        double sum = 0;
        for (int row = 0; row < count; ++row)
            sum += original ? fileDuration(inputAt(row)) : playLength(inputAt(row));
        if (role == Qt::UserRole)
            return sum;
        return XqMediaInputItem::timeText(sum);
    }
    if (isKey(key, xqvideo_column_profile) || isKey(key, xqvideo_column_status)
        || isKey(key, xqvideo_column_output)) {
        XqMediaOutputItem *output = singleOutput(outputs);
        return output ? output->data(key, role) : QVariant();
    }
    return QVariant();
}

bool XqMergedItem::mergedSetData(XqVideoModelItem *self, const XqMediaOutputItemContainer *outputs,
                                 const QString &key, const QVariant &value, int role)
{
    if (isKey(key, xqvideo_column_name)) {
        if (role != Qt::CheckStateRole)
            return false;
        self->setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    XqMediaOutputItem *output = singleOutput(outputs);
    if (!output)
        return false;
    if (isKey(key, xqvideo_column_profile))
        return output->setData(key, value, role);
    if (isKey(key, xqvideo_column_output)) {
        if (output->setData(key, value, role))
            XqItemAnnouncer::dataChanged(self, xqvideo_column_output);
        return false;
    }
    return false;
}

Qt::ItemFlags XqMergedItem::mergedFlags(const XqMediaOutputItemContainer *outputs,
                                        const QString &key)
{
    if (isKey(key, xqvideo_column_name))
        return Qt::ItemIsUserCheckable;
    // The same test as in mergedData and mergedSetData, so a cell that stays empty because there
    // are several outputs cannot be opened for editing either.
    if (isKey(key, xqvideo_column_profile) || isKey(key, xqvideo_column_output))
        return singleOutput(outputs) ? Qt::ItemIsEditable : Qt::NoItemFlags;
    return Qt::NoItemFlags;
}

bool XqMergedItem::isContainDVDItem()
{
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && input->isDVDPath())
            return true;
    }
    return false;
}

bool XqMergedItem::isContainBDItem()
{
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && input->isBDPath())
            return true;
    }
    return false;
}

bool XqMergedItem::checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const
{
    // With a single output this item stands for that output, so its own name must not count as a
    // clash. In the other cases the node decides.
    if (asking == this && m_outputs->itemCount() == 1)
        return true;
    return m_outputs->checkOutputFileNameUsablity(asking, name);
}

bool XqMergedItem::isConvertExecutable(QString &error, QString outputFolder)
{
    if (!checkFirstOutput(m_outputs, error, outputFolder, "XqMergedItem"))
        return false;
    // Not null here, because checkFirstOutput has just accepted this output and its type. Each
    // input is then checked against it.
    XqMediaOutputItem *first = firstOutput(m_outputs);
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        XqMediaInputItem *input = inputItem(row);
        if (input && !input->checkOutputWithInput(first, error))
            return false;
    }
    return true;
}

bool XqMergedItem::prepareConvert(const QString &outputFolder, QWidget *parent)
{
    // With several outputs each output row is prepared by itself.
    XqMediaOutputItem *output = singleOutput(m_outputs);
    return output ? output->prepareConvert(outputFolder, parent) : true;
}

double XqMergedItem::calcConvertTime(bool estimate)
{
    double total = 0;
    const int count = inputCount();
    for (int row = 0; row < count; ++row) {
        const double length = playLength(inputItem(row));
        // The estimate limits what one input can add. Inputs of 400 s, 200 s and an unknown length
        // of 0 give 300 + 100 + 300 = 700, while the plain sum of the same lengths is 600.
        if (!estimate)
            total += length;
        else
            total += (length > 300 || length <= 0) ? 300 : length / 2;
    }
    return total;
}

double XqMergedItem::playLength(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    if (!input)
        return 0;
    // A shorter trim length counts as no trim: with 0.4 in a 60 s file the result is 60, with 12
    // it is 12.
    if (input->trimLength >= 0.5)
        return input->trimLength;
    const CIInputFile *file = input->GetMainInput();
    return file ? file->mediaInfo.duration : 0;
}

double XqMergedItem::fileDuration(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    const CIInputFile *file = input ? input->GetMainInput() : nullptr;
    return file ? file->mediaInfo.duration : 0;
}

// Null for two or more outputs is a normal answer and not an error: it tells the callers that the
// outputs are handled in rows of their own.
XqMediaOutputItem *XqMergedItem::singleOutput(const XqMediaOutputItemContainer *outputs)
{
    return outputs && outputs->itemCount() == 1 ? firstOutput(outputs) : nullptr;
}

XqMediaOutputItem *XqMergedItem::firstOutput(const XqMediaOutputItemContainer *outputs)
{
    XqVideoModelItem *item = outputs ? outputs->item(0) : nullptr;
    return item && item->itemType() == Type_MediaOutput ? static_cast<XqMediaOutputItem *>(item)
                                                        : nullptr;
}

int XqMergedItem::countOutputs(const XqMediaOutputItemContainer *outputs, bool checkedOnly)
{
    if (!outputs)
        return 0;
    int count = 0;
    for (int row = 0; row < outputs->itemCount(); ++row) {
        XqVideoModelItem *item = outputs->item(row);
        // The check state is read through the name cell. Only a full check counts, so a partly
        // checked item is left out when checkedOnly is set.
        if (!checkedOnly
            || item->data(QLatin1String(xqvideo_column_name), Qt::CheckStateRole).toInt()
                == Qt::Checked)
            ++count;
    }
    return count;
}

COOutput *XqMergedItem::countedOutput(const XqMediaOutputItemContainer *outputs, int n,
                                      bool checkedOnly)
{
    if (!outputs || n < 0)
        return nullptr;
    // n counts only the outputs that pass the filter, not the rows. With outputs checked,
    // unchecked, checked and checkedOnly set, n = 1 gives row 2: row 0 raises counted to 1, row 1
    // is skipped and row 2 matches.
    int counted = 0;
    for (int row = 0; row < outputs->itemCount(); ++row) {
        XqVideoModelItem *item = outputs->item(row);
        if (checkedOnly
            && item->data(QLatin1String(xqvideo_column_name), Qt::CheckStateRole).toInt()
                != Qt::Checked)
            continue;
        // The item is one output by itself and has already passed the filter, so its record is
        // asked for without a second look at the check state.
        if (counted++ == n)
            return item->output(0, false);
    }
    return nullptr;
}

bool XqMergedItem::checkFirstOutput(const XqMediaOutputItemContainer *outputs, QString &error,
                                    const QString &outputFolder, const char *context)
{
    XqVideoModelItem *first = outputs ? outputs->item(0) : nullptr;
    // A missing output leaves this index invalid and is refused with the same message as a missing
    // profile, so first cannot be null below.
    const QModelIndex profile = first ? first->profileIndex() : QModelIndex();
    if (profile.row() < 0 || profile.column() < 0 || !profile.model()) {
        error = QCoreApplication::translate(context, "Output profile is empty.");
        return false;
    }
    if (first->itemType() != Type_MediaOutput)
        return false;
    const QString name
        = first->data(QLatin1String(xqvideo_column_output), Qt::DisplayRole).toString().trimmed();
    // The separator counts too: a folder of 200 units and a name of 59 make exactly 260 and pass,
    // a name of 60 is refused.
    const QString path = outputFolder + QLatin1Char('/') + name;
    // The engine's record holds the name as "ufile:" + UTF-8 path in a fixed field.
    if (path.size() > kMaxOutputPath
        || (QStringLiteral("ufile:") + path).toUtf8().size() >= int(sizeof(COOutput::file))) {
        error = QCoreApplication::translate(context, "File path surpass the limitation of system.");
        return false;
    }
    return true;
}
