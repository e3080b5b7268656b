/*
 * Wraps the form that holds one job's converter widget; the page owns the form and hands out a
 * pointer to that widget.
 */
#include "xqvideoconverterpagewidget.h"

#include "ui_xqvideoconverterpagewidget.h"
#include "xqvideoconverter.h"

XqVideoConverterPageWidget::XqVideoConverterPageWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::XqVideoConverterPageWidget)
{
    ui->setupUi(this);
}

XqVideoConverterPageWidget::~XqVideoConverterPageWidget()
{
    delete ui;
}

XqVideoConverter *XqVideoConverterPageWidget::converter() const
{
    return ui->XqVideoConveter;
}
