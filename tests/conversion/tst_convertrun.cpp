// Real conversions through the conversion manager: media made at test time is loaded,
// prepared by the model and converted by the engine two jobs at a time; the outputs are
// probed back, and a source that broke after it was added fails its record alone.
#include "convertfixtures.h"

#include "mediafixtures.h"
#include "xqvideoconverter.h"

#include <bqmessagebox.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace convertfixtures;

namespace {
// Ends with a null entry because init() hands it on without a count.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
constexpr int kRunTimeoutMs = 120000;

// Takes a plain path and adds the "ufile:" prefix itself. Output items give names that already
// carry this prefix, so callers cut it off with mid(6), six being its length. A file that can't be
// read comes back with duration -1, which fails the callers' lower bounds without a separate
// success flag.
AVFileMediaInfo probe(const QString &path)
{
    AVFileMediaInfo info;
    if (!QXQPreviewWrapper::GetFileInfo(QStringLiteral("ufile:") + path, &info))
        info.duration = -1;
    return info;
}
} // namespace

class TstConvertRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void itemsTwoAtATime();
    void mergeRun();

private:
    XqVideoItem *load(const QString &path, const QModelIndex &profile);
    QList<QModelIndex> prepare();

    // Members are destroyed in reverse order, so the model goes before the profiles it points to,
    // and the temporary folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_media;
    std::unique_ptr<Profiles> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
    QString m_out;
};

// Runs once for the whole class. The media and profiles made here are shared by the tests, which
// therefore must not alter them; itemsTwoAtATime() breaks a copy instead.
void TstConvertRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("media"))));
    m_media = std::make_unique<MediaFixtures>(m_dir.filePath(QStringLiteral("media")));
    m_profiles = std::make_unique<Profiles>(m_dir.filePath(QStringLiteral("profiles")));
}

// Gives each test a new model on the shared profiles, and an output folder named after the running
// function, such as "out-mergeRun". The count of output files depends on no other test writing
// there.
void TstConvertRun::init()
{
    ScriptedConverterBackend::uninstall();
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(&m_profiles->model);
    m_model->setShownColumns(kNameColumn);
    m_out = m_dir.filePath(QStringLiteral("out-%1").arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_out));
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

void TstConvertRun::cleanup()
{
    m_model.reset();
    BqMessageBox::clearResponder();
}

// Returns null after logging the reason if the file can't be loaded. The row is deleted here only
// on that path; once inserted under the root item it must not be deleted by the caller.
XqVideoItem *TstConvertRun::load(const QString &path, const QModelIndex &profile)
{
    auto *row = new XqVideoItem(m_model.get());
    QString error;
    if (!row->loadFile(path, error, false, profile)) {
        qWarning("%s: %s", qPrintable(path), qPrintable(error));
        delete row;
        return nullptr;
    }
    m_model->virtualRootItem()->insertChildItem(row, -1);
    row->makeOutputNamesUsable();
    return row;
}

// An empty list stands for both a refused check and a failed preparation, so a partly filled list
// is cleared. The caller's comparison of the size then catches either case.
QList<QModelIndex> TstConvertRun::prepare()
{
    QList<QModelIndex> list;
    double seconds = 0;
    if (!m_model->canPerformConvert()
        || !m_model->createConvertItemList(list, seconds, nullptr, m_out, true))
        list.clear();
    return list;
}

