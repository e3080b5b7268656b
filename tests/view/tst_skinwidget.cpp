// The skin-property holder: style-sheet writes, the value formats and their
// count rules, margins, default thumbnails and the shipped default skin.
#include "specialskinwidget.h"
#include "xqdefaultpictures.h"

#include <bqresourcemgr.h>

#include <QApplication>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// Has to stay above kSmall and kBadge: globals in one source file are initialised in order of
// definition, and both are built from this string.
const QString kSkin = QStringLiteral(":/XqVideoEditor/skin/");
// Pictures of distinct sizes, so that a slot shows which file it holds.
const QString kSmall = kSkin + QStringLiteral("branch_open_normal.png"); // 12 x 12
// Outside the skin folder: this is the same video.png that the video thumbnails fall back to, so
// its 96 x 72 size is also expected in defaultComesFromResourceRoot.
const QString kLarge = QStringLiteral(":/XqVideoEditor/video.png"); // 96 x 72
const QString kBadge = kSkin + QStringLiteral("track_audio.png"); // 16 x 16
const QSize kSmallSize(12, 12);
const QSize kLargeSize(96, 72);
const QSize kBadgeSize(16, 16);

// Builds the text of a list property: the parts are separated by '*', so three paths give "a*b*c"
// and one path stays as it is.
QString joined(const QStringList &parts)
{
    return parts.join(QLatin1Char('*'));
}

SpecialSkinWidget *skin()
{
    return SpecialSkinWidget::instance();
}

// Maps a property name from a data row to the indexed accessor of that property. A list property
// newly used in pictureListCountRules needs a branch here too.
QSize slotSize(const QString &property, int index)
{
    SpecialSkinWidget *s = skin();
    const QByteArray name = property.toLatin1();
    if (name == "itemBranchOpenImage")
        return s->itemBranchOpenImagePixmap(index).size();
    if (name == "itemBgImageLV1")
        return s->itemBgImageLV1Pixmap(index).size();
    if (name == "itemPlayImageLV1")
        return s->itemPlayImageLV1Pixmap(index).size();
    if (name == "thumbArrow")
        return s->thumbArrowData(index).size();
    // Marks a name without a branch. No picture has this size, and a null one reports 0 x 0, so a
    // forgotten branch fails the comparison instead of passing for an empty slot.
    return QSize(-2, -2);
}
} // namespace

// All tests work on the one holder that instance() returns, and Qt Test runs the slots in the
// order they are declared. Values written by one test are still there in the next, so tests write
// their own starting values, except where they check on purpose that an earlier value stayed.
class TestSkinWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Has to be the first test: it needs a process in which the holder has not been made yet, and
    // any later test would make it.
    void firstCallOffGuiThreadIsRefused();
    // Has to be the first test that makes the holder, because it checks that a sheet set
    // beforehand is applied during creation.
    void instanceAppliesTheStyleSheet();
    void styleSheetReachesAccessors();
    void pictureListCountRules_data();
    void pictureListCountRules();
    void emptyPartsAreEmptyPaths();
    void borders_data();
    void borders();
    void marginsAndFix();
    void itemMarginsByLevel_data();
    void itemMarginsByLevel();
    void iconKeepsEveryFile();
    void offsetsAreInts();
    void defaultThumbnails_data();
    void defaultThumbnails();
    void defaultComesFromResourceRoot();
    void thumbnailsFromLoaderThread();
    void shippedDefaultSkin();
};

void TestSkinWidget::firstCallOffGuiThreadIsRefused()
{
#ifndef QT_NO_DEBUG
    // Here the refused call would stop the whole test program, so the refusal can be observed in
    // release builds alone.
    QSKIP("asserts in debug builds");
#else
    QVERIFY(!SpecialSkinWidget::exists());
    // A starting value that is neither null nor a real object. If the lambda never ran, seen would
    // still be 1 and the null comparison below would fail.
    SpecialSkinWidget *seen = reinterpret_cast<SpecialSkinWidget *>(1);
    // Expects the critical message as well as hiding it: Qt Test fails the test if no matching
    // message arrives before it ends.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("has to be made on the GUI thread")));
    QThread *thread = QThread::create([&seen] { seen = SpecialSkinWidget::instance(); });
    thread->start();
    // The thread has to be finished before seen is read, because the lambda writes it through a
    // reference to this stack frame.
    QVERIFY(thread->wait(10000));
    delete thread;
    QCOMPARE(seen, nullptr);
    // The refused call must not leave a half-made holder behind, or the next test would not see a
    // first creation.
    QVERIFY(!SpecialSkinWidget::exists());
#endif
}

