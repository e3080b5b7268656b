// The skin-property holder: one hidden widget whose Qt properties the host's
// application style sheet sets (qproperty-<name> on the SpecialSkinWidget
// selector). Each write keeps the text and loads what it names at once:
// pictures, an icon, four numbers or an int. The list view, the row builder
// and the row cells read the loaded results; the item thumbnails go to the
// model as a value (XqDefaultPictures) that the holder publishes whenever it
// loads them. Nothing loads a picture at paint time.
//
// Ownership and threads: the single holder is made by the first call of
// instance(), which has to come from the GUI thread before any loader starts
// (the view's constructor makes that call, and the model's through the
// XqDefaultPictures filler this layer registers); it has no parent
// and is never deleted.
// Everything is GUI-thread only except the single-picture thumbnail
// accessors (thumb...Data() without an index), which lock and hand out
// implicitly shared copies and so may be called from loader threads once the
// holder exists; instance() primes their default pictures on the GUI thread
// and never creates the holder off it.
//
// Value formats: a picture list is paths joined by "*", empty parts kept;
// branch indicators take exactly three parts, row backgrounds three or more
// (a fourth is kept, more are ignored), play and pause overlays at least two,
// type pictures and arrows at least four; a list that breaks its rule keeps
// its pictures (the text is still stored). Four numbers read
// "top,right,bottom,left": a border keeps its value on a malformed text, a
// margin becomes left 0, top 0, right -1, bottom -1 (fixItemMargins fills
// in the -1 sides).
#pragma once

