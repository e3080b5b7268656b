// The example host's command line.
//
//   xqhost [--skin FILE] [paths...]        opens the window with the paths added
//   xqhost --screenshot FILE [paths...]    adds the paths, waits until the add run is
//                                          over, renders the window to FILE, exits
//   xqhost --screenshot FILE --convert ... the same, then presses Convert, waits for the
//                                          conversion to end and renders its window
//   xqhost --screenshot FILE --edit ...    the same, then renders the edit dialog on the
//                                          current (else the first) row instead
//   xqhost --screenshot FILE --play ...    the same, with the first row playing in the
//                                          preview beside the list
//   xqhost --screenshot FILE --clip ...    the same, then opens the clip dialog on the
//                                          first row, cuts it in two, renders the dialog
//   xqhost --screenshot FILE --quick-edit ... the same with the Quick Edit dialog
//   xqhost --output FOLDER ...             the output folder of Convert
//   xqhost --jobs N ...                    conversion jobs that run at once
//   xqhost --help | --version              prints and exits, with no window
//
// "--" ends the options, so that a file whose name starts with a dash can be added:
// xqhost -- -clip.mp4.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

class QCoreApplication;

struct HostOptions
{
    QString skin;
    QString screenshot; // empty: the window stays open
    bool convert = false; // screenshot of the conversion run
    bool clip = false; // screenshot of the clip dialog on the first row
    int jobs = 0; // conversion jobs at once; 0: the host's setting
    bool edit = false; // screenshot of the edit dialog
    bool play = false; // screenshot with the first row playing
    bool quickEdit = false; // screenshot of the Quick Edit dialog
    QString outputFolder; // empty: the host's default
    int timeoutSeconds = 60; // the longest wait for the add run in screenshot mode
    QStringList paths;
};

class HostCommandLine
{
public:
    HostCommandLine();

    // Help and version need no window: true when the command line asks for either
    // (before any "--"). answerWithoutWindow() then prints the answer.
    static bool asksForTextOnly(int argc, char **argv);
    // Prints the help or the version (or what is wrong with the command line) with a
    // core application only, so that no display is needed; returns the exit code.
    static int answerWithoutWindow(int argc, char **argv);
    // Whether a window can be shown at all: a display, or a platform chosen by
    // QT_QPA_PLATFORM or -platform. Without one the host says so instead of aborting.
    static bool hasDisplay(int argc, char **argv);

    // Reads the command line of app; mistakes are printed and end the program.
    HostOptions process(const QCoreApplication &app);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_skin;
    QCommandLineOption m_screenshot;
    QCommandLineOption m_timeout;
    QCommandLineOption m_convert;
    QCommandLineOption m_edit;
    QCommandLineOption m_play;
    QCommandLineOption m_clip;
    QCommandLineOption m_quickEdit;
    QCommandLineOption m_output;
    QCommandLineOption m_jobs;
};
