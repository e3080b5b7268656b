// The example host's editing, as a user goes through it: a sample added to the list is
// cropped and marked with a text in the edit dialog, applied, converted with Convert,
// and the converted file shows both; a dialog closed with unsaved changes asks first; and
// several rows are edited in one session of the dialog, each keeping its own edits.
#include "hostconvert.h"
#include "hosteditor.h"
#include "hostprepare.h"
#include "hostwindow.h"
#include "mediaframes.h"

#include <XqVideoEditor>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace editpanel;

namespace {
// Runs user's steps in the edit dialog once it shows (it is modal) with its start item
// bound, then lets the caller's call return. False when no edit dialog showed within ten
// seconds.
bool inEditWindow(const std::function<void()> &open,
                  const std::function<void(QDialog *, XqVideoEditorEx *)> &steps)
{
    // The dialog's own event loop runs inside open, so code after that call would come too late to
    // use the dialog. A timer set up beforehand fires within that loop and runs the steps from
    // there. The lambda may capture the locals by reference because open returns before they go
    // out of scope.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        XqVideoEditorEx *panel = window ? window->findChild<XqVideoEditorEx *>() : nullptr;
        // A tick that finds no modal window, another kind of window, or a panel without its item
        // yet does nothing and leaves the work to a later one.
        if (!panel || !panel->editItem() || seen)
            return;
        // Both are done before the steps run, because the steps may spin an event loop of their
        // own and a further tick would then start them again.
        seen = true;
        poll.stop();
        steps(window, panel);
    });
    poll.start(20);
    // This only stops the polling and closes nothing. With poll as the receiver, the shot is
    // dropped if the function has returned and poll is gone by then.
    QTimer::singleShot(10000, &poll, &QTimer::stop);
    // The call returns when the dialog closes, so the steps have to end by closing it.
    open();
    return seen;
}

QPushButton *windowButton(QDialog *window, const char *name)
{
    // The lookup is by object name and gives null for an unknown one; the callers use the result
    // without checking.
    return window->findChild<QPushButton *>(QLatin1String(name));
}
} // namespace

// Each test opens a HostWindow, adds files, waits for the model to report them, and then works the
// edit dialog through inEditWindow with clicks, keys and spin box values. Questions and pickers
// are answered by responders installed beforehand, so no box waits for a user. Results are read
// from the row's settings after the dialog has closed, and in the first test also from the pixels
// of the converted file. The responders and the message records outlast a window, so the tests
// clear them around their use.
class TestHostEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cropAndTextReachTheConvertedFile();
    void closingWithChangesAsks();
    void severalRowsInOneSession();

private:
    // Declared before m_media so that it is destroyed after it: the folder outlives the fixtures
    // working in it.
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_media;
    QString m_sample;
};

void TestHostEdit::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    m_media.reset(new MediaFixtures(m_dir.path()));
    m_sample = m_media->videoMp4();
    // An empty path means the sample could not be made, and lastError has the reason for the
    // report.
    QVERIFY2(!m_sample.isEmpty(), qPrintable(m_media->lastError()));
}

