// A job that converts several sources, one after the other, into one output file.
//
// The model makes a merged item from checked or selected rows and fills it with
// setMergedItems. Its children are XqMediaInputItem copies of the merged sources, in
// playing order; they are owned as container children. The item also owns its output
// node (XqMediaOutputItemContainer) with at least one output; the output node is a row
// of its own, after the inputs, only while it holds more than one output. Every object
// the item makes is its Qt child, so moving the item to another thread moves them too.
#pragma once

#include "xqvideomodelitemcontainer.h"

#include <functional>

class XqMediaInputItem;
class XqMediaOutputItem;
class XqMediaOutputItemContainer;

class XqMergedItem : public XqVideoModelItemContainer
{
    Q_OBJECT
public:
    XqMergedItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqMergedItem() override;

    // Adds one input copy per source: a merged item gives one per input it holds, a clip
    // one per segment, any other item one of itself. True when the merged item then
    // holds more than one input. The profile index is not used: the merged item keeps no
    // profile until one is chosen for it.
    bool setMergedItems(const QList<XqVideoModelItem *> &items,
                        const QModelIndex &profileIndex = QModelIndex());
    // Adds an output (the output node becomes a row when it then holds two); true.
    bool addOutputItem();
    // The first input with an enabled video stream and its row; null when none.
    XqMediaInputItem *firstVideoInput(int &index) const;
    // No input has an enabled video stream (also when there is none).
    bool isAudioOnly() const;
    XqMediaOutputItemContainer *outputContainer() const { return m_outputs; }
    // The input copy at a row (null for the output node's row).
    XqMediaInputItem *inputItem(int row) const;
    int inputCount() const;

    int itemCount() const override;
    XqVideoModelItem *item(int row) const override;
    int itemIndex(const XqVideoModelItem *child) const override;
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

    // Helpers shared with the clip (XqTrimItem), which behaves like a merged item when
    // it merges its segments.
    // The length an input plays: its trim length from 0.5 s on, else its file's duration.
    static double playLength(XqVideoModelItem *item);
    // The duration of an item's main input file (0 without one).
    static double fileDuration(XqVideoModelItem *item);
    // The single output of an output node that holds exactly one, else null.
    static XqMediaOutputItem *singleOutput(const XqMediaOutputItemContainer *outputs);
    // The first output of an output node, null when it has none.
    static XqMediaOutputItem *firstOutput(const XqMediaOutputItemContainer *outputs);
    static int countOutputs(const XqMediaOutputItemContainer *outputs, bool checkedOnly);
    static COOutput *countedOutput(const XqMediaOutputItemContainer *outputs, int n,
                                   bool checkedOnly);
    // The path and profile checks of a job with one output: the first output's profile
    // and path length; error (translated in context) and false on refusal.
    static bool checkFirstOutput(const XqMediaOutputItemContainer *outputs, QString &error,
                                 const QString &outputFolder, const char *context);
    // The cells of an item that makes one job of several inputs: the name column (name,
    // thumbnail, check box), "Duration" and "Trimmed length" summed over the count
    // inputs that inputAt gives, and the profile, status and output cells of the output
    // node's single output.
    static QVariant mergedData(XqVideoModelItem *self, const XqMediaOutputItemContainer *outputs,
                               int count, const std::function<XqVideoModelItem *(int)> &inputAt,
                               const QString &key, int role);
    // Their edits: the name column's check box; the profile and output name go to the
    // single output (a changed output name is announced on self); null outputs edit
    // nothing but the check box.
    static bool mergedSetData(XqVideoModelItem *self, const XqMediaOutputItemContainer *outputs,
                              const QString &key, const QVariant &value, int role);
    static Qt::ItemFlags mergedFlags(const XqMediaOutputItemContainer *outputs, const QString &key);

private:
    bool isOutputNodeShown() const;

    XqMediaOutputItemContainer *m_outputs = nullptr;
    bool m_pushingDown = false;
};
