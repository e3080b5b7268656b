// One conversion job of the engine: Init, one task (AddTask, or AddMergeTask
// for several inputs into one file), Start, then Pause, Continue or Stop.
//
// The work is done by a replaceable backend (XqConverterBackend). The inputs
// and the output are copied when a task is added. Reports reach the wrapper's
// signals queued, on the wrapper's thread, after the call that caused them has
// returned, through a report gate (XqReportGate): whatever the backend does,
// convertStopped comes exactly once per started job and last, a refused start
// ends as a failed job, and a second Start does nothing. Destruction stops the
// job and reports nothing.
#pragma once

#include "mediaengine_export.h"
#include "xqreportgate.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class CIInput;
struct COOutput;
class XqConverterBackend;

class MEDIAENGINE_EXPORT QXQConverterWrapper : public QObject
{
    Q_OBJECT
public:
    explicit QXQConverterWrapper(QObject *parent = nullptr);
    ~QXQConverterWrapper() override;

    // Test seam: the factory makes the backend of every wrapper constructed
    // afterwards; an empty function restores the engine's own backend.
    using BackendFactory = std::function<XqConverterBackend *()>;
    static void setBackendFactory(BackendFactory factory);

    void setCPUAffinity(int mask);
    // False: the job cannot run; add nothing and expect no report.
    bool Init(const QString &presetDir, bool preview, const QSize &displaySize, int threadCount);
    void AddTask(const COOutput *output, const CIInput *input);
    // count records of one array, joined in this order into one output.
    void AddMergeTask(const COOutput *output, int count, const CIInput *inputs);
    void setOnlyConvertGet();
    bool Start();
    bool Pause();
    bool Continue();
    bool Stop();
    void TogglePreview();
    bool retrieveOutputPicture(QImage &picture);

    XqConverterBackend *backend() const { return m_backend; }

signals:
    void gotOutputPicture();
    void gotOutputLog(const QString &text);
    void convertStarted();
    void convertPaused();
    void convertStopped(bool bError, bool bCanceled);
    void progressChanged(double seconds);

private:
    XqReportGate m_gate;
    XqConverterBackend *m_backend = nullptr;
    int m_cpuAffinity = 0;
    bool m_preview = true;
};
