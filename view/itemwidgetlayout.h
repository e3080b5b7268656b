// Small layout pieces shared by the row builder and the row cells: a frame without
// border or shadow and the stretching spacers that push cells apart.
//
// Each returns a new object; the parent widget or the layout it is handed to owns it.
#pragma once

#include <QFrame>
#include <QSizePolicy>
#include <QSpacerItem>

namespace ItemWidgetLayout {

inline QFrame *plainFrame(QWidget *parent = nullptr)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    return frame;
}

inline QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

inline QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace ItemWidgetLayout
