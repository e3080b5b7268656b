/*
 * Resolves each requested index against the profile model and copies the profile and its library
 * name by value into one entry.
 */
#include "xqloadsnapshot.h"

XqLoadSnapshot XqLoadSnapshot::take(const XqProfileModel *profileModel,
                                    const QList<QModelIndex> &profileIndexes,
                                    bool outputNameWithProfileName)
{
    XqLoadSnapshot snapshot;
    snapshot.outputNameWithProfileName = outputNameWithProfileName;
    for (const QModelIndex &index : profileIndexes) {
        Profile entry;
        entry.index = index;
        // A null model or an index without a profile leaves found false, but the entry is still
        // appended, so positions match the request.
        if (const XqProfileItem *profile
            = profileModel ? profileModel->profileByModelIndex(index) : nullptr) {
            entry.found = true;
            entry.profile = *profile;
            if (const XqProfileModelItem *node
                = profileModel->modelItemByModelIndexID(index.internalId()))
                entry.name = node->name();
        }
        snapshot.profiles << entry;
    }
    return snapshot;
}
