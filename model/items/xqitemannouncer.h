// Change announcements of the item classes to their model, with the guard that rows
// set up on loader threads need: nothing is announced for an item that is not (yet)
// part of the model's shown tree, nor from a thread other than the model's.
#pragma once

class XqVideoModelItem;

class XqItemAnnouncer
{
public:
    // The item is shown by its model: every tree parent up to the virtual root lists
    // it as a child row.
    static bool isShown(const XqVideoModelItem *item);
    // The current thread is the model's and the item is shown.
    static bool mayAnnounce(const XqVideoModelItem *item);
    // XqVideoModel::itemDataChanged(item, key, 0, invalid value) when allowed; key must
    // be one of the exported column-key statics.
    static bool dataChanged(XqVideoModelItem *item, const char *key);
    // XqVideoModel::itemChanged(item) when allowed.
    static bool itemChanged(XqVideoModelItem *item);
};
