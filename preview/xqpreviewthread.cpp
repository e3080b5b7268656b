/*
 * Runs the first preview initialisation on a worker thread, then hands the wrapper back.
 */
#include "xqpreviewthread.h"

#include <MediaEngine>

PreviewThread::PreviewThread(QThread *home, QObject *parent)
    : QThread(parent)
    , m_home(home)
{ }

PreviewThread::~PreviewThread()
{
    wait();
}

void PreviewThread::setInit(const XqPreviewInitBlock &block, QXQPreviewWrapper *wrapper)
{
    m_block = block;
    m_wrapper = wrapper;
}

bool PreviewThread::initialise(QXQPreviewWrapper *wrapper, const XqPreviewInitBlock &block)
{
    return wrapper && block.input
        && wrapper->Init(block.sourceView, block.renderView, block.videoSize, block.aspect,
                         block.flag, block.window, block.input);
}

void PreviewThread::run()
{
    if (!m_wrapper || !m_block.input)
        return;
    m_answer = initialise(m_wrapper, m_block);
    m_wrapper->PauseAfterPlay();
    // A QObject can only be moved by the thread it lives in, so the worker itself sends the
    // wrapper home, as its last use.
    m_wrapper->moveToThread(m_home);
}
