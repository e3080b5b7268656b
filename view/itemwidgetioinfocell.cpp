/*
 * Shows the source's name, size and duration on the left, the output's on the right and badges
 * between them, and lets the user rename the output in place. setItem fills the labels, and
 * onVideoItemDataChanged refreshes those that a changed column affects. Renaming starts in
 * onEditBtnClicked, which swaps the name label for an editor made on first use; it ends in
 * onEditFinished, which writes the name to the item, or with Escape, which drops it. editorOpen
 * marks the time between, and the edit button and the handling of repeated finish signals depend
 * on it.
 */
#include "itemwidgetioinfocell.h"

#include "cautoscaletextlabel.h"
#include "itemwidgetlayout.h"
#include "itemwidgettypebadges.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <bqresourcemgr.h>
#include <ciinput.h>
#include <cooutput.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Up to 256 characters, none of them among the nine listed ones: "a-b" can be typed, "a:b" cannot.
// Empty text matches as well, so the user can clear the field; onEditFinished then discards the
// empty name.
const char *const ItemWidgetIOInfoCell::outputNamePattern = R"([^\?\\\/\:\"\|\*<>]{0,256})";

using ItemWidgetLayout::horizontalSpacer;
using ItemWidgetLayout::plainFrame;

ItemWidgetIOInfoCell::ItemWidgetIOInfoCell(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("listIOInfoFrm"));
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);

    m_sourceFrame = plainFrame(this);
    m_sourceFrame->setObjectName(QStringLiteral("listSrcInfoFrm"));
    m_targetFrame = plainFrame(this);
    m_targetFrame->setObjectName(QStringLiteral("listTarInfoFrm"));

    sourceNameLabel = new CAutoScaleTextLabel(m_sourceFrame);
    sourceResolutionLabel = new QLabel(m_sourceFrame);
    sourceDurationLabel = new QLabel(m_sourceFrame);
    targetNameLabel = new CAutoScaleTextLabel(m_targetFrame);
    targetNameLabel->setObjectName(QStringLiteral("listTarlbl"));
    targetNameLabel->setDoubleClickEnabled(true);
    m_editButton = new QToolButton(m_targetFrame);
    m_editButton->setObjectName(QStringLiteral("listEditBtn"));
    targetResolutionLabel = new QLabel(m_targetFrame);
    targetDurationLabel = new QLabel(m_targetFrame);
    typeBadges = new ItemWidgetTypeBadges(this);

    // The output name line is a layout of the target frame, not a frame of its own: a
    // list keeps a row widget for every row near the view, and every widget costs.
    m_nameLayout = new QHBoxLayout;
    m_nameLayout->setContentsMargins(0, 0, 0, 0);
    m_nameLayout->setSpacing(4);
    // The label has index 0 and the button index 1. nameEditor inserts the editor at index 1,
    // which moves the button to 2, so the order of these calls matters.
    m_nameLayout->addWidget(targetNameLabel);
    m_nameLayout->addWidget(m_editButton);
    m_nameLayout->addItem(horizontalSpacer());

    auto *sourceLayout = new QVBoxLayout(m_sourceFrame);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->setSpacing(0);
    sourceLayout->addWidget(sourceNameLabel);
    sourceLayout->addWidget(sourceResolutionLabel);
    sourceLayout->addWidget(sourceDurationLabel);

    auto *targetLayout = new QVBoxLayout(m_targetFrame);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    targetLayout->setSpacing(0);
    targetLayout->addLayout(m_nameLayout);
    targetLayout->addWidget(targetResolutionLabel);
    targetLayout->addWidget(targetDurationLabel);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sourceFrame);
    layout->addItem(horizontalSpacer());
    layout->addWidget(typeBadges);
    layout->addItem(horizontalSpacer());
    layout->addWidget(m_targetFrame);

    // Stays hidden until paintEvent finds the pointer over the row.
    m_editButton->hide();
    // The names are as high as the editor that replaces the output name, so that the row
    // keeps its height when editing starts.
    const int nameHeight = editorHeight();
    targetNameLabel->setMinimumHeight(nameHeight);
    sourceNameLabel->setMinimumHeight(nameHeight);

    connect(m_editButton, &QToolButton::clicked, this, &ItemWidgetIOInfoCell::onEditBtnClicked);
    connect(targetNameLabel, &CAutoScaleTextLabel::doubleCliked, this,
            &ItemWidgetIOInfoCell::onEditBtnClicked);
    connect(BqResourceMgr::instance(), &BqResourceMgr::languageChanged, this,
            &ItemWidgetIOInfoCell::updateLanguage);
}

