/*
 * Keeps the pictures, borders and margins of the list's skin in one off-screen widget, so that a
 * style sheet can write them through its setters. instance() makes the holder on the GUI thread,
 * applies the style sheet, hands the default pictures to XqDefaultPictures and only then shows the
 * pointer to other threads. A setter keeps the text as given beside the value parsed from it, and
 * the text getters return that text even where parsing refused it. Images written by writeImage
 * are guarded by m_imageLock, and each such write publishes the default set again; the other
 * values have no lock.
 */
#include "specialskinwidget.h"

#include "xqdefaultpictures.h"

#include <bqresourcemgr.h>

#include <QApplication>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <atomic>

namespace {
// Stays null until the holder is completely filled, so a thread that sees a pointer sees a
// finished holder. Only instance() stores to it.
std::atomic<SpecialSkinWidget *> sharedHolder {nullptr};

// False as well while there is no application object, so code that runs that early does not take
// itself for the GUI thread.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int numberPart(const QString &part)
{
    // A part that is not a number counts as 0.
    bool ok = false;
    // Spaces around the number are dropped: " 12 " gives 12, while "4px" and an empty part give 0
    // and the other parts still count.
    const int value = part.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Four numbers "top,right,bottom,left"; anything but exactly four parts
// leaves the value alone.
template<typename Apply> void parseFourNumbers(const QString &text, Apply apply)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    // The text starts at the top and goes clockwise, but apply takes left, top, right, bottom:
    // "1,2,3,4" becomes apply(4, 1, 2, 3).
    apply(numberPart(parts.at(3)), numberPart(parts.at(0)), numberPart(parts.at(1)),
          numberPart(parts.at(2)));
}

// The holder is a widget: only the GUI thread of a widget application can make it. Without
// one the default pictures stay as they are.
void fillDefaultPictures()
{
    // A finished holder has already published its pictures, so there is nothing left to do. The
    // cast fails for a plain QCoreApplication or QGuiApplication, under which no widget can be
    // made.
    if (SpecialSkinWidget::exists() || !qobject_cast<QApplication *>(QCoreApplication::instance())
        || !onGuiThread())
        return;
    // Called for its side effect: making the holder publishes the pictures.
    SpecialSkinWidget::instance();
}

// The model fills its default pictures through the holder as soon as the library is loaded.
[[maybe_unused]] const bool g_registered = [] {
    // Runs during static initialisation, when there may be no application object yet, so only the
    // function's address is handed over and no widget is touched. The constant exists to have this
    // initialiser run.
    XqDefaultPictures::setFiller(&fillDefaultPictures);
    return true;
}();
} // namespace

// Makes the holder on the first call and returns the same one afterwards. Creation needs no lock,
// because only the GUI thread gets past the thread test. Until the pointer is stored, a nested
// call would find null and make a second holder, so nothing reached from the style sheet's setters
// or from publishing may go through instance().
SpecialSkinWidget *SpecialSkinWidget::instance()
{
    // Pairs with the release store at the end, so that a thread that gets the pointer also sees
    // everything written to the holder before it.
    if (SpecialSkinWidget *holder = sharedHolder.load(std::memory_order_acquire))
        return holder;
    if (!onGuiThread()) {
        qCritical("SpecialSkinWidget::instance: the skin holder has to be made on the GUI thread "
                  "before other threads use it");
        // Stops a debug build; where asserts are compiled out, the caller gets null and has to
        // cope with it.
        Q_ASSERT_X(false, "SpecialSkinWidget::instance", "first call off the GUI thread");
        return nullptr;
    }
    auto *holder = new SpecialSkinWidget;
    // Applies the application style sheet, which writes every property it sets.
    holder->ensurePolished();
    // writeImage already publishes for each picture the style sheet sets. This call covers a sheet
    // that sets none, so that the default files are still loaded and handed over.
    holder->publishDefaultPictures();
    // Has to stay the last step: stored earlier, the pointer would let other threads use a holder
    // whose values are still being written.
    sharedHolder.store(holder, std::memory_order_release);
    return holder;
}

bool SpecialSkinWidget::exists()
{
    return sharedHolder.load(std::memory_order_acquire) != nullptr;
}

SpecialSkinWidget::SpecialSkinWidget()
    : QWidget(nullptr)
{
    // Keeps the widget off the screen even if something shows it.
    setAttribute(Qt::WA_DontShowOnScreen);
}

SpecialSkinWidget::~SpecialSkinWidget() = default;

// Picks the margins by level and state. Level 1 has three sets (no children, closed, expanded),
// and a row without children ignores the expanded flag; level 2 looks at that flag alone; levels 3
// and 4 have one set each. The reference points into the holder and follows later changes. The
// values can still hold -1, and fixItemMargins changes its argument, so a caller copies them
// before having them fixed.
const QMargins &SpecialSkinWidget::itemMargins(int level, bool hasChildren, bool expanded) const
{
    switch (level) {
    case 1:
        if (!hasChildren)
            return m_itemBgImageLV1Margin.value;
        return expanded ? m_openItemBgImageLV1ExMargin.value : m_openItemBgImageLV1Margin.value;
    case 2:
        return expanded ? m_openItemBgImageLV2Margin.value : m_itemBgImageLV2Margin.value;
    case 3:
        return m_openItemBgImageLV3Margin.value;
    case 4:
        return m_itemBgImageLV4Margin.value;
    // Levels outside 1 to 4 are treated like a level 1 row without children.
    default:
        return m_itemBgImageLV1Margin.value;
    }
}

