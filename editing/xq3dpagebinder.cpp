/*
 * Ties the 3D controls to the session's working input in both directions. fill and reset show
 * values through set3DSettings, under a guard that makes the change handlers return at once. A
 * user's change goes the other way: get3DSettings reads the controls, and on3DSettingChanged
 * stores the result, pushes it and announces it. One integer carries the whole choice: 0 is off, 1
 * to 4 are the split layouts and 10 to 19 the anaglyph kinds, so button ids and table types have
 * to agree with these values.
 */
#include "xq3dpagebinder.h"

#include "ui_xqvideoeditorex.h"
#include "xqeditsession.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <ciinput.h>
#include <xqprofileitem.h>
#include <xqprofilemodel.h>

#include <QButtonGroup>
#include <QCoreApplication>

namespace {
constexpr int kDefaultAnaglyph = 12;
// The id of radio3DSideHalf in the split group.
constexpr int kDefaultSplit = 2;
constexpr int kDefaultDepth = 5;

// One row of the combo box: the type becomes the item's data, and the text is the source string
// that panelText translates at each fill.
struct Anaglyph
{
    int type;
    const char *text;
};
// The types must stay within the range isAnaglyph tests; set3DSettings would look for any other
// value among the split buttons.
const Anaglyph kAnaglyphs[] = {
    {10, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Red/cyan anaglyph, monochrome")},
    {11, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Red/cyan anaglyph, half color")},
    {12, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Red/cyan anaglyph, full color")},
    {13, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Red/cyan anaglyph, high quality Dubois")},
    {14, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Green/magenta anaglyph, monochrome")},
    {15, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Green/magenta anaglyph, half color")},
    {16, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Green/magenta anaglyph, full color")},
    {17, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Amber/blue anaglyph, monochrome")},
    {18, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Amber/blue anaglyph, half color")},
    {19, QT_TRANSLATE_NOOP("XqVideoEditorEx", "Amber/blue anaglyph, full color")},
};

bool isAnaglyph(int type)
{
    return type >= 10 && type <= 19;
}
} // namespace

Xq3DPageBinder::Xq3DPageBinder(Ui::XqVideoEditorEx *form, XqEditSession *session, QWidget *panel)
    : XqEditPageBinder(session, panel, "XqVideoEditorEx")
    , ui(form)
    , m_kindGroup(new QButtonGroup(this))
    , m_splitGroup(new QButtonGroup(this))
{
    // Two exclusive choices on one page: anaglyph or split screen, and the split layout.
    m_kindGroup->addButton(ui->radio3DAnaglyph);
    m_kindGroup->addButton(ui->radio3DSplitScreen);
    // The ids are the type values themselves, so get3DSettings can return an id as the type and
    // set3DSettings can find the button by type.
    m_splitGroup->addButton(ui->radio3DSideHalf, 2);
    m_splitGroup->addButton(ui->radio3DSide, 1);
    m_splitGroup->addButton(ui->radioTopBottomHalf, 4);
    m_splitGroup->addButton(ui->radioTopBottom, 3);
    fillComboBoxes();

    // The enable box and the two kind buttons have a handler of their own because they also decide
    // which other controls are usable.
    connect(ui->chk3DEnable, &QCheckBox::stateChanged, this, &Xq3DPageBinder::onTypeControlChanged);
    connect(ui->radio3DAnaglyph, &QRadioButton::toggled, this,
            &Xq3DPageBinder::onTypeControlChanged);
    connect(ui->radio3DSplitScreen, &QRadioButton::toggled, this,
            &Xq3DPageBinder::onTypeControlChanged);
    // get3DSettings reads the depth from the spin box, so the slider's value has to be there
    // before the change is stored.
    connect(ui->slider3DDepth, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (isGuarded())
            return;
        setQuietly(ui->spin3DDepth, value);
        on3DSettingChanged();
    });
    connect(ui->spin3DDepth, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (isGuarded())
            return;
        if (m_depthAdjustable)
            setQuietly(ui->slider3DDepth, value);
        on3DSettingChanged();
    });
    connect(ui->cmb3DAnaglyph, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Xq3DPageBinder::on3DSettingChanged);
    // Choosing another layout toggles two buttons, the old and the new one, so the handler runs
    // for both.
    for (QAbstractButton *button : m_splitGroup->buttons())
        connect(button, &QAbstractButton::toggled, this, &Xq3DPageBinder::on3DSettingChanged);
    connect(ui->chk3DSwitchLR, &QCheckBox::stateChanged, this, &Xq3DPageBinder::on3DSettingChanged);
}

void Xq3DPageBinder::fillComboBoxes()
{
    // Clearing and refilling moves the current index, which without the guard would be stored as a
    // user's choice.
    Guard guard(this);
    const QVariant chosen = ui->cmb3DAnaglyph->currentData();
    ui->cmb3DAnaglyph->clear();
    for (const Anaglyph &entry : kAnaglyphs) {
        const QString text = panelText(entry.text);
        ui->cmb3DAnaglyph->addItem(text, entry.type);
        ui->cmb3DAnaglyph->setItemData(ui->cmb3DAnaglyph->count() - 1, text, Qt::ToolTipRole);
    }
    // An empty box has no current data, so the first fill selects type 12, the third row.
    selectAnaglyph(chosen.isValid() ? chosen.toInt() : kDefaultAnaglyph);
}

// A type that is not in the list leaves the selection as it is.
void Xq3DPageBinder::selectAnaglyph(int type)
{
    const int row = ui->cmb3DAnaglyph->findData(type);
    if (row >= 0)
        ui->cmb3DAnaglyph->setCurrentIndex(row);
}

void Xq3DPageBinder::set3DSettings(int type, int depth, bool swap)
{
    Guard guard(this);
    ui->chk3DEnable->setChecked(type > 0);
    if (type <= 0) {
        selectAnaglyph(kDefaultAnaglyph);
        ui->radio3DSplitScreen->setChecked(true);
        m_splitGroup->button(kDefaultSplit)->setChecked(true);
        ui->slider3DDepth->setValue(kDefaultDepth);
        ui->spin3DDepth->setValue(kDefaultDepth);
        ui->chk3DSwitchLR->setChecked(false);
        return;
    }
    // Type 12 selects the anaglyph button and the third row; type 3 selects split screen and
    // radioTopBottom. A positive type that fits neither, such as 7, leaves both choices as they
    // were, with 3D switched on.
    if (isAnaglyph(type)) {
        ui->radio3DAnaglyph->setChecked(true);
        selectAnaglyph(type);
        // The split-screen choice keeps a default for when the user switches to it.
        m_splitGroup->button(kDefaultSplit)->setChecked(true);
    } else if (QAbstractButton *split = m_splitGroup->button(type)) {
        ui->radio3DSplitScreen->setChecked(true);
        split->setChecked(true);
        selectAnaglyph(kDefaultAnaglyph);
    }
    // Both depth controls are set here because the guard silences the handlers that otherwise keep
    // them in step.
    ui->slider3DDepth->setValue(depth);
    ui->spin3DDepth->setValue(depth);
    ui->chk3DSwitchLR->setChecked(swap);
}

// With 3D off, depth and swap come back as 0 and false whatever the controls show. With split
// screen and radioTopBottomHalf the result is 4, the button's id.
int Xq3DPageBinder::get3DSettings(int &depth, bool &swap) const
{
    if (!ui->chk3DEnable->isChecked()) {
        depth = 0;
        swap = false;
        return 0;
    }
    depth = ui->spin3DDepth->value();
    swap = ui->chk3DSwitchLR->isChecked();
    if (ui->radio3DAnaglyph->isChecked())
        return ui->cmb3DAnaglyph->currentData().toInt();
    if (ui->radio3DSplitScreen->isChecked()) {
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui->radio3DSide),
                                        static_cast<QAbstractButton *>(ui->radio3DSideHalf),
                                        static_cast<QAbstractButton *>(ui->radioTopBottom),
                                        static_cast<QAbstractButton *>(ui->radioTopBottomHalf)}) {
            if (button->isChecked())
                return m_splitGroup->id(button);
        }
    }
    return 0;
}

// Has to be called again after setDepthAdjustable, which only stores the flag. The depth controls
// need both that flag and 3D switched on.
void Xq3DPageBinder::update3DUsability()
{
    const bool on = ui->chk3DEnable->isChecked();
    ui->radio3DAnaglyph->setEnabled(on);
    ui->radio3DSplitScreen->setEnabled(on);
    ui->chk3DSwitchLR->setEnabled(on);
    ui->cmb3DAnaglyph->setEnabled(on && ui->radio3DAnaglyph->isChecked());
    const bool split = on && ui->radio3DSplitScreen->isChecked();
    for (QAbstractButton *button : m_splitGroup->buttons())
        button->setEnabled(split);
    ui->slider3DDepth->setEnabled(on && m_depthAdjustable);
    ui->spin3DDepth->setEnabled(on && m_depthAdjustable);
}

// Shows values only; which controls are enabled is left to a separate call of update3DUsability.
// The session must have a working input.
void Xq3DPageBinder::fill()
{
    const AVVideo3D &block = m_session->input()->video3D;
    set3DSettings(block.outputType, block.depth, block.swapLeftRight != 0);
}

void Xq3DPageBinder::onTypeControlChanged()
{
    if (isGuarded())
        return;
    update3DUsability();
    on3DSettingChanged();
}

void Xq3DPageBinder::on3DSettingChanged()
{
    if (isGuarded())
        return;
    int depth = 0;
    bool swap = false;
    const int type = get3DSettings(depth, swap);
    // The session holds the new values before the signal goes out, so whoever reacts to
    // outputLayoutChanged reads the new state from it.
    m_session->set3DOutput(type, depth, swap);
    m_session->push3D();
    emit outputLayoutChanged();
    m_session->changed();
}

void Xq3DPageBinder::reset()
{
    XqVideoModelItem *item = m_session->item();
    XqVideoModel *model = m_session->model();
    XqProfileModel *profiles = model ? model->profileModel() : nullptr;
    // A missing item, model or profile model ends up as a null profile, so the one check below
    // covers them all.
    const XqProfileItem *profile
        = item && profiles ? profiles->profileByModelIndex(item->profileIndex()) : nullptr;
    if (!profile)
        return;
    set3DSettings(profile->output3DType(), profile->output3DDepth(), profile->isOutput3DSwap());
    update3DUsability();
    // The guard in set3DSettings kept the handlers quiet, so the profile's values are stored here,
    // in one step.
    on3DSettingChanged();
}