ItemWidgetIOInfoCell::~ItemWidgetIOInfoCell()
{
    // The base destructor takes the focus from an open editor, which finishes its
    // editing; by then this cell is gone, so the editor must no longer reach it.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
}

int ItemWidgetIOInfoCell::editorHeight()
{
    // Measured on a probe placed where the editor goes, again only when the application's
    // style, style sheet or font have changed since.
    static QString styleName;
    static QString styleSheet;
    static QString fontKey;
    // Shared by the cells of all rows; -1 means not yet measured.
    static int height = -1;
    const QString currentStyle = QApplication::style() ? QApplication::style()->name() : QString();
    const QString currentSheet = qApp->styleSheet();
    const QString currentFont = QApplication::font().key();
    if (height < 0 || currentStyle != styleName || currentSheet != styleSheet
        || currentFont != fontKey) {
        // The probe needs the editor's parent and object name, because style sheet rules may
        // select by either and change the height. It is destroyed at the end of this block, before
        // any layout could take it in.
        QLineEdit probe(m_targetFrame);
        probe.setObjectName(QStringLiteral("listNameEdit"));
        probe.hide();
        height = probe.sizeHint().height();
        styleName = currentStyle;
        styleSheet = currentSheet;
        fontKey = currentFont;
    }
    return height;
}

QLineEdit *ItemWidgetIOInfoCell::nameEditor()
{
    if (m_editor)
        return m_editor;
    // Made on the first edit, so rows that are never renamed carry no editor.
    m_editor = new QLineEdit(m_targetFrame);
    m_editor->setObjectName(levelName(QStringLiteral("listNameEdit"), level));
    // One compiled pattern serves every row's editor.
    static const QRegularExpression namePattern {QLatin1String(outputNamePattern)};
    m_editor->setValidator(new QRegularExpressionValidator(namePattern, m_editor));
    m_editor->hide();
    // Between the output name and the edit button.
    m_nameLayout->insertWidget(1, m_editor);
    // Lets eventFilter see Escape before the line edit does.
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::editingFinished, this, &ItemWidgetIOInfoCell::onEditFinished);
    return m_editor;
}

QString ItemWidgetIOInfoCell::itemText(const char *key, int role) const
{
    return item ? item->data(QLatin1String(key), role).toString() : QString();
}

void ItemWidgetIOInfoCell::setItem(XqVideoModelItem *newItem)
{
    if (!newItem)
        return;
    item = newItem;
    // Needs item to be set first: without a preset level, the level is looked up through the item.
    level = rowLevel();
    typeBadges->setItem(newItem, level);

    sourceNameLabel->setText(item->name());
    sourceResolutionLabel->setText(itemText(XqVideoModelItem::xqvideo_column_resolution));
    sourceDurationLabel->setText(itemText(XqVideoModelItem::xqvideo_column_duration));
    targetNameLabel->setText(itemText(XqVideoModelItem::xqvideo_column_output));
    targetDurationLabel->setText(itemText(XqVideoModelItem::xqvideo_column_trimmed_length));
    updateOutputResolution();

    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetIOInfoCell::onVideoItemDataChanged);
    // Level 1 keeps the names given in the constructor; on level 3, for example, the cell becomes
    // "listIOInfoFrm_2", so a style sheet can tell the levels apart.
    if (level > 1) {
        setObjectName(levelName(QStringLiteral("listIOInfoFrm"), level));
        m_sourceFrame->setObjectName(levelName(QStringLiteral("listSrcInfoFrm"), level));
        m_targetFrame->setObjectName(levelName(QStringLiteral("listTarInfoFrm"), level));
        m_editButton->setObjectName(levelName(QStringLiteral("listEditBtn"), level));
        if (m_editor)
            m_editor->setObjectName(levelName(QStringLiteral("listNameEdit"), level));
        targetNameLabel->setObjectName(levelName(QStringLiteral("listTarlbl"), level));
    }
    registerWithView(m_editButton);
}

