#include "hostkitstyle.h"

#include <QFrame>

namespace Hostkit {
void customStyleNoEtchWin8(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *frame = qobject_cast<QFrame *>(widget)) {
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
    }
    widget->setAttribute(Qt::WA_StyledBackground, true);
}
} // namespace Hostkit
