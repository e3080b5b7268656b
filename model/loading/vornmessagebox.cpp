/*
 * Fills a generated form and keeps its icon in place when the language changes.
 */
#include "vornmessagebox.h"

#include "ui_vornmessagebox.h"

#include <bqresourcemgr.h>

#include <QEvent>

vornMessageBox::vornMessageBox(QWidget *parent)
    : BqDialogBase(parent)
    , ui(new Ui::vornMessageBox)
{
    ui->setupUi(this);
    postCreateDerivedDialog(true, false, nullptr);
}

vornMessageBox::~vornMessageBox()
{
    delete ui;
}

void vornMessageBox::setIcon(const QIcon &icon)
{
    m_icon = icon;
    // A zoom of 1.3 gives 41.6, cut to 41.
    const int side = int(32 * BqResourceMgr::getZoomDPI());
    ui->lblIcon->setPixmap(icon.pixmap(QSize(side, side), QIcon::Normal, QIcon::Off));
}

void vornMessageBox::changeEvent(QEvent *event)
{
    BqDialogBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Must follow retranslateUi, which would otherwise undo it; a box without an icon is left
        // alone.
        if (!m_icon.isNull())
            setIcon(m_icon);
    }
}
