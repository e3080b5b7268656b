// Inserting many first-level rows into a shown media list: the time until the first
// paint has finished and how much the process grew by, with and without the default
// skin. Each case runs in a child process of its own so that its memory figure is not
// the leftover of an earlier case. As a reference, one case builds a widget for every
// inserted row up front, the way a list that does not wait for rows to come into view
// would.
//
// With "real" the rows are video rows filled from in-memory media information and get the
// library's own row widgets (the row builder) instead of the media-row shape.
//
//   bench_view                             runs every case and prints the table
//   bench_view ROWS [skin] [eager] [real]  runs one case and prints its line
#include "viewtestitems.h"
#include "xqvideoitem.h"

#include <MediaEngine>
#include <XqProfile>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class BenchView : public XqVideoView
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

AVFileMediaInfo videoInfo()
{
    AVFileMediaInfo info;
    info.duration = 95;
    AVVideoInfo video;
    video.width = 1280;
    video.height = 720;
    video.frameRateNum = 25;
    video.frameRateDen = 1;
    qstrncpy(video.codecName, "h264", sizeof(video.codecName));
    info.replaceVideoStream({video});
    AVAudioInfo audio;
    audio.index = 1;
    audio.channels = 2;
    audio.sampleRate = 48000;
    qstrncpy(audio.codecName, "aac", sizeof(audio.codecName));
    qstrncpy(audio.channelLayout, "stereo", sizeof(audio.channelLayout));
    qstrncpy(audio.language, "eng", sizeof(audio.language));
    info.replaceAudioStream({audio});
    return info;
}

int runCase(int rows, bool skin, bool eager, bool real)
{
    if (skin) {
        QFile sheet(QStringLiteral(XQ_DEFAULT_SKIN));
        if (!sheet.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", XQ_DEFAULT_SKIN);
            return 1;
        }
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    if (!real)
        XqVideoModelItem::setWidgetFactory(&buildRowShapeWidget);
    QTemporaryDir profileFolder;
    XqProfileModel profiles(QString(), profileFolder.path());
    XqVideoModel model;
    model.setProfileModel(&profiles);
    const QModelIndex profile = profiles.defaultIndex();
    const AVFileMediaInfo info = videoInfo();
    QImage thumbnail(160, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 60, 90));
    BenchView view;
    view.setModel(&model);
    model.setXqVideoView(&view);
    view.resize(900, 700);
    view.show();
    for (int i = 0; i < 20 && !view.painted; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const long start = residentKiB();
    QList<XqVideoModelItem *> items;
    items.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        if (!real) {
            items << new RowShapeItem(&model, QStringLiteral("Clip %1.mp4").arg(i));
            continue;
        }
        auto *row = new XqVideoItem(&model);
        row->setLoadedFile(QStringLiteral("/media/Clip %1.mp4").arg(i), profile, info, thumbnail,
                           true);
        items << row;
    }
    auto *root = dynamic_cast<XqVideoModelItemContainer *>(model.virtualRootItem());

    const long before = residentKiB();
    view.painted = false;
    QElapsedTimer clock;
    clock.start();
    root->insertChildItems(items, -1);
    if (eager) {
        for (XqVideoModelItem *item : items)
            view.setIndexWidget(model.itemIndex(item, 0), item->generateWidget());
    }
    while (!view.painted && clock.elapsed() < 600000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const qint64 firstPaint = clock.elapsed();
    const long after = residentKiB();

    clock.restart();
    view.scrollToBottom();
    view.painted = false;
    while (!view.painted && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    const qint64 toEnd = clock.elapsed();
    int widgets = rowShapeWidgetsBuilt;
    if (real) {
        widgets = 0;
        for (XqVideoModelItem *item : items)
            widgets += item->getItemWidget() ? 1 : 0;
    }

    std::printf("%6d rows  %-7s %-5s %-5s  first paint %6lld ms  grew %7.1f MiB (items %5.1f, "
                "insert and paint %6.1f)  widgets %5d  jump to end %4lld ms\n",
                rows, skin ? "skin" : "no skin", eager ? "eager" : "lazy", real ? "real" : "shape",
                static_cast<long long>(firstPaint), (after - start) / 1024.0,
                (before - start) / 1024.0, (after - before) / 1024.0, widgets,
                static_cast<long long>(toEnd));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QApplication app(argc, argv);
        const QStringList args = app.arguments();
        return runCase(args.at(1).toInt(), args.contains(QStringLiteral("skin")),
                       args.contains(QStringLiteral("eager")),
                       args.contains(QStringLiteral("real")));
    }
    QCoreApplication app(argc, argv);
    const QList<QStringList> cases = {
        {"1000"},
        {"10000"},
        {"1000", "skin"},
        {"10000", "skin"},
        {"1000", "eager"},
        {"1000", "skin", "eager"},
        {"1000", "real"},
        {"10000", "real"},
        {"1000", "skin", "real"},
        {"10000", "skin", "real"},
        {"1000", "skin", "eager", "real"},
    };
    std::printf("Media list view, 900x700 offscreen, rows with widgets of the media-row shape;\n"
                "first paint counts from the insert; eager builds every row's widget up front\n");
    std::fflush(stdout);
    for (const QStringList &arguments : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(900000) || child.exitCode() != 0)
            std::printf("case %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
    }
    return 0;
}
