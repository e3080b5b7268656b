// The box shown when a Blu-ray disc could not be loaded: what the user can try, and an offer
// to contact support. exec() gives 1 for "Contact Us", 0 for Cancel or closing; the caller
// titles the box and gives it its icon.
#pragma once

#include <bqdialogbase.h>

#include <QIcon>

namespace Ui {
class vornMessageBox;
}

class vornMessageBox : public BqDialogBase
{
    Q_OBJECT
public:
    explicit vornMessageBox(QWidget *parent = nullptr);
    ~vornMessageBox() override;

    // The icon at 32 pixels times the zoom factor, truncated.
    void setIcon(const QIcon &icon);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::vornMessageBox *ui;
    // Kept for a language change, which empties the icon label.
    QIcon m_icon;
};
