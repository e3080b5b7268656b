// The control bar of the preview player's full-screen viewer: a seeking bar above the play,
// pause, step, stop, sound and snapshot buttons and the restore button.
//
// The bar builds its designer form and re-applies the form's texts when the language changes;
// it has no signals or slots of its own: the player (XqVideoPlayer) owns it, sets up its
// widgets and connects them to its own slots.
#pragma once

#include "xqvideoeditor_export.h"

#include <QFrame>

namespace Ui {
class XqVideoControlBar;
}

class XQVIDEOEDITOR_EXPORT XqVideoControlBar : public QFrame
{
    Q_OBJECT
public:
    explicit XqVideoControlBar(QWidget *parent = nullptr);
    ~XqVideoControlBar() override;

    // The form's widgets, for the player.
    Ui::XqVideoControlBar *form() const { return ui; }

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::XqVideoControlBar *ui;
};
