// What the disc-loading tests read off the list: the names of a node's rows, a row's input
// name, and a profile to load with.
#pragma once

#include <XqProfile>
#include <ciinput.h>
#include <ciinputfile.h>
#include <xqvideomodelitem.h>

#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace disctest {

inline QStringList childNames(XqVideoModelItem *node)
{
    QStringList names;
    for (int i = 0; node && i < node->itemCount(); ++i)
        names << node->item(i)->name();
    return names;
}

inline QString inputName(XqVideoModelItem *row)
{
    CIInput *input = row ? row->input() : nullptr;
    return input && input->GetMainInput() ? input->GetMainInput()->pathName() : QString();
}

// The first profile of the model's first category that has one.
inline QModelIndex firstProfile(const XqProfileModel &profiles)
{
    for (int c = 0; c < profiles.rowCount(); ++c) {
        const QModelIndex category = profiles.index(c, 0);
        for (int r = 0; r < profiles.rowCount(category); ++r) {
            const QModelIndex index = profiles.index(r, 0, category);
            if (profiles.profileByModelIndex(index))
                return index;
        }
    }
    return QModelIndex();
}

} // namespace disctest
