/*
 * Reads a cue sheet once, in the constructor, and then answers from the list of tracks it built.
 * The bytes are decoded to text, parse() walks the lines while remembering the current file and
 * track, and a last pass gives each track its start and file and drops those it cannot place.
 * Track indexes in the getters count from 0 over the tracks that remain, not by the numbers in the
 * sheet. Times are whole seconds.
 */
#include "qxqcueinfowrapper.h"

#include "xqlocalinput.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace {
// A sheet is a small text file; anything much larger is not one.
constexpr qint64 MaxSheetBytes = 4 * 1024 * 1024;

// Splits the arguments of one sheet line: quoted strings (quotes removed) and
// whitespace-separated words.
QStringList splitArguments(const QString &line)
{
    // The text "My Song.wav" WAVE, with its quotes, gives two parts: My Song.wav and WAVE. A quote
    // mark counts only at the start of a part; inside a word it is an ordinary character.
    QStringList parts;
    const int n = line.size();
    int i = 0;
    while (i < n) {
        while (i < n && line.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        if (line.at(i) == QLatin1Char('"')) {
            // A quote that is never closed takes the rest of the line as its last part.
            const int close = line.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {
                parts << line.mid(i + 1);
                break;
            }
            parts << line.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const int begin = i;
            while (i < n && !line.at(i).isSpace())
                ++i;
            parts << line.mid(begin, i - begin);
        }
    }
    return parts;
}

// The text after the command word, trimmed.
QString restOfLine(const QString &line, int commandLength)
{
    return line.mid(commandLength).trimmed();
}

// Used for titles and performers, where the whole rest of the line is the value: TITLE My Song
// keeps both words without quotes. Only the outer marks go; those inside the text stay.
QString unquoted(const QString &text)
{
    // A lone quote mark is both start and end of the text; the size test sends it to the next
    // branch, which leaves an empty string.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    if (text.startsWith(QLatin1Char('"')))
        return text.mid(1);
    return text;
}

// Windows-1252: Latin-1 but for 0x80 to 0x9F, which hold typographic quotes, dashes,
// the euro sign and a few letters. The five bytes it leaves undefined keep their
// Latin-1 (control) meaning, as Windows itself decodes them.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and miss the
        // range test.
        const auto c = static_cast<unsigned char>(byte);
        *out++ = c >= 0x80 && c <= 0x9F ? QChar(high[c - 0x80]) : QChar(c);
    }
    return text;
}

// mm:ss:ff to whole seconds (the frames, 75 a second, are dropped); -1 when malformed.
int parseIndexTime(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() != 3)
        return -1;
    bool okMinutes = false;
    bool okSeconds = false;
    bool okFrames = false;
    const int minutes = fields.at(0).toInt(&okMinutes);
    const int seconds = fields.at(1).toInt(&okSeconds);
    const int frames = fields.at(2).toInt(&okFrames);
    // The time 03:25:40 gives 3 * 60 + 25 = 205. Minutes may pass 59, as they are the largest
    // unit, and their upper limit keeps the product inside an int.
    if (!okMinutes || !okSeconds || !okFrames || minutes < 0 || seconds < 0 || seconds > 59
        || frames < 0 || frames > 74 || minutes > 100000)
        return -1;
    return minutes * 60 + seconds;
}
} // namespace

QXQCUEInfoWrapper::QXQCUEInfoWrapper(const QString &cuePath, QObject *parent)
    : QObject(parent)
{
    // Opened without blocking and read only when it is a regular file, so that a FIFO
    // or a device in the sheet's place cannot hold the loader.
    XqLocalFile file;
    // Leaving here keeps the track list empty and m_valid unset.
    if (file.open(cuePath) < 0 || file.size() > MaxSheetBytes)
        return;
    const QByteArray bytes = file.readAll(MaxSheetBytes);
    // Set before parsing: it tells that the sheet was read, not that it holds any usable track.
    m_valid = true;
    parse(decodeSheetText(bytes));
}

QXQCUEInfoWrapper::~QXQCUEInfoWrapper() = default;

QString QXQCUEInfoWrapper::decodeSheetText(const QByteArray &bytes)
{
    // The order matters. A byte order mark settles the encoding, then UTF-8 is tried because it
    // can fail, and Windows-1252 comes last because it accepts any bytes. Plain ASCII passes as
    // UTF-8.
    if (const auto mark = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*mark);
        return decoder.decode(bytes);
    }
    {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8.decode(bytes);
        // Known only after decoding. A Windows-1252 é followed by a plain letter is invalid UTF-8,
        // so such text goes on to the fallback.
        if (!utf8.hasError())
            return text;
    }
    return fromWindows1252(bytes);
}

