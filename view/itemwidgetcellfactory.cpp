/*
 * Maps a key to a newly made cell through a chain of comparisons, with the label kinds looked up
 * in a table at the end. Some keys share a class and differ only in a mode set right after
 * construction, so the caller gets a cell that is ready to be bound.
 */
#include "itemwidgetcellfactory.h"

#include "itemwidgetaudiotrackcell.h"
#include "itemwidgetcheckboxcell.h"
#include "itemwidgetioinfocell.h"
#include "itemwidgetlabelcell.h"
#include "itemwidgetoperatecell.h"
#include "itemwidgetprofilecell.h"
#include "itemwidgetsubtitlecell.h"
#include "itemwidgetthumbcell.h"

ItemWidgetCell *ItemWidgetCellFactory::createCell(const QString &key) const
{
    if (key == QLatin1String("thumbnail"))
        return new ItemWidgetThumbCell;
    if (key == QLatin1String("checkbox"))
        return new ItemWidgetCheckBoxCell;
    if (key == QLatin1String("forceSubtitleCheckBox")) {
        auto *cell = new ItemWidgetCheckBoxCell;
        // Set before the cell is handed out, because setItem fills and connects the box by its
        // mode.
        cell->setForceSubtitleMode(true);
        return cell;
    }
    if (key == QLatin1String("ioinfo"))
        return new ItemWidgetIOInfoCell;
    if (key == QLatin1String("ioinfo_noprofile")) {
        auto *cell = new ItemWidgetIOInfoCell;
        cell->setNoProfile();
        return cell;
    }
    if (key == QLatin1String("audioTrack"))
        return new ItemWidgetAudioTrackCell;
    if (key == QLatin1String("subtitle"))
        return new ItemWidgetSubtitleCell;
    if (key == QLatin1String("profile"))
        return new ItemWidgetProfileCell;
    if (key == QLatin1String("operation"))
        return new ItemWidgetOperateCell;
    // One class serves these four keys, which differ only in the label type passed to it.
    static const struct
    {
        const char *key;
        int type;
    } labels[] = {{"describle", ItemWidgetLabelCell::Name},
                  {"videoSourceType", ItemWidgetLabelCell::SourceType},
                  {"videoTargetType", ItemWidgetLabelCell::TargetType},
                  {"videoArrow", ItemWidgetLabelCell::Arrow}};
    for (const auto &label : labels) {
        if (key == QLatin1String(label.key)) {
            auto *cell = new ItemWidgetLabelCell;
            cell->setLabelType(label.type);
            return cell;
        }
    }
    // Unknown keys end here; RowCells leaves such a cell out of the row.
    return nullptr;
}
