// FFmpeg's log lines of one job, handed to that job instead of the process's error output.
//
// FFmpeg logs through one process-wide callback. While a job's worker thread is inside a
// Scope, what it logs goes to the job's route; so do the lines of the job's codec contexts
// logged from their own threads (a context made with attach() carries its route). Lines of
// anything else go to FFmpeg's default output as before.
//
// A route passes at most a few lines a second on (a damaged file can log thousands); the lines
// left out are counted and said in one line when the route next passes one, or at flush().
// The job's own lines (say()) are never left out. The sink is called on the logging thread.
#pragma once

#include "mediaengine_export.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <cstdarg>
#include <functional>

struct AVCodecContext;

class MEDIAENGINE_EXPORT XqLogRoute
{
public:
    using Sink = std::function<void(const QString &line)>;

    explicit XqLogRoute(Sink sink);
    ~XqLogRoute();
    XqLogRoute(const XqLogRoute &) = delete;
    XqLogRoute &operator=(const XqLogRoute &) = delete;

    // Routes what the calling thread logs, while it lives.
    class MEDIAENGINE_EXPORT Scope
    {
    public:
        explicit Scope(XqLogRoute *route);
        ~Scope();

    private:
        XqLogRoute *m_previous;
    };

    // The codec context's lines, from whatever thread, go to this route. The context must be
    // freed before the route.
    void attach(AVCodecContext *context);

    // A line of the job itself, always passed on (after the count of lines left out).
    void say(const QString &line);
    // Says how many lines were left out, if any.
    void flush();

    // FFmpeg's callback; installed once when the first route is made.
    static void install();

private:
    friend void xqLogCallback(void *, int, const char *, va_list);
    void take(const QString &line);
    void pass(const QString &line);

    Sink m_sink;
    QMutex m_mutex;
    QString m_partial; // a line logged in pieces, until its end
    QElapsedTimer m_window;
    int m_inWindow = 0;
    int m_leftOut = 0;
};
