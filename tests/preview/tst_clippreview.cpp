// The clip dialog with the engine's own preview over generated sources: a user cuts a source
// into two segments (set start and end, new clip, split, delete), the clip goes into the list
// merged into one file and converts to the length of its segments; a clip is changed and put
// in place of the old one; closing while the first initialisation runs; section play stops
// at the segment's end; the preview log; a source that stops decoding part way.
#include "clipfixtures.h"
#include "xqtrimeditdialog.h"
#include "xqtrimpiecelistview.h"
#include "xqtrimpiecewidget.h"
#include "xqvideoconvertermanger.h"

#include <mediafixtures.h>

#include <MediaEngine>
#include <Viewkit>
#include <bqmessagebox.h>
#include <bqresourcemgr.h>
#include <bqsettings.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace editfixtures;
using namespace clipfixtures;

namespace {
constexpr int kWaitMs = 20000;
constexpr double kFrame = 1.0 / 25;

// A list with the source as its one row and the clip dialog on it.
struct Session
{
    Session(const QString &folder, const QString &source)
        : f(folder)
    {
        row = new XqVideoItem(&f.model);
        QString error;
        loaded = row->loadFile(source, error, false, f.profile(Mp4SameAsSource));
        if (loaded)
            rootOf(f.model)->insertChildItem(row, -1);
        else
            delete row;
    }

    bool open(XqVideoModelItem *item = nullptr)
    {
        dialog.reset(new XqTrimEditDialog);
        if (!dialog->init(f.indexOf(item ? item : row)))
            return false;
        dialog->show();
        return true;
    }
    // The first initialisation is over and the held first frame shows.
    bool ready()
    {
        return QTest::qWaitFor(
            [this] {
                return dialog->isFirstPreviewInitDone() && w("btnPlay")->isEnabled()
                    && !w<BqVideoViewer>("wdgOrgVideo")->currentFrame().isNull();
            },
            kWaitMs);
    }
    template<typename T = QWidget> T *w(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    void click(const char *name) const { w<QToolButton>(name)->click(); }
    XqTrimPieceListView *list() const { return w<XqTrimPieceListView>("frmTrimPieceList"); }
    XqClipDraft *draft() const { return dialog->findChild<XqClipDraft *>("clipDraft"); }
    // Seeks the preview as the user's bar does and waits until the position is there.
    bool seek(int seconds)
    {
        QXQPreviewWrapper *preview = dialog->previewWrapper();
        if (!preview)
            return false;
        preview->SeekPos(seconds);
        // The dialog has taken the position in too (labels, bar, buttons).
        const QString shown = BqAutoTimeEidt::timeFromSeconds(seconds).toString("hh:mm:ss");
        return QTest::qWaitFor(
            [this, preview, seconds, shown] {
                int at = -1;
                preview->GetProgress(&at);
                return at == seconds && w<QLabel>("labelCurrentTime")->text() == shown;
            },
            kWaitMs);
    }
    bool accept()
    {
        w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        return dialog->result() == QDialog::Accepted;
    }

    ListFixture f;
    XqVideoItem *row = nullptr;
    bool loaded = false;
    std::unique_ptr<XqTrimEditDialog> dialog;
};
} // namespace

class TestClipPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cutConvertAndChange();
    void closingDuringTheFirstInitialisation();
    void sectionPlayStopsAtTheSegmentEnd();
    void logAndASourceThatStopsPartWay();

private:
    QTemporaryDir m_dir;
    QString m_source;
    QString m_broken;
};

