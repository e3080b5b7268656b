// Core of the media-list model: wiring, index mapping, columns, queries, check
// operations, change notifications, capability and disc queries, name builders.
#include "xqvideomodel.h"

#include "xqaddrun.h"
#include "xqloaderthread.h"
#include "xqmergeditem.h"
#include "xqoutputnameindex.h"
#include "xqownitemclass.h"
#include "xqsourcepathmap.h"
#include "xqtrimitem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <bqresourcemgr.h>
#include <ciinput.h>
#include <cooutput.h>
#include <xqprofilemodel.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QThread>

#include <cmath>

namespace {
const QString kFileScheme = QStringLiteral("ufile:");

bool startsWithScheme(const QString &path, const char *scheme)
{
    return path.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
}

// "udvd:...", "ubd3d:...": a scheme of letters and digits of two or more characters
// before the first colon (a single letter would be a drive).
bool hasScheme(const QString &path)
{
    // Without a colon indexOf gives -1, which the same test refuses. "ubd:x" has its colon at 3
    // and goes on to the letter checks; "C:/x" has it at 1 and is no scheme.
    const int colon = path.indexOf(QLatin1Char(':'));
    if (colon < 2 || !path.at(0).isLetter())
        return false;
    for (int i = 1; i < colon; ++i) {
        if (!path.at(i).isLetterOrNumber())
            return false;
    }
    return true;
}

bool isDVDInputPath(const QString &path)
{
    return startsWithScheme(path, "udvd:");
}

// The colon is part of each prefix, so "ubd3d:" is not caught by "ubd:" and has to be listed
// itself.
bool isBDInputPath(const QString &path)
{
    return startsWithScheme(path, "ubd:") || startsWithScheme(path, "ubd3d:")
        || startsWithScheme(path, "ubf:") || startsWithScheme(path, "ubf3d:");
}

// Empty for a null input or one without a main file. An empty path starts with no disc scheme, so
// callers can pass the result straight to a path test.
QString mainInputPath(CIInput *input)
{
    if (!input || !input->GetMainInput())
        return QString();
    return input->GetMainInput()->pathName();
}

// The parts of a first-level row that come from a disc: the disc node of discType itself,
// the inputs of a merged item on such a disc, or a clip cut from one (isDiscPath tells the
// disc's input paths).
QList<XqVideoModelItem *> discSourcesOf(XqVideoModelItem *row, XqVideoModelItem::ItemType discType,
                                        bool (*isDiscPath)(const QString &))
{
    const XqVideoModelItem::ItemType type = row->itemType();
    if (type == discType)
        return {row};
    QList<XqVideoModelItem *> sources;
    switch (type) {
    case XqVideoModelItem::Type_MergedItem:
        for (int i = 0; i < row->itemCount(); ++i) {
            XqVideoModelItem *child = row->item(i);
            if (child && child->itemType() == XqVideoModelItem::Type_MediaInput
                && isDiscPath(mainInputPath(child->input())))
                sources << child;
        }
        break;
    case XqVideoModelItem::Type_TrimItem: {
        // The clip is judged by its source input and returned itself, not its segments.
        auto *clip = qobject_cast<XqTrimItem *>(row);
        if (clip && isDiscPath(mainInputPath(clip->srcInput())))
            sources << row;
        break;
    }
    default:
        break;
    }
    return sources;
}

bool isDiscRow(XqVideoModelItem *row, XqVideoModelItem::ItemType discType,
               bool (*isDiscPath)(const QString &))
{
    // Built on discSourcesOf, so a row counts as a disc row exactly when discSourceIndexes finds
    // at least one source in it.
    return !discSourcesOf(row, discType, isDiscPath).isEmpty();
}

// The first row of root of the given type (and, when name is given, of that name).
XqVideoModelItem *firstRowOfType(XqVideoModelItem *root, XqVideoModelItem::ItemType type,
                                 const QString *name = nullptr)
{
    // Looks at direct children only: a node of the type deeper in the tree is not found.
    for (int i = 0; i < root->itemCount(); ++i) {
        XqVideoModelItem *row = root->item(i);
        if (row->itemType() == type && (!name || row->name() == *name))
            return row;
    }
    return nullptr;
}

bool hasVideoStreams(CIInput *input)
{
    return input && input->GetVideoStreamCount() > 0;
}

// A merged item is a video when one of its inputs has an enabled video stream.
bool mergedItemHasVideo(XqVideoModelItem *item)
{
    auto *merged = qobject_cast<XqMergedItem *>(item);
    return merged && !merged->isAudioOnly();
}

// A clip that merges its segments is one job with one output, like a merged item.
XqTrimItem *mergingClip(XqVideoModelItem *item)
{
    // qobject_cast passes a null item through as null, so null, another item class and a clip that
    // keeps its segments apart all give the same answer.
    auto *clip = qobject_cast<XqTrimItem *>(item);
    return clip && clip->isMergeSegments() ? clip : nullptr;
}
} // namespace

