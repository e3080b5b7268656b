// The example host's Quick Edit entry (the simple edit panel in a dialog of the host's
// own): a generated sample trimmed, cropped, brightened and marked with a text through the
// dialog converts with those edits; Cancel leaves the row as it was; "Apply to all" gives
// every row the picture effects.
#include "editpanelfixture.h"
#include "hostproperties.h"
#include "hostsimpleeditor.h"
#include "mediaedits.h"

#include <XqVideoEditor>
#include <bqresourcemgr.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace editpanel;
using namespace mediaedits;

namespace {
// The Quick Edit dialog as it shows: edit() works its panel, then the dialog's own button
// (OK or Cancel) is pressed.
void answerQuickEdit(std::function<void(XqVideoEditor *)> edit,
                     QDialogButtonBox::StandardButton press)
{
    // edit() returns only once the dialog is answered, so callers queue this first and the timer
    // fires from the event loop that runs meanwhile. The captures are copies because
    // answerQuickEdit() has returned by then.
    QTimer::singleShot(0, [edit, press] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *panel = dialog->findChild<XqVideoEditor *>();
        if (panel)
            edit(panel);
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            buttons->button(press)->click();
        // A dialog that did not close is closed, so that a failing test never hangs.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

// T may be a base class such as QAbstractSlider, since findChild() matches derived types too. A
// name or type the panel lacks gives null, and callers use the result unchecked, so both must
// match the panel's controls.
template<typename T> T *control(XqVideoEditor *panel, const char *name)
{
    return panel->findChild<T *>(QLatin1String(name));
}
} // namespace

class TestHostQuickEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void editedRowConvertsWithItsEdits();
    void cancelLeavesTheRow();
    void applyToAllReachesEveryRow();

private:
    // Members are destroyed in reverse order: editor and menu hold pointers to the view, the
    // window and the model, so they are declared after them.
    struct Host
    {
        explicit Host(const QString &folder)
            : list(folder)
            , menu(&view)
            , editor(&list.model, &view, &window)
        {
            view.setModel(&list.model);
            list.model.setXqVideoView(&view);
        }
        ListFixture list;
        QWidget window;
        XqVideoView view;
        HostProperties menu;
        HostSimpleEditor editor;
    };

    // Holds the sample and every converted file. It is declared before m_media, which works in
    // this folder, so the folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<MediaFixtures> m_media;
    QString m_sample;
};

void TestHostQuickEdit::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    m_media.reset(new MediaFixtures(m_dir.path()));
    m_sample = m_media->videoMp4();
    QVERIFY2(!m_sample.isEmpty(), qPrintable(m_media->lastError()));
}

void TestHostQuickEdit::editedRowConvertsWithItsEdits()
{
    Seams seams;
    Host host(m_dir.path());
    QString error;
    // With the output at the source's size nothing is scaled, so a pixel of either result stands
    // for one source pixel. The comparison below depends on that.
    XqVideoItem *row = addProbedRow(host.list, m_sample, Mp4SameAsSource, &error);
    QVERIFY2(row, qPrintable(error));
    const QPersistentModelIndex index(host.list.indexOf(row));
    QVERIFY(host.editor.canEdit(index));
    const QString plainFile = m_dir.filePath(QStringLiteral("plain.mp4"));
    // The reference is converted before the dialog opens, because edit() writes into this same
    // row. Both files pass through the same encoder, so its losses weigh on both sides.
    QVERIFY2(convert(row, plainFile, &error), qPrintable(error));

    const QRect crop(80, 60, 160, 120);
    // In pixels of the cropped picture: it ends at 70 x 52, well inside 160 x 120.
    const QRect mark(10, 12, 60, 40);
    // Queued ahead, as the colour is asked for by a click inside the lambda while the dialog is
    // open. Red is what the pixel count looks for.
    seams.answers << BqPickerAnswer::withColor(Qt::red);
    answerQuickEdit(
        [crop, mark](XqVideoEditor *panel) {
            control<QTimeEdit>(panel, "tmTrimStart")->setTime(QTime(0, 0, 1));
            control<QAbstractSlider>(panel, "sliderBrightness")->setValue(50);
            // With the ratio kept, setting one side would move the other. The size then goes in
            // before the corner, so the area is already small when it moves.
            control<QAbstractButton>(panel, "chkKeepAspectRatio")->setChecked(false);
            control<QSpinBox>(panel, "spinCropWidth")->setValue(crop.width());
            control<QSpinBox>(panel, "spinCropHeight")->setValue(crop.height());
            control<QSpinBox>(panel, "spinCropLeft")->setValue(crop.x());
            control<QSpinBox>(panel, "spinCropTop")->setValue(crop.y());
            // click() emits clicked() as a user's press does; setChecked() would emit only
            // toggled(). Likewise keyClicks() makes the line edit report textEdited(), which
            // setText() does not.
            control<QAbstractButton>(panel, "chkWatermarkEnable")->click();
            QTest::keyClicks(control<QLineEdit>(panel, "edtWatermarkText"), QStringLiteral("XQ"));
            control<QAbstractButton>(panel, "btnWatermarkTextColor")->click();
            control<QSpinBox>(panel, "spinWatermarkWidth")->setValue(mark.width());
            control<QSpinBox>(panel, "spinWatermarkHeight")->setValue(mark.height());
            control<QSpinBox>(panel, "spinWatermarkLeft")->setValue(mark.x());
            control<QSpinBox>(panel, "spinWatermarkTop")->setValue(mark.y());
            // At 0 the picture does not shine through the letters, which the red thresholds below
            // need.
            control<QSpinBox>(panel, "spinWatermarkTransparent")->setValue(0);
        },
        QDialogButtonBox::Ok);
    QVERIFY(host.editor.edit(index));
    QCOMPARE(row->input()->trimStart, 1.0);
    QCOMPARE(row->input()->cropAndZoom.width, crop.width());
    QVERIFY(row->input()->waterMark.hasFile());

    const QString editedFile = m_dir.filePath(QStringLiteral("quick-edited.mp4"));
    QVERIFY2(convert(row, editedFile, &error), qPrintable(error));

    // The used range: the second second of the source.
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(editedFile, &info));
    // One second is left after the trim; 0.2 s either way allows for whole frames and container
    // rounding.
    QVERIFY2(info.duration > 0.8 && info.duration < 1.2,
             qPrintable(QString::number(info.duration)));
    // A frame half a second in is the source's at 1.5 s: the crop area, brighter, with the
    // red text where the panel put it.
    const QImage edited = frameOf(*m_media, editedFile, 0.5);
    const QImage plain = frameOf(*m_media, plainFile, 1.5);
    QVERIFY2(!plain.isNull() && !edited.isNull(), qPrintable(m_media->lastError()));
    // Also keeps the loop's offsets valid: the last column, 159, reads column 239 of the plain
    // frame.
    QCOMPARE(edited.size(), crop.size());
    int redInside = 0;
    qint64 brighter = 0;
    int outside = 0;
    for (int y = 0; y < edited.height(); ++y) {
        for (int x = 0; x < edited.width(); ++x) {
            const QRgb got = edited.pixel(x, y);
            const QRgb source = plain.pixel(x + crop.x(), y + crop.y());
            if (mark.contains(x, y)) {
                // The comparison adds 0 or 1 per pixel. The limits are loose because video
                // compression shifts colours.
                redInside += qRed(got) > 180 && qGreen(got) < 90 && qBlue(got) < 90;
            } else if (!mark.adjusted(-2, -2, 2, 2).contains(x, y)) {
                // A border of two pixels around the mark is counted on neither side, since
                // compression smears the red over its edge.
                brighter += qGray(got) - qGray(source);
                ++outside;
            }
        }
    }
    // 60 x 40 / 20 is 120 pixels: the letters fill only part of their rectangle.
    QVERIFY2(redInside > mark.width() * mark.height() / 20, qPrintable(QString::number(redInside)));
    // An average grey rise: 19200 pixels less the 64 x 44 left out makes 16384, so the divisor is
    // not zero.
    QVERIFY2(brighter / outside > 20, qPrintable(QString::number(brighter / outside)));
}

