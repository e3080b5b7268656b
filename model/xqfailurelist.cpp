/*
 * Pairs items with reasons by position, for a tab-separated text export and for a two-column
 * table. In both, the items set the number of rows and surplus reasons are ignored.
 */
#include "xqfailurelist.h"

#include "xqtextexport.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

bool XqFailureList::write(const QString &fileName, const QStringList &items,
                          const QStringList &reasons)
{
    QStringList lines;
    // Items a and b with the single reason x give two lines: a, tab, x and then b, tab.
    for (int i = 0; i < items.size(); ++i)
        lines << items.at(i) + QLatin1Char('\t') + (i < reasons.size() ? reasons.at(i) : QString());
    return XqTextExport::writeLines(fileName, lines);
}

void XqFailureList::fillTable(QTableWidget *table, const QStringList &items,
                              const QStringList &reasons, int nameColumnWidth,
                              int rowHeaderMinWidth)
{
    const int rows = int(items.size());
    // Also drops the header labels, so the caller sets them after this call.
    table->clear();
    table->setRowCount(rows);
    table->setColumnCount(2);
    // A width set before the column exists is ignored, so the column count comes first.
    table->setColumnWidth(0, nameColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setMinimumWidth(rowHeaderMinWidth);

    for (int row = 0; row < rows; ++row) {
        // A caller that gives fewer reasons than items gets empty reasons
        // rather than a read past the list.
        const QString reason = row < reasons.size() ? reasons.at(row) : QString();
        auto *itemCell = new QTableWidgetItem(items.at(row));
        itemCell->setToolTip(items.at(row));
        auto *reasonCell = new QTableWidgetItem(reason);
        reasonCell->setToolTip(reason);
        table->setItem(row, 0, itemCell);
        table->setItem(row, 1, reasonCell);
    }
}
