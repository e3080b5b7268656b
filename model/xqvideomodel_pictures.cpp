// Default pictures of the model: copies of the current default pictures, which the skin
// holder fills, for items that have no picture of their own.
#include "xqvideomodel.h"

#include "xqdefaultpictures.h"

// Works through XqDefaultPictures alone and touches no member of this model, so the filled
// pictures belong to no single model instance.
void XqVideoModel::initDefaultPictures()
{
    XqDefaultPictures::fill();
}

// Each use defines one const getter that keeps nothing in the model: the holder is asked again on
// every call. kind is pasted behind the class scope, so a name that XqDefaultPictures does not
// have fails to compile.
#define XQ_DEFAULT_PICTURE(getter, kind)                                                           \
    QImage XqVideoModel::getter() const                                                            \
    {                                                                                              \
        return XqDefaultPictures::currentPicture(XqDefaultPictures::kind);                         \
    }

// The Small getters ask for a kind of their own instead of scaling the large picture; Input3DEdit
// has no Small partner. A new getter needs a declaration in the class and a line before the
// #undef.
XQ_DEFAULT_PICTURE(imgThumbVideoImage, Video)
XQ_DEFAULT_PICTURE(imgThumbAudioImage, Audio)
XQ_DEFAULT_PICTURE(imgThumbMergeImage, Merge)
XQ_DEFAULT_PICTURE(imgThumbTrimImage, Trim)
XQ_DEFAULT_PICTURE(imgThumbTrimMergeImage, TrimMerge)
XQ_DEFAULT_PICTURE(imgThumbDVDImage, DVD)
XQ_DEFAULT_PICTURE(imgThumbBDImage, BD)
XQ_DEFAULT_PICTURE(imgThumbBDPlaylistImage, BDPlaylist)
XQ_DEFAULT_PICTURE(imgThumbCueImage, Cue)
XQ_DEFAULT_PICTURE(imgThumbChapterImage, Chapter)
XQ_DEFAULT_PICTURE(imgThumbVideoImageSmall, VideoSmall)
XQ_DEFAULT_PICTURE(imgThumbAudioImageSmall, AudioSmall)
XQ_DEFAULT_PICTURE(imgThumbMergeImageSmall, MergeSmall)
XQ_DEFAULT_PICTURE(imgThumbTrimImageSmall, TrimSmall)
XQ_DEFAULT_PICTURE(imgThumbTrimMergeImageSmall, TrimMergeSmall)
XQ_DEFAULT_PICTURE(imgThumbDVDImageSmall, DVDSmall)
XQ_DEFAULT_PICTURE(imgThumbBDImageSmall, BDSmall)
XQ_DEFAULT_PICTURE(imgThumbBDPlaylistImageSmall, BDPlaylistSmall)
XQ_DEFAULT_PICTURE(imgThumbCueImageSmall, CueSmall)
XQ_DEFAULT_PICTURE(imgThumbChapterImageSmall, ChapterSmall)
XQ_DEFAULT_PICTURE(imgThumbInput3DEditImage, Input3DEdit)

#undef XQ_DEFAULT_PICTURE
