// The DVD information reader the model owns: released and deleted with the last DVD row,
// by removing everything and with the model, and safe to release when there is none.
#include "editfixtures.h"

#include <qxqdvdinfowrapper.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;

namespace {
// The DVD loader's side of the model: it hands the model a new reader.
class ReaderModel : public XqVideoModel
{
public:
    using XqVideoModel::adoptDVDInfoReader;
    using XqVideoModel::dvdInfoReader;
    using XqVideoModel::releaseDVDInfoReader;
};

struct ReaderList
{
    ReaderModel model;
    QList<XqVideoModelItem *> rows;

    ReaderList()
    {
        auto *file = new XqVideoItem(&model);
        file->inputItem()->loadFromMediaInfo("/v/a.mp4", mediaInfo(10), QImage(), false);
        auto *disc = new XqDVDItem(&model);
        rows = {file, disc};
        rootOf(model)->insertChildItems(rows, -1);
    }

    bool remove(XqVideoModelItem *row)
    {
        XqVideoModelItem *focus = nullptr;
        return model.removeIndex(model.itemIndex(row, 0), focus);
    }
};
} // namespace

class TestDvdReader : public QObject
{
    Q_OBJECT
private slots:
    void lastDvdRowReleasesTheReader();
    void removeAllReleasesTheReader();
    void adoptingReplacesTheReader();
    void modelDeletesItsReader();
};

void TestDvdReader::lastDvdRowReleasesTheReader()
{
    ReaderList list;
    QPointer<QXQDVDInfoWrapper> reader(new QXQDVDInfoWrapper);
    list.model.adoptDVDInfoReader(reader);
    // A file row leaves the reader alone.
    QVERIFY(list.remove(list.rows[0]));
    QVERIFY(reader);
    QCOMPARE(list.model.dvdInfoReader(), reader.data());
    QVERIFY(list.remove(list.rows[1]));
    QVERIFY(!reader);
    QCOMPARE(list.model.dvdInfoReader(), nullptr);
    // Without a reader, releasing again is harmless.
    list.model.releaseDVDInfoReader();
    QVERIFY(!list.model.removeAll());
}

void TestDvdReader::removeAllReleasesTheReader()
{
    ReaderList list;
    QVERIFY(list.model.removeAll());
    // Twice in a row, the second time with no reader at all.
    auto *reader = new QXQDVDInfoWrapper;
    QPointer<QXQDVDInfoWrapper> guard(reader);
    list.model.adoptDVDInfoReader(reader);
    rootOf(list.model)->insertChildItem(new XqDVDItem(&list.model), -1);
    QVERIFY(list.model.removeAll());
    QVERIFY(!guard);
    QCOMPARE(list.model.dvdInfoReader(), nullptr);
    rootOf(list.model)->insertChildItem(new XqDVDItem(&list.model), -1);
    QVERIFY(list.model.removeAll());
}

void TestDvdReader::adoptingReplacesTheReader()
{
    ReaderList list;
    QPointer<QXQDVDInfoWrapper> first(new QXQDVDInfoWrapper);
    list.model.adoptDVDInfoReader(first);
    list.model.adoptDVDInfoReader(first);
    QVERIFY(first);
    QPointer<QXQDVDInfoWrapper> second(new QXQDVDInfoWrapper);
    list.model.adoptDVDInfoReader(second);
    QVERIFY(!first);
    QCOMPARE(list.model.dvdInfoReader(), second.data());
}

void TestDvdReader::modelDeletesItsReader()
{
    QPointer<QXQDVDInfoWrapper> reader(new QXQDVDInfoWrapper);
    {
        ReaderList list;
        list.model.adoptDVDInfoReader(reader);
    }
    QVERIFY(!reader);
}

QTEST_MAIN(TestDvdReader)
#include "tst_dvdreader.moc"
