// A DVD's structure as libdvdread reads it, shared by the DVD reader (QXQDVDInfoWrapper) and
// the title input behind "udvd:" names (XqDVDTitleInput), so that both see the same titles,
// parts, cells and times.
//
// XqDVDDisc opens a disc (a folder holding VIDEO_TS, a disc image or a drive) with its video
// manager (VIDEO_TS.IFO, or its backup when damaged) and title sets (VTS_nn_0.IFO) on demand;
// layout() turns one title of the manager's title table into its parts, each with the cells it
// plays (first angle only) and its time. Every index read from the IFO files is checked before
// it is used: a damaged file gives no layout, never a read out of bounds.
//
// One object per thread; it owns what it opened and closes it in close() or its destructor.
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>

struct XqDVDCell
{
    uint32_t first = 0; // sectors of the title set's VOB files, inclusive
    uint32_t last = 0;
    double seconds = 0;
};

struct XqDVDPart
{
    QVector<XqDVDCell> cells;
    double seconds = 0;
};

struct XqDVDTitleLayout
{
    int number = 0; // the disc's title number (1-based), as "udvd:ROOT/N" names it
    int titleSet = 0; // VTS number
    int titleInSet = 0; // VTS_TTN
    // The first program chain of the title: its audio and subpicture tables hold the streams.
    const pgc_t *pgc = nullptr;
    double seconds = 0;
    QVector<XqDVDPart> parts;

    // The cells of every part, in play order.
    QVector<XqDVDCell> cells() const;
};

class XqDVDDisc
{
public:
    XqDVDDisc();
    ~XqDVDDisc();
    XqDVDDisc(const XqDVDDisc &) = delete;
    XqDVDDisc &operator=(const XqDVDDisc &) = delete;

    // root: the folder holding VIDEO_TS (a trailing "/" is allowed), an image or a drive. A
    // folder whose VIDEO_TS holds anything but regular files under the disc's file names (a
    // FIFO or a device put in their place) is refused, as libdvdread would wait on it.
    bool open(const QString &root);
    void close();
    bool isOpen() const { return m_reader != nullptr; }

    dvd_reader_t *reader() const { return m_reader; }
    // Titles of the manager's title table.
    int titleCount() const;
    // The title set of title number (1-based); 0 when there is no such title.
    int titleSetOf(int number) const;
    // VTS n's IFO, opened on first use and kept; null when it cannot be read.
    ifo_handle_t *titleSet(int n);
    // The layout of title number (1-based); false when the IFO files do not describe it.
    bool layout(int number, XqDVDTitleLayout *layout);

    // The title set's VOB files read as one (DVD_READ_TITLE_VOBS), opened on first use and kept.
    dvd_file_t *titleVobs(int titleSet);
    // Their size in sectors (-1 when they cannot be opened).
    int64_t titleVobBlocks(int titleSet);

    // Whether the packs at the start of the cell come out scrambled (the PES scrambling bits
    // set): CSS that libdvdread could not undo, because libdvdcss is missing or found no key.
    bool isScrambled(int titleSet, const XqDVDCell &cell);

    // Whether libdvdcss, which libdvdread loads to read encrypted discs, is on this machine.
    static bool hasDecryption();
    // Test seam: a value forces hasDecryption's answer, std::nullopt goes back to looking.
    static void forceDecryption(std::optional<bool> answer);

    static double seconds(const dvd_time_t &time);

private:
    struct TitleSet;
    dvd_reader_t *m_reader = nullptr;
    ifo_handle_t *m_manager = nullptr;
    std::map<int, std::unique_ptr<TitleSet>> m_titleSets;
};
