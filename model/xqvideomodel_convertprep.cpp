// Conversion preparation of the media-list model: the three checks a host makes before a
// run (anything to convert, every item convertible, codec packages present) and the list
// of work with its estimated time.
#include "xqvideomodel.h"

#include "xqconversionprompts.h"
#include "xqitemannouncer.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <Hostkit>
#include <MediaEngine>

namespace {
// Read with a default of true, so the titles-or-chapters question appears until a user has turned
// it off in the prompt.
const QString kOnlyTitleShowKey = QStringLiteral("DVD/onlytitledlgshow");
const QString kOnlyTitleOutKey = QStringLiteral("DVD/onlytitleout");
// Where the codec package of the Final Cut Pro profiles is offered; an application
// parameter may name another page.
const QString kCodecPackagePageKey = QStringLiteral("Conversion/CodecPackagePage");
const QString kCodecPackagePage = QStringLiteral("https://support.apple.com/downloads/");

// Output video codecs that need a codec package installed beside the engine (prefixes,
// case-sensitive).
const char *const kPackageCodecPrefixes[] = {
    "qtv_aic",       "qtv_dv",        "qtv_prores_",      "qtv_hdv_",
    "qtv_xdcam_ex_", "qtv_xdcam_hd_", "qtv_xdcam_hd422_", "qtv_imx_",
};

// createConvertSubItemList() multiplies an item's time by this same count, so an item that passes
// here adds the time of at least one output.
bool hasOutputs(XqVideoModelItem *item)
{
    return item->outputCount(true) > 0;
}

bool isType(XqVideoModelItem *item, XqVideoModelItem::ItemType type)
{
    return item->itemType() == type;
}

// The checks descend into every row but a DVD title, whose chapters count only when some
// of them are left out.
bool checksDescendInto(XqVideoModelItem *item)
{
    // A title with 3 of 10 chapters checked is entered and those chapters are judged one by one.
    // With all 10 checked the title's own row stands for them, and its chapters are not visited.
    return !isType(item, XqVideoModelItem::Type_DVDTitle)
        || item->checkState() == Qt::PartiallyChecked;
}

// Outputs are prepared and counted through the item that owns them; their rows and the
// output node that holds them are never an item of the run.
bool isOutputRow(XqVideoModelItem *item)
{
    return isType(item, XqVideoModelItem::Type_MediaOutput)
        || isType(item, XqVideoModelItem::Type_MediaOutputItemContainer);
}

// The match is on the start of the name: "qtv_dv" has no closing underscore and so also takes
// longer names that begin with it, while "QTV_dv" matches nothing. An empty codec matches no
// prefix and returns false, which lets an item without a readable output pass the package check.
bool needsCodecPackage(const QString &codec)
{
    for (const char *prefix : kPackageCodecPrefixes) {
        if (codec.startsWith(QLatin1String(prefix), Qt::CaseSensitive))
            return true;
    }
    return false;
}

// The three item classes that own outputs are tried in turn, since qobject_cast gives null for a
// class that does not fit. Null as the result means an item without an output node, which
// checkedOutputsOf() turns into an empty list.
XqMediaOutputItemContainer *outputNodeOf(XqVideoModelItem *item)
{
    if (auto *row = qobject_cast<XqMediaItem *>(item))
        return row->outputContainer();
    if (auto *merged = qobject_cast<XqMergedItem *>(item))
        return merged->outputContainer();
    if (auto *clip = qobject_cast<XqTrimItem *>(item))
        return clip->outputContainer();
    return nullptr;
}

// The outputs come in row order. That order matters in prepareItemOutputs(), where the earlier
// output keeps a file name and a later one has to give way.
QList<XqMediaOutputItem *> checkedOutputsOf(XqVideoModelItem *item)
{
    QList<XqMediaOutputItem *> outputs;
    XqMediaOutputItemContainer *node = outputNodeOf(item);
    for (int row = 0; node && row < node->itemCount(); ++row) {
        XqVideoModelItem *child = node->item(row);
        // The type test must stay ahead of the static_cast below, which checks nothing itself.
        if (child && isType(child, XqVideoModelItem::Type_MediaOutput)
            && child->checkState() == Qt::Checked)
            outputs << static_cast<XqMediaOutputItem *>(child);
    }
    return outputs;
}

// The name is taken from the output column at the moment of the call. Read it again after
// makeNameUsable() or prepareConvert() instead of keeping an older copy.
QString outputFileName(XqMediaOutputItem *output)
{
    return output->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
        .toString();
}
} // namespace

// Collects the column 0 children of a row, and an invalid parent stands for the top level. Invalid
// indexes are left out, so the walks below can turn each entry into an item directly. The entries
// are plain indexes that do not follow row changes, so no rows may be inserted or removed during a
// walk.
QModelIndexList XqVideoModel::childIndexes(const QModelIndex &parent) const
{
    QModelIndexList indexes;
    const int count = rowCount(parent);
    indexes.reserve(count);
    for (int row = 0; row < count; ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (child.isValid())
            indexes << child;
    }
    return indexes;
}

// ---- anything to convert ----------------------------------------------------------

