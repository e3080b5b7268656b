/*
 * Connects a volume slider and spin box with the working input: fill shows the stored volume, and
 * a change is stored, pushed and announced.
 */
#include "xqaudiopagebinder.h"

#include "xqeditsession.h"

#include <ciinput.h>

#include <QAbstractSlider>
#include <QSpinBox>

XqAudioPageBinder::XqAudioPageBinder(const Controls &controls, XqEditSession *session,
                                     QWidget *panel, const char *context)
    : XqEditPageBinder(session, panel, context)
    , ui(controls)
{
    pairSliderAndSpin(ui.outputVolume, ui.spinOutputVolume, [this] { onAudioSettingChanged(); });
}

void XqAudioPageBinder::fill()
{
    Guard guard(this);
    const int percent = XqEditSession::volumePercent(m_session->input()->effectA.volume);
    ui.outputVolume->setValue(percent);
    ui.spinOutputVolume->setValue(percent);
}

void XqAudioPageBinder::reset()
{
    {
        // The inner block ends the guard before onAudioSettingChanged is called, which would
        // otherwise return without storing the 100 percent.
        Guard guard(this);
        ui.outputVolume->setValue(100);
        ui.spinOutputVolume->setValue(100);
    }
    onAudioSettingChanged();
}

void XqAudioPageBinder::onAudioSettingChanged()
{
    if (isGuarded())
        return;
    m_session->setVolumePercent(ui.outputVolume->value());
    m_session->pushVolume();
    m_session->changed();
}