#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QMutex>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class SpecialSkinWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString viewBgImage READ viewBgImage WRITE setViewBgImage)
    Q_PROPERTY(QString viewBgBrush READ viewBgBrush WRITE setViewBgBrush)
    Q_PROPERTY(QString itemBranchOpenImage READ itemBranchOpenImage WRITE setItemBranchOpenImage)
    Q_PROPERTY(QString itemBranchCloseImage READ itemBranchCloseImage WRITE setItemBranchCloseImage)
    Q_PROPERTY(int itemOffsetY READ itemOffsetY WRITE setItemOffsetY)
    Q_PROPERTY(int subItemOffsetY READ subItemOffsetY WRITE setSubItemOffsetY)
    Q_PROPERTY(QString itemBgBottomImage READ itemBgBottomImage WRITE setItemBgBottomImage)
    Q_PROPERTY(QString itemBgBottomImageBorder READ itemBgBottomImageBorder WRITE
                   setItemBgBottomImageBorder)
    Q_PROPERTY(QString itemBgImageLV1 READ itemBgImageLV1 WRITE setItemBgImageLV1)
    Q_PROPERTY(QString itemBgImageLV1Border READ itemBgImageLV1Border WRITE setItemBgImageLV1Border)
    Q_PROPERTY(QString itemBgImageLV1Margin READ itemBgImageLV1Margin WRITE setItemBgImageLV1Margin)
    Q_PROPERTY(QString openItemBgImageLV1 READ openItemBgImageLV1 WRITE setOpenItemBgImageLV1)
    Q_PROPERTY(QString openItemBgImageLV1Border READ openItemBgImageLV1Border WRITE
                   setOpenItemBgImageLV1Border)
    Q_PROPERTY(QString openItemBgImageLV1ExMargin READ openItemBgImageLV1ExMargin WRITE
                   setOpenItemBgImageLV1ExMargin)
    Q_PROPERTY(QString openItemBgImageLV1Margin READ openItemBgImageLV1Margin WRITE
                   setOpenItemBgImageLV1Margin)
    Q_PROPERTY(QString itemPlayImageLV1 READ itemPlayImageLV1 WRITE setItemPlayImageLV1)
    Q_PROPERTY(QString itemPauseImageLV1 READ itemPauseImageLV1 WRITE setItemPauseImageLV1)
    Q_PROPERTY(QString itemAudioTrackImage READ itemAudioTrackImage WRITE setItemAudioTrackImage)
    Q_PROPERTY(QString itemSubTrackImage READ itemSubTrackImage WRITE setItemSubTrackImage)
    Q_PROPERTY(QString itemBgImageLV2 READ itemBgImageLV2 WRITE setItemBgImageLV2)
    Q_PROPERTY(QString itemBgImageLV2Border READ itemBgImageLV2Border WRITE setItemBgImageLV2Border)
    Q_PROPERTY(QString itemBgImageLV2Margin READ itemBgImageLV2Margin WRITE setItemBgImageLV2Margin)
    Q_PROPERTY(QString openItemBgImageLV2 READ openItemBgImageLV2 WRITE setOpenItemBgImageLV2)
    Q_PROPERTY(QString openItemBgImageLV2Border READ openItemBgImageLV2Border WRITE
                   setOpenItemBgImageLV2Border)
    Q_PROPERTY(QString openItemBgImageLV2Margin READ openItemBgImageLV2Margin WRITE
                   setOpenItemBgImageLV2Margin)
    Q_PROPERTY(QString itemBgImageLV2First READ itemBgImageLV2First WRITE setItemBgImageLV2First)
    Q_PROPERTY(QString itemBgImageLV2FirstBorder READ itemBgImageLV2FirstBorder WRITE
                   setItemBgImageLV2FirstBorder)
    Q_PROPERTY(QString itemPlayImageLV2 READ itemPlayImageLV2 WRITE setItemPlayImageLV2)
    Q_PROPERTY(QString itemPauseImageLV2 READ itemPauseImageLV2 WRITE setItemPauseImageLV2)
    Q_PROPERTY(QString openItemBgImageLV3 READ openItemBgImageLV3 WRITE setOpenItemBgImageLV3)
    Q_PROPERTY(QString openItemBgImageLV3Border READ openItemBgImageLV3Border WRITE
                   setOpenItemBgImageLV3Border)
    Q_PROPERTY(QString openItemBgImageLV3Margin READ openItemBgImageLV3Margin WRITE
                   setOpenItemBgImageLV3Margin)
    Q_PROPERTY(QString itemBgImageLV4 READ itemBgImageLV4 WRITE setItemBgImageLV4)
    Q_PROPERTY(QString itemBgImageLV4Border READ itemBgImageLV4Border WRITE setItemBgImageLV4Border)
    Q_PROPERTY(QString itemBgImageLV4Margin READ itemBgImageLV4Margin WRITE setItemBgImageLV4Margin)
    Q_PROPERTY(QString itemBgImageLV4First READ itemBgImageLV4First WRITE setItemBgImageLV4First)
    Q_PROPERTY(QString itemBgImageLV4FirstBorder READ itemBgImageLV4FirstBorder WRITE
                   setItemBgImageLV4FirstBorder)
    Q_PROPERTY(QString itemPlayImageLV4 READ itemPlayImageLV4 WRITE setItemPlayImageLV4)
    Q_PROPERTY(QString itemPauseImageLV4 READ itemPauseImageLV4 WRITE setItemPauseImageLV4)
    Q_PROPERTY(QString thumbVideoImage READ thumbVideoImage WRITE setThumbVideoImage)
    Q_PROPERTY(QString thumbAudioImage READ thumbAudioImage WRITE setThumbAudioImage)
    Q_PROPERTY(QString thumbMergeImage READ thumbMergeImage WRITE setThumbMergeImage)
    Q_PROPERTY(QString thumbTrimImage READ thumbTrimImage WRITE setThumbTrimImage)
    Q_PROPERTY(QString thumbTrimMergeImage READ thumbTrimMergeImage WRITE setThumbTrimMergeImage)
    Q_PROPERTY(QString thumbDVDImage READ thumbDVDImage WRITE setThumbDVDImage)
    Q_PROPERTY(QString thumbBDImage READ thumbBDImage WRITE setThumbBDImage)
    Q_PROPERTY(QString thumbBDPlaylistImage READ thumbBDPlaylistImage WRITE setThumbBDPlaylistImage)
    Q_PROPERTY(QString thumbCueImage READ thumbCueImage WRITE setThumbCueImage)
    Q_PROPERTY(QString thumbChapterImage READ thumbChapterImage WRITE setThumbChapterImage)
    Q_PROPERTY(QString thumbVideoImageSmall READ thumbVideoImageSmall WRITE setThumbVideoImageSmall)
    Q_PROPERTY(QString thumbAudioImageSmall READ thumbAudioImageSmall WRITE setThumbAudioImageSmall)
    Q_PROPERTY(QString thumbMergeImageSmall READ thumbMergeImageSmall WRITE setThumbMergeImageSmall)
    Q_PROPERTY(QString thumbTrimImageSmall READ thumbTrimImageSmall WRITE setThumbTrimImageSmall)
    Q_PROPERTY(QString thumbTrimMergeImageSmall READ thumbTrimMergeImageSmall WRITE
                   setThumbTrimMergeImageSmall)
    Q_PROPERTY(QString thumbDVDImageSmall READ thumbDVDImageSmall WRITE setThumbDVDImageSmall)
    Q_PROPERTY(QString thumbBDImageSmall READ thumbBDImageSmall WRITE setThumbBDImageSmall)
    Q_PROPERTY(QString thumbBDPlaylistImageSmall READ thumbBDPlaylistImageSmall WRITE
                   setThumbBDPlaylistImageSmall)
    Q_PROPERTY(QString thumbCueImageSmall READ thumbCueImageSmall WRITE setThumbCueImageSmall)
    Q_PROPERTY(
        QString thumbChapterImageSmall READ thumbChapterImageSmall WRITE setThumbChapterImageSmall)
    Q_PROPERTY(QString thumbOutput2DImage READ thumbOutput2DImage WRITE setThumbOutput2DImage)
    Q_PROPERTY(QString thumbOutput2DImageSmall READ thumbOutput2DImageSmall WRITE
                   setThumbOutput2DImageSmall)
    Q_PROPERTY(QString thumbOutput3DImage READ thumbOutput3DImage WRITE setThumbOutput3DImage)
    Q_PROPERTY(QString thumbOutput3DImageSmall READ thumbOutput3DImageSmall WRITE
                   setThumbOutput3DImageSmall)
    Q_PROPERTY(QString thumbInput3DImage READ thumbInput3DImage WRITE setThumbInput3DImage)
    Q_PROPERTY(
        QString thumbInput3DImageSmall READ thumbInput3DImageSmall WRITE setThumbInput3DImageSmall)
    Q_PROPERTY(
        QString thumbInput3DEditImage READ thumbInput3DEditImage WRITE setThumbInput3DEditImage)
    Q_PROPERTY(
        QString thumbOutputAudioImage READ thumbOutputAudioImage WRITE setThumbOutputAudioImage)
    Q_PROPERTY(QString thumbOutputAudioImageSmall READ thumbOutputAudioImageSmall WRITE
                   setThumbOutputAudioImageSmall)
    Q_PROPERTY(QString thumb2DTypeImage READ thumb2DTypeImage WRITE setThumb2DTypeImage)
    Q_PROPERTY(QString thumb3DTypeImage READ thumb3DTypeImage WRITE setThumb3DTypeImage)
    Q_PROPERTY(QString thumbAudioTypeImage READ thumbAudioTypeImage WRITE setThumbAudioTypeImage)
    Q_PROPERTY(QString thumbArrow READ thumbArrow WRITE setThumbArrow)
    Q_PROPERTY(QString listItemPlayImage READ listItemPlayImage WRITE setListItemPlayImage)
    Q_PROPERTY(QString listItemPauseImage READ listItemPauseImage WRITE setListItemPauseImage)