void TestSkinWidget::instanceAppliesTheStyleSheet()
{
    // Set before the holder exists: its first polish has to apply it.
    qApp->setStyleSheet(QStringLiteral("SpecialSkinWidget { qproperty-itemOffsetY: 7; "
                                       "qproperty-viewBgImage: \"%1\"; }")
                            .arg(kLarge));
    SpecialSkinWidget *s = SpecialSkinWidget::instance();
    QVERIFY(s);
    QVERIFY(SpecialSkinWidget::exists());
    QCOMPARE(SpecialSkinWidget::instance(), s);
    // The values are there although the widget was never shown, so instance() itself has to bring
    // about the polish that applies qproperty entries.
    QCOMPARE(s->itemOffsetY(), 7);
    QCOMPARE(s->viewBgImage(), kLarge);
    QCOMPARE(s->viewBgImagePixmap().size(), kLargeSize);
    QVERIFY(!s->isVisible());
    QVERIFY(!s->parent());
    QVERIFY(s->objectName().isEmpty());
}

// Replaces the application sheet while the holder exists and checks that the texts, the pictures,
// the four-number values and the integers all follow. A rule for another type stands in front, and
// the margin text has spaces after its commas.
void TestSkinWidget::styleSheetReachesAccessors()
{
    const QString branch = joined({kSmall, kLarge, kBadge});
    const QString rows = joined({kSmall, kLarge, kBadge, kSmall});
    // All four texts go through one arg() call, which replaces the markers in a single pass. %2 is
    // used twice, for the level 3 rows and for the 3D type pictures.
    qApp->setStyleSheet(QStringLiteral("QWidget { color: black; }\n"
                                       "SpecialSkinWidget {\n"
                                       "  qproperty-itemBranchCloseImage: \"%1\";\n"
                                       "  qproperty-openItemBgImageLV3: \"%2\";\n"
                                       "  qproperty-openItemBgImageLV3Border: \"1,2,3,4\";\n"
                                       "  qproperty-itemBgImageLV4Margin: \"5, 6, 7, 8\";\n"
                                       "  qproperty-subItemOffsetY: 3;\n"
                                       "  qproperty-itemSubTrackImage: \"%3\";\n"
                                       "  qproperty-thumbCueImage: \"%4\";\n"
                                       "  qproperty-thumb3DTypeImage: \"%2\";\n"
                                       "}")
                            .arg(branch, rows, kBadge, kSmall));
    SpecialSkinWidget *s = skin();
    QCOMPARE(s->itemBranchCloseImage(), branch);
    QCOMPARE(s->itemBranchCloseImagePixmap(0).size(), kSmallSize);
    QCOMPARE(s->itemBranchCloseImagePixmap(1).size(), kLargeSize);
    QCOMPARE(s->itemBranchCloseImagePixmap(2).size(), kBadgeSize);
    QCOMPARE(s->openItemBgImageLV3(), rows);
    QCOMPARE(s->openItemBgImageLV3Pixmap(3).size(), kSmallSize);
    // The text order is top, right, bottom, left, as in CSS. "1,2,3,4" gives left 4, top 1, right
    // 2, bottom 3, stored as the two corners. The rectangle only carries four numbers: its width
    // is 2 - 4 + 1 = -1, so it must not be used as an area.
    QCOMPARE(s->openItemBgImageLV3BorderRect(), QRect(QPoint(4, 1), QPoint(2, 3)));
    // Same text order as the borders, but QMargins takes left, top, right, bottom: "5, 6, 7, 8"
    // becomes 8, 5, 6, 7.
    QCOMPARE(s->itemBgImageLV4Margins(), QMargins(8, 5, 6, 7));
    QCOMPARE(s->subItemOffsetY(), 3);
    // One size, because this is the first file written to this icon in the run. A further write
    // would add to the list, as iconKeepsEveryFile shows for the audio icon.
    QCOMPARE(s->itemSubTrackImageIcon().availableSizes(), QList<QSize>({kBadgeSize}));
    QCOMPARE(s->thumbCueImageData().size(), kSmallSize);
    QCOMPARE(s->thumb3DTypeImageData(1).size(), kLargeSize);
    // Values from the earlier sheet that the new one does not name stay.
    QCOMPARE(s->itemOffsetY(), 7);
}