// The name index takes the root pointer while the members are being initialised, so m_rootItem has
// to be declared before m_outputNames in the class.
XqVideoModel::XqVideoModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootItem(new XqVideoModelItemContainer(this, nullptr))
    , m_outputNames(std::make_unique<XqOutputNameIndex>(m_rootItem))
    , m_rootPaths(std::make_unique<XqSourcePathMap>())
    , m_addRun(std::make_unique<XqAddRun>(this))
{
    initDefaultPictures();
}

XqVideoModel::~XqVideoModel()
{
    // Loaders end before anything is torn down: until then they can still post hand-overs to this
    // object or wait for one to be run.
    stopLoaderThreads();
    // The merged item of a merge conversion is no row of the tree; it goes first, while
    // the model is still whole.
    deletePendingMergeItem();
    // Deleted here, in the body, because the name index and the path map are members: they still
    // exist now and are gone once the body has ended.
    delete m_rootItem;
    m_rootItem = nullptr;
    forgetBDNodes();
    releaseDVDInfoReader();
}

void XqVideoModel::setProfileModel(XqProfileModel *profileModel)
{
    m_profileModel = profileModel;
    if (profileModel) {
        connect(profileModel, &XqProfileModel::userprofileDelete, this,
                &XqVideoModel::itemProfileDelete);
    }
}

bool XqVideoModel::useGlobalOutputConflictMethod(bool &overwrite) const
{
    // The overwrite choice is written out in either case; the return value alone tells whether it
    // applies to the run.
    overwrite = m_globalConflictOverwrite;
    return m_globalConflictUseForRun;
}

void XqVideoModel::setGlobalOutputConflictMethod(bool useForRun, bool overwrite)
{
    m_globalConflictUseForRun = useForRun;
    m_globalConflictOverwrite = overwrite;
}

// ---- name builders --------------------------------------------------------------

QString XqVideoModel::buildUsableOutputBaseName(XqVideoModelItem *asking, const QString &base,
                                                const QString &extension) const
{
    // Both ways try the bare base first and then the numbers from 1: with "a.mp4" and "a(1).mp4"
    // taken, the answer is "a(2)". The extension takes part in the test but not in the result. The
    // walk below asks the whole tree for every candidate, so it is kept for other threads and for
    // lists with foreign item classes.
    if (lookUpsAnswer())
        return m_outputNames->usableBaseName(asking, base, extension);
    QString candidate = base;
    for (int n = 1; !m_rootItem->checkOutputFileNameUsablity(asking, candidate + extension); ++n)
        candidate = QStringLiteral("%1(%2)").arg(base, QString::number(n));
    return candidate;
}

QString XqVideoModel::buildUsableMergeItemName() const
{
    // Only first-level merged items compete for the name; a clip or file of the same name does not
    // matter. The lowest free number is used, so with "Merge" and "Merge(2)" listed the result is
    // "Merge(1)".
    auto taken = [this](const QString &name) {
        return firstRowOfType(m_rootItem, XqVideoModelItem::Type_MergedItem, &name) != nullptr;
    };
    QString candidate = tr("Merge");
    for (int n = 1; taken(candidate); ++n)
        candidate = tr("Merge(%1)").arg(n);
    return candidate;
}

QString XqVideoModel::buildUsableTrimItemName(const QString &base, QString &sourceName) const
{
    auto taken = [this](const QString &name) {
        return firstRowOfType(m_rootItem, XqVideoModelItem::Type_TrimItem, &name) != nullptr;
    };
    // The number goes into the source name before the prefix is put on, so that both results stay
    // in step: for base "a" with "Clip-a" taken, sourceName becomes "a(1)" and the returned name
    // "Clip-a(1)".
    sourceName = base;
    QString candidate = tr("Clip-%1").arg(sourceName);
    for (int n = 1; taken(candidate); ++n) {
        sourceName = QStringLiteral("%1(%2)").arg(base, QString::number(n));
        candidate = tr("Clip-%1").arg(sourceName);
    }
    return candidate;
}

// ---- QAbstractItemModel -----------------------------------------------------------

QModelIndex XqVideoModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0)
        return QModelIndex();
    // An invalid parent stands for the root container, which has no index of its own.
    XqVideoModelItem *parentItem = itemByModelIndex(parent);
    if (!parentItem)
        parentItem = m_rootItem;
    XqVideoModelItem *child = parentItem->item(row);
    if (!child)
        return QModelIndex();
    // The index carries the bare item pointer, which itemByModelIndex casts back. It must
    // therefore not be used after the item is deleted.
    return createIndex(row, column, child);
}

