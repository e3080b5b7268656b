/*
 * Opens the clip dialog for a row and puts the clip it builds into the model, as a new row or in
 * place of an old one. openClip() is the interactive path, which blocks in the dialog.
 * grabFirstRow() shows the same dialog without blocking and processes events itself, so that it
 * can work the controls and take a picture. Both ask the model first whether the row can be cut.
 */
#include "hostclip.h"

#include "hostproperties.h"

#include <XqVideoEditor>

#include <QApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QToolButton>

HostClip::HostClip(XqVideoView *view, HostProperties *menu,
                   std::function<QModelIndex()> newFileProfile)
    : QObject(view)
    , m_view(view)
    , m_newFileProfile(std::move(newFileProfile))
{
    menu->addEntry(
        tr("Clip..."),
        [view](const QModelIndex &index) {
            XqVideoModel *model = view->xqVideoModel();
            return model && model->isTrimCanPerformed(index);
        },
        [this](const QPersistentModelIndex &row) { openClip(row); });
}

// Gets the profile in three steps: the row's own, its parent's, then the host's for new files.
// Item ownership changes hands on insertion: until the model accepts the clip it belongs to this
// method.
bool HostClip::openClip(const QPersistentModelIndex &row)
{
    XqVideoModel *model = m_view->xqVideoModel();
    XqVideoModelItem *item = model ? model->itemByModelIndex(row) : nullptr;
    if (!item || !model->isTrimCanPerformed(row))
        return false;
    // A segment of a clip that merges has no profile of its own: its clip carries it.
    QModelIndex profile = item->profileIndex();
    if (!profile.isValid() && item->parentItem())
        profile = item->parentItem()->profileIndex();
    if (!profile.isValid())
        profile = m_newFileProfile();

    XqTrimEditDialog dialog(m_view->window());
    if (!dialog.init(row) || dialog.exec() != QDialog::Accepted)
        return false;
    XqVideoModelItem *clip = nullptr;
    bool isEdit = false;
    if (!dialog.createNewTrimItem(&clip, isEdit, profile))
        return false;
    // isEdit was set by createNewTrimItem(); a new clip replaces nothing, so old stays null and
    // deleting it later does nothing.
    XqVideoModelItem *old = isEdit ? dialog.editTrimItem() : nullptr;
    const bool inserted = isEdit ? model->editTrimItem(old, clip) : model->appendTrimItem(clip);
    if (!inserted) {
        // The model did not take the clip, so it is deleted here; the old one is still in the list
        // and must not be.
        delete clip;
        return false;
    }
    // The clip it replaced left the list and is ours to delete.
    delete old;
    const QModelIndex index = model->itemIndex(clip, 0);
    m_view->setCurrentItem(index);
    m_view->expand(index);
    return true;
}

bool HostClip::grabFirstRow(const QString &file, int timeoutSeconds)
{
    XqVideoModel *model = m_view->xqVideoModel();
    const QModelIndex first = model ? model->index(0, 0) : QModelIndex();
    XqTrimEditDialog dialog(m_view->window());
    if (!model || !model->isTrimCanPerformed(first) || !dialog.init(first))
        return false;
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    // The waits share one clock, so they draw on one budget of at most 10 seconds. With
    // timeoutSeconds at 4 and 3 seconds spent on the first wait, the rest have 1 second between
    // them.
    const auto waitFor = [&clock, timeoutSeconds](const std::function<bool()> &done) {
        while (!done() && clock.elapsed() < qMin(timeoutSeconds, 10) * 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    auto *viewer = dialog.findChild<BqVideoViewer *>(QStringLiteral("wdgOrgVideo"));
    if (!waitFor([&dialog] { return dialog.isFirstPreviewInitDone(); }))
        return false;
    // The result is ignored: without a frame, or without the viewer, the picture is still taken
    // once the time is up.
    waitFor([viewer] { return viewer && !viewer->currentFrame().isNull(); });
    // Cut at the middle, as a user would: seek there, then Split.
    const int middle
        = int(model->itemByModelIndex(first)->input()->GetMainInput()->mediaInfo.duration / 2);
    // Waits for the preview to report exactly the requested position, so that the split falls on
    // the middle and not where the seek started.
    int position = -1;
    dialog.previewWrapper()->SeekPos(middle);
    waitFor(
        [&] { return dialog.previewWrapper()->GetProgress(&position) >= 0 && position == middle; });
    if (auto *split = dialog.findChild<QToolButton *>(QStringLiteral("btnPieceSplit")))
        split->click();
    // A separate clock, so the dialog gets its half second to repaint after the split even if the
    // shared budget is used up.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool saved = dialog.grab().save(file, "PNG");
    dialog.done(QDialog::Rejected);
    return saved;
}
