// The modal progress dialog of an add run.
//
// XqVideoModel makes it on the stack of its run: first on the scanning page while the
// entries are counted, then on the per-file page with the file in progress, its result
// and a progress bar. Cancel, Escape and the window's close control do not close it:
// each counts as a cancel request (userCancelProcess()); the model accepts the dialog
// when the loader has finished. The bar shows at least a floor of 4 % of a long run as
// soon as the first item arrives.
#pragma once

#include <bqdialogbase.h>

#include <QString>

namespace Ui {
class XqAddFileProcessingDlg;
}

class XqAddFileProcessingDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqAddFileProcessingDlg(QWidget *parent = nullptr);
    ~XqAddFileProcessingDlg() override;

    // "Result:%1" with the text.
    void setProcessResult(const QString &text);
    bool isUserCanceled() const { return canceled; }
    void setProcessMaximum(int maximum);
    void setProcessValue(int value);
    // The scanning page when true, the per-file page when false.
    void setScanMode(bool scanning);

    // Read-only views for the model's tests and derived models.
    int progressFloor() const { return m_progressFloor; }
    int processValue() const;
    int processMaximum() const;
    QString processingText() const;
    QString processResultText() const;
    bool isScanMode() const;

public Q_SLOTS:
    // "Processing:%1" with the path, elided on the right to the label's width.
    void setProcessingFilePath(QString strFilePath);
    void reject() override;

Q_SIGNALS:
    void userCancelProcess();

protected Q_SLOTS:
    void onBtnCancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void requestCancel();

    Ui::XqAddFileProcessingDlg *ui;
    bool canceled = false;
    int m_progressFloor = 0;
    // Full texts behind the elided label, kept for re-elision and for tests.
    QString m_processingPath;
    QString m_processResult;
};
