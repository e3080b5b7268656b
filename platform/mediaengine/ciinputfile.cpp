/*
 * Creates, copies and frees input file records; the holder count decides whether a free request
 * deletes the record or only clears the caller's pointer.
 */
#include "ciinputfile.h"

#include <cstring>

CIInputFile::CIInputFile(CIFileType type)
    : fileType(type)
{ }

CIInputFile::~CIInputFile() = default;

CIInputFile *CIInputFile::clone() const
{
    auto *copy = new CIInputFile(static_cast<CIFileType>(fileType));
    // Copies the whole field, terminator included.
    std::memcpy(copy->path, path, sizeof(path));
    copy->startOffset = startOffset;
    copy->mediaInfo = mediaInfo;
    return copy;
}

CIInputFile *createInputFile(CIFileType type)
{
    return new CIInputFile(type);
}

void destroyInputFile(CIInputFile **file)
{
    if (!file || !*file)
        return;
    if ((*file)->m_holders.load() == 0)
        delete *file;
    *file = nullptr;
}