QModelIndex XqVideoModel::parent(const QModelIndex &index) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    if (!item)
        return QModelIndex();
    // First-level rows report no parent, since views do not know the root container. Other parents
    // are given in column 0, the only column under which rowCount reports children.
    XqVideoModelItem *parentItem = item->parentItem();
    if (!parentItem || parentItem == m_rootItem)
        return QModelIndex();
    // Negative when the parent is itself not listed by its own parent; such a node has no place a
    // view could show.
    const int row = parentItem->index();
    if (row < 0)
        return QModelIndex();
    return createIndex(row, 0, parentItem);
}

int XqVideoModel::rowCount(const QModelIndex &parent) const
{
    // Children hang below column 0 only, as Qt's views and proxies expect.
    if (parent.column() > 0)
        return 0;
    XqVideoModelItem *parentItem = itemByModelIndex(parent);
    if (!parentItem)
        parentItem = m_rootItem;
    return parentItem->itemCount();
}

int XqVideoModel::columnCount(const QModelIndex &) const
{
    return m_columnMap.size();
}

QVariant XqVideoModel::data(const QModelIndex &index, int role) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    // One test covers both an index without an item and a column that is not shown: either leaves
    // the key null.
    const char *key = item ? columnKey(index.column()) : nullptr;
    if (!key)
        return QVariant();
    // Answered for the whole model, so an item's own size hint is not asked. The width is left at
    // 0 and the height is 40 times the zoom factor, cut to a whole number: 1.25 gives 50, 1.33
    // gives 53.
    if (role == Qt::SizeHintRole)
        return QSize(0, static_cast<int>(std::trunc(40 * BqResourceMgr::getZoomDPI())));
    return item->data(QString::fromLatin1(key), role);
}

bool XqVideoModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    XqVideoModelItem *item = itemByModelIndex(index);
    const char *key = item ? columnKey(index.column()) : nullptr;
    if (!key)
        return false;
    return item->setData(QString::fromLatin1(key), value, role);
}

QVariant XqVideoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const char *key = orientation == Qt::Horizontal ? columnKey(section) : nullptr;
    if (!key)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Compared by address, so this works only when setShownColumns was given the exported key
        // itself. The name column keeps an empty header but still has its tooltip.
        if (key == XqVideoModelItem::xqvideo_column_name)
            return QString();
        return QCoreApplication::translate(XqVideoModelItem::xqvideo_columnname_context, key);
    case Qt::ToolTipRole:
        return QCoreApplication::translate(XqVideoModelItem::xqvideo_columntooltip_context, key);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags XqVideoModel::flags(const QModelIndex &index) const
{
    // The base class makes a valid index enabled and selectable, and the item's flags are only
    // added to that. An item can therefore allow more, such as editing, but cannot switch these
    // two off.
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    XqVideoModelItem *item = itemByModelIndex(index);
    const char *key = item ? columnKey(index.column()) : nullptr;
    if (key)
        result |= item->flags(QString::fromLatin1(key));
    return result;
}

// ---- columns ----------------------------------------------------------------------

void XqVideoModel::setShownColumns(const char *const *keys)
{
    // The array ends with a null pointer; a null array leaves no columns. The key pointers are
    // stored, not their text, so the strings must live as long as the model uses them, and the
    // address comparisons in headerData and itemDataChanged need the exported keys. The reset
    // makes views drop their indexes, because every column may now mean something else.
    beginResetModel();
    m_columnMap.clear();
    for (int i = 0; keys && keys[i]; ++i)
        m_columnMap.insert(i, keys[i]);
    endResetModel();
}

const char *XqVideoModel::columnKey(int column) const
{
    return m_columnMap.value(column, nullptr);
}

int XqVideoModel::keyColumn(const char *key) const
{
    if (!key)
        return -1;
    // Compared by text, unlike in headerData, so a key that is a copy of the exported string is
    // found as well.
    for (auto it = m_columnMap.cbegin(); it != m_columnMap.cend(); ++it) {
        if (qstrcmp(it.value(), key) == 0)
            return it.key();
    }
    return -1;
}

QString XqVideoModel::headerName(int column) const
{
    // Unlike headerData, this gives the name column its text too.
    const char *key = columnKey(column);
    if (!key)
        return QString();
    return QCoreApplication::translate(XqVideoModelItem::xqvideo_columnname_context, key);
}

// ---- items and indexes ------------------------------------------------------------

XqVideoModelItem *XqVideoModel::virtualRootAsItem() const
{
    return m_rootItem;
}

