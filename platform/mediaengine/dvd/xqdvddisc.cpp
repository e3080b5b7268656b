/*
 * Resolves a title number through the manager's title table to a title set, then walks that set's
 * part, program and cell tables to list the sectors to play. open() has to succeed first: until
 * then there are no titles and no title sets. titleSet() keeps one record per set number in
 * m_titleSets, and titleVobs(), titleVobBlocks() and isScrambled() build on that record in turn.
 * Everything handed out, including the pgc pointer in a layout, belongs to this object and ends
 * with close(). The decryption answer is shared by the whole process.
 */
#include "xqdvddisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <sys/stat.h>

#include <dvdread/ifo_read.h>

namespace {

// libdvdread reports through this logger instead of printing to the terminal; what goes wrong
// reaches the caller as a failed call.
void quietLog(void *, dvd_logger_level_t, const char *, va_list) { }

const dvd_logger_cb kQuietLogger = {quietLog};

// Sectors read at a cell's start to tell whether its packs are scrambled.
constexpr int kScrambleProbeBlocks = 16;

// -1 lets hasDecryption() look for the library; 0 and 1 are forced answers.
std::atomic<int> forcedDecryption {-1};

// Two decimal digits in one byte, tens in the high half: 0x59 gives 5 * 10 + 9 = 59.
int bcd(uint8_t value)
{
    return (value >> 4) * 10 + (value & 0x0f);
}

bool isDiscFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".IFO"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".BUP"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".VOB"), Qt::CaseInsensitive);
}

// libdvdread opens the disc's files with plain blocking opens: a FIFO or a device in their
// place would hold the caller for ever. A folder root is read only when every disc file in its
// VIDEO_TS folder is a regular file; any other root must be an image file or a block device.
bool isSafeRoot(const QString &root)
{
    const QByteArray native = QFile::encodeName(root);
    struct stat status = {};
    // A NUL inside the name would end the C string early, so stat() would check a different path
    // from the one asked for.
    if (native.isEmpty() || native.contains('\0') || ::stat(native.constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
        return true;
    if (!S_ISDIR(status.st_mode))
        return false;
    const QDir dir(root);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        // No break after a match: a case-sensitive file system can hold several spellings of this
        // folder, and each one is checked.
        if (folder.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) != 0)
            continue;
        const QDir videoTs(dir.filePath(folder));
        // QDir::System makes the list include FIFOs, sockets and device files, which Qt otherwise
        // leaves out; without it the check below would not see them.
        const QStringList files
            = videoTs.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &file : files) {
            if (!isDiscFileName(file))
                continue;
            struct stat entry = {};
            const QByteArray path = QFile::encodeName(videoTs.filePath(file));
            // stat() follows links, so a link to a regular file passes and a dangling one is
            // refused.
            if (::stat(path.constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
                return false;
        }
    }
    return true;
}

// A pack that starts a PES packet of video, audio or private stream 1 with its scrambling
// control bits set.
bool isScrambledPack(const unsigned char *pack)
{
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA)
        return false;
    // The pack header is 14 bytes plus 0 to 7 stuffing bytes, counted in the low three bits of
    // byte 13: 0xFB there puts the PES packet at 14 + 3 = 17.
    const int pes = 14 + (pack[13] & 0x07);
    if (pes + 7 > DVD_VIDEO_LB_LEN)
        return false;
    const unsigned char *p = pack + pes;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1)
        return false;
    const unsigned char id = p[3];
    // Padding (0xBE) and private stream 2 (0xBF) have no flag byte at p[6]; testing them would
    // read payload as scrambling bits.
    const bool media = (id >= 0xC0 && id <= 0xEF) || id == 0xBD;
    return media && (p[6] & 0x30) != 0;
}

} // namespace

// What is kept for one title set. A record with a null ifo stays in the map too, so a set that
// failed to open is not tried again before close().
struct XqDVDDisc::TitleSet
{
    ifo_handle_t *ifo = nullptr;
    dvd_file_t *vobs = nullptr;
    int64_t blocks = -1;
    // Tells "not tried yet" from "tried and failed", as vobs is null in both cases.
    bool vobsTried = false;

    ~TitleSet()
    {
        if (vobs)
            DVDCloseFile(vobs);
        if (ifo)
            ifoClose(ifo);
    }
};

QVector<XqDVDCell> XqDVDTitleLayout::cells() const
{
    QVector<XqDVDCell> all;
    for (const XqDVDPart &part : parts)
        all += part.cells;
    return all;
}