bool XqVideoModel::canPerformConvert() const
{
    return isSubItemsNeedConvert(QModelIndex());
}

// Searches depth first and stops at the first hit. A partially checked item is enough here,
// whereas the two checks further down look at fully checked items only. Rows below an unchecked
// item are searched too.
bool XqVideoModel::isSubItemsNeedConvert(const QModelIndex &index) const
{
    for (const QModelIndex &childIndex : childIndexes(index)) {
        XqVideoModelItem *child = itemByModelIndex(childIndex);
        if (hasOutputs(child) && child->checkState() != Qt::Unchecked)
            return true;
        if (isSubItemsNeedConvert(childIndex))
            return true;
    }
    return false;
}

// ---- convertibility ---------------------------------------------------------------

bool XqVideoModel::isAllItemsConvertable(QWidget *parent, const QString &outputFolder) const
{
    // The two lists run in parallel: the reason at position i belongs to the name at position i.
    QStringList names;
    QStringList reasons;
    checkSubItemConvertable(QModelIndex(), names, reasons, outputFolder);
    // An empty list of names is the sign of success, so a model with nothing checked passes as
    // well. Whether there is any work is the question canPerformConvert() answers.
    if (names.isEmpty())
        return true;
    XqConversionPrompts::showFailureList(parent, QString(), QString(), names, reasons);
    return false;
}

// Gathers every failure instead of stopping at the first, so that the user gets them in one list.
// The string lists are added to through the whole recursion and are not cleared here.
void XqVideoModel::checkSubItemConvertable(const QModelIndex &index, QStringList &names,
                                           QStringList &reasons, const QString &outputFolder) const
{
    for (const QModelIndex &childIndex : childIndexes(index)) {
        XqVideoModelItem *child = itemByModelIndex(childIndex);
        // A partially checked title is not judged itself. The descent at the end of the loop
        // reaches its chapters instead.
        if (child->checkState() == Qt::Checked && hasOutputs(child)) {
            QString error;
            if (!child->isConvertExecutable(error, outputFolder)) {
                names << child
                             ->data(QLatin1String(XqVideoModelItem::xqvideo_column_name),
                                    Qt::DisplayRole)
                             .toString();
                reasons << error;
            }
        }
        if (checksDescendInto(child))
            checkSubItemConvertable(childIndex, names, reasons, outputFolder);
    }
}

// ---- codec packages ---------------------------------------------------------------

bool XqVideoModel::isAllPlugInsCheckOK(QWidget *parent) const
{
    if (checkSubItemPlugIns(QModelIndex()))
        return true;
    // The address can come from a stored parameter and lands in rich text, both as link target and
    // as link text, so it is escaped before arg() fills the two %1 places.
    const QString page = BqSettings::instance()
                             ->applicationParam(kCodecPackagePageKey, kCodecPackagePage)
                             .toString();
    const QString text
        = tr("The selected profile of the Final Cut Pro group requires Final Cut Pro 6 or later "
             "to be installed; otherwise the converted files will have audio only, without "
             "picture. With Final Cut Pro X, the codec package \"ProAppsQTCodecs.dmg\" must be "
             "installed; you can download it from <a href=\"%1\">%1</a>.<br><br>Do you want to "
             "continue converting?")
              .arg(page.toHtmlEscaped());
    // Only an explicit Yes continues. No is also the default button, so a hasty Enter does not
    // start a conversion without picture.
    return BqMessageBox::question(parent, tr("Conversion"), text,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                  QMessageBox::Cancel)
        == QMessageBox::Yes;
}

// Stops at the first item whose package is absent. That is enough, because the question in
// isAllPlugInsCheckOK() is about the package in general and names no item.
bool XqVideoModel::checkSubItemPlugIns(const QModelIndex &index) const
{
    for (const QModelIndex &childIndex : childIndexes(index)) {
        XqVideoModelItem *child = itemByModelIndex(childIndex);
        if (child->checkState() == Qt::Checked && hasOutputs(child)) {
            // A null output gives an empty codec name, which needs no package.
            const COOutput *output = child->output(0, true);
            const QString codec
                = output ? QString::fromLatin1(xqReadFixedField(output->videoCodec)) : QString();
            // The prefix test comes first, so the engine is asked only about codecs that depend on
            // a package.
            if (needsCodecPackage(codec) && !MediaEngine::isCPVideoCodecExist(codec))
                return false;
        }
        if (checksDescendInto(child) && !checkSubItemPlugIns(childIndex))
            return false;
    }
    return true;
}

// ---- the list of work -------------------------------------------------------------

bool XqVideoModel::createConvertItemList(QList<QModelIndex> &list, double &time, QWidget *parent,
                                         const QString &outputFolder, bool estimate)
{
    // These resets open a run. Clearing m_onlyTitleAsked lets the titles-or-chapters question come
    // up once more. The list and the time are only added to, so the caller passes an empty list
    // and a zero time. On false the list may already hold the items prepared before the failure.
    setGlobalOutputConflictMethod(false, false);
    m_onlyTitleAsked = false;
    // One set for the whole run, handed down by reference, so that file names are compared across
    // all branches of the tree.
    QSet<QString> takenNames;
    return createConvertSubItemList(QModelIndex(), list, time, parent, outputFolder, estimate,
                                    takenNames);
}

