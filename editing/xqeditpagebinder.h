// Base of the page binders of the extended edit panel: one binder per page ties the
// page's controls (from the panel's form) to the edit session.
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

namespace Ui {
class XqVideoEditorEx;
}

class XqEditPageBinder : public QObject
{
    Q_OBJECT
public:
    XqEditPageBinder(Ui::XqVideoEditorEx *ui, XqEditSession *session, QWidget *panel);

    // The page's guard is held.
    bool isGuarded() const { return m_guard; }

    // The panel's texts, translated in the panel's context.
    static QString panelText(const char *text);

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
    // Writes a value into a control under the guard.
    void setQuietly(QAbstractSlider *slider, int value);
    void setQuietly(QSpinBox *spin, int value);

    Ui::XqVideoEditorEx *ui;
    XqEditSession *m_session;
    QWidget *m_panel;

private:
    bool m_guard = false;
};
