// The failure list: entries (paths or item texts) with one reason each, as the add-file
// result dialog ("loadError.txt") and the cannot-convert list ("CannotConvert.txt") show
// and export them. Both go through these two functions so that the table and the file
// look the same wherever a list is shown.
#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;

class XqFailureList
{
public:
    // Writes one line per entry: item, a tab, reason (empty when reasons is shorter), a
    // line end; no header. Through XqTextExport: locale encoding, platform line ends, the
    // file replaced whole or left as it was. False when it cannot be written.
    static bool write(const QString &fileName, const QStringList &items,
                      const QStringList &reasons);

    // Fills a two-column table: one row per item, the item and its reason (empty when
    // reasons is shorter), each cell with its own text as tool tip; column 0 gets
    // nameColumnWidth pixels, the last column stretches and the row numbers get at least
    // rowHeaderMinWidth pixels. Header labels stay with the caller (they follow its
    // translation).
    static void fillTable(QTableWidget *table, const QStringList &items, const QStringList &reasons,
                          int nameColumnWidth, int rowHeaderMinWidth);
};
