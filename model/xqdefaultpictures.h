// The default pictures of items that have no picture of their own: one value per kind,
// large and small.
//
// The model's getters (imgThumbVideoImage and its kin) read the current set, on any
// thread. The layer that holds the skin fills it: the skin-property holder publishes its
// thumbnails with setCurrent whenever it loads them, and registers a filler that makes the
// holder, which the model calls on the GUI thread before any loader starts. Until a set is
// published every picture is null.
#pragma once

#include <QImage>

class XqDefaultPictures
{
public:
    enum Kind {
        Video,
        Audio,
        Merge,
        Trim,
        TrimMerge,
        DVD,
        BD,
        BDPlaylist,
        Cue,
        Chapter,
        VideoSmall,
        AudioSmall,
        MergeSmall,
        TrimSmall,
        TrimMergeSmall,
        DVDSmall,
        BDSmall,
        BDPlaylistSmall,
        CueSmall,
        ChapterSmall,
        Input3DEdit,
        KindCount
    };

    QImage picture(Kind kind) const;
    void setPicture(Kind kind, const QImage &picture);

    // The set the model reads, as a copy (the pictures are implicitly shared). Any thread.
    static XqDefaultPictures current();
    static QImage currentPicture(Kind kind);
    static void setCurrent(const XqDefaultPictures &pictures);

    // Makes the skin's pictures current. The view layer registers it when the library
    // loads; the model calls fill() from its constructor.
    using Filler = void (*)();
    static void setFiller(Filler filler);
    static void fill();

private:
    QImage m_pictures[KindCount];
};
