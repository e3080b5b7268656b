/*
 * Makes small DVD folders for tests with ffmpeg, spumux and dvdauthor, and damaged copies of one
 * of them. titleSource() renders a title as a program stream, author() describes the title sets in
 * XML and has dvdauthor build the folder, and damagedCopy() alters a copy of the standard disc.
 * Results are kept in one folder and found again by name, so changed content needs a new name or
 * an emptied folder. What spumux and dvdauthor write gets its final name only when complete. On
 * failure the methods return an empty string and leave the reason in m_error.
 */
#include "dvdfixtures.h"

#include "fixturefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

constexpr int kToolTimeoutMs = 60000;

// Translates ffmpeg's encoder name into dvdauthor's format name. Only PCM differs among the codecs
// used here; ac3 and mp2 are the same in both.
QString dvdauthorFormat(const QString &codec)
{
    if (codec == QLatin1String("pcm_dvd"))
        return QStringLiteral("pcm");
    return codec;
}

// Sets the scrambling bits of every pack that starts a PES packet of video, audio or private
// stream 1, as packs read from an encrypted disc without its key look.
void scramble(QByteArray &data)
{
    // DVD packs are 2048 bytes long and aligned, so whole packs are visited and a shorter rest is
    // left alone.
    for (int at = 0; at + 2048 <= data.size(); at += 2048) {
        auto *pack = reinterpret_cast<unsigned char *>(data.data() + at);
        if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA)
            continue;
        // The pack header has 14 bytes, followed by up to 7 stuffing bytes whose number is in the
        // low three bits of byte 13. With 0xF8 there the number is 0 and the packet starts at byte
        // 14.
        unsigned char *p = pack + 14 + (pack[13] & 0x07);
        // 0xC0 to 0xDF are audio, 0xE0 to 0xEF video and 0xBD is private stream 1, which carries
        // AC-3, PCM and subpictures. Navigation packs start with a system header (0xBB) and so
        // stay unmarked. Only the flag in byte 6 changes, for example 0x81 to 0x91; the payload
        // stays as it was.
        const unsigned char id = p[3];
        if (p[0] == 0 && p[1] == 0 && p[2] == 1 && ((id >= 0xC0 && id <= 0xEF) || id == 0xBD))
            p[6] |= 0x10;
    }
}

} // namespace

// The folder is made absolute because its paths are written into the XML files, where they must
// not depend on a tool's working directory.
DvdFixtures::DvdFixtures(const QString &folder)
    : m_media(folder)
    , m_folder(QDir(folder).absolutePath())
{ }

bool DvdFixtures::hasTools()
{
    // spumux is asked for even when a disc has no subpicture.
    return !MediaFixtures::ffmpegProgram().isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("spumux")).isEmpty();
}

QString DvdFixtures::path(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

// Runs a tool to its end. An empty inputFile leaves its standard input alone. With an outputFile
// the standard output is the product itself, so the error output is dropped and a failure message
// carries no text of the tool; without one, both are captured for that message.
bool DvdFixtures::run(const QString &program, const QStringList &arguments,
                      const QString &inputFile, const QString &outputFile, const QString &what)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        m_error = QStringLiteral("The %1 command is not installed (needed to author the DVD "
                                 "fixtures; it comes with the dvdauthor package).")
                      .arg(program);
        return false;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The dvdauthor tools take their default TV standard from this variable. It has to agree with
    // the NTSC formats in the XML written below.
    environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("NTSC"));
    process.setProcessEnvironment(environment);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    if (!outputFile.isEmpty()) {
        process.setStandardOutputFile(outputFile);
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    process.start(found, arguments);
    if (!process.waitForStarted(10000)) {
        m_error = QStringLiteral("Could not start %1: %2").arg(found, process.errorString());
        return false;
    }
    // dvdauthor reports every sector it looks at; the output is read as it comes, so that
    // the pipe never fills.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const bool captured = outputFile.isEmpty();
    // Each pass waits at most 100 ms, so the pipe is drained and the time limit checked about ten
    // times a second.
    while (!process.waitForFinished(100)) {
        if (captured)
            output += process.readAll();
        // Only the tail is kept, to bound the memory. The 16 KiB left are more than the 4000 bytes
        // the failure message shows.
        if (output.size() > 64 * 1024)
            output = output.right(16 * 1024);
        if (clock.elapsed() > kToolTimeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            m_error = QStringLiteral("%1 timed out making %2").arg(program, what);
            return false;
        }
    }
    // Fetches what the tool wrote between the last pass and its exit.
    if (captured)
        output += process.readAll();
    // The exit code means nothing after a crash, so the exit status is looked at first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed making %2: %3")
                      .arg(program, what, QString::fromLocal8Bit(output.right(4000)));
        return false;
    }
    return true;
}