XqVideoModelItem *XqVideoModel::itemByModelIndex(const QModelIndex &index) const
{
    // An index of another model carries a pointer that is not an item.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // Relies on every createIndex call of the model passing an item pointer; an index made without
    // one gives null here.
    return static_cast<XqVideoModelItem *>(index.internalPointer());
}

QModelIndex XqVideoModel::itemIndex(XqVideoModelItem *item, int column) const
{
    // The chain up to the root is checked before an index is made. An item that is still being
    // built, or was taken out of the list, thus gets an invalid index instead of one with a
    // meaningless row.
    if (!item || item == m_rootItem || column < 0 || !isDescendantItem(m_rootItem, item))
        return QModelIndex();
    return createIndex(item->index(), column, item);
}

bool XqVideoModel::isItemVirtualRootItem(const QModelIndex &index) const
{
    // An index of another model is valid and so is not the root here, although itemByModelIndex
    // gives null for it.
    return !index.isValid();
}

bool XqVideoModel::isItemFirstLevelItem(const QModelIndex &index) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    return item && item->parentItem() == m_rootItem;
}

bool XqVideoModel::isItemSecondLevelItem(const QModelIndex &index) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    // For a first-level row the parent is the root, whose own parent is not the root, so the
    // comparison fails without a separate case.
    return item && item->parentItem() && item->parentItem()->parentItem() == m_rootItem;
}

bool XqVideoModel::isItemFirstChild(const QModelIndex &index) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    return item && item->index() == 0;
}

bool XqVideoModel::isItemLastChild(const QModelIndex &index) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    return item && item->parentItem() && item->parentItem()->itemCount() == item->index() + 1;
}

bool XqVideoModel::isDescendantItem(XqVideoModelItem *ancestor, XqVideoModelItem *item) const
{
    if (!ancestor || !item)
        return false;
    // Walk up, and trust a parent only when it really lists the child.
    for (XqVideoModelItem *child = item; child != ancestor;) {
        XqVideoModelItem *parent = child->parentItem();
        if (!parent || parent->itemIndex(child) < 0)
            return false;
        child = parent;
    }
    // When both arguments are the same node the loop does not run at all; this makes the answer
    // false, so a node is not its own descendant.
    return item != ancestor;
}

bool XqVideoModel::isItemValid(XqVideoModelItem *item) const
{
    // Tells whether a living item is listed. The walk reads the item's parent pointer, so the
    // pointer of a deleted item must not be passed in.
    return item && item != m_rootItem && isDescendantItem(m_rootItem, item);
}

bool XqVideoModel::isIndexValid(const QModelIndex &index) const
{
    return isItemValid(itemByModelIndex(index));
}

XqVideoModelItem *XqVideoModel::getDVDItem() const
{
    return firstRowOfType(m_rootItem, XqVideoModelItem::Type_DVDItem);
}

XqVideoModelItem *XqVideoModel::getBDItem() const
{
    return firstRowOfType(m_rootItem, XqVideoModelItem::Type_BDItem);
}

QString XqVideoModel::comparablePath(const QString &path)
{
    // Both sides of a comparison have to come through here. On Unix "UFILE:/a/../b.mp4" loses its
    // scheme and, when no such file exists, becomes "/b.mp4".
    QString plain = path;
    if (plain.startsWith(kFileScheme, Qt::CaseInsensitive))
        plain.remove(0, kFileScheme.size());
    if (plain.isEmpty())
        return plain;
    // Other schemes (discs, devices) name no local file: compared as written.
    if (hasScheme(plain))
        return plain;
    const QFileInfo info(plain);
    // Resolves links, so two ways to the same file compare equal. The result is empty when the
    // file does not exist, and the fallback then cleans the path as text only. The answer for one
    // path can therefore change when the file appears or goes.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return QDir::cleanPath(info.absoluteFilePath());
}

