// The example host's clips as a user goes through them: a sample added to the list is cut
// into two segments in the clip dialog opened by Clip... (playing on the engine's own
// preview, the cuts made with the dialog's buttons at the play position), merged into one
// file, put into the list and converted with Convert; the clip's output lasts its two
// segments, the sample's the whole sample.
#include "clipfixtures.h"
#include "hostclip.h"
#include "hostconvert.h"
#include "hostprepare.h"
#include "hostwindow.h"
#include "xqtrimeditdialog.h"
#include "xqtrimpiecelistview.h"

#include <mediafixtures.h>

#include <XqVideoEditor>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace clipfixtures;

namespace {
constexpr int kWaitMs = 20000;
constexpr double kFrame = 1.0 / 25;

// Runs the user's steps in the clip dialog once it shows (it is modal), then lets the
// caller's call return. False when no clip dialog showed within ten seconds.
bool inClipDialog(const std::function<void()> &open,
                  const std::function<void(XqTrimEditDialog *)> &steps)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<XqTrimEditDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        poll.stop();
        steps(dialog);
        // Steps that failed part way leave the dialog open: end it, or open() never returns.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    poll.start(20);
    QTimer::singleShot(10000, &poll, &QTimer::stop);
    open();
    return seen;
}

// Moves the play position as the dialog's bar does and waits until the dialog shows it.
bool seek(XqTrimEditDialog *dialog, int seconds)
{
    QXQPreviewWrapper *preview = dialog->previewWrapper();
    if (!preview)
        return false;
    preview->SeekPos(seconds);
    const QString shown = BqAutoTimeEidt::timeFromSeconds(seconds).toString("hh:mm:ss");
    auto *label = dialog->findChild<QLabel *>("labelCurrentTime");
    return QTest::qWaitFor(
        [&] {
            int at = -1;
            preview->GetProgress(&at);
            return at == seconds && label->text() == shown;
        },
        kWaitMs);
}

// Clicks an enabled button of the dialog; false when it is missing or disabled.
bool click(XqTrimEditDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QToolButton *>(QLatin1String(name));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}
// The user's cut, once the first frame is held: the first segment 1 to 2, a new one from 3
// split at 5, the part after 5 removed, both merged into one file, then OK. cut says
// whether every step was taken.
void cutInTwo(XqTrimEditDialog *dialog, bool *cut)
{
    QVERIFY(QTest::qWaitFor(
        [dialog] {
            return dialog->isFirstPreviewInitDone()
                && dialog->findChild<QToolButton *>("btnPlay")->isEnabled();
        },
        kWaitMs));
    QVERIFY(seek(dialog, 1));
    QVERIFY(click(dialog, "btnTrimStart"));
    QVERIFY(seek(dialog, 2));
    QVERIFY(click(dialog, "btnTrimEnd"));
    QVERIFY(seek(dialog, 3));
    QVERIFY(click(dialog, "btnPieceNew2"));
    QVERIFY(seek(dialog, 5));
    QVERIFY(click(dialog, "btnPieceSplit"));
    QTest::keyClick(dialog, Qt::Key_Delete);
    dialog->findChild<QCheckBox *>("chkMerge")->setChecked(true);
    *cut = true;
    dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}
} // namespace

class TestHostClipConvert : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cutInTwoAndConverted();

private:
    QTemporaryDir m_dir;
    QString m_sample;
};

void TestHostClipConvert::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
    QVERIFY(m_dir.isValid());
    MediaFixtures media(m_dir.path());
    m_sample = m_dir.filePath("Sample.mp4");
    QVERIFY2(
        media.runFfmpeg(
            {"-f",        "lavfi",   "-i",      "testsrc=size=160x120:rate=25:duration=6",
             "-f",        "lavfi",   "-i",      "sine=frequency=440:sample_rate=44100:duration=6",
             "-pix_fmt",  "yuv420p", "-g",      "25",
             "-shortest", "-c:v",    "libx264", "-preset",
             "ultrafast", "-c:a",    "aac",     "-ac",
             "2"},
            m_sample),
        qPrintable(media.lastError()));
}

void TestHostClipConvert::cutInTwoAndConverted()
{
    HostWindow window;
    const QString folder = m_dir.filePath("converted");
    window.prepare()->setOutputFolder(folder);
    QSignalSpy appended(window.model(), &XqVideoModel::filesAppended);
    window.addPaths({m_sample});
    QVERIFY(appended.wait(kWaitMs));
    QCOMPARE(window.model()->rowCount(), 1);
    const QPersistentModelIndex row(window.model()->index(0, 0));

    bool cut = false;
    const bool shown = inClipDialog([&] { window.clip()->openClip(row); },
                                    [&cut](XqTrimEditDialog *dialog) { cutInTwo(dialog, &cut); });
    QVERIFY(shown);
    QVERIFY(cut);
    QCOMPARE(window.model()->rowCount(), 2);
    XqVideoModelItem *clip = window.model()->itemByModelIndex(window.model()->index(1, 0));
    QCOMPARE(clip->itemType(), XqVideoModelItem::Type_TrimItem);
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{1, 2}, {3, 5}}));

    // Convert takes both checked rows: the sample and its clip.
    QVERIFY(window.convert()->convertAndGrab([&window] { window.prepare()->onConvert(); },
                                             m_dir.filePath("run.png"), 120));
    const QStringList outputs = QDir(folder).entryList({"*.mp4"}, QDir::Files);
    QCOMPARE(outputs.size(), 2);
    const double clipLength = durationOf(plainPath(*clip->output(0, true)));
    QVERIFY2(qAbs(clipLength - 3.0) <= kFrame + 1e-6, qPrintable(QString::number(clipLength)));
    XqVideoModelItem *sample = window.model()->itemByModelIndex(row);
    const double sampleLength = durationOf(plainPath(*sample->output(0, true)));
    QVERIFY2(qAbs(sampleLength - 6.0) <= kFrame + 1e-6, qPrintable(QString::number(sampleLength)));
}

QTEST_MAIN(TestHostClipConvert)
#include "tst_hostclipconvert.moc"
