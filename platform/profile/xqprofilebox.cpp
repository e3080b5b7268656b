/*
 * Shows one profile of a model and lists the others on demand. The setters keep the current
 * profile's id and mostly reduce the list to that single entry; opening the popup, a key press or
 * a wheel turn runs ensurePopulated() before the base class acts, so that it finds the other rows.
 * The model revision remembered at each fill tells whether the rows are still current. A user's
 * choice comes back through onActivated(), which turns the row into an id and emits the change.
 */
#include "xqprofilebox.h"

#include "xqprofilemodel.h"

#include <QStandardItemModel>

XqProfileBox::XqProfileBox(QWidget *parent)
    : QComboBox(parent)
{
    // activated comes from user choices only, so the setCurrentIndex() calls in this class do not
    // emit currentItemIndexChanged.
    connect(this, &QComboBox::activated, this, &XqProfileBox::onActivated);
}

XqProfileBox::~XqProfileBox() = default;

void XqProfileBox::setShowMode(int mode)
{
    if (mode == m_showMode)
        return;
    m_showMode = mode;
    // Drops rows worded for the old mode; the next opening fills the list in the new one.
    showCurrentOnly();
}

void XqProfileBox::setProfileModel(XqProfileModel *model, const QModelIndex &index)
{
    m_model = model;
    m_currentId = idOf(index);
    showCurrentOnly();
}

// Id 0 means no profile throughout the box.
quint16 XqProfileBox::idOf(const QModelIndex &index) const
{
    // A profile's index carries its id; an index of another model names nothing here.
    return m_model && index.isValid() && index.model() == m_model
        ? quint16(index.internalId() & 0xFFFF)
        : 0;
}

XqProfileModel *XqProfileBox::profileModel() const
{
    return m_model;
}

// Looks the index up by id on each call, since a stored QModelIndex could go stale when the model
// changes.
QModelIndex XqProfileBox::currentItemIndex() const
{
    return m_model && m_currentId ? m_model->indexForProfileId(m_currentId) : QModelIndex();
}

void XqProfileBox::setCurrentItemIndex(const QModelIndex &index)
{
    const quint16 id = idOf(index);
    if (id == m_currentId)
        return;
    m_currentId = id;
    // A list filled from the present revision only needs another row selected; otherwise it
    // shrinks to the one entry.
    if (m_populated && m_populatedRevision == m_model->revision()) {
        const int row = findData(int(id));
        if (row >= 0) {
            setCurrentIndex(row);
            setToolTip(m_model->data(currentItemIndex(), Qt::ToolTipRole).toString());
            return;
        }
    }
    showCurrentOnly();
}

void XqProfileBox::ensurePopulated()
{
    if (m_model && (!m_populated || m_populatedRevision != m_model->revision()))
        populate();
}

void XqProfileBox::showPopup()
{
    ensurePopulated();
    QComboBox::showPopup();
}

void XqProfileBox::keyPressEvent(QKeyEvent *event)
{
    ensurePopulated();
    QComboBox::keyPressEvent(event);
}

void XqProfileBox::wheelEvent(QWheelEvent *event)
{
    ensurePopulated();
    QComboBox::wheelEvent(event);
}

void XqProfileBox::onActivated(int row)
{
    if (!m_model)
        return;
    const quint16 id = quint16(itemData(row).toInt());
    const XqProfileModelItem *node = m_model->modelItemByModelIndexID(id);
    // A row can outlive its profile or be a category header, so the node is checked before the
    // choice counts.
    if (!node || node->kind() != XqProfileModelItem::Kind_Profile || id == m_currentId)
        return;
    // Set before the signal, so a slot that calls currentItemIndex() gets the new profile.
    m_currentId = id;
    const QModelIndex index = m_model->indexForProfileId(id);
    setToolTip(m_model->data(index, Qt::ToolTipRole).toString());
    emit currentItemIndexChanged(index);
}

QString XqProfileBox::entryText(quint16 id) const
{
    const XqProfileModelItem *node = m_model ? m_model->modelItemByModelIndexID(id) : nullptr;
    if (!node)
        return QString();
    if (m_showMode == ShowFlatWithCategory && node->parentItem()
        && node->parentItem()->kind() == XqProfileModelItem::Kind_Category)
        return QStringLiteral("%1 - %2").arg(node->parentItem()->name(), node->name());
    return node->name();
}

void XqProfileBox::showCurrentOnly()
{
    // Just the current entry: building a box for every row of a long list stays cheap.
    m_populated = false;
    clear();
    const QModelIndex index = currentItemIndex();
    if (!index.isValid()) {
        setToolTip(QString());
        return;
    }
    addItem(m_model->data(index, Qt::DecorationRole).value<QIcon>(), entryText(m_currentId),
            int(m_currentId));
    setToolTip(m_model->data(index, Qt::ToolTipRole).toString());
}

void XqProfileBox::populate()
{
    clear();
    auto *items = qobject_cast<QStandardItemModel *>(model());
    const QModelIndex root;
    for (int c = 0; c < m_model->rowCount(root); ++c) {
        const QModelIndex category = m_model->index(c, 0, root);
        const int profiles = m_model->rowCount(category);
        // An empty category would leave a header with nothing below it.
        if (profiles == 0)
            continue;
        if (m_showMode == ShowGrouped) {
            addItem(m_model->data(category, Qt::DisplayRole).toString(),
                    m_model->data(category, XqProfileModel::ProfileIdRole));
            if (items) {
                // addItem() appends, so the header is the last row.
                QStandardItem *header = items->item(count() - 1);
                header->setFlags(Qt::NoItemFlags);
                QFont font = header->font();
                font.setBold(true);
                header->setFont(font);
            }
        }
        for (int p = 0; p < profiles; ++p) {
            const QModelIndex index = m_model->index(p, 0, category);
            const int id = m_model->data(index, XqProfileModel::ProfileIdRole).toInt();
            addItem(m_model->data(index, Qt::DecorationRole).value<QIcon>(), entryText(quint16(id)),
                    id);
        }
    }
    // Headers shift the rows, so the row is found by id: after a category of two profiles, the
    // next category's first profile is row 4 when grouped, row 2 when flat. The explicit -1 is
    // needed because QComboBox selects the first item added to an empty box.
    setCurrentIndex(m_currentId ? findData(int(m_currentId)) : -1);
    m_populated = true;
    m_populatedRevision = m_model->revision();
}
