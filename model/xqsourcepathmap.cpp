/*
 * Answers which listed row has a given source path, through a hash that is filled late. Adding a
 * row only enters it unresolved and queues it; the next search resolves the queue and files each
 * row under its path. Removal leaves the queue alone, so a queued pointer counts only while m_rows
 * still holds it.
 */
#include "xqsourcepathmap.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <ciinput.h>
#include <ciinputfile.h>

namespace {
const CIInputFile *mainFile(XqVideoModelItem *row)
{
    CIInput *input = row->input();
    return input ? input->GetMainInput() : nullptr;
}
} // namespace

void XqSourcePathMap::add(XqVideoModelItem *row)
{
    if (m_rows.contains(row) || !mainFile(row))
        return;
    m_rows.insert(row, Row());
    m_pending.append(row);
}

void XqSourcePathMap::remove(XqVideoModelItem *row)
{
    const auto it = m_rows.constFind(row);
    if (it == m_rows.cend())
        return;
    if (it->resolved)
        m_rowsByPath.remove(it->comparable, row);
    m_rows.erase(it);
}

void XqSourcePathMap::clear()
{
    m_rows.clear();
    m_rowsByPath.clear();
    m_pending.clear();
}

void XqSourcePathMap::resolvePending()
{
    for (XqVideoModelItem *row : std::as_const(m_pending)) {
        // Looked up before it is used: a row removed since it was queued may be deleted.
        const auto it = m_rows.find(row);
        if (it == m_rows.end() || it->resolved)
            continue;
        const CIInputFile *file = mainFile(row);
        it->comparable = file ? XqVideoModel::comparablePath(file->pathName()) : QString();
        it->resolved = true;
        m_rowsByPath.insert(it->comparable, row);
    }
    m_pending.clear();
}

XqVideoModelItem *XqSourcePathMap::firstRow(const XqVideoModelItemContainer *root,
                                            const QString &comparable)
{
    resolvePending();
    XqVideoModelItem *first = nullptr;
    int firstRow = -1;
    for (auto it = m_rowsByPath.constFind(comparable);
         it != m_rowsByPath.cend() && it.key() == comparable; ++it) {
        // The hash keeps no row order, so the smallest index wins: matches at rows 5 and 2 give
        // row 2.
        const int row = root->itemIndex(it.value());
        if (row >= 0 && (firstRow < 0 || row < firstRow)) {
            first = it.value();
            firstRow = row;
        }
    }
    return first;
}
