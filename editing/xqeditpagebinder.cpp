/*
 * Keeps paired controls equal without feedback: a user's change arrives by one control's signal,
 * the partner is written under the guard, and the partner's own signal then returns early. The
 * guard is released before apply() runs, so apply() works on an unguarded page.
 */
#include "xqeditpagebinder.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QSpinBox>

XqEditPageBinder::XqEditPageBinder(XqEditSession *session, QWidget *panel, const char *context)
    : QObject(panel)
    , m_session(session)
    , m_panel(panel)
    , m_context(context)
{ }

QString XqEditPageBinder::panelText(const char *text) const
{
    return QCoreApplication::translate(m_context, text);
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

void XqEditPageBinder::stepByArrowKey(int key, QSpinBox *horizontal, QSpinBox *vertical)
{
    switch (key) {
    // QSpinBox clamps to its range, so a key pressed at a limit changes nothing and no
    // valueChanged follows.
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - 1);
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + 1);
        break;
    // Up subtracts because vertical positions count downwards from the top edge.
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - 1);
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + 1);
        break;
    default:
        break;
    }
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