void TestHostEdit::cropAndTextReachTheConvertedFile()
{
    // The colour picker answers red, which the pixel count at the end looks for; any other picker
    // is cancelled.
    BqPicker::setResponder([](const BqPickerRequest &request) {
        return request.kind == BqPickerRequest::Color ? BqPickerAnswer::withColor(Qt::red)
                                                      : BqPickerAnswer::cancelled();
    });
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::No; });
    HostWindow window;
    const QString folder = m_dir.filePath(QStringLiteral("converted"));
    window.prepare()->setOutputFolder(folder);
    QSignalSpy appended(window.model(), &XqVideoModel::filesAppended);
    window.addPaths({m_sample});
    // Files are added asynchronously, so the row can be fetched only after the signal has arrived.
    QVERIFY(appended.wait(20000));
    QCOMPARE(window.model()->rowCount(), 1);
    XqVideoModelItem *row = window.model()->itemByModelIndex(window.model()->index(0, 0));

    // Filled in by the steps and used after the dialog is gone, to know where in the converted
    // picture to look.
    QRect mark;
    const bool shown = inEditWindow(
        [&] { window.editor()->onEdit(); },
        [&](QDialog *edit, XqVideoEditorEx *panel) {
            QCOMPARE(panel->editItem(), row);
            QPushButton *apply = windowButton(edit, "btnApply");
            QVERIFY(!apply->isEnabled());
            panel->showPageByType(XqVideoEditorEx::Page_Crop);
            panel->findChild<QAbstractButton *>("chkKeepAspectRatio")->click();
            // The crop covers columns 40 to 239 and rows 30 to 179 of the source. The comparisons
            // below therefore add 40 and 30 to get from a converted pixel to its source pixel.
            panel->findChild<QSpinBox *>("spinCropWidth")->setValue(200);
            panel->findChild<QSpinBox *>("spinCropHeight")->setValue(150);
            panel->findChild<QSpinBox *>("spinCropLeft")->setValue(40);
            panel->findChild<QSpinBox *>("spinCropTop")->setValue(30);
            QVERIFY(apply->isEnabled());
            panel->showPageByType(XqVideoEditorEx::Page_Watermark);
            panel->findChild<QAbstractButton *>("chkWatermarkEnable")->click();
            QTest::keyClicks(panel->findChild<QLineEdit *>("edtWatermarkText"),
                             QStringLiteral("XQ"));
            panel->findChild<QAbstractButton *>("btnWatermarkTextColor")->click();
            panel->findChild<QSpinBox *>("spinWatermarkLeft")->setValue(30);
            panel->findChild<QSpinBox *>("spinWatermarkTop")->setValue(20);
            // At transparency 0 the text covers the picture fully, so its red stays pure enough to
            // be counted.
            panel->findChild<QSpinBox *>("spinWatermarkTransparent")->setValue(0);
            // The rectangle is read back instead of assumed: its width and height were never
            // entered here, and the spin boxes exist only while the dialog does.
            mark = QRect(panel->findChild<QSpinBox *>("spinWatermarkLeft")->value(),
                         panel->findChild<QSpinBox *>("spinWatermarkTop")->value(),
                         panel->findChild<QSpinBox *>("spinWatermarkWidth")->value(),
                         panel->findChild<QSpinBox *>("spinWatermarkHeight")->value());
            apply->click();
            QVERIFY(!apply->isEnabled());
            windowButton(edit, "btnClose")->click();
        });
    QVERIFY(shown);
    // Nothing was left to save: the window closed without a question.
    QVERIFY(BqMessageBox::records().isEmpty());
    QCOMPARE(row->input()->cropAndZoom.width, 200);
    QVERIFY(row->input()->waterMark.hasFile());
    // The mark is placed in the cropped output frame. It has to lie within it, since the loops
    // below read those pixels from the converted picture.
    QVERIFY(!mark.isEmpty() && QRect(0, 0, 200, 150).contains(mark));

    const QString shot = m_dir.filePath(QStringLiteral("run.png"));
    QVERIFY(
        window.convert()->convertAndGrab([&window] { window.prepare()->onConvert(); }, shot, 120));
    // The folder is used by this test alone, so exactly one file shows that the run wrote one
    // output for the one row.
    const QStringList outputs = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    QCOMPARE(outputs.size(), 1);
    // Both frames are fetched by the same function, so they can be compared pixel by pixel.
    const QImage converted = frameOf(*m_media, QDir(folder).filePath(outputs.first()));
    const QImage source = frameOf(*m_media, m_sample);
    QVERIFY2(!converted.isNull() && !source.isNull(), qPrintable(m_media->lastError()));
    // The crop area at its size, with the red text inside the mark's rectangle.
    QCOMPARE(converted.size(), QSize(200, 150));
    // The source may have red of its own in this place, so it is counted over the same area and
    // taken as the level to beat.
    int textPixels = 0;
    int sourceRed = 0;
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
        for (int x = mark.left(); x <= mark.right(); ++x) {
            textPixels += isPureRed(converted.pixel(x, y));
            sourceRed += isPureRed(source.pixel(x + 40, y + 30));
        }
    }
    // The text has to add more than a twentieth of the mark's area in red: for a mark of 60 by 20,
    // which is 1200 pixels, more than 60 beyond the source's count.
    QVERIFY2(textPixels > sourceRed + mark.width() * mark.height() / 20,
             qPrintable(
                 QStringLiteral("%1 red pixels, %2 in the source").arg(textPixels).arg(sourceRed)));
    // Beside the mark the picture is the source's crop area, but for the encoder's losses
    // (the colour bars there stand still; the bottom of the test picture moves).
    const QRect beside(mark.right() + 10, 0, 200 - mark.right() - 10, 80);
    // With a mark ending at column 100 the strip runs from 110 to 199 and is 90 wide. The check
    // demands enough columns for a meaningful mean and rules out dividing by zero below.
    QVERIFY(beside.width() >= 40);
    qint64 distance = 0;
    for (int y = beside.top(); y <= beside.bottom(); ++y)
        for (int x = beside.left(); x <= beside.right(); ++x)
            distance += colourDistance(converted.pixel(x, y), source.pixel(x + 40, y + 30));
    // The mean is per pixel, so the limit does not depend on how wide the text came out.
    const double mean = double(distance) / (beside.width() * beside.height());
    QVERIFY2(mean < 20, qPrintable(QString::number(mean)));
    BqPicker::clearResponder();
    BqMessageBox::clearResponder();
}

