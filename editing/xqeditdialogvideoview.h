// The edit dialog's list of items: a plain tree over the media list (no row widgets), of
// which the dialog shows only the name column, painted by XqVideoEditItemDelegate.
//
// It shows one XqVideoModel and keeps it: setModel() takes a model only when it is an
// XqVideoModel other than the one it already shows, and ignores anything else.
#pragma once

#include <QPointer>
#include <QTreeView>

class XqVideoModel;

class XqEditDialogVideoView : public QTreeView
{
    Q_OBJECT
public:
    explicit XqEditDialogVideoView(QWidget *parent = nullptr);
    ~XqEditDialogVideoView() override;

    void setModel(QAbstractItemModel *model) override;
    // The model shown; null before the first or after it was deleted.
    XqVideoModel *videoModel() const { return m_model.data(); }

private:
    QPointer<XqVideoModel> m_model;
};
