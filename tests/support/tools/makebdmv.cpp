// Writes the Blu-ray folder the tests use (or one of its damaged copies) into a folder:
//   xq_make_bdmv FOLDER [standard|bad-playlist|bad-clipinfo|missing-clip|encrypted|streams-only]
// and prints the disc's path. Needs the ffmpeg command.
#include "bdfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Exits with 2 for wrong arguments or an unknown kind, 1 when the folder or the disc cannot be
// made, and 0 on success. Messages go to stderr, so stdout carries nothing but the path and a
// calling script can capture it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: xq_make_bdmv FOLDER [standard|bad-playlist|bad-clipinfo|missing-clip|"
               "encrypted|streams-only]\n";
        return 2;
    }
    // Succeeds for a folder that already exists. It runs before the kind is checked, so a mistyped
    // kind still leaves the folder behind.
    if (!QDir().mkpath(args.at(1))) {
        err << "cannot make " << args.at(1) << "\n";
        return 1;
    }
    BdFixtures fixtures(args.at(1));
    const QString kind = args.size() > 2 ? args.at(2) : QStringLiteral("standard");
    QString disc;
    if (kind == QLatin1String("standard"))
        disc = fixtures.standardDisc();
    else if (kind == QLatin1String("bad-playlist"))
        disc = fixtures.damagedPlaylist();
    else if (kind == QLatin1String("bad-clipinfo"))
        disc = fixtures.damagedClipInfo();
    else if (kind == QLatin1String("missing-clip"))
        disc = fixtures.missingClip();
    else if (kind == QLatin1String("encrypted"))
        disc = fixtures.encryptedDisc();
    else if (kind == QLatin1String("streams-only"))
        disc = fixtures.streamFilesOnly();
    else {
        err << "unknown disc kind " << kind << "\n";
        return 2;
    }
    // An empty path is how a failed build shows, with the reason in lastError().
    if (disc.isEmpty()) {
        err << fixtures.lastError() << "\n";
        return 1;
    }
    QTextStream(stdout) << disc << "\n";
    return 0;
}
