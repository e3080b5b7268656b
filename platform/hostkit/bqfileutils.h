// Drive queries with their Linux meanings: a path is on an optical drive when
// it lies on a mounted iso9660 or udf file system; the drive holds a DVD when
// that mount has a VIDEO_TS folder, a Blu-ray disc when it has BDMV or BDAV.
//
// Tests declare drives with setTestDrive; a declared drive answers for every
// path below its root before the mount table is read. setTestMountTable puts a
// mount table of the test's own in place of the system's.
#pragma once

#include "hostkit_export.h"

#include <QString>

class HOSTKIT_EXPORT BqFileUtils
{
public:
    struct DriveInfo
    {
        bool optical = false;
        bool dvdInDrive = false;
        bool bdInDrive = false;
        QString volumeName;
    };

    static bool isCDDriver(const QString &path);
    static bool isDVDDiscInDriver(const QString &path);
    static bool isBDDiscInDriver(const QString &path);
    // The volume label of the optical disc holding path; empty when there is none.
    static QString getCDVolumeName(const QString &path);

    static void setTestDrive(const QString &root, const DriveInfo &info);
    static void clearTestDrives();
    // The mount table read in place of /proc/self/mountinfo (same format); empty: the
    // system's again.
    static void setTestMountTable(const QString &file);
};