// Replaces -1, the mark for a side that was not given, by the default of that side; any other
// value stays, a single 0 included. After writeMargins has refused a text the margins are 0, 0,
// -1, -1 (left, top, right, bottom), which ends as left 0, top 0 and the default right and bottom.
void SpecialSkinWidget::fixItemMargins(QMargins &margins) const
{
    // Four zeros count as not set at all: the row gets the default top, right and bottom but no
    // left margin. The test has to come before the single sides, since zeros would pass through
    // those unchanged.
    if (margins.isNull()) {
        margins = defaultItemMargins;
        margins.setLeft(0);
        return;
    }
    if (margins.left() == -1)
        margins.setLeft(defaultItemMargins.left());
    if (margins.top() == -1)
        margins.setTop(defaultItemMargins.top());
    if (margins.right() == -1)
        margins.setRight(defaultItemMargins.right());
    if (margins.bottom() == -1)
        margins.setBottom(defaultItemMargins.bottom());
}

// Splits a list of paths at '*' and loads one picture per part. With exact set, the count has to
// equal minimum; otherwise minimum is enough and parts beyond maximum are ignored. With 3, 4,
// false: two parts load nothing, three fill slots 0 to 2 and leave slot 3 as it was, five load the
// first four. maximum must not exceed the size of the target's array, because nothing else bounds
// the index from above but the number of parts.
void SpecialSkinWidget::writePictures(Pictures &target, const QString &text, int minimum,
                                      int maximum, bool exact)
{
    target.text = text;
    // Empty parts are kept so that each path stays in its slot: "a**c" puts c in slot 2, not in
    // slot 1.
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    // A refused list leaves the earlier pictures in place, although the new text is already
    // stored.
    if (exact ? parts.size() != minimum : parts.size() < minimum)
        return;
    const int count = qMin(int(parts.size()), maximum);
    for (int i = 0; i < count; ++i)
        target.pictures[i].load(parts.at(i));
}

// The value only carries four separate numbers, not an area, so read its left, top, right and
// bottom, not its width or height. "5,6,7,8" gives left 8, top 5, right 6, bottom 7. A text
// without exactly four parts keeps the earlier border, unlike writeMargins.
void SpecialSkinWidget::writeBorder(Border &target, const QString &text)
{
    target.text = text;
    parseFourNumbers(text, [&target](int left, int top, int right, int bottom) {
        target.value.setCoords(left, top, right, bottom);
    });
}

// A text without exactly four parts does not keep the earlier margins but resets them to the
// starting value below, whose -1 for right and bottom fixItemMargins turns into defaults.
// "0,-1,8,5" gives left 5, top 0, right -1, bottom 8.
void SpecialSkinWidget::writeMargins(Margins &target, const QString &text)
{
    target.text = text;
    QMargins value(0, 0, -1, -1);
    parseFourNumbers(text, [&value](int left, int top, int right, int bottom) {
        value = QMargins(left, top, right, bottom);
    });
    target.value = value;
}

// Takes a single path. The file is read before the lock is taken, so that readers on other threads
// do not wait for the disk; text and image then change together under the lock.
void SpecialSkinWidget::writeImage(Image &target, const QString &text)
{
    // An empty path leaves the picture empty, as a failed load would, without
    // the reader's warning.
    QImage image;
    if (!text.isEmpty())
        image.load(text);
    {
        QMutexLocker locker(&m_imageLock);
        target.text = text;
        target.image = image;
    }
    // Called after the inner block has released the lock, because collecting the pictures takes
    // the same lock for each of them. An image left empty above gets its default file here, if its
    // accessor names one.
    publishDefaultPictures();
}

// For pictures without a default file: an empty one stays empty. The copy shares its pixels with
// the stored image, so it costs little, and a later write to the holder does not alter it.
QImage SpecialSkinWidget::readImage(const Image &source) const
{
    QMutexLocker locker(&m_imageLock);
    return source.image;
}

// Loads the default file on the first read of an empty picture and keeps it, leaving the text as
// it was. The lock is held during the load, so that two threads do not load the same file side by
// side. If the file cannot be read, the picture stays empty and the next read tries again; with a
// null defaultFile nothing is tried.
QImage SpecialSkinWidget::readImage(Image &source, const char *defaultFile)
{
    QMutexLocker locker(&m_imageLock);
    if (source.image.isNull() && defaultFile)
        source.image.load(BqResourceMgr::instance()->productResourceRoot()
                          + QLatin1String(defaultFile));
    return source.image;
}

