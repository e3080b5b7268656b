/*
 * Keeps a profile box and its item in step in both directions. A pick in the box is offered to the
 * item, and is announced through the model only once accepted; a profile change announced by the
 * item moves the box. Both handlers compare the indexes first, which stops one update from setting
 * off another.
 */
#include "itemwidgetprofilecell.h"

#include "ccombobox.h"
#include "itemwidgetprofilebox.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqmessagebox.h>
#include <xqprofilebox.h>

ItemWidgetProfileCell::ItemWidgetProfileCell()
{
    m_box = new ItemWidgetProfileBox;
    m_box->setObjectName(QStringLiteral("listProfileCombox"));
    CComboBox::deferPopup(m_box);
    setParent(m_box);
}

ItemWidgetProfileCell::~ItemWidgetProfileCell() = default;

QWidget *ItemWidgetProfileCell::widget()
{
    return m_box;
}

void ItemWidgetProfileCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    m_box->setObjectName(levelName(QStringLiteral("listProfileCombox"), rowLevel()));
    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetProfileCell::onVideoItemDataChanged);
    m_box->setShowMode(XqProfileBox::ShowFlat);
    XqVideoModel *model = modelOf(item);
    m_box->setProfileModel(model ? model->profileModel() : nullptr, item->profileIndex());
    // Connected after the box has its model and starting index, so that filling it is not taken
    // for a user's pick.
    connect(m_box, &XqProfileBox::currentItemIndexChanged, this,
            &ItemWidgetProfileCell::onProfileItemChanged);
    registerWithView(m_box);
}

void ItemWidgetProfileCell::onProfileItemChanged(const QModelIndex &index)
{
    // Also ends the round trip when the box is set to the profile the item already has.
    if (!item || index == item->profileIndex())
        return;
    // The item is asked quietly and the refusal is shown here, once, whatever the
    // kind of row: the row's item passes the flag on to its output as "quiet".
    QString error;
    if (!item->setProfileIndex(index, nullptr, false, true, error)) {
        // The box goes back before the message opens, so it already shows the item's real profile
        // behind it. An empty error text means the box returns without a message.
        m_box->setCurrentItemIndex(item->profileIndex());
        if (!error.isEmpty())
            BqMessageBox::critical(nullptr, tr("Profile"), error, QMessageBox::Ok,
                                   QMessageBox::NoButton, QMessageBox::Cancel);
        return;
    }
    // The item has the new profile by now; without a model the change stays but is not announced.
    XqVideoModel *model = modelOf(item);
    if (!model)
        return;
    model->itemDataChanged(item, XqVideoModelItem::xqvideo_column_profile, 0, QVariant());
    model->notifyIndexEditDataChanged(indexOf(item));
}

void ItemWidgetProfileCell::onVideoItemDataChanged(const char *key, int, const QVariant &)
{
    if (!item || key != XqVideoModelItem::xqvideo_column_profile)
        return;
    const QModelIndex current = item->profileIndex();
    // After a pick made in this box the two already agree and nothing is set.
    if (current != m_box->currentItemIndex())
        m_box->setCurrentItemIndex(current);
}
