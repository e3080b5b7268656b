/*
 * Connects a set of sliders, spin boxes and a check box with the effect block of the session's
 * working input, in both directions. fill() copies the block into the controls under a guard;
 * onEffectSettingChanged() copies the controls back, then pushes the result to a running preview
 * and announces it. Any single change rewrites the whole block, so the controls must have been
 * filled from the current input before the handler runs unguarded.
 */
#include "xqeffectpagebinder.h"

#include "xqeditsession.h"

#include <ciinput.h>

#include <QAbstractSlider>
#include <QCheckBox>
#include <QSpinBox>

XqEffectPageBinder::XqEffectPageBinder(const Controls &controls, XqEditSession *session,
                                       QWidget *panel, const char *context)
    : XqEditPageBinder(session, panel, context)
    , ui(controls)
{
    const auto apply = [this] { onEffectSettingChanged(); };
    pairSliderAndSpin(ui.sliderBrightness, ui.spinBrightness, apply);
    pairSliderAndSpin(ui.sliderContrast, ui.spinContrast, apply);
    pairSliderAndSpin(ui.sliderSaturation, ui.spinSaturation, apply);
    pairSliderAndSpin(ui.sliderHue, ui.spinHue, apply);
    connect(ui.chkDeinterlacing, &QCheckBox::stateChanged, this,
            &XqEffectPageBinder::onEffectSettingChanged);
}

void XqEffectPageBinder::fill()
{
    // Setting a control can fire its change signal. Unguarded, the first one would write the block
    // back while the other controls still show the previous input's values.
    Guard guard(this);
    const CIEffectV &effect = m_session->input()->effectV;
    const auto show = [](QAbstractSlider *slider, QSpinBox *spin, double value) {
        // The cast cuts towards zero: 12.9 shows as 12 and -12.9 as -12. The block keeps its
        // fraction until the next unguarded change writes the whole numbers back.
        slider->setValue(int(value));
        spin->setValue(int(value));
    };
    show(ui.sliderBrightness, ui.spinBrightness, effect.brightness);
    show(ui.sliderContrast, ui.spinContrast, effect.contrast);
    show(ui.sliderSaturation, ui.spinSaturation, effect.saturation);
    show(ui.sliderHue, ui.spinHue, effect.hue);
    ui.chkDeinterlacing->setChecked(effect.deinterlace != 0);
}

void XqEffectPageBinder::reset()
{
    m_session->resetEffect();
    fill();
    // The guard of fill() has ended by now, so this one call stores, previews and announces the
    // defaults once, not once per control.
    onEffectSettingChanged();
}

void XqEffectPageBinder::onEffectSettingChanged()
{
    if (isGuarded())
        return;
    CIEffectV &effect = m_session->input()->effectV;
    effect.brightness = ui.sliderBrightness->value();
    effect.contrast = ui.sliderContrast->value();
    effect.saturation = ui.sliderSaturation->value();
    effect.hue = ui.sliderHue->value();
    effect.deinterlace = ui.chkDeinterlacing->isChecked() ? 1 : 0;
    m_session->pushEffect();
    m_session->changed();
}

void XqEffectPageBinder::setEnabled(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui.sliderBrightness), static_cast<QWidget *>(ui.spinBrightness),
          static_cast<QWidget *>(ui.sliderContrast), static_cast<QWidget *>(ui.spinContrast),
          static_cast<QWidget *>(ui.sliderSaturation), static_cast<QWidget *>(ui.spinSaturation),
          static_cast<QWidget *>(ui.sliderHue), static_cast<QWidget *>(ui.spinHue),
          static_cast<QWidget *>(ui.chkDeinterlacing)})
        control->setEnabled(enabled);
}