// Collects every default picture through its accessor, which also loads missing default files, and
// hands the finished set over in one call. It works on this object and not through instance(), so
// it can run while the style sheet is still being applied and the shared pointer is null. During
// that time it runs once for each picture the sheet sets through writeImage.
void SpecialSkinWidget::publishDefaultPictures()
{
    using Accessor = QImage (SpecialSkinWidget::*)();
    // One row per kind. The accessors are not const, since reading an empty picture can store its
    // default file.
    static const struct
    {
        XqDefaultPictures::Kind kind;
        Accessor accessor;
    } table[] = {
        {XqDefaultPictures::Video, &SpecialSkinWidget::thumbVideoImageData},
        {XqDefaultPictures::Audio, &SpecialSkinWidget::thumbAudioImageData},
        {XqDefaultPictures::Merge, &SpecialSkinWidget::thumbMergeImageData},
        {XqDefaultPictures::Trim, &SpecialSkinWidget::thumbTrimImageData},
        {XqDefaultPictures::TrimMerge, &SpecialSkinWidget::thumbTrimMergeImageData},
        {XqDefaultPictures::DVD, &SpecialSkinWidget::thumbDVDImageData},
        {XqDefaultPictures::BD, &SpecialSkinWidget::thumbBDImageData},
        {XqDefaultPictures::BDPlaylist, &SpecialSkinWidget::thumbBDPlaylistImageData},
        {XqDefaultPictures::Cue, &SpecialSkinWidget::thumbCueImageData},
        {XqDefaultPictures::Chapter, &SpecialSkinWidget::thumbChapterImageData},
        {XqDefaultPictures::VideoSmall, &SpecialSkinWidget::thumbVideoImageSmallData},
        {XqDefaultPictures::AudioSmall, &SpecialSkinWidget::thumbAudioImageSmallData},
        {XqDefaultPictures::MergeSmall, &SpecialSkinWidget::thumbMergeImageSmallData},
        {XqDefaultPictures::TrimSmall, &SpecialSkinWidget::thumbTrimImageSmallData},
        {XqDefaultPictures::TrimMergeSmall, &SpecialSkinWidget::thumbTrimMergeImageSmallData},
        {XqDefaultPictures::DVDSmall, &SpecialSkinWidget::thumbDVDImageSmallData},
        {XqDefaultPictures::BDSmall, &SpecialSkinWidget::thumbBDImageSmallData},
        {XqDefaultPictures::BDPlaylistSmall, &SpecialSkinWidget::thumbBDPlaylistImageSmallData},
        {XqDefaultPictures::CueSmall, &SpecialSkinWidget::thumbCueImageSmallData},
        {XqDefaultPictures::ChapterSmall, &SpecialSkinWidget::thumbChapterImageSmallData},
        {XqDefaultPictures::Input3DEdit, &SpecialSkinWidget::thumbInput3DEditImageData},
    };
    // Compares the number of rows with the number of kinds: a new kind without a row stops the
    // build, but a kind entered twice in place of another does not.
    static_assert(sizeof(table) / sizeof(table[0]) == XqDefaultPictures::KindCount,
                  "every default picture comes from the holder");
    // Built anew each time, so the set holds what the accessors return now and nothing from an
    // earlier call.
    XqDefaultPictures pictures;
    for (const auto &entry : table)
        pictures.setPicture(entry.kind, (this->*entry.accessor)());
    XqDefaultPictures::setCurrent(pictures);
}

QString SpecialSkinWidget::viewBgImage() const
{
    return m_viewBgImage.text;
}

// The whole text is one path; '*' does not separate pictures here, nor in setViewBgBrush.
void SpecialSkinWidget::setViewBgImage(const QString &text)
{
    m_viewBgImage.text = text;
    m_viewBgImage.picture.load(text);
}

QString SpecialSkinWidget::viewBgBrush() const
{
    return m_viewBgBrush.text;
}

void SpecialSkinWidget::setViewBgBrush(const QString &text)
{
    m_viewBgBrush.text = text;
    m_viewBgBrush.picture.load(text);
}

QString SpecialSkinWidget::itemBranchOpenImage() const
{
    return m_itemBranchOpenImage.text;
}

// Exactly three paths: with two or four the earlier pictures stay. The closed branch follows the
// same rule.
void SpecialSkinWidget::setItemBranchOpenImage(const QString &text)
{
    writePictures(m_itemBranchOpenImage, text, 3, 3, true);
}

QString SpecialSkinWidget::itemBranchCloseImage() const
{
    return m_itemBranchCloseImage.text;
}

void SpecialSkinWidget::setItemBranchCloseImage(const QString &text)
{
    writePictures(m_itemBranchCloseImage, text, 3, 3, true);
}

// Only stores the number; nothing is laid out or painted again from here.
void SpecialSkinWidget::setItemOffsetY(int value)
{
    m_itemOffsetY = value;
}

void SpecialSkinWidget::setSubItemOffsetY(int value)
{
    m_subItemOffsetY = value;
}

QString SpecialSkinWidget::itemBgBottomImage() const
{
    return m_itemBgBottomImage.text;
}

