// One output of a conversion record: the engine job that makes one output file from copies
// of an item's input records.
//
// The job is built from values (the output record, the input copies and the engine
// settings), so nothing it holds can change or go away under it while the engine works. It
// owns its converter wrapper from start() to its end and frees its copies only after the
// wrapper is gone. Whatever happens, a started job ends with exactly one finished(), last and
// never inside the call that caused it: a job that cannot be set up (no input, no output,
// the engine refuses Init) reports its failure queued, so whoever waits for the end goes on.
// Reports the wrapper sends after that are dropped.
//
// Errors are a code and a text the caller may show. GUI thread only.
#pragma once

#include <MediaEngine>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

class XqVideoModelItem;

class XqConvertJob : public QObject
{
    Q_OBJECT
public:
    enum Error {
        NoError = 0,
        NoInputError, // the item has no input record
        NoOutputError, // no checked output with that number, or it has no file name
        InitError, // the engine refused to set the job up
        EngineError, // the engine stopped the job with an error
    };
    Q_ENUM(Error)

    struct Setup
    {
        COOutput output;
        bool hasOutput = false;
        QVector<CIInput> inputs; // in play order; two or more are joined into one output
        QString presetDir;
        bool preview = true;
        QSize displaySize; // size of the preview pictures
        int threadCount = 0;
        int cpuAffinity = 0;
        bool onlyConvertGet = false;
    };

    // Copies of the item's input records in play order (records the item lists as null are
    // left out).
    static QVector<CIInput> inputsOf(XqVideoModelItem *item);
    // Seconds of media an input contributes: its trim length when that is at least 0.5 s
    // (shorter trims stand for the whole source), else its main file's duration.
    static double inputLength(const CIInput &input);
    // The sum over the inputs; a sum above 0 and below 1 counts as 1 second.
    static double lengthOf(const QVector<CIInput> &inputs);

    explicit XqConvertJob(const Setup &setup, QObject *parent = nullptr);
    ~XqConvertJob() override;

    double length() const { return m_length; }
    const COOutput &output() const { return m_setup.output; }
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    Error error() const { return m_error; }
    QString errorText() const { return m_errorText; }

    // Sets the engine job up and starts it. Called again while the job runs, it only asks
    // the engine to start again, which a running job ignores.
    void start();
    void suspend();
    void resume();
    void kill();
    void togglePreview();
    bool retrievePicture(QImage &picture);

Q_SIGNALS:
    void started();
    void paused();
    void progress(double seconds);
    void pictureReady();
    void log(const QString &text);
    void finished(bool error, bool canceled);

private:
    void failSetup(Error error, const QString &text);
    void onWrapperStopped(bool error, bool canceled);
    void releaseWrapper();
    // The wrapper while the job may still talk to it.
    QXQConverterWrapper *liveWrapper() const;

    Setup m_setup;
    double m_length = 0;
    QPointer<QXQConverterWrapper> m_wrapper;
    bool m_wrapperReleased = false;
    bool m_started = false;
    bool m_finished = false;
    Error m_error = NoError;
    QString m_errorText;
    QString m_lastLog;
};
