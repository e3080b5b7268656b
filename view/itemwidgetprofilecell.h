// The output profile box of a row ("profile"): an XqProfileBox over the model's profile
// model showing the item's profile. A profile the user picks is given to the item; a
// profile the item refuses is explained in a message box and the box returns to the
// item's profile. The box fills itself with the profiles only when it is first opened,
// so binding a row costs one entry. In a narrow row the box elides the profile's name
// (ItemWidgetProfileBox).
//
// The cell is a Qt child of its box ("listProfileCombox" plus the level suffix).
#pragma once

#include "itemwidgetcell.h"

#include <QObject>
#include <QVariant>

class XqProfileBox;

class ItemWidgetProfileCell : public QObject, public ItemWidgetCell
{
    Q_OBJECT
public:
    ItemWidgetProfileCell();
    ~ItemWidgetProfileCell() override;

    QString name() const override { return QStringLiteral("profile"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override;
    XqProfileBox *profileBox() const { return m_box; }

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);
    void onProfileItemChanged(const QModelIndex &index);

private:
    XqProfileBox *m_box = nullptr;
};