QString DvdFixtures::subpicturePicture()
{
    const QString target = path(QStringLiteral("dvd-subpicture.png"));
    if (QFileInfo::exists(target))
        return target;
    // Two colours, half opaque white, half clear: what spumux turns into a subpicture.
    const QStringList arguments = {
        QStringLiteral("-f"),        QStringLiteral("lavfi"),
        QStringLiteral("-i"),        QStringLiteral("color=c=white:s=64x16,format=rgba"),
        QStringLiteral("-vf"),       QStringLiteral("geq=r=255:g=255:b=255:a='if(lt(X,32),255,0)'"),
        QStringLiteral("-frames:v"), QStringLiteral("1")};
    if (!m_media.runFfmpeg(arguments, target)) {
        m_error = m_media.lastError();
        return QString();
    }
    return target;
}

QString DvdFixtures::titleSource(const TitleSet &set, const Title &title)
{
    // The name holds what shapes the stream: the first title of the standard disc becomes
    // dvdsrc-4-ac3en-mp2fr-subde.mpg. Anything new that changes the stream must go in too, or an
    // old file would be reused. Chapters are left out because only dvdauthor uses them.
    QString key = QStringLiteral("dvdsrc-%1").arg(title.seconds);
    for (const Audio &audio : set.audio)
        key += QLatin1Char('-') + audio.codec + audio.language;
    if (!set.subpicture.isEmpty())
        key += QStringLiteral("-sub") + set.subpicture;
    const QString target = path(key + QStringLiteral(".mpg"));
    if (QFileInfo::exists(target))
        return target;

    QStringList a
        = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
           QStringLiteral("testsrc=size=352x240:rate=30000/1001:duration=%1").arg(title.seconds)};
    // The picture is input 0 and the sounds follow from input 1, each with its own tone (440 Hz,
    // 880 Hz and so on) to tell them apart.
    for (int i = 0; i < set.audio.size(); ++i)
        a << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
          << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                 .arg(440 * (i + 1))
                 .arg(title.seconds);
    a << QStringLiteral("-map") << QStringLiteral("0:v");
    // Without explicit maps ffmpeg would pick a single sound stream.
    for (int i = 0; i < set.audio.size(); ++i)
        a << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i + 1);
    // A key frame comes at least every 6 frames, about 0.2 s at this rate, so chapter times such
    // as 1.2 and 1.8 have one close by.
    a << QStringLiteral("-c:v") << QStringLiteral("mpeg2video") << QStringLiteral("-b:v")
      << QStringLiteral("1500k") << QStringLiteral("-g") << QStringLiteral("6")
      << QStringLiteral("-bf") << QStringLiteral("0") << QStringLiteral("-pix_fmt")
      << QStringLiteral("yuv420p") << QStringLiteral("-aspect") << QStringLiteral("4:3");
    for (int i = 0; i < set.audio.size(); ++i) {
        a << QStringLiteral("-c:a:%1").arg(i) << set.audio.at(i).codec;
        // PCM is uncompressed and takes no bit rate.
        if (set.audio.at(i).codec != QLatin1String("pcm_dvd"))
            a << QStringLiteral("-b:a:%1").arg(i) << QStringLiteral("96k");
    }
    a << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-ar")
      << QStringLiteral("48000") << QStringLiteral("-f") << QStringLiteral("dvd");

    if (set.subpicture.isEmpty()) {
        if (!m_media.runFfmpeg(a, target)) {
            m_error = m_media.lastError();
            return QString();
        }
        return target;
    }
    // With a subpicture the stream is made in two steps. The plain one is kept, so a later try
    // after a spumux failure need not render it again.
    const QString plain = path(key + QStringLiteral("-plain.mpg"));
    const QString picture = subpicturePicture();
    if (picture.isEmpty())
        return QString();
    if (!QFileInfo::exists(plain) && !m_media.runFfmpeg(a, plain)) {
        m_error = m_media.lastError();
        return QString();
    }
    const QString spuXml = path(key + QStringLiteral("-spu.xml"));
    QFile xml(spuXml);
    if (!xml.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("Could not write %1").arg(spuXml);
        return QString();
    }
    // The subpicture ends half a second before the title, but not before 0.70, which keeps the end
    // after the start at 0.60. A title of 4 s gives 03.50, one of 0.5 s gives 00.70. The minutes
    // are fixed at 00, so the end must stay below 60 s.
    const double end = qMax(0.7, title.seconds - 0.5);
    xml.write(QStringLiteral("<subpictures format=\"NTSC\"><stream><spu start=\"00:00:00.60\" "
                             "end=\"00:00:%1\" image=\"%2\" xoffset=\"16\" yoffset=\"200\"/>"
                             "</stream></subpictures>\n")
                  .arg(end, 5, 'f', 2, QLatin1Char('0'))
                  .arg(picture.toHtmlEscaped())
                  .toUtf8());
    xml.close();
    // The output file exists as soon as spumux starts; under its final name a broken run would be
    // taken for a finished stream next time.
    const QString partial = target + QStringLiteral(".partial");
    if (!run(QStringLiteral("spumux"),
             {QStringLiteral("-m"), QStringLiteral("dvd"), QStringLiteral("-s"),
              QStringLiteral("0"), spuXml},
             plain, partial, target)) {
        QFile::remove(partial);
        return QString();
    }
    if (!QFile::rename(partial, target)) {
        m_error = QStringLiteral("Could not move %1 to %2").arg(partial, target);
        return QString();
    }
    return target;
}