void QXQCUEInfoWrapper::parse(const QString &text)
{
    QString currentFile;
    // Counts FILE lines, so two entries with the same name remain distinct. It is -1 until the
    // first one.
    int fileEntry = -1;
    Track *current = nullptr;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        int space = 0;
        while (space < line.size() && !line.at(space).isSpace())
            ++space;
        // Commands are matched in any case. space is also the length of the command word, which
        // restOfLine() skips.
        const QString command = line.left(space).toUpper();

        if (command == QLatin1String("FILE")) {
            // FILE "name" TYPE; an unquoted name may contain spaces, the type is the
            // last word.
            const QString rest = restOfLine(line, space);
            QString name;
            if (rest.startsWith(QLatin1Char('"'))) {
                name = splitArguments(rest).value(0);
            } else {
                // FILE My Disc.wav WAVE gives "My Disc.wav". A single word is taken whole as the
                // name.
                const int lastSpace = rest.lastIndexOf(QLatin1Char(' '));
                name = lastSpace > 0 ? rest.left(lastSpace).trimmed() : rest;
            }
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            currentFile = name;
            ++fileEntry;
            // The track above stays current: its INDEX 01 may stand under this entry.
        } else if (command == QLatin1String("TRACK")) {
            const QStringList args = splitArguments(restOfLine(line, space));
            Track track;
            track.number = args.value(0).toInt();
            m_tracks.append(track);
            // Points into m_tracks, whose storage may move on append, so it must be set anew after
            // each one.
            current = &m_tracks.last();
        } else if (command == QLatin1String("INDEX")) {
            if (!current)
                continue;
            const QStringList args = splitArguments(restOfLine(line, space));
            bool ok = false;
            const int number = args.value(0).toInt(&ok);
            const int seconds = parseIndexTime(args.value(1));
            // Index numbers from 2 up and malformed times are skipped and leave earlier values
            // alone. A repeated valid index replaces the one before.
            if (!ok || seconds < 0 || (number != 0 && number != 1))
                continue;
            Index &index = number == 1 ? current->index1 : current->index0;
            index.seconds = seconds;
            // Each index keeps the file it stood under, because INDEX 00 may lie in one file and
            // INDEX 01 of the same track in the next.
            index.fileEntry = fileEntry;
            index.fileName = currentFile;
        } else if (command == QLatin1String("TITLE") || command == QLatin1String("PERFORMER")) {
            const QString value = unquoted(restOfLine(line, space));
            const bool title = command == QLatin1String("TITLE");
            // Before the first TRACK the value belongs to the whole sheet, afterwards to the
            // latest track.
            if (current)
                (title ? current->title : current->performer) = value;
            else
                (title ? m_title : m_performer) = value;
        }
    }

    // Tracks without a usable index cannot be placed in their file.
    QVector<Track> usable;
    usable.reserve(m_tracks.size());
    for (Track &t : m_tracks) {
        // INDEX 01 wins, and INDEX 00 serves only when it is absent. Start and file come from the
        // same index, so they belong together. An index placed before any FILE line has entry -1,
        // and its track is dropped below.
        const Index &index = t.index1.seconds >= 0 ? t.index1 : t.index0;
        t.start = index.seconds;
        t.fileEntry = index.fileEntry;
        t.fileName = index.fileName;
        if (t.start >= 0 && t.fileEntry >= 0)
            usable.append(t);
    }
    m_tracks = usable;
}

const QXQCUEInfoWrapper::Track *QXQCUEInfoWrapper::track(int i) const
{
    if (i < 0 || i >= m_tracks.size())
        return nullptr;
    return &m_tracks.at(i);
}

int QXQCUEInfoWrapper::getTrackNumber() const
{
    return m_tracks.size();
}

QString QXQCUEInfoWrapper::getTrackFileName(int i) const
{
    const Track *t = track(i);
    return t ? t->fileName : QString();
}

int QXQCUEInfoWrapper::getTrackStart(int i) const
{
    const Track *t = track(i);
    return t ? t->start : 0;
}

// Compares entries rather than names, so a name listed twice still ends its first group. False for
// an index out of range.
bool QXQCUEInfoWrapper::isLastTrackOfFile(int i) const
{
    const Track *t = track(i);
    const Track *next = track(i + 1);
    return t && (!next || next->fileEntry != t->fileEntry);
}

// Taken from the start of the next track in the same file: starts of 0 and 205 give 205. The last
// track of a file gives -1, as the sheet does not tell where the file ends. A next track that
// starts earlier gives 0, not a negative length.
int QXQCUEInfoWrapper::getTrackLength(int i) const
{
    const Track *t = track(i);
    if (!t || isLastTrackOfFile(i))
        return -1;
    return qMax(0, track(i + 1)->start - t->start);
}

int QXQCUEInfoWrapper::getTrackLastLength(int i) const
{
    const Track *t = track(i);
    return t ? t->start : 0;
}

// A which of 0 asks for the title, any other value for the performer. Only the performer falls
// back to the one given for the whole sheet.
QString QXQCUEInfoWrapper::getTitlePerformer(int i, int which) const
{
    const Track *t = track(i);
    if (!t)
        return QString();
    if (which == 0)
        return t->title;
    return t->performer.isEmpty() ? m_performer : t->performer;
}
