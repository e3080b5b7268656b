/*
 * Wraps a generated form in a frame and translates it again when the language changes; the player
 * connects its controls through form().
 */
#include "xqvideocontrolbar.h"

#include "ui_xqvideocontrolbar.h"

#include <QEvent>

XqVideoControlBar::XqVideoControlBar(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoControlBar)
{
    ui->setupUi(this);
}

XqVideoControlBar::~XqVideoControlBar()
{
    delete ui;
}

void XqVideoControlBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QFrame::changeEvent(event);
}