XqVideoModelItem *XqVideoModel::itemByItemPath(XqVideoModelItem *start, const QString &path) const
{
    if (!start)
        return nullptr;
    const QString wanted = comparablePath(path);
    // An empty path matches nothing; otherwise it could be taken for rows whose own path is empty.
    if (wanted.isEmpty())
        return nullptr;
    // The map covers first-level rows from the root only. A search from any other node, from
    // another thread or with foreign item classes listed takes the walk below.
    if (start == m_rootItem && lookUpsAnswer())
        return m_rootPaths->firstRow(m_rootItem, wanted);
    // Depth first in row order; nodes without an input are neither compared nor entered.
    QList<XqVideoModelItem *> stack;
    // Pushed last to first, because takeLast takes from the end: row 0 comes out first, and its
    // children are pushed above its siblings, so they are visited before row 1.
    for (int i = start->itemCount() - 1; i >= 0; --i)
        stack.append(start->item(i));
    while (!stack.isEmpty()) {
        XqVideoModelItem *child = stack.takeLast();
        if (!child || !child->input())
            continue;
        const CIInputFile *file = child->input()->GetMainInput();
        if (file) {
            // Making a path comparable goes to the disk, so the result is kept per file object.
            // The key is only an address, which a new file object may get after the old one is
            // deleted; the raw path kept beside it shows such a reuse, as well as a changed path,
            // and the entry is then made again.
            auto cached = m_sourcePathCache.find(file);
            if (cached == m_sourcePathCache.end() || cached->raw != file->path) {
                cached = m_sourcePathCache.insert(
                    file, {QByteArray(file->path), comparablePath(file->pathName())});
            }
            if (!cached->comparable.isEmpty() && cached->comparable == wanted)
                return child;
        }
        for (int i = child->itemCount() - 1; i >= 0; --i)
            stack.append(child->item(i));
    }
    return nullptr;
}

bool XqVideoModel::isAddedItemByItemPath(const QString &path) const
{
    // Goes by the comparable form, so a file reached through a link counts as added when its
    // target is already listed.
    return itemByItemPath(m_rootItem, path) != nullptr;
}

void XqVideoModel::getPreAndNextPlayItem(XqVideoModelItem *item, XqVideoModelItem *&previous,
                                         XqVideoModelItem *&next) const
{
    // Cleared before any early return, so the caller never reads old pointers.
    previous = nullptr;
    next = nullptr;
    if (!item || !item->parentItem())
        return;
    XqVideoModelItem *parent = item->parentItem();
    const int row = parent->itemIndex(item);
    if (row < 0)
        return;
    // Siblings without an input are stepped over, and the search stops at the nearest one that has
    // it. There is no wrapping round: if only rows 0 and 2 have inputs, row 2 gets row 0 as
    // previous and null as next.
    for (int r = row - 1; r >= 0 && !previous; --r) {
        XqVideoModelItem *sibling = parent->item(r);
        if (sibling && sibling->input())
            previous = sibling;
    }
    for (int r = row + 1; r < parent->itemCount() && !next; ++r) {
        XqVideoModelItem *sibling = parent->item(r);
        if (sibling && sibling->input())
            next = sibling;
    }
}

// ---- check state ------------------------------------------------------------------

void XqVideoModel::checkAll()
{
    m_rootItem->setCheckState(Qt::Checked);
}

void XqVideoModel::uncheckAll()
{
    m_rootItem->setCheckState(Qt::Unchecked);
}

void XqVideoModel::checkIndex(const QModelIndex &index)
{
    if (XqVideoModelItem *item = itemByModelIndex(index))
        item->setCheckState(Qt::Checked);
}

void XqVideoModel::uncheckIndex(const QModelIndex &index)
{
    if (XqVideoModelItem *item = itemByModelIndex(index))
        item->setCheckState(Qt::Unchecked);
}

bool XqVideoModel::isVirtualRootChecked() const
{
    // Not the opposite of isVirtualRootUnchecked: for a partially checked root both answer false.
    return m_rootItem->checkState() == Qt::Checked;
}

bool XqVideoModel::isVirtualRootUnchecked() const
{
    return m_rootItem->checkState() == Qt::Unchecked;
}

// An empty list gives true for any state, so a caller that needs rows has to test for them itself.
bool XqVideoModel::isAllFirstLevelItemStatus(Qt::CheckState state) const
{
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        if (m_rootItem->item(i)->checkState() != state)
            return false;
    }
    return true;
}

// ---- change notifications ---------------------------------------------------------

void XqVideoModel::itemDataChanged(XqVideoModelItem *item, const char *key, int role,
                                   const QVariant &value)
{
    if (!item || item == m_rootItem)
        return;
    // The pointer, not the text: only the exported key announces a profile change.
    if (key == XqVideoModelItem::xqvideo_column_profile && columnCount() > 0
        && announceAllowed(item)) {
        // Only the first column is announced here, and only while the item hangs in the tree and
        // the call is on the model's thread.
        const QModelIndex changed = createIndex(item->index(), 0, item);
        emit dataChanged(changed, changed);
    }
    // Reached in every case, even when no dataChanged could be emitted: the item gets the key,
    // role and value for itself.
    item->shouldEmitDataChanged(key, role, value);
}

void XqVideoModel::itemDataChanged(XqVideoModelItem *item, const char *key, int role)
{
    itemDataChanged(item, key, role, QVariant());
}

void XqVideoModel::itemDataChanged(XqVideoModelItem *item, const char *key)
{
    // Role 0 is Qt::DisplayRole.
    itemDataChanged(item, key, 0, QVariant());
}

