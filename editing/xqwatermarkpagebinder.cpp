/*
 * Binds a panel's watermark controls to the watermark state held by the edit session, in both
 * directions. An edit in a control first changes the session's mark or its waterMark block, then
 * the other views of the same value under a Guard, and then ends in onWatermarkSettingChanged(),
 * which passes the result on. fill() goes the other way, from session to controls. The Guard
 * matters throughout: setting a spin box or the viewer emits the same signals as a user's edit,
 * and handlers that find isGuarded() true return at once. The text and picture modes share one
 * block, so the rectangle of the mode being left is kept aside here.
 */
#include "xqwatermarkpagebinder.h"

#include "xqeditsession.h"

#include <bqmessagebox.h>
#include <bqpicker.h>
#include <bqvideooperationviewer.h>
#include <ciinput.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QToolButton>

namespace {
// A saved rectangle with a negative left means "none".
bool isSaved(const QRect &rect)
{
    // The test looks at the left edge alone: the (-1, -1, 0, 0) of forgetModeRects() counts as
    // none, while a rectangle at (0, 0) counts as saved.
    return rect.left() >= 0;
}
} // namespace

XqWatermarkPageBinder::XqWatermarkPageBinder(const Controls &controls, XqEditSession *session,
                                             QWidget *panel, const char *context)
    : XqEditPageBinder(session, panel, context)
    , ui(controls)
{
    // In Qt 5 valueChanged exists for int and for QString, so the overload has to be named before
    // connect() can take its address.
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(ui.viewer, &BqVideoOperationViewer::focusRectChanged, this,
            &XqWatermarkPageBinder::onOutVideoFocusRectChanged);
    connect(ui.chkWatermarkEnable, &QCheckBox::stateChanged, this,
            &XqWatermarkPageBinder::onChkWatermarkEnableStateChanged);
    connect(ui.radioWatermarkText, &QRadioButton::toggled, this,
            &XqWatermarkPageBinder::onRadioWatermarkTextToggled);
    connect(ui.radioWatermarkPic, &QRadioButton::toggled, this,
            &XqWatermarkPageBinder::onRadioWatermarkPicToggled);
    // textEdited, unlike textChanged, is not emitted by setText() or clear(). That is why fill()
    // and reset() can write the box without reaching onEdtWatermarkTextEdited(), which has no
    // guard check.
    connect(ui.edtWatermarkText, &QLineEdit::textEdited, this,
            &XqWatermarkPageBinder::onEdtWatermarkTextEdited);
    connect(ui.btnWatermarkTextFont, &QToolButton::clicked, this,
            &XqWatermarkPageBinder::onBtnWatermarkTextFontClicked);
    connect(ui.btnWatermarkTextColor, &QToolButton::clicked, this,
            &XqWatermarkPageBinder::onBtnWatermarkTextColorClicked);
    connect(ui.btnWatermarkPicSel, &QToolButton::clicked, this,
            &XqWatermarkPageBinder::onBtnWatermarkPicSelClicked);
    connect(ui.spinWatermarkLeft, valueChanged, this,
            &XqWatermarkPageBinder::onSpinWatermarkLeftChanged);
    connect(ui.spinWatermarkTop, valueChanged, this,
            &XqWatermarkPageBinder::onSpinWatermarkTopChanged);
    connect(ui.spinWatermarkWidth, valueChanged, this,
            &XqWatermarkPageBinder::onSpinWatermarkWidthChanged);
    connect(ui.spinWatermarkHeight, valueChanged, this,
            &XqWatermarkPageBinder::onSpinWatermarkHeightChanged);
    connect(ui.spinWatermarkTransparent, valueChanged, this,
            &XqWatermarkPageBinder::onSpinWatermarkTransparentChanged);
}

// Builds one string in the form the Qt file dialogs expect, with ";;" between filters. The first
// entry covers the patterns of the others, so a format added to the list belongs in both places.
QString XqWatermarkPageBinder::pictureFilters() const
{
    // The file dialog separates the patterns of one filter with spaces.
    return QStringList {
        panelText("All Supported Images")
            + QStringLiteral(" (*.jpg *.jpeg *.jp2 *.j2k *.png *.bmp *.gif *.tif *.tga)"),
        panelText("JPEG Images") + QStringLiteral(" (*.jpg *.jpeg *.jp2 *.j2k)"),
        panelText("PNG Images") + QStringLiteral(" (*.png)"),
        panelText("BMP Images") + QStringLiteral(" (*.bmp)"),
        panelText("GIF Images") + QStringLiteral(" (*.gif)"),
        panelText("TIF Images") + QStringLiteral(" (*.tif)"),
        panelText("TGA Images") + QStringLiteral(" (*.tga)"),
    }
        .join(QStringLiteral(";;"));
}