// Covers four count rules, with one property standing for each: exactly three, three or four, at
// least two, and at least four. Too few parts leave all slots alone; surplus parts are ignored,
// except under the exact rule, where they reject the whole list.
void TestSkinWidget::pictureListCountRules_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("parts");
    // Size of each slot after the write, starting from expectedSlots that all hold kSmall.
    QTest::addColumn<QList<QSize>>("expectedSlots");

    // The length of the expected list also tells the test how many slots the property has, so the
    // row must list them all, changed or not.
    const QList<QSize> untouched3 {kSmallSize, kSmallSize, kSmallSize};
    const QList<QSize> untouched4 {kSmallSize, kSmallSize, kSmallSize, kSmallSize};
    QTest::newRow("exactly three: two parts")
        << "itemBranchOpenImage" << QStringList {kLarge, kLarge} << untouched3;
    QTest::newRow("exactly three: four parts")
        << "itemBranchOpenImage" << QStringList {kLarge, kLarge, kLarge, kLarge} << untouched3;
    QTest::newRow("exactly three: three parts")
        << "itemBranchOpenImage" << QStringList {kLarge, kBadge, kLarge}
        << QList<QSize> {kLargeSize, kBadgeSize, kLargeSize};
    QTest::newRow("three or four: two parts")
        << "itemBgImageLV1" << QStringList {kLarge, kLarge} << untouched4;
    // Three parts are enough here, so slots 0 to 2 are replaced while slot 3 keeps kSmall from the
    // starting write. Old and new pictures can therefore be mixed in one property.
    QTest::newRow("three or four: three parts keep the fourth")
        << "itemBgImageLV1" << QStringList {kLarge, kBadge, kLarge}
        << QList<QSize> {kLargeSize, kBadgeSize, kLargeSize, kSmallSize};
    QTest::newRow("three or four: five parts load four")
        << "itemBgImageLV1" << QStringList {kLarge, kBadge, kLarge, kBadge, kLarge}
        << QList<QSize> {kLargeSize, kBadgeSize, kLargeSize, kBadgeSize};
    QTest::newRow("at least two: one part")
        << "itemPlayImageLV1" << QStringList {kLarge} << QList<QSize> {kSmallSize, kSmallSize};
    QTest::newRow("at least two: three parts")
        << "itemPlayImageLV1" << QStringList {kLarge, kBadge, kLarge}
        << QList<QSize> {kLargeSize, kBadgeSize};
    QTest::newRow("at least four: three parts")
        << "thumbArrow" << QStringList {kLarge, kLarge, kLarge} << untouched4;
    QTest::newRow("at least four: four parts")
        << "thumbArrow" << QStringList {kLarge, kBadge, kLarge, kBadge}
        << QList<QSize> {kLargeSize, kBadgeSize, kLargeSize, kBadgeSize};
}

// Fills the slots with kSmall, writes the parts of the row and compares sizes. The rows use kLarge
// and kBadge alone, so a slot of 12 x 12 afterwards is one that was not reloaded.
void TestSkinWidget::pictureListCountRules()
{
    QFETCH(QString, property);
    QFETCH(QStringList, parts);
    QFETCH(QList<QSize>, expectedSlots);
    SpecialSkinWidget *s = skin();
    const QByteArray name = property.toLatin1();

    // One part per slot, a count that each of the four rules accepts. The kSmall check below
    // proves that the start was loaded before the real write.
    QStringList start;
    for (int i = 0; i < expectedSlots.size(); ++i)
        start << kSmall;
    // setProperty() returns true for a declared property only. A misspelt name would create a
    // dynamic property and return false, so this also checks the name in the row.
    QVERIFY(s->setProperty(name, joined(start)));
    for (int i = 0; i < expectedSlots.size(); ++i)
        QCOMPARE(slotSize(property, i), kSmallSize);

    QVERIFY(s->setProperty(name, joined(parts)));
    // The text is stored whether or not the count rule held.
    QCOMPARE(s->property(name).toString(), joined(parts));
    for (int i = 0; i < expectedSlots.size(); ++i)
        QCOMPARE(slotSize(property, i), expectedSlots.at(i));
    QCOMPARE(slotSize(property, int(expectedSlots.size())), QSize(0, 0)); // past the list: null
}

void TestSkinWidget::emptyPartsAreEmptyPaths()
{
    SpecialSkinWidget *s = skin();
    // Slot 1 has to hold a picture first. Otherwise the null check below could not tell a slot
    // emptied by the empty path from one that was skipped.
    s->setProperty("itemBranchOpenImage", joined({kSmall, kSmall, kSmall}));
    // "a**c" has three parts; the empty middle one loads nothing.
    s->setProperty("itemBranchOpenImage", kLarge + QStringLiteral("**") + kLarge);
    QCOMPARE(s->itemBranchOpenImagePixmap(0).size(), kLargeSize);
    QVERIFY(s->itemBranchOpenImagePixmap(1).isNull());
    QCOMPARE(s->itemBranchOpenImagePixmap(2).size(), kLargeSize);
}

