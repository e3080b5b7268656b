// Figures of the model core with thousands of rows, each beside its peer in one run:
//
// - rows delivered as the file loader delivers them (the output names made unique, then
//   the row inserted at the end) under a tree view, 2,000 and 20,000 of them, against
//   QStandardItemModel appending the same number of rows (goal: 20,000 at most 11 times
//   2,000);
// - 2,000 rows whose files share one base name against 2,000 distinct names (goal: at
//   most 1.2 times);
// - index, parent and row look-ups, a whole-list check-state change, and 200 searches by
//   input path at 20,000 rows against QStandardItemModel::findItems;
// - removing 1,000 selected rows of 5,000 through the host's remove (selected rows of the
//   skinned list view, removeIndexes, the focus row made current) until the list has
//   painted again, as one block and as every fifth row, against QStandardItemModel under
//   a QTreeView removing the same rows (goal: under 100 ms).
//
// Usage: bench_modelcore [rows=20000]   (runs offscreen unless QT_QPA_PLATFORM is set)
#include "xqmediaoutputitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"
#include "xqvideoview.h"

#include <syntheticmedia.h>

#include <MediaEngine>
#include <XqProfile>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// The rows of the files, set up on a thread of their own and moved to the model's, as
// the loader thread does (not yet listed).
QList<XqVideoItem *> makeRows(XqVideoModel *model, XqProfileModel *profiles,
                              const QStringList &files)
{
    const AVFileMediaInfo info = syntheticMediaInfo(95);
    QImage thumbnail(160, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 60, 90));
    const QModelIndex index = profiles->defaultIndex();
    const XqProfileItem profile = *profiles->profileByModelIndex(index);
    QThread *target = model->thread();
    QList<XqVideoItem *> rows;
    rows.reserve(files.size());
    std::unique_ptr<QThread> loader(QThread::create([&] {
        for (const QString &file : files) {
            auto *row = new XqVideoItem(model);
            row->setLoadedFile(file, index, info, thumbnail, true, &profile);
            row->moveToThread(target);
            rows << row;
        }
    }));
    loader->start();
    loader->wait();
    return rows;
}

// What the model does with each row the loader hands over.
void deliver(XqVideoModel *model, XqVideoItem *row)
{
    row->setParentItem(model->virtualRootItem());
    row->setParent(model->virtualRootItem());
    row->makeOutputNamesUsable();
    model->virtualRootItem()->insertChildItems({row}, -1);
}

QStringList distinctFiles(int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("/media/card/clip%1.mp4").arg(i, 5, 10, QLatin1Char('0'));
    return files;
}

// One base name from many cards, as AVCHD cameras name their first clip.
QStringList sharedNameFiles(int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("/media/card%1/PRIVATE/AVCHD/BDMV/STREAM/00000.MTS").arg(i);
    return files;
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds to deliver the rows of files to an empty model under a tree view.
double deliveryMs(XqProfileModel *profiles, const QStringList &files, QString *lastName = nullptr)
{
    XqVideoModel model;
    model.setProfileModel(profiles);
    model.setShownColumns(kNameColumn);
    QTreeView view;
    view.setModel(&model);
    const QList<XqVideoItem *> rows = makeRows(&model, profiles, files);
    QElapsedTimer timer;
    timer.start();
    for (XqVideoItem *row : rows)
        deliver(&model, row);
    const double elapsed = ms(timer);
    if (lastName)
        *lastName = rows.last()->firstOutputItem()->baseName();
    return elapsed;
}

double plainAppendMs(int count)
{
    QStandardItemModel plain;
    QTreeView view;
    view.setModel(&plain);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        plain.appendRow(new QStandardItem(QStringLiteral("clip%1.mp4").arg(i)));
    return ms(timer);
}

// Waits until the view has painted (or a few seconds passed).
class PaintedView : public XqVideoView
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        XqVideoView::paintEvent(event);
        painted = true;
    }
};

template<typename View> void settle(View &view)
{
    QElapsedTimer wait;
    wait.start();
    view.painted = false;
    view.viewport()->update();
    while (!view.painted && wait.elapsed() < 10000)
        QCoreApplication::processEvents();
}

// The rows as the user selects them: a run of neighbours by one shift-click (one range),
// rows apart by a ctrl-click each (a range each).
QItemSelection rowsSelection(QAbstractItemModel *model, const QList<int> &rows)
{
    QItemSelection selection;
    for (int i = 0; i < rows.size();) {
        int last = i;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        selection.select(model->index(rows.at(i), 0), model->index(rows.at(last), 0));
        i = last + 1;
    }
    return selection;
}

