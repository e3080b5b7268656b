// The source node of a media row: one source (a local file, a DVD title or chapter, a
// Blu-ray playlist or stream file, a CUE track, an "apple:" entry) with its engine input
// record, the crop and watermark settings kept beside it, and the audio and subtitle
// track descriptions that the disc loaders supply.
//
// The owning row (or merged or clip item) makes and deletes the input item; it is never
// shown as a row of its own. The item owns its input record and, through its watermark
// settings, the temporary text picture file, which its destructor removes.
//
// Input names reach the engine with a scheme: "ufile:" + local path for plain files;
// "udvd:", "ubd:", "ubd3d:", "ubf:", "ubf3d:" and "apple:" names are kept as given.
// Scheme tests ignore case.
#pragma once

#include "xqcrophelper.h"
#include "xqvideomodelitem.h"
#include "xqwatermarkhelper.h"

#include <MediaEngine>

#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QString>

class XqProfileItem;

class XqMediaInputItem : public XqVideoModelItem
{
    Q_OBJECT
public:
    XqMediaInputItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqMediaInputItem() override;

    ItemType itemType() override;
    bool isAllInput3DSource() const override;
    QString name() override;
    bool checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                              QString &error) override;
    CIInput *input() override;
    XqCropHelper *xqCropHelper() override;
    XqWatermarkHelper *xqWatermarkHelper() override;
    bool updateInputData(const CIInput *source, const XqCropHelper *crop,
                         const XqWatermarkHelper *mark) override;
    int inputList(const CIInput **inputs, int capacity) override;
    bool onPrevOutputItemChanged(XqVideoModelItem *outputItem, const XqProfileItem *profile,
                                 bool pickTracks, bool quiet, QString &error) override;
    int getKeepOriginalFrameRateValue() override;
    void saveSnapshotPicture(QImage picture, bool asThumbnail) override;
    bool setAudioTrack(int stream) override;
    bool setSubtitleTrack(int stream) override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    void getAudioInputsEx(QMap<int, CI_AudioInfo> **audios) override;
    void getSubtitleEx(QMap<int, CI_Subtitle> **subtitles) override;

    // Probes the file and fills the item; false with the reason in error.
    bool loadFile(const QString &path, QString &error, bool requireAudio);
    // Fills the item from information probed elsewhere, without checks. False only when
    // the input name does not fit the engine's path field.
    bool loadFromMediaInfo(const QString &path, const AVFileMediaInfo &info, QImage thumbnail,
                           bool hasThumbnail);
    // The profile rules against an output item, silently.
    bool checkOutputWithInput(XqVideoModelItem *outputItem, QString &error);
    // The profile rules against a profile; the track pick and message box on request.
    bool checkProfileWithInput(const XqProfileItem *profile, bool pickTracks, bool showMessage,
                               QString &error);
    // Copies the profile's 3D output settings into the input record (profile null: looked
    // up by profileIndex in the model's profile model).
    bool applyProfileInputControl(const QModelIndex &profileIndex, const XqProfileItem *profile);
    // Takes a watermark for an output frame size (0: the source's size).
    // Takes the 3D output of source (type, depth, swap) and its control bit, set when the
    // type is not 0; every other block stays. What a merged job's edit gives each input.
    void take3DOutput(const CIInput &source);
    bool applyWatermark(const CIInput *source, const XqWatermarkHelper *mark, int outputWidth,
                        int outputHeight);
    // Makes this item a copy of another item's input.
    bool copyFrom(XqVideoModelItem *other);

    bool isDVDPath() const;
    bool isBDPath() const;
    QString sourcePath() const { return m_sourcePath; }

    // The input name the engine is given for a path: disc, "apple:" and "ufile:" names
    // unchanged, any other path with "ufile:" in front.
    static QString inputNameForPath(const QString &path);
    // Whether that input name fits the engine's input record; a path whose name does
    // not fit is refused (a cut name would be another file).
    static bool fitsInputRecord(const QString &path);
    // The derived display name of an input name (without a stored name).
    static QString nameForSourcePath(const QString &sourcePath, bool is3DSource);
    // "hh:mm:ss" of the whole seconds of a time in seconds.
    static QString timeText(double seconds);
    // A file-name-safe form of a display name for snapshot files.
    static QString snapshotBaseName(const QString &name);

private:
    const AVFileMediaInfo *mediaInfo() const;
    void setPictures(const QImage &picture, bool hasPicture);
    // Whether the watermark file that taking mark would write fits the record's field
    // (a path that does not fit is refused, never cut into another path).
    bool markFileFits(const XqWatermarkHelper &mark) const;
    QString ownTextPicturePath() const;
    static bool fitsMarkField(const QString &file);
    void refillMarkFile();
    // Take mark's look (on/off, text or picture, text, font, colour, picture) and its
    // place relative to the output picture into the item's own helper.
    void takeMarkLook(const XqWatermarkHelper &mark);
    void takeMarkPlace(const XqWatermarkHelper &mark);
    // Sets the record's mark rectangle from mark's relative place in a picture of
    // width x height pixels (fractions of a pixel dropped).
    void placeMark(const XqWatermarkHelper &mark, int width, int height);
    bool refuse(const QString &message, bool showMessage, QString &error);

    QString m_sourcePath;
    CIInput m_input;
    QMap<int, CI_AudioInfo> m_audioTracks;
    QMap<int, CI_Subtitle> m_subtitleTracks;
    XqCropHelper m_crop;
    XqWatermarkHelper m_watermark;
};