public:
    // The single holder, made and polished (style sheet applied) on the first
    // call, which must come from the GUI thread. Off the GUI thread it answers
    // the existing holder, or nullptr (and asserts in debug builds) when none
    // has been made yet.
    static SpecialSkinWidget *instance();
    // Whether instance() has made the holder.
    static bool exists();

    ~SpecialSkinWidget() override;

    // The margins of a row of that tree level; callers copy them.
    const QMargins &itemMargins(int level, bool hasChildren, bool expanded) const;
    // Completes margins the skin left open (-1) from defaultItemMargins; all
    // four 0 take defaultItemMargins with left 0.
    void fixItemMargins(QMargins &margins) const;

    // The layout margins of the first row widget built; written by the row builder.
    QMargins defaultItemMargins;

    // Property texts (READ) and writes (WRITE).
    QString viewBgImage() const;
    void setViewBgImage(const QString &text);
    QString viewBgBrush() const;
    void setViewBgBrush(const QString &text);
    QString itemBranchOpenImage() const;
    void setItemBranchOpenImage(const QString &text);
    QString itemBranchCloseImage() const;
    void setItemBranchCloseImage(const QString &text);
    int itemOffsetY() const { return m_itemOffsetY; }
    void setItemOffsetY(int value);
    int subItemOffsetY() const { return m_subItemOffsetY; }
    void setSubItemOffsetY(int value);
    QString itemBgBottomImage() const;
    void setItemBgBottomImage(const QString &text);
    QString itemBgBottomImageBorder() const;
    void setItemBgBottomImageBorder(const QString &text);
    QString itemBgImageLV1() const;
    void setItemBgImageLV1(const QString &text);
    QString itemBgImageLV1Border() const;
    void setItemBgImageLV1Border(const QString &text);
    QString itemBgImageLV1Margin() const;
    void setItemBgImageLV1Margin(const QString &text);
    QString openItemBgImageLV1() const;
    void setOpenItemBgImageLV1(const QString &text);
    QString openItemBgImageLV1Border() const;
    void setOpenItemBgImageLV1Border(const QString &text);
    QString openItemBgImageLV1ExMargin() const;
    void setOpenItemBgImageLV1ExMargin(const QString &text);
    QString openItemBgImageLV1Margin() const;
    void setOpenItemBgImageLV1Margin(const QString &text);
    QString itemPlayImageLV1() const;
    void setItemPlayImageLV1(const QString &text);
    QString itemPauseImageLV1() const;
    void setItemPauseImageLV1(const QString &text);
    QString itemAudioTrackImage() const;
    void setItemAudioTrackImage(const QString &text);
    QString itemSubTrackImage() const;
    void setItemSubTrackImage(const QString &text);
    QString itemBgImageLV2() const;
    void setItemBgImageLV2(const QString &text);
    QString itemBgImageLV2Border() const;
    void setItemBgImageLV2Border(const QString &text);
    QString itemBgImageLV2Margin() const;
    void setItemBgImageLV2Margin(const QString &text);
    QString openItemBgImageLV2() const;
    void setOpenItemBgImageLV2(const QString &text);
    QString openItemBgImageLV2Border() const;
    void setOpenItemBgImageLV2Border(const QString &text);
    QString openItemBgImageLV2Margin() const;
    void setOpenItemBgImageLV2Margin(const QString &text);
    QString itemBgImageLV2First() const;
    void setItemBgImageLV2First(const QString &text);
    QString itemBgImageLV2FirstBorder() const;
    void setItemBgImageLV2FirstBorder(const QString &text);
    QString itemPlayImageLV2() const;
    void setItemPlayImageLV2(const QString &text);
    QString itemPauseImageLV2() const;
    void setItemPauseImageLV2(const QString &text);
    QString openItemBgImageLV3() const;
    void setOpenItemBgImageLV3(const QString &text);
    QString openItemBgImageLV3Border() const;
    void setOpenItemBgImageLV3Border(const QString &text);
    QString openItemBgImageLV3Margin() const;
    void setOpenItemBgImageLV3Margin(const QString &text);
    QString itemBgImageLV4() const;
    void setItemBgImageLV4(const QString &text);
    QString itemBgImageLV4Border() const;
    void setItemBgImageLV4Border(const QString &text);
    QString itemBgImageLV4Margin() const;
    void setItemBgImageLV4Margin(const QString &text);
    QString itemBgImageLV4First() const;
    void setItemBgImageLV4First(const QString &text);
    QString itemBgImageLV4FirstBorder() const;
    void setItemBgImageLV4FirstBorder(const QString &text);
    QString itemPlayImageLV4() const;
    void setItemPlayImageLV4(const QString &text);
    QString itemPauseImageLV4() const;
    void setItemPauseImageLV4(const QString &text);
    QString thumbVideoImage() const;
    void setThumbVideoImage(const QString &text);
    QString thumbAudioImage() const;
    void setThumbAudioImage(const QString &text);
    QString thumbMergeImage() const;
    void setThumbMergeImage(const QString &text);
    QString thumbTrimImage() const;
    void setThumbTrimImage(const QString &text);
    QString thumbTrimMergeImage() const;
    void setThumbTrimMergeImage(const QString &text);
    QString thumbDVDImage() const;
    void setThumbDVDImage(const QString &text);
    QString thumbBDImage() const;
    void setThumbBDImage(const QString &text);
    QString thumbBDPlaylistImage() const;
    void setThumbBDPlaylistImage(const QString &text);
    QString thumbCueImage() const;
    void setThumbCueImage(const QString &text);
    QString thumbChapterImage() const;
    void setThumbChapterImage(const QString &text);
    QString thumbVideoImageSmall() const;
    void setThumbVideoImageSmall(const QString &text);
    QString thumbAudioImageSmall() const;
    void setThumbAudioImageSmall(const QString &text);
    QString thumbMergeImageSmall() const;
    void setThumbMergeImageSmall(const QString &text);
    QString thumbTrimImageSmall() const;
    void setThumbTrimImageSmall(const QString &text);
    QString thumbTrimMergeImageSmall() const;
    void setThumbTrimMergeImageSmall(const QString &text);
    QString thumbDVDImageSmall() const;
    void setThumbDVDImageSmall(const QString &text);
    QString thumbBDImageSmall() const;
    void setThumbBDImageSmall(const QString &text);
    QString thumbBDPlaylistImageSmall() const;
    void setThumbBDPlaylistImageSmall(const QString &text);
    QString thumbCueImageSmall() const;
    void setThumbCueImageSmall(const QString &text);
    QString thumbChapterImageSmall() const;
    void setThumbChapterImageSmall(const QString &text);
    QString thumbOutput2DImage() const;
    void setThumbOutput2DImage(const QString &text);
    QString thumbOutput2DImageSmall() const;
    void setThumbOutput2DImageSmall(const QString &text);
    QString thumbOutput3DImage() const;
    void setThumbOutput3DImage(const QString &text);
    QString thumbOutput3DImageSmall() const;
    void setThumbOutput3DImageSmall(const QString &text);
    QString thumbInput3DImage() const;
    void setThumbInput3DImage(const QString &text);
    QString thumbInput3DImageSmall() const;
    void setThumbInput3DImageSmall(const QString &text);
    QString thumbInput3DEditImage() const;
    void setThumbInput3DEditImage(const QString &text);
    QString thumbOutputAudioImage() const;
    void setThumbOutputAudioImage(const QString &text);
    QString thumbOutputAudioImageSmall() const;
    void setThumbOutputAudioImageSmall(const QString &text);
    QString thumb2DTypeImage() const;
    void setThumb2DTypeImage(const QString &text);
    QString thumb3DTypeImage() const;
    void setThumb3DTypeImage(const QString &text);
    QString thumbAudioTypeImage() const;
    void setThumbAudioTypeImage(const QString &text);
    QString thumbArrow() const;
    void setThumbArrow(const QString &text);
    QString listItemPlayImage() const;
    void setListItemPlayImage(const QString &text);
    QString listItemPauseImage() const;
    void setListItemPauseImage(const QString &text);

    // Loaded results (GUI thread). Picture lists: index 0 normal, 1 hover,
    // 2 selected, 3 the spare fourth picture; type pictures and arrows by tree
    // level (0 for level 1); an index the list does not carry gives a null picture.
    QPixmap viewBgImagePixmap() const { return m_viewBgImage.picture; }
    QPixmap viewBgBrushPixmap() const { return m_viewBgBrush.picture; }
    QPixmap itemBranchOpenImagePixmap(int index) const { return m_itemBranchOpenImage.at(index); }
    QPixmap itemBranchCloseImagePixmap(int index) const { return m_itemBranchCloseImage.at(index); }
    QPixmap itemBgBottomImagePixmap(int index) const { return m_itemBgBottomImage.at(index); }
    QRect itemBgBottomImageBorderRect() const { return m_itemBgBottomImageBorder.value; }
    QPixmap itemBgImageLV1Pixmap(int index) const { return m_itemBgImageLV1.at(index); }
    QRect itemBgImageLV1BorderRect() const { return m_itemBgImageLV1Border.value; }
    QMargins itemBgImageLV1Margins() const { return m_itemBgImageLV1Margin.value; }
    QPixmap openItemBgImageLV1Pixmap(int index) const { return m_openItemBgImageLV1.at(index); }
    QRect openItemBgImageLV1BorderRect() const { return m_openItemBgImageLV1Border.value; }
    QMargins openItemBgImageLV1ExMargins() const { return m_openItemBgImageLV1ExMargin.value; }
    QMargins openItemBgImageLV1Margins() const { return m_openItemBgImageLV1Margin.value; }
    QPixmap itemPlayImageLV1Pixmap(int index) const { return m_itemPlayImageLV1.at(index); }
    QPixmap itemPauseImageLV1Pixmap(int index) const { return m_itemPauseImageLV1.at(index); }
    const QIcon &itemAudioTrackImageIcon() const { return m_itemAudioTrackImage.icon; }
    const QIcon &itemSubTrackImageIcon() const { return m_itemSubTrackImage.icon; }
    QPixmap itemBgImageLV2Pixmap(int index) const { return m_itemBgImageLV2.at(index); }
    QRect itemBgImageLV2BorderRect() const { return m_itemBgImageLV2Border.value; }
    QMargins itemBgImageLV2Margins() const { return m_itemBgImageLV2Margin.value; }
    QPixmap openItemBgImageLV2Pixmap(int index) const { return m_openItemBgImageLV2.at(index); }
    QRect openItemBgImageLV2BorderRect() const { return m_openItemBgImageLV2Border.value; }
    QMargins openItemBgImageLV2Margins() const { return m_openItemBgImageLV2Margin.value; }
    QPixmap itemBgImageLV2FirstPixmap(int index) const { return m_itemBgImageLV2First.at(index); }
    QRect itemBgImageLV2FirstBorderRect() const { return m_itemBgImageLV2FirstBorder.value; }
    QPixmap itemPlayImageLV2Pixmap(int index) const { return m_itemPlayImageLV2.at(index); }
    QPixmap itemPauseImageLV2Pixmap(int index) const { return m_itemPauseImageLV2.at(index); }
    QPixmap openItemBgImageLV3Pixmap(int index) const { return m_openItemBgImageLV3.at(index); }
    QRect openItemBgImageLV3BorderRect() const { return m_openItemBgImageLV3Border.value; }
    QMargins openItemBgImageLV3Margins() const { return m_openItemBgImageLV3Margin.value; }
    QPixmap itemBgImageLV4Pixmap(int index) const { return m_itemBgImageLV4.at(index); }
    QRect itemBgImageLV4BorderRect() const { return m_itemBgImageLV4Border.value; }
    QMargins itemBgImageLV4Margins() const { return m_itemBgImageLV4Margin.value; }
    QPixmap itemBgImageLV4FirstPixmap(int index) const { return m_itemBgImageLV4First.at(index); }
    QRect itemBgImageLV4FirstBorderRect() const { return m_itemBgImageLV4FirstBorder.value; }
    QPixmap itemPlayImageLV4Pixmap(int index) const { return m_itemPlayImageLV4.at(index); }
    QPixmap itemPauseImageLV4Pixmap(int index) const { return m_itemPauseImageLV4.at(index); }
    QImage thumb2DTypeImageData(int index) const { return m_thumb2DTypeImage.at(index); }
    QImage thumb3DTypeImageData(int index) const { return m_thumb3DTypeImage.at(index); }
    QImage thumbAudioTypeImageData(int index) const { return m_thumbAudioTypeImage.at(index); }
    QImage thumbArrowData(int index) const { return m_thumbArrow.at(index); }
    QPixmap listItemPlayImagePixmap(int index) const { return m_listItemPlayImage.at(index); }
    QPixmap listItemPauseImagePixmap(int index) const { return m_listItemPauseImage.at(index); }

    // Thumbnail pictures, as copies. Those with a default picture load it from
    // the resource root when nothing is loaded yet. Safe on any thread.
    QImage thumbVideoImageData();
    QImage thumbAudioImageData();
    QImage thumbMergeImageData();
    QImage thumbTrimImageData();
    QImage thumbTrimMergeImageData();
    QImage thumbDVDImageData();
    QImage thumbBDImageData();
    QImage thumbBDPlaylistImageData();
    QImage thumbCueImageData();
    QImage thumbChapterImageData();
    QImage thumbVideoImageSmallData();
    QImage thumbAudioImageSmallData();
    QImage thumbMergeImageSmallData();
    QImage thumbTrimImageSmallData();
    QImage thumbTrimMergeImageSmallData();
    QImage thumbDVDImageSmallData();
    QImage thumbBDImageSmallData();
    QImage thumbBDPlaylistImageSmallData();
    QImage thumbCueImageSmallData();
    QImage thumbChapterImageSmallData();
    QImage thumbInput3DEditImageData();
    // 3D and output thumbnails (no default picture). Safe on any thread.
    QImage thumbOutput2DImageData() const;
    QImage thumbOutput2DImageSmallData() const;
    QImage thumbOutput3DImageData() const;
    QImage thumbOutput3DImageSmallData() const;
    QImage thumbInput3DImageData() const;
    QImage thumbInput3DImageSmallData() const;
    QImage thumbOutputAudioImageData() const;
    QImage thumbOutputAudioImageSmallData() const;