// Rows for the border format: exactly four numbers separated by commas replace the rectangle, and
// another count leaves the previous one in place.
void TestSkinWidget::borders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("expected");
    const QRect before(QPoint(1, 1), QPoint(1, 1));
    QTest::newRow("four numbers") << "4,5,6,7" << QRect(QPoint(7, 4), QPoint(5, 6));
    QTest::newRow("three numbers keep") << "1,2,3" << before;
    QTest::newRow("five numbers keep") << "1,2,3,4,5" << before;
    QTest::newRow("empty keeps") << "" << before;
    // The count is right, so the text is accepted and just the unreadable part becomes 0. It
    // stands first, which is the top: left 4, top 0, right 2, bottom 3.
    QTest::newRow("not a number is 0") << "x,2,3,4" << QRect(QPoint(4, 0), QPoint(2, 3));
    // Spaces on either side of a number are dropped: top 9, right 8, bottom 7, left 6.
    QTest::newRow("spaces") << " 9 , 8 ,7, 6" << QRect(QPoint(6, 9), QPoint(8, 7));
    QTest::newRow("negative") << "-1,-2,-3,-4" << QRect(QPoint(-4, -1), QPoint(-2, -3));
}

void TestSkinWidget::borders()
{
    QFETCH(QString, text);
    QFETCH(QRect, expected);
    SpecialSkinWidget *s = skin();
    // Puts a known rectangle in place, the one the data rows call before, so that a rejected text
    // can be seen to keep it.
    s->setProperty("itemBgImageLV1Border", QStringLiteral("1,1,1,1"));
    QCOMPARE(s->itemBgImageLV1BorderRect(), QRect(QPoint(1, 1), QPoint(1, 1)));
    s->setProperty("itemBgImageLV1Border", text);
    // The text property takes the new value even when the rectangle does not, so after a malformed
    // write the two no longer describe the same border.
    QCOMPARE(s->itemBgImageLV1Border(), text);
    QCOMPARE(s->itemBgImageLV1BorderRect(), expected);
}

// Covers two steps: reading the margin text, and fixItemMargins(), which fills unset sides from
// defaultItemMargins in place.
void TestSkinWidget::marginsAndFix()
{
    SpecialSkinWidget *s = skin();
    // The result for a text without four numbers. These are also the edges of a default QRect:
    // left 0, top 0, right -1, bottom -1. Just the right and bottom sides are negative, so just
    // those are filled in later.
    const QMargins open(0, 0, -1, -1);

    s->setProperty("itemBgImageLV2Margin", QStringLiteral("1,2,3,4"));
    QCOMPARE(s->itemBgImageLV2Margins(), QMargins(4, 1, 2, 3));
    // A malformed text does not keep the previous margins.
    s->setProperty("itemBgImageLV2Margin", QStringLiteral("1,2,3"));
    QCOMPARE(s->itemBgImageLV2Margins(), open);
    s->setProperty("itemBgImageLV2Margin", QString());
    QCOMPARE(s->itemBgImageLV2Margins(), open);
    s->setProperty("itemBgImageLV2Margin", QStringLiteral("x,2,3,4"));
    QCOMPARE(s->itemBgImageLV2Margins(), QMargins(4, 0, 2, 3));

    // The defaults are a public field of the shared holder, so they are put back at the end for
    // the tests that follow.
    const QMargins saved = s->defaultItemMargins;
    s->defaultItemMargins = QMargins(11, 12, 13, 14);
    QMargins m = open;
    s->fixItemMargins(m);
    // Negative sides take the default, here right 13 and bottom 14. Left and top are 0 and stay 0,
    // because the margins as a whole are not all zero.
    QCOMPARE(m, QMargins(0, 0, 13, 14));
    m = QMargins(-1, 5, -1, 6);
    s->fixItemMargins(m);
    // The sides are handled one by one: -1 on the left becomes 11 and -1 on the right becomes 13,
    // while 5 and 6 are kept.
    QCOMPARE(m, QMargins(11, 5, 13, 6));
    m = QMargins(0, 0, 0, 0);
    s->fixItemMargins(m);
    // All four sides zero is a case of its own: top, right and bottom take the defaults, but left
    // stays 0 and does not become 11.
    QCOMPARE(m, QMargins(0, 12, 13, 14));
    m = QMargins(3, 0, 0, 0);
    s->fixItemMargins(m);
    // One side other than zero is enough to leave the all-zero case, so the remaining zeros count
    // as real values and are kept.
    QCOMPARE(m, QMargins(3, 0, 0, 0));

    // With zero defaults, the all-zero case has to give zeros again.
    s->defaultItemMargins = QMargins();
    m = QMargins();
    s->fixItemMargins(m);
    QCOMPARE(m, QMargins());
    s->defaultItemMargins = saved;
}

