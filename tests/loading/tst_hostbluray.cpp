// The example host's Blu-ray loading, as a user goes through it: a disc folder among the
// paths loads in the chosen mode, choosing the other mode in the tool bar shows that mode of
// the disc (read once, then kept), and a playlist converts with Convert.
#include "hostconvert.h"
#include "hostprepare.h"
#include "hostwindow.h"

#include "discloadhelpers.h"

#include <bdfixtures.h>
#include <dialogdriver.h>

#include <Hostkit>
#include <MediaEngine>
#include <XqVideoEditor>

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace disctest;

class TestHostBluray : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void bothModesFromTheToolBar();
    void playlistConverts();

private:
    // Chooses the tool bar's load mode as the user does (the box's activation).
    static void chooseMode(HostWindow &window, int mode);

    QTemporaryDir m_dir;
    std::unique_ptr<BdFixtures> m_fixtures;
    QString m_disc;
};

void TestHostBluray::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    m_fixtures.reset(new BdFixtures(m_dir.path()));
    m_disc = m_fixtures->standardDisc();
    QVERIFY2(!m_disc.isEmpty(), qPrintable(m_fixtures->lastError()));
}

void TestHostBluray::init()
{
    // Every test starts with the host's default mode, playlists.
    BqSettings::instance()->setApplicationParam(QStringLiteral("Bluray/LoadMode"), 1);
}

void TestHostBluray::chooseMode(HostWindow &window, int mode)
{
    auto *box = window.findChild<QComboBox *>(QStringLiteral("blurayModeBox"));
    QVERIFY(box);
    const int index = box->findData(mode);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void TestHostBluray::bothModesFromTheToolBar()
{
    HostWindow window;
    DialogDriver driver;
    driver.on(QStringLiteral("XqAddDVDProcessingDlg"),
              [](BqDialogBase *dialog) { return DialogDriver::runUntilDone(dialog, 60000); });
    XqVideoModel *model = window.model();
    window.addPaths({m_disc});
    QCOMPARE(driver.seen(), QStringList {"XqAddDVDProcessingDlg"});
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->bdLoadMode(), 1);
    QPointer<XqVideoModelItem> playlists = model->getBDItem();
    QVERIFY(playlists);
    QCOMPARE(childNames(playlists), (QStringList {"Playlist_800", "Playlist_1"}));

    // Stream files: read once, in the playlist node's row, and kept as the next mode.
    chooseMode(window, 0);
    QCOMPARE(driver.seen().size(), 2);
    QPointer<XqVideoModelItem> streamFiles = model->getBDItem();
    QVERIFY(streamFiles && streamFiles != playlists);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(childNames(streamFiles), (QStringList {"m2ts_1", "m2ts_3", "m2ts_12"}));
    QCOMPARE(BqSettings::instance()->applicationParam(QStringLiteral("Bluray/LoadMode")).toInt(),
             0);

    // Back to playlists: the same node, without reading the disc again.
    chooseMode(window, 1);
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(model->getBDItem(), playlists.data());
    QVERIFY(streamFiles);
    QVERIFY(driver.unexpected().isEmpty());
}

void TestHostBluray::playlistConverts()
{
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
    HostWindow window;
    const QString folder = m_dir.filePath(QStringLiteral("converted"));
    window.prepare()->setOutputFolder(folder);
    window.addPaths({m_disc});
    XqVideoModelItem *disc = window.model()->getBDItem();
    QVERIFY(disc);
    // Only the longer playlist is converted.
    QCOMPARE(childNames(disc).first(), QStringLiteral("Playlist_800"));
    for (int i = 1; i < disc->itemCount(); ++i)
        disc->item(i)->setCheckState(Qt::Unchecked);

    QVERIFY(window.convert()->convertAndGrab([&window] { window.prepare()->onConvert(); },
                                             m_dir.filePath(QStringLiteral("run.png")), 120));
    const QStringList outputs = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    QCOMPARE(outputs.size(), 1);
    QVERIFY2(outputs.first().contains(QStringLiteral("Playlist_800")), qPrintable(outputs.first()));
    AVFileMediaInfo converted;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(QDir(folder).filePath(outputs.first()), &converted));
    const double stated = disc->item(0)->input()->GetMainInput()->mediaInfo.duration;
    QVERIFY2(
        stated > 11 && qAbs(converted.duration - stated) < 1.0,
        qPrintable(
            QStringLiteral("%1 s converted, %2 s stated").arg(converted.duration).arg(stated)));
    BqMessageBox::clearResponder();
}

QTEST_MAIN(TestHostBluray)
#include "tst_hostbluray.moc"