void ItemWidgetIOInfoCell::setNoProfile()
{
    // Also keeps paintEvent from showing the edit button and onEditBtnClicked from opening the
    // editor. Of the output labels only the trimmed duration stays visible.
    m_noProfile = true;
    targetNameLabel->hide();
    m_editButton->hide();
    targetResolutionLabel->hide();
    typeBadges->hide();
}

void ItemWidgetIOInfoCell::updateOutputResolution()
{
    if (!item)
        return;
    // Both flags stay false without a model, and the size is then cleared.
    bool video = false;
    bool is3D = false;
    if (XqVideoModel *model = modelOf(item))
        model->getInputItemType(item, video, is3D);
    if (!video) {
        targetResolutionLabel->setText(QString());
        return;
    }
    QString text;
    const COOutput *output = item->output(0, false);
    CIInput *input = item->input();
    // A trim item without an input of its own borrows that of its first child for the 3D check
    // below. If there is none either, the size is shown as the output gives it.
    if (!input && item->itemType() == XqVideoModelItem::Type_TrimItem && item->itemCount() > 0)
        input = item->item(0) ? item->item(0)->input() : nullptr;
    if (output) {
        int width = output->width;
        int height = output->height;
        // An output of 1920 by 1080 reads 3840*1080 with output type 1 and 1920*2160 with type 3.
        // Other types, and outputs with audio only, leave it at 1920*1080.
        if (input && !output->audioOnly && (input->GetInputControl() & CIInputControl_Video3D)) {
            // Side-by-side and top-and-bottom 3D outputs carry two pictures per frame.
            if (input->video3D.outputType == 1)
                width *= 2;
            else if (input->video3D.outputType == 3)
                height *= 2;
        }
        text = QStringLiteral("%1*%2").arg(width).arg(height);
    }
    // An output without a size leaves the label empty rather than showing zeros.
    if (text == QLatin1String("0*0"))
        text.clear();
    targetResolutionLabel->setText(text);
}

void ItemWidgetIOInfoCell::onVideoItemDataChanged(const char *key, int role, const QVariant &)
{
    if (!item)
        return;
    if (key == XqVideoModelItem::xqvideo_column_output) {
        // A request to rename arrives as a data change with a role of its own and opens the editor
        // just as a click on the button does.
        if (role == XqVideoModelItem::EditRequestRole)
            onEditBtnClicked();
        else if (!editorOpen)
            targetNameLabel->setText(itemText(XqVideoModelItem::xqvideo_column_output));
        return;
    }
    // A new profile can change both the output's name and its size, so both are read again.
    if (key == XqVideoModelItem::xqvideo_column_profile) {
        targetNameLabel->setText(itemText(XqVideoModelItem::xqvideo_column_output));
        updateOutputResolution();
        return;
    }
    if (key == XqVideoModelItem::xqvideo_column_resolution
        || key == XqVideoModelItem::xqvideo_column_3dflags) {
        updateOutputResolution();
        return;
    }
    if (key == XqVideoModelItem::xqvideo_column_trimmed_length) {
        targetDurationLabel->setText(itemText(XqVideoModelItem::xqvideo_column_trimmed_length));
        return;
    }
    if (key == XqVideoModelItem::xqvideo_column_name && role == Qt::DisplayRole
        && item->itemType() == XqVideoModelItem::Type_TrimMediaItem) {
        sourceNameLabel->setText(item->name());
        targetNameLabel->setText(itemText(XqVideoModelItem::xqvideo_column_output));
    }
}