class PaintedTreeView : public QTreeView
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTreeView::paintEvent(event);
        painted = true;
    }
};

struct Removal
{
    double ms = 0; // from the click to the list painted again
    double callMs = 0; // removeIndexes alone
    int announcements = 0; // removals the model announced
};

// The host's remove: the selected rows of the view, removeIndexes, the focus row made
// current and scrolled to, until the list has painted again.
template<typename View>
Removal removeSelected(XqProfileModel *profiles, XqVideoModel &model, View &view, int total,
                       const QList<int> &selected)
{
    view.resize(900, 700);
    view.show();
    const QList<XqVideoItem *> rows = makeRows(&model, profiles, distinctFiles(total));
    QList<XqVideoModelItem *> items(rows.cbegin(), rows.cend());
    model.virtualRootItem()->insertChildItems(items, -1);
    settle(view);
    view.selectionModel()->select(rowsSelection(&model, selected),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    settle(view);
    int removals = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });

    QElapsedTimer timer;
    timer.start();
    const QModelIndexList chosen = view.selectionModel()->selectedRows(0);
    XqVideoModelItem *focus = nullptr;
    const bool removed = model.removeIndexes(chosen, focus);
    const double callMs = ms(timer);
    if (removed && focus) {
        const QModelIndex current = model.itemIndex(focus, 0);
        view.scrollTo(current);
        view.selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    settle(view);
    const double elapsed = ms(timer);
    if (model.rowCount() != total - selected.size())
        std::fprintf(stderr, "removal left %d rows, expected %d\n", model.rowCount(),
                     int(total - selected.size()));
    return {elapsed, callMs, removals};
}

// On the skinned list view, as the host wires it.
Removal removeInListView(XqProfileModel *profiles, int total, const QList<int> &selected)
{
    XqVideoModel model;
    model.setProfileModel(profiles);
    PaintedView view;
    view.setModel(&model);
    model.setXqVideoView(&view);
    return removeSelected(profiles, model, view, total, selected);
}

// On a plain tree view of the same model: what the model costs without the list view.
Removal removeInTreeView(XqProfileModel *profiles, int total, const QList<int> &selected)
{
    XqVideoModel model;
    model.setProfileModel(profiles);
    model.setShownColumns(kNameColumn);
    PaintedTreeView view;
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setModel(&model);
    return removeSelected(profiles, model, view, total, selected);
}

