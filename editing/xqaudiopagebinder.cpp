#include "xqaudiopagebinder.h"

#include "ui_xqvideoeditorex.h"
#include "xqeditsession.h"

#include <ciinput.h>

XqAudioPageBinder::XqAudioPageBinder(Ui::XqVideoEditorEx *form, XqEditSession *session,
                                     QWidget *panel)
    : XqEditPageBinder(form, session, panel)
{
    pairSliderAndSpin(ui->outputVolume, ui->spinOutputVolume, [this] { onAudioSettingChanged(); });
}

void XqAudioPageBinder::fill()
{
    Guard guard(this);
    const int percent = XqEditSession::volumePercent(m_session->input()->effectA.volume);
    ui->outputVolume->setValue(percent);
    ui->spinOutputVolume->setValue(percent);
}

void XqAudioPageBinder::reset()
{
    {
        Guard guard(this);
        ui->outputVolume->setValue(100);
        ui->spinOutputVolume->setValue(100);
    }
    onAudioSettingChanged();
}

void XqAudioPageBinder::onAudioSettingChanged()
{
    if (isGuarded())
        return;
    m_session->setVolumePercent(ui->outputVolume->value());
    m_session->pushVolume();
    m_session->changed();
}
