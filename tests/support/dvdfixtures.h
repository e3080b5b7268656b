// DVD folders authored at test time: the titles are encoded with the ffmpeg command as DVD
// MPEG-2 program streams (352x240 NTSC, key frames every 0.2 s), a subpicture stream is muxed
// in with spumux, and dvdauthor lays them out as VIDEO_TS with IFO files, like a disc.
//
// A DvdFixtures works in one folder (a QTemporaryDir of the test). Each disc is authored once
// per folder and reused by later calls; a disc appears under its final name only when complete.
// A maker returns the folder holding VIDEO_TS (no trailing "/"), or an empty string with the
// reason in lastError(), so that a test can QVERIFY2 on it.
#pragma once

#include "mediafixtures.h"

#include <QList>
#include <QString>
#include <QStringList>

class DvdFixtures
{
public:
    struct Audio
    {
        QString codec; // ffmpeg encoder: "ac3", "mp2" or "pcm_dvd"
        QString language; // two letters
    };
    struct Title
    {
        double seconds = 2;
        // dvdauthor chapter points ("0,1.2,1.8"), empty for one part.
        QString chapters;
    };
    struct TitleSet
    {
        QList<Audio> audio;
        // One subpicture stream with this language (none when empty).
        QString subpicture;
        QList<Title> titles;
    };

    explicit DvdFixtures(const QString &folder);

    QString lastError() const { return m_error; }
    static bool hasTools();

    // The disc most tests use. Title set 1 (AC-3 "en" at 0x80, MPEG audio "fr" at 0x1C0,
    // subpicture "de" at 0x20): title 1, 4 s in three parts of about 1.2, 0.4 and 2.4 s;
    // title 2, 0.5 s; title 3, 2 s in one part. Title set 2 (LPCM "ja" at 0xA0): title 4,
    // 3 s in two parts of about 0.4 and 2.6 s.
    QString standardDisc();
    // A disc of the title sets given, named name.
    QString author(const QString &name, const QList<TitleSet> &sets);

    // Copies of the standard disc, damaged:
    // VTS_01_0.IFO overwritten (its backup VTS_01_0.BUP intact, or overwritten too).
    QString damagedTitleSetIfo(bool backupToo);
    // VIDEO_TS.IFO and VIDEO_TS.BUP overwritten.
    QString damagedManagerIfo();
    // VTS_01_1.VOB cut to three quarters, so that title 3's cells lie past its end.
    QString truncatedVob();
    // Every media pack of the VOB files marked scrambled, as a disc read without its key.
    QString scrambledDisc();
    // A folder with a video file and no VIDEO_TS.
    QString folderWithoutVideoTs();

private:
    QString path(const QString &name) const;
    QString titleSource(const TitleSet &set, const Title &title);
    QString subpicturePicture();
    bool run(const QString &program, const QStringList &arguments, const QString &inputFile,
             const QString &outputFile, const QString &what);
    // A copy of the standard disc under name, changed by change (given its VIDEO_TS folder).
    template<typename Change> QString damagedCopy(const QString &name, Change change);

    MediaFixtures m_media;
    QString m_folder;
    QString m_error;
};
