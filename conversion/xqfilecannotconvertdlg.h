// Lists items with one reason each and exports the list as a text file.
//
// The model shows it for the items that cannot be converted and, re-titled,
// for those whose profile could not be set, through the failure-list hook of
// XqConversionPrompts that this layer registers: the hook constructs it, fills
// it with setFiles, runs exec() and destroys it. The dialog keeps copies of
// both lists. "Export" writes the rows as tab-separated lines
// (XqFailureList::write) to a file the user names; the file dialog goes
// through a replaceable hook so that tests can answer it.
#pragma once

#include <bqdialogbase.h>

#include <QStringList>
#include <functional>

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
