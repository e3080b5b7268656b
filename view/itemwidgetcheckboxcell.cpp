/*
 * Ties a check box to one of two values of an item: its check state or, after
 * setForceSubtitleMode, its forced-subtitles choice. The mode must be settled before setItem,
 * which fills the box and connects signals according to it. A click runs through
 * onCheckStateChanged into the item, and a change of the item comes back through
 * onVideoItemDataChanged, where syncing keeps it from being written again.
 */
#include "itemwidgetcheckboxcell.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideoview.h"

#include <bqresourcemgr.h>

#include <QCheckBox>

ItemWidgetCheckBoxCell::ItemWidgetCheckBoxCell()
{
    m_box = new QCheckBox;
    m_box->setObjectName(QStringLiteral("listCheckBox"));
    // The box owns the cell, so the destructor must not delete the box.
    setParent(m_box);
}

ItemWidgetCheckBoxCell::~ItemWidgetCheckBoxCell() = default;

QString ItemWidgetCheckBoxCell::name() const
{
    return itemCheckMode ? QStringLiteral("checkbox") : QStringLiteral("forceSubtitleCheckBox");
}

QWidget *ItemWidgetCheckBoxCell::widget()
{
    return m_box;
}

void ItemWidgetCheckBoxCell::setForceSubtitleMode(bool on)
{
    // The switch works once and one way; a second call would otherwise connect languageChanged
    // twice.
    if (!on || !itemCheckMode)
        return;
    itemCheckMode = false;
    connect(BqResourceMgr::instance(), &BqResourceMgr::languageChanged, this,
            &ItemWidgetCheckBoxCell::updateLanguage);
    m_box->setText(tr("Forced Subtitles"));
}

void ItemWidgetCheckBoxCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetCheckBoxCell::onVideoItemDataChanged);
    if (itemCheckMode) {
        m_box->setCheckState(item->checkState());
        connect(item, &XqVideoModelItem::needCheckBoxChildWidgetTop, this,
                &ItemWidgetCheckBoxCell::onGetTop);
    } else {
        bool enabled = false;
        bool checked = false;
        item->isForceSubtitle(&enabled, &checked);
        if (enabled)
            m_box->setChecked(checked);
        m_box->setEnabled(enabled);
    }
    registerWithView(m_box);
    // Connected last, so that filling the box above is not taken for a click.
    connect(m_box, &QCheckBox::stateChanged, this, &ItemWidgetCheckBoxCell::onCheckStateChanged);
}

void ItemWidgetCheckBoxCell::onCheckStateChanged(int state)
{
    if (!item || syncing)
        return;
    if (itemCheckMode) {
        if (state == Qt::PartiallyChecked) {
            // A click never leaves the box partial: the partial state only mirrors a
            // container whose children differ.
            m_box->setCheckState(Qt::Checked);
            // setCheckState has already called this slot again with Checked, and that call wrote
            // the state to the item.
            return;
        }
        if (Qt::CheckState(state) != item->checkState())
            item->setCheckState(Qt::CheckState(state));
        return;
    }
    if (!m_box->isEnabled())
        return;
    const bool checked = state == Qt::Checked;
    item->setForceSubtitle(true, checked);
    if (XqVideoModel *model = modelOf(item))
        model->notifyDataChangedToWindow(indexOf(item), XqVideoModelItem::ForceSubtitleCheckedRole,
                                         int(checked ? Qt::Checked : Qt::Unchecked));
}

void ItemWidgetCheckBoxCell::onVideoItemDataChanged(const char *key, int role,
                                                    const QVariant &value)
{
    if (!item)
        return;
    if (itemCheckMode) {
        // Key and role do not matter in this mode: any change signal makes the box compare itself
        // with the item's check state.
        const Qt::CheckState state = item->checkState();
        if (state != m_box->checkState()) {
            syncing = true;
            m_box->setCheckState(state);
            syncing = false;
        }
        return;
    }
    // Compares addresses, not characters: the key matches only when the sender passes the item
    // class's own constant.
    if (key != XqVideoModelItem::xqvideo_column_name)
        return;
    syncing = true;
    if (role == XqVideoModelItem::ForceSubtitleEnabledRole)
        m_box->setEnabled(value.toBool());
    else if (role == XqVideoModelItem::ForceSubtitleCheckedRole)
        m_box->setChecked(value.toBool());
    syncing = false;
}

void ItemWidgetCheckBoxCell::onGetTop(int &top)
{
    // The view paints its branch marks on its viewport, so the top is given there.
    XqVideoView *view = viewOf(item);
    QWidget *target = view ? view->viewport() : nullptr;
    if (!target)
        return;
    // Goes through global coordinates, so it does not matter how deep the box is nested in the
    // row. Without a view, top keeps the caller's value.
    top = target->mapFromGlobal(m_box->mapToGlobal(QPoint(0, 0))).y();
}

void ItemWidgetCheckBoxCell::updateLanguage(const QString &)
{
    if (!itemCheckMode)
        m_box->setText(tr("Forced Subtitles"));
}
