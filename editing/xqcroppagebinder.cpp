#include "xqcroppagebinder.h"

#include "xqeditsession.h"

#include <bqvideooperationviewer.h>

#include <ciinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {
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

bool XqCropPageBinder::canEdit() const
{
    return !isGuarded() && m_session->video();
}

void XqCropPageBinder::showRect()
{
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
        ui.spinCropLeft->setRange(0, frame.width() - minimum.width());
        ui.spinCropWidth->setRange(minimum.width(), frame.width());
        ui.spinCropTop->setRange(0, frame.height() - minimum.height());
        ui.spinCropHeight->setRange(minimum.height(), frame.height());
    }
    showRect();
    ui.viewer->onFocusRectChanged(QRect(crop.left, crop.top, crop.width, crop.height));
}

void XqCropPageBinder::reset()
{
    {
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
    m_session->pushCrop();
    m_session->changed();
}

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

void XqCropPageBinder::onSpinCropLeftChanged(int value)
{
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    if (!canEdit() || value == crop.left)
        return;
    if (value + crop.width > source().width()) {
        // The change comes back through this handler with a value that fits.
        ui.spinCropLeft->setValue(source().width() - crop.width);
        return;
    }
    ui.viewer->onFocusLeftChanged(value);
    const int left = ui.viewer->focusRect().left();
    if (left != crop.left) {
        crop.left = left;
        setQuietly(ui.spinCropLeft, left);
        onCropSettingChanged();
    } else {
        setQuietly(ui.spinCropLeft, crop.left);
    }
}

void XqCropPageBinder::onSpinCropTopChanged(int value)
{
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    if (!canEdit() || value == crop.top)
        return;
    if (value + crop.height > source().height()) {
        ui.spinCropTop->setValue(source().height() - crop.height);
        return;
    }
    ui.viewer->onFocusTopChanged(value);
    const int top = ui.viewer->focusRect().top();
    if (top != crop.top) {
        crop.top = top;
        setQuietly(ui.spinCropTop, top);
        onCropSettingChanged();
    } else {
        setQuietly(ui.spinCropTop, crop.top);
    }
}

void XqCropPageBinder::onSpinCropWidthChanged(int value)
{
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    if (!canEdit() || value == crop.width)
        return;
    if (value < ui.minimumSize.width()) {
        ui.spinCropWidth->setValue(ui.minimumSize.width());
        return;
    }
    if (value + crop.left > source().width()) {
        ui.spinCropWidth->setValue(source().width() - crop.left);
        return;
    }
    ui.viewer->onFocusWidthChanged(value);
    const QRect rect = ui.viewer->focusRect();
    if (rect.width() == crop.width) {
        setQuietly(ui.spinCropWidth, crop.width);
        return;
    }
    crop.width = rect.width();
    setQuietly(ui.spinCropWidth, crop.width);
    // With the ratio kept the viewer changes the height too.
    if (rect.height() != crop.height) {
        crop.height = rect.height();
        setQuietly(ui.spinCropHeight, crop.height);
    }
    onCropSettingChanged();
}

void XqCropPageBinder::onSpinCropHeightChanged(int value)
{
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    if (!canEdit() || value == crop.height)
        return;
    if (value < ui.minimumSize.height()) {
        ui.spinCropHeight->setValue(ui.minimumSize.height());
        return;
    }
    if (value + crop.top > source().height()) {
        ui.spinCropHeight->setValue(source().height() - crop.top);
        return;
    }
    ui.viewer->onFocusHeightChanged(value);
    const QRect rect = ui.viewer->focusRect();
    if (rect.height() == crop.height) {
        setQuietly(ui.spinCropHeight, crop.height);
        return;
    }
    crop.height = rect.height();
    setQuietly(ui.spinCropHeight, crop.height);
    if (rect.width() != crop.width) {
        crop.width = rect.width();
        setQuietly(ui.spinCropWidth, crop.width);
    }
    onCropSettingChanged();
}

void XqCropPageBinder::onOrgVideoFocusRectChanged(const QRect &rect)
{
    if (isGuarded())
        return;
    CICropAndZoom &crop = m_session->input()->cropAndZoom;
    crop.left = rect.x();
    crop.top = rect.y();
    crop.width = rect.width();
    crop.height = rect.height();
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
    m_session->input()->cropAndZoom.zoomMode = ui.cmbZoomMode->itemData(index).toInt();
    m_session->pushCrop();
    m_session->changed();
}

void XqCropPageBinder::onKeepAspectRatioStateChanged(int state)
{
    XqCropHelper &settings = m_session->crop();
    const bool keep = state == Qt::Checked;
    if (isGuarded() || keep == settings.keepAspectRatio)
        return;
    ui.cmbAspectRatioMode->setEnabled(keep);
    settings.keepAspectRatio = keep;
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
    onProcKeepAspectRatio(false);
    m_session->changed();
}

void XqCropPageBinder::moveByKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        ui.spinCropLeft->setValue(ui.spinCropLeft->value() - 1);
        break;
    case Qt::Key_Right:
        ui.spinCropLeft->setValue(ui.spinCropLeft->value() + 1);
        break;
    case Qt::Key_Up:
        ui.spinCropTop->setValue(ui.spinCropTop->value() - 1);
        break;
    case Qt::Key_Down:
        ui.spinCropTop->setValue(ui.spinCropTop->value() + 1);
        break;
    default:
        break;
    }
}
