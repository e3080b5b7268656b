#include "hostscreenshot.h"

#include "hostclip.h"
#include "hostconvert.h"
#include "hosteditor.h"
#include "hostplayer.h"
#include "hostprepare.h"
#include "hostsimpleeditor.h"
#include "hostwindow.h"

#include <XqVideoEditor>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

// Watches the dialogs of add runs as they show: the progress dialog's end (of files or
// of a DVD) is the end of the run; a result dialog and the DVD mode question are accepted
// at once; a DVD title with chapters converts as its chapters.
class AddRunWatcher : public QObject
{
public:
    explicit AddRunWatcher(QEventLoop *loop)
        : m_loop(loop)
    {
        qApp->installEventFilter(this);
    }
    ~AddRunWatcher() override { qApp->removeEventFilter(this); }

    bool refusalsShown() const { return m_refusals; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        const char *name = object->metaObject()->className();
        const bool progress = qstrcmp(name, "XqAddFileProcessingDlg") == 0
            || qstrcmp(name, "XqAddDVDProcessingDlg") == 0;
        if (progress && !m_watched.contains(object)) {
            m_watched << object;
            connect(object, &QObject::destroyed, m_loop, &QEventLoop::quit);
        } else if (qstrcmp(name, "XqAddFileResultDlg") == 0) {
            m_refusals = true;
            // The dialog runs its own modal loop: accept it from that loop.
            QMetaObject::invokeMethod(object, "accept", Qt::QueuedConnection);
        } else if (qstrcmp(name, "XqConvertFileOverwriteDlg") == 0) {
            // Converting again into the same folder: keep the files there, for this output
            // and the following ones, so the new ones get new names ("name(2)").
            keepExistingFiles(static_cast<QWidget *>(object));
        } else if (qstrcmp(name, "XqDVDParserModeDlg") == 0) {
            // The DVD loading mode as offered.
            QMetaObject::invokeMethod(object, "accept", Qt::QueuedConnection);
        } else if (qstrcmp(name, "XqDVDOnlyTitleConvertDlg") == 0) {
            // A DVD title with chapters converts as its chapters.
            if (auto *chapters
                = object->findChild<QAbstractButton *>(QStringLiteral("chknottitleout")))
                chapters->click();
            QMetaObject::invokeMethod(object, "accept", Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void keepExistingFiles(QWidget *dialog)
    {
        if (auto *following = dialog->findChild<QCheckBox *>(QStringLiteral("chkApplyToFollowing")))
            following->setChecked(true);
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (QPushButton *no = box ? box->button(QDialogButtonBox::No) : nullptr)
            QMetaObject::invokeMethod(no, "click", Qt::QueuedConnection);
    }

    QEventLoop *m_loop;
    QList<QObject *> m_watched;
    bool m_refusals = false;
};

} // namespace

int runScreenshot(HostWindow &window, const QStringList &paths, const QString &file,
                  int timeoutSeconds, bool convert, bool edit, bool play, bool clip, bool quickEdit)
{
    QEventLoop wait;
    AddRunWatcher watcher(&wait);
    bool timedOut = false;
    if (!paths.isEmpty()) {
        QTimer::singleShot(timeoutSeconds * 1000, &wait, [&] {
            timedOut = true;
            wait.quit();
        });
        QTimer::singleShot(0, &window, [&window, paths] { window.addPaths(paths); });
        wait.exec();
    }
    // Open the sheets and discs so their tracks and titles are in the picture.
    window.expandAll();
    // Let the rows place their widgets and paint once.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool played = !play || window.player()->playFirstRow(timeoutSeconds * 1000);
    bool runningPicture = false;
    bool saved = false;
    if (clip)
        saved = window.clip()->grabFirstRow(file, timeoutSeconds);
    else if (convert)
        saved = window.convert()->convertAndGrab([&window] { window.prepare()->onConvert(); }, file,
                                                 timeoutSeconds, &runningPicture);
    else if (edit)
        saved = window.editor()->editAndGrab(file);
    else if (quickEdit)
        saved = window.simpleEditor()->editAndGrab(file);
    else
        saved = window.grab().save(file, "PNG");
    if (convert) {
        for (const QString &line : window.convert()->results())
            std::printf("xqhost: job %s\n", qPrintable(line));
        std::printf("xqhost: picture during the run %s\n",
                    runningPicture ? "written" : "not taken");
    }
    std::printf("xqhost: %d row(s)%s%s%s, screenshot %s %s\n", window.model()->rowCount(),
                watcher.refusalsShown() ? " (some files refused)" : "",
                played ? "" : " (the first row did not play)",
                timedOut ? " (the add run did not end in time)" : "", qPrintable(file),
                saved ? "written" : "FAILED");
    return saved && played && !timedOut ? 0 : 1;
}
