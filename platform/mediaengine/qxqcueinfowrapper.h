// Reader of one CUE sheet: the tracks, the file each one plays from, where it starts
// and how long it lasts, with its title and performer.
//
// The sheet is read once, in the constructor; the getters only read what was found.
// Accepted: a UTF-8 byte-order mark (or UTF-16 with its mark), CR LF or LF line ends,
// quoted or unquoted names, UTF-8 text with Windows-1252 (the usual 8-bit encoding
// of such sheets) as fallback, "\" in FILE names read as "/", one or several FILE
// entries. A track starts at its INDEX 01 (INDEX 00 when it has no INDEX 01), given
// as mm:ss:ff at 75 frames a second, and plays from the file whose FILE entry that
// index stands under: a sheet that keeps the gap before a track at the end of the
// previous file (INDEX 00, then FILE, then INDEX 01) starts the track at the top of
// the new file. The frames are dropped, so starts and lengths are whole seconds and
// consecutive tracks of one file neither overlap nor leave gaps. A track without
// any index is dropped.
//
// The reader owns nothing but its parsed copy; one reader serves one loader thread.
#pragma once

#include "mediaengine_export.h"

#include <QObject>
#include <QString>
#include <QVector>

class MEDIAENGINE_EXPORT QXQCUEInfoWrapper : public QObject
{
    Q_OBJECT
public:
    explicit QXQCUEInfoWrapper(const QString &cuePath, QObject *parent = nullptr);
    ~QXQCUEInfoWrapper() override;

    // False when the sheet could not be read at all.
    bool isValid() const { return m_valid; }

    int getTrackNumber() const;
    // The file of track i as the sheet names it ("\" turned into "/"); a relative name is
    // relative to the sheet's folder.
    QString getTrackFileName(int i) const;
    // Start of track i in its file, whole seconds.
    int getTrackStart(int i) const;
    // Seconds from the start of track i to the start of the next track when that one
    // plays from the same file; -1 when track i is the last of its file (it lasts to
    // the end of the file, which only a probe knows).
    int getTrackLength(int i) const;
    // For a track that lasts to the end of its file: the seconds of that file before
    // the track starts, so that the file's duration minus this value is its length.
    int getTrackLastLength(int i) const;
    // True when no later track of the sheet plays from the same file entry.
    bool isLastTrackOfFile(int i) const;
    // which 0: the track's title, 1: its performer (the sheet's performer when the track
    // names none). Empty for an index out of range.
    QString getTitlePerformer(int i, int which) const;
    // The sheet's own title and performer.
    QString sheetTitle() const { return m_title; }
    QString sheetPerformer() const { return m_performer; }

    // Decodes a sheet's bytes as the constructor does (mark, UTF-8, Windows-1252).
    static QString decodeSheetText(const QByteArray &bytes);

private:
    // Where an index of a track stands: its time and the FILE entry above it.
    struct Index
    {
        int seconds = -1; // whole seconds; -1 when the sheet gives none
        int fileEntry = -1; // which FILE entry of the sheet, in order
        QString fileName;
    };

    struct Track
    {
        int number = 0;
        int fileEntry = -1; // the FILE entry the track plays from
        QString fileName;
        QString title;
        QString performer;
        int start = -1; // whole seconds
        Index index1; // INDEX 01
        Index index0; // INDEX 00
    };

    void parse(const QString &text);
    const Track *track(int i) const;

    bool m_valid = false;
    QString m_title;
    QString m_performer;
    QVector<Track> m_tracks;
};