// Three paths are required and a fourth is optional, as in the other item background setters.
void SpecialSkinWidget::setItemBgBottomImage(const QString &text)
{
    writePictures(m_itemBgBottomImage, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgBottomImageBorder() const
{
    return m_itemBgBottomImageBorder.text;
}

void SpecialSkinWidget::setItemBgBottomImageBorder(const QString &text)
{
    writeBorder(m_itemBgBottomImageBorder, text);
}

QString SpecialSkinWidget::itemBgImageLV1() const
{
    return m_itemBgImageLV1.text;
}

void SpecialSkinWidget::setItemBgImageLV1(const QString &text)
{
    writePictures(m_itemBgImageLV1, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgImageLV1Border() const
{
    return m_itemBgImageLV1Border.text;
}

void SpecialSkinWidget::setItemBgImageLV1Border(const QString &text)
{
    writeBorder(m_itemBgImageLV1Border, text);
}

QString SpecialSkinWidget::itemBgImageLV1Margin() const
{
    return m_itemBgImageLV1Margin.text;
}

// itemMargins returns these for level 1 rows without children and for levels outside 1 to 4.
void SpecialSkinWidget::setItemBgImageLV1Margin(const QString &text)
{
    writeMargins(m_itemBgImageLV1Margin, text);
}

QString SpecialSkinWidget::openItemBgImageLV1() const
{
    return m_openItemBgImageLV1.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV1(const QString &text)
{
    writePictures(m_openItemBgImageLV1, text, 3, 4, false);
}

QString SpecialSkinWidget::openItemBgImageLV1Border() const
{
    return m_openItemBgImageLV1Border.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV1Border(const QString &text)
{
    writeBorder(m_openItemBgImageLV1Border, text);
}

QString SpecialSkinWidget::openItemBgImageLV1ExMargin() const
{
    return m_openItemBgImageLV1ExMargin.text;
}

// Used for level 1 rows that have children and are expanded.
void SpecialSkinWidget::setOpenItemBgImageLV1ExMargin(const QString &text)
{
    writeMargins(m_openItemBgImageLV1ExMargin, text);
}

QString SpecialSkinWidget::openItemBgImageLV1Margin() const
{
    return m_openItemBgImageLV1Margin.text;
}

// In spite of the name, itemMargins uses these for a level 1 row with children while it is closed.
void SpecialSkinWidget::setOpenItemBgImageLV1Margin(const QString &text)
{
    writeMargins(m_openItemBgImageLV1Margin, text);
}

QString SpecialSkinWidget::itemPlayImageLV1() const
{
    return m_itemPlayImageLV1.text;
}

// Needs two paths, the normal picture and then the hovered one; a single path is refused and a
// third is ignored. ItemWidgetThumbCell uses this pair for every level except 2 and 4, so a change
// shows on level 3 rows too.
void SpecialSkinWidget::setItemPlayImageLV1(const QString &text)
{
    writePictures(m_itemPlayImageLV1, text, 2, 2, false);
}

QString SpecialSkinWidget::itemPauseImageLV1() const
{
    return m_itemPauseImageLV1.text;
}

// Takes the place of the play pair while the item is playing, with the same order of normal and
// hovered.
void SpecialSkinWidget::setItemPauseImageLV1(const QString &text)
{
    writePictures(m_itemPauseImageLV1, text, 2, 2, false);
}

QString SpecialSkinWidget::itemAudioTrackImage() const
{
    return m_itemAudioTrackImage.text;
}

void SpecialSkinWidget::setItemAudioTrackImage(const QString &text)
{
    m_itemAudioTrackImage.text = text;
    m_itemAudioTrackImage.icon.addFile(text);
}

QString SpecialSkinWidget::itemSubTrackImage() const
{
    return m_itemSubTrackImage.text;
}

void SpecialSkinWidget::setItemSubTrackImage(const QString &text)
{
    m_itemSubTrackImage.text = text;
    m_itemSubTrackImage.icon.addFile(text);
}

QString SpecialSkinWidget::itemBgImageLV2() const
{
    return m_itemBgImageLV2.text;
}

void SpecialSkinWidget::setItemBgImageLV2(const QString &text)
{
    writePictures(m_itemBgImageLV2, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgImageLV2Border() const
{
    return m_itemBgImageLV2Border.text;
}

void SpecialSkinWidget::setItemBgImageLV2Border(const QString &text)
{
    writeBorder(m_itemBgImageLV2Border, text);
}

QString SpecialSkinWidget::itemBgImageLV2Margin() const
{
    return m_itemBgImageLV2Margin.text;
}

// Used for level 2 rows that are not expanded, whether or not they have children.
void SpecialSkinWidget::setItemBgImageLV2Margin(const QString &text)
{
    writeMargins(m_itemBgImageLV2Margin, text);
}

QString SpecialSkinWidget::openItemBgImageLV2() const
{
    return m_openItemBgImageLV2.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV2(const QString &text)
{
    writePictures(m_openItemBgImageLV2, text, 3, 4, false);
}

QString SpecialSkinWidget::openItemBgImageLV2Border() const
{
    return m_openItemBgImageLV2Border.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV2Border(const QString &text)
{
    writeBorder(m_openItemBgImageLV2Border, text);
}

QString SpecialSkinWidget::openItemBgImageLV2Margin() const
{
    return m_openItemBgImageLV2Margin.text;
}

// Used for level 2 rows once they are expanded; the set for closed rows is not consulted then,
// even if this one was never given.
void SpecialSkinWidget::setOpenItemBgImageLV2Margin(const QString &text)
{
    writeMargins(m_openItemBgImageLV2Margin, text);
}

QString SpecialSkinWidget::itemBgImageLV2First() const
{
    return m_itemBgImageLV2First.text;
}

void SpecialSkinWidget::setItemBgImageLV2First(const QString &text)
{
    writePictures(m_itemBgImageLV2First, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgImageLV2FirstBorder() const
{
    return m_itemBgImageLV2FirstBorder.text;
}

void SpecialSkinWidget::setItemBgImageLV2FirstBorder(const QString &text)
{
    writeBorder(m_itemBgImageLV2FirstBorder, text);
}

QString SpecialSkinWidget::itemPlayImageLV2() const
{
    return m_itemPlayImageLV2.text;
}

// ItemWidgetThumbCell shows this pair on level 2 rows only.
void SpecialSkinWidget::setItemPlayImageLV2(const QString &text)
{
    writePictures(m_itemPlayImageLV2, text, 2, 2, false);
}

QString SpecialSkinWidget::itemPauseImageLV2() const
{
    return m_itemPauseImageLV2.text;
}

void SpecialSkinWidget::setItemPauseImageLV2(const QString &text)
{
    writePictures(m_itemPauseImageLV2, text, 2, 2, false);
}

QString SpecialSkinWidget::openItemBgImageLV3() const
{
    return m_openItemBgImageLV3.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV3(const QString &text)
{
    writePictures(m_openItemBgImageLV3, text, 3, 4, false);
}

QString SpecialSkinWidget::openItemBgImageLV3Border() const
{
    return m_openItemBgImageLV3Border.text;
}

void SpecialSkinWidget::setOpenItemBgImageLV3Border(const QString &text)
{
    writeBorder(m_openItemBgImageLV3Border, text);
}

QString SpecialSkinWidget::openItemBgImageLV3Margin() const
{
    return m_openItemBgImageLV3Margin.text;
}

// The one set for level 3: itemMargins returns it for closed rows as well.
void SpecialSkinWidget::setOpenItemBgImageLV3Margin(const QString &text)
{
    writeMargins(m_openItemBgImageLV3Margin, text);
}

QString SpecialSkinWidget::itemBgImageLV4() const
{
    return m_itemBgImageLV4.text;
}

void SpecialSkinWidget::setItemBgImageLV4(const QString &text)
{
    writePictures(m_itemBgImageLV4, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgImageLV4Border() const
{
    return m_itemBgImageLV4Border.text;
}

void SpecialSkinWidget::setItemBgImageLV4Border(const QString &text)
{
    writeBorder(m_itemBgImageLV4Border, text);
}

QString SpecialSkinWidget::itemBgImageLV4Margin() const
{
    return m_itemBgImageLV4Margin.text;
}

// The one set for level 4, where itemMargins looks at neither the children nor the expanded flag.
void SpecialSkinWidget::setItemBgImageLV4Margin(const QString &text)
{
    writeMargins(m_itemBgImageLV4Margin, text);
}

QString SpecialSkinWidget::itemBgImageLV4First() const
{
    return m_itemBgImageLV4First.text;
}

void SpecialSkinWidget::setItemBgImageLV4First(const QString &text)
{
    writePictures(m_itemBgImageLV4First, text, 3, 4, false);
}

QString SpecialSkinWidget::itemBgImageLV4FirstBorder() const
{
    return m_itemBgImageLV4FirstBorder.text;
}

void SpecialSkinWidget::setItemBgImageLV4FirstBorder(const QString &text)
{
    writeBorder(m_itemBgImageLV4FirstBorder, text);
}

QString SpecialSkinWidget::itemPlayImageLV4() const
{
    return m_itemPlayImageLV4.text;
}

// ItemWidgetThumbCell shows this pair on level 4 rows only, whose thumbnails are also the smaller
// ones.
void SpecialSkinWidget::setItemPlayImageLV4(const QString &text)
{
    writePictures(m_itemPlayImageLV4, text, 2, 2, false);
}

QString SpecialSkinWidget::itemPauseImageLV4() const
{
    return m_itemPauseImageLV4.text;
}

void SpecialSkinWidget::setItemPauseImageLV4(const QString &text)
{
    writePictures(m_itemPauseImageLV4, text, 2, 2, false);
}

// The lock is needed for the text as well, because writeImage replaces it while another thread may
// be reading. The text does not tell whether there is a picture: it stays as written when the
// image came from the default file or failed to load.
QString SpecialSkinWidget::thumbVideoImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbVideoImage.text;
}

// Also replaces a default file loaded earlier. An empty text brings the default file back, because
// publishing reads the emptied picture again; the same goes for the other pictures whose accessor
// names a file.
void SpecialSkinWidget::setThumbVideoImage(const QString &text)
{
    writeImage(m_thumbVideoImage, text);
}

QString SpecialSkinWidget::thumbAudioImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbAudioImage.text;
}

void SpecialSkinWidget::setThumbAudioImage(const QString &text)
{
    writeImage(m_thumbAudioImage, text);
}

QString SpecialSkinWidget::thumbMergeImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbMergeImage.text;
}

void SpecialSkinWidget::setThumbMergeImage(const QString &text)
{
    writeImage(m_thumbMergeImage, text);
}

QString SpecialSkinWidget::thumbTrimImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbTrimImage.text;
}

void SpecialSkinWidget::setThumbTrimImage(const QString &text)
{
    writeImage(m_thumbTrimImage, text);
}

QString SpecialSkinWidget::thumbTrimMergeImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbTrimMergeImage.text;
}

void SpecialSkinWidget::setThumbTrimMergeImage(const QString &text)
{
    writeImage(m_thumbTrimMergeImage, text);
}

QString SpecialSkinWidget::thumbDVDImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbDVDImage.text;
}

void SpecialSkinWidget::setThumbDVDImage(const QString &text)
{
    writeImage(m_thumbDVDImage, text);
}

QString SpecialSkinWidget::thumbBDImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbBDImage.text;
}

void SpecialSkinWidget::setThumbBDImage(const QString &text)
{
    writeImage(m_thumbBDImage, text);
}

QString SpecialSkinWidget::thumbBDPlaylistImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbBDPlaylistImage.text;
}

void SpecialSkinWidget::setThumbBDPlaylistImage(const QString &text)
{
    writeImage(m_thumbBDPlaylistImage, text);
}

QString SpecialSkinWidget::thumbCueImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbCueImage.text;
}

void SpecialSkinWidget::setThumbCueImage(const QString &text)
{
    writeImage(m_thumbCueImage, text);
}

QString SpecialSkinWidget::thumbChapterImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbChapterImage.text;
}

void SpecialSkinWidget::setThumbChapterImage(const QString &text)
{
    writeImage(m_thumbChapterImage, text);
}

QString SpecialSkinWidget::thumbVideoImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbVideoImageSmall.text;
}

// Independent of the large picture: setting one size leaves the other as it is, so a skin that
// wants both sizes changed sets both.
void SpecialSkinWidget::setThumbVideoImageSmall(const QString &text)
{
    writeImage(m_thumbVideoImageSmall, text);
}

QString SpecialSkinWidget::thumbAudioImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbAudioImageSmall.text;
}

void SpecialSkinWidget::setThumbAudioImageSmall(const QString &text)
{
    writeImage(m_thumbAudioImageSmall, text);
}

QString SpecialSkinWidget::thumbMergeImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbMergeImageSmall.text;
}

void SpecialSkinWidget::setThumbMergeImageSmall(const QString &text)
{
    writeImage(m_thumbMergeImageSmall, text);
}

QString SpecialSkinWidget::thumbTrimImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbTrimImageSmall.text;
}

void SpecialSkinWidget::setThumbTrimImageSmall(const QString &text)
{
    writeImage(m_thumbTrimImageSmall, text);
}

QString SpecialSkinWidget::thumbTrimMergeImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbTrimMergeImageSmall.text;
}

