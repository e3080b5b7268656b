// The delegate of the media list's only column. It paints nothing (the view paints the
// row backgrounds and the row widgets show the data) and answers the row heights by
// tree level, expansion and group-last state, scaled by the host's zoom factor.
//
// The view creates it as its own child and stores itself in it. The delegate reaches
// the view through the item's model (XqVideoModel::view) and falls back to the view it
// stores when the host has not attached one there. Row widgets the item view lets go of
// (removed rows, a reset) pass through destroyEditor, which tells the view, so that their
// items build new ones.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class XqVideoView;

class CustomItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomItemDelegate(QObject *parent = nullptr);

    void setView(XqVideoView *view) { m_view = view; }
    XqVideoView *view() const { return m_view.data(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    void emitSizeHintChanged(const QModelIndex &index);

    // Height of a row of that level without the strip under a group's last row; this is
    // also the most a row widget may be high. Levels outside 1 to 4 are 100, unzoomed.
    static int baseRowHeight(int level, bool hasChildren, bool expanded, double zoom);
    // Height of the strip under a group's last row.
    static int groupLastStripHeight(double zoom);
    // Full row height: the base height, plus the strip for group-last rows below level 1.
    static int rowHeight(int level, bool hasChildren, bool expanded, bool groupLast, double zoom);

private:
    // The view whose levels and expansion the heights follow for this index.
    XqVideoView *viewFor(const QModelIndex &index) const;

    QPointer<XqVideoView> m_view;
};
