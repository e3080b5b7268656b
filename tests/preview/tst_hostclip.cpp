// The example host's "Clip..." entry: which rows offer it, a new clip put after the rows, a
// changed clip put in place of the old one (which the host then deletes), and a cancelled
// dialog that leaves the list as it was.
#include "clipfixtures.h"
#include "hostclip.h"
#include "hostproperties.h"
#include "xqtrimeditdialog.h"

#include <XqVideoEditor>
#include <bqresourcemgr.h>
#include <dialogdriver.h>

#include <QCheckBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;
using namespace clipfixtures;

namespace {
// Answers the clip dialog once its preview is ready: edit() changes its draft, then the
// dialog is accepted (or rejected when accept is false).
void answerClip(DialogDriver &driver, std::function<void(XqClipDraft *)> edit, bool accept = true)
{
    driver.once("XqTrimEditDialog", [edit, accept](BqDialogBase *dialog) {
        auto *clip = static_cast<XqTrimEditDialog *>(dialog);
        dialog->show();
        if (!QTest::qWaitFor([clip] { return clip->isFirstPreviewInitDone(); }, 10000))
            return -1;
        edit(dialog->findChild<XqClipDraft *>("clipDraft"));
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        return dialog->result();
    });
}
} // namespace

class TestHostClip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newAndChangedClips();
    void cancelledDialogChangesNothing();

private:
    QTemporaryDir m_dir;
};

void TestHostClip::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
}

void TestHostClip::newAndChangedClips()
{
    ListFixture f(m_dir.path());
    XqVideoView view;
    view.setModel(&f.model);
    f.model.setXqVideoView(&view);
    HostProperties menu(&view);
    HostClip host(&view, &menu, [&f] { return f.defaultProfile(); });
    XqVideoItem *row = f.addFile("/v/movie.mp4", 60);
    f.addFile("/v/other.mp4", 30);

    DialogDriver driver;
    answerClip(driver, [](XqClipDraft *draft) {
        draft->setStart(0, 5);
        draft->setEnd(0, 10);
        draft->append(20, 30);
    });
    QVERIFY(host.openClip(QPersistentModelIndex(f.indexOf(row))));
    QCOMPARE(driver.seen(), QStringList({"XqTrimEditDialog"}));
    QCOMPARE(f.model.rowCount(), 3);
    auto *clip = static_cast<XqTrimItem *>(rootOf(f.model)->item(2));
    QCOMPARE(clip->itemType(), XqVideoModelItem::Type_TrimItem);
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{5, 10}, {20, 30}}));
    QCOMPARE(view.currentItem(), f.indexOf(clip));
    QCOMPARE(row->input()->trimLength, 0.0);

    // Changing the clip through its second segment.
    QPointer<XqTrimItem> old(clip);
    answerClip(driver, [](XqClipDraft *draft) { draft->setEnd(1, 40); });
    QVERIFY(host.openClip(QPersistentModelIndex(f.indexOf(clip->item(1)))));
    QVERIFY(old.isNull());
    QCOMPARE(f.model.rowCount(), 3);
    auto *changed = rootOf(f.model)->item(2);
    QCOMPARE(trimRangesOf(changed), (QVector<QPair<double, double>> {{5, 10}, {20, 40}}));
    QCOMPARE(itemName(changed->item(1)), QString("movie-Segment 2"));
    QVERIFY(driver.unexpected().isEmpty());
}

void TestHostClip::cancelledDialogChangesNothing()
{
    ListFixture f(m_dir.path());
    XqVideoView view;
    view.setModel(&f.model);
    HostProperties menu(&view);
    HostClip host(&view, &menu, [&f] { return f.defaultProfile(); });
    XqVideoItem *row = f.addFile("/v/movie.mp4", 60);
    XqTrimItem *clip = f.makeClip(row, false, {{1, 2}});
    QVERIFY(f.model.appendTrimItem(clip));

    DialogDriver driver;
    // Changed, then cancelled, and the save question answered No.
    answerClip(
        driver, [](XqClipDraft *draft) { draft->append(20, 30); }, false);
    QVERIFY(!host.openClip(QPersistentModelIndex(f.indexOf(row))));
    answerClip(
        driver, [](XqClipDraft *draft) { draft->setEnd(0, 50); }, false);
    QVERIFY(!host.openClip(QPersistentModelIndex(f.indexOf(clip->item(0)))));
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(rootOf(f.model)->item(1), clip);
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{1, 2}}));
    QCOMPARE(BqMessageBox::records().size(), 2);

    // A row that cannot be cut opens nothing.
    XqVideoItem *shortRow = f.addFile("/v/short.mp4", 0.5);
    QVERIFY(!host.openClip(QPersistentModelIndex(f.indexOf(shortRow))));
    QCOMPARE(driver.seen().size(), 2);
}

QTEST_MAIN(TestHostClip)
#include "tst_hostclip.moc"
