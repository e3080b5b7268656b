// A Blu-ray folder (the folder holding BDMV) opened with libbluray, which reads it through a
// file layer of our own: every file is opened once, without blocking, and kept only when it is
// a regular file (XqLocalFile), and every read goes through that descriptor, so that a FIFO or
// a device put in a file's place is refused, never waited on. Paths libbluray asks for stay
// inside the folder (no ".." and no absolute path). libbluray's own messages go to the
// "xq.bluray" logging category.
//
// XqBDDiscCache is the engine's cache of open discs: the playlist reader and the playlist
// inputs of the probe, converter and preview take a disc from it and give it back when done,
// so that a run of probes over one disc parses its index once. A disc is used by one thread
// at a time; the cache itself may be called from any thread.
#pragma once

#include "mediaengine_export.h"

#include <QString>
#include <memory>

struct bluray;
struct bd_file_s;

class MEDIAENGINE_EXPORT XqBDDisc
{
public:
    XqBDDisc() = default;
    ~XqBDDisc();
    XqBDDisc(const XqBDDisc &) = delete;
    XqBDDisc &operator=(const XqBDDisc &) = delete;

    // Opens the folder root (needs BDMV/index.bdmv). False when libbluray cannot read it.
    bool open(const QString &root);
    void close();
    bool isOpen() const { return m_bd != nullptr; }
    bluray *handle() const { return m_bd; }
    QString root() const { return m_root; }

    // AACS or BD+ found on the disc, and whether every protection found can be lifted here.
    bool isEncrypted() const;
    bool canDecrypt() const;

    // The folder's BDMV folder, or BDAV when there is no BDMV; empty when neither exists.
    static QString navigationFolder(const QString &root);
    // The key of a folder in the cache: its absolute, cleaned path.
    static QString canonicalRoot(const QString &root);
    // A regular file opened for libbluray's readers (null when it is anything else).
    static bd_file_s *openFile(const QString &path);

private:
    bluray *m_bd = nullptr;
    QString m_root;
    struct Layer;
    std::unique_ptr<Layer> m_layer;
};

class MEDIAENGINE_EXPORT XqBDDiscCache
{
public:
    // A disc open on root: an idle one of the cache when it holds one, else newly opened;
    // null when the folder does not open as a disc.
    static std::unique_ptr<XqBDDisc> take(const QString &root);
    // Keeps the disc for the next take of its folder while caching is on, else closes it.
    static void give(std::unique_ptr<XqBDDisc> disc);
    // Closes the idle discs and turns caching on or off.
    static void init(bool enable);
    // Closes the idle discs.
    static void reset();
    static int idleCount();
};
