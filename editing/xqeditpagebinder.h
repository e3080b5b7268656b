// Base of the page binders of the edit panels: one binder per page ties the page's
// controls (from the panel's form) to the edit session. The extended panel and the simple
// panel edit their common pages (crop, watermark, picture effects, volume) through the same
// binders; each binder is given the controls it works on.
//
// A binder fills its controls from the session's working copies, turns every user change
// into a change of those copies (pushed to a running preview and announced by the
// session), and resets its page on Restore Defaults. While a binder writes its own
// controls it holds its page's guard, so that the controls' change signals, which come
// back into its handlers, are ignored. The binder belongs to the panel; the form and the
// session outlive it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractSlider;
class QSpinBox;
class QWidget;
class XqEditSession;

class XqEditPageBinder : public QObject
{
    Q_OBJECT
public:
    // context: the translation context of the panel's texts (its class name).
    XqEditPageBinder(XqEditSession *session, QWidget *panel, const char *context);

    // The page's guard is held.
    bool isGuarded() const { return m_guard; }

    // The panel's texts, translated in the panel's context.
    QString panelText(const char *text) const;

protected:
    // Holds the page's guard while it lives (nested holds keep it).
    class Guard
    {
    public:
        explicit Guard(XqEditPageBinder *binder)
            : m_binder(binder)
            , m_was(binder->m_guard)
        {
            binder->m_guard = true;
        }
        ~Guard() { m_binder->m_guard = m_was; }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        XqEditPageBinder *m_binder;
        bool m_was;
    };

    // A slider and its spin box move in step: a change of either sets the other under
    // the guard and then applies the page once (nothing while the guard is held).
    void pairSliderAndSpin(QAbstractSlider *slider, QSpinBox *spin, std::function<void()> apply);
    // The arrow keys step the horizontal and the vertical spin box by one (the change then
    // goes through the spin boxes' own handlers); other keys do nothing.
    static void stepByArrowKey(int key, QSpinBox *horizontal, QSpinBox *vertical);
    // Writes a value into a control under the guard.
    void setQuietly(QAbstractSlider *slider, int value);
    void setQuietly(QSpinBox *spin, int value);

    XqEditSession *m_session;
    QWidget *m_panel;
    const char *m_context;

private:
    bool m_guard = false;
};