void TstConvertRun::itemsTwoAtATime()
{
    const QString video = m_media->videoMp4();
    QVERIFY2(!video.isEmpty(), qPrintable(m_media->lastError()));
    const QString sound = m_media->wav(1500);
    QVERIFY2(!sound.isEmpty(), qPrintable(m_media->lastError()));
    const QString tracks = m_media->multiAudioMkv();
    QVERIFY2(!tracks.isEmpty(), qPrintable(m_media->lastError()));
    // A copy of the video that breaks after it was added.
    const QString breaking = m_dir.filePath(QStringLiteral("media/breaking.mp4"));
    QVERIFY(QFile::copy(video, breaking));

    XqVideoItem *videoRow = load(video, m_profiles->mp4);
    XqVideoItem *soundRow = load(sound, m_profiles->mp3);
    XqVideoItem *tracksRow = load(tracks, m_profiles->mp4);
    XqVideoItem *brokenRow = load(breaking, m_profiles->mp4);
    QVERIFY(videoRow && soundRow && tracksRow && brokenRow);
    const QList<QModelIndex> list = prepare();
    QCOMPARE(list.size(), 4);
    {
        // The source is broken only after prepare() has listed all four rows, so the failure has
        // to come from the conversion itself. The inner scope closes the file, and so flushes it,
        // before the engine starts.
        QFile file(breaking);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }

    XqVideoConverterManger manager;
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(2);
    QCOMPARE(manager.setConvertItemsList(list), 4);
    // Highest number of jobs seen converting at once. The timer samples every 5 ms while the wait
    // below runs the event loop, and each matching state adds 1 to the sum.
    int most = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        int converting = 0;
        for (const QModelIndex &index : list)
            converting += manager.getConvertstate(index) == Convert_Converting;
        most = qMax(most, converting);
    });
    watch.start(5);
    manager.startConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), kRunTimeoutMs);
    watch.stop();
    QVERIFY(most <= 2);

    QCOMPARE(manager.getConvertstate(m_model->itemIndex(brokenRow, 0)), Convert_Failed);
    QVERIFY(!manager.getConvertError(m_model->itemIndex(brokenRow, 0)).isEmpty());
    for (XqVideoItem *row : {videoRow, soundRow, tracksRow})
        QCOMPARE(manager.getConvertstate(m_model->itemIndex(row, 0)), Convert_Succeeded);

    // What the profiles ask for, as long as the sources.
    const AVFileMediaInfo mp4 = probe(videoRow->output(0, true)->fileName().mid(6));
    QVERIFY2(mp4.duration > 1.8 && mp4.duration < 2.3, qPrintable(QString::number(mp4.duration)));
    QCOMPARE(mp4.videoCount, 1);
    QCOMPARE(QByteArray(mp4.videoStreams[0].codecName), QByteArray("h264"));
    QCOMPARE(mp4.videoStreams[0].width, 320);
    QCOMPARE(mp4.audioCount, 1);
    QCOMPARE(QByteArray(mp4.audioStreams[0].codecName), QByteArray("aac"));
    const AVFileMediaInfo mp3 = probe(soundRow->output(0, true)->fileName().mid(6));
    QCOMPARE(mp3.videoCount, 0);
    QCOMPARE(mp3.audioCount, 1);
    QCOMPARE(QByteArray(mp3.audioStreams[0].codecName), QByteArray("mp3"));
    // The source was made with 1500, so the result must lie strictly between 1.3 and 1.7 seconds.
    QVERIFY2(qAbs(mp3.duration - 1.5) < 0.2, qPrintable(QString::number(mp3.duration)));
    const AVFileMediaInfo mkv = probe(tracksRow->output(0, true)->fileName().mid(6));
    QCOMPARE(mkv.videoCount, 1);
    QCOMPARE(QByteArray(mkv.videoStreams[0].codecName), QByteArray("h264"));
    QCOMPARE(mkv.audioCount, 1);
    // Only the three outputs are there: the failed one left nothing, not even a part.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden).size(), 3);
    QVERIFY(!QFile::exists(brokenRow->output(0, true)->fileName().mid(6)));
    // The sources are untouched.
    QVERIFY(probe(video).duration > 1.8);
}

void TstConvertRun::mergeRun()
{
    const QString video = m_media->videoMp4();
    QVERIFY2(!video.isEmpty(), qPrintable(m_media->lastError()));
    XqVideoItem *a = load(video, m_profiles->mp4);
    XqVideoItem *b = load(video, m_profiles->mp4);
    QVERIFY(a && b);
    // Declared before the manager, which receives only a raw pointer, so that it outlives the
    // manager.
    std::unique_ptr<XqMergedItem> merged(
        makeMerged(*m_model, m_profiles->mp4, {a, b}, m_out + QStringLiteral("/joined.mp4")));
    XqVideoConverterManger manager;
    manager.setVideoModel(m_model.get());
    manager.setMaxConverterCount(2);
    // Both sources together count as one job, whose state is later asked for with an invalid index
    // instead of a row's.
    QCOMPARE(manager.setConvertMergeItem(merged.get()), 1);
    manager.startConvert();
    QTRY_VERIFY_WITH_TIMEOUT(manager.isConvertFinished(), kRunTimeoutMs);
    QCOMPARE(manager.getConvertstate(QModelIndex()), Convert_Succeeded);
    const AVFileMediaInfo joined = probe(m_out + QStringLiteral("/joined.mp4"));
    // The same clip is joined to itself, so the range is about twice the 1.8 to 2.3 seconds
    // accepted for a single conversion.
    QVERIFY2(joined.duration > 3.7 && joined.duration < 4.4,
             qPrintable(QString::number(joined.duration)));
}

QTEST_MAIN(TstConvertRun)
#include "tst_convertrun.moc"
