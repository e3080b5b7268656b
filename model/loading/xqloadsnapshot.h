// What a loader thread needs of the model, copied on the model's thread when the run is
// set up: the output profiles of the request (a copy of each profile item and the name
// the profile library shows for it) and the naming switch. The loader reads the copy
// only, never the GUI-owned model or profile model; the copy lives as long as the run.
#pragma once

#include <XqProfile>

#include <QList>
#include <QModelIndex>
#include <QString>

class XqProfileModel;

struct XqLoadSnapshot
{
    struct Profile
    {
        // The index the request gave; rows keep it as their profile index.
        QModelIndex index;
        // Whether the index named a profile; without one the rows get no profile.
        bool found = false;
        XqProfileItem profile;
        // The profile's name in the library, for output names that carry it.
        QString name;
    };

    // One entry per requested index, in the request's order.
    QList<Profile> profiles;
    // The first output's name also names the profile and its codecs.
    bool outputNameWithProfileName = false;

    // Taken on the thread that owns the profile model.
    static XqLoadSnapshot take(const XqProfileModel *profileModel,
                               const QList<QModelIndex> &profileIndexes,
                               bool outputNameWithProfileName);
};
