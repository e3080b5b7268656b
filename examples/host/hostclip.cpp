#include "hostclip.h"

#include "hostproperties.h"

#include <XqVideoEditor>

#include <QPersistentModelIndex>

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
    XqVideoModelItem *old = isEdit ? dialog.editTrimItem() : nullptr;
    const bool inserted = isEdit ? model->editTrimItem(old, clip) : model->appendTrimItem(clip);
    if (!inserted) {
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
