/*
 * Builds a tree of categories and profiles for Qt views from a JSON library and a JSON file of the
 * user's own profiles. Nodes are found through m_nodes by a 16-bit id, and a model index carries
 * that id instead of a pointer. Adding or deleting a user profile writes the file first and
 * changes the tree only if that succeeded, so a failed save leaves the model as it was. The
 * library loads before the user category is added, and the default profile is settled last, once
 * all profiles are known.
 */
#include "xqprofilemodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// The id ranges do not overlap, so one map can hold library profiles (1 to 32767), user profiles
// (32768 to 65279) and categories (65280 to 65535), and the id alone tells them apart.
constexpr quint16 kFirstLibraryId = 0x0001;
constexpr quint16 kLastLibraryId = 0x7FFF;
constexpr quint16 kFirstUserId = 0x8000;
constexpr quint16 kLastUserId = 0xFEFF;
constexpr quint16 kFirstCategoryId = 0xFF00;
constexpr quint16 kUserCategoryId = 0xFFFF;
// Zero also stands for "no profile" in m_defaultId and for "no free id" in addUserProfile().
constexpr quint16 kRootId = 0; // never handed out in an index
constexpr int kUserFileVersion = 1;

const char kUserFileName[] = "userprofiles.json";

// Serves library and user entries alike. A missing key or one of the wrong type takes the default
// given here, and negative sizes, rates and counts become 0, the "keep the source's" or "encoder's
// choice" value.
XqProfileItem profileFromJson(const QJsonObject &o)
{
    XqProfileItem p;
    QString extension = o.value(QLatin1String("extension")).toString().trimmed();
    // Both "mp4" and ".mp4" end up as ".mp4"; an empty extension stays empty.
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    p.setExtension(extension);
    p.setFormatName(o.value(QLatin1String("format")).toString().trimmed());
    p.setAudioOutput(o.value(QLatin1String("audioOnly")).toBool(false));
    p.setOutput3DType(o.value(QLatin1String("video3DType")).toInt(0));
    p.setOutput3DDepth(o.value(QLatin1String("video3DDepth")).toInt(0));
    p.setOutput3DSwap(o.value(QLatin1String("video3DSwap")).toBool(false));
    // The codec names must be set before the variant lists below, whose defaults read them back
    // from p.
    p.setVideoCodecName(o.value(QLatin1String("videoCodec")).toString().trimmed());
    p.setWidth(qMax(0, o.value(QLatin1String("width")).toInt(0)));
    p.setHeight(qMax(0, o.value(QLatin1String("height")).toInt(0)));
    p.setFrameRate(o.value(QLatin1String("frameRate")).toInt(-1));
    p.setVideoBitRate(qMax(0, o.value(QLatin1String("videoBitRate")).toInt(0)));
    p.setAspect(qMax(0, o.value(QLatin1String("aspectNum")).toInt(0)),
                qMax(0, o.value(QLatin1String("aspectDen")).toInt(0)));
    p.setAudioCodecName(o.value(QLatin1String("audioCodec")).toString().trimmed());
    p.setAudioSampleRate(qMax(0, o.value(QLatin1String("sampleRate")).toInt(0)));
    p.setAudioBitRate(qMax(0, o.value(QLatin1String("audioBitRate")).toInt(0)));
    p.setAudioChannels(qMax(0, o.value(QLatin1String("channels")).toInt(0)));
    p.setExtraParams(o.value(QLatin1String("extraParams")).toString());
    // Without a variant list the profile offers just its own codec, so splitting a
    // profile into its variants keeps the codec instead of clearing it.
    p.setVideoCodecVariants(
        o.value(QLatin1String("videoCodecVariants")).toString(p.videoCodecName()));
    p.setAudioCodecVariants(
        o.value(QLatin1String("audioCodecVariants")).toString(p.audioCodecName()));
    return p;
}