XqDVDDisc::XqDVDDisc() = default;

XqDVDDisc::~XqDVDDisc()
{
    close();
}

bool XqDVDDisc::open(const QString &root)
{
    close();
    if (!isSafeRoot(root))
        return false;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(root));
    m_reader = DVDOpen2(nullptr, &kQuietLogger, native.constData());
    if (!m_reader)
        return false;
    m_manager = ifoOpen(m_reader, 0);
    // Without the title table no title number could be resolved, so the disc counts as not opened.
    if (!m_manager || !m_manager->tt_srpt) {
        close();
        return false;
    }
    return true;
}

void XqDVDDisc::close()
{
    // Title sets go first: their IFO and VOB handles were opened from m_reader and must be closed
    // before it.
    m_titleSets.clear();
    if (m_manager)
        ifoClose(m_manager);
    m_manager = nullptr;
    if (m_reader)
        DVDClose(m_reader);
    m_reader = nullptr;
}

int XqDVDDisc::titleCount() const
{
    return m_manager && m_manager->tt_srpt ? m_manager->tt_srpt->nr_of_srpts : 0;
}

int XqDVDDisc::titleSetOf(int number) const
{
    if (number < 1 || number > titleCount() || !m_manager->tt_srpt->title)
        return 0;
    return m_manager->tt_srpt->title[number - 1].title_set_nr;
}

ifo_handle_t *XqDVDDisc::titleSet(int n)
{
    if (!m_reader || n < 1 || n > 99)
        return nullptr;
    auto it = m_titleSets.find(n);
    if (it == m_titleSets.end()) {
        auto set = std::make_unique<TitleSet>();
        set->ifo = ifoOpen(m_reader, n);
        // A title set is usable only with its part and program chain tables.
        if (set->ifo && (!set->ifo->vtsi_mat || !set->ifo->vts_ptt_srpt || !set->ifo->vts_pgcit)) {
            ifoClose(set->ifo);
            set->ifo = nullptr;
        }
        it = m_titleSets.emplace(n, std::move(set)).first;
    }
    return it->second->ifo;
}

// Fills *layout only on success; on false the caller's record is unchanged.
bool XqDVDDisc::layout(int number, XqDVDTitleLayout *layout)
{
    const int setNumber = titleSetOf(number);
    ifo_handle_t *set = setNumber > 0 ? titleSet(setNumber) : nullptr;
    if (!set)
        return false;
    const title_info_t &info = m_manager->tt_srpt->title[number - 1];
    const vts_ptt_srpt_t *ptts = set->vts_ptt_srpt;
    const pgcit_t *chains = set->vts_pgcit;
    if (info.vts_ttn < 1 || info.vts_ttn > ptts->nr_of_srpts || !ptts->title)
        return false;
    const ttu_t &ttu = ptts->title[info.vts_ttn - 1];
    if (ttu.nr_of_ptts == 0 || !ttu.ptt || !chains->pgci_srp)
        return false;

    XqDVDTitleLayout result;
    result.number = number;
    result.titleSet = setNumber;
    result.titleInSet = info.vts_ttn;
    QVector<int> chainsSeen;
    for (int p = 0; p < ttu.nr_of_ptts; ++p) {
        const int pgcn = ttu.ptt[p].pgcn;
        const int pgn = ttu.ptt[p].pgn;
        if (pgcn < 1 || pgcn > chains->nr_of_pgci_srp)
            return false;
        const pgc_t *pgc = chains->pgci_srp[pgcn - 1].pgc;
        if (!pgc || !pgc->program_map || !pgc->cell_playback || pgn < 1
            || pgn > pgc->nr_of_programs)
            return false;
        // A part plays its program up to the next part's program in the same chain, or to the
        // end of the chain.
        int lastProgram = pgc->nr_of_programs;
        // With this part at program 2 and the next at program 4 of the same chain, the part ends
        // with program 3.
        if (p + 1 < ttu.nr_of_ptts && ttu.ptt[p + 1].pgcn == pgcn && ttu.ptt[p + 1].pgn > pgn)
            lastProgram = ttu.ptt[p + 1].pgn - 1;
        const int firstCell = pgc->program_map[pgn - 1];
        // program_map holds each program's first cell, so a part ends one cell before the
        // following program starts. With a map of 1, 4, 6 and lastProgram 2, the last cell is 6 -
        // 1 = 5.
        const int lastCell = lastProgram < pgc->nr_of_programs ? pgc->program_map[lastProgram] - 1
                                                               : pgc->nr_of_cells;
        if (firstCell < 1 || lastCell < firstCell || lastCell > pgc->nr_of_cells)
            return false;

        XqDVDPart part;
        for (int c = firstCell; c <= lastCell; ++c) {
            const cell_playback_t &cp = pgc->cell_playback[c - 1];
            // Of an angle block only the first angle is played.
            if (cp.block_type == BLOCK_TYPE_ANGLE_BLOCK && cp.block_mode != BLOCK_MODE_FIRST_CELL)
                continue;
            // Both ends are inclusive; a reversed pair would give a sector count of zero or less
            // wherever last - first + 1 is computed.
            if (cp.last_sector < cp.first_sector)
                return false;
            XqDVDCell cell;
            cell.first = cp.first_sector;
            cell.last = cp.last_sector;
            cell.seconds = seconds(cp.playback_time);
            part.seconds += cell.seconds;
            part.cells.append(cell);
        }
        result.parts.append(part);
        if (!result.pgc)
            result.pgc = pgc;
        // Parts often share a chain, whose time covers all of its programs, so each chain's time
        // is added once.
        if (!chainsSeen.contains(pgcn)) {
            chainsSeen.append(pgcn);
            result.seconds += seconds(pgc->playback_time);
        }
    }
    *layout = result;
    return true;
}