// Level 1 looks at the expanded flag only when the item has children. Level 2 follows the expanded
// flag even without children. Levels 3 and 4 are tried with one row each, and the levels outside 1
// to 4 get the margins of a level 1 leaf.
void TestSkinWidget::itemMarginsByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("hasChildren");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("1 leaf") << 1 << false << false << QByteArray("itemBgImageLV1Margin");
    QTest::newRow("1 leaf expanded") << 1 << false << true << QByteArray("itemBgImageLV1Margin");
    QTest::newRow("1 collapsed") << 1 << true << false << QByteArray("openItemBgImageLV1Margin");
    QTest::newRow("1 expanded") << 1 << true << true << QByteArray("openItemBgImageLV1ExMargin");
    QTest::newRow("2 expanded") << 2 << false << true << QByteArray("openItemBgImageLV2Margin");
    QTest::newRow("2 collapsed") << 2 << true << false << QByteArray("itemBgImageLV2Margin");
    QTest::newRow("2 leaf") << 2 << false << false << QByteArray("itemBgImageLV2Margin");
    QTest::newRow("3") << 3 << true << true << QByteArray("openItemBgImageLV3Margin");
    QTest::newRow("4") << 4 << false << false << QByteArray("itemBgImageLV4Margin");
    QTest::newRow("0") << 0 << true << true << QByteArray("itemBgImageLV1Margin");
    QTest::newRow("5") << 5 << false << false << QByteArray("itemBgImageLV1Margin");
}

// Tags each of the seven margin properties with its own top value, so the returned margins show
// which property itemMargins() chose.
void TestSkinWidget::itemMarginsByLevel()
{
    QFETCH(int, level);
    QFETCH(bool, hasChildren);
    QFETCH(bool, expanded);
    QFETCH(QByteArray, property);
    SpecialSkinWidget *s = skin();
    const QList<QByteArray> names {"itemBgImageLV1Margin",       "openItemBgImageLV1Margin",
                                   "openItemBgImageLV1ExMargin", "itemBgImageLV2Margin",
                                   "openItemBgImageLV2Margin",   "openItemBgImageLV3Margin",
                                   "itemBgImageLV4Margin"};
    // The first number is the top side, so name 0 gets top 1, name 1 gets top 2 and so on up to 7.
    // Starting at 1 keeps the tags apart from the other sides, which are 0.
    for (int i = 0; i < names.size(); ++i)
        s->setProperty(names.at(i), QStringLiteral("%1,0,0,0").arg(i + 1));
    // A property missing from names would give -1 + 1 = 0, a top that none of the seven has, so
    // the row would fail.
    const int expectedTop = int(names.indexOf(property)) + 1;
    QCOMPARE(s->itemMargins(level, hasChildren, expanded), QMargins(0, expectedTop, 0, 0));
}

void TestSkinWidget::iconKeepsEveryFile()
{
    SpecialSkinWidget *s = skin();
    // The accessor returns a reference to the icon inside the holder. Writes have to change that
    // same object, so that a reference taken earlier shows the new files too.
    const QIcon *address = &s->itemAudioTrackImageIcon();
    s->setProperty("itemAudioTrackImage", kBadge);
    s->setProperty("itemAudioTrackImage", kLarge);
    QCOMPARE(&s->itemAudioTrackImageIcon(), address);
    // Both sizes are expected because a write adds its file to the icon and does not replace the
    // earlier one. The text property, in contrast, holds just the last path.
    const QList<QSize> sizes = s->itemAudioTrackImageIcon().availableSizes();
    QVERIFY2(sizes.contains(kBadgeSize) && sizes.contains(kLargeSize),
             qPrintable(QString::number(sizes.size())));
    QCOMPARE(s->itemAudioTrackImage(), kLarge);
}

// Writes one integer and checks that its neighbours, another offset and a picture text, keep their
// values.
void TestSkinWidget::offsetsAreInts()
{
    SpecialSkinWidget *s = skin();
    s->setProperty("subItemOffsetY", 0);
    const QString branch = s->itemBranchOpenImage();
    QVERIFY(s->setProperty("itemOffsetY", 12));
    QCOMPARE(s->itemOffsetY(), 12);
    QCOMPARE(s->property("itemOffsetY").toInt(), 12);
    QCOMPARE(s->subItemOffsetY(), 0);
    QCOMPARE(s->itemBranchOpenImage(), branch);
}

using ThumbAccessor = QImage (SpecialSkinWidget::*)();
// Lets a test column carry the member pointer. The accessors are not const, and a read can indeed
// load the default picture into the holder.
Q_DECLARE_METATYPE(ThumbAccessor)

