// The thumbnail of a row ("thumbnail", "listThumb" plus the level suffix): the item's
// picture scaled to the thumbnail size of the row's level, and, for an item with an input
// record while the mouse is over its row, the play or pause picture of the skin centred on
// top. A left click on that picture asks the view to play the item.
//
// A widget cell: the widget is the cell; the row widget owns it. Scaled pictures are kept
// in one cache shared by every row (keyed by the picture and the size, bounded in bytes),
// so that painting does not scale every time, rows showing the same picture share one
// copy and a long list does not keep a scaled copy per row.
#pragma once

#include "itemwidgetcell.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class ItemWidgetThumbCell : public QWidget, public ItemWidgetCell
{
    Q_OBJECT
public:
    explicit ItemWidgetThumbCell(QWidget *parent = nullptr);
    ~ItemWidgetThumbCell() override;

    QString name() const override { return QStringLiteral("thumbnail"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override { return this; }

    bool isPlayable() const { return playable; }
    QSize thumbnailSize() const { return thumbSize; }
    // The overlay pictures for the item's play state at this level: normal, hovered.
    QPixmap overlayPicture(bool hovered) const;
    // Where the normal overlay picture sits, centred in the cell.
    QRect overlayRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool playable = false;
    int level = 1;
    QSize thumbSize;
};
