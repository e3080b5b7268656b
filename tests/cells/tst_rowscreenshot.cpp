// Rows of every kind in a list view under the default skin: a file, a DVD title with
// chapters, a Blu-ray item, a CUE track, a merged item, clips with segments and a row
// with two outputs. The view is rendered to a PNG kept beside the test's build folder
// (artefacts/rows.png), and every row widget is checked for the object names and texts
// it shows.
#include "cautoscaletextlabel.h"
#include "ccombobox.h"
#include "cellfixtures.h"
#include "everykindrows.h"
#include "specialskinwidget.h"
#include "xqvideoview.h"

#include <Hostkit>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace cellfixtures;

namespace {
QString textOf(QWidget *row, const QString &objectName)
{
    QObject *object = row->findChild<QObject *>(objectName);
    if (auto *label = qobject_cast<CAutoScaleTextLabel *>(object))
        return label->fullText();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *box = qobject_cast<QComboBox *>(object))
        return box->currentText();
    return QStringLiteral("<no %1>").arg(objectName);
}

QStringList labelTexts(QWidget *row)
{
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (auto *scaled = qobject_cast<CAutoScaleTextLabel *>(label))
            texts << scaled->fullText();
        else if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}
} // namespace

class TstRowScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsOfEveryKind();
    void trackBoxesShowTheirWholeText();
    void rowButtonsHaveTheirPictures();

private:
    // Rows of every kind, all in view under the default skin.
    void showRowsOfEveryKind(XqVideoModel &model, XqVideoView &view);

    QTemporaryDir m_dir;
    std::unique_ptr<XqProfileModel> m_profiles;
    QModelIndex m_profile;
};

void TstRowScreenshot::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    m_profile = m_profiles->addUserProfile(QStringLiteral("MP4 HD"), videoProfile(1280, 720, 6));
    QVERIFY(m_profile.isValid());
}

