// The picture effect page of the edit panels: brightness, contrast, saturation
// and hue (-100 to 100, a slider and a spin box each) and deinterlacing, in the working
// input's effect block.
#pragma once

#include "xqeditpagebinder.h"

class QCheckBox;

class XqEffectPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    struct Controls
    {
        QAbstractSlider *sliderBrightness;
        QSpinBox *spinBrightness;
        QAbstractSlider *sliderContrast;
        QSpinBox *spinContrast;
        QAbstractSlider *sliderSaturation;
        QSpinBox *spinSaturation;
        QAbstractSlider *sliderHue;
        QSpinBox *spinHue;
        QCheckBox *chkDeinterlacing;
    };

    XqEffectPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                       const char *context);
    // Enables or disables the page's controls.
    void setEnabled(bool enabled);

    // Shows the block (levels truncated to whole numbers); the block itself is kept.
    void fill();
    // No effects; deinterlacing as the source is interlaced.
    void reset();

public Q_SLOTS:
    // The controls' values become the block, reach the preview and are announced.
    void onEffectSettingChanged();

private:
    Controls ui;
};