// Returns true when whole titles are to be converted and false when their chapters are. Without a
// prompt, because it was already shown in this run or turned off, the value held in m_onlyTitleOut
// decides.
bool XqVideoModel::askOnlyTitleOut(QWidget *parent)
{
    BqSettings *settings = BqSettings::instance();
    if (!m_onlyTitleAsked && settings->applicationParam(kOnlyTitleShowKey, true).toBool()) {
        // The prompt works on copies. If it is dismissed, neither the model nor the settings
        // change and the previous choice holds for this run.
        bool onlyTitle = m_onlyTitleOut;
        bool showAgain = true;
        if (XqConversionPrompts::askTitlesOrChapters(parent, onlyTitle, showAgain)) {
            m_onlyTitleOut = onlyTitle;
            settings->setApplicationParam(kOnlyTitleShowKey, showAgain);
            settings->setApplicationParam(kOnlyTitleOutKey, onlyTitle);
        }
        // Asked once per run, whatever the answer.
        m_onlyTitleAsked = true;
    }
    return m_onlyTitleOut;
}

// Gives each checked output a name not yet taken in this run, prepares it, and then records its
// name. False means a preparation failed, and createConvertSubItemList() then abandons the whole
// run.
bool XqVideoModel::prepareItemOutputs(XqVideoModelItem *item, const QString &outputFolder,
                                      QWidget *parent, QSet<QString> &takenNames)
{
    // Two outputs of one run never write the same file: an output that names a file an
    // earlier output of the run will write takes the next free name of the list.
    auto takeFreeName = [this, item, &takenNames](XqMediaOutputItem *output) {
        // With two outputs both named a.mp4, the first finds the set empty and keeps its name. The
        // second finds a.mp4 recorded and is renamed.
        if (!takenNames.contains(outputFileName(output)))
            return;
        output->makeNameUsable();
        // A single output is shown through its item's row.
        if (!XqItemAnnouncer::isShown(output))
            XqItemAnnouncer::dataChanged(item, XqVideoModelItem::xqvideo_column_output);
    };
    const QList<XqMediaOutputItem *> outputs = checkedOutputsOf(item);
    if (item->outputCount(false) == 1) {
        // A single output is prepared by its item.
        for (XqMediaOutputItem *output : outputs)
            takeFreeName(output);
        if (!item->prepareConvert(outputFolder, parent))
            return false;
        // Recorded after the preparation, so the set holds the names as they stand at that point.
        for (XqMediaOutputItem *output : outputs)
            takenNames.insert(outputFileName(output));
        return true;
    }
    for (XqMediaOutputItem *output : outputs) {
        takeFreeName(output);
        if (!output->prepareConvert(outputFolder, parent))
            return false;
        // Recorded inside the loop, so that the next output of the same item is already compared
        // with this one.
        takenNames.insert(outputFileName(output));
    }
    return true;
}

// Walks the tree from the top down and prepares an item before it is listed, so every index in the
// list belongs to a prepared item. A false from any depth ends the walk at all levels.
bool XqVideoModel::createConvertSubItemList(const QModelIndex &index, QList<QModelIndex> &list,
                                            double &time, QWidget *parent,
                                            const QString &outputFolder, bool estimate,
                                            QSet<QString> &takenNames)
{
    for (const QModelIndex &childIndex : childIndexes(index)) {
        XqVideoModelItem *child = itemByModelIndex(childIndex);
        if (isOutputRow(child))
            continue;
        const Qt::CheckState state = child->checkState();
        const bool title = isType(child, XqVideoModelItem::Type_DVDTitle);
        bool descend = true;
        if (hasOutputs(child) && state != Qt::Unchecked) {
            bool convert = true;
            // A title is converted either whole or by chapters, not both. Partly checked: only its
            // chapters. Fully checked without chapters: the title, and the question is skipped
            // because the first operand already decides. Fully checked with chapters: the answer
            // chooses, true listing the title and staying out of its chapters, false passing over
            // the title and entering them.
            if (title) {
                if (state == Qt::PartiallyChecked)
                    convert = false;
                else if (!hasChapters(child) || askOnlyTitleOut(parent))
                    descend = false;
                else
                    convert = false;
            } else if (isType(child, XqVideoModelItem::Type_DVDChapter)) {
                descend = false;
            }
            if (convert) {
                if (!prepareItemOutputs(child, outputFolder, parent, takenNames))
                    return false;
                list.append(childIndex);
                // The time of one output counts once per output: an item with 2 outputs and a
                // calculated time of 30 adds 60.
                time += child->outputCount(true) * child->calcConvertTime(estimate);
            }
        }
        // An unchecked title is not entered, so its chapters stay out of the run. Other unchecked
        // rows are still entered, and their children are judged by their own state.
        if (descend && !(title && state == Qt::Unchecked)
            && !createConvertSubItemList(childIndex, list, time, parent, outputFolder, estimate,
                                         takenNames))
            return false;
    }
    return true;
}