QString DvdFixtures::author(const QString &name, const QList<TitleSet> &sets)
{
    const QString target = path(name);
    // This file marks a finished disc. The sets are not compared, so the same name with other sets
    // returns the old disc.
    if (QFileInfo(target + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")).isFile())
        return target;
    if (!DvdFixtures::hasTools()) {
        m_error = QStringLiteral("ffmpeg, dvdauthor and spumux are needed to author the DVD "
                                 "fixtures (Debian packages ffmpeg and dvdauthor).");
        return QString();
    }
    const QString partial = path(QStringLiteral(".partial-") + name);
    // Clears what an interrupted run left, so that its title sets do not mix with the new ones.
    QDir(partial).removeRecursively();

    QString xml
        = QStringLiteral("<dvdauthor dest=\"%1\">\n <vmgm />\n").arg(partial.toHtmlEscaped());
    for (const TitleSet &set : sets) {
        xml += QStringLiteral(" <titleset><titles>\n  <video format=\"ntsc\" aspect=\"4:3\" "
                              "resolution=\"352x240\"/>\n");
        // The order must be that of the sound streams in titleSource(); both walk set.audio from
        // the start.
        for (const Audio &audio : set.audio)
            xml += QStringLiteral("  <audio lang=\"%1\" format=\"%2\"/>\n")
                       .arg(audio.language, dvdauthorFormat(audio.codec));
        if (!set.subpicture.isEmpty())
            xml += QStringLiteral("  <subpicture lang=\"%1\"/>\n").arg(set.subpicture);
        for (const Title &title : set.titles) {
            const QString source = titleSource(set, title);
            if (source.isEmpty())
                return QString();
            // Each title gets a program chain of its own. Both values go into one arg() call, so a
            // percent sign in the path is not taken for a placeholder. Without chapter times the
            // attribute is left out.
            xml += QStringLiteral("  <pgc><vob file=\"%1\"%2/></pgc>\n")
                       .arg(source.toHtmlEscaped(),
                            title.chapters.isEmpty()
                                ? QString()
                                : QStringLiteral(" chapters=\"%1\"").arg(title.chapters));
        }
        xml += QStringLiteral(" </titles></titleset>\n");
    }
    xml += QStringLiteral("</dvdauthor>\n");
    const QString xmlFile = path(name + QStringLiteral(".xml"));
    QFile file(xmlFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("Could not write %1").arg(xmlFile);
        return QString();
    }
    file.write(xml.toUtf8());
    file.close();

    if (!run(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), xmlFile}, QString(), QString(),
             target)) {
        QDir(partial).removeRecursively();
        return QString();
    }
    if (!QDir().rename(partial, target)) {
        m_error = QStringLiteral("Could not move %1 to %2").arg(partial, target);
        QDir(partial).removeRecursively();
        return QString();
    }
    return target;
}