void SpecialSkinWidget::setThumbTrimMergeImageSmall(const QString &text)
{
    writeImage(m_thumbTrimMergeImageSmall, text);
}

QString SpecialSkinWidget::thumbDVDImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbDVDImageSmall.text;
}

void SpecialSkinWidget::setThumbDVDImageSmall(const QString &text)
{
    writeImage(m_thumbDVDImageSmall, text);
}

QString SpecialSkinWidget::thumbBDImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbBDImageSmall.text;
}

void SpecialSkinWidget::setThumbBDImageSmall(const QString &text)
{
    writeImage(m_thumbBDImageSmall, text);
}

QString SpecialSkinWidget::thumbBDPlaylistImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbBDPlaylistImageSmall.text;
}

void SpecialSkinWidget::setThumbBDPlaylistImageSmall(const QString &text)
{
    writeImage(m_thumbBDPlaylistImageSmall, text);
}

QString SpecialSkinWidget::thumbCueImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbCueImageSmall.text;
}

void SpecialSkinWidget::setThumbCueImageSmall(const QString &text)
{
    writeImage(m_thumbCueImageSmall, text);
}

QString SpecialSkinWidget::thumbChapterImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbChapterImageSmall.text;
}

void SpecialSkinWidget::setThumbChapterImageSmall(const QString &text)
{
    writeImage(m_thumbChapterImageSmall, text);
}

