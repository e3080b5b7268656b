// The 3D output page of the extended edit panel: whether the output is 3D, an anaglyph
// kind or a split-screen layout, the depth (1 to 50, only for a 2D source) and the
// exchange of the left and right views, in the working input's 3D block and its
// input-control bit.
#pragma once

#include "xqeditpagebinder.h"

class QButtonGroup;
class QComboBox;

namespace Ui {
class XqVideoEditorEx;
}

class Xq3DPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    Xq3DPageBinder(Ui::XqVideoEditorEx *ui, XqEditSession *session, QWidget *panel);

    // (Re)fills the anaglyph kinds in the panel's language, keeping the chosen one.
    void fillComboBoxes();
    void setDepthAdjustable(bool adjustable) { m_depthAdjustable = adjustable; }
    // Shows a type, depth and switch; a type of 0 or below shows the defaults (split
    // screen, side by side at half width, depth 5, the full-colour red/cyan anaglyph)
    // with 3D off.
    void set3DSettings(int type, int depth, bool swap);
    // The type the controls choose (0 with 3D off), with its depth and switch.
    int get3DSettings(int &depth, bool &swap) const;
    void update3DUsability();
    // Shows the working input's 3D block.
    void fill();
    // The 3D output of the item's profile; nothing without one.
    void reset();

Q_SIGNALS:
    // The 3D output changed: the panel's output sizes and layout follow.
    void outputLayoutChanged();

public Q_SLOTS:
    void on3DSettingChanged();

private:
    void onTypeControlChanged();
    void selectAnaglyph(int type);

    Ui::XqVideoEditorEx *ui;
    QButtonGroup *m_kindGroup = nullptr;
    QButtonGroup *m_splitGroup = nullptr;
    bool m_depthAdjustable = true;
};
