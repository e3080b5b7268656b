/*
 * Stacks three buttons and turns their clicks into requests to the view, each made with the bound
 * item's index. The cell changes no rows itself. Whether a row may move is asked of the model
 * again at every paint, so the up and down buttons need no signal when rows change place.
 */
#include "itemwidgetoperatecell.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <QToolButton>
#include <QVBoxLayout>

ItemWidgetOperateCell::ItemWidgetOperateCell(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("btnOperateFrm"));
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeButton = [this, layout](const char *objectName) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(objectName));
        layout->addWidget(button);
        return button;
    };
    m_remove = makeButton("listRemoveBtn");
    m_up = makeButton("listUpBtn");
    m_down = makeButton("listDownBtn");
    // Takes the spare height, keeping the buttons together at the top of a tall row.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_remove, &QToolButton::clicked, this, &ItemWidgetOperateCell::onRemove);
    connect(m_up, &QToolButton::clicked, this, &ItemWidgetOperateCell::onUp);
    connect(m_down, &QToolButton::clicked, this, &ItemWidgetOperateCell::onDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

ItemWidgetOperateCell::~ItemWidgetOperateCell() = default;

void ItemWidgetOperateCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    const int level = rowLevel();
    // Level 1 keeps the plain names given in the constructor; deeper rows get names for their
    // level.
    if (level > 1) {
        setObjectName(levelName(QStringLiteral("btnOperateFrm"), level));
        m_remove->setObjectName(levelName(QStringLiteral("listRemoveBtn"), level));
        m_up->setObjectName(levelName(QStringLiteral("listUpBtn"), level));
        m_down->setObjectName(levelName(QStringLiteral("listDownBtn"), level));
    }
    if (item->itemType() == XqVideoModelItem::Type_DVDChapter)
        m_remove->hide();
}

void ItemWidgetOperateCell::onProperty()
{
    // With no view to ask, the request is dropped; the other three slots do the same.
    if (XqVideoView *view = viewOf(item))
        view->triggerItemProfileSetting(indexOf(item));
}

void ItemWidgetOperateCell::onRemove()
{
    if (XqVideoView *view = viewOf(item))
        view->triggerItemDelete(indexOf(item));
}

void ItemWidgetOperateCell::onUp()
{
    if (XqVideoView *view = viewOf(item))
        view->triggerItemMoveUp(indexOf(item));
}

void ItemWidgetOperateCell::onDown()
{
    if (XqVideoView *view = viewOf(item))
        view->triggerItemMoveDown(indexOf(item));
}

void ItemWidgetOperateCell::updateMoveButtons()
{
    // Without a model the buttons keep their present state.
    XqVideoModel *model = modelOf(item);
    if (!model)
        return;
    const QModelIndex index = indexOf(item);
    const bool movable = model->isMoveCanPerformed(index);
    // Both conditions must hold: the first of three movable rows gets down only, and a single
    // movable child gets neither.
    m_up->setEnabled(movable && !model->isItemFirstChild(index));
    m_down->setEnabled(movable && !model->isItemLastChild(index));
}

void ItemWidgetOperateCell::paintEvent(QPaintEvent *event)
{
    // Done before the frame is painted. Setting an unchanged enabled state does nothing in Qt, so
    // this does not cause endless repaints.
    updateMoveButtons();
    QFrame::paintEvent(event);
}
