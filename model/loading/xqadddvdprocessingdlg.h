// The modal progress dialog of a disc load (DVD, and Blu-ray in its own look).
//
// The model makes it on the stack of its load call, shows it modally and has the loader's
// finished() accept it: that is the only way it ends. Cancel, Escape and the window's close
// control only raise the canceled flag and send userCanceled(), which the model connects to
// the loader's cancel slot; Cancel and Escape send it on every press, the close control only
// while the flag is still clear. The DVD look shows the progress text over a waiting bar; the
// Blu-ray look (setBDMode) shows an animation and a hint instead, the animation being the file
// that the winMacGif property names (set from outside, by a style sheet rule).
#pragma once

#include <bqdialogbase.h>

#include <QString>

class QMovie;

namespace Ui {
class XqAddDVDProcessingDlg;
}

class XqAddDVDProcessingDlg : public BqDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString winMacGif READ winMacGif WRITE setWinMacGif)
public:
    explicit XqAddDVDProcessingDlg(QWidget *parent = nullptr);
    ~XqAddDVDProcessingDlg() override;

    QString winMacGif() const { return m_winMacGif; }
    void setWinMacGif(const QString &file) { m_winMacGif = file; }

    bool isUserCanceled() const { return canceled; }
    // The progress text shown (for tests and derived models).
    QString processingInfo() const;

public Q_SLOTS:
    void setAddDVDProcessingInfo(QString strInfo);
    void setUserCanceled(bool bUserCanceled);
    void reject() override;
    void setBDMode();

Q_SIGNALS:
    void userCanceled();

private Q_SLOTS:
    void onBtnCancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void requestCancel();

    Ui::XqAddDVDProcessingDlg *ui;
    bool canceled = false;
    QMovie *movie = nullptr;
    QString m_winMacGif;
    // The last progress text, shown again after a language change.
    QString m_info;
};