void TestSkinWidget::defaultThumbnails_data()
{
    // One row per thumbnail that can be read without an index: the property, its accessor, the
    // file it falls back to and the kind under which XqDefaultPictures hands it out.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<ThumbAccessor>("accessor");
    QTest::addColumn<QString>("defaultFile");
    QTest::addColumn<int>("kind");
    const struct
    {
        const char *property;
        ThumbAccessor accessor;
        // Null where there is no fallback, which the loop below turns into an empty string.
        // Several entries share a file: the merged kinds, the two disc kinds with a playlist
        // variant, and the small kinds with their full-size counterparts.
        const char *file;
        // Stored in the column as an int and cast back in the test, so the enum needs no
        // registration for test data.
        XqDefaultPictures::Kind kind;
    } rows[] = {
        {"thumbVideoImage", &SpecialSkinWidget::thumbVideoImageData, "video.png",
         XqDefaultPictures::Video},
        {"thumbAudioImage", &SpecialSkinWidget::thumbAudioImageData, "audio.png",
         XqDefaultPictures::Audio},
        {"thumbMergeImage", &SpecialSkinWidget::thumbMergeImageData, "merge.png",
         XqDefaultPictures::Merge},
        {"thumbTrimImage", &SpecialSkinWidget::thumbTrimImageData, "trim.png",
         XqDefaultPictures::Trim},
        {"thumbTrimMergeImage", &SpecialSkinWidget::thumbTrimMergeImageData, "merge.png",
         XqDefaultPictures::TrimMerge},
        {"thumbDVDImage", &SpecialSkinWidget::thumbDVDImageData, "DVD.png", XqDefaultPictures::DVD},
        {"thumbBDImage", &SpecialSkinWidget::thumbBDImageData, "BD.png", XqDefaultPictures::BD},
        {"thumbBDPlaylistImage", &SpecialSkinWidget::thumbBDPlaylistImageData, "BD.png",
         XqDefaultPictures::BDPlaylist},
        {"thumbCueImage", &SpecialSkinWidget::thumbCueImageData, "cue.png", XqDefaultPictures::Cue},
        {"thumbChapterImage", &SpecialSkinWidget::thumbChapterImageData, nullptr,
         XqDefaultPictures::Chapter},
        {"thumbVideoImageSmall", &SpecialSkinWidget::thumbVideoImageSmallData, "video.png",
         XqDefaultPictures::VideoSmall},
        {"thumbAudioImageSmall", &SpecialSkinWidget::thumbAudioImageSmallData, "audio.png",
         XqDefaultPictures::AudioSmall},
        {"thumbMergeImageSmall", &SpecialSkinWidget::thumbMergeImageSmallData, "merge.png",
         XqDefaultPictures::MergeSmall},
        {"thumbTrimImageSmall", &SpecialSkinWidget::thumbTrimImageSmallData, "trim.png",
         XqDefaultPictures::TrimSmall},
        {"thumbTrimMergeImageSmall", &SpecialSkinWidget::thumbTrimMergeImageSmallData, "merge.png",
         XqDefaultPictures::TrimMergeSmall},
        {"thumbDVDImageSmall", &SpecialSkinWidget::thumbDVDImageSmallData, "DVD.png",
         XqDefaultPictures::DVDSmall},
        {"thumbBDImageSmall", &SpecialSkinWidget::thumbBDImageSmallData, "BD.png",
         XqDefaultPictures::BDSmall},
        {"thumbBDPlaylistImageSmall", &SpecialSkinWidget::thumbBDPlaylistImageSmallData, "BD.png",
         XqDefaultPictures::BDPlaylistSmall},
        {"thumbCueImageSmall", &SpecialSkinWidget::thumbCueImageSmallData, "cue.png",
         XqDefaultPictures::CueSmall},
        {"thumbChapterImageSmall", &SpecialSkinWidget::thumbChapterImageSmallData, nullptr,
         XqDefaultPictures::ChapterSmall},
        {"thumbInput3DEditImage", &SpecialSkinWidget::thumbInput3DEditImageData, nullptr,
         XqDefaultPictures::Input3DEdit},
    };
    for (const auto &row : rows)
        QTest::newRow(row.property)
            << QByteArray(row.property) << row.accessor
            << (row.file ? QString::fromLatin1(row.file) : QString()) << int(row.kind);
}

// Checks the fallback and then an ordinary write, both through the accessor of the holder and
// through the picture that XqDefaultPictures reports. The accessor is read first, because that
// read is what brings the default in.
void TestSkinWidget::defaultThumbnails()
{
    QFETCH(QByteArray, property);
    QFETCH(ThumbAccessor, accessor);
    QFETCH(QString, defaultFile);
    QFETCH(int, kind);
    SpecialSkinWidget *s = skin();

    // A path that does not load empties the picture; the next read falls back.
    s->setProperty(property, QStringLiteral(":/no/such/picture.png"));
    const QImage image = (s->*accessor)();
    if (defaultFile.isEmpty()) {
        // Without a default file the picture stays null, and the comparison with currentPicture()
        // further down then expects a null image there as well.
        QVERIFY(image.isNull());
    } else {
        const QImage expected(QStringLiteral(":/XqVideoEditor/") + defaultFile);
        // Without this check a missing resource would make both images null, and the comparison
        // would pass without proving anything.
        QVERIFY(!expected.isNull());
        QCOMPARE(image, expected);
    }
    // The model reads what the holder loaded, default included.
    const auto kindOf = XqDefaultPictures::Kind(kind);
    QCOMPARE(XqDefaultPictures::currentPicture(kindOf), image);
    // A value written later replaces the default, for the model too.
    s->setProperty(property, kBadge);
    QCOMPARE((s->*accessor)().size(), kBadgeSize);
    QCOMPARE(XqDefaultPictures::currentPicture(kindOf).size(), kBadgeSize);
}