void XqVideoModel::itemChanged(XqVideoModelItem *item)
{
    // Without shown columns the last index would be in column -1, so nothing is emitted then.
    if (!item || item == m_rootItem || columnCount() == 0 || !announceAllowed(item))
        return;
    const int row = item->index();
    emit dataChanged(createIndex(row, 0, item), createIndex(row, columnCount() - 1, item));
}

bool XqVideoModel::notifyIndexEditDataChanged(const QModelIndex &index)
{
    // The result is true whether or not anything is connected to the signal.
    emit editDataChanged(index);
    return true;
}

bool XqVideoModel::notifyDataChangedToWindow(const QModelIndex &index, int role,
                                             const QVariant &value)
{
    emit editDataChangedDetail(index, role, value);
    return true;
}

// ---- capability queries -----------------------------------------------------------

bool XqVideoModel::isVideoEditCanPerformed(XqVideoModelItem *item) const
{
    return item && item->input() && item->input()->GetVideoStreamCount() != 0;
}

bool XqVideoModel::isAudioEditCanPerformed(XqVideoModelItem *item) const
{
    return item && item->input() && item->input()->GetFirstEnabledAudioInfo();
}

bool XqVideoModel::is3DEditCanPerformed(XqVideoModelItem *item) const
{
    if (!item)
        return false;
    // The cases only rule items out. Whatever gets past the switch is decided by its first output,
    // which must exist and must not be audio only.
    switch (item->itemType()) {
    case XqVideoModelItem::Type_MediaInput:
        return false;
    case XqVideoModelItem::Type_MergedItem:
        if (!mergedItemHasVideo(item))
            return false;
        break;
    case XqVideoModelItem::Type_TrimItem: {
        // Null for a clip that keeps its segments apart; there the segments are edited one by one,
        // which the next case allows.
        XqTrimItem *clip = mergingClip(item);
        if (!clip || !hasVideoStreams(clip->srcInput()))
            return false;
        break;
    }
    case XqVideoModelItem::Type_TrimMediaItem: {
        // A segment of a merging clip is edited through its clip.
        auto *clip = qobject_cast<XqTrimItem *>(item->parentItem());
        if (!clip || clip->isMergeSegments() || !hasVideoStreams(item->input()))
            return false;
        break;
    }
    default:
        if (!hasVideoStreams(item->input()))
            return false;
        break;
    }
    COOutput *out = item->output(0, false);
    return out && out->audioOnly != 1;
}

bool XqVideoModel::isOutputItem(const QModelIndex &index, bool &video, bool &is3D) const
{
    XqVideoModelItem *item = itemByModelIndex(index);
    COOutput *out = item ? item->output(0, false) : nullptr;
    if (!out)
        return false;
    // Set only once an output is found: after the return above, the caller's variables still hold
    // what they held before.
    video = false;
    is3D = false;
    if (out->audioOnly == 1)
        return true;
    CIInput *input = nullptr;
    switch (item->itemType()) {
    case XqVideoModelItem::Type_MergedItem:
        if (!mergedItemHasVideo(item))
            return true;
        // The first input answers for the whole merged item in the 3D test, even if it is another
        // input that has the video.
        input = item->item(0) ? item->item(0)->input() : nullptr;
        if (!input)
            return true;
        break;
    case XqVideoModelItem::Type_TrimItem: {
        XqTrimItem *clip = mergingClip(item);
        // A clip that keeps its segments apart is no output item, even though it answered with an
        // output above.
        if (!clip)
            return false;
        input = clip->srcInput();
        if (!hasVideoStreams(input))
            return true;
        break;
    }
    default:
        input = item->input();
        if (!hasVideoStreams(input))
            return true;
        break;
    }
    video = true;
    // The input cannot be null here: the merged case tests it and hasVideoStreams refuses null. 3D
    // needs both the control flag and an output type other than 0; the flag alone is not enough.
    is3D = (input->GetInputControl() & CIInputControl_Video3D) && input->video3D.outputType != 0;
    return true;
}

// Describes the source, not what will be written: 3D comes from the media information of the main
// file, whereas isOutputItem looks at the input's 3D settings.
void XqVideoModel::getInputItemType(XqVideoModelItem *item, bool &video, bool &is3D) const
{
    video = false;
    is3D = false;
    if (!item)
        return;
    // A clip is looked at through its first segment.
    if (item->itemType() == XqVideoModelItem::Type_TrimItem) {
        auto *clip = qobject_cast<XqTrimItem *>(item);
        item = clip ? clip->item(0) : nullptr;
        // A clip without segments leaves both answers false.
        if (!item)
            return;
    }
    CIInput *input = item->input();
    if (!input)
        return;
    video = input->GetVideoStreamCount() > 0;
    const CIInputFile *file = input->GetMainInput();
    is3D = file && (file->mediaInfo.flags & AVFileMedia_3D);
}

