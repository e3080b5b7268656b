// A clip: one source cut into segments (XqTrimMediaItem), built by the clip dialog and
// put into the list by the model.
//
// With its merge-segments flag on, the clip converts its segments one after the other
// into one output and behaves like a merged item; with it off, every segment converts
// to an output of its own and the clip behaves like a folder of media rows. The flag is
// fixed at set-up.
//
// The clip owns its segments (container children), a copy of the source (source input)
// and its output node; the source input and output node are not rows. Both are Qt
// children of the clip, so moving the clip to another thread moves them too; segments
// are made with the clip as their Qt parent.
#pragma once

#include "xqvideomodelitemcontainer.h"

class XqMediaInputItem;
class XqMediaOutputItemContainer;

// Gives target the forced-subtitle flags of source; nothing for a null source or target.
void copyForceSubtitleSetting(XqVideoModelItem *target, XqVideoModelItem *source);

class XqTrimItem : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqTrimItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqTrimItem() override;

    // Set-up from the item that is cut; false for a null source, a source without an
    // input record, or a clip without its own nodes.
    bool initFromSource(XqVideoModelItem *source, bool merge, const QModelIndex &profileIndex);
    // Set-up from an earlier clip of the same source (the clip dialog edits a clip by
    // building a new one).
    bool initFromTrimItem(XqTrimItem *earlier, bool merge, bool copyOutput,
                          const QModelIndex &profileIndex);
    // Names every segment "<source name>-Segment <n>", its output too.
    void renumberSegments();
    // The source's input record, null without a source input.
    CIInput *srcInput();
    XqMediaInputItem *sourceInputItem() const { return m_source; }
    XqMediaOutputItemContainer *outputContainer() const { return m_outputs; }
    bool isMergeSegments() const { return m_merge; }
    // The name part shared by the clip and its segments (abc for a clip named Clip-abc).
    QString sourceName() const { return m_sourceName; }

    // The text before its last "." when that dot is not the first character.
    static QString removeFileSuffix(const QString &text);

    void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state) override;
    ItemType itemType() override;
    bool isAllInput3DSource() const override;
    void setCheckState(Qt::CheckState state) override;
    QModelIndex profileIndex() override;
    bool checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                              QString &error) override;
    bool setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                         bool skipOwnerCheck, bool quiet, QString &error) override;
    bool updateInputData(const CIInput *source, const XqCropHelper *crop,
                         const XqWatermarkHelper *mark) override;
    void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark) override;
    int inputList(const CIInput **inputs, int capacity) override;
    int outputCount(bool checkedOnly) const override;
    COOutput *output(int n, bool checkedOnly) override;
    bool onPrevOutputItemChanged(XqVideoModelItem *outputItem, const XqProfileItem *profile,
                                 bool pickTracks, bool quiet, QString &error) override;
    int getKeepOriginalFrameRateValue() override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool isContainDVDItem() override;
    bool isContainBDItem() override;
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;
    bool isConvertExecutable(QString &error, QString outputFolder) override;
    bool prepareConvert(const QString &outputFolder, QWidget *parent) override;
    double calcConvertTime(bool estimate) override;

    // Removing or moving a segment renumbers the segments.
    bool removeChildItem(XqVideoModelItem *item) override;
    int moveChildTop(XqVideoModelItem *child) override;
    int moveChildUp(XqVideoModelItem *child) override;
    int moveChildDown(XqVideoModelItem *child) override;
    int moveChildBottom(XqVideoModelItem *child) override;

private:
    XqMediaInputItem *m_source = nullptr;
    XqMediaOutputItemContainer *m_outputs = nullptr;
    bool m_merge = false;
    QString m_sourceName;
    bool m_pushingDown = false;
};