void ItemWidgetIOInfoCell::onEditBtnClicked()
{
    // A row without an output of its own has no output name to edit.
    if (!item || m_noProfile)
        return;
    QLineEdit *editor = nameEditor();
    editorOpen = true;
    m_editButton->hide();
    targetNameLabel->hide();
    editor->setFocus(Qt::OtherFocusReason);
    // Starts from the edit-role text, the same value that onEditFinished compares with, and not
    // from the text shown in the label.
    editor->setText(itemText(XqVideoModelItem::xqvideo_column_output, Qt::EditRole));
    editor->show();
    editor->selectAll();
}

void ItemWidgetIOInfoCell::onEditFinished()
{
    // editingFinished comes on Enter and again when the focus leaves; only the first
    // closes the editor.
    if (!editorOpen)
        return;
    const QString text = m_editor->text().trimmed();
    // Closed before the item is written: with editorOpen already false, a change signal sent
    // during setData can refresh the name label.
    closeEditor();
    const QString before = itemText(XqVideoModelItem::xqvideo_column_output, Qt::EditRole);
    // With the name "Clip", entering " Clip " or only blanks writes nothing, since the text was
    // trimmed above.
    if (item && !text.isEmpty() && text != before) {
        item->setData(QLatin1String(XqVideoModelItem::xqvideo_column_output), text, Qt::EditRole);
        targetNameLabel->setText(itemText(XqVideoModelItem::xqvideo_column_output));
        // The item's answer to setData does not say whether the name changed (a row
        // answers false after a rename); its edit-role data does.
        if (itemText(XqVideoModelItem::xqvideo_column_output, Qt::EditRole) != before) {
            if (XqVideoModel *model = modelOf(item))
                model->notifyIndexEditDataChanged(indexOf(item));
        }
    }
}

void ItemWidgetIOInfoCell::closeEditor()
{
    if (!editorOpen)
        return;
    // Cleared first: hiding the editor takes its focus, which finishes the editing.
    editorOpen = false;
    m_editor->hide();
    targetNameLabel->show();
    // The repaint lets paintEvent decide whether the edit button comes back.
    update();
}

bool ItemWidgetIOInfoCell::eventFilter(QObject *object, QEvent *event)
{
    // Escape closes the editor without reading its text, so the old name stays. The key press is
    // consumed here and reaches neither the line edit nor its parents.
    if (object == m_editor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && editorOpen) {
        closeEditor();
        return true;
    }
    return QFrame::eventFilter(object, event);
}

void ItemWidgetIOInfoCell::updateLanguage(const QString &)
{
    if (item)
        sourceNameLabel->setText(item->name());
}

QSize ItemWidgetIOInfoCell::sizeHint() const
{
    QSize hint = QFrame::sizeHint();
    // Long names must not make the row ask for unlimited width, so the hint is capped at the
    // minimum plus 20 average characters for each of the two names. With 7 pixels per character
    // and a minimum of 200, the cap is 200 + 2 * 140 = 480: a hint of 900 becomes 480, one of 300
    // stays.
    const int nameRoom = 20 * fontMetrics().averageCharWidth();
    hint.setWidth(qMin(hint.width(), minimumSizeHint().width() + 2 * nameRoom));
    return hint;
}

void ItemWidgetIOInfoCell::paintEvent(QPaintEvent *event)
{
    // Hovering is checked at each paint instead of being tracked, so the button follows the
    // pointer only when the cell is repainted.
    const bool showButton = !editorOpen && !m_noProfile && isHoveredRow();
    // Changes the button only when its state differs; isVisibleTo gives that state even while the
    // cell itself is not on screen. Showing or hiding it alters the layout and can cause another
    // paint, which then finds nothing left to change.
    if (m_editButton->isVisibleTo(this) != showButton)
        m_editButton->setVisible(showButton);
    QFrame::paintEvent(event);
}
