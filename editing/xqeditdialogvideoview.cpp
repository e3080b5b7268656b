/*
 * An accepted model is recorded before QTreeView takes it, so videoModel() already returns it
 * while the base class sets itself up.
 */
#include "xqeditdialogvideoview.h"

#include "xqvideomodel.h"

XqEditDialogVideoView::XqEditDialogVideoView(QWidget *parent)
    : QTreeView(parent)
{ }

XqEditDialogVideoView::~XqEditDialogVideoView() = default;

void XqEditDialogVideoView::setModel(QAbstractItemModel *model)
{
    auto *videoModel = qobject_cast<XqVideoModel *>(model);
    if (!videoModel || videoModel == m_model)
        return;
    m_model = videoModel;
    QTreeView::setModel(videoModel);
}
