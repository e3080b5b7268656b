// The first-level rows of a media list by the comparable path of their main input file.
//
// The root's child-list operations add and remove rows as they list and unlist them;
// a search by path from the root then looks the path up instead of walking the list.
// With the library's own item classes only first-level rows can match such a search:
// every node with an input holds only nodes without one (outputs, output and chapter
// nodes), and every node without an input (discs, sheets, merged items, clips) is not
// searched below. The model walks the tree instead once other classes are listed.
//
// A row's path is made comparable at the first search after it was listed, not when it
// is listed: that resolves links on the disk, which a long add run need not wait for.
// A row's main input file is set when the row is loaded, before it is listed, and is
// kept while the row is listed.
#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QVector>

class XqVideoModelItem;
class XqVideoModelItemContainer;

class XqSourcePathMap
{
public:
    void add(XqVideoModelItem *row);
    void remove(XqVideoModelItem *row);
    void clear();
    // The row of root that comes first in row order among those whose main input file
    // has the comparable path; null when none has.
    XqVideoModelItem *firstRow(const XqVideoModelItemContainer *root, const QString &comparable);

private:
    void resolvePending();

    struct Row
    {
        QString comparable;
        bool resolved = false;
    };
    // Rows with a main input file.
    QHash<XqVideoModelItem *, Row> m_rows;
    QMultiHash<QString, XqVideoModelItem *> m_rowsByPath;
    // Rows listed since the last search (a row listed again may stand twice).
    QVector<XqVideoModelItem *> m_pending;
};