void XqWatermarkPageBinder::forgetModeRects()
{
    // A left of -1 makes restoreModeRect() do nothing, so the next switch of mode keeps the size
    // just computed for it instead of a rectangle from earlier settings.
    m_textModeRect = QRect(-1, -1, 0, 0);
    m_pictureModeRect = QRect(-1, -1, 0, 0);
}

// Enables the controls from the check box and radio buttons, not from the session, so callers set
// those first. With the mark off everything but the check box is disabled; with it on, just the
// controls of the checked mode are usable.
void XqWatermarkPageBinder::updateWatermarkUsability()
{
    const bool on = ui.chkWatermarkEnable->isChecked();
    const bool text = on && ui.radioWatermarkText->isChecked();
    const bool picture = on && ui.radioWatermarkPic->isChecked();
    // The casts give the braced list a single element type; without them the mixed pointer types
    // would not form one list.
    for (QWidget *widget :
         {static_cast<QWidget *>(ui.radioWatermarkText),
          static_cast<QWidget *>(ui.radioWatermarkPic),
          static_cast<QWidget *>(ui.spinWatermarkLeft), static_cast<QWidget *>(ui.spinWatermarkTop),
          static_cast<QWidget *>(ui.spinWatermarkWidth),
          static_cast<QWidget *>(ui.spinWatermarkHeight),
          static_cast<QWidget *>(ui.spinWatermarkTransparent)})
        widget->setEnabled(on);
    ui.edtWatermarkText->setEnabled(text);
    ui.btnWatermarkTextFont->setEnabled(text);
    ui.btnWatermarkTextColor->setEnabled(text);
    ui.edtWatermarkPic->setEnabled(picture);
    ui.btnWatermarkPicSel->setEnabled(picture);
}

// Shows the session's state without changing it. The guard covers the writes, so no handler
// mistakes them for edits and nothing is reported as changed.
void XqWatermarkPageBinder::fill()
{
    {
        Guard guard(this);
        const XqWatermarkHelper &mark = m_session->mark();
        const AVWaterMark &block = m_session->input()->waterMark;
        const QSize frame = m_session->outputFrame();
        ui.chkWatermarkEnable->setChecked(mark.enabled);
        ui.radioWatermarkText->setChecked(mark.isText);
        ui.radioWatermarkPic->setChecked(!mark.isText);
        ui.edtWatermarkText->setText(mark.text);
        ui.edtWatermarkPic->setText(mark.picturePath);
        // The ranges come before the values because setValue() clamps to the current range: with
        // an old maximum of 640, a left of 800 would be shown as 640.
        ui.spinWatermarkLeft->setRange(0, frame.width());
        ui.spinWatermarkTop->setRange(0, frame.height());
        ui.spinWatermarkWidth->setRange(0, frame.width());
        ui.spinWatermarkHeight->setRange(0, frame.height());
        ui.spinWatermarkLeft->setValue(block.left);
        ui.spinWatermarkTop->setValue(block.top);
        ui.spinWatermarkWidth->setValue(block.width);
        ui.spinWatermarkHeight->setValue(block.height);
        ui.spinWatermarkTransparent->setValue(block.transparency);
        ui.viewer->onFocusRectChanged(m_session->markRect());
        ui.viewer->setShowFocusZone(mark.enabled);
    }
    updateWatermarkUsability();
}

