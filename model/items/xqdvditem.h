// The DVD disc node of the media list: a first-level row that groups the disc's titles
// (XqDVDTitleItem) and carries a tristate check box.
//
// The node owns its titles (container behaviour). The DVD loader sets the disc path
// and the name; the model gives it its thumbnails when the first title arrives.
// findInsertIndex and findInsertIndexByTime tell the loader where a new title goes
// to keep the titles in number or duration order.
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqDVDItem : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqDVDItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqDVDItem() override;

    // The disc root in native separators, without a trailing separator.
    QString discPath() const { return m_discPath; }
    void setDiscPath(const QString &path) { m_discPath = path; }

    ItemType itemType() override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool isContainDVDItem() override;

    // Row before which a new title keeps the titles in ascending number order; -1
    // (append) for a null item, an empty node or a number above every title's.
    int findInsertIndex(XqVideoModelItem *item);
    // Row before which a new title keeps the titles longest first; -1 likewise.
    int findInsertIndexByTime(XqVideoModelItem *item);

    // Shared by the disc and sheet nodes: the answers of a node that only groups its
    // children and carries a check box on its name.
    static QVariant discNodeData(XqVideoModelItem *node, const QString &key, int role);
    static bool discNodeSetData(XqVideoModelItem *node, const QString &key, const QVariant &value,
                                int role);
    static Qt::ItemFlags discNodeFlags(const QString &key);
    // The number of an item: the tail of its main input's name after the last "/",
    // read as a decimal integer (0 when it is none).
    static int inputNumber(XqVideoModelItem *item);
    // Row before which an item of that number keeps the node's children ascending.
    static int insertIndexByNumber(XqVideoModelItem *node, XqVideoModelItem *item);

private:
    QString m_discPath;
};
