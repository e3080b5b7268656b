// One file of an input record: its name, where the source starts in it and its
// media information.
//
// Only the engine allocates these records: createInputFile() makes one,
// destroyInputFile() frees one that no input holds. CIInput::AddFile() hands a
// record to an input; an input keeps a reference to each file it holds, and a
// record shared by several inputs (a companion file added to every row of one
// source) is freed when the last of them lets it go, never twice.
#pragma once

#include "mediaengine_export.h"

#include "avfilemediainfo.h"
#include "xqfixedfield.h"

#include <QString>
#include <atomic>

enum CIFileType {
    CIFileType_Main = 0, // the main media file of an input
    CIFileType_Companion = 1, // a file added beside it (separate audio files of a video)
};

class MEDIAENGINE_EXPORT CIInputFile
{
public:
    int fileType = CIFileType_Main;
    // The input name with its scheme (UTF-8); a companion holds its plain
    // absolute path. Always terminated.
    char path[512] = {};
    double startOffset = 0; // seconds: where the source starts within the file
    AVFileMediaInfo mediaInfo;

    // Stores the UTF-8 name; false (path unchanged) when it does not fit the field.
    bool setPath(const QString &name) { return xqWriteFixedField(path, name); }
    QString pathName() const { return xqReadFixedFieldUtf8(path); }

    CIInputFile(const CIInputFile &) = delete;
    CIInputFile &operator=(const CIInputFile &) = delete;

private:
    explicit CIInputFile(CIFileType type);
    ~CIInputFile();
    // A new unheld record with the same content.
    CIInputFile *clone() const;

    std::atomic<int> m_holders {0}; // inputs holding this record

    friend CIInputFile *createInputFile(CIFileType type);
    friend void destroyInputFile(CIInputFile **file);
    friend class CIInput;
};

// A new record of that type with an empty path and empty media information.
MEDIAENGINE_EXPORT CIInputFile *createInputFile(CIFileType type);
// Frees a record that no input holds and sets *file to null. A record that an
// input holds is left to that input (only the pointer is cleared).
MEDIAENGINE_EXPORT void destroyInputFile(CIInputFile **file);