// Resets the session first and then sets the controls to match, all under one guard, so that a
// dozen control changes end in a single notification.
void XqWatermarkPageBinder::reset()
{
    {
        Guard guard(this);
        m_session->resetMark();
        ui.chkWatermarkEnable->setChecked(false);
        // A checked radio button of an exclusive pair cannot be unchecked: the reset
        // shows the text mode the settings now hold.
        ui.radioWatermarkText->setChecked(true);
        ui.edtWatermarkText->clear();
        ui.edtWatermarkPic->clear();
        ui.spinWatermarkLeft->setValue(0);
        ui.spinWatermarkTop->setValue(0);
        ui.spinWatermarkWidth->setValue(0);
        ui.spinWatermarkHeight->setValue(0);
        ui.spinWatermarkTransparent->setValue(50);
        ui.viewer->onFocusRectChanged(QRect(0, 0, 0, 0));
        ui.viewer->setShowFocusZone(false);
        updateWatermarkUsability();
    }
    // This has to stay outside the guarded block, since onWatermarkSettingChanged() returns at
    // once while a guard is held and the reset would go unreported.
    onWatermarkSettingChanged();
}

// The common end of an edit: refills the mark's file path in the session, refreshes the output and
// reports the change. Callers must have stored the new value already, because this reads the
// session and not the controls.
void XqWatermarkPageBinder::onWatermarkSettingChanged()
{
    if (isGuarded())
        return;
    // A refused path does not stop the update. The message appears when the path differs from the
    // last refused one, so moving the mark while the same path stays refused does not repeat it.
    if (!m_session->refillMarkFile()) {
        const QString path = m_session->mark().markFilePath();
        if (path != m_refusedPath) {
            m_refusedPath = path;
            BqMessageBox::critical(m_panel, panelText("Watermark"),
                                   panelText("The watermark file path is too long to be used "
                                             "(at most 255 bytes):\n%1")
                                       .arg(path));
        }
    }
    // With a preview the session pushes the watermark to it; without one, a repaint of the viewer
    // shows the change.
    if (m_session->preview())
        m_session->pushWatermark();
    else
        ui.viewer->update();
    m_session->changed();
}

void XqWatermarkPageBinder::onChkWatermarkEnableStateChanged(int state)
{
    if (isGuarded())
        return;
    // Just the fully checked state counts as on; a partially checked box would count as off.
    const bool on = state == Qt::Checked;
    m_session->mark().enabled = on;
    ui.viewer->setShowFocusZone(on);
    updateWatermarkUsability();
    onWatermarkSettingChanged();
}

// Takes a rectangle dragged on the viewer, and also one passed in by restoreModeRect(). It is
// stored whole before the spin boxes change, so no half-moved rectangle reaches the session.
void XqWatermarkPageBinder::onOutVideoFocusRectChanged(const QRect &rect)
{
    if (isGuarded())
        return;
    m_session->setMarkRect(rect);
    {
        // The guard stops the four setValue() calls from each running takeSide() and sending a
        // notification of their own; one follows after the block.
        Guard guard(this);
        ui.spinWatermarkLeft->setValue(rect.x());
        ui.spinWatermarkTop->setValue(rect.y());
        ui.spinWatermarkWidth->setValue(rect.width());
        ui.spinWatermarkHeight->setValue(rect.height());
    }
    onWatermarkSettingChanged();
}

// Shared by the four side handlers. The side parameter is a reference into the session's block, so
// assigning it is what stores the value. A value equal to the stored one ends here without a
// notification.
void XqWatermarkPageBinder::takeSide(int value, int &side, int across, int limit, QSpinBox *spin,
                                     void (BqVideoOperationViewer::*moveViewer)(int))
{
    if (isGuarded() || value == side)
        return;
    // For a frame 1920 wide and a mark 300 wide, a left of 1620 gives 1920 and is taken, while
    // 1700 gives 2000 and the box returns to the stored left. The edge itself is allowed.
    if (value + across > limit) {
        setQuietly(spin, side);
        return;
    }
    // Stored before the viewer moves and before the notification, both of which should meet the
    // new value.
    side = value;
    {
        Guard guard(this);
        (ui.viewer->*moveViewer)(value);
    }
    onWatermarkSettingChanged();
}

void XqWatermarkPageBinder::onSpinWatermarkLeftChanged(int value)
{
    AVWaterMark &block = m_session->input()->waterMark;
    takeSide(value, block.left, block.width, m_session->outputFrame().width(), ui.spinWatermarkLeft,
             &BqVideoOperationViewer::onFocusLeftChanged);
}

