// The check box of a row ("checkbox"): shows and sets the item's check state, the
// partial state of a container included. In its forced-subtitles variant
// ("forceSubtitleCheckBox", setForceSubtitleMode(true)) the same box shows and sets the
// item's forced-subtitles choice instead and reports it to the host.
//
// The cell is a Qt child of its QCheckBox ("listCheckBox" on every level) and is deleted
// with it.
#pragma once

#include "itemwidgetcell.h"

#include <QObject>
#include <QVariant>

class QCheckBox;

class ItemWidgetCheckBoxCell : public QObject, public ItemWidgetCell
{
    Q_OBJECT
public:
    ItemWidgetCheckBoxCell();
    ~ItemWidgetCheckBoxCell() override;

    QString name() const override;
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override;

    void setForceSubtitleMode(bool on);
    bool isItemCheckMode() const { return itemCheckMode; }
    QCheckBox *checkBox() const { return m_box; }

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);
    void onCheckStateChanged(int state);
    void onGetTop(int &top);
    void updateLanguage(const QString &language);

private:
    QCheckBox *m_box = nullptr;
    bool itemCheckMode = true;
    // Set while the box takes a state from the item, so that it is not sent back.
    bool syncing = false;
};
