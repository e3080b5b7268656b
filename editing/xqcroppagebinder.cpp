/*
 * Keeps the crop rectangle in the working input, the four spin boxes and the rectangle in the
 * viewer in agreement. A spin box change goes through moveAlong or resizeAlong, which limit it to
 * the frame, let the viewer apply it and take over what the viewer made of it. A change made in
 * the viewer arrives in onOrgVideoFocusRectChanged. Both ways end with the crop being pushed and
 * the session told. An Axis describes one direction, so horizontal and vertical edits share their
 * code, and a Guard marks changes the code makes itself, on which the handlers return early.
 */
#include "xqcroppagebinder.h"

#include "xqeditsession.h"

#include <bqvideooperationviewer.h>

#include <ciinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {
// One combo box row. The value becomes the item's data; a text such as 16:9 is marked as not
// translated and used as it stands.
struct Entry
{
    int value;
    const char *text;
    bool translated;
};
const Entry kZoomModes[] = {
    {CIZoom_Letterbox, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Letterbox"), true},
    {CIZoom_Medium, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Medium"), true},
    {CIZoom_PanScan, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Pan & Scan"), true},
    {CIZoom_Full, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Full"), true},
};
const Entry kAspectModes[] = {
    {XqCropHelper::Aspect_Source, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Original"), true},
    {XqCropHelper::Aspect_CropRect, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Crop area"), true},
    {XqCropHelper::Aspect_16_9, "16:9", false},
    {XqCropHelper::Aspect_4_3, "4:3", false},
};

// Restores the choice by its value, since the texts change with the language. With nothing to
// restore, the box stays on the first row, which it selects by itself when filled. The caller
// holds a guard, because clearing and filling move the current index.
template<std::size_t N>
void refill(const XqEditPageBinder &binder, QComboBox *box, const Entry (&entries)[N])
{
    const QVariant chosen = box->currentData();
    box->clear();
    for (const Entry &entry : entries)
        box->addItem(entry.translated ? binder.panelText(entry.text)
                                      : QString::fromLatin1(entry.text),
                     entry.value);
    const int row = chosen.isValid() ? box->findData(chosen) : -1;
    if (row >= 0)
        box->setCurrentIndex(row);
}

void selectData(QComboBox *box, int value)
{
    const int row = box->findData(value);
    if (row >= 0)
        box->setCurrentIndex(row);
}
} // namespace

XqCropPageBinder::XqCropPageBinder(const Controls &controls, XqEditSession *session, QWidget *panel,
                                   const char *context)
    : XqEditPageBinder(session, panel, context)
    , ui(controls)
{
    fillComboBoxes();
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(ui.spinCropLeft, valueChanged, this, &XqCropPageBinder::onSpinCropLeftChanged);
    connect(ui.spinCropTop, valueChanged, this, &XqCropPageBinder::onSpinCropTopChanged);
    connect(ui.spinCropWidth, valueChanged, this, &XqCropPageBinder::onSpinCropWidthChanged);
    connect(ui.spinCropHeight, valueChanged, this, &XqCropPageBinder::onSpinCropHeightChanged);
    connect(ui.cmbZoomMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XqCropPageBinder::onZoomModeCurrendIndexChanged);
    connect(ui.chkKeepAspectRatio, &QCheckBox::stateChanged, this,
            &XqCropPageBinder::onKeepAspectRatioStateChanged);
    connect(ui.cmbAspectRatioMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XqCropPageBinder::onAspectRatioModeCurrentIndexChanged);
    connect(ui.viewer, &BqVideoOperationViewer::focusRectChanged, this,
            &XqCropPageBinder::onOrgVideoFocusRectChanged);
}

void XqCropPageBinder::fillComboBoxes()
{
    Guard guard(this);
    refill(*this, ui.cmbZoomMode, kZoomModes);
    refill(*this, ui.cmbAspectRatioMode, kAspectModes);
}

QSize XqCropPageBinder::source() const
{
    return m_session->sourceSize();
}

// A spin box change counts as an edit only if the code did not cause it and the session has a
// video.
bool XqCropPageBinder::canEdit() const
{
    return !isGuarded() && m_session->video();
}

void XqCropPageBinder::showRect()
{
    // Needed even though fill and reset hold a guard: onOrgVideoFocusRectChanged calls this
    // without one.
    Guard guard(this);
    const CICropAndZoom &crop = m_session->input()->cropAndZoom;
    ui.spinCropLeft->setValue(crop.left);
    ui.spinCropWidth->setValue(crop.width);
    ui.spinCropTop->setValue(crop.top);
    ui.spinCropHeight->setValue(crop.height);
}

void XqCropPageBinder::fill()
{
    Guard guard(this);
    const XqCropHelper &settings = m_session->crop();
    const CICropAndZoom &crop = m_session->input()->cropAndZoom;
    ui.chkKeepAspectRatio->setChecked(settings.keepAspectRatio);
    ui.cmbAspectRatioMode->setEnabled(settings.keepAspectRatio);
    selectData(ui.cmbAspectRatioMode, settings.aspectRatioMode);
    selectData(ui.cmbZoomMode, crop.zoomMode);
    const QSize frame = source();
    if (!frame.isEmpty()) {
        const QSize minimum = ui.minimumSize;
        // With a frame 1920 wide and a minimum of 32, left runs from 0 to 1888 and width from 32
        // to 1920. Each range limits its box alone; that left and width together fit the frame is
        // seen to by moveAlong and resizeAlong.
        ui.spinCropLeft->setRange(0, frame.width() - minimum.width());
        ui.spinCropWidth->setRange(minimum.width(), frame.width());
        ui.spinCropTop->setRange(0, frame.height() - minimum.height());
        ui.spinCropHeight->setRange(minimum.height(), frame.height());
    }
    // Follows the ranges, because a spin box cuts a value to the range it has at that moment.
    showRect();
    ui.viewer->onFocusRectChanged(QRect(crop.left, crop.top, crop.width, crop.height));
}

void XqCropPageBinder::reset()
{
    {
        // Under the guard the controls only display; no handler stores what they are set to here.
        Guard guard(this);
        m_session->resetCrop();
        ui.chkKeepAspectRatio->setChecked(true);
        ui.cmbAspectRatioMode->setEnabled(true);
        selectData(ui.cmbAspectRatioMode, XqCropHelper::Aspect_Source);
        onProcKeepAspectRatio(true);
        showRect();
        const CICropAndZoom &crop = m_session->input()->cropAndZoom;
        ui.viewer->onFocusRectChanged(QRect(crop.left, crop.top, crop.width, crop.height));
        selectData(ui.cmbZoomMode, crop.zoomMode);
    }
    // One push for the whole reset, after all the values are in place.
    m_session->pushCrop();
    m_session->changed();
}

// Reads mode and keep flag from the session, so callers store them first. A keep of false is
// passed on as well, which is how the viewer learns that the ratio is free again. An unknown mode
// leaves the viewer as it is.
void XqCropPageBinder::onProcKeepAspectRatio(bool init)
{
    if (!m_session->video())
        return;
    const XqCropHelper &settings = m_session->crop();
    const CICropAndZoom &crop = m_session->input()->cropAndZoom;
    const QSize frame = source();
    BqVideoOperationViewer *viewer = ui.viewer;
    const bool keep = settings.keepAspectRatio;
    switch (settings.aspectRatioMode) {
    case XqCropHelper::Aspect_Source:
        viewer->setFocusZoneKeepAspectRatioByLogic(keep, frame.width(), frame.height(), init);
        break;
    case XqCropHelper::Aspect_CropRect:
        // Takes the crop's shape at this moment: a crop of 640 by 480 fixes the ratio at 4:3.
        viewer->setFocusZoneKeepAspectRatioByLogic(keep, crop.width, crop.height, init);
        break;
    case XqCropHelper::Aspect_16_9:
        viewer->setFocusZoneKeepAspectRatioByView(keep, 16, 9, init);
        break;
    case XqCropHelper::Aspect_4_3:
        viewer->setFocusZoneKeepAspectRatioByView(keep, 4, 3, init);
        break;
    default:
        break;
    }
}

// The first three members refer to the working input's crop, so assigning them writes the crop
// itself, even through a const Axis. It is built anew for each change, so the extent follows the
// current source.
XqCropPageBinder::Axis XqCropPageBinder::axis(bool horizontal)
{
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    if (horizontal)
        return {crop.left,
                crop.width,
                crop.height,
                source().width(),
                ui.minimumSize.width(),
                ui.spinCropLeft,
                ui.spinCropWidth,
                ui.spinCropHeight,
                &BqVideoOperationViewer::onFocusLeftChanged,
                &BqVideoOperationViewer::onFocusWidthChanged,
                &QRect::left,
                &QRect::width,
                &QRect::height};
    return {crop.top,
            crop.height,
            crop.width,
            source().height(),
            ui.minimumSize.height(),
            ui.spinCropTop,
            ui.spinCropHeight,
            ui.spinCropWidth,
            &BqVideoOperationViewer::onFocusTopChanged,
            &BqVideoOperationViewer::onFocusHeightChanged,
            &QRect::top,
            &QRect::height,
            &QRect::width};
}

void XqCropPageBinder::moveAlong(const Axis &a, int value)
{
    if (!canEdit() || value == a.position)
        return;
    // The size is kept and the position gives way: with an extent of 1920 and a size of 1280, a
    // value of 700 would end at 1980, so the spin box is set to 640.
    if (value + a.size > a.extent) {
        // The change comes back through this handler with a value that fits.
        a.positionSpin->setValue(a.extent - a.size);
        return;
    }
    (ui.viewer->*a.moveViewer)(value);
    const int moved = (ui.viewer->focusRect().*a.rectPosition)();
    // A move the viewer refused leaves the rectangle, and the spin box shows it again.
    const bool changed = moved != a.position;
    // Has to come after the comparison, since position is the stored value and is overwritten
    // here.
    a.position = moved;
    setQuietly(a.positionSpin, moved);
    if (changed)
        onCropSettingChanged();
}

void XqCropPageBinder::resizeAlong(const Axis &a, int value)
{
    if (!canEdit() || value == a.size)
        return;
    if (value < a.minimum) {
        a.sizeSpin->setValue(a.minimum);
        return;
    }
    // Here the position is kept and the size gives way: with an extent of 1920 and a position of
    // 600, a value of 1400 becomes 1320. Setting the spin box runs this handler again with the
    // value that fits.
    if (value + a.position > a.extent) {
        a.sizeSpin->setValue(a.extent - a.position);
        return;
    }
    (ui.viewer->*a.resizeViewer)(value);
    const QRect rect = ui.viewer->focusRect();
    const int size = (rect.*a.rectSize)();
    // The viewer did not take the new size, so the spin box goes back to the stored one and
    // nothing is pushed.
    if (size == a.size) {
        setQuietly(a.sizeSpin, a.size);
        return;
    }
    a.size = size;
    setQuietly(a.sizeSpin, size);
    // With the ratio kept the viewer changes the other side too.
    const int other = (rect.*a.rectOtherSize)();
    // If 4:3 is kept and the width goes from 640 to 800, the height goes from 480 to 600. It is
    // shown quietly, so that the other side's handler does not start a resize of its own.
    if (other != a.otherSize) {
        a.otherSize = other;
        setQuietly(a.otherSizeSpin, other);
    }
    onCropSettingChanged();
}

void XqCropPageBinder::onSpinCropLeftChanged(int value)
{
    moveAlong(axis(true), value);
}

void XqCropPageBinder::onSpinCropTopChanged(int value)
{
    moveAlong(axis(false), value);
}

void XqCropPageBinder::onSpinCropWidthChanged(int value)
{
    resizeAlong(axis(true), value);
}

void XqCropPageBinder::onSpinCropHeightChanged(int value)
{
    resizeAlong(axis(false), value);
}

void XqCropPageBinder::onOrgVideoFocusRectChanged(const QRect &rect)
{
    // fill and reset set the viewer's rectangle under a guard; a signal caused by that must not be
    // stored as an edit.
    if (isGuarded())
        return;
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    crop.left = rect.x();
    crop.top = rect.y();
    crop.width = rect.width();
    crop.height = rect.height();
    // showRect reads the working input, so the four values are written there first.
    showRect();
    m_session->pushCrop();
    m_session->changed();
}

void XqCropPageBinder::onCropSettingChanged()
{
    if (isGuarded())
        return;
    m_session->pushCrop();
    m_session->changed();
}

void XqCropPageBinder::onZoomModeCurrendIndexChanged(int index)
{
    if (isGuarded())
        return;
    // The mode comes from the row's data, not its number, so the order of the table is free.
    m_session->input()->cropAndZoom.zoomMode = ui.cmbZoomMode->itemData(index).toInt();
    m_session->pushCrop();
    m_session->changed();
}

void XqCropPageBinder::onKeepAspectRatioStateChanged(int state)
{
    XqCropHelper &settings = m_session->crop();
    const bool keep = state == Qt::Checked;
    // A state equal to the stored one is dropped, so only a real switch reaches the viewer and the
    // session.
    if (isGuarded() || keep == settings.keepAspectRatio)
        return;
    ui.cmbAspectRatioMode->setEnabled(keep);
    settings.keepAspectRatio = keep;
    // Follows the assignment, because the flag is read back from the session. No crop value is
    // written in this handler, so it has no push.
    onProcKeepAspectRatio(false);
    m_session->changed();
}

void XqCropPageBinder::onAspectRatioModeCurrentIndexChanged(int index)
{
    XqCropHelper &settings = m_session->crop();
    const int mode = ui.cmbAspectRatioMode->itemData(index).toInt();
    if (isGuarded() || mode == settings.aspectRatioMode)
        return;
    settings.aspectRatioMode = mode;
    // Needs the new mode in the session already. Choosing the crop area takes the ratio from the
    // rectangle as it is now.
    onProcKeepAspectRatio(false);
    m_session->changed();
}

void XqCropPageBinder::moveByKey(int key)
{
    // The keys act on the two position spin boxes, whose changes pass through moveAlong and its
    // limits.
    stepByArrowKey(key, ui.spinCropLeft, ui.spinCropTop);
}
