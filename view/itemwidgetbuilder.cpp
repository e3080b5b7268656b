/*
 * Turns one media list item into a finished row widget, through a function registered with the
 * item base at load time. buildWidget picks a row shape from the item's type and, for trim items
 * and their media, from whether a usable profile exists. The chosen function makes its cells,
 * binds them to the item and places their widgets, in that order, with RowCells holding the cells
 * in between. Last, buildWidget replaces the margins of the row's layout, so each shape must
 * return a frame that has a layout.
 */
#include "itemwidgetbuilder.h"

#include "itemwidgetcell.h"
#include "itemwidgetcellfactory.h"
#include "itemwidgetlayout.h"
#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <xqprofilemodel.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Only the function's address is handed over at load time; the builder itself comes into being
// when the first row is asked for.
QWidget *buildRowWidget(XqVideoModelItem *item)
{
    return ItemWidgetBuilder::instance()->buildWidget(item);
}

// The item base builds its row widgets through the builder as soon as the library is
// loaded.
[[maybe_unused]] const bool g_registered = [] {
    XqVideoModelItem::setWidgetFactory(&buildRowWidget);
    return true;
}();

using ItemWidgetLayout::horizontalSpacer;
using ItemWidgetLayout::plainFrame;
using ItemWidgetLayout::verticalSpacer;

// The cells of one row, made by key and bound in a given order.
class RowCells
{
public:
    RowCells(ItemWidgetCellFactory *factory, const QStringList &keys)
    {
        // A key the factory does not know is skipped, so the map holds no null pointers. A key may
        // be listed only once: insert would replace the earlier cell, which would then never be
        // placed in a row and so get no owner.
        for (const QString &key : keys) {
            if (ItemWidgetCell *cell = factory->createCell(key))
                m_cells.insert(key, cell);
        }
    }

    void bind(XqVideoModelItem *item, int level, const QStringList &order)
    {
        // The order is passed in because a QHash has no dependable order of its own. Keys without
        // a cell are passed over, and a cell whose key is missing from the order stays unbound.
        for (const QString &key : order) {
            if (ItemWidgetCell *cell = m_cells.value(key)) {
                // Must come before setItem, since a cell may read its level while it binds and
                // would otherwise ask the view for it.
                cell->presetLevel(level);
                cell->setItem(item);
            }
        }
    }

    // The cell's widget, or null when the factory gave no cell for the key.
    QWidget *widget(const QString &key) const
    {
        ItemWidgetCell *cell = m_cells.value(key);
        return cell ? cell->widget() : nullptr;
    }

private:
    // Borrowed pointers: nothing is deleted when RowCells goes out of scope, and the cells live on
    // with the widgets placed in the row.
    QHash<QString, ItemWidgetCell *> m_cells;
};

void addWidget(QBoxLayout *layout, QWidget *widget)
{
    if (widget)
        layout->addWidget(widget);
}

QFrame *rowFrame(int spacing)
{
    QFrame *row = plainFrame();
    auto *layout = new QHBoxLayout(row);
    // A negative spacing keeps the style's own, as the header and name rows ask with -1; profile
    // rows pass 0 to close the gaps.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return row;
}

// The style's spacing between the widgets of a layout. The nested layouts below stand in
// for frames of their own (a row widget is kept per row, and under an application style
// sheet every widget carries style caches of its own); a nested layout would otherwise take
// its parent layout's spacing instead of the style's.
int styleSpacing(const QWidget *row)
{
    return row->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, row);
}

QHBoxLayout *checkAndThumbLayout(QWidget *checkBox, QWidget *thumbnail)
{
    // Made without a parent: the two widgets get the row frame as their parent when
    // profileRowFrame adds this layout to the row's.
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addWidget(layout, checkBox);
    addWidget(layout, thumbnail);
    return layout;
}

QHBoxLayout *streamLayout(const QWidget *row, const RowCells &cells)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    // A style may answer -1 when it has no single value; the spacing is then left as it is.
    if (styleSpacing(row) >= 0)
        layout->setSpacing(styleSpacing(row));
    addWidget(layout, cells.widget(QStringLiteral("audioTrack")));
    QFrame *pad = plainFrame();
    pad->setObjectName(QStringLiteral("padASFrm"));
    layout->addWidget(pad);
    addWidget(layout, cells.widget(QStringLiteral("subtitle")));
    addWidget(layout, cells.widget(QStringLiteral("forceSubtitleCheckBox")));
    layout->addItem(horizontalSpacer());
    return layout;
}

