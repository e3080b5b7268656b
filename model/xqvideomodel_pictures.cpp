// Default pictures of the model: copies of the skin holder's thumbnails, for items
// that have no picture of their own.
#include "xqvideomodel.h"

#include "specialskinwidget.h"

#include <QApplication>
#include <QThread>

namespace {
// The holder is a widget: only the GUI thread of a widget application can make it. Loader
// threads read the holder that the model's constructor made.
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

void XqVideoModel::initDefaultPictures()
{
    skin();
}

#define XQ_DEFAULT_PICTURE(getter, accessor)                                                       \
    QImage XqVideoModel::getter() const                                                            \
    {                                                                                              \
        SpecialSkinWidget *holder = skin();                                                        \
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