void TestHostQuickEdit::cancelLeavesTheRow()
{
    Host host(m_dir.path());
    XqVideoItem *row = host.list.addFile(m_dir.filePath(QStringLiteral("a.mp4")), 30, Mp4Hd);
    answerQuickEdit(
        [](XqVideoEditor *panel) {
            control<QAbstractSlider>(panel, "sliderContrast")->setValue(70);
            control<QTimeEdit>(panel, "tmTrimLength")->setTime(QTime(0, 0, 5));
        },
        QDialogButtonBox::Cancel);
    // One edit is a picture effect and one a trim value, so both kinds have to be dropped. A
    // cancelled dialog makes edit() return false.
    QVERIFY(!host.editor.edit(QPersistentModelIndex(host.list.indexOf(row))));
    QCOMPARE(row->input()->effectV.contrast, 0.0);
    QCOMPARE(row->input()->trimLength, 0.0);

    // Rows the panel does not edit offer no entry.
    XqMergedItem *merged = host.list.makeMerged(
        {row, host.list.addFile(m_dir.filePath(QStringLiteral("b.mp4")), 30, Mp4Hd)});
    // The merged item gets its place in the tree before an index is asked for it.
    rootOf(host.list.model)->insertChildItem(merged, -1);
    QVERIFY(!host.editor.canEdit(host.list.indexOf(merged)));
    QVERIFY(!host.editor.canEdit(host.list.indexOf(host.list.addDisc({0}))));
}

void TestHostQuickEdit::applyToAllReachesEveryRow()
{
    Host host(m_dir.path());
    XqVideoItem *first = host.list.addFile(m_dir.filePath(QStringLiteral("a.mp4")), 30, Mp4Hd);
    XqVideoItem *second = host.list.addFile(m_dir.filePath(QStringLiteral("b.mp4")), 30, Mp4Hd);
    answerQuickEdit(
        [](XqVideoEditor *panel) {
            control<QAbstractSlider>(panel, "sliderHue")->setValue(-35);
            control<QSpinBox>(panel, "spxOutputVolume")->setValue(50);
            control<QAbstractButton>(panel, "chkApplyToAll")->click();
        },
        QDialogButtonBox::Ok);
    QVERIFY(host.editor.edit(QPersistentModelIndex(host.list.indexOf(first))));
    // Only the first row was handed to edit(), so the second can have these values only through
    // "Apply to all". A volume of 50 percent is stored as 128, with 256 as full.
    for (XqVideoItem *row : {first, second}) {
        QCOMPARE(row->input()->effectV.hue, -35.0);
        QCOMPARE(row->input()->effectA.volume, 128);
    }
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// below.
QTEST_MAIN(TestHostQuickEdit)
#include "tst_hostquickedit.moc"