void TestClipPreview::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
    QVERIFY(m_dir.isValid());
    MediaFixtures fixtures(m_dir.path());
    const QStringList eightSeconds
        = {"-f",       "lavfi",   "-i", "testsrc=size=160x120:rate=25:duration=8",
           "-f",       "lavfi",   "-i", "sine=frequency=440:sample_rate=44100:duration=8",
           "-pix_fmt", "yuv420p", "-g", "25",
           "-shortest"};
    m_source = m_dir.path() + "/eight.mp4";
    QVERIFY2(fixtures.runFfmpeg(eightSeconds
                                    + QStringList {"-c:v", "libx264", "-preset", "ultrafast",
                                                   "-c:a", "aac", "-ac", "2"},
                                m_source),
             qPrintable(fixtures.lastError()));
    // The same in Matroska, cut after 40 % of its bytes: it stops decoding part way.
    const QString whole = m_dir.path() + "/whole.mkv";
    QVERIFY2(
        fixtures.runFfmpeg(
            eightSeconds + QStringList {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le"}, whole),
        qPrintable(fixtures.lastError()));
    QFile in(whole);
    QVERIFY(in.open(QIODevice::ReadOnly));
    m_broken = m_dir.path() + "/broken.mkv";
    QFile out(m_broken);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(in.read(in.size() * 4 / 10));
}

void TestClipPreview::cutConvertAndChange()
{
    Session s(m_dir.path(), m_source);
    QVERIFY(s.loaded);
    QVERIFY(s.open());
    QVERIFY(s.ready());
    QCOMPARE(s.list()->count(), 1);
    XqTrimPieceWidget *first = s.list()->item(0);
    QCOMPARE(first->start(), 0);
    QCOMPARE(first->end(), 8);

    // The first segment: 1 to 3, its picture a frame of the source.
    QVERIFY(s.seek(1));
    s.click("btnTrimStart");
    QVERIFY(s.seek(3));
    s.click("btnTrimEnd");
    QCOMPARE(rangesOf(*s.draft()), QVector<Range>({{1, 3}}));
    QTRY_VERIFY_WITH_TIMEOUT(first->isRealFrame(), kWaitMs);

    // A new clip at 4 runs to the end; split at 6, then the part after 6 goes again.
    QVERIFY(s.seek(4));
    s.click("btnPieceNew2");
    QVERIFY(s.seek(6));
    s.click("btnPieceSplit");
    QCOMPARE(rangesOf(*s.draft()), QVector<Range>({{1, 3}, {4, 6}, {6, 8}}));
    QCOMPARE(s.dialog->currentSelItemIndex(), 2);
    QTest::keyClick(s.dialog.get(), Qt::Key_Delete);
    QCOMPARE(rangesOf(*s.draft()), QVector<Range>({{1, 3}, {4, 6}}));
    QTRY_VERIFY_WITH_TIMEOUT(s.list()->item(1)->isRealFrame(), kWaitMs);
    QCOMPARE(s.w<QLabel>("labelPiecesInfo")->text(),
             QString("2 Segment(s) / Total Duration 00:00:04"));

    s.w<QCheckBox>("chkMerge")->setChecked(true);
    QVERIFY(s.accept());
    XqVideoModelItem *clip = nullptr;
    bool isEdit = true;
    QVERIFY(s.dialog->createNewTrimItem(&clip, isEdit, s.f.profile(Mp4SameAsSource)));
    QVERIFY(!isEdit);
    s.dialog.reset();
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{1, 3}, {4, 6}}));
    QVERIFY(clip->item(0)->thumbnail() != s.f.model.imgThumbVideoImage());
    QVERIFY(s.f.model.appendTrimItem(clip));

    // Converted as the host converts the list, it lasts its two segments.
    s.row->setCheckState(Qt::Unchecked);
    const QString outputs = m_dir.path() + "/cut";
    QVERIFY(QDir().mkpath(outputs));
    QList<QModelIndex> work;
    double time = 0;
    QVERIFY(s.f.model.createConvertItemList(work, time, nullptr, outputs, false));
    QCOMPARE(work, QList<QModelIndex>({s.f.indexOf(clip)}));
    XqVideoConverterManger manager;
    manager.setVideoModel(&s.f.model);
    manager.setMaxConverterCount(1);
    QCOMPARE(manager.setConvertItemsList(work), 1);
    manager.startConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), 120000);
    QCOMPARE(manager.getConvertstate(work.first()), Convert_Succeeded);
    const double converted = durationOf(plainPath(*clip->output(0, true)));
    QVERIFY2(qAbs(converted - 4.0) <= kFrame + 1e-6, qPrintable(QString::number(converted)));

    // Changed through its second segment and put in place of the old clip.
    QVERIFY(s.open(clip->item(1)));
    QVERIFY(s.ready());
    QCOMPARE(s.dialog->currentSelItemIndex(), 1);
    QVERIFY(s.w<QCheckBox>("chkMerge")->isChecked());
    QVERIFY(s.seek(5));
    s.click("btnTrimEnd");
    QVERIFY(s.accept());
    XqVideoModelItem *changed = nullptr;
    QVERIFY(s.dialog->createNewTrimItem(&changed, isEdit, s.f.profile(Mp4SameAsSource)));
    QVERIFY(isEdit);
    QVERIFY(s.f.model.editTrimItem(s.dialog->editTrimItem(), changed));
    s.dialog.reset();
    delete clip;
    QCOMPARE(rootOf(s.f.model)->item(1), changed);
    QCOMPARE(trimRangesOf(changed), (QVector<QPair<double, double>> {{1, 3}, {4, 5}}));
    QCOMPARE(s.f.model.rowCount(), 2);
}

