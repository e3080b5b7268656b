// The type badges between a row's source and output information: the source's type
// picture (audio, 2D or 3D), the arrow and the output's type picture, painted side by
// side from the skin holder's pictures for the row's level. One painted widget stands in
// for the three picture labels of the type label cells (ItemWidgetLabelCell types 1 to
// 3), which pick the same pictures; the output's picture follows the item's 3D
// announcements.
//
// A child of the information cell, which owns it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class XqVideoModelItem;

class ItemWidgetTypeBadges : public QWidget
{
    Q_OBJECT
public:
    explicit ItemWidgetTypeBadges(QWidget *parent = nullptr);
    ~ItemWidgetTypeBadges() override;

    void setItem(XqVideoModelItem *item, int level);

    QImage sourcePicture() const { return m_source; }
    QImage arrowPicture() const { return m_arrow; }
    QImage targetPicture() const { return m_target; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int spacing() const;

    QPointer<XqVideoModelItem> m_item;
    int m_level = 1;
    QImage m_source;
    QImage m_arrow;
    QImage m_target;
};