private:
    SpecialSkinWidget();

    struct Pictures
    {
        QString text;
        QPixmap pictures[4];
        QPixmap at(int index) const
        {
            return index >= 0 && index < 4 ? pictures[index] : QPixmap();
        }
    };
    struct Images
    {
        QString text;
        QImage images[4];
        QImage at(int index) const { return index >= 0 && index < 4 ? images[index] : QImage(); }
    };
    struct Picture
    {
        QString text;
        QPixmap picture;
    };
    struct Image
    {
        QString text;
        QImage image;
    };
    struct Icon
    {
        QString text;
        QIcon icon;
    };
    struct Border
    {
        QString text;
        QRect value; // null rectangle: left 0, top 0, right -1, bottom -1
    };
    struct Margins
    {
        QString text;
        QMargins value;
    };

    static void writePictures(Pictures &target, const QString &text, int minimum, int maximum,
                              bool exact);
    static void writeBorder(Border &target, const QString &text);
    static void writeMargins(Margins &target, const QString &text);
    void writeImage(Image &target, const QString &text);
    QImage readImage(const Image &source) const;
    QImage readImage(Image &source, const char *defaultFile);
    // Loads every default thumbnail that is not loaded yet, on the GUI thread,
    // and makes the item thumbnails the current XqDefaultPictures, which the
    // model reads; after making the holder and after every picture write.
    void publishDefaultPictures();

    // Guards the single QImages, the only state loader threads read.
    mutable QMutex m_imageLock;

    Picture m_viewBgImage;
    Picture m_viewBgBrush;
    Pictures m_itemBranchOpenImage;
    Pictures m_itemBranchCloseImage;
    int m_itemOffsetY = 0;
    int m_subItemOffsetY = 0;
    Pictures m_itemBgBottomImage;
    Border m_itemBgBottomImageBorder;
    Pictures m_itemBgImageLV1;
    Border m_itemBgImageLV1Border;
    Margins m_itemBgImageLV1Margin;
    Pictures m_openItemBgImageLV1;
    Border m_openItemBgImageLV1Border;
    Margins m_openItemBgImageLV1ExMargin;
    Margins m_openItemBgImageLV1Margin;
    Pictures m_itemPlayImageLV1;
    Pictures m_itemPauseImageLV1;
    Icon m_itemAudioTrackImage;
    Icon m_itemSubTrackImage;
    Pictures m_itemBgImageLV2;
    Border m_itemBgImageLV2Border;
    Margins m_itemBgImageLV2Margin;
    Pictures m_openItemBgImageLV2;
    Border m_openItemBgImageLV2Border;
    Margins m_openItemBgImageLV2Margin;
    Pictures m_itemBgImageLV2First;
    Border m_itemBgImageLV2FirstBorder;
    Pictures m_itemPlayImageLV2;
    Pictures m_itemPauseImageLV2;
    Pictures m_openItemBgImageLV3;
    Border m_openItemBgImageLV3Border;
    Margins m_openItemBgImageLV3Margin;
    Pictures m_itemBgImageLV4;
    Border m_itemBgImageLV4Border;
    Margins m_itemBgImageLV4Margin;
    Pictures m_itemBgImageLV4First;
    Border m_itemBgImageLV4FirstBorder;
    Pictures m_itemPlayImageLV4;
    Pictures m_itemPauseImageLV4;
    Image m_thumbVideoImage;
    Image m_thumbAudioImage;
    Image m_thumbMergeImage;
    Image m_thumbTrimImage;
    Image m_thumbTrimMergeImage;
    Image m_thumbDVDImage;
    Image m_thumbBDImage;
    Image m_thumbBDPlaylistImage;
    Image m_thumbCueImage;
    Image m_thumbChapterImage;
    Image m_thumbVideoImageSmall;
    Image m_thumbAudioImageSmall;
    Image m_thumbMergeImageSmall;
    Image m_thumbTrimImageSmall;
    Image m_thumbTrimMergeImageSmall;
    Image m_thumbDVDImageSmall;
    Image m_thumbBDImageSmall;
    Image m_thumbBDPlaylistImageSmall;
    Image m_thumbCueImageSmall;
    Image m_thumbChapterImageSmall;
    Image m_thumbOutput2DImage;
    Image m_thumbOutput2DImageSmall;
    Image m_thumbOutput3DImage;
    Image m_thumbOutput3DImageSmall;
    Image m_thumbInput3DImage;
    Image m_thumbInput3DImageSmall;
    Image m_thumbInput3DEditImage;
    Image m_thumbOutputAudioImage;
    Image m_thumbOutputAudioImageSmall;
    Images m_thumb2DTypeImage;
    Images m_thumb3DTypeImage;
    Images m_thumbAudioTypeImage;
    Images m_thumbArrow;
    Pictures m_listItemPlayImage;
    Pictures m_listItemPauseImage;
};
