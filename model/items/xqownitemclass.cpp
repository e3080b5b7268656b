/*
 * Matches an item's dynamic type against a fixed list of concrete classes, so a subclass that may
 * answer differently never passes for its base.
 */
#include "xqownitemclass.h"

#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideoitem.h"
#include "xqvideomodelitemcontainer.h"

#include <typeinfo>

bool xqIsOwnItemClass(const XqVideoModelItem *item)
{
    // Dereferencing inside typeid yields the runtime class because the item type is polymorphic. A
    // null item makes it throw std::bad_typeid, so the caller must have one.
    const std::type_info &type = typeid(*item);
    // Equality, unlike dynamic_cast, does not accept derived classes: an XqTrimItem matches its
    // own entry, not that of its base XqVideoModelItemContainer. A class absent from this list
    // gets false.
    return type == typeid(XqMediaOutputItem) || type == typeid(XqVideoItem)
        || type == typeid(XqMediaOutputItemContainer) || type == typeid(XqMediaInputItem)
        || type == typeid(XqCUEMediaItem) || type == typeid(XqCUEItem)
        || type == typeid(XqDVDTitleItem) || type == typeid(XqDVDChapterItem)
        || type == typeid(XqDVDChapterItemContainer) || type == typeid(XqDVDItem)
        || type == typeid(XqBDItem) || type == typeid(XqBDMediaItem) || type == typeid(XqMergedItem)
        || type == typeid(XqTrimItem) || type == typeid(XqTrimMediaItem)
        || type == typeid(XqMediaItem) || type == typeid(XqVideoModelItemContainer);
}
