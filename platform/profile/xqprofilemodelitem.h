// A node of the profile model's tree: a category ("Video", "Audio", "User Defined")
// or a usable profile under one.
//
// The model owns every node; a node owns its children and, for a profile, its
// XqProfileItem. A node's id is the profile identity kept in the low 16 bits of the
// internal id of its model index; it is read from the profile files, so it stays the
// same across a reload of the same files.
#pragma once

#include "xqprofile_export.h"

#include "xqprofileitem.h"

#include <QString>
#include <QVector>

class XQPROFILE_EXPORT XqProfileModelItem
{
public:
    enum Kind {
        Kind_Root = 0, // the model's invisible root, parent of the categories
        Kind_Category = 1,
        Kind_Profile = 2, // a profile an output can use
    };

    XqProfileModelItem(Kind kind, quint16 id, const QString &name);
    ~XqProfileModelItem();
    XqProfileModelItem(const XqProfileModelItem &) = delete;
    XqProfileModelItem &operator=(const XqProfileModelItem &) = delete;

    // Display name.
    QString name() const { return m_name; }
    int kind() const { return m_kind; }
    quint16 id() const { return m_id; }
    // Profiles the user added; only these can be deleted.
    bool isUserProfile() const { return m_userProfile; }
    void setUserProfile(bool user) { m_userProfile = user; }

    // The profile of a Kind_Profile node; null for a category.
    XqProfileItem *profile() { return m_kind == Kind_Profile ? &m_profile : nullptr; }
    const XqProfileItem *profile() const { return m_kind == Kind_Profile ? &m_profile : nullptr; }
    void setProfile(const XqProfileItem &profile) { m_profile = profile; }

    // Tree structure; the parent of a category is the root, the root has none.
    XqProfileModelItem *parentItem() const { return m_parent; }
    int childCount() const { return m_children.size(); }
    XqProfileModelItem *child(int row) const;
    int row() const;
    // Takes ownership of child.
    void appendChild(XqProfileModelItem *child);
    // Removes and deletes the child at row.
    void deleteChild(int row);

private:
    Kind m_kind;
    quint16 m_id;
    QString m_name;
    bool m_userProfile = false;
    XqProfileItem m_profile;
    XqProfileModelItem *m_parent = nullptr;
    QVector<XqProfileModelItem *> m_children;
};
