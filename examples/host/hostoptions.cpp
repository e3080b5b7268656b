/*
 * Turns the command line into a HostOptions value. The static functions scan the raw arguments, so
 * they work before an application object exists and can decide whether a window is needed or
 * possible. process() then does the full parse with the options that the constructor registered,
 * and ends the program itself on help, version or a mistake.
 */
#include "hostoptions.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Has to run before the parser's process(), because the version answer prints the application's
// name and version as they are set at that moment.
void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("xqhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(XQHOST_VERSION));
}

} // namespace

HostCommandLine::HostCommandLine()
    : m_skin(QStringLiteral("skin"),
             QStringLiteral("Style sheet of the skin (default: the shipped one)."),
             QStringLiteral("file"), QStringLiteral(XQHOST_DEFAULT_SKIN))
    , m_screenshot(QStringLiteral("screenshot"),
                   QStringLiteral("Add the paths, render the window to a PNG file as soon as "
                                  "the add run is over, and exit."),
                   QStringLiteral("file"))
    , m_timeout(QStringLiteral("timeout"),
                QStringLiteral("Seconds to wait at most for the add run, and for the "
                               "conversion with --convert (screenshot)."),
                QStringLiteral("seconds"), QStringLiteral("60"))
    , m_convert(QStringLiteral("convert"),
                QStringLiteral("With --screenshot: press Convert, wait for the conversion to end "
                               "and render the conversion window."))
    , m_edit(QStringLiteral("edit"),
             QStringLiteral("With --screenshot: render the edit dialog on the first row."))
    , m_play(QStringLiteral("play"),
             QStringLiteral("With --screenshot: play the first row and render it playing."))
    , m_clip(QStringLiteral("clip"),
             QStringLiteral("With --screenshot: open the clip dialog on the first row, cut it "
                            "in two at the middle and render the dialog."))
    , m_quickEdit(QStringLiteral("quick-edit"),
                  QStringLiteral("With --screenshot: render the Quick Edit dialog of the first "
                                 "row."))
    , m_output(QStringLiteral("output"), QStringLiteral("Output folder of the conversion."),
               QStringLiteral("folder"))
    , m_jobs(QStringLiteral("jobs"),
             QStringLiteral("Conversion jobs that run at once (default: the last setting)."),
             QStringLiteral("count"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Example host of the media-list library.\n"
                       "Put -- before a file name that starts with a dash: xqhost -- -clip.mp4"));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    // The help text lists the options in the order in which they are added here, which differs
    // from the order of the members.
    m_parser.addOption(m_convert);
    m_parser.addOption(m_clip);
    m_parser.addOption(m_jobs);
    m_parser.addOption(m_edit);
    m_parser.addOption(m_play);
    m_parser.addOption(m_quickEdit);
    m_parser.addOption(m_output);
    m_parser.addOption(m_skin);
    m_parser.addOption(m_screenshot);
    m_parser.addOption(m_timeout);
    m_parser.addPositionalArgument(QStringLiteral("paths"),
                                   QStringLiteral("Files and folders to add."),
                                   QStringLiteral("[--] [paths...]"));
}

bool HostCommandLine::asksForTextOnly(int argc, char **argv)
{
    // These are the spellings that addHelpOption() and addVersionOption() react to; an option
    // added there that also just prints and exits needs an entry here.
    static const char *const textOptions[]
        = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is a file name: "xqhost -- -h" gives false and leaves "-h" to be added
        // as a path, while "xqhost -h" gives true.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char *option : textOptions) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int HostCommandLine::answerWithoutWindow(int argc, char **argv)
{
    // The parser's process() needs an application object, and a core one does not connect to a
    // display.
    QCoreApplication app(argc, argv);
    nameApplication();
    HostCommandLine commandLine;
    // Prints the help, the version or the mistake and ends the program.
    commandLine.m_parser.process(app);
    return 0;
}

bool HostCommandLine::hasDisplay(int argc, char **argv)
{
    // One variable that is not empty is enough. This tells only that a platform was named, not
    // that connecting to it will work.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    // The raw arguments are searched because a Qt GUI application takes "-platform" out of its
    // argument list when it is constructed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

HostOptions HostCommandLine::process(const QCoreApplication &app)
{
    nameApplication();
    m_parser.process(app);
    HostOptions options;
    options.skin = m_parser.value(m_skin);
    options.screenshot = m_parser.value(m_screenshot);
    // Text that is no number reads as 0 and is raised to 1, as is "-5"; without the option the
    // parser returns its default, "60".
    options.timeoutSeconds = qMax(1, m_parser.value(m_timeout).toInt());
    options.convert = m_parser.isSet(m_convert);
    options.edit = m_parser.isSet(m_edit);
    options.play = m_parser.isSet(m_play);
    options.clip = m_parser.isSet(m_clip);
    options.quickEdit = m_parser.isSet(m_quickEdit);
    options.outputFolder = m_parser.value(m_output);
    // Without the option, jobs keeps its 0, which stands for the host's setting. A 0 typed by the
    // user is therefore refused like "abc" or "-2", with exit code 2, while "3" is taken as it is.
    if (m_parser.isSet(m_jobs)) {
        bool ok = false;
        options.jobs = m_parser.value(m_jobs).toInt(&ok);
        if (!ok || options.jobs < 1) {
            std::fprintf(stderr, "xqhost: --jobs takes a number of 1 or more.\n");
            std::exit(2);
        }
    }
    options.paths = m_parser.positionalArguments();
    return options;
}