// The same rows of a QStandardItemModel under a tree view, removed a run at a time.
double removeInPlainView(int total, const QList<int> &selected)
{
    QStandardItemModel plain;
    for (int i = 0; i < total; ++i)
        plain.appendRow(new QStandardItem(QStringLiteral("clip%1.mp4").arg(i)));
    PaintedTreeView view;
    view.setModel(&plain);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(900, 700);
    view.show();
    settle(view);
    view.selectionModel()->select(rowsSelection(&plain, selected),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    settle(view);
    QElapsedTimer timer;
    timer.start();
    QList<int> rows;
    for (const QModelIndex &index : view.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    for (int last = rows.size() - 1; last >= 0;) {
        int first = last;
        while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
            --first;
        plain.removeRows(rows.at(first), last - first + 1);
        last = first - 1;
    }
    settle(view);
    return ms(timer);
}

void line(const QString &what, double ours, const char *peerName, double peer,
          const QString &goal = QString())
{
    if (peerName && *peerName)
        std::printf("%-54s %9.1f  %-26s %9.1f  %6.2fx  %s\n", qPrintable(what), ours, peerName,
                    peer, ours / peer, qPrintable(goal));
    else
        std::printf("%-54s %9.1f\n", qPrintable(what), ours);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? qMax(2000, QByteArray(argv[1]).toInt()) : 20000;
    const int searches = 200;

    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    if (skin.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(skin.readAll()));
    QTemporaryDir profileFolder;
    XqProfileModel profiles(QString(), profileFolder.path());

    std::printf("bench_modelcore: video rows from in-memory media information, default profile, "
                "default skin; times in ms, delivery figures the median of 5 runs\n");
    std::printf("%-54s %9s  %-26s %9s  %7s  %s\n", "work", "ours", "peer", "peer", "ratio", "goal");

    // The machine may be busy with other work: each delivery figure is the median of five.
    auto median = [](const std::function<double()> &run) {
        QList<double> runs;
        for (int i = 0; i < 5; ++i)
            runs << run();
        std::sort(runs.begin(), runs.end());
        return runs.at(runs.size() / 2);
    };
    const double small = median([&] { return deliveryMs(&profiles, distinctFiles(2000)); });
    const double large = median([&] { return deliveryMs(&profiles, distinctFiles(rows)); });
    QString lastName;
    const double shared
        = median([&] { return deliveryMs(&profiles, sharedNameFiles(2000), &lastName); });
    line(QStringLiteral("deliver 2,000 rows (names made unique, inserted)"), small,
         "QStandardItemModel append", median([] { return plainAppendMs(2000); }));
    line(QStringLiteral("deliver %1 rows").arg(rows), large, "QStandardItemModel append",
         median([rows] { return plainAppendMs(rows); }));
    line(QStringLiteral("deliver %1 rows against 2,000").arg(rows), large, "2,000 rows", small,
         QStringLiteral("<= %1x").arg(rows / 2000.0 * 1.1));
    line(QStringLiteral("deliver 2,000 rows of one base name"), shared, "2,000 distinct names",
         small, QStringLiteral("<= 1.2x"));
    if (lastName != QStringLiteral("00000(1999)"))
        std::fprintf(stderr, "last shared name %s, expected 00000(1999)\n", qPrintable(lastName));

    // Look-ups at the larger size.
    {
        XqVideoModel model;
        model.setProfileModel(&profiles);
        model.setShownColumns(kNameColumn);
        QTreeView view;
        view.setModel(&model);
        const QStringList files = distinctFiles(rows);
        for (XqVideoItem *row : makeRows(&model, &profiles, files))
            deliver(&model, row);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rows; ++i)
            model.parent(model.index(0, 0, model.index(i, 0)));
        for (int i = 0; i < rows; ++i)
            model.itemIndex(model.virtualRootItem()->item(i), 0);
        line(QStringLiteral("index + parent + itemIndex of every row"), ms(timer), nullptr, 0);
        timer.restart();
        model.uncheckAll();
        model.checkAll();
        line(QStringLiteral("uncheck and check the whole list"), ms(timer), nullptr, 0);

        QStandardItemModel plain;
        for (const QString &file : files)
            plain.appendRow(new QStandardItem(file));
        timer.restart();
        int found = 0;
        for (int i = 0; i < searches; ++i)
            found += model.isAddedItemByItemPath(files.at(rows - 1 - i)) ? 1 : 0;
        const double search = ms(timer);
        timer.restart();
        int plainFound = 0;
        for (int i = 0; i < searches; ++i)
            plainFound += plain.findItems(files.at(rows - 1 - i)).isEmpty() ? 0 : 1;
        line(QStringLiteral("%1 searches by input path").arg(searches), search, "findItems by text",
             ms(timer));
        if (found != searches || plainFound != searches)
            std::fprintf(stderr, "searches found %d and %d of %d\n", found, plainFound, searches);
    }

    // Removing selected rows through the host's remove.
    const int total = 5000;
    QList<int> block;
    QList<int> spread;
    for (int i = 0; i < 1000; ++i) {
        block << 2000 + i;
        spread << i * 5 + 2;
    }
    const double plainBlock = removeInPlainView(total, block);
    const double plainSpread = removeInPlainView(total, spread);
    auto removalLine
        = [](const char *what, const Removal &removal, double peer, const QString &goal) {
              line(QStringLiteral("%1 (%2 removal%3)")
                       .arg(QLatin1String(what))
                       .arg(removal.announcements)
                       .arg(removal.announcements == 1 ? "" : "s"),
                   removal.ms, "QTreeView + removeRows", peer, goal);
              line(QStringLiteral("  of which removeIndexes"), removal.callMs, nullptr, 0);
          };
    removalLine("remove 1,000 of 5,000, a block, list view",
                removeInListView(&profiles, total, block), plainBlock, QStringLiteral("< 100 ms"));
    removalLine("remove 1,000 of 5,000, every fifth, list view",
                removeInListView(&profiles, total, spread), plainSpread,
                QStringLiteral("< 100 ms"));
    removalLine("remove 1,000 of 5,000, every fifth, tree view",
                removeInTreeView(&profiles, total, spread), plainSpread, QString());
    return 0;
}
