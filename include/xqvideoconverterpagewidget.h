// The page the conversion manager shows for one job record: a plain widget holding the
// record's job widget (XqVideoConverter). Deleting the page deletes its job widget.
#pragma once

#include "xqvideoeditor_export.h"

#include <QWidget>

class XqVideoConverter;

namespace Ui {
class XqVideoConverterPageWidget;
}

class XQVIDEOEDITOR_EXPORT XqVideoConverterPageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit XqVideoConverterPageWidget(QWidget *parent = nullptr);
    ~XqVideoConverterPageWidget() override;

    XqVideoConverter *converter() const;

private:
    Ui::XqVideoConverterPageWidget *ui;
};
