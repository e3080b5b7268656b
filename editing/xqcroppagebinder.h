// The crop and zoom page of the edit panels: the kept rectangle of the source picture
// (spin boxes, a drag on the source viewer, the arrow keys), whether and how its aspect
// ratio is kept, and how the kept picture fills the output frame.
//
// The rectangle never leaves the source picture and is at least the page's minimum size
// (16 x 16 on the extended panel, 32 x 24 on the simple one): a typed value that would
// leave it is replaced by the largest one that fits, and a move the source viewer refuses
// puts the spin box back.
#pragma once

#include "xqeditpagebinder.h"

#include <QRect>
#include <QSize>

class BqVideoOperationViewer;
class QCheckBox;
class QComboBox;
class QSpinBox;

class XqCropPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    struct Controls
    {
        QSpinBox *spinCropLeft;
        QSpinBox *spinCropTop;
        QSpinBox *spinCropWidth;
        QSpinBox *spinCropHeight;
        QComboBox *cmbZoomMode;
        QCheckBox *chkKeepAspectRatio;
        QComboBox *cmbAspectRatioMode;
        BqVideoOperationViewer *viewer; // the source viewer, whose focus rectangle is the crop
        QSize minimumSize; // of the rectangle
    };

    XqCropPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                     const char *context);

    QSize minimumSize() const { return ui.minimumSize; }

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
    // One axis of the rectangle: the left and width (the other side: the height), or the
    // top and height (the width).
    struct Axis
    {
        int &position;
        int &size;
        int &otherSize;
        int extent; // of the source picture
        int minimum;
        QSpinBox *positionSpin;
        QSpinBox *sizeSpin;
        QSpinBox *otherSizeSpin;
        void (BqVideoOperationViewer::*moveViewer)(int);
        void (BqVideoOperationViewer::*resizeViewer)(int);
        int (QRect::*rectPosition)() const;
        int (QRect::*rectSize)() const;
        int (QRect::*rectOtherSize)() const;
    };
    Axis axis(bool horizontal);
    // A typed position or size: kept inside the picture and at least the minimum size,
    // then taken as the source viewer takes it.
    void moveAlong(const Axis &axis, int value);
    void resizeAlong(const Axis &axis, int value);
    void showRect();
    bool canEdit() const;
    QSize source() const;

    Controls ui;
};
