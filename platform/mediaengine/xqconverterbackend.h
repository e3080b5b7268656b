// The replaceable worker behind QXQConverterWrapper.
//
// The wrapper forwards its calls and relays the backend's signals to its own
// through queued connections, so reports never arrive inside the call that
// caused them. A backend reports convertStopped exactly once per started job,
// last. Tests install a scripted backend with
// QXQConverterWrapper::setBackendFactory; the engine's own backend converts
// with FFmpeg. The wrapper owns its backend (a Qt child) and deletes it before
// its report gate: a backend's destructor stops its work and waits for the
// threads it started, so that none of them emits afterwards.
//
// Backends may emit on any thread and even inside the call that caused the
// report; the wrapper queues every report to its own thread.
#pragma once

#include "mediaengine_export.h"

#include "ciinput.h"
#include "cooutput.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>

struct XqConverterSettings
{
    QString presetDir;
    bool preview = true;
    QSize displaySize; // size of preview pictures
    int threadCount = 0; // 0: the engine chooses
    int cpuAffinity = 0; // 0: any processor
};

// One output file and the inputs (one, or several joined in order) it is made from.
struct XqConvertTask
{
    COOutput output;
    QVector<CIInput> inputs;
    bool merge = false;
};

class MEDIAENGINE_EXPORT XqConverterBackend : public QObject
{
    Q_OBJECT
public:
    explicit XqConverterBackend(QObject *parent = nullptr)
        : QObject(parent)
    { }
    ~XqConverterBackend() override = default;

    virtual bool init(const XqConverterSettings &settings) = 0;
    virtual void addTask(const XqConvertTask &task) = 0;
    virtual void setOnlyConvertGet() = 0;
    virtual bool start() = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual bool stop() = 0;
    virtual void setPreview(bool on) = 0;
    virtual bool retrieveOutputPicture(QImage &picture) = 0;

signals:
    void gotOutputPicture();
    void gotOutputLog(const QString &text);
    void convertStarted();
    void convertPaused();
    void convertStopped(bool error, bool canceled);
    void progressChanged(double seconds);
};
