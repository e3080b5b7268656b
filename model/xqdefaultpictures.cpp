/*
 * Holds one process-wide set of pictures behind a mutex and hands out copies, so a reader keeps
 * its images after another thread publishes a new set. The filler is a separate pointer outside
 * that lock.
 */
#include "xqdefaultpictures.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
XqDefaultPictures::Filler g_filler = nullptr;

// Function-local, so that a layer publishing from its own static initializer finds the set
// made.
struct Shared
{
    QMutex lock;
    XqDefaultPictures pictures;
};
Shared &shared()
{
    static Shared instance;
    return instance;
}
} // namespace

// A kind outside 0 to KindCount - 1 gives a null image instead of a read past the array.
QImage XqDefaultPictures::picture(Kind kind) const
{
    return kind >= 0 && kind < KindCount ? m_pictures[kind] : QImage();
}

void XqDefaultPictures::setPicture(Kind kind, const QImage &picture)
{
    if (kind >= 0 && kind < KindCount)
        m_pictures[kind] = picture;
}

XqDefaultPictures XqDefaultPictures::current()
{
    Shared &state = shared();
    QMutexLocker locker(&state.lock);
    return state.pictures;
}

QImage XqDefaultPictures::currentPicture(Kind kind)
{
    Shared &state = shared();
    QMutexLocker locker(&state.lock);
    return state.pictures.picture(kind);
}

void XqDefaultPictures::setCurrent(const XqDefaultPictures &pictures)
{
    Shared &state = shared();
    QMutexLocker locker(&state.lock);
    state.pictures = pictures;
}

void XqDefaultPictures::setFiller(Filler filler)
{
    g_filler = filler;
}

// Runs without the lock held, since a filler that calls setCurrent takes it itself.
void XqDefaultPictures::fill()
{
    if (g_filler)
        g_filler();
}
