/*
 * Turns a selection change in the table into one signal that carries the row number of the first
 * selected row.
 */
#include "xqconverttableview.h"

#include <QItemSelectionModel>

XqConvertTableView::XqConvertTableView(QWidget *parent)
    : QTableView(parent)
{ }

XqConvertTableView::~XqConvertTableView() = default;

QModelIndexList XqConvertTableView::selectedItems() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return {};
    return selection->selectedRows(0);
}

void XqConvertTableView::selectionChanged(const QItemSelection &selected,
                                          const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    const QModelIndexList rows = selectedItems();
    // An emptied selection sends no signal. Of several selected rows, the first in the selection
    // model's list is reported.
    if (!rows.isEmpty())
        Q_EMIT selectedItemsChanged(rows.first().row());
}
