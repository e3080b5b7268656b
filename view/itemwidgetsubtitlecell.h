// The subtitle list of a row ("subtitle"): one entry per subtitle stream of the item's
// input record (described from the disc's track table where the item has one) and "No
// Subtitle" last; each entry carries the stream's index in the input record (-1 for "No
// Subtitle"). Picking a stream is reported to the host, which applies it; "No Subtitle"
// is applied to the item here and clears the forced subtitles.
//
// The entry the list shows is also kept with the item (a property of its own), because a
// picked stream is not in the item until the host applies it: the view lets go of the
// widgets of rows far out of view, and the list built anew for the row shows the same
// entry, as it does after a change of language.
//
// The cell is a Qt child of its CComboBox ("listSubtitleCombox" plus the level suffix).
#pragma once

#include "itemwidgetcell.h"

#include <QObject>
#include <QVariant>

class CComboBox;

class ItemWidgetSubtitleCell : public QObject, public ItemWidgetCell
{
    Q_OBJECT
public:
    ItemWidgetSubtitleCell();
    ~ItemWidgetSubtitleCell() override;

    QString name() const override { return QStringLiteral("subtitle"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override;
    CComboBox *comboBox() const { return m_list; }

    void refreshSubtitles();

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);
    void onSubtitleSelectChanged(int row);
    void updateLanguage(const QString &language);

private:
    // Makes the entry of the stream current and keeps it with the item.
    void showStream(int stream);

    CComboBox *m_list = nullptr;
};
