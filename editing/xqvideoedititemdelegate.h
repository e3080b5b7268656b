// Paints the rows of the edit dialog's list: the item's name beside its thumbnail at the
// zoomed thumbnail size, with a 3D mark in the thumbnail's corner when every source of a
// plain item is a 3D source (a merged item or a clip gets none). Rows are 24 pixels high
// at zoom 1 (BqResourceMgr::getZoomDPI); nothing is edited in place.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class XqEditDialogVideoView;
class XqVideoModel;
class XqVideoModelItem;

class XqVideoEditItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit XqVideoEditItemDelegate(QObject *parent = nullptr);
    ~XqVideoEditItemDelegate() override;

    void setView(XqEditDialogVideoView *view) { m_view = view; }
    XqEditDialogVideoView *view() const { return m_view.data(); }

    // The picture a row shows for item: its decoration thumbnail at the zoomed size
    // (28 x 21 at zoom 1, the aspect ratio not kept), with the model's 3D mark drawn into
    // it for a plain item whose sources are all 3D. A transparent picture of that size
    // when the item has no thumbnail.
    static QImage rowPicture(const XqVideoModel *model, XqVideoModelItem *item);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QPointer<XqEditDialogVideoView> m_view;
};