// Four titles in two sets: 4 s with three chapters, 0.5 s and 2 s with two sounds and a
// subpicture, then 3 s with PCM sound and two chapters. The damaged copies are made from this
// disc, and some of them change files of its first set (VTS_01) by name.
QString DvdFixtures::standardDisc()
{
    TitleSet first;
    first.audio = {{QStringLiteral("ac3"), QStringLiteral("en")},
                   {QStringLiteral("mp2"), QStringLiteral("fr")}};
    first.subpicture = QStringLiteral("de");
    first.titles = {{4, QStringLiteral("0,1.2,1.8")}, {0.5, QString()}, {2, QString()}};
    TitleSet second;
    second.audio = {{QStringLiteral("pcm_dvd"), QStringLiteral("ja")}};
    second.titles = {{3, QStringLiteral("0,0.4")}};
    return author(QStringLiteral("standard-dvd"), {first, second});
}

template<typename Change> QString DvdFixtures::damagedCopy(const QString &name, Change change)
{
    // A copy made before is kept; the standard disc is made only when a copy is.
    const QString target = path(name);
    // A copy is found by name alone, so each kind of damage needs its own.
    if (QFileInfo(target + QStringLiteral("/VIDEO_TS")).isDir())
        return target;
    return FixtureFiles::damagedCopy(standardDisc(), target, QStringLiteral("VIDEO_TS"), change,
                                     &m_error);
}

QString DvdFixtures::damagedTitleSetIfo(bool backupToo)
{
    // The two variants have separate names so that both can exist. With the BUP file left whole, a
    // reader still has the backup to turn to.
    return damagedCopy(
        backupToo ? QStringLiteral("dvd-bad-vts-ifo-and-bup") : QStringLiteral("dvd-bad-vts-ifo"),
        [backupToo](const QString &videoTs) {
            return FixtureFiles::overwrite(videoTs + QStringLiteral("/VTS_01_0.IFO"))
                && (!backupToo
                    || FixtureFiles::overwrite(videoTs + QStringLiteral("/VTS_01_0.BUP")));
        });
}

QString DvdFixtures::damagedManagerIfo()
{
    // The backup is overwritten as well, so the disc's main table cannot be read from either file.
    return damagedCopy(QStringLiteral("dvd-bad-manager"), [](const QString &videoTs) {
        return FixtureFiles::overwrite(videoTs + QStringLiteral("/VIDEO_TS.IFO"))
            && FixtureFiles::overwrite(videoTs + QStringLiteral("/VIDEO_TS.BUP"));
    });
}

QString DvdFixtures::truncatedVob()
{
    return damagedCopy(QStringLiteral("dvd-truncated-vob"), [](const QString &videoTs) {
        QFile vob(videoTs + QStringLiteral("/VTS_01_1.VOB"));
        // Cuts to three quarters, rounded down to whole sectors: 1000000 bytes give 750000, which
        // is 366 sectors or 749568 bytes. The IFO files go on describing the full length.
        return vob.resize(vob.size() * 3 / 4 / 2048 * 2048);
    });
}

QString DvdFixtures::scrambledDisc()
{
    return damagedCopy(QStringLiteral("dvd-scrambled"), [](const QString &videoTs) {
        QDirIterator vobs(videoTs, {QStringLiteral("*.VOB")}, QDir::Files);
        while (vobs.hasNext()) {
            QFile vob(vobs.next());
            if (!vob.open(QIODevice::ReadWrite))
                return false;
            QByteArray data = vob.readAll();
            scramble(data);
            // Reading left the position at the end; without going back the marked data would be
            // appended instead of replacing the old.
            vob.seek(0);
            if (vob.write(data) != data.size())
                return false;
        }
        return true;
    });
}

QString DvdFixtures::folderWithoutVideoTs()
{
    const QString target = path(QStringLiteral("no-video-ts"));
    const QString video = m_media.videoMp4();
    if (video.isEmpty()) {
        m_error = m_media.lastError();
        return QString();
    }
    QDir().mkpath(target);
    const QString copy = target + QStringLiteral("/movie.mp4");
    // QFile::copy() does not overwrite, so a copy made before is kept and not counted as a
    // failure.
    if (!QFileInfo::exists(copy) && !QFile::copy(video, copy)) {
        m_error = QStringLiteral("Could not copy %1").arg(video);
        return QString();
    }
    return target;
}
