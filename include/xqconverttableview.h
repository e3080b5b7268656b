// A table view for the host's list of conversion jobs that reports the first
// wholly selected row whenever its selection changes. The host owns the view
// and its model; the view keeps no state of its own.
#pragma once

#include "xqvideoeditor_export.h"

#include <QModelIndexList>
#include <QTableView>

class XQVIDEOEDITOR_EXPORT XqConvertTableView : public QTableView
{
    Q_OBJECT
public:
    explicit XqConvertTableView(QWidget *parent = nullptr);
    ~XqConvertTableView() override;

    // The rows the selection model reports as wholly selected (column 0), in
    // its order; empty without a selection model.
    QModelIndexList selectedItems() const;

Q_SIGNALS:
    // The row of the first entry of selectedItems(); not emitted for an empty selection.
    void selectedItemsChanged(int row);

protected:
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
};