// Shows that the fallback path is built from the product resource root at the time of the read. A
// 5 x 3 picture in a temporary folder stands in for the shipped one of 96 x 72, so the size tells
// which root was used.
void TestSkinWidget::defaultComesFromResourceRoot()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Below the root the layout has to match the resources: a folder XqVideoEditor with video.png
    // in it.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("XqVideoEditor")));
    QImage marker(5, 3, QImage::Format_ARGB32);
    marker.fill(Qt::red);
    QVERIFY(marker.save(root.filePath(QStringLiteral("XqVideoEditor/video.png"))));

    SpecialSkinWidget *s = skin();
    BqResourceMgr *resources = BqResourceMgr::instance();
    const QString saved = resources->productResourceRoot();
    resources->setProductResourceRoot(root.path());
    // Emptying the property forces a new fallback. Without it the read would return the picture
    // that defaultThumbnails wrote last.
    s->setProperty("thumbVideoImage", QString());
    const QImage fromRoot = s->thumbVideoImageData();
    // The small video thumbnail falls back to the same file.
    s->setProperty("thumbVideoImageSmall", QString());
    const QImage smallFromRoot = s->thumbVideoImageSmallData();
    // The root belongs to a shared object, so it is restored before the comparisons: a failed
    // QCOMPARE leaves the function at once and would skip a later restore.
    resources->setProductResourceRoot(saved);
    QCOMPARE(fromRoot.size(), QSize(5, 3));
    QCOMPARE(smallFromRoot.size(), QSize(5, 3));

    // Under the library's own root the shipped picture is found.
    QCOMPARE(saved, QStringLiteral(":"));
    // Emptied again, so that this read looks for the default under the restored root.
    s->setProperty("thumbVideoImage", QString());
    QCOMPARE(s->thumbVideoImageData().size(), kLargeSize);
}

// Other threads may fetch the holder and read thumbnails once it exists; it is only the creation
// that is tied to the GUI thread. The default is loaded on the GUI thread first, and the second
// thread has to get an equal image.
void TestSkinWidget::thumbnailsFromLoaderThread()
{
    SpecialSkinWidget *s = skin();
    s->setProperty("thumbDVDImage", QString());
    const QImage onGui = s->thumbDVDImageData();
    QVERIFY(!onGui.isNull());
    SpecialSkinWidget *seen = nullptr;
    QImage copy;
    QThread *thread = QThread::create([&] {
        seen = SpecialSkinWidget::instance();
        if (seen)
            copy = seen->thumbDVDImageData();
    });
    thread->start();
    // Both seen and copy are written by the thread through references, so they are not read until
    // it has ended.
    QVERIFY(thread->wait(10000));
    delete thread;
    QCOMPARE(seen, s);
    QCOMPARE(copy, onGui);
}

