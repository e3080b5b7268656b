// A clip cut in the clip dialog from a generated source, put into the list and converted as
// the host converts the list (the conversion manager over the engine's converter): the
// output lasts the sum of its segments, within a frame, whether the segments are merged into
// one file or converted one by one.
#include "clipfixtures.h"
#include "xqtrimeditdialog.h"
#include "xqvideoconvertermanger.h"

#include <mediafixtures.h>

#include <MediaEngine>
#include <bqmessagebox.h>
#include <bqresourcemgr.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;
using namespace clipfixtures;

namespace {
// One frame at the 25 fps of the generated source, 0.04 s.
constexpr double kFrame = 1.0 / 25;
// Upper limit for the wait on all jobs of a data row, two minutes; the wait ends as soon as the
// manager reports it is finished.
constexpr int kJobTimeoutMs = 120000;
} // namespace

// Both data rows cut the same source, generated once in initTestCase(), and write to separate
// folders under one temporary directory.
class TestClipConvert : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convertedClipLastsItsSegments_data();
    void convertedClipLastsItsSegments();

private:
    QTemporaryDir m_dir;
    QString m_source;
};

void TestClipConvert::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    MediaFixtures fixtures(m_dir.path());
    m_source = m_dir.path() + "/six.mp4";
    // Six seconds of test picture and tone. At 25 fps, "-g 25" puts a key frame at least every
    // second, and the cuts below lie on whole seconds. If ffmpeg fails, the test functions do not
    // run.
    QVERIFY2(
        fixtures.runFfmpeg(
            {"-f",       "lavfi",   "-i",       "testsrc=size=160x120:rate=25:duration=6",
             "-f",       "lavfi",   "-i",       "sine=frequency=440:sample_rate=44100:duration=6",
             "-c:v",     "libx264", "-preset",  "ultrafast",
             "-g",       "25",      "-pix_fmt", "yuv420p",
             "-c:a",     "aac",     "-ac",      "2",
             "-shortest"},
            m_source),
        qPrintable(fixtures.lastError()));
}

void TestClipConvert::convertedClipLastsItsSegments_data()
{
    QTest::addColumn<bool>("merge");
    QTest::newRow("merged into one file") << true;
    QTest::newRow("one file per segment") << false;
}

void TestClipConvert::convertedClipLastsItsSegments()
{
    QFETCH(bool, merge);
    ListFixture f(m_dir.path());
    auto *row = new XqVideoItem(&f.model);
    QString error;
    QVERIFY2(row->loadFile(m_source, error, false, f.profile(Mp4SameAsSource)), qPrintable(error));
    // The row has to be in the list before the dialog opens, because init() takes its model index.
    rootOf(f.model)->insertChildItem(row, -1);

    XqVideoModelItem *clip = nullptr;
    {
        XqTrimEditDialog dialog;
        QVERIFY(dialog.init(f.indexOf(row)));
        auto *draft = dialog.findChild<XqClipDraft *>("clipDraft");
        QVERIFY(draft);
        // Two segments: 1 to 3 and 4 to 6.
        QVERIFY(draft->setStart(0, 1));
        // The untrimmed source opens as one segment, 0 to 6. The start moved it to 1 to 6, and
        // this makes it 1 to 3. The append then returns 1, the index of the second segment.
        QVERIFY(draft->setEnd(0, 3));
        QCOMPARE(draft->append(4, 6), 1);
        // The merge choice reaches the dialog only through this check box; createNewTrimItem() has
        // no argument for it.
        dialog.findChild<QCheckBox *>("chkMerge")->setChecked(merge);
        // Starts as true so that the false checked below must come from the call: a cut from a
        // source is a new clip, not an edit.
        bool isEdit = true;
        QVERIFY(dialog.createNewTrimItem(&clip, isEdit, f.profile(Mp4SameAsSource)));
        QVERIFY(!isEdit);
    }
    QVERIFY(f.model.appendTrimItem(clip));
    // Leaves the clip as the only checked entry, so the six-second source does not add a job or
    // its length to the sums below.
    row->setCheckState(Qt::Unchecked);

    const QString outputs = m_dir.path() + (merge ? "/merged" : "/single");
    QVERIFY(QDir().mkpath(outputs));
    QList<QModelIndex> work;
    double time = 0;
    QVERIFY(f.model.createConvertItemList(work, time, nullptr, outputs, false));

    XqVideoConverterManger manager;
    manager.setVideoModel(&f.model);
    manager.setMaxConverterCount(2);
    // A merged clip is one job; otherwise each of the two segments is its own.
    QCOMPARE(manager.setConvertItemsList(work), merge ? 1 : 2);
    manager.startConvert();
    // The macro keeps processing events while it polls, so the conversion can report its progress
    // to this thread.
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), kJobTimeoutMs);

    QStringList files;
    double converted = 0;
    for (const QModelIndex &index : work) {
        QCOMPARE(manager.getConvertstate(index), Convert_Succeeded);
        XqVideoModelItem *item = f.model.itemByModelIndex(index);
        for (int n = 0; n < item->outputCount(true); ++n) {
            // The "ufile:" prefix is taken off before the output is probed.
            files << plainPath(*item->output(n, true));
            converted += durationOf(files.last());
        }
    }
    QCOMPARE(files.size(), merge ? 1 : 2);
    // The segments last (3 - 1) + (6 - 4) = 4 seconds. The one-frame tolerance covers the sum, not
    // each file, and 1e-6 absorbs floating-point rounding. An unreadable output counts as -1 and
    // so fails here.
    QVERIFY2(qAbs(converted - 4.0) <= kFrame + 1e-6, qPrintable(QString::number(converted)));
    // The source is never written.
    QVERIFY(qAbs(durationOf(m_source) - 6.0) <= kFrame);
}

QTEST_MAIN(TestClipConvert)
#include "tst_clipconvert.moc"
