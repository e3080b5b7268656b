// Small item classes for the model tests: a leaf row with an optional input record
// and output record, and a container whose type and child reports can be observed.
#pragma once

#include "xqcrophelper.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"
#include "xqwatermarkhelper.h"

#include <ciinput.h>
#include <ciinputfile.h>
#include <cooutput.h>

#include <QVector>
#include <memory>

// Builds an input record whose main file has the given name and streams.
inline std::unique_ptr<CIInput> makeInput(const QString &path, int videoStreams = 1,
                                          int audioStreams = 1, int mediaFlags = 0)
{
    // The main file starts as a raw pointer and goes to the input through AddFile at the end. It
    // is filled in first, so the input receives it complete.
    CIInputFile *file = createInputFile(CIFileType_Main);
    file->setPath(path);
    QVector<AVVideoInfo> video(videoStreams);
    // Stream indexes run on from video to audio, as in a container that lists its video first.
    // With two video streams and one audio stream, the indexes are 0, 1 and 2.
    for (int i = 0; i < videoStreams; ++i)
        video[i].index = i;
    QVector<AVAudioInfo> audio(audioStreams);
    for (int i = 0; i < audioStreams; ++i)
        audio[i].index = videoStreams + i;
    file->mediaInfo.replaceVideoStream(video);
    file->mediaInfo.replaceAudioStream(audio);
    file->mediaInfo.flags = mediaFlags;
    auto input = std::make_unique<CIInput>();
    input->AddFile(file, true);
    return input;
}

// A leaf that answers only for the "File Name" column. It is built with a null parent, so a test
// has to insert it or delete it itself.
class TestItem : public XqVideoModelItem
{
public:
    TestItem(XqVideoModel *model, const QString &name, ItemType type = Type_MediaItem)
        : XqVideoModelItem(model, nullptr)
        , m_type(type)
    {
        setName(name);
    }

    ItemType itemType() override { return m_type; }
    QVariant data(const QString &key, int role) override
    {
        if (key == QLatin1String("File Name") && role == Qt::DisplayRole)
            return name();
        if (key == QLatin1String("File Name") && role == Qt::CheckStateRole)
            return int(checkState());
        return QVariant();
    }
    bool setData(const QString &key, const QVariant &value, int role) override
    {
        // Stored before the key is looked at, so a refused call can be observed as well as an
        // accepted one.
        lastSetKey = key;
        lastSetRole = role;
        if (key == QLatin1String("File Name") && role == Qt::EditRole) {
            setName(value.toString());
            return true;
        }
        return false;
    }
    Qt::ItemFlags flags(const QString &key) override
    {
        return key == QLatin1String("File Name") ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
    }
    // Null until setInput is called. The item keeps ownership, so callers must not delete the
    // result.
    CIInput *input() override { return m_input.get(); }
    // A source with an input also has edit settings, so merged items and clips can copy it.
    XqCropHelper *xqCropHelper() override { return m_input ? &m_crop : nullptr; }
    XqWatermarkHelper *xqWatermarkHelper() override { return m_input ? &m_mark : nullptr; }
    // Only output 0 can exist, and only after a test sets hasOutput. The pointer refers to a
    // member and lives as long as the item.
    COOutput *output(int n, bool) override { return n == 0 && hasOutput ? &outputRecord : nullptr; }
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override
    {
        // An item never conflicts with itself. For another asker the match is exact: with
        // outputFileName "a.mp4", the name "a.mp4" is refused but "A.mp4" is usable.
        return asking == this || outputFileName != name;
    }
    void onApplyWatermark2All(const CIInput *, const XqWatermarkHelper *) override
    {
        ++watermarkCalls;
    }

    // Takes ownership and destroys the previous record, so a pointer obtained earlier from input()
    // must not be used afterwards. Passing null also makes both helper getters return null.
    void setInput(std::unique_ptr<CIInput> input) { m_input = std::move(input); }

    bool hasOutput = false;
    COOutput outputRecord;
    QString outputFileName;
    QString lastSetKey;
    // Stays -1 until setData is first called, because Qt's item roles start at 0.
    int lastSetRole = -1;
    int watermarkCalls = 0;

private:
    ItemType m_type;
    std::unique_ptr<CIInput> m_input;
    XqCropHelper m_crop;
    XqWatermarkHelper m_mark;
};

// Behaves as a normal container and additionally logs the check-state reports of its children, so
// tests can compare their number and order.
class TestContainer : public XqVideoModelItemContainer
{
public:
    TestContainer(XqVideoModel *model, const QString &name = QString(),
                  ItemType type = Type_ModelItemContainer)
        : XqVideoModelItemContainer(model, nullptr)
        , m_type(type)
    {
        setName(name);
    }

    ItemType itemType() override { return m_type; }
    QVariant data(const QString &key, int role) override
    {
        if (key == QLatin1String("File Name") && role == Qt::DisplayRole)
            return name();
        return QVariant();
    }
    void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state) override
    {
        // Logged before the base class reacts, so this report stands ahead of anything its
        // handling sets off.
        reports.append(qMakePair(child, state));
        XqVideoModelItemContainer::onItemCheckStateChanged(child, state);
    }
    COOutput *output(int n, bool) override { return n == 0 && hasOutput ? &outputRecord : nullptr; }

    // Child reports received, in order.
    QList<QPair<XqVideoModelItem *, Qt::CheckState>> reports;
    bool hasOutput = false;
    COOutput outputRecord;

private:
    ItemType m_type;
};

inline XqVideoModelItemContainer *rootOf(XqVideoModel &model)
{
    return model.virtualRootItem();
}
