// The thread of the clip dialog's first preview initialisation, so that the dialog shows at
// once while the engine opens the source.
//
// The dialog moves the wrapper into the thread before starting it; run() calls Init with the
// block, then PauseAfterPlay, then moves the wrapper back to the thread named at construction
// (the dialog's). While the thread runs, the wrapper and the input record the block names
// belong to it: the dialog calls neither and waits for the thread before it deletes them.
#pragma once

#include <QSize>
#include <QThread>
#include <qwindowdefs.h>

class CIInput;
class QXQPreviewWrapper;

struct XqPreviewInitBlock
{
    QSize sourceView = QSize(-1, -1);
    QSize renderView = QSize(-1, -1);
    QSize videoSize = QSize(-1, -1);
    QSize aspect = QSize(-1, -1); // numerator x denominator
    bool flag = false;
    WId window = 0;
    const CIInput *input = nullptr;
};

class PreviewThread : public QThread
{
    Q_OBJECT
public:
    // home: the thread the wrapper goes back to when run() is done.
    explicit PreviewThread(QThread *home, QObject *parent = nullptr);
    ~PreviewThread() override;

    void setInit(const XqPreviewInitBlock &block, QXQPreviewWrapper *wrapper);
    // Init's answer, once the thread has finished.
    bool initAnswer() const { return m_answer; }

    // Calls Init with the block on the wrapper (here or on any thread the wrapper lives in).
    static bool initialise(QXQPreviewWrapper *wrapper, const XqPreviewInitBlock &block);

protected:
    void run() override;

private:
    QThread *m_home;
    XqPreviewInitBlock m_block;
    QXQPreviewWrapper *m_wrapper = nullptr;
    bool m_answer = false;
};