QString SpecialSkinWidget::thumbOutput2DImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutput2DImage.text;
}

// Not one of the default pictures. writeImage publishes the set again all the same, but this
// picture reaches callers only through its own accessor.
void SpecialSkinWidget::setThumbOutput2DImage(const QString &text)
{
    writeImage(m_thumbOutput2DImage, text);
}

QString SpecialSkinWidget::thumbOutput2DImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutput2DImageSmall.text;
}

void SpecialSkinWidget::setThumbOutput2DImageSmall(const QString &text)
{
    writeImage(m_thumbOutput2DImageSmall, text);
}

QString SpecialSkinWidget::thumbOutput3DImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutput3DImage.text;
}

void SpecialSkinWidget::setThumbOutput3DImage(const QString &text)
{
    writeImage(m_thumbOutput3DImage, text);
}

QString SpecialSkinWidget::thumbOutput3DImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutput3DImageSmall.text;
}

void SpecialSkinWidget::setThumbOutput3DImageSmall(const QString &text)
{
    writeImage(m_thumbOutput3DImageSmall, text);
}

QString SpecialSkinWidget::thumbInput3DImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbInput3DImage.text;
}

void SpecialSkinWidget::setThumbInput3DImage(const QString &text)
{
    writeImage(m_thumbInput3DImage, text);
}

