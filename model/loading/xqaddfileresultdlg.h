// Lists the entries that an add run refused, with one reason each, and saves that list
// as "loadError.txt" on request, through the failure-list writer and table filler
// (XqFailureList) that the cannot-convert list uses too.
//
// XqVideoModel makes it on the stack of the end of a run when something was refused,
// fills it, runs it modally and destroys it. The dialog keeps copies of both lists. The
// save-file question goes through a replaceable hook so that tests can answer it.
#pragma once

#include <bqdialogbase.h>

#include <QStringList>
#include <functional>

namespace Ui {
class XqAddFileResultDlg;
}

class XqAddFileResultDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqAddFileResultDlg(QWidget *parent = nullptr);
    ~XqAddFileResultDlg() override;

    void setInfoText(const QString &text);
    QString infoText() const;
    // One table row per path; reasons[i] belongs to paths[i].
    void setFailedFiles(const QStringList &paths, const QStringList &reasons);
    QStringList failedFilePaths() const { return failedPaths; }
    QStringList failedFileReasons() const { return failedReasons; }

    // Test seam: when set, asked for the export file name instead of the save-file
    // dialog (parent, caption, proposed name); an empty answer means canceled.
    using SaveFileHook = std::function<QString(QWidget *, const QString &, const QString &)>;
    static void setSaveFileHook(SaveFileHook hook);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onExport();

private:
    void applyHeaderLabels();

    Ui::XqAddFileResultDlg *ui;
    QStringList failedPaths;
    QStringList failedReasons;
    // A text set by setInfoText survives a language change.
    QString m_infoText;
};
