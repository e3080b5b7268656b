// The example host application.
//
//   xqhost [--skin FILE] [paths...]        opens the window with the paths added
//   xqhost --screenshot FILE [paths...]    adds the paths, waits until they are in
//                                          the list, renders the window to FILE, exits
//   xqhost --screenshot FILE --convert ... the same, then presses Convert and renders
//                                          the prepared output files instead
#include "hostprepare.h"
#include "hostwindow.h"

#include <XqVideoEditor>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xqhost"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Example host of the media-list library"));
    parser.addHelpOption();
    QCommandLineOption skinOption(
        QStringLiteral("skin"),
        QStringLiteral("Style sheet of the skin (default: the shipped one)."),
        QStringLiteral("file"), QStringLiteral(XQHOST_DEFAULT_SKIN));
    QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                  QStringLiteral("Render the window to a PNG file and exit."),
                                  QStringLiteral("file"));
    QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to wait for the files (screenshot)."),
                                     QStringLiteral("seconds"), QStringLiteral("60"));
    QCommandLineOption convertOption(
        QStringLiteral("convert"),
        QStringLiteral("With --screenshot: press Convert and render the prepared outputs."));
    QCommandLineOption outputOption(QStringLiteral("output"),
                                    QStringLiteral("Output folder of the conversion."),
                                    QStringLiteral("folder"));
    parser.addOption(convertOption);
    parser.addOption(outputOption);
    parser.addOption(skinOption);
    parser.addOption(shotOption);
    parser.addOption(timeoutOption);
    parser.addPositionalArgument(QStringLiteral("paths"),
                                 QStringLiteral("Files and folders to add."));
    parser.process(app);

    const QString skin = readSkin(parser.value(skinOption));
    if (skin.isEmpty())
        std::fprintf(stderr, "xqhost: no skin style sheet at %s\n",
                     qPrintable(parser.value(skinOption)));
    else
        app.setStyleSheet(skin);

    HostWindow window;
    if (parser.isSet(outputOption))
        window.prepare()->setOutputFolder(parser.value(outputOption));
    window.show();
    const QStringList paths = parser.positionalArguments();

    if (!parser.isSet(shotOption)) {
        QTimer::singleShot(0, &window, [&window, paths] { window.addPaths(paths); });
        return app.exec();
    }

    // Screenshot mode: nobody is there to answer the result dialog of refused
    // files, so it is accepted as soon as it shows; a timer is used because the
    // dialog runs its own modal loop.
    const QString shotFile = parser.value(shotOption);
    bool appended = paths.isEmpty();
    bool refusalsShown = false;
    QEventLoop wait;
    QObject::connect(window.model(), &XqVideoModel::filesAppended, &wait, [&] {
        appended = true;
        wait.quit();
    });
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, &app, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal
            && QString::fromLatin1(modal->metaObject()->className())
                == QLatin1String("XqAddFileResultDlg")) {
            refusalsShown = true;
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
            QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        }
    });
    dismiss.start(200);
    QTimer::singleShot(parser.value(timeoutOption).toInt() * 1000, &wait, &QEventLoop::quit);
    QTimer::singleShot(0, &window, [&window, paths] { window.addPaths(paths); });
    if (!appended)
        wait.exec();
    dismiss.stop();
    // Open the sheets and discs so their tracks and titles are in the picture.
    window.expandAll();
    // Let the rows place their widgets and paint once.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool saved = parser.isSet(convertOption) ? window.prepare()->convertAndGrab(shotFile)
                                                   : window.grab().save(shotFile, "PNG");
    std::printf("xqhost: %d row(s)%s, screenshot %s %s\n", window.model()->rowCount(),
                refusalsShown ? " (some files refused)" : "", qPrintable(shotFile),
                saved ? "written" : "FAILED");
    return saved && appended ? 0 : 1;
}