QString SpecialSkinWidget::thumbInput3DImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbInput3DImageSmall.text;
}

void SpecialSkinWidget::setThumbInput3DImageSmall(const QString &text)
{
    writeImage(m_thumbInput3DImageSmall, text);
}

QString SpecialSkinWidget::thumbInput3DEditImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbInput3DEditImage.text;
}

// The only 3D picture in the published default set, so a change to it also reaches
// XqDefaultPictures.
void SpecialSkinWidget::setThumbInput3DEditImage(const QString &text)
{
    writeImage(m_thumbInput3DEditImage, text);
}

QString SpecialSkinWidget::thumbOutputAudioImage() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutputAudioImage.text;
}

void SpecialSkinWidget::setThumbOutputAudioImage(const QString &text)
{
    writeImage(m_thumbOutputAudioImage, text);
}

QString SpecialSkinWidget::thumbOutputAudioImageSmall() const
{
    QMutexLocker locker(&m_imageLock);
    return m_thumbOutputAudioImageSmall.text;
}

void SpecialSkinWidget::setThumbOutputAudioImageSmall(const QString &text)
{
    writeImage(m_thumbOutputAudioImageSmall, text);
}

QString SpecialSkinWidget::thumb2DTypeImage() const
{
    return m_thumb2DTypeImage.text;
}

// Needs four paths; a shorter list keeps the earlier images and a fifth path is ignored. Unlike
// writeImage, it takes no lock and publishes nothing, so writing and reading these images have to
// stay on one thread.
void SpecialSkinWidget::setThumb2DTypeImage(const QString &text)
{
    m_thumb2DTypeImage.text = text;
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return;
    // An empty part empties its slot without trying to load anything: "a**c*d" leaves slot 1
    // without a picture and keeps c in slot 2.
    for (int i = 0; i < 4; ++i)
        m_thumb2DTypeImage.images[i] = parts.at(i).isEmpty() ? QImage() : QImage(parts.at(i));
}

QString SpecialSkinWidget::thumb3DTypeImage() const
{
    return m_thumb3DTypeImage.text;
}

// Follows the rules of setThumb2DTypeImage: all four slots are written or none.
void SpecialSkinWidget::setThumb3DTypeImage(const QString &text)
{
    m_thumb3DTypeImage.text = text;
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_thumb3DTypeImage.images[i] = parts.at(i).isEmpty() ? QImage() : QImage(parts.at(i));
}

QString SpecialSkinWidget::thumbAudioTypeImage() const
{
    return m_thumbAudioTypeImage.text;
}

// All four slots are written or none here too; a path that cannot be loaded leaves its own slot
// empty and does not affect the others.
void SpecialSkinWidget::setThumbAudioTypeImage(const QString &text)
{
    m_thumbAudioTypeImage.text = text;
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_thumbAudioTypeImage.images[i] = parts.at(i).isEmpty() ? QImage() : QImage(parts.at(i));
}

QString SpecialSkinWidget::thumbArrow() const
{
    return m_thumbArrow.text;
}

// The arrow needs all four paths as well: a single path is stored as text but changes no image.
void SpecialSkinWidget::setThumbArrow(const QString &text)
{
    m_thumbArrow.text = text;
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_thumbArrow.images[i] = parts.at(i).isEmpty() ? QImage() : QImage(parts.at(i));
}

QString SpecialSkinWidget::listItemPlayImage() const
{
    return m_listItemPlayImage.text;
}

// A pair of its own beside those of the levels; ItemWidgetThumbCell does not read it.
void SpecialSkinWidget::setListItemPlayImage(const QString &text)
{
    writePictures(m_listItemPlayImage, text, 2, 2, false);
}

QString SpecialSkinWidget::listItemPauseImage() const
{
    return m_listItemPauseImage.text;
}

void SpecialSkinWidget::setListItemPauseImage(const QString &text)
{
    writePictures(m_listItemPauseImage, text, 2, 2, false);
}

// Not const, because the first read of an empty picture stores its default file. Once the holder
// exists, other threads may call this, since readImage takes the lock and a QImage is not tied to
// the GUI thread.
QImage SpecialSkinWidget::thumbVideoImageData()
{
    return readImage(m_thumbVideoImage, "/XqVideoEditor/video.png");
}

