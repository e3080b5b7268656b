// The media list view with many rows, under the default skin, side by side with its peers.
//
// Scrolling: a list of video rows (the library's own row widgets, filled from in-memory
// media information) is shown at 900x700 and scrolled page by page from the top to the
// bottom, as a user paging down the scroll bar does. Each page counts from the page step
// until the viewport has painted and the work the step queued (row widgets built or
// released) is done; the time until the page showed is printed too. Printed: the first
// page, the median, the slowest page and where it was, the last page, and the process's
// resident memory after the run, beside the same
// list without a view and beside a QTreeView of plain items (QStandardItemModel) paged
// the same way.
//
// Adding: rows handed over one at a time from a worker thread through a blocking queued
// call, as the file loader hands over its rows, into the list with the skinned view shown
// and into the list without a view; the time until the last row is in the list and shown,
// and how often the viewport painted.
//
// Every case runs in a child process of its own, so that its memory figure is not the
// leftover of an earlier case.
//
//   bench_view [ROWS [ADDROWS]]       runs every case and prints the tables
//   bench_view CASE ROWS [LIMIT_S]    one case (scroll-view, scroll-none, scroll-tree,
//                                     add-view, add-none); prints one line of key=value
#include "viewtestitems.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"
#include "xqvideoview.h"

#include <MediaEngine>
#include <XqProfile>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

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

