// Lists for the list-editing and conversion-preparation tests: real rows filled from
// media information made in memory (no probing), with outputs profiled from a profile
// model, and the disc, sheet, merged and clip nodes built the way their loaders and
// dialogs build them.
#pragma once

#include "dialogdriver.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include "syntheticmedia.h"

#include <MediaEngine>
#include <xqprofilemodel.h>

#include <bqdialogbase.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace editfixtures {

// Profile ids of the shipped library.
enum ShippedProfile : quint16 { Mp4SameAsSource = 1, DvNtsc = 13, Mp3Audio = 101 };

inline AVFileMediaInfo mediaInfo(double duration, bool video = true, bool audio = true)
{
    return syntheticMediaInfo(duration, video, audio);
}

inline XqVideoModelItemContainer *rootOf(XqVideoModel &model)
{
    return model.virtualRootItem();
}

// A model with the shipped profile library (user profiles kept in userFolder).
struct ListFixture
{
    explicit ListFixture(const QString &userFolder, const QString &library = QString())
        : profiles(library, userFolder)
    {
        model.setProfileModel(&profiles);
    }

    QModelIndex profile(quint16 id) const { return profiles.indexForProfileId(id); }
    QModelIndex defaultProfile() const { return profiles.defaultIndex(); }

    // Fills a media row's input and names and profiles its first output, as a loader does.
    template<typename Row>
    Row *fill(Row *row, const QString &path, double duration, const QString &outputName,
              quint16 profileId = Mp4SameAsSource, bool video = true, bool audio = true)
    {
        row->inputItem()->loadFromMediaInfo(path, mediaInfo(duration, video, audio), QImage(),
                                            false);
        const QModelIndex index = profileId ? profile(profileId) : QModelIndex();
        row->firstOutputItem()->init(index, outputName);
        row->inputItem()->applyProfileInputControl(index, nullptr);
        return row;
    }

    // A file row appended to the first level.
    XqVideoItem *addFile(const QString &path, double duration, quint16 profileId = Mp4SameAsSource,
                         bool video = true, bool audio = true)
    {
        auto *row = new XqVideoItem(&model);
        fill(row, path, duration, QFileInfo(path).completeBaseName(), profileId, video, audio);
        rootOf(model)->insertChildItem(row, -1);
        return row;
    }

    // A DVD disc node "DISC" with one title per entry; each title gets that many chapters
    // (0: no chapter node).
    XqDVDItem *addDisc(const QList<int> &chaptersPerTitle, double titleDuration = 60)
    {
        auto *disc = new XqDVDItem(&model);
        disc->setName(QStringLiteral("DISC"));
        QList<XqVideoModelItem *> titles;
        for (int t = 0; t < chaptersPerTitle.size(); ++t) {
            auto *title = new XqDVDTitleItem(&model);
            AVFileMediaInfo info = mediaInfo(titleDuration);
            title->initMediaData(QStringLiteral("DISC"),
                                 QStringLiteral("udvd:/media/DISC//%1").arg(t + 1),
                                 defaultProfile(), &info, QImage(), false);
            if (chaptersPerTitle[t] > 0) {
                XqDVDChapterItemContainer *chapters = title->chapterContainer();
                for (int p = 1; p <= chaptersPerTitle[t]; ++p) {
                    auto *chapter = new XqDVDChapterItem(&model, chapters);
                    AVFileMediaInfo part = mediaInfo(titleDuration / chaptersPerTitle[t]);
                    chapter->initMediaData(
                        QStringLiteral("DISC"),
                        QStringLiteral("udvd:/media/DISC//%1:%2").arg(t + 1).arg(p),
                        defaultProfile(), &part, QImage(), false);
                    chapters->appendItem(chapter);
                }
            }
            titles << title;
        }
        disc->appendItem(titles);
        rootOf(model)->insertChildItem(disc, -1);
        return disc;
    }

    // A CUE sheet node with one track per duration, all reading audioPath.
    XqCUEItem *addSheet(const QString &audioPath, const QList<double> &durations)
    {
        auto *sheet = new XqCUEItem(&model);
        sheet->setName(QStringLiteral("Album"));
        for (int i = 0; i < durations.size(); ++i) {
            auto *track = new XqCUEMediaItem(&model, sheet);
            fill(track, audioPath, durations[i], QStringLiteral("Track %1").arg(i + 1), Mp3Audio,
                 false, true);
            sheet->appendItem(track);
        }
        rootOf(model)->insertChildItem(sheet, -1);
        return sheet;
    }

