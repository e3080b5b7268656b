// List editing of the media-list model: removing, moving, merging, clips, outputs and
// applying one profile or effect to every item.
#include "xqvideomodel.h"

void XqVideoModel::itemProfileDelete(const QModelIndex &profileIndex)
{
    // Falling back to the default profile for the items of a deleted profile belongs to
    // list editing, which is not built yet; until then a deleted profile changes nothing.
    Q_UNUSED(profileIndex);
}
