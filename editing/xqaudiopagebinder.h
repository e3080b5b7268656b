// The output volume of the edit panels (a page of the extended panel, a row of the simple
// panel's effect page): a percentage from 0 to 200 (a
// slider and a spin box) kept in the working input as 256 per 100 %.
#pragma once

#include "xqeditpagebinder.h"

class XqAudioPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    struct Controls
    {
        QAbstractSlider *outputVolume;
        QSpinBox *spinOutputVolume;
    };

    XqAudioPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                      const char *context);

    // Shows the volume as a whole percentage (rounded down); the volume itself is kept.
    void fill();
    // 100 %.
    void reset();

public Q_SLOTS:
    void onAudioSettingChanged();

private:
    Controls ui;
};
