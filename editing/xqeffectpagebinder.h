// The picture effect page of the extended edit panel: brightness, contrast, saturation
// and hue (-100 to 100, a slider and a spin box each) and deinterlacing, in the working
// input's effect block.
#pragma once

#include "xqeditpagebinder.h"

class XqEffectPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    XqEffectPageBinder(Ui::XqVideoEditorEx *ui, XqEditSession *session, QWidget *panel);

    // Shows the block (levels truncated to whole numbers); the block itself is kept.
    void fill();
    // No effects; deinterlacing as the source is interlaced.
    void reset();

public Q_SLOTS:
    // The controls' values become the block, reach the preview and are announced.
    void onEffectSettingChanged();
};