void XqWatermarkPageBinder::onSpinWatermarkTopChanged(int value)
{
    AVWaterMark &block = m_session->input()->waterMark;
    takeSide(value, block.top, block.height, m_session->outputFrame().height(), ui.spinWatermarkTop,
             &BqVideoOperationViewer::onFocusTopChanged);
}

// For a size the roles are swapped: the left edge is the fixed part, so the width may grow until
// the right edge meets the frame.
void XqWatermarkPageBinder::onSpinWatermarkWidthChanged(int value)
{
    AVWaterMark &block = m_session->input()->waterMark;
    takeSide(value, block.width, block.left, m_session->outputFrame().width(),
             ui.spinWatermarkWidth, &BqVideoOperationViewer::onFocusWidthChanged);
}

void XqWatermarkPageBinder::onSpinWatermarkHeightChanged(int value)
{
    AVWaterMark &block = m_session->input()->waterMark;
    takeSide(value, block.height, block.top, m_session->outputFrame().height(),
             ui.spinWatermarkHeight, &BqVideoOperationViewer::onFocusHeightChanged);
}

void XqWatermarkPageBinder::onSpinWatermarkTransparentChanged(int value)
{
    if (isGuarded())
        return;
    m_session->input()->waterMark.transparency = value;
    onWatermarkSettingChanged();
}

// Reads the rectangle as shown in the boxes. The mode handlers call it before they compute a new
// size, while the boxes still show the mode being left.
QRect XqWatermarkPageBinder::spinRect() const
{
    return QRect(ui.spinWatermarkLeft->value(), ui.spinWatermarkTop->value(),
                 ui.spinWatermarkWidth->value(), ui.spinWatermarkHeight->value());
}

// Sets the viewer under a guard and then calls the drag handler directly, after the guard has
// ended. Called inside the guard, that handler would return and neither the session nor the boxes
// would get the rectangle.
void XqWatermarkPageBinder::restoreModeRect(const QRect &saved)
{
    if (!isSaved(saved))
        return;
    {
        Guard guard(this);
        ui.viewer->onFocusRectChanged(saved);
    }
    onOutVideoFocusRectChanged(saved);
}

void XqWatermarkPageBinder::onRadioWatermarkTextToggled(bool checked)
{
    // A switch toggles both buttons of the pair, one off and one on; ignoring the unchecked one
    // handles the switch once.
    if (isGuarded() || !checked)
        return;
    XqWatermarkHelper &mark = m_session->mark();
    // The rectangle is saved only if the mode really changes; otherwise the text mode's own
    // rectangle would be stored as the picture mode's.
    if (!mark.isText) {
        m_pictureModeRect = spinRect();
        mark.isText = true;
    }
    updateWatermarkUsability();
    // Rendering sets a new size from the text, so the saved rectangle is restored last and wins.
    // On a first switch nothing is saved and the computed size stays.
    genTextMarkPicture();
    onWatermarkSettingChanged();
    restoreModeRect(m_textModeRect);
}

// Mirror of the text handler. A text mark at (10, 20) sized 200 x 50 is saved as such on leaving;
// after a visit to picture mode, restoreModeRect() brings back exactly that rectangle.
void XqWatermarkPageBinder::onRadioWatermarkPicToggled(bool checked)
{
    if (isGuarded() || !checked)
        return;
    XqWatermarkHelper &mark = m_session->mark();
    if (mark.isText) {
        m_textModeRect = spinRect();
        mark.isText = false;
    }
    updateWatermarkUsability();
    fitWatermarkToPicture();
    onWatermarkSettingChanged();
    restoreModeRect(m_pictureModeRect);
}

void XqWatermarkPageBinder::onEdtWatermarkTextEdited(const QString &text)
{
    XqWatermarkHelper &mark = m_session->mark();
    if (text == mark.text)
        return;
    mark.text = text;
    // Raised only for this edit and lowered at the end; it makes genTextMarkPicture() pass true to
    // renderTextMark(). The flag has to be set before the call.
    m_textEdited = true;
    genTextMarkPicture();
    onWatermarkSettingChanged();
    m_textEdited = false;
}

// Call it after the new size is in the block. The guard keeps the viewer and the boxes from
// sending the size back as a drag or typed value.
void XqWatermarkPageBinder::showMarkSize()
{
    Guard guard(this);
    const AVWaterMark &block = m_session->input()->waterMark;
    ui.viewer->onFocusWidthChanged(block.width);
    ui.viewer->onFocusHeightChanged(block.height);
    ui.spinWatermarkWidth->setValue(block.width);
    ui.spinWatermarkHeight->setValue(block.height);
}