void TestHostEdit::closingWithChangesAsks()
{
    // The answers are used up in order: Cancel for the first question, No for the second. There is
    // none for a third, so the test counts on exactly two.
    QList<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::No};
    // Records are kept from one test to the next, so the count at the end is right only when it
    // starts from none.
    BqMessageBox::clearRecords();
    BqMessageBox::setResponder([&](const BqMessageBoxRecord &) { return answers.takeFirst(); });
    HostWindow window;
    QSignalSpy appended(window.model(), &XqVideoModel::filesAppended);
    window.addPaths({m_sample});
    QVERIFY(appended.wait(20000));
    XqVideoModelItem *row = window.model()->itemByModelIndex(window.model()->index(0, 0));
    bool stayedOpen = false;
    const bool shown = inEditWindow([&] { window.editor()->onEdit(); },
                                    [&](QDialog *edit, XqVideoEditorEx *panel) {
                                        panel->showPageByType(XqVideoEditorEx::Page_Effect);
                                        panel->findChild<QSpinBox *>("spinHue")->setValue(50);
                                        // Cancel keeps the window and the changes; No closes
                                        // without saving.
                                        QTest::keyClick(edit, Qt::Key_Escape);
                                        // Noted while the dialog is still open, since neither can
                                        // be asked once the next click has closed it.
                                        stayedOpen = edit->isVisible() && panel->isParamsChanged();
                                        windowButton(edit, "btnClose")->click();
                                    });
    QVERIFY(shown);
    QVERIFY(stayedOpen);
    // One question came from Escape and one from the Close button.
    QCOMPARE(BqMessageBox::records().size(), 2);
    QCOMPARE(BqMessageBox::records().first().text,
             QStringLiteral("You have changed some settings, do you want to save?"));
    // The hue of 50 was only in the panel; answering No leaves the row as it was.
    QCOMPARE(row->input()->effectV.hue, 0.0);
    // The responder refers to the local answers list, so it must not stay installed after this
    // function returns.
    BqMessageBox::clearResponder();
}

void TestHostEdit::severalRowsInOneSession()
{
    const QString second = m_dir.filePath(QStringLiteral("second.mp4"));
    // QFile::copy does not overwrite, so a copy that is already there is taken as it is. The
    // second row needs a path of its own but not different content.
    QVERIFY(QFile::exists(second) || QFile::copy(m_sample, second));
    BqMessageBox::clearRecords();
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Yes; });
    HostWindow window;
    QSignalSpy appended(window.model(), &XqVideoModel::filesAppended);
    window.addPaths({m_sample, second});
    QVERIFY(appended.wait(20000));
    QCOMPARE(window.model()->rowCount(), 2);
    XqVideoModel *model = window.model();
    XqVideoModelItem *first = model->itemByModelIndex(model->index(0, 0));
    XqVideoModelItem *other = model->itemByModelIndex(model->index(1, 0));

    // Neither Accepted nor Rejected has this value, so it cannot pass for a real result if the
    // steps never ran.
    int result = -1;
    const bool shown
        = inEditWindow([&] { window.editor()->onEdit(); },
                       [&](QDialog *edit, XqVideoEditorEx *panel) {
                           QCOMPARE(panel->editItem(), first);
                           panel->showPageByType(XqVideoEditorEx::Page_Effect);
                           panel->findChild<QSpinBox *>("spinHue")->setValue(50);
                           // The user clicks the second row of the dialog's list: asked, saved,
                           // switched.
                           auto *list = edit->findChild<QTreeView *>("videoItemView");
                           // The column is asked from the model, so the click finds the name
                           // wherever that column stands.
                           const int nameColumn
                               = model->keyColumn(XqVideoModelItem::xqvideo_column_name);
                           // The host model's index is used on the dialog's list directly, as both
                           // show the same model. An empty rectangle would mean the row is not
                           // visible and the click would hit nothing.
                           const QRect rect = list->visualRect(model->index(1, nameColumn));
                           QVERIFY(!rect.isEmpty());
                           // visualRect is in the viewport's coordinates, so the click goes to the
                           // viewport and not to the tree view itself.
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                           // The responder answers at once, so the question, the save and the
                           // switch are all over when the click returns.
                           QCOMPARE(panel->editItem(), other);
                           // The spin box shows the second row's own hue, not the 50 left over
                           // from the first.
                           QCOMPARE(panel->findChild<QSpinBox *>("spinHue")->value(), 0);
                           panel->showPageByType(XqVideoEditorEx::Page_Effect);
                           panel->findChild<QSpinBox *>("spinBrightness")->setValue(-30);
                           // Closed with Yes: the second row's edit is saved too.
                           windowButton(edit, "btnClose")->click();
                           result = edit->result();
                       });
    QVERIFY(shown);
    // One question for the switch of rows and one for closing.
    QCOMPARE(BqMessageBox::records().size(), 2);
    QCOMPARE(result, int(QDialog::Accepted));
    // Each row is checked for its own edit and for the absence of the other's, so a save that went
    // to the wrong row, or to both, would show.
    QCOMPARE(first->input()->effectV.hue, 50.0);
    QCOMPARE(first->input()->effectV.brightness, 0.0);
    QCOMPARE(other->input()->effectV.brightness, -30.0);
    QCOMPARE(other->input()->effectV.hue, 0.0);
    // The host's list follows the row edited last.
    QCOMPARE(model->itemByModelIndex(window.findChild<XqVideoView *>()->currentItem()), other);
    BqMessageBox::clearResponder();
}

QTEST_MAIN(TestHostEdit)
#include "tst_hostedit.moc"