dvd_file_t *XqDVDDisc::titleVobs(int titleSet)
{
    // Also creates the map entry, which the at() below relies on.
    if (!this->titleSet(titleSet))
        return nullptr;
    TitleSet &set = *m_titleSets.at(titleSet);
    if (!set.vobsTried) {
        set.vobsTried = true;
        set.vobs = DVDOpenFile(m_reader, titleSet, DVD_READ_TITLE_VOBS);
        set.blocks = set.vobs ? int64_t(DVDFileSize(set.vobs)) : -1;
    }
    return set.vobs;
}

int64_t XqDVDDisc::titleVobBlocks(int titleSet)
{
    // titleVobs() runs first because it is what fills in blocks.
    return titleVobs(titleSet) ? m_titleSets.at(titleSet)->blocks : -1;
}

bool XqDVDDisc::isScrambled(int titleSet, const XqDVDCell &cell)
{
    dvd_file_t *vobs = titleVobs(titleSet);
    const int64_t blocks = titleVobBlocks(titleSet);
    if (!vobs || int64_t(cell.first) >= blocks)
        return false;
    // The smallest of the probe size, the cell's length and what is left of the files: cell 100 to
    // 104 in files of 103 sectors gives min(16, 5, 3) = 3.
    const int count = int(std::min<int64_t>(
        {kScrambleProbeBlocks, int64_t(cell.last) - cell.first + 1, blocks - cell.first}));
    QByteArray buffer(count * DVD_VIDEO_LB_LEN, Qt::Uninitialized);
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());
    const ssize_t read = DVDReadBlocks(vobs, int(cell.first), size_t(count), data);
    // A failed read returns a negative count, so the loop is skipped and the cell is reported as
    // not scrambled.
    for (ssize_t b = 0; b < read; ++b) {
        if (isScrambledPack(data + b * DVD_VIDEO_LB_LEN))
            return true;
    }
    return false;
}

bool XqDVDDisc::hasDecryption()
{
    const int forced = forcedDecryption.load();
    if (forced >= 0)
        return forced == 1;
    // The library libdvdread loads when it opens an encrypted disc.
    void *library = dlopen("libdvdcss.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    // The first call only finds a copy already in the process; this one searches the system for
    // it.
    if (!library)
        library = dlopen("libdvdcss.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return false;
    dlclose(library);
    return true;
}

void XqDVDDisc::forceDecryption(std::optional<bool> answer)
{
    forcedDecryption.store(answer ? (*answer ? 1 : 0) : -1);
}

double XqDVDDisc::seconds(const dvd_time_t &time)
{
    double value = bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second);
    // The top two bits of frame_u are the rate code, the low six the frame count in BCD: 0xD5 is
    // code 3 with 15 frames, adding 15 * 1001 / 30000 = 0.5005 s. Codes other than 1 and 3 add no
    // fraction.
    const int rate = time.frame_u >> 6;
    const int frames = bcd(time.frame_u & 0x3f);
    if (rate == 1)
        value += frames / 25.0;
    else if (rate == 3)
        value += frames * 1001.0 / 30000.0;
    return value;
}