    // A merged item of sources (not inserted).
    XqMergedItem *makeMerged(const QList<XqVideoModelItem *> &sources,
                             const QString &name = QStringLiteral("Joined"))
    {
        auto *merged = new XqMergedItem(&model, &model);
        merged->setName(name);
        merged->setMergedItems(sources);
        QString error;
        merged->setProfileIndex(defaultProfile(), nullptr, true, true, error);
        return merged;
    }

    // A clip of source with one segment per (start, end) pair, built as the clip dialog
    // builds it (not inserted).
    XqTrimItem *makeClip(XqVideoModelItem *source, bool merge,
                         const QList<QPair<double, double>> &ranges)
    {
        auto *clip = new XqTrimItem(&model);
        clip->initFromSource(source, merge, defaultProfile());
        for (const auto &range : ranges) {
            auto *segment = new XqTrimMediaItem(&model, clip);
            segment->initFromSource(source, range.first, range.second, defaultProfile());
            clip->appendItem(segment);
        }
        return clip;
    }

    QModelIndex indexOf(XqVideoModelItem *item, int column = 0) const
    {
        return model.itemIndex(item, column);
    }

    XqProfileModel profiles;
    XqVideoModel model;
};

inline QString itemName(XqVideoModelItem *item)
{
    return item->data(QLatin1String(XqVideoModelItem::xqvideo_column_name), Qt::DisplayRole)
        .toString();
}

inline QString outputName(XqVideoModelItem *item)
{
    return item->data(QLatin1String(XqVideoModelItem::xqvideo_column_output), Qt::DisplayRole)
        .toString();
}

// The main file an item reads, without its "ufile:" scheme.
inline QString mainPath(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    const CIInputFile *file = input ? input->GetMainInput() : nullptr;
    return file ? XqVideoModel::comparablePath(file->pathName()) : QString();
}

// The outputs of an item's output node, in order.
inline QList<XqMediaOutputItem *> outputsOf(XqMediaOutputItemContainer *node)
{
    QList<XqMediaOutputItem *> outputs;
    for (int row = 0; node && row < node->itemCount(); ++row)
        outputs << static_cast<XqMediaOutputItem *>(node->item(row));
    return outputs;
}

// A library whose only video profile, the default, refuses sources without video.
inline QString writeDvOnlyLibrary(const QString &folder)
{
    const QString path = folder + "/dvlibrary.json";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(R"({"version": 1, "categories": [{"id": 65281, "name": "Video", "profiles": [
        {"id": 13, "name": "DV NTSC", "extension": ".dv", "format": "dv", "audioOnly": false,
         "videoCodec": "dvvideo", "width": 720, "height": 480, "frameRate": 29970,
         "videoBitRate": 0, "aspectNum": 4, "aspectDen": 3, "audioCodec": "pcm_s16le",
         "sampleRate": 48000, "audioBitRate": 0, "channels": 2, "default": true}]},
        {"id": 65282, "name": "Audio", "profiles": [
        {"id": 101, "name": "MP3 Audio", "extension": ".mp3", "format": "mp3",
         "audioOnly": true, "videoCodec": "", "width": 0, "height": 0, "frameRate": -1,
         "videoBitRate": 0, "aspectNum": 0, "aspectDen": 0, "audioCodec": "libmp3lame",
         "sampleRate": 44100, "audioBitRate": 192, "channels": 2}]}]})");
    return path;
}

// What one failure-list dialog showed.
struct ShownList
{
    QString title;
    QString text;
    QStringList rows;
};

// Answers every failure-list dialog, keeping what it showed.
inline void recordFailureLists(DialogDriver &driver, QList<ShownList> &shown)
{
    driver.on("XqFileCannotConvertDlg", [&shown](BqDialogBase *dialog) {
        ShownList list;
        list.title = dialog->windowTitle();
        list.text = dialog->findChild<QLabel *>("label")->text();
        auto *table = dialog->findChild<QTableWidget *>("tableErrorFiles");
        for (int row = 0; row < table->rowCount(); ++row)
            list.rows << table->item(row, 0)->text() + " | " + table->item(row, 1)->text();
        shown << list;
        return 1;
    });
}

// Writes an empty file (an existing output or source); true when it exists afterwards.
inline bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.exists();
}

} // namespace editfixtures
