// Asks, once per conversion run, whether DVD titles whose chapters are all
// checked convert as whole titles or as their chapters.
//
// The model's conversion preparation constructs it, presets the choice with
// setOnlyTitleOut, runs exec() (1 for OK, 0 otherwise) and, after OK, reads
// isOnlyTitleOut and isShowAgain and stores them in its application
// parameters; the dialog keeps the last answers read.
#pragma once

#include <bqdialogbase.h>

namespace Ui {
class XqDVDOnlyTitleConvertDlg;
}

class XqDVDOnlyTitleConvertDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqDVDOnlyTitleConvertDlg(QWidget *parent = nullptr);
    ~XqDVDOnlyTitleConvertDlg() override;

    void setOnlyTitleOut(bool onlyTitle);
    // Whether "Only convert Title(s)" is selected.
    bool isOnlyTitleOut();
    // False when "Do not show this message again" is checked.
    bool isShowAgain();

private:
    Ui::XqDVDOnlyTitleConvertDlg *ui;
    bool m_onlyTitleOut = true;
    bool m_showAgain = true;
};
