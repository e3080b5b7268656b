// The watermark page of the edit panels: a text mark (the text, its font and
// colour, rendered into the session's text picture) or a picture mark (a picture file),
// its rectangle in output pixels (spin boxes, a drag on the output viewer, the arrow
// keys) and its transparency.
//
// The rectangle never leaves the output frame: a spin value that would leave it puts
// the spin box back. A picture that is missing, not a picture, too large or whose path
// does not fit the record is refused with a message, and the page keeps the last valid
// state; a cancelled font, colour or file dialog, or a choice equal to the current one,
// changes nothing. An empty text paints nothing and names no file.
#pragma once

#include "xqeditpagebinder.h"

#include <QRect>

class BqVideoOperationViewer;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class XqWatermarkPageBinder : public XqEditPageBinder
{
    Q_OBJECT
public:
    struct Controls
    {
        BqVideoOperationViewer *viewer; // the output viewer, whose focus rectangle is the mark
        QCheckBox *chkWatermarkEnable;
        QRadioButton *radioWatermarkText;
        QRadioButton *radioWatermarkPic;
        QLineEdit *edtWatermarkText;
        QLineEdit *edtWatermarkPic;
        QToolButton *btnWatermarkTextFont;
        QToolButton *btnWatermarkTextColor;
        QToolButton *btnWatermarkPicSel;
        QSpinBox *spinWatermarkLeft;
        QSpinBox *spinWatermarkTop;
        QSpinBox *spinWatermarkWidth;
        QSpinBox *spinWatermarkHeight;
        QSpinBox *spinWatermarkTransparent;
    };

    XqWatermarkPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                          const char *context);

    // The rectangles each mode had when the user left it are forgotten (on binding).
    void forgetModeRects();
    void fill();
    void reset();
    void updateWatermarkUsability();
    // An arrow key pressed on the output viewer moves the rectangle by one pixel.
    void moveByKey(int key);

    // The picture file filters of the file dialog.
    QString pictureFilters() const;

public Q_SLOTS:
    void onWatermarkSettingChanged();
    void onChkWatermarkEnableStateChanged(int state);
    void onOutVideoFocusRectChanged(const QRect &rect);
    void onRadioWatermarkTextToggled(bool checked);
    void onRadioWatermarkPicToggled(bool checked);
    void onEdtWatermarkTextEdited(const QString &text);
    void onBtnWatermarkTextFontClicked();
    void onBtnWatermarkTextColorClicked();
    void onBtnWatermarkPicSelClicked();
    void onSpinWatermarkLeftChanged(int value);
    void onSpinWatermarkTopChanged(int value);
    void onSpinWatermarkWidthChanged(int value);
    void onSpinWatermarkHeightChanged(int value);
    void onSpinWatermarkTransparentChanged(int value);

private:
    // A typed side of the rectangle: taken when the rectangle stays inside the output frame
    // along that axis (across is the other side on it), else the spin box shows the side
    // again.
    void takeSide(int value, int &side, int across, int limit, QSpinBox *spin,
                  void (BqVideoOperationViewer::*moveViewer)(int));
    void genTextMarkPicture();
    void fitWatermarkToPicture();
    // The block's size changed by the page: the viewer and the spin boxes follow.
    void showMarkSize();
    QRect spinRect() const;
    void restoreModeRect(const QRect &saved);

    Controls ui;
    // While a colour change or a text edit renders the text picture: a new file name,
    // and for a colour change the mark keeps its size.
    bool m_colorChanged = false;
    bool m_textEdited = false;
    QRect m_textModeRect {-1, -1, 0, 0};
    QRect m_pictureModeRect {-1, -1, 0, 0};
    // The last mark path refused for its length, reported once.
    QString m_refusedPath;
};
