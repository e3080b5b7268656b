// An outside program built only against the installed package: it includes one
// umbrella header per layer and exercises each layer a little.
#include <Hostkit>
#include <MediaEngine>
#include <Viewkit>
#include <XqProfile>
#include <XqVideoEditor>

#include <QApplication>
#include <cstdio>

static int failures = 0;

static void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    BqSettings::instance()->setApplicationParam(QStringLiteral("Consumer/value"), 42);
    check(BqSettings::instance()->applicationParam(QStringLiteral("Consumer/value"), 0).toInt()
              == 42,
          "a setting reads back");

    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Yes; });
    check(BqMessageBox::question(nullptr, QStringLiteral("Conversion"), QStringLiteral("Go?"))
              == QMessageBox::Yes,
          "the responder answers a message box");
    check(BqMessageBox::records().size() == 1, "the box is recorded");
    BqMessageBox::clearResponder();

    return failures == 0 ? 0 : 1;
}