void TstRowScreenshot::rowsOfEveryKind()
{
    XqVideoModel model;
    model.setProfileModel(m_profiles.get());
    static const char *const columns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
    model.setShownColumns(columns);
    XqVideoView view;
    view.setModel(&model);
    model.setXqVideoView(&view);
    const EveryKindRows rows = addRowsOfEveryKind(&model, m_profile);
    XqVideoItem *file = rows.file;
    XqDVDItem *dvd = rows.dvd;
    XqDVDTitleItem *title = rows.title;
    XqDVDChapterItemContainer *chapters = rows.chapters;
    XqBDItem *bd = rows.bd;
    XqBDMediaItem *playlist = rows.playlist;
    XqCUEItem *sheet = rows.sheet;
    XqCUEMediaItem *track = rows.track;
    XqMergedItem *merged = rows.merged;
    XqTrimItem *mergingClip = rows.mergingClip;
    XqTrimItem *splitClip = rows.splitClip;
    XqVideoItem *twoOutputs = rows.twoOutputs;

    view.expandAll();
    view.resize(1100, 3600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(
        twoOutputs->getItemWidget() && twoOutputs->getItemWidget()->isVisible(), 5000);

    const QString artefacts = QStringLiteral(XQ_ARTEFACT_DIR);
    QVERIFY(QDir().mkpath(artefacts));
    const QString png = artefacts + QStringLiteral("/rows.png");
    QFile::remove(png);
    QVERIFY(view.grab().save(png));
    QVERIFY(QImage(png).width() == view.width());

    // The file row: the full media row with the item's texts.
    QWidget *fileRow = file->getItemWidget();
    QVERIFY(fileRow);
    // The output name editor is built when editing starts.
    QVERIFY(!fileRow->findChild<QLineEdit *>(QStringLiteral("listNameEdit")));
    file->edit(XqVideoModelItem::xqvideo_column_output);
    auto *nameEditor = fileRow->findChild<QLineEdit *>(QStringLiteral("listNameEdit"));
    QVERIFY(nameEditor);
    QVERIFY(nameEditor->isVisible());
    QVERIFY(nameEditor->validator());
    QTest::keyClick(nameEditor, Qt::Key_Return);
    QVERIFY(nameEditor->isHidden());
    for (const char *name :
         {"listCheckBox", "listThumb", "listIOInfoFrm", "listSrcInfoFrm", "listTarInfoFrm",
          "listTarlbl", "listNameEdit", "listEditBtn", "btnOperateFrm", "listRemoveBtn",
          "listUpBtn", "listDownBtn", "listProfileCombox", "listAudioCombox", "listSubtitleCombox",
          "padASFrm"})
        QVERIFY2(fileRow->findChild<QObject *>(QLatin1String(name)), name);
    QCOMPARE(textOf(fileRow, QStringLiteral("listTarlbl")), QStringLiteral("Summer holiday.mp4"));
    QCOMPARE(textOf(fileRow, QStringLiteral("listProfileCombox")), QStringLiteral("MP4 HD"));
    QCOMPARE(textOf(fileRow, QStringLiteral("listAudioCombox")),
             QStringLiteral("English aac stereo (0x0)"));
    QCOMPARE(textOf(fileRow, QStringLiteral("listSubtitleCombox")), QStringLiteral("No Subtitle"));
    QVERIFY(labelTexts(fileRow).contains(file->name()));
    QVERIFY(labelTexts(fileRow).contains(QStringLiteral("00:02:05")));
    QVERIFY(labelTexts(fileRow).contains(QStringLiteral("1280*720")));
    // Under the style sheet the row's boxes build their popups only when opened.
    QVERIFY(fileRow->findChildren<QAbstractItemView *>().isEmpty());
    auto *audioBox = fileRow->findChild<QComboBox *>(QStringLiteral("listAudioCombox"));
    audioBox->showPopup();
    QCOMPARE(audioBox->view()->model()->rowCount(), 3);
    QVERIFY(audioBox->view()->isVisible());
    audioBox->hidePopup();
    QCOMPARE(fileRow->findChildren<QAbstractItemView *>().size(), 1);

    // The DVD: a header row, the title's media row on level 2, the chapter node's name row
    // on level 3, chapters on level 4 without a remove button.
    QWidget *dvdRow = dvd->getItemWidget();
    QVERIFY(dvdRow);
    QVERIFY(labelTexts(dvdRow).contains(QStringLiteral("HOLIDAY_DISC")));
    QVERIFY(!dvdRow->findChild<QObject *>(QStringLiteral("listIOInfoFrm")));
    QWidget *titleRow = title->getItemWidget();
    QVERIFY(titleRow);
    QVERIFY(titleRow->findChild<QObject *>(QStringLiteral("listIOInfoFrm_1")));
    QVERIFY(titleRow->findChild<QObject *>(QStringLiteral("listAudioCombox_1")));
    QCOMPARE(textOf(titleRow, QStringLiteral("listAudioCombox_1")),
             QStringLiteral("English ac3 5.1 (0x80)"));
    QCOMPARE(textOf(titleRow, QStringLiteral("listTarlbl_1")),
             title->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), 0).toString());
    QWidget *chaptersRow = chapters->getItemWidget();
    QVERIFY(chaptersRow);
    QVERIFY(labelTexts(chaptersRow).contains(chapters->name()));
    auto *chapter = chapters->item(1);
    QWidget *chapterRow = chapter->getItemWidget();
    QVERIFY(chapterRow);
    QVERIFY(chapterRow->findChild<QObject *>(QStringLiteral("listIOInfoFrm_3")));
    QVERIFY(chapterRow->findChild<QWidget *>(QStringLiteral("listRemoveBtn_3"))->isHidden());
    QVERIFY(chapterRow->findChild<QWidget *>(QStringLiteral("listThumb_3")));

    QWidget *bdRow = bd->getItemWidget();
    QVERIFY(bdRow);
    QVERIFY(labelTexts(bdRow).contains(QStringLiteral("MOVIE_BD")));
    QWidget *playlistRow = playlist->getItemWidget();
    QVERIFY(playlistRow);
    QCOMPARE(textOf(playlistRow, QStringLiteral("listSubtitleCombox_1")),
             QStringLiteral("No Subtitle"));
    QVERIFY(playlistRow->findChild<QComboBox *>(QStringLiteral("listSubtitleCombox_1"))->count()
            == 2);

    QVERIFY(labelTexts(sheet->getItemWidget()).contains(QStringLiteral("Album.cue")));
    QWidget *trackRow = track->getItemWidget();
    QVERIFY(trackRow);
    QCOMPARE(textOf(trackRow, QStringLiteral("listAudioCombox_1")),
             QStringLiteral("flac stereo (0x0)"));
    QVERIFY(labelTexts(trackRow).contains(track->name()));

    // A merged item and its inputs have no row widgets of their own.
    QVERIFY(!merged->getItemWidget());
    QVERIFY(!view.indexWidget(model.itemIndex(merged, 0)));

    // The merging clip has its profile (clip row); its segments have none (segment rows
    // without check box of their own or profile box). The splitting clip is a header
    // and its segments are full media rows.
    QWidget *mergingRow = mergingClip->getItemWidget();
    QVERIFY(mergingRow);
    QVERIFY(mergingRow->findChild<QObject *>(QStringLiteral("listProfileCombox")));
    QVERIFY(!mergingRow->findChild<QObject *>(QStringLiteral("listAudioCombox")));
    QWidget *segmentRow = mergingClip->item(0)->getItemWidget();
    QVERIFY(segmentRow);
    QVERIFY(!segmentRow->findChild<QObject *>(QStringLiteral("listProfileCombox_1")));
    QCOMPARE(segmentRow->findChildren<QCheckBox *>(QStringLiteral("listCheckBox")).size(), 1);
    QVERIFY(labelTexts(segmentRow).contains(mergingClip->item(0)->name()));
    QWidget *splitRow = splitClip->getItemWidget();
    QVERIFY(splitRow);
    QVERIFY(labelTexts(splitRow).contains(splitClip->name()));
    QWidget *splitSegmentRow = splitClip->item(1)->getItemWidget();
    QVERIFY(splitSegmentRow);
    QVERIFY(splitSegmentRow->findChild<QObject *>(QStringLiteral("listProfileCombox_1")));

    // Two outputs: the row itself is a media row; the output node and outputs have none.
    QWidget *twoRow = twoOutputs->getItemWidget();
    QVERIFY(twoRow);
    QCOMPARE(twoOutputs->itemCount(), 1);
    XqVideoModelItem *outputNode = twoOutputs->item(0);
    QVERIFY(!outputNode->getItemWidget());
    QVERIFY(!outputNode->item(0)->getItemWidget());
    qInfo("rows rendered to %s", qPrintable(png));
}

