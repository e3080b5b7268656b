// The output volume page of the extended edit panel: a percentage from 0 to 200 (a
// slider and a spin box) kept in the working input as 256 per 100 %.
#pragma once

#include "xqeditpagebinder.h"

class XqAudioPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    XqAudioPageBinder(Ui::XqVideoEditorEx *ui, XqEditSession *session, QWidget *panel);

    // Shows the volume as a whole percentage (rounded down); the volume itself is kept.
    void fill();
    // 100 %.
    void reset();

public Q_SLOTS:
    void onAudioSettingChanged();
};
