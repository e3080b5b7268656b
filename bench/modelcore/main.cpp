// Figures of the model core with thousands of rows: inserting rows one at a time under a
// tree view, index lookups, a whole-list check-state change and searches by input path,
// each beside the plain Qt model doing the same work where one exists.
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <ciinput.h>
#include <ciinputfile.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {
class Row : public XqVideoModelItem
{
public:
    Row(XqVideoModel *model, const QString &path)
        : XqVideoModelItem(model)
    {
        CIInputFile *file = createInputFile(CIFileType_Main);
        file->setPath(QStringLiteral("ufile:") + path);
        m_input.AddFile(file, true);
        setName(path);
    }
    QVariant data(const QString &key, int role) override
    {
        return key == QLatin1String(xqvideo_column_name) && role == Qt::DisplayRole ? name()
                                                                                    : QVariant();
    }
    bool setData(const QString &, const QVariant &, int) override { return false; }
    Qt::ItemFlags flags(const QString &) override { return Qt::ItemIsUserCheckable; }
    CIInput *input() override { return &m_input; }

private:
    CIInput m_input;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int searches = 200;
    const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    auto path = [](int i) { return QStringLiteral("/tmp/bench-media/file%1.mp4").arg(i); };

    XqVideoModel model;
    model.setShownColumns(columns);
    QTreeView view;
    view.setModel(&model);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i)
        model.virtualRootItem()->insertChildItem(new Row(&model, path(i)), -1);
    const qint64 insertMs = timer.elapsed();

    QStandardItemModel plain;
    QTreeView plainView;
    plainView.setModel(&plain);
    timer.restart();
    for (int i = 0; i < rows; ++i)
        plain.appendRow(new QStandardItem(path(i)));
    const qint64 plainInsertMs = timer.elapsed();
    std::printf("insert %d rows one at a time under a tree view: %lld ms "
                "(QStandardItemModel: %lld ms)\n",
                rows, insertMs, plainInsertMs);

    timer.restart();
    for (int i = 0; i < rows; ++i)
        model.parent(model.index(0, 0, model.index(i, 0)));
    for (int i = 0; i < rows; ++i)
        model.itemIndex(model.virtualRootItem()->item(i), 0);
    std::printf("index + parent + itemIndex of every row: %lld ms\n", timer.elapsed());

    timer.restart();
    model.uncheckAll();
    model.checkAll();
    std::printf("uncheck and check the whole list: %lld ms\n", timer.elapsed());

    timer.restart();
    int found = 0;
    for (int i = 0; i < searches; ++i)
        found += model.isAddedItemByItemPath(path(rows - 1 - i)) ? 1 : 0;
    const qint64 searchMs = timer.elapsed();
    timer.restart();
    int plainFound = 0;
    for (int i = 0; i < searches; ++i)
        plainFound += plain.findItems(path(rows - 1 - i)).isEmpty() ? 0 : 1;
    std::printf("%d searches by input path over %d rows: %lld ms, %d found "
                "(QStandardItemModel::findItems by text: %lld ms, %d found)\n",
                searches, rows, searchMs, found, timer.elapsed(), plainFound);
    return 0;
}
