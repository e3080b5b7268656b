// The output profiles a user can choose from, as a tree model: categories ("Video",
// "Audio", "User Defined") with the profiles under them, one column.
//
// The profiles come from a library file that ships with this layer (a Qt resource)
// and from the user's own profiles, kept in "userprofiles.json" in a folder the host
// chooses (by default the host's folder: $XQ_HOSTKIT_HOME, else
// <configuration folder>/xqvideoeditor, beside the host's settings). The
// model owns every XqProfileModelItem and XqProfileItem it hands out.
//
// Identity: the low 16 bits of every index's internalId() are the node's id, read from
// the files, so the same profile has the same id in a model rebuilt from the same
// files. Shipped profiles use ids 1..0x7FFF, user profiles 0x8000..0xFEFF and
// categories 0xFF00..0xFFFF; 0 is never used, so an invalid index matches nothing.
//
// Threads: profileByModelIndex(), modelItemByModelIndexID() and defaultIndex() only
// read, and may be called from loader threads while the GUI thread leaves the model
// alone; adding and deleting profiles happens on the model's own thread.
#pragma once

#include "xqprofile_export.h"

#include "xqprofileitem.h"
#include "xqprofilemodelitem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

class XQPROFILE_EXPORT XqProfileModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        ProfileIdRole = Qt::UserRole + 1, // the node's id (quint16 as int)
        KindRole, // XqProfileModelItem::Kind
    };

    // The shipped library and the user profiles of defaultUserFolder().
    explicit XqProfileModel(QObject *parent = nullptr);
    // A library file (empty: the shipped one) and the folder of the user profile file
    // (empty: defaultUserFolder()).
    XqProfileModel(const QString &libraryFile, const QString &userFolder,
                   QObject *parent = nullptr);
    ~XqProfileModel() override;

    static QString defaultLibraryFile();
    static QString defaultUserFolder();
    // Full path of the file the user profiles are kept in.
    QString userProfileFile() const;

    // The profile of a profile index of this model; null for an invalid index, a
    // category or an index of another model.
    XqProfileItem *profileByModelIndex(const QModelIndex &index) const;
    // An index of the default profile (the one the library marks "default", else the
    // first profile); invalid only when the model holds no profile at all.
    QModelIndex defaultIndex() const;
    // The node whose id is the low 16 bits of id (an index's internalId()); null when
    // there is none.
    XqProfileModelItem *modelItemByModelIndexID(quintptr id) const;
    // The index of the node with that id; invalid when there is none.
    QModelIndex indexForProfileId(quint16 id) const;

    // Adds a user profile under "User Defined" and saves the user profile file. Returns
    // the new profile's index, or an invalid index when the name is empty, no id is
    // left or the file cannot be written (then nothing changes).
    QModelIndex addUserProfile(const QString &name, const XqProfileItem &profile);
    // Deletes a user profile: saves the file without it, emits userprofileDelete with
    // its index while the index is still valid, then removes the row. False for
    // anything but a user profile, or when the file cannot be written.
    bool deleteUserProfile(const QModelIndex &index);

    // Grows by one with every added or deleted profile, so a view that fills itself
    // lazily can tell whether its copy of the list is out of date.
    int revision() const { return m_revision; }

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Emitted with the index of a user profile being deleted, before its row goes.
    void userprofileDelete(const QModelIndex &index);

private:
    void load(const QString &libraryFile);
    void loadUserProfiles();
    void ensureDefault();
    bool saveUserProfiles(const XqProfileModelItem *skip, const XqProfileModelItem *extra);
    XqProfileModelItem *nodeForIndex(const QModelIndex &index) const;
    QModelIndex indexForNode(const XqProfileModelItem *node) const;
    void registerNode(XqProfileModelItem *node);
    QIcon iconFor(const XqProfileModelItem *node) const;

    XqProfileModelItem *m_root = nullptr;
    XqProfileModelItem *m_userCategory = nullptr;
    QHash<quint16, XqProfileModelItem *> m_nodes;
    quint16 m_defaultId = 0;
    quint16 m_nextUserId = 0;
    QString m_userFolder;
    bool m_userFileDamaged = false;
    int m_revision = 0;
    mutable QIcon m_videoIcon;
    mutable QIcon m_audioIcon;
    mutable QIcon m_userIcon;
};