// Renders the text and fits the mark's size to the picture. Left and top are not touched, and the
// caller sends the notification. After a colour change it stops once rendered, because the text
// takes the same room and a size set by the user should survive.
void XqWatermarkPageBinder::genTextMarkPicture()
{
    const QSize picture = m_session->renderTextMark(m_colorChanged || m_textEdited);
    // Nothing rendered (no text): the mark names no file and keeps its rectangle.
    if (picture.isEmpty() || m_colorChanged)
        return;
    const QSize size = m_session->fitTextMarkSize(picture);
    AVWaterMark &block = m_session->input()->waterMark;
    block.width = size.width();
    block.height = size.height();
    showMarkSize();
}

// Gives the block the size the session computes for the current picture and shows it. The position
// stays, and the caller still has to call onWatermarkSettingChanged().
void XqWatermarkPageBinder::fitWatermarkToPicture()
{
    const QSize size = m_session->fitPictureMarkSize();
    AVWaterMark &block = m_session->input()->waterMark;
    block.width = size.width();
    block.height = size.height();
    showMarkSize();
}

void XqWatermarkPageBinder::onBtnWatermarkTextFontClicked()
{
    XqWatermarkHelper &mark = m_session->mark();
    bool ok = false;
    const QFont chosen
        = BqPicker::getFont(&ok, mark.font, m_panel, panelText("Select watermark text font"));
    if (!ok)
        return;
    // Starts from the current font and takes over weight, italic, family and size, so other
    // attributes chosen in the dialog, such as underline, are dropped.
    QFont font = mark.font;
    font.setWeight(chosen.weight());
    font.setItalic(chosen.italic());
    font.setFamily(chosen.family());
    // pointSize() is -1 for a font sized in pixels; the old size is kept then.
    if (chosen.pointSize() > 0)
        font.setPointSize(chosen.pointSize());
    // Compared after the merge, so a choice differing only in a dropped attribute causes no
    // rendering.
    if (font == mark.font)
        return;
    mark.font = font;
    genTextMarkPicture();
    onWatermarkSettingChanged();
}

void XqWatermarkPageBinder::onBtnWatermarkTextColorClicked()
{
    XqWatermarkHelper &mark = m_session->mark();
    QColor chosen
        = BqPicker::getColor(mark.color, m_panel, panelText("Select watermark text color"));
    // rgb() leaves the alpha out, so a colour differing in alpha alone counts as unchanged.
    if (!chosen.isValid() || chosen.rgb() == mark.color.rgb())
        return;
    // The text colour is kept opaque; the mark's transparency is a separate value in the block.
    chosen.setAlpha(255);
    if (chosen == mark.color)
        return;
    mark.color = chosen;
    // Must be set before genTextMarkPicture(), which reads it both to pass true to the renderer
    // and to leave the size alone.
    m_colorChanged = true;
    genTextMarkPicture();
    onWatermarkSettingChanged();
    m_colorChanged = false;
}

void XqWatermarkPageBinder::onBtnWatermarkPicSelClicked()
{
    XqWatermarkHelper &mark = m_session->mark();
    const QString file = BqPicker::getOpenFileName(m_panel, panelText("Select Picture"),
                                                   mark.picturePath, pictureFilters());
    if (file.isEmpty() || file == mark.picturePath)
        return;
    // The file is checked before anything is stored, so after a refusal the session, the path box
    // and the rectangle still agree on the old picture.
    const QString problem = XqEditSession::markPictureProblem(file);
    if (!problem.isEmpty()) {
        BqMessageBox::critical(m_panel, panelText("Watermark"), problem);
        return;
    }
    mark.picturePath = file;
    ui.edtWatermarkPic->setText(file);
    fitWatermarkToPicture();
    onWatermarkSettingChanged();
}

void XqWatermarkPageBinder::moveByKey(int key)
{
    // The key is given the two position boxes and not the rectangle, so a change of their values
    // meets the same frame check as a typed one.
    stepByArrowKey(key, ui.spinWatermarkLeft, ui.spinWatermarkTop);
}