// Compares the holder with the skin file itself: the sheet is parsed separately with a regular
// expression, applied through Qt, and both results are compared property by property. Then the
// pictures it names and the loaded results are checked.
void TestSkinWidget::shippedDefaultSkin()
{
    QFile file(QStringLiteral(XQ_DEFAULT_SKIN));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), XQ_DEFAULT_SKIN);
    const QString sheet = QString::fromUtf8(file.readAll());

    // What the sheet says, property by property.
    QHash<QString, QString> declared;
    // Group 1 is the name, group 2 a quoted value and group 3 a bare one. A line like
    // qproperty-itemOffsetY: 7; gives itemOffsetY and 7. The closing semicolon is required for a
    // match.
    const QRegularExpression declaration(
        QStringLiteral("qproperty-(\\w+)\\s*:\\s*(?:\"([^\"]*)\"|([^;\\s]+))\\s*;"));
    for (auto it = declaration.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A name declared twice keeps its last value, as the later of two equal rules wins in a
        // style sheet.
        declared.insert(m.captured(1), m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
    }

    SpecialSkinWidget *s = skin();
    // Give every property another value first, so each one must come from the sheet.
    const QMetaObject *meta = s->metaObject();
    // Starting at propertyOffset() leaves out what QWidget and QObject declare, so geometry, font
    // and the like are not overwritten.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        p.write(s, p.typeId() == QMetaType::Int ? QVariant(0) : QVariant(QString()));
    }
    qApp->setStyleSheet(QString());
    // Has to come after the reset loop. Properties that a sheet does not name keep their value, so
    // anything left out here would still be 0 or empty below.
    qApp->setStyleSheet(sheet);

    // Pins the number of properties and, with the next check, which one is declared last. A new
    // property therefore needs a change here and an entry in the default skin.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 74);
    QCOMPARE(meta->property(meta->propertyCount() - 1).name(), "listItemPauseImage");
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QString name = QString::fromLatin1(p.name());
        QVERIFY2(declared.contains(name), qPrintable(name + " is not in the default skin"));
        const QVariant value = p.read(s);
        if (p.typeId() == QMetaType::Int) {
            // Zero is what the reset loop wrote, so a zero could not be told from a value that
            // never arrived. The default skin therefore has to give its integer properties values
            // other than 0.
            QVERIFY2(value.toInt() != 0, p.name());
            QCOMPARE(value.toInt(), declared.value(name).toInt());
        } else {
            QVERIFY2(!value.toString().isEmpty(), p.name());
            QCOMPARE(value.toString(), declared.value(name));
        }
    }

    // Every picture the sheet names is shipped and loads.
    for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
        // Borders, margins and offsets name no file and are skipped. A list value is split at '*',
        // and an empty part in it would fail, since an empty path loads no image.
        if (!it.value().contains(QLatin1String(".png")))
            continue;
        for (const QString &path : it.value().split(QLatin1Char('*')))
            QVERIFY2(!QImage(path).isNull(), qPrintable(it.key() + ": " + path));
    }

    // The loaded results are all there.
    QVERIFY(!s->viewBgImagePixmap().isNull());
    QVERIFY(!s->viewBgBrushPixmap().isNull());
    // Three is the smallest count that both the exact rule and the three-or-four rule accept, so a
    // fourth slot is not demanded here.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!s->itemBranchOpenImagePixmap(i).isNull());
        QVERIFY(!s->itemBranchCloseImagePixmap(i).isNull());
        QVERIFY(!s->itemBgImageLV1Pixmap(i).isNull());
        QVERIFY(!s->openItemBgImageLV1Pixmap(i).isNull());
        QVERIFY(!s->itemBgImageLV2Pixmap(i).isNull());
        QVERIFY(!s->openItemBgImageLV2Pixmap(i).isNull());
        QVERIFY(!s->itemBgImageLV2FirstPixmap(i).isNull());
        QVERIFY(!s->openItemBgImageLV3Pixmap(i).isNull());
        QVERIFY(!s->itemBgImageLV4Pixmap(i).isNull());
        QVERIFY(!s->itemBgImageLV4FirstPixmap(i).isNull());
        QVERIFY(!s->itemBgBottomImagePixmap(i).isNull());
    }
    // The play and pause lists are checked for two pictures, the least that the at-least-two rule
    // accepts.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!s->itemPlayImageLV1Pixmap(i).isNull());
        QVERIFY(!s->itemPauseImageLV1Pixmap(i).isNull());
        QVERIFY(!s->itemPlayImageLV2Pixmap(i).isNull());
        QVERIFY(!s->itemPauseImageLV2Pixmap(i).isNull());
        QVERIFY(!s->itemPlayImageLV4Pixmap(i).isNull());
        QVERIFY(!s->itemPauseImageLV4Pixmap(i).isNull());
        QVERIFY(!s->listItemPlayImagePixmap(i).isNull());
        QVERIFY(!s->listItemPauseImagePixmap(i).isNull());
    }
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!s->thumb2DTypeImageData(i).isNull());
        QVERIFY(!s->thumb3DTypeImageData(i).isNull());
        QVERIFY(!s->thumbAudioTypeImageData(i).isNull());
        QVERIFY(!s->thumbArrowData(i).isNull());
    }
    QVERIFY(!s->itemAudioTrackImageIcon().isNull());
    QVERIFY(!s->itemSubTrackImageIcon().isNull());
    // A QRect is null when its width and height are both 0, which is how a default one starts, so
    // this shows that the border text was read.
    QVERIFY(!s->itemBgImageLV1BorderRect().isNull());
    QVERIFY(!s->itemBgBottomImageBorderRect().isNull());
    QVERIFY(!s->itemBgImageLV4FirstBorderRect().isNull());
    // The chapter and 3D edit thumbnails have no fallback file, so a picture here can only come
    // from the sheet.
    QVERIFY(!s->thumbChapterImageData().isNull());
    QVERIFY(!s->thumbChapterImageSmallData().isNull());
    QVERIFY(!s->thumbInput3DEditImageData().isNull());
    QVERIFY(!s->thumbOutput2DImageData().isNull());
    QVERIFY(!s->thumbOutputAudioImageSmallData().isNull());
    // The small and the full-size playlist thumbnail share one fallback file, so the exact size is
    // checked and not just that something loaded.
    QCOMPARE(s->thumbBDPlaylistImageSmallData().size(), QSize(32, 24));
}

// Creates the QApplication that qApp and the holder need, then runs the slots in declaration
// order.
QTEST_MAIN(TestSkinWidget)
#include "tst_skinwidget.moc"