QImage SpecialSkinWidget::thumbAudioImageData()
{
    return readImage(m_thumbAudioImage, "/XqVideoEditor/audio.png");
}

QImage SpecialSkinWidget::thumbMergeImageData()
{
    return readImage(m_thumbMergeImage, "/XqVideoEditor/merge.png");
}

QImage SpecialSkinWidget::thumbTrimImageData()
{
    return readImage(m_thumbTrimImage, "/XqVideoEditor/trim.png");
}

// Starts from the same file as the merge picture but keeps an image of its own, so setting
// thumbMergeImage does not change it.
QImage SpecialSkinWidget::thumbTrimMergeImageData()
{
    return readImage(m_thumbTrimMergeImage, "/XqVideoEditor/merge.png");
}

QImage SpecialSkinWidget::thumbDVDImageData()
{
    return readImage(m_thumbDVDImage, "/XqVideoEditor/DVD.png");
}

QImage SpecialSkinWidget::thumbBDImageData()
{
    return readImage(m_thumbBDImage, "/XqVideoEditor/BD.png");
}

// Shares its default file with the BD picture, not its image: a skin that replaces only
// thumbBDImage leaves this one on the default.
QImage SpecialSkinWidget::thumbBDPlaylistImageData()
{
    return readImage(m_thumbBDPlaylistImage, "/XqVideoEditor/BD.png");
}

QImage SpecialSkinWidget::thumbCueImageData()
{
    return readImage(m_thumbCueImage, "/XqVideoEditor/cue.png");
}

// There is no default file, so until the skin sets a picture the published set holds an empty one
// for chapters.
QImage SpecialSkinWidget::thumbChapterImageData()
{
    return readImage(m_thumbChapterImage, nullptr);
}

// The small pictures start from the same files as the large ones and are not scaled here, so a
// caller gets the file's own size and has to fit it itself.
QImage SpecialSkinWidget::thumbVideoImageSmallData()
{
    return readImage(m_thumbVideoImageSmall, "/XqVideoEditor/video.png");
}

QImage SpecialSkinWidget::thumbAudioImageSmallData()
{
    return readImage(m_thumbAudioImageSmall, "/XqVideoEditor/audio.png");
}

QImage SpecialSkinWidget::thumbMergeImageSmallData()
{
    return readImage(m_thumbMergeImageSmall, "/XqVideoEditor/merge.png");
}

QImage SpecialSkinWidget::thumbTrimImageSmallData()
{
    return readImage(m_thumbTrimImageSmall, "/XqVideoEditor/trim.png");
}

QImage SpecialSkinWidget::thumbTrimMergeImageSmallData()
{
    return readImage(m_thumbTrimMergeImageSmall, "/XqVideoEditor/merge.png");
}

QImage SpecialSkinWidget::thumbDVDImageSmallData()
{
    return readImage(m_thumbDVDImageSmall, "/XqVideoEditor/DVD.png");
}

QImage SpecialSkinWidget::thumbBDImageSmallData()
{
    return readImage(m_thumbBDImageSmall, "/XqVideoEditor/BD.png");
}

QImage SpecialSkinWidget::thumbBDPlaylistImageSmallData()
{
    return readImage(m_thumbBDPlaylistImageSmall, "/XqVideoEditor/BD.png");
}

QImage SpecialSkinWidget::thumbCueImageSmallData()
{
    return readImage(m_thumbCueImageSmall, "/XqVideoEditor/cue.png");
}

// Without a default file, like the large chapter picture; the large one is not used in its place.
QImage SpecialSkinWidget::thumbChapterImageSmallData()
{
    return readImage(m_thumbChapterImageSmall, nullptr);
}

// Empty until the skin sets it, since there is no default file.
QImage SpecialSkinWidget::thumbInput3DEditImageData()
{
    return readImage(m_thumbInput3DEditImage, nullptr);
}

// This accessor and those after it only read, hence const: without a picture from the skin the
// result is a null image, and the caller has to allow for that.
QImage SpecialSkinWidget::thumbOutput2DImageData() const
{
    return readImage(m_thumbOutput2DImage);
}

QImage SpecialSkinWidget::thumbOutput2DImageSmallData() const
{
    return readImage(m_thumbOutput2DImageSmall);
}

QImage SpecialSkinWidget::thumbOutput3DImageData() const
{
    return readImage(m_thumbOutput3DImage);
}

QImage SpecialSkinWidget::thumbOutput3DImageSmallData() const
{
    return readImage(m_thumbOutput3DImageSmall);
}

QImage SpecialSkinWidget::thumbInput3DImageData() const
{
    return readImage(m_thumbInput3DImage);
}

QImage SpecialSkinWidget::thumbInput3DImageSmallData() const
{
    return readImage(m_thumbInput3DImageSmall);
}

// Has no default file, unlike thumbAudioImageData, so it stays null until the skin sets it.
QImage SpecialSkinWidget::thumbOutputAudioImageData() const
{
    return readImage(m_thumbOutputAudioImage);
}

QImage SpecialSkinWidget::thumbOutputAudioImageSmallData() const
{
    return readImage(m_thumbOutputAudioImageSmall);
}
