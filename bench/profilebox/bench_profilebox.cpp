// Building one profile box per list row: the lazy XqProfileBox against a combo box
// filled with every profile up front and one that shares the profile model.
// Run with QT_QPA_PLATFORM=offscreen; prints milliseconds for N boxes.
#include <XqProfile>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    QTemporaryDir home;
    // All three cases share this one model, and it outlives their boxes, which are destroyed
    // inside each run call.
    XqProfileModel model(QString(), home.path());
    const QModelIndex current = model.defaultIndex();
    QTextStream out(stdout);

    // Times a factory called count times. Space is reserved before the clock starts, so vector
    // growth is not measured, and the boxes stay alive until the lambda returns, so their
    // destruction is not either.
    auto run = [&](const char *name, auto make) {
        std::vector<std::unique_ptr<QComboBox>> boxes;
        boxes.reserve(size_t(count));
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            boxes.push_back(make());
        const double built = timer.nsecsElapsed() / 1e6;
        // Size hints are timed apart because a combo box may measure its entries only when asked,
        // a cost the build figure would hide.
        timer.restart();
        for (auto &box : boxes)
            box->sizeHint();
        const double sized = timer.nsecsElapsed() / 1e6;
        out << QStringLiteral("%1: %2 boxes built in %3 ms, size hints in %4 ms\n")
                   .arg(QLatin1String(name))
                   .arg(count)
                   .arg(built, 0, 'f', 1)
                   .arg(sized, 0, 'f', 1);
        out.flush();
    };

    run("XqProfileBox (lazy, mode 2)", [&] {
        auto box = std::make_unique<XqProfileBox>();
        box->setShowMode(2);
        box->setProfileModel(&model, current);
        // Handed over as the base type the vector stores; the virtual destructor still destroys
        // the whole XqProfileBox.
        return std::unique_ptr<QComboBox>(box.release());
    });
    run("QComboBox filled with every profile", [&] {
        auto box = std::make_unique<QComboBox>();
        // The model has two levels, categories with profiles beneath them. Only the profiles are
        // added, so the cost of each box grows with their total number.
        for (int c = 0; c < model.rowCount(); ++c) {
            const QModelIndex category = model.index(c, 0);
            for (int r = 0; r < model.rowCount(category); ++r) {
                const QModelIndex index = model.index(r, 0, category);
                box->addItem(index.data(Qt::DecorationRole).value<QIcon>(), index.data().toString(),
                             index.data(XqProfileModel::ProfileIdRole));
            }
        }
        return box;
    });
    run("QComboBox sharing the profile model (one category)", [&] {
        auto box = std::make_unique<QComboBox>();
        box->setModel(&model);
        // A combo box lists the children of its root index, so this one shows the profiles of the
        // first category only, without copying them.
        box->setRootModelIndex(model.index(0, 0));
        return box;
    });
    return 0;
}
