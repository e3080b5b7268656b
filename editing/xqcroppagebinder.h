// The crop and zoom page of the extended edit panel: the kept rectangle of the source
// picture (spin boxes, a drag on the source viewer, the arrow keys), whether and how its
// aspect ratio is kept, and how the kept picture fills the output frame.
//
// The rectangle never leaves the source picture and is at least 16 x 16: a typed value
// that would leave it is replaced by the largest one that fits, and a move the source
// viewer refuses puts the spin box back.
#pragma once

#include "xqeditpagebinder.h"

#include <QRect>

class XqCropPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    static constexpr int MinimumSize = 16;

    XqCropPageBinder(Ui::XqVideoEditorEx *ui, XqEditSession *session, QWidget *panel);

    // (Re)fills the zoom and aspect modes in the panel's language, keeping the choices.
    void fillComboBoxes();
    void fill();
    void reset();
    // The source viewer keeps the ratio the settings name; init: the rectangle is left as
    // it is (a fill or reset), else it is fitted to the ratio.
    void onProcKeepAspectRatio(bool init);
    // An arrow key pressed on the source viewer moves the rectangle by one pixel.
    void moveByKey(int key);

public Q_SLOTS:
    void onSpinCropLeftChanged(int value);
    void onSpinCropTopChanged(int value);
    void onSpinCropWidthChanged(int value);
    void onSpinCropHeightChanged(int value);
    void onZoomModeCurrendIndexChanged(int index);
    void onKeepAspectRatioStateChanged(int state);
    void onAspectRatioModeCurrentIndexChanged(int index);
    void onOrgVideoFocusRectChanged(const QRect &rect);
    void onCropSettingChanged();

private:
    void showRect();
    bool canEdit() const;
    QSize source() const;
};
