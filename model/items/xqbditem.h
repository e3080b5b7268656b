// The Blu-ray disc node of the media list: a first-level row that groups the disc's
// playlists or stream files (XqBDMediaItem) and carries a tristate check box.
//
// The node owns its children (container behaviour). The Blu-ray loader sets the disc
// path and the name; findInsertIndex keeps stream files in ascending number order.
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqBDItem : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqBDItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqBDItem() override;

    // The disc path in native separators.
    QString discPath() const { return m_discPath; }
    void setDiscPath(const QString &path) { m_discPath = path; }

    ItemType itemType() override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool isContainBDItem() override;

    // Row before which a new item keeps the children in ascending number order (the
    // playlist or stream-file number of its input name); -1 appends.
    int findInsertIndex(XqVideoModelItem *item);

private:
    QString m_discPath;
};