QGridLayout *informationGrid(const QWidget *row)
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 12, 0);
    if (styleSpacing(row) >= 0)
        grid->setHorizontalSpacing(styleSpacing(row));
    grid->setVerticalSpacing(8);
    return grid;
}

void addToGrid(QGridLayout *grid, QWidget *widget, int row, int column)
{
    if (widget)
        grid->addWidget(widget, row, column);
}

// A row with a profile: check box and thumbnail, the information grid (names and
// profile, with the stream line below them when withStreams) and the operations.
QFrame *profileRowFrame(const RowCells &cells, bool withStreams)
{
    QFrame *row = rowFrame(0);
    // The cast holds because rowFrame installs a QHBoxLayout on each frame it makes.
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->addLayout(checkAndThumbLayout(cells.widget(QStringLiteral("checkbox")),
                                          cells.widget(QStringLiteral("thumbnail"))));
    QGridLayout *grid = informationGrid(row);
    layout->addLayout(grid);
    grid->addItem(verticalSpacer(), 0, 0, 1, 2);
    addToGrid(grid, cells.widget(QStringLiteral("ioinfo")), 1, 0);
    addToGrid(grid, cells.widget(QStringLiteral("profile")), 1, 1);
    // Row 0 and the last row are spacers around the content. With streams the stream line takes
    // row 2 and the lower spacer row 3; without them the spacer takes row 2.
    int nextRow = 2;
    // The stream line may run on under the profile box: in a narrow row its boxes then
    // keep their entries whole longer.
    if (withStreams)
        grid->addLayout(streamLayout(row, cells), nextRow++, 0, 1, 2);
    grid->addItem(verticalSpacer(), nextRow, 0, 1, 2);
    addWidget(layout, cells.widget(QStringLiteral("operation")));
    return row;
}
} // namespace

ItemWidgetBuilder *ItemWidgetBuilder::instance()
{
    static ItemWidgetBuilder *builder = new ItemWidgetBuilder;
    return builder;
}

// Follows item, model and profile model, and a missing link means no usable profile. The node is
// found by the profile index's internal id alone, and a node of another kind than Kind_Profile
// does not count.
bool ItemWidgetBuilder::hasUsableProfile(XqVideoModelItem *item)
{
    XqVideoModel *model = item ? item->model() : nullptr;
    XqProfileModel *profiles = model ? model->profileModel() : nullptr;
    if (!profiles)
        return false;
    const XqProfileModelItem *node
        = profiles->modelItemByModelIndexID(item->profileIndex().internalId());
    return node && node->kind() == XqProfileModelItem::Kind_Profile;
}

QWidget *ItemWidgetBuilder::buildWidget(XqVideoModelItem *item)
{
    if (!m_factory)
        m_factory = new ItemWidgetCellFactory;
    if (!item)
        return nullptr;

    const int level = ItemWidgetCell::levelOf(item);
    QFrame *row = nullptr;
    switch (item->itemType()) {
    case XqVideoModelItem::Type_DVDChapter:
    case XqVideoModelItem::Type_DVDTitle:
    case XqVideoModelItem::Type_VideoItem:
    case XqVideoModelItem::Type_BDMediaItem:
    case XqVideoModelItem::Type_CUEMediaItem:
        row = buildMediaRow(item, level);
        break;
    case XqVideoModelItem::Type_DVDChapterItemContainer:
        row = buildNameRow(item, level);
        break;
    case XqVideoModelItem::Type_DVDItem:
    case XqVideoModelItem::Type_BDItem:
    case XqVideoModelItem::Type_CUEItem:
        row = buildHeaderRow(item, level);
        break;
    case XqVideoModelItem::Type_TrimItem:
        // With a usable profile the row gets the information grid and a profile cell; without one
        // it is built like the header row of a disc.
        row = hasUsableProfile(item) ? buildTrimRow(item, level) : buildHeaderRow(item, level);
        break;
    case XqVideoModelItem::Type_TrimMediaItem:
        // A usable profile gives the full media row; without one the row has neither check box nor
        // profile cell.
        row = hasUsableProfile(item) ? buildMediaRow(item, level) : buildTrimMediaRow(item, level);
        break;
    // Returns here, so that the margin code below does not meet a null row.
    default:
        return nullptr;
    }

    SpecialSkinWidget *skin = SpecialSkinWidget::instance();
    QMargins margins = skin->itemMargins(level, item->itemCount() > 0, false);
    // Records the margins the style gave the new layout, which must happen before
    // setContentsMargins replaces them. Later rows leave the record alone, unless it is all zero:
    // isNull then stays true and the next row records again.
    if (skin->defaultItemMargins.isNull())
        skin->defaultItemMargins = row->layout()->contentsMargins();
    skin->fixItemMargins(margins);
    row->layout()->setContentsMargins(margins);
    return row;
}

