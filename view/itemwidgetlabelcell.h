// A label of a row, by type: 0 the item's name ("describle", elided in the middle when
// the label is narrower than the name), 1 the source's type picture ("videoSourceType":
// audio, 2D or 3D), 2 the output's type picture ("videoTargetType", following the item's
// 3D announcements) and 3 the arrow between them ("videoArrow"). Pictures come from the
// skin holder, one per tree level.
//
// A widget cell: the label is the cell; the row widget owns it.
#pragma once

#include "itemwidgetcell.h"

#include <QImage>
#include <QLabel>
#include <QVariant>

class ItemWidgetLabelCell : public QLabel, public ItemWidgetCell
{
    Q_OBJECT
public:
    enum LabelType { Name = 0, SourceType = 1, TargetType = 2, Arrow = 3 };

    explicit ItemWidgetLabelCell(QWidget *parent = nullptr);
    ~ItemWidgetLabelCell() override;

    QString name() const override;
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override { return this; }

    void setLabelType(int type) { labelType = type; }
    int type() const { return labelType; }
    void updateTypeIcon();

    // The source's (SourceType) or the output's (TargetType) type picture of the item for
    // a row of that level: audio without video, else 2D or 3D.
    static QImage typePicture(XqVideoModelItem *item, int labelType, int level);
    // The arrow between the type pictures for a row of that level.
    static QImage arrowPicture(int level);
    // The name as the label shows it at its current width (type 0).
    QString shownText() const;

    QSize minimumSizeHint() const override;

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int labelType = Name;
    int level = 1;
    // The full name of a type 0 label.
    QString shownName;
};
