// Makes the cells of a row widget by key ("thumbnail", "checkbox",
// "forceSubtitleCheckBox", "ioinfo", "ioinfo_noprofile", "audioTrack", "subtitle",
// "profile", "operation", "describle", "videoSourceType", "videoTargetType",
// "videoArrow"). Holds no state. A cell is made without a parent; the caller places its
// widget() into a row, which then owns it.
#pragma once

#include <QString>

class ItemWidgetCell;

class ItemWidgetCellFactory
{
public:
    ItemWidgetCellFactory() = default;

    // A new cell for the key, or null for a key the factory does not know.
    ItemWidgetCell *createCell(const QString &key) const;
};