// The counterpart of profileFromJson(): the keys must be the same in both, or a setting is lost
// between save and load. Id and name belong to the tree node and are added by saveUserProfiles().
QJsonObject profileToJson(const XqProfileItem &p)
{
    QJsonObject o;
    o.insert(QLatin1String("extension"), p.extension());
    o.insert(QLatin1String("format"), p.formatName());
    o.insert(QLatin1String("audioOnly"), p.isAudioOutput());
    o.insert(QLatin1String("video3DType"), p.output3DType());
    o.insert(QLatin1String("video3DDepth"), p.output3DDepth());
    o.insert(QLatin1String("video3DSwap"), p.isOutput3DSwap());
    o.insert(QLatin1String("videoCodec"), p.videoCodecName());
    o.insert(QLatin1String("width"), p.width());
    o.insert(QLatin1String("height"), p.height());
    o.insert(QLatin1String("frameRate"), p.frameRate());
    o.insert(QLatin1String("videoBitRate"), p.videoBitRate());
    o.insert(QLatin1String("aspectNum"), p.aspectNum());
    o.insert(QLatin1String("aspectDen"), p.aspectDen());
    o.insert(QLatin1String("audioCodec"), p.audioCodecName());
    o.insert(QLatin1String("sampleRate"), p.audioSampleRate());
    o.insert(QLatin1String("audioBitRate"), p.audioBitRate());
    o.insert(QLatin1String("channels"), p.audioChannels());
    o.insert(QLatin1String("extraParams"), p.extraParams());
    // Written even when empty. The fallback in profileFromJson() applies only when the key is
    // missing or not a string, so an empty list comes back empty.
    o.insert(QLatin1String("videoCodecVariants"), p.videoCodecVariants());
    o.insert(QLatin1String("audioCodecVariants"), p.audioCodecVariants());
    return o;
}

// Both pointers must be valid. On failure the object is left untouched, and valid JSON whose top
// level is not an object also fails, since the callers look values up by key.
bool readJsonObject(const QString &path, QJsonObject *object, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = parseError.errorString();
        return false;
    }
    *object = doc.object();
    return true;
}

// A 16 x 16 badge with a letter: the same look for every profile of a kind.
QIcon badgeIcon(const QColor &color, QChar letter)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content; without the fill, the corners outside the rounded square
    // could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The half-pixel inset keeps the smoothed edge inside the 16 x 16 area.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

XqProfileModel::XqProfileModel(QObject *parent)
    : XqProfileModel(QString(), QString(), parent)
{ }