// ---- disc queries -----------------------------------------------------------------

bool XqVideoModel::isDVDRow(XqVideoModelItem *row) const
{
    return isDiscRow(row, XqVideoModelItem::Type_DVDItem, isDVDInputPath);
}

bool XqVideoModel::isBDRow(XqVideoModelItem *row) const
{
    return isDiscRow(row, XqVideoModelItem::Type_BDItem, isBDInputPath);
}

QModelIndexList XqVideoModel::discSourceIndexes(int discType) const
{
    const auto type = XqVideoModelItem::ItemType(discType);
    // Any type other than the DVD one gets the Blu-ray path test.
    const auto isDiscPath
        = discType == XqVideoModelItem::Type_DVDItem ? isDVDInputPath : isBDInputPath;
    QModelIndexList indexes;
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        // A merged item adds one index for each of its disc inputs, so the result can hold
        // second-level indexes and several from one row. They come in row order.
        for (XqVideoModelItem *source : discSourcesOf(m_rootItem->item(i), type, isDiscPath))
            indexes << itemIndex(source, 0);
    }
    return indexes;
}

bool XqVideoModel::isAnyDVDEncryption() const
{
    // The flag is held for the model as a whole, so the rows are asked only when it is set.
    if (!m_dvdEncrypted)
        return false;
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        XqVideoModelItem *row = m_rootItem->item(i);
        // A partially checked row counts; only a fully unchecked one is passed over.
        if (row->checkState() != Qt::Unchecked && row->isContainDVDItem())
            return true;
    }
    return false;
}

bool XqVideoModel::isAnyBDEncryption() const
{
    if (!m_bdEncrypted)
        return false;
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        XqVideoModelItem *row = m_rootItem->item(i);
        if (row->checkState() != Qt::Unchecked && row->isContainBDItem())
            return true;
    }
    return false;
}

// Counts merged items and clips taken from a DVD as well, so this can be true while getDVDItem,
// which looks for the disc node alone, gives null.
bool XqVideoModel::hasDVDItem() const
{
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        if (isDVDRow(m_rootItem->item(i)))
            return true;
    }
    return false;
}

bool XqVideoModel::hasBDItem() const
{
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        if (isBDRow(m_rootItem->item(i)))
            return true;
    }
    return false;
}

bool XqVideoModel::haveDVDItemtoConvert() const
{
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        XqVideoModelItem *row = m_rootItem->item(i);
        // The check state is tested first, which spares unchecked rows the look at their inputs.
        // Partially checked rows count.
        if (row->checkState() != Qt::Unchecked && isDVDRow(row))
            return true;
    }
    return false;
}

bool XqVideoModel::haveBDItemtoConvert() const
{
    for (int i = 0; i < m_rootItem->itemCount(); ++i) {
        XqVideoModelItem *row = m_rootItem->item(i);
        if (row->checkState() != Qt::Unchecked && isBDRow(row))
            return true;
    }
    return false;
}

// ---- row announcements of the items -----------------------------------------------

bool XqVideoModel::announceAllowed(XqVideoModelItem *item) const
{
    // Views may be told of changes only on the model's thread and only about nodes they can reach.
    // Items still being built elsewhere change their children without any announcement. The root
    // is allowed by name below, since isDescendantItem does not count it as its own descendant.
    if (QThread::currentThread() != thread())
        return false;
    return item == m_rootItem || isDescendantItem(m_rootItem, item);
}

QModelIndex XqVideoModel::parentIndexOf(XqVideoModelItem *item) const
{
    if (item == m_rootItem)
        return QModelIndex();
    // Makes no check of its own: callers must have had a yes from announceAllowed, otherwise the
    // row could be negative.
    return createIndex(item->index(), 0, item);
}

// The decision is kept for the matching end call, which gets no parent and must not decide anew,
// or endInsertRows could run without its begin. The list works as a stack: a begin on a listed
// node followed by one on an unlisted node leaves true, false; the first end takes the false and
// does nothing, the second closes the insertion.
void XqVideoModel::announceBeginInsertRows(XqVideoModelItem *parent, int first, int last)
{
    const bool passOn = parent && announceAllowed(parent);
    m_openInserts.append(passOn);
    if (passOn)
        beginInsertRows(parentIndexOf(parent), first, last);
}

void XqVideoModel::announceEndInsertRows()
{
    // An end without a begin is ignored.
    if (m_openInserts.isEmpty())
        return;
    if (m_openInserts.takeLast())
        endInsertRows();
}

