/*
 * Links profile nodes into a tree: appendChild() sets the parent pointer that row() later follows
 * to search the siblings, and deleting a node deletes everything below it. A node with no parent
 * has row -1.
 */
#include "xqprofilemodelitem.h"

XqProfileModelItem::XqProfileModelItem(Kind kind, quint16 id, const QString &name)
    : m_kind(kind)
    , m_id(id)
    , m_name(name)
{ }

XqProfileModelItem::~XqProfileModelItem()
{
    qDeleteAll(m_children);
}

XqProfileModelItem *XqProfileModelItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int XqProfileModelItem::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<XqProfileModelItem *>(this)) : -1;
}

void XqProfileModelItem::appendChild(XqProfileModelItem *child)
{
    child->m_parent = this;
    m_children.append(child);
}

void XqProfileModelItem::deleteChild(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    delete m_children.takeAt(row);
}
