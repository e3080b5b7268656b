// The audio track list of a row ("audioTrack"): one entry per audio stream of the item's
// input record (described from the disc's track table where the item has one) and, for
// a source with video, "No Audio". Each entry carries the stream's index in the input
// record (-1 for "No Audio"). A pick is applied with the item's setAudioTrack and checked
// against the row's profile; a refused pick puts the previous track back.
//
// The cell is a Qt child of its CComboBox ("listAudioCombox" plus the level suffix).
#pragma once

#include "itemwidgetcell.h"

#include <QObject>
#include <QVariant>

class CComboBox;
class XqProfileItem;

class ItemWidgetAudioTrackCell : public QObject, public ItemWidgetCell
{
    Q_OBJECT
public:
    ItemWidgetAudioTrackCell();
    ~ItemWidgetAudioTrackCell() override;

    QString name() const override { return QStringLiteral("audioTrack"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override;
    CComboBox *comboBox() const { return m_list; }

    void refreshAudioTracks();
    // Whether the list should offer "No Audio": the input has a video stream.
    bool hasNoAudioOption() const;
    // The row of the entry last applied (or chosen by a refresh), -1 for none.
    int appliedEntry() const { return appliedRow; }

    // The profile a track choice is checked against: the item's own when usable, else
    // its tree parent's; null when neither has one (a clip's segment, a row whose
    // profile failed to load).
    static XqProfileItem *usableProfileOf(XqVideoModelItem *item);

public slots:
    void onAudioTrackSelectChanged(int row);
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);
    void updateLanguage(const QString &language);

private:
    CComboBox *m_list = nullptr;
    bool hasNoAudioEntry = true;
    int appliedRow = 0;
};
