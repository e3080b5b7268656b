// Whether an item is of one of the library's own item classes, exactly (not a class
// derived from one). Their answers are known: the check state is the stored one, and
// output names are answered by their outputs alone. Look-ups that stand in for walks
// over the tree (check-state counts, the name index, the path map) rely on that and
// fall back to the walk for any other class.
#pragma once

class XqVideoModelItem;

bool xqIsOwnItemClass(const XqVideoModelItem *item);
