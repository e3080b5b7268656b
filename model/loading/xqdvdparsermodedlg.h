// The DVD loading-mode question: how the disc is to be read.
//
// The product parameter "DVDLoadingModeType" chooses the pair of choices shown: 1 (also when
// absent, 0 or not a number) the navigator and parser modes, 2 the fast and deep modes, 3 the
// navigator and parser modes with the navigator standing for mode 3; any other type shows all
// four choices. setLoadingMode checks the choice of a mode, loadingMode gives the mode of the
// checked choice (1, 2 or 3); isShowAgain is false once "Do not show this message again" is
// ticked. The caller reads both only after an accepted exec().
#pragma once

#include <bqdialogbase.h>

namespace Ui {
class XqDVDParserModeDlg;
}

class XqDVDParserModeDlg : public BqDialogBase
{
    Q_OBJECT
public:
    explicit XqDVDParserModeDlg(QWidget *parent = nullptr);
    ~XqDVDParserModeDlg() override;

    void setLoadingMode(int mode);
    int loadingMode() const;
    bool isShowAgain() const { return m_showAgain; }
    int loadingModeType() const { return m_loadingModeType; }

protected Q_SLOTS:
    void onChkBoxHideClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::XqDVDParserModeDlg *ui;
    int m_loadingModeType = 1;
    bool m_showAgain = true;
};