// An empty path selects the default for it. The user category is appended after load(), which
// makes it the last top-level row, and it exists even if the library cannot be read. The root is
// not registered, so id 0 never leads to it.
XqProfileModel::XqProfileModel(const QString &libraryFile, const QString &userFolder,
                               QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(new XqProfileModelItem(XqProfileModelItem::Kind_Root, kRootId, QString()))
    , m_userFolder(userFolder.isEmpty() ? defaultUserFolder() : userFolder)
{
    load(libraryFile.isEmpty() ? defaultLibraryFile() : libraryFile);
    m_userCategory = new XqProfileModelItem(XqProfileModelItem::Kind_Category, kUserCategoryId,
                                            tr("User Defined"));
    m_root->appendChild(m_userCategory);
    registerNode(m_userCategory);
    loadUserProfiles();
    ensureDefault();
}

// Keeps the current default while its node exists. Otherwise it scans the categories in row order,
// so library profiles come before the user's. With no profiles at all the id stays 0 and
// defaultIndex() is invalid.
void XqProfileModel::ensureDefault()
{
    if (m_defaultId && m_nodes.contains(m_defaultId))
        return;
    // The first profile of the first category that has one.
    m_defaultId = 0;
    for (int i = 0; i < m_root->childCount() && !m_defaultId; ++i) {
        if (const XqProfileModelItem *first = m_root->child(i)->child(0))
            m_defaultId = first->id();
    }
}

// The tree is released through its root; m_nodes refers to the same nodes and must not be used to
// delete them as well.
XqProfileModel::~XqProfileModel()
{
    delete m_root;
}

QString XqProfileModel::defaultLibraryFile()
{
    return QStringLiteral(":/xqprofile/profiles.json");
}

QString XqProfileModel::defaultUserFolder()
{
    // The host's folder, shared with its settings file.
    QString home = qEnvironmentVariable("XQ_HOSTKIT_HOME");
    if (home.isEmpty()) {
        home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/xqvideoeditor");
    }
    // A relative path is resolved once, here, so a later change of the working directory does not
    // move the folder.
    return QDir::cleanPath(QDir(home).absolutePath());
}

QString XqProfileModel::userProfileFile() const
{
    return QDir(m_userFolder).filePath(QLatin1String(kUserFileName));
}

// Does not check for a used id: a second node with the same id would replace the first in the map.
// Callers test the id first, or use one that load() refuses to the library.
void XqProfileModel::registerNode(XqProfileModelItem *node)
{
    m_nodes.insert(node->id(), node);
}

// An unusable entry is skipped with a warning and the rest still load. When a category is skipped,
// its profiles go with it.
void XqProfileModel::load(const QString &libraryFile)
{
    QJsonObject library;
    QString error;
    if (!readJsonObject(libraryFile, &library, &error)) {
        qWarning("XqProfileModel: cannot read the profile library %s: %s", qPrintable(libraryFile),
                 qPrintable(error));
        return;
    }
    const QJsonArray categories = library.value(QLatin1String("categories")).toArray();
    for (const QJsonValue &categoryValue : categories) {
        const QJsonObject c = categoryValue.toObject();
        // Read as int and range-checked before it is narrowed: 65537 cast straight to quint16
        // would pass as id 1. A missing id gives -1, which fails the check.
        const int categoryId = c.value(QLatin1String("id")).toInt(-1);
        const QString categoryName = c.value(QLatin1String("name")).toString();
        // The last id, 0xFFFF, is refused because the constructor gives it to the user category.
        if (categoryId < kFirstCategoryId || categoryId >= kUserCategoryId
            || m_nodes.contains(quint16(categoryId)) || categoryName.isEmpty()) {
            qWarning("XqProfileModel: skipping category \"%s\" with id %d",
                     qPrintable(categoryName), categoryId);
            continue;
        }
        auto *category = new XqProfileModelItem(XqProfileModelItem::Kind_Category,
                                                quint16(categoryId), categoryName);
        m_root->appendChild(category);
        registerNode(category);
        const QJsonArray profiles = c.value(QLatin1String("profiles")).toArray();
        for (const QJsonValue &profileValue : profiles) {
            const QJsonObject p = profileValue.toObject();
            const int id = p.value(QLatin1String("id")).toInt(-1);
            const QString name = p.value(QLatin1String("name")).toString();
            // Ids must be unique across all categories, not just within one; the first entry with
            // an id keeps it.
            if (id < kFirstLibraryId || id > kLastLibraryId || m_nodes.contains(quint16(id))
                || name.isEmpty()) {
                qWarning("XqProfileModel: skipping profile \"%s\" with id %d", qPrintable(name),
                         id);
                continue;
            }
            auto *node
                = new XqProfileModelItem(XqProfileModelItem::Kind_Profile, quint16(id), name);
            node->setProfile(profileFromJson(p));
            category->appendChild(node);
            registerNode(node);
            // If several profiles are marked as default, the first one wins.
            if (p.value(QLatin1String("default")).toBool(false) && !m_defaultId)
                m_defaultId = quint16(id);
        }
    }
}

// Needs m_userCategory to be in place. A file that does not exist yet is normal and gives no
// warning.
void XqProfileModel::loadUserProfiles()
{
    m_nextUserId = kFirstUserId;
    const QString path = userProfileFile();
    if (!QFileInfo::exists(path))
        return;
    QJsonObject root;
    QString error;
    if (!readJsonObject(path, &root, &error)) {
        // Kept aside at the next save instead of being overwritten.
        m_userFileDamaged = true;
        qWarning("XqProfileModel: cannot read the user profiles %s: %s", qPrintable(path),
                 qPrintable(error));
        return;
    }
    // The stored counter remembers ids of deleted profiles: if 0x8003 was the highest and is gone,
    // the file still says 0x8004, which the remaining entries could not show.
    const int nextId = root.value(QLatin1String("nextId")).toInt(kFirstUserId);
    // One past the last id is accepted and lowered to the last; any other value outside the range
    // leaves the counter at the first user id.
    if (nextId >= kFirstUserId && nextId <= kLastUserId + 1)
        m_nextUserId = quint16(qMin(nextId, int(kLastUserId)));
    const QJsonArray profiles = root.value(QLatin1String("profiles")).toArray();
    for (const QJsonValue &value : profiles) {
        const QJsonObject p = value.toObject();
        const int id = p.value(QLatin1String("id")).toInt(-1);
        const QString name = p.value(QLatin1String("name")).toString();
        if (id < kFirstUserId || id > kLastUserId || m_nodes.contains(quint16(id))
            || name.isEmpty()) {
            qWarning("XqProfileModel: skipping user profile \"%s\" with id %d", qPrintable(name),
                     id);
            continue;
        }
        auto *node = new XqProfileModelItem(XqProfileModelItem::Kind_Profile, quint16(id), name);
        node->setUserProfile(true);
        node->setProfile(profileFromJson(p));
        m_userCategory->appendChild(node);
        registerNode(node);
        // Moves the counter past every loaded id, in case the stored one is missing or too low: a
        // profile with id 32773 raises it to at least 32774. The last id is left out so the
        // counter stays in the user range.
        if (id >= m_nextUserId && id < kLastUserId)
            m_nextUserId = quint16(id + 1);
    }
}

// Writes the list as it will be after a pending change: skip is left out and extra is added, and
// either may be null. The tree itself is not touched, so the caller can still give up when this
// returns false.
bool XqProfileModel::saveUserProfiles(const XqProfileModelItem *skip,
                                      const XqProfileModelItem *extra)
{
    QJsonArray profiles;
    auto append = [&profiles](const XqProfileModelItem *node) {
        QJsonObject o = profileToJson(*node->profile());
        o.insert(QLatin1String("id"), int(node->id()));
        o.insert(QLatin1String("name"), node->name());
        profiles.append(o);
    };
    for (int i = 0; i < m_userCategory->childCount(); ++i) {
        const XqProfileModelItem *node = m_userCategory->child(i);
        if (node != skip)
            append(node);
    }
    if (extra)
        append(extra);
    QJsonObject root;
    root.insert(QLatin1String("version"), kUserFileVersion);
    root.insert(QLatin1String("nextId"), int(m_nextUserId));
    root.insert(QLatin1String("profiles"), profiles);

    if (!QDir().mkpath(m_userFolder)) {
        qWarning("XqProfileModel: cannot create %s", qPrintable(m_userFolder));
        return false;
    }
    const QString path = userProfileFile();
    if (m_userFileDamaged) {
        const QString aside = path + QLatin1String(".damaged");
        // QFile::rename() does not overwrite, so an earlier ".damaged" file has to go first.
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) {
            qWarning("XqProfileModel: cannot move the unreadable %s aside", qPrintable(path));
            return false;
        }
        // Cleared once the file is moved, or the next save would push the newly written file aside
        // too.
        m_userFileDamaged = false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the previous file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("XqProfileModel: cannot write %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // commit() also fails if the write before it failed, which is why the result of write() is not
    // tested.
    if (!file.commit()) {
        qWarning("XqProfileModel: cannot write %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// Hands out the node's own profile, not a copy: a change made through the pointer shows in the
// model and goes into the next save. The pointer must not be used after that profile is deleted.
XqProfileItem *XqProfileModel::profileByModelIndex(const QModelIndex &index) const
{
    XqProfileModelItem *node = nodeForIndex(index);
    return node ? node->profile() : nullptr;
}

QModelIndex XqProfileModel::defaultIndex() const
{
    return indexForProfileId(m_defaultId);
}

// Only the low 16 bits count. The id of a deleted node gives null, so an index kept too long finds
// nothing instead of a dangling pointer.
XqProfileModelItem *XqProfileModel::modelItemByModelIndexID(quintptr id) const
{
    const quint16 key = quint16(id & 0xFFFF);
    return key == kRootId ? nullptr : m_nodes.value(key, nullptr);
}

QModelIndex XqProfileModel::indexForProfileId(quint16 id) const
{
    return indexForNode(modelItemByModelIndexID(id));
}

// Returns an invalid index if the name is blank, no id is free or the save fails. Names need not
// be unique, as the id identifies the profile.
QModelIndex XqProfileModel::addUserProfile(const QString &name, const XqProfileItem &profile)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QModelIndex();
    // Ids of deleted profiles are not handed out again while unused ones remain, so a
    // stale reference to a deleted profile never finds a different one.
    quint16 id = 0;
    for (int candidate = m_nextUserId; candidate <= kLastUserId && !id; ++candidate) {
        if (!m_nodes.contains(quint16(candidate)))
            id = quint16(candidate);
    }
    // Reached without an id only when nothing is free from the counter up to the last id; it then
    // reuses gaps left below the counter.
    for (int candidate = kFirstUserId; candidate < m_nextUserId && !id; ++candidate) {
        if (!m_nodes.contains(quint16(candidate)))
            id = quint16(candidate);
    }
    // All 32512 user ids are taken.
    if (!id)
        return QModelIndex();

    auto *node = new XqProfileModelItem(XqProfileModelItem::Kind_Profile, id, trimmed);
    node->setUserProfile(true);
    node->setProfile(profile);
    const quint16 previousNext = m_nextUserId;
    // Advanced before the save because saveUserProfiles() writes the counter; it is restored if
    // the save fails. Id 0x8000 gives 0x8001, and the last id wraps to the first.
    m_nextUserId = id < kLastUserId ? quint16(id + 1) : kFirstUserId;
    // The node is not in the tree yet, so it is passed as the extra entry and must be deleted here
    // on failure.
    if (!saveUserProfiles(nullptr, node)) {
        m_nextUserId = previousNext;
        delete node;
        return QModelIndex();
    }
    const int row = m_userCategory->childCount();
    beginInsertRows(indexForNode(m_userCategory), row, row);
    m_userCategory->appendChild(node);
    registerNode(node);
    // Raised before endInsertRows(), so code that reacts to rowsInserted already sees the new
    // revision.
    ++m_revision;
    endInsertRows();
    return indexForNode(node);
}

// Library profiles and categories are refused. Saving without the node comes first, so a failed
// write deletes nothing.
bool XqProfileModel::deleteUserProfile(const QModelIndex &index)
{
    XqProfileModelItem *node = nodeForIndex(index);
    if (!node || !node->isUserProfile())
        return false;
    if (!saveUserProfiles(node, nullptr))
        return false;
    const QModelIndex nodeIndex = indexForNode(node);
    // Emitted while the node is still in the tree, so receivers can still read the profile through
    // the index.
    emit userprofileDelete(nodeIndex);
    const int row = node->row();
    beginRemoveRows(nodeIndex.parent(), row, row);
    // Must come before deleteChild(): the id is read from the node, and the map would otherwise
    // keep a pointer to a deleted one.
    m_nodes.remove(node->id());
    m_userCategory->deleteChild(row);
    ++m_revision;
    endRemoveRows();
    // Picks a new default if the deleted profile was the default one.
    ensureDefault();
    return true;
}

// Refuses an index of another model, whose internal id would mean something else here. An index
// from a proxy model has to be mapped to this model first.
XqProfileModelItem *XqProfileModel::nodeForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return modelItemByModelIndexID(index.internalId());
}

// The row comes from the node, so it must already be attached to its parent. The root maps to the
// invalid index, which is how Qt names the parent of top-level rows.
QModelIndex XqProfileModel::indexForNode(const XqProfileModelItem *node) const
{
    if (!node || node == m_root)
        return QModelIndex();
    return createIndex(node->row(), 0, quintptr(node->id()));
}

QModelIndex XqProfileModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    // An invalid parent means the root; a valid one whose node is gone has no children.
    const XqProfileModelItem *parentNode = parent.isValid() ? nodeForIndex(parent) : m_root;
    if (!parentNode)
        return QModelIndex();
    const XqProfileModelItem *child = parentNode->child(row);
    return child ? createIndex(row, 0, quintptr(child->id())) : QModelIndex();
}

QModelIndex XqProfileModel::parent(const QModelIndex &child) const
{
    const XqProfileModelItem *node = nodeForIndex(child);
    return node ? indexForNode(node->parentItem()) : QModelIndex();
}

int XqProfileModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children. The invalid index has column -1, so it passes
    // and counts the categories.
    if (parent.column() > 0)
        return 0;
    const XqProfileModelItem *node = parent.isValid() ? nodeForIndex(parent) : m_root;
    return node ? node->childCount() : 0;
}

int XqProfileModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant XqProfileModel::data(const QModelIndex &index, int role) const
{
    const XqProfileModelItem *node = nodeForIndex(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name();
    case Qt::DecorationRole:
        return iconFor(node);
    case Qt::ToolTipRole: {
        const XqProfileItem *p = node->profile();
        if (!p)
            return node->name();
        QString text = QStringLiteral("%1 (%2)").arg(node->name(), p->formatName());
        // The size is shown only when both numbers are set, since 0 means the source's size. A
        // full tip reads "Name (mp4)", then "Video: libx264, 1280x720", then "Audio: aac" on lines
        // of their own.
        if (!p->isAudioOutput()) {
            text += QLatin1Char('\n') + tr("Video: %1").arg(p->videoCodecName());
            if (p->width() > 0 && p->height() > 0)
                text += QStringLiteral(", %1x%2").arg(p->width()).arg(p->height());
        }
        if (!p->audioCodecName().isEmpty())
            text += QLatin1Char('\n') + tr("Audio: %1").arg(p->audioCodecName());
        return text;
    }
    case ProfileIdRole:
        return int(node->id());
    case KindRole:
        return node->kind();
    default:
        return QVariant();
    }
}

// A category is enabled so it can be expanded, but it cannot be selected; only profiles can.
// ItemNeverHasChildren spares views from asking a profile for rows.
Qt::ItemFlags XqProfileModel::flags(const QModelIndex &index) const
{
    const XqProfileModelItem *node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    if (node->kind() == XqProfileModelItem::Kind_Profile)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled;
}

// Needs a non-null node. Each badge is drawn on first use and kept, and the thread check below
// also confines these cached icons to the GUI thread.
QIcon XqProfileModel::iconFor(const XqProfileModelItem *node) const
{
    // Pixmaps belong to the GUI thread.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return QIcon();
    const XqProfileModelItem *category
        = node->kind() == XqProfileModelItem::Kind_Category ? node : node->parentItem();
    if (category == m_userCategory || node->isUserProfile()) {
        if (m_userIcon.isNull())
            m_userIcon = badgeIcon(QColor(0x8e, 0x44, 0xad), QLatin1Char('U'));
        return m_userIcon;
    }
    const XqProfileItem *p = node->profile();
    // A category has no profile of its own, so its first child decides: audio if that child is an
    // audio output, otherwise video, also when the category is empty.
    const bool audio = p ? p->isAudioOutput()
                         : (node->childCount() > 0 && node->child(0)->profile()
                            && node->child(0)->profile()->isAudioOutput());
    if (audio) {
        if (m_audioIcon.isNull())
            m_audioIcon = badgeIcon(QColor(0x27, 0xae, 0x60), QLatin1Char('A'));
        return m_audioIcon;
    }
    if (m_videoIcon.isNull())
        m_videoIcon = badgeIcon(QColor(0x29, 0x80, 0xb9), QLatin1Char('V'));
    return m_videoIcon;
}