QFrame *ItemWidgetBuilder::buildMediaRow(XqVideoModelItem *item, int level)
{
    RowCells cells(m_factory,
                   {QStringLiteral("thumbnail"), QStringLiteral("checkbox"),
                    QStringLiteral("ioinfo"), QStringLiteral("audioTrack"),
                    QStringLiteral("subtitle"), QStringLiteral("profile"),
                    QStringLiteral("operation"), QStringLiteral("forceSubtitleCheckBox")});
    // Names the same eight cells as the list above in another order, which decides which cell
    // reads the item first. A key added above must be added here too, or its cell would stay
    // without an item.
    cells.bind(item, level,
               {QStringLiteral("checkbox"), QStringLiteral("thumbnail"), QStringLiteral("ioinfo"),
                QStringLiteral("audioTrack"), QStringLiteral("subtitle"), QStringLiteral("profile"),
                QStringLiteral("operation"), QStringLiteral("forceSubtitleCheckBox")});

    return profileRowFrame(cells, true);
}

// Has no audio or subtitle cells, so profileRowFrame is told to leave out the stream line.
QFrame *ItemWidgetBuilder::buildTrimRow(XqVideoModelItem *item, int level)
{
    RowCells cells(m_factory,
                   {QStringLiteral("thumbnail"), QStringLiteral("checkbox"),
                    QStringLiteral("ioinfo"), QStringLiteral("profile"),
                    QStringLiteral("operation")});
    cells.bind(item, level,
               {QStringLiteral("checkbox"), QStringLiteral("thumbnail"), QStringLiteral("ioinfo"),
                QStringLiteral("profile"), QStringLiteral("operation")});

    return profileRowFrame(cells, false);
}

QFrame *ItemWidgetBuilder::buildTrimMediaRow(XqVideoModelItem *item, int level)
{
    const QStringList keys
        = {QStringLiteral("thumbnail"),  QStringLiteral("ioinfo_noprofile"),
           QStringLiteral("audioTrack"), QStringLiteral("subtitle"),
           QStringLiteral("operation"),  QStringLiteral("forceSubtitleCheckBox")};
    RowCells cells(m_factory, keys);
    cells.bind(item, level, keys);

    QFrame *row = rowFrame(0);
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    addWidget(layout, cells.widget(QStringLiteral("thumbnail")));
    auto *box = new QVBoxLayout;
    layout->addLayout(box);
    box->setContentsMargins(6, 0, 12, 0);
    box->setSpacing(8);
    // Does by hand what the grid does in profileRowFrame: the lines sit between two spacers, with
    // the same margins and vertical spacing.
    box->addItem(verticalSpacer());
    addWidget(box, cells.widget(QStringLiteral("ioinfo_noprofile")));
    box->addLayout(streamLayout(row, cells));
    box->addItem(verticalSpacer());
    addWidget(layout, cells.widget(QStringLiteral("operation")));
    return row;
}

QFrame *ItemWidgetBuilder::buildHeaderRow(XqVideoModelItem *item, int level)
{
    RowCells cells(m_factory,
                   {QStringLiteral("thumbnail"), QStringLiteral("checkbox"),
                    QStringLiteral("describle"), QStringLiteral("operation")});
    // The describle cell is bound last although it is placed before the operation cell; the two
    // orders are independent.
    cells.bind(item, level,
               {QStringLiteral("checkbox"), QStringLiteral("thumbnail"),
                QStringLiteral("operation"), QStringLiteral("describle")});

    QFrame *row = rowFrame(-1);
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    addWidget(layout, cells.widget(QStringLiteral("checkbox")));
    addWidget(layout, cells.widget(QStringLiteral("thumbnail")));
    addWidget(layout, cells.widget(QStringLiteral("describle")));
    layout->addItem(horizontalSpacer());
    addWidget(layout, cells.widget(QStringLiteral("operation")));
    return row;
}

QFrame *ItemWidgetBuilder::buildNameRow(XqVideoModelItem *item, int level)
{
    RowCells cells(m_factory, {QStringLiteral("describle")});
    cells.bind(item, level, {QStringLiteral("describle")});
    QFrame *row = rowFrame(-1);
    // Should the cell be absent, the frame stays empty but still has the layout on which
    // buildWidget sets the margins.
    addWidget(static_cast<QHBoxLayout *>(row->layout()), cells.widget(QStringLiteral("describle")));
    return row;
}