bool loadSkin()
{
    QFile sheet(QStringLiteral(XQ_DEFAULT_SKIN));
    if (!sheet.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", XQ_DEFAULT_SKIN);
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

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

// The media list with its profiles, and the video rows it is filled with.
struct MediaList
{
    MediaList()
        : profiles(QString(), profileFolder.path())
    {
        model.setProfileModel(&profiles);
        profile = profiles.defaultIndex();
        thumbnail = QImage(160, 90, QImage::Format_RGB32);
        thumbnail.fill(QColor(40, 60, 90));
    }
    XqVideoItem *makeRow(int n)
    {
        auto *row = new XqVideoItem(&model);
        row->setLoadedFile(QStringLiteral("/media/Clip %1.mp4").arg(n), profile, info, thumbnail,
                           true);
        return row;
    }
    XqVideoModelItemContainer *root()
    {
        return dynamic_cast<XqVideoModelItemContainer *>(model.virtualRootItem());
    }
    void fill(int rows)
    {
        QList<XqVideoModelItem *> items;
        items.reserve(rows);
        for (int n = 0; n < rows; ++n)
            items << makeRow(n);
        root()->insertChildItems(items, -1);
    }

    QTemporaryDir profileFolder;
    XqProfileModel profiles;
    XqVideoModel model;
    QModelIndex profile;
    AVFileMediaInfo info = videoInfo();
    QImage thumbnail;
};

// Runs events until the viewport has painted (or the bound has passed), then the work
// those events left queued, released widgets included. Returns the milliseconds on the
// clock when the viewport had painted.
double runUntilPainted(PaintCounter &counter, int before, const QElapsedTimer &clock,
                       qint64 boundMs)
{
    while (counter.paints == before && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double painted = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return painted;
}

void showAndSettle(QAbstractItemView &view, PaintCounter &counter)
{
    view.viewport()->installEventFilter(&counter);
    view.resize(900, 700);
    view.show();
    QElapsedTimer clock;
    clock.start();
    runUntilPainted(counter, 0, clock, 60000);
}

// Pages down from the top to the bottom; prints the page figures.
void pageThrough(QAbstractItemView &view, PaintCounter &counter, int limitSeconds)
{
    QScrollBar *bar = view.verticalScrollBar();
    QList<double> pages;
    // Until the page showed, before the work it queued (widgets for the rows around it).
    QList<double> shown;
    double slowest = -1;
    int slowestAt = 0;
    QElapsedTimer total;
    total.start();
    bool stopped = false;
    while (bar->value() < bar->maximum()) {
        if (total.elapsed() > qint64(limitSeconds) * 1000) {
            stopped = true;
            break;
        }
        const int before = counter.paints;
        const int at = bar->value();
        QElapsedTimer clock;
        clock.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        shown << runUntilPainted(counter, before, clock, 10000);
        const double ms = clock.nsecsElapsed() / 1e6;
        pages << ms;
        if (ms > slowest) {
            slowest = ms;
            slowestAt = at;
        }
    }
    QList<double> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    std::sort(shown.begin(), shown.end());
    const double shownMedian = shown.isEmpty() ? 0 : shown.at(shown.size() / 2);
    const double shownSlowest = shown.isEmpty() ? 0 : shown.last();
    // The pages of the last tenth of the list against those of the first tenth.
    const int tenth = qMax(1, int(pages.size()) / 10);
    double head = 0;
    double tail = 0;
    for (int i = 0; i < tenth && i < pages.size(); ++i) {
        head += pages.at(i);
        tail += pages.at(pages.size() - 1 - i);
    }
    std::printf("pages=%lld first=%.1f median=%.1f slowest=%.1f slowestAt=%d last=%.1f "
                "headAvg=%.1f tailAvg=%.1f shownMedian=%.1f shownSlowest=%.1f total=%.1f "
                "stopped=%d ",
                static_cast<long long>(pages.size()), pages.value(0), median, slowest, slowestAt,
                pages.isEmpty() ? 0.0 : pages.last(), head / tenth, tail / tenth, shownMedian,
                shownSlowest, total.elapsed() / 1000.0, stopped ? 1 : 0);
}

int runScrollView(int rows, int limitSeconds)
{
    MediaList list;
    list.fill(rows);
    const long withoutView = residentKiB();
    XqVideoView view;
    view.setModel(&list.model);
    list.model.setXqVideoView(&view);
    PaintCounter counter;
    QElapsedTimer firstPaint;
    firstPaint.start();
    showAndSettle(view, counter);
    std::printf("firstPaint=%lld ", static_cast<long long>(firstPaint.elapsed()));
    pageThrough(view, counter, limitSeconds);
    int widgets = 0;
    for (int row = 0; row < list.model.rowCount(); ++row) {
        XqVideoModelItem *item = list.model.itemByModelIndex(list.model.index(row, 0));
        widgets += item && item->getItemWidget() ? 1 : 0;
    }
    std::printf("widgets=%d listKiB=%ld rssKiB=%ld\n", widgets, withoutView, residentKiB());
    return 0;
}

int runScrollNone(int rows)
{
    MediaList list;
    list.fill(rows);
    QCoreApplication::processEvents();
    std::printf("rssKiB=%ld\n", residentKiB());
    return 0;
}

int runScrollTree(int rows, int limitSeconds)
{
    QStandardItemModel model;
    QStandardItem *root = model.invisibleRootItem();
    for (int n = 0; n < rows; ++n)
        root->appendRow(new QStandardItem(QStringLiteral("/media/Clip %1.mp4").arg(n)));
    QTreeView view;
    view.setModel(&model);
    PaintCounter counter;
    showAndSettle(view, counter);
    pageThrough(view, counter, limitSeconds);
    std::printf("rssKiB=%ld\n", residentKiB());
    return 0;
}

// Hands rows over one at a time from its own thread, each through a blocking queued call,
// as the file loader does.
class Deliverer : public QThread
{
public:
    Deliverer(QObject *receiver, int rows, std::function<void(int)> deliver)
        : m_receiver(receiver)
        , m_rows(rows)
        , m_deliver(std::move(deliver))
    { }

protected:
    void run() override
    {
        for (int n = 0; n < m_rows; ++n)
            QMetaObject::invokeMethod(
                m_receiver, [this, n] { m_deliver(n); }, Qt::BlockingQueuedConnection);
    }

private:
    QObject *m_receiver;
    int m_rows;
    std::function<void(int)> m_deliver;
};

int runAdd(int rows, bool withView)
{
    MediaList list;
    std::unique_ptr<XqVideoView> view;
    PaintCounter counter;
    if (withView) {
        view = std::make_unique<XqVideoView>();
        view->setModel(&list.model);
        list.model.setXqVideoView(view.get());
        showAndSettle(*view, counter);
    }
    const int paintsBefore = counter.paints;
    QElapsedTimer clock;
    clock.start();
    Deliverer worker(&list.model, rows,
                     [&list](int n) { list.root()->insertChildItem(list.makeRow(n), -1); });
    QEventLoop wait;
    QObject::connect(&worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker.start();
    wait.exec();
    worker.wait();
    // The end of the run, as the model announces it.
    emit list.model.filesAppended();
    const qint64 delivered = clock.elapsed();
    if (withView) {
        // Until the last row is laid out and painted.
        const QModelIndex last = list.model.index(list.model.rowCount() - 1, 0);
        view->scrollTo(last);
        const int before = counter.paints;
        runUntilPainted(counter, before, clock, delivered + 10000);
    }
    std::printf("rows=%d delivered=%lld shown=%lld paints=%d\n", list.model.rowCount(),
                static_cast<long long>(delivered), static_cast<long long>(clock.elapsed()),
                counter.paints - paintsBefore);
    return 0;
}

// The key=value pairs of a child's line.
QHash<QString, QString> runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QHash<QString, QString> values;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        std::printf("case %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        return values;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    for (const QByteArray &field : fields) {
        const int equals = field.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(field.left(equals)),
                          QString::fromUtf8(field.mid(equals + 1)));
    }
    return values;
}

double mib(const QString &kib)
{
    return kib.toDouble() / 1024.0;
}

void printScrollLine(const char *label, const QHash<QString, QString> &v, double listMiB)
{
    if (v.isEmpty())
        return;
    std::printf("%-28s %6s %7s %7s %8s %7s %7s %7s %8.0f %8.0f%s\n", label,
                qPrintable(v.value(QStringLiteral("first"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("headAvg"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("median"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("slowest"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("tailAvg"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("last"), QStringLiteral("-"))),
                qPrintable(v.value(QStringLiteral("widgets"), QStringLiteral("-"))),
                mib(v.value(QStringLiteral("rssKiB"))),
                listMiB < 0 ? 0.0 : mib(v.value(QStringLiteral("rssKiB"))) - listMiB,
                v.value(QStringLiteral("stopped")) == QLatin1String("1") ? "  (stopped early)"
                                                                         : "");
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (which.startsWith(QLatin1String("scroll-")) || which.startsWith(QLatin1String("add-"))) {
        QApplication app(argc, argv);
        if (!loadSkin())
            return 1;
        const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
        const int limit = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 900;
        if (which == QLatin1String("scroll-view"))
            return runScrollView(rows, limit);
        if (which == QLatin1String("scroll-none"))
            return runScrollNone(rows);
        if (which == QLatin1String("scroll-tree"))
            return runScrollTree(rows, limit);
        if (which == QLatin1String("add-view"))
            return runAdd(rows, true);
        if (which == QLatin1String("add-none"))
            return runAdd(rows, false);
        std::fprintf(stderr, "unknown case %s\n", argv[1]);
        return 1;
    }

    QCoreApplication app(argc, argv);
    const QString rows = argc > 1 ? which : QStringLiteral("10000");
    const QString addRows = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("2000");

    std::printf("Scrolling %s rows page by page, 900x700 offscreen, default skin (times in ms; "
                "head and tail: the first and last tenth of the pages)\n",
                qPrintable(rows));
    std::fflush(stdout);
    const auto none = runChild({QStringLiteral("scroll-none"), rows});
    const auto view = runChild({QStringLiteral("scroll-view"), rows});
    const auto tree = runChild({QStringLiteral("scroll-tree"), rows});
    const double listMiB = none.isEmpty() ? -1 : mib(none.value(QStringLiteral("rssKiB")));
    std::printf("%-28s %6s %7s %7s %8s %7s %7s %7s %8s %8s\n", "", "first", "head", "median",
                "slowest", "tail", "last", "widgets", "RSS MiB", "above");
    printScrollLine("list without a view", none, listMiB);
    printScrollLine("XqVideoView, skinned rows", view, listMiB);
    printScrollLine("QTreeView, plain items", tree, -1);
    for (const auto &[label, v] :
         {std::pair {"XqVideoView", view}, std::pair {"QTreeView", tree}}) {
        if (v.isEmpty())
            continue;
        std::printf("%s: %s pages; until a page showed (before the widgets of the rows around "
                    "it were built) median %s ms, slowest %s ms\n",
                    label, qPrintable(v.value(QStringLiteral("pages"))),
                    qPrintable(v.value(QStringLiteral("shownMedian"))),
                    qPrintable(v.value(QStringLiteral("shownSlowest"))));
    }
    if (!view.isEmpty())
        std::printf("XqVideoView: first paint after show %s ms, slowest page at scroll value %s\n",
                    qPrintable(view.value(QStringLiteral("firstPaint"))),
                    qPrintable(view.value(QStringLiteral("slowestAt"))));

    std::printf("\nAdding %s rows one at a time (blocking queued hand-over from a worker "
                "thread, as the loader does)\n",
                qPrintable(addRows));
    std::fflush(stdout);
    const auto addNone = runChild({QStringLiteral("add-none"), addRows});
    const auto addView = runChild({QStringLiteral("add-view"), addRows});
    std::printf("%-28s %10s %10s %8s\n", "", "delivered", "shown", "paints");
    for (const auto &[label, v] : {std::pair {"list without a view", addNone},
                                   std::pair {"with the skinned view", addView}}) {
        if (v.isEmpty())
            continue;
        std::printf("%-28s %10s %10s %8s\n", label,
                    qPrintable(v.value(QStringLiteral("delivered"))),
                    qPrintable(v.value(QStringLiteral("shown"))),
                    qPrintable(v.value(QStringLiteral("paints"))));
    }
    if (!addNone.isEmpty() && !addView.isEmpty())
        std::printf("with the view / without: %.2f times\n",
                    addView.value(QStringLiteral("shown")).toDouble()
                        / qMax(1.0, addNone.value(QStringLiteral("delivered")).toDouble()));
    return 0;
}
