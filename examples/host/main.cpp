// The example host application; hostoptions.h gives its command line.
#include "hostconvert.h"
#include "hostoptions.h"
#include "hostprepare.h"
#include "hostscreenshot.h"
#include "hostwindow.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {
// An unreadable file and an empty one both give an empty string, so main reports either as a
// missing skin and carries on unstyled.
QString readSkin(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

int main(int argc, char **argv)
{
    // This check and the display check work on the raw arguments because they must come before
    // QApplication, whose constructor aborts the process when it cannot connect to a display.
    if (HostCommandLine::asksForTextOnly(argc, argv))
        return HostCommandLine::answerWithoutWindow(argc, argv);
    if (!HostCommandLine::hasDisplay(argc, argv)) {
        std::fprintf(stderr,
                     "xqhost: no display to show the window on (DISPLAY is not set).\n"
                     "Run it on a desktop, or under a virtual display (xvfb-run -a xqhost ...),\n"
                     "or render a picture instead: QT_QPA_PLATFORM=offscreen xqhost "
                     "--screenshot out.png [paths...]\n");
        return 2;
    }
    QApplication app(argc, argv);
    HostCommandLine commandLine;
    const HostOptions options = commandLine.process(app);

    const QString skin = readSkin(options.skin);
    if (skin.isEmpty())
        std::fprintf(stderr, "xqhost: no skin style sheet at %s\n", qPrintable(options.skin));
    else
        app.setStyleSheet(skin);

    // Declared after app so that it is destroyed first; widgets must not outlive the QApplication.
    HostWindow window;
    if (!options.outputFolder.isEmpty())
        window.prepare()->setOutputFolder(options.outputFolder);
    // Zero or a negative count leaves the converter's own setting in place.
    if (options.jobs > 0)
        window.convert()->setParallelJobs(options.jobs);
    window.show();
    if (!options.screenshot.isEmpty())
        return runScreenshot(window, options.paths, options.screenshot, options.timeoutSeconds,
                             options.convert, options.edit, options.play, options.clip,
                             options.quickEdit);
    const QStringList paths = options.paths;
    // The zero timer fires only once exec() runs the event loop, so adding starts after show();
    // with window as context, the call is dropped if the window is gone.
    QTimer::singleShot(0, &window, [&window, paths] { window.addPaths(paths); });
    return app.exec();
}