void XqVideoModel::announceBeginRemoveRows(XqVideoModelItem *parent, int first, int last)
{
    const bool passOn = parent && announceAllowed(parent);
    // Removals have a stack of their own, so an insertion still open cannot take the answer meant
    // for a removal.
    m_openRemovals.append(passOn);
    if (passOn)
        beginRemoveRows(parentIndexOf(parent), first, last);
}

void XqVideoModel::announceEndRemoveRows()
{
    if (m_openRemovals.isEmpty())
        return;
    if (m_openRemovals.takeLast())
        endRemoveRows();
}

bool XqVideoModel::announceBeginMoveRows(XqVideoModelItem *parent, int first, int last,
                                         int destinationRow)
{
    if (!parent || !announceAllowed(parent)) {
        // Nobody shows these rows: the move goes ahead unannounced.
        m_openMoves.append(false);
        return true;
    }
    const QModelIndex parentIndex = parentIndexOf(parent);
    // Qt refuses a move that changes nothing: row 2 moved to 2 or 3. The destination counts in the
    // old numbering, so 4 puts row 2 after row 3. On false nothing is pushed, so the caller must
    // neither move the rows nor call announceEndMoveRows.
    if (!beginMoveRows(parentIndex, first, last, parentIndex, destinationRow))
        return false;
    m_openMoves.append(true);
    return true;
}

void XqVideoModel::announceEndMoveRows()
{
    if (m_openMoves.isEmpty())
        return;
    if (m_openMoves.takeLast())
        endMoveRows();
}

// ---- loader threads ---------------------------------------------------------------

void XqVideoModel::adoptLoaderThread(XqLoaderThread *thread)
{
    if (!thread)
        return;
    // A deleted loader leaves a null guarded pointer behind; those go first, so the list does not
    // grow with each run. Adopting the same loader twice keeps one entry.
    m_loaderThreads.removeAll(QPointer<XqLoaderThread>());
    if (!m_loaderThreads.contains(thread))
        m_loaderThreads.append(thread);
}

void XqVideoModel::stopLoaderThreads()
{
    // Two passes: every loader is told to cancel before the first one is waited for, so they wind
    // down side by side instead of one after another.
    for (const QPointer<XqLoaderThread> &loader : std::as_const(m_loaderThreads)) {
        if (loader) {
            loader->requestCancel();
            // Stops new signals from reaching the model. Calls that are already queued are not
            // affected by this and have to be removed below.
            disconnect(loader, nullptr, this, nullptr);
        }
    }
    for (const QPointer<XqLoaderThread> &loader : std::as_const(m_loaderThreads)) {
        if (!loader)
            continue;
        // A loader blocked in a queued hand-over waits for this thread, which will never
        // run the call: dropping the pending call releases the loader. Repeat until it
        // ends, for a hand-over posted while we were dropping.
        while (!loader->wait(10))
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
    // Catches calls left by a loader that ended at once, for which the loop above never ran its
    // body. This removes every queued call to the model, whoever posted it, so it suits only a
    // model that is going away.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_loaderThreads.clear();
}

// ---- look-ups kept with the tree ----------------------------------------------------

XqOutputNameIndex *XqVideoModel::outputNamesHere() const
{
    // The index has no lock, so other threads get null instead of the index.
    return QThread::currentThread() == thread() ? m_outputNames.get() : nullptr;
}

bool XqVideoModel::lookUpsAnswer() const
{
    // Both conditions are needed: the look-ups hold what was noted on this thread only, and they
    // match the walk only for the library's own item classes.
    return m_onlyOwnItemClasses && QThread::currentThread() == thread();
}

void XqVideoModel::noteChildAdded(const XqVideoModelItemContainer *parent, XqVideoModelItem *child)
{
    if (QThread::currentThread() != thread())
        return;
    // Goes one way: noteChildRemoved does not set the flag back, so the walk stays in use after
    // the foreign item has left the list.
    if (m_onlyOwnItemClasses && !xqIsOwnItemClass(child))
        m_onlyOwnItemClasses = false;
    if (parent == m_rootItem)
        m_rootPaths->add(child);
}

// To be called once the child is out of the parent's list; while the root still finds the child,
// its path stays in the map.
void XqVideoModel::noteChildRemoved(const XqVideoModelItemContainer *parent,
                                    XqVideoModelItem *child)
{
    if (QThread::currentThread() != thread())
        return;
    // Counted for a removal at any level, since a node deep in a row may have held an output name
    // too. One count too many costs only a new search from number 1.
    m_outputNames->noteNamesMayBeFree();
    if (parent == m_rootItem && m_rootItem->itemIndex(child) < 0)
        m_rootPaths->remove(child);
}
