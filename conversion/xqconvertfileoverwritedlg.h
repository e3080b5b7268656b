// Asks whether an existing output file is replaced.
//
// The output item's conversion preparation constructs it on its stack, sets
// the message, runs exec() and keeps the run-wide answer itself; the dialog
// only answers one of the standard-button values below (0 when closed some
// other way, which callers take as Cancel). "Apply to followings" turns Yes
// into YesToAll and No into NoToAll; the host hides it with the application
// parameter "Edit/OverwriteDlgShowApplyToFollowing".
#pragma once

#include <bqdialogbase.h>

#include <QDialogButtonBox>

class QAbstractButton;
namespace Ui {
class XqConvertFileOverwriteDlg;
}

class XqConvertFileOverwriteDlg : public BqDialogBase
{
    Q_OBJECT
public:
    enum Answer {
        Yes = QDialogButtonBox::Yes, // 0x4000
        YesToAll = QDialogButtonBox::YesToAll, // 0x8000
        No = QDialogButtonBox::No, // 0x10000
        NoToAll = QDialogButtonBox::NoToAll, // 0x20000
        Cancel = QDialogButtonBox::Cancel // 0x400000
    };

    explicit XqConvertFileOverwriteDlg(QWidget *parent = nullptr);
    ~XqConvertFileOverwriteDlg() override;

    // The whole question, file path included.
    void setMessage(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onButtonBoxClicked(QAbstractButton *button);
    void onBtnYesClicked();
    void onBtnNoClicked();
    void onBtnCancelClicked();

private:
    Ui::XqConvertFileOverwriteDlg *ui;
};
