// Default pictures of the model: copies of the skin holder's thumbnails, for items
// that have no picture of their own.
#include "xqvideomodel.h"

#include <QApplication>
#include <QThread>

#if __has_include("specialskinwidget.h")
#include "specialskinwidget.h"

namespace {
// The holder is a widget: it can only be made on the GUI thread of a widget application.
SpecialSkinWidget *skin()
{
    if (SpecialSkinWidget::exists())
        return SpecialSkinWidget::instance();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return SpecialSkinWidget::instance();
}
} // namespace
#else
// Until the skin holder is part of the build no default picture exists.
namespace {
struct NoSkin
{
#define XQ_NO_PICTURE(accessor)                                                                    \
    QImage accessor()                                                                              \
    {                                                                                              \
        return QImage();                                                                           \
    }
    XQ_NO_PICTURE(thumbVideoImageData)
    XQ_NO_PICTURE(thumbAudioImageData)
    XQ_NO_PICTURE(thumbMergeImageData)
    XQ_NO_PICTURE(thumbTrimImageData)
    XQ_NO_PICTURE(thumbTrimMergeImageData)
    XQ_NO_PICTURE(thumbDVDImageData)
    XQ_NO_PICTURE(thumbBDImageData)
    XQ_NO_PICTURE(thumbBDPlaylistImageData)
    XQ_NO_PICTURE(thumbCueImageData)
    XQ_NO_PICTURE(thumbChapterImageData)
    XQ_NO_PICTURE(thumbVideoImageSmallData)
    XQ_NO_PICTURE(thumbAudioImageSmallData)
    XQ_NO_PICTURE(thumbMergeImageSmallData)
    XQ_NO_PICTURE(thumbTrimImageSmallData)
    XQ_NO_PICTURE(thumbTrimMergeImageSmallData)
    XQ_NO_PICTURE(thumbDVDImageSmallData)
    XQ_NO_PICTURE(thumbBDImageSmallData)
    XQ_NO_PICTURE(thumbBDPlaylistImageSmallData)
    XQ_NO_PICTURE(thumbCueImageSmallData)
    XQ_NO_PICTURE(thumbChapterImageSmallData)
    XQ_NO_PICTURE(thumbInput3DEditImageData)
#undef XQ_NO_PICTURE
};
NoSkin *skin()
{
    return nullptr;
}
} // namespace
#endif

void XqVideoModel::initDefaultPictures()
{
    skin();
}

#define XQ_DEFAULT_PICTURE(getter, accessor)                                                       \
    QImage XqVideoModel::getter() const                                                            \
    {                                                                                              \
        auto *holder = skin();                                                        \
        return holder ? holder->accessor() : QImage();                                             \
    }

XQ_DEFAULT_PICTURE(imgThumbVideoImage, thumbVideoImageData)
XQ_DEFAULT_PICTURE(imgThumbAudioImage, thumbAudioImageData)
XQ_DEFAULT_PICTURE(imgThumbMergeImage, thumbMergeImageData)
XQ_DEFAULT_PICTURE(imgThumbTrimImage, thumbTrimImageData)
XQ_DEFAULT_PICTURE(imgThumbTrimMergeImage, thumbTrimMergeImageData)
XQ_DEFAULT_PICTURE(imgThumbDVDImage, thumbDVDImageData)
XQ_DEFAULT_PICTURE(imgThumbBDImage, thumbBDImageData)
XQ_DEFAULT_PICTURE(imgThumbBDPlaylistImage, thumbBDPlaylistImageData)
XQ_DEFAULT_PICTURE(imgThumbCueImage, thumbCueImageData)
XQ_DEFAULT_PICTURE(imgThumbChapterImage, thumbChapterImageData)
XQ_DEFAULT_PICTURE(imgThumbVideoImageSmall, thumbVideoImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbAudioImageSmall, thumbAudioImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbMergeImageSmall, thumbMergeImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbTrimImageSmall, thumbTrimImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbTrimMergeImageSmall, thumbTrimMergeImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbDVDImageSmall, thumbDVDImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbBDImageSmall, thumbBDImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbBDPlaylistImageSmall, thumbBDPlaylistImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbCueImageSmall, thumbCueImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbChapterImageSmall, thumbChapterImageSmallData)
XQ_DEFAULT_PICTURE(imgThumbInput3DEditImage, thumbInput3DEditImageData)

#undef XQ_DEFAULT_PICTURE
