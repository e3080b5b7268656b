// Lists items with one reason each and exports the list as a text file.
//
// The model shows it for the items that cannot be converted and, re-titled,
// for those whose profile could not be set: the caller constructs it, fills
// it with setFiles, runs exec() and destroys it. The dialog keeps copies of
// both lists. "Export" writes the rows as tab-separated lines
// (writeFailureList) to a file the user names; the file dialog goes through
// a replaceable hook so that tests can answer it.
#pragma once

#include <bqdialogbase.h>

#include <QStringList>
#include <functional>

class QTableWidget;

namespace Ui {
class XqFileCannotConvertDlg;
}

class XqFileCannotConvertDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqFileCannotConvertDlg(QWidget *parent = nullptr);
    ~XqFileCannotConvertDlg() override;

    // Replaces the text above the table.
    void setInfoText(const QString &text);
    // One row per item; reasons[i] belongs to items[i].
    void setFiles(const QStringList &items, const QStringList &reasons);

    // Writes one line per entry: item, a tab, reason, a line end; no header.
    // Through XqTextExport: locale encoding, platform line ends, the file
    // replaced whole or left as it was. False when it cannot be written.
    // The add-file result dialog writes its "loadError.txt" through it too.
    static bool writeFailureList(const QString &fileName, const QStringList &items,
                                 const QStringList &reasons);

    // Fills a two-column failure table: one row per item, the item and its reason
    // (empty when reasons is shorter), each cell with its own text as tool tip;
    // column 0 gets nameColumnWidth pixels, the last column stretches and the row
    // numbers get at least rowHeaderMinWidth pixels. Header labels stay with the
    // caller (they follow its translation). Shared with the add-file result dialog.
    static void fillFailureTable(QTableWidget *table, const QStringList &items,
                                 const QStringList &reasons, int nameColumnWidth,
                                 int rowHeaderMinWidth);

    // Test seam: when set, asked for the export file name instead of the
    // save-file dialog (parent, caption, proposed name); empty means cancelled.
    using SaveFileHook = std::function<QString(QWidget *, const QString &, const QString &)>;
    static void setSaveFileHook(SaveFileHook hook);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onExport();

private:
    void applyHeaderLabels();

    Ui::XqFileCannotConvertDlg *ui;
    QStringList m_items;
    QStringList m_reasons;
};
