// An outside program built only against the installed package: it includes one
// umbrella header per layer and exercises each layer a little.
#include <Hostkit>
#include <MediaEngine>
#include <Viewkit>
#include <XqProfile>
#include <XqVideoEditor>

#include <QApplication>
#include <cstdio>

// Runs each library layer through a few calls and turns the outcome into the process exit code.
// The checks share this counter: check() prints a line and raises it on failure without stopping,
// so later blocks still run, and main() returns 1 if it is not zero. With --probe as first
// argument, main() hands over to probeFiles(), which keeps its own count and exit code.
static int failures = 0;

// A host-side row: answers its name on the name key.
class HostRow : public XqVideoModelItem
{
public:
    HostRow(XqVideoModel *model, const QString &name)
        : XqVideoModelItem(model)
    {
        setName(name);
    }
    // Only the name key under the display role gets a value; other combinations get an invalid
    // QVariant. The read of "second" in main() works because QModelIndex::data() asks for the
    // display role by default.
    QVariant data(const QString &key, int role) override
    {
        return key == QLatin1String(xqvideo_column_name) && role == Qt::DisplayRole ? name()
                                                                                    : QVariant();
    }
    bool setData(const QString &, const QVariant &, int) override { return false; }
    Qt::ItemFlags flags(const QString &) override { return Qt::NoItemFlags; }
};

static void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

// consumer --probe FILE...: one line per file as the installed engine reads it back.
static int probeFiles(int argc, char **argv)
{
    int unreadable = 0;
    // File names start at index 2, after the program name and --probe. With no files the loop is
    // skipped and the result is 0.
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        AVFileMediaInfo info;
        // The engine gets the path with a "ufile:" prefix, while the printed lines keep the
        // argument as typed. An unreadable file is counted and the loop goes on, so one bad file
        // still makes the exit code 1.
        if (!QXQPreviewWrapper::GetFileInfo(QStringLiteral("ufile:") + path, &info)) {
            std::printf("probe: %s unreadable\n", argv[i]);
            ++unreadable;
            continue;
        }
        // Stream 0 is read only when its count is above zero. The line is built from up to three
        // prints, and only the audio one ends it.
        std::printf("probe: %s duration=%.2f video=%s", argv[i], info.duration,
                    info.videoCount > 0 ? info.videoStreams[0].codecName : "none");
        if (info.videoCount > 0)
            std::printf(" size=%dx%d", info.videoStreams[0].width, info.videoStreams[0].height);
        std::printf(" audio=%s\n", info.audioCount > 0 ? info.audioStreams[0].codecName : "none");
    }
    return unreadable == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    // Tested before QApplication is created, so probing needs no GUI application.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probeFiles(argc, argv);
    QApplication app(argc, argv);

    BqSettings::instance()->setApplicationParam(QStringLiteral("Consumer/value"), 42);
    // The fallback 0 differs from the stored 42, so a lost setting fails the check.
    check(BqSettings::instance()->applicationParam(QStringLiteral("Consumer/value"), 0).toInt()
              == 42,
          "a setting reads back");

    // The responder must be in place before question() is called, since nobody is there to click
    // the box.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Yes; });
    check(BqMessageBox::question(nullptr, QStringLiteral("Conversion"), QStringLiteral("Go?"))
              == QMessageBox::Yes,
          "the responder answers a message box");
    check(BqMessageBox::records().size() == 1, "the box is recorded");
    BqMessageBox::clearResponder();

    {
        // The shipped profile library, walked through the plain item-model interface.
        XqProfileModel profiles;
        QStringList names;
        // The model has two levels: top rows are groups, and their children are the candidates. A
        // child is counted only if it resolves to a profile.
        for (int group = 0; group < profiles.rowCount(); ++group) {
            const QModelIndex category = profiles.index(group, 0);
            for (int row = 0; row < profiles.rowCount(category); ++row) {
                const QModelIndex index = profiles.index(row, 0, category);
                if (profiles.profileByModelIndex(index))
                    names << index.data().toString();
            }
        }
        for (const QString &name : names)
            std::printf("profile: %s\n", qPrintable(name));
        check(names.size() >= 10, "the shipped profiles are listed");
        check(profiles.profileByModelIndex(profiles.defaultIndex()) != nullptr,
              "the default profile is usable");
    }

    {
        // The widget layer's classes are exported and usable from a host.
        BqVideoViewer viewer;
        viewer.resize(400, 300);
        // The 16:9 shape decides, not the 720x576 pixels: 400 wide gives 400 * 9 / 16 = 225, and
        // the expected height is the even 224.
        check(viewer.calcVideoHint(QSize(720, 576), 16, 9) == QSize(400, 224),
              "a viewer sizes an anamorphic picture");
        BqPlaySeekingBar bar;
        bar.setRange(0, 100);
        // The bounds are passed in reverse on purpose of the check below, which expects them
        // sorted to 20 and 60.
        bar.setUsableRange(60, 20);
        check(bar.minUsablePos() == 20 && bar.maxUsablePos() == 60,
              "a seeking bar takes its usable range");
        BqFocusRectGeometry geometry;
        geometry.setFrame(QSize(320, 240));
        // The rectangle would reach x = 400 in a frame 320 wide. It is expected to keep its size
        // and move left to 320 - 100 = 220.
        geometry.setRect(QRect(300, 0, 100, 100));
        check(geometry.rect() == QRect(220, 0, 100, 100), "a focus rectangle stays in its frame");
    }

    {
        XqVideoModel model;
        XqVideoModelItem *root = model.virtualRootAsItem();
        root->appendItem(QList<XqVideoModelItem *> {new HostRow(&model, QStringLiteral("first")),
                                                    new HostRow(&model, QStringLiteral("second"))});
        // The array carries no length, so the null pointer marks its end. One key before it gives
        // the one column checked below.
        const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
        model.setShownColumns(columns);
        QAbstractItemModel *qt = &model;
        check(qt->rowCount() == 2 && qt->columnCount() == 1, "the model shows the host's rows");
        check(qt->index(1, 0).data().toString() == QStringLiteral("second"),
              "a row reads back through QAbstractItemModel");
        // The root itself is not a row: its two children are the top-level rows, yet their
        // parentItem() is the root.
        check(model.itemByModelIndex(qt->index(0, 0))->parentItem() == root,
              "rows hang below the virtual root");
    }

    return failures == 0 ? 0 : 1;
}