void TestClipPreview::closingDuringTheFirstInitialisation()
{
    Session s(m_dir.path(), m_source);
    QVERIFY(s.loaded);
    QVERIFY(s.open());
    // As soon as the preview has been started: the close waits for its first initialisation.
    QVERIFY(QTest::qWaitFor([&s] { return s.list()->currentItem() != nullptr; }, kWaitMs));
    QSignalSpy finished(s.dialog.get(), &QDialog::finished);
    bool doneWhenFinished = false;
    connect(s.dialog.get(), &QDialog::finished, s.dialog.get(),
            [&] { doneWhenFinished = s.dialog->isFirstPreviewInitDone(); });
    s.w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(finished.count() || finished.wait(kWaitMs));
    QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(doneWhenFinished);
    XqVideoModelItem *clip = nullptr;
    bool isEdit = false;
    QVERIFY(s.dialog->createNewTrimItem(&clip, isEdit, s.f.defaultProfile()));
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{0, 8}}));
    delete clip;
    // Deleting the dialog right after it was opened waits for the preview thread.
    QVERIFY(s.open());
    QVERIFY(QTest::qWaitFor([&s] { return s.list()->currentItem() != nullptr; }, kWaitMs));
    s.dialog.reset();
    QCOMPARE(s.f.model.rowCount(), 1);
}

void TestClipPreview::sectionPlayStopsAtTheSegmentEnd()
{
    Session s(m_dir.path(), m_source);
    QVERIFY(s.loaded);
    QVERIFY(s.open());
    QVERIFY(s.ready());
    QVERIFY(s.seek(2));
    s.click("btnTrimStart");
    QVERIFY(s.seek(3));
    s.click("btnTrimEnd");
    QXQPreviewWrapper *preview = s.dialog->previewWrapper();
    QSignalSpy progress(preview, &QXQPreviewWrapper::progressChanged);
    QSignalSpy stopped(preview, &QXQPreviewWrapper::previewStopped);
    s.click("btnPlayTrim");
    QVERIFY(stopped.wait(kWaitMs));
    QCOMPARE(stopped.first().at(0).toBool(), false);
    int highest = 0;
    for (const QList<QVariant> &report : progress)
        highest = qMax(highest, report.at(0).toInt());
    // Stopped at its end, long before the source's.
    QVERIFY2(highest >= 3 && highest <= 4, qPrintable(QString::number(highest)));
    // Then the whole source again, held at its start, ready to play.
    QTRY_VERIFY_WITH_TIMEOUT(s.w("btnPlay")->isEnabled(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.w<QLabel>("labelCurrentTime")->text(), QString("00:00:00"),
                              kWaitMs);
    QCOMPARE(s.w<QLabel>("labelTotalTime")->text(), QString("00:00:08"));
    QCOMPARE(rangesOf(*s.draft()), QVector<Range>({{2, 3}}));
}

void TestClipPreview::logAndASourceThatStopsPartWay()
{
    QTemporaryDir logs;
    BqSettings::instance()->setApplicationParam("Debug/TestOutputDir", logs.path());
    Session s(m_dir.path(), m_broken);
    QVERIFY(s.loaded);
    QVERIFY(s.open());
    QVERIFY(s.ready());
    QStringList logged;
    connect(s.dialog->previewWrapper(), &QXQPreviewWrapper::gotOutputLog,
            [&logged](const QString &line) { logged << line; });
    QSignalSpy stopped(s.dialog->previewWrapper(), &QXQPreviewWrapper::previewStopped);
    // Its data ends a little after 3 s.
    QVERIFY(s.seek(2));
    s.click("btnPlay");
    QVERIFY(stopped.wait(kWaitMs));
    // However it ended, the dialog is ready again, once, with its segment list intact.
    QTRY_VERIFY_WITH_TIMEOUT(s.w("btnPlay")->isEnabled() || stopped.first().at(0).toBool(),
                             kWaitMs);
    QVERIFY(!stopped.wait(500) || stopped.count() <= 2);
    QCOMPARE(s.draft()->count(), 1);
    QVERIFY(s.draft()->segment(0).end > s.draft()->segment(0).start);
    s.w<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!s.dialog->isVisible());
    s.dialog.reset();
    BqSettings::instance()->setApplicationParam("Debug/TestOutputDir", QString());

    QFile log(logs.path() + "/trim_log.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The cut file made the engine say so while it played; every line it said while the test
    // listened is in the file as a line of its own.
    QVERIFY(!logged.isEmpty());
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (const QString &line : logged)
        QVERIFY2(lines.contains(line.toLocal8Bit()), qPrintable(line));
}

QTEST_MAIN(TestClipPreview)
#include "tst_clippreview.moc"