void TstRowScreenshot::showRowsOfEveryKind(XqVideoModel &model, XqVideoView &view)
{
    model.setProfileModel(m_profiles.get());
    view.setModel(&model);
    model.setXqVideoView(&view);
    const EveryKindRows rows = addRowsOfEveryKind(&model, m_profile);
    view.expandAll();
    // Tall enough for every row to be in view.
    view.resize(1000, 3000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(rows.twoOutputs->getItemWidget() && rows.twoOutputs->getItemWidget()->isVisible());
    QCoreApplication::processEvents();
}

void TstRowScreenshot::trackBoxesShowTheirWholeText()
{
    XqVideoModel model;
    XqVideoView view;
    showRowsOfEveryKind(model, view);
    if (QTest::currentTestFailed())
        return;
    // A box shows its skin icon in front of the entry; it must be as wide as a box whose
    // entries carry that icon themselves, which the toolkit sizes to show them whole.
    int checked = 0;
    for (CComboBox *box : view.viewport()->findChildren<CComboBox *>()) {
        QVERIFY(box->currentIcon() && !box->currentIcon()->isNull());
        QComboBox reference(box->parentWidget());
        reference.setObjectName(box->objectName());
        reference.hide();
        for (int entry = 0; entry < box->count(); ++entry)
            reference.addItem(*box->currentIcon(), box->itemText(entry));
        QVERIFY2(box->width() >= reference.sizeHint().width(),
                 qPrintable(QStringLiteral("%1 \"%2\" is %3 wide, needs %4")
                                .arg(box->objectName(), box->currentText())
                                .arg(box->width())
                                .arg(reference.sizeHint().width())));
        QCOMPARE(box->shownText(), box->currentText());
        ++checked;
    }
    // Audio and subtitles of the file, title, chapters, playlist, track and segments.
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
}

void TstRowScreenshot::rowButtonsHaveTheirPictures()
{
    // A button the skin gives no picture is drawn as a plain tool button, a blank light
    // square on the dark row. Every row button of every level must look like the skin's.
    XqVideoModel model;
    XqVideoView view;
    showRowsOfEveryKind(model, view);
    if (QTest::currentTestFailed())
        return;
    auto look = [](QToolButton *button) {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button->ensurePolished();
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QSet<QString> names;
    for (QToolButton *button : view.viewport()->findChildren<QToolButton *>()) {
        // The same button under a name the skin does not know.
        QToolButton plain(button->parentWidget());
        plain.setObjectName(QStringLiteral("unskinnedBtn"));
        plain.resize(button->size());
        plain.hide();
        const QImage shown = look(button);
        QVERIFY2(shown != look(&plain),
                 qPrintable(button->objectName() + QStringLiteral(" has no picture")));
        int opaque = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                opaque += qAlpha(shown.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(opaque > 0, qPrintable(button->objectName() + QStringLiteral(" is blank")));
        names.insert(button->objectName());
    }
    for (const char *name : {"listEditBtn", "listEditBtn_1", "listEditBtn_3", "listRemoveBtn",
                             "listUpBtn_1", "listDownBtn_3"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
}

QTEST_MAIN(TstRowScreenshot)
#include "tst_rowscreenshot.moc"
