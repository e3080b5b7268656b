#include "xqeditpagebinder.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QSpinBox>

XqEditPageBinder::XqEditPageBinder(Ui::XqVideoEditorEx *form, XqEditSession *session,
                                   QWidget *panel)
    : QObject(panel)
    , ui(form)
    , m_session(session)
    , m_panel(panel)
{ }

QString XqEditPageBinder::panelText(const char *text)
{
    return QCoreApplication::translate("XqVideoEditorEx", text);
}

void XqEditPageBinder::pairSliderAndSpin(QAbstractSlider *slider, QSpinBox *spin,
                                         std::function<void()> apply)
{
    connect(slider, &QAbstractSlider::valueChanged, this, [this, spin, apply](int value) {
        if (isGuarded())
            return;
        setQuietly(spin, value);
        apply();
    });
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this, slider, apply](int value) {
                if (isGuarded())
                    return;
                setQuietly(slider, value);
                apply();
            });
}

void XqEditPageBinder::setQuietly(QAbstractSlider *slider, int value)
{
    Guard guard(this);
    slider->setValue(value);
}

void XqEditPageBinder::setQuietly(QSpinBox *spin, int value)
{
    Guard guard(this);
    spin->setValue(value);
}
