// The life of the library's own row widgets in a list view under the default skin: a row
// far out of view lets go of its widget and gets a new one when it comes back, showing
// everything the user chose in the old one; a row being edited keeps its widget, with
// what was typed, however far it scrolls.
#include "cautoscaletextlabel.h"
#include "cellfixtures.h"
#include "xqvideoview.h"

#include <Hostkit>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cellfixtures;

namespace {
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the box does when the user picks an entry: it becomes current, then activated.
void pick(QComboBox *box, int row)
{
    box->setCurrentIndex(row);
    emit box->activated(row);
}

template<typename T> T *child(QWidget *row, const char *name)
{
    T *found = row ? row->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qWarning("no %s in the row", name);
    return found;
}
} // namespace

class TstRowWidgetLife : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowBuiltAgainShowsChoices();
    void editedRowKeepsWidgetAndText();

private:
    // Scrolls the first rows far out of view and back.
    void farAndBack();

    QTemporaryDir m_dir;
    std::unique_ptr<XqProfileModel> m_profiles;
    QModelIndex m_profile;
    std::unique_ptr<XqVideoModel> m_model;
    std::unique_ptr<XqVideoView> m_view;
    QList<XqVideoItem *> m_rows;
};

void TstRowWidgetLife::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile skin(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    m_profile = m_profiles->addUserProfile(QStringLiteral("Life MP4"), videoProfile(1280, 720, 2));
    QVERIFY(m_profile.isValid());
}

void TstRowWidgetLife::init()
{
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    m_model = std::make_unique<XqVideoModel>();
    m_model->setProfileModel(m_profiles.get());
    m_view = std::make_unique<XqVideoView>();
    m_view->setModel(m_model.get());
    m_model->setXqVideoView(m_view.get());
    const AVFileMediaInfo info
        = mediaInfo(true,
                    {AudioStream {2, "aac", "stereo", "eng", 1, 0},
                     AudioStream {2, "mp3", "stereo", "ger", 2, 0}},
                    {SubtitleStream {"eng", 3, 0}, SubtitleStream {"fre", 4, 0}}, 60);
    QList<XqVideoModelItem *> rows;
    for (int n = 0; n < 80; ++n) {
        XqVideoItem *row
            = makeRow(m_model.get(), QStringLiteral("/media/clip %1.mp4").arg(n), m_profile, info);
        m_rows << row;
        rows << row;
    }
    rootOf(m_model.get())->insertChildItems(rows, -1);
    m_view->resize(900, 500);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QApplication::setActiveWindow(m_view.get());
    settle();
}

void TstRowWidgetLife::cleanup()
{
    m_view.reset();
    m_model.reset();
    m_rows.clear();
    BqMessageBox::clearResponder();
}

void TstRowWidgetLife::farAndBack()
{
    m_view->scrollToBottom();
    settle();
    m_view->scrollToTop();
    settle();
}

void TstRowWidgetLife::rowBuiltAgainShowsChoices()
{
    XqVideoItem *row = m_rows.at(0);
    QPointer<QWidget> before = row->getItemWidget();
    QVERIFY(before);
    child<QCheckBox>(before, "listCheckBox")->click();
    QCOMPARE(row->checkState(), Qt::Unchecked);
    pick(child<QComboBox>(before, "listAudioCombox"), 1);
    // A picked subtitle stream is reported to the host; the item holds it only once the
    // host applies it, and this host does not.
    pick(child<QComboBox>(before, "listSubtitleCombox"), 1);
    // The host offers the forced subtitles; the user ticks them.
    row->setForceSubtitle(true, false);
    QCheckBox *forced = nullptr;
    for (QCheckBox *box : before->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Forced Subtitles"))
            forced = box;
    }
    QVERIFY(forced && forced->isEnabled());
    forced->click();
    // And a rename through the editor.
    row->edit(XqVideoModelItem::xqvideo_column_output);
    auto *editor = child<QLineEdit>(before, "listNameEdit");
    QVERIFY(editor && editor->isVisible());
    editor->setText(QStringLiteral("renamed clip"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(editor->isHidden());
    const QString audio = child<QComboBox>(before, "listAudioCombox")->currentText();
    const QString subtitle = child<QComboBox>(before, "listSubtitleCombox")->currentText();
    QCOMPARE(subtitle, QStringLiteral("French (0x4)"));
    QVERIFY(audio.startsWith(QLatin1String("German")));

    farAndBack();
    QVERIFY2(before.isNull(), "the row far out of view kept its widget");
    QWidget *after = row->getItemWidget();
    QVERIFY(after);
    QCOMPARE(m_view->indexWidget(m_model->itemIndex(row, 0)), after);
    QCOMPARE(child<QCheckBox>(after, "listCheckBox")->checkState(), Qt::Unchecked);
    QCOMPARE(child<QComboBox>(after, "listAudioCombox")->currentText(), audio);
    QCOMPARE(child<QComboBox>(after, "listSubtitleCombox")->currentText(), subtitle);
    QCheckBox *forcedAfter = nullptr;
    for (QCheckBox *box : after->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Forced Subtitles"))
            forcedAfter = box;
    }
    QVERIFY(forcedAfter && forcedAfter->isChecked());
    QCOMPARE(child<CAutoScaleTextLabel>(after, "listTarlbl")->fullText(),
             QStringLiteral("renamed clip.mp4"));
    // The next row, never touched, shows its defaults.
    QWidget *untouched = m_rows.at(1)->getItemWidget();
    QVERIFY(untouched);
    QCOMPARE(child<QComboBox>(untouched, "listSubtitleCombox")->currentText(),
             QStringLiteral("No Subtitle"));

    // "No Subtitle" set by the item (setNoSubtitleSel) is what the next widget shows too.
    row->setNoSubtitleSel();
    QCOMPARE(child<QComboBox>(after, "listSubtitleCombox")->currentText(),
             QStringLiteral("No Subtitle"));
    QPointer<QWidget> shown = after;
    farAndBack();
    QVERIFY(shown.isNull());
    QCOMPARE(child<QComboBox>(row->getItemWidget(), "listSubtitleCombox")->currentText(),
             QStringLiteral("No Subtitle"));
}

void TstRowWidgetLife::editedRowKeepsWidgetAndText()
{
    XqVideoItem *row = m_rows.at(0);
    const QString before
        = row->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
              .toString();
    QPointer<QWidget> widget = row->getItemWidget();
    QVERIFY(widget);
    row->edit(XqVideoModelItem::xqvideo_column_output);
    QPointer<QLineEdit> editor = child<QLineEdit>(widget, "listNameEdit");
    QVERIFY(editor && editor->isVisible());
    editor->setText(QStringLiteral("half typ"));
    // Far out of view, by the scroll bar, as the user drags it; the focus stays in the
    // editor and so does the widget.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    settle();
    QVERIFY(widget);
    QCOMPARE(row->getItemWidget(), widget.data());
    QVERIFY(editor);
    QVERIFY(editor->isVisibleTo(widget));
    QCOMPARE(editor->text(), QStringLiteral("half typ"));

    m_view->scrollToTop();
    settle();
    QCOMPARE(row->getItemWidget(), widget.data());
    QCOMPARE(row->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
                 .toString(),
             before);
}

QTEST_MAIN(TstRowWidgetLife)
#include "tst_rowwidgetlife.moc"
