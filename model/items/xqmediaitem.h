// One line of the media list: one source and one or more outputs.
//
// The row owns its input item (XqMediaInputItem) and its output node
// (XqMediaOutputItemContainer), which owns the outputs (XqMediaOutputItem). All three
// kinds are Qt children of the row, so that moving a row set up on a loader thread to
// the model's thread moves them with it; the row's destructor deletes them. The row
// answers the list's columns from its input and, while it has a single output, from
// that output; with two or more outputs the output node is shown as the row's only
// child and every output is a line of its own.
#pragma once

#include "xqvideomodelitem.h"

class XqMediaInputItem;
class XqMediaOutputItem;
class XqMediaOutputItemContainer;

class XqMediaItem : public XqVideoModelItem
{
    Q_OBJECT
public:
    XqMediaItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqMediaItem() override;

    XqMediaInputItem *inputItem() const { return m_inputItem; }
    XqMediaOutputItemContainer *outputContainer() const { return m_outputContainer; }
    // The first output.
    XqMediaOutputItem *firstOutputItem() const;
    // Adds an output owned by this row, announcing the rows that become visible.
    bool addOutputItem();
    // Makes the outputs' names unique in the list; for rows set up on a loader thread,
    // called on the model's thread when the row is handed over.
    void makeOutputNamesUsable();

    int itemCount() const override;
    XqVideoModelItem *item(int row) const override;
    int itemIndex(const XqVideoModelItem *child) const override;
    void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state) override;
    void setCheckState(Qt::CheckState state) override;
    ItemType itemType() override;
    bool isAllInput3DSource() const override;
    QString name() override;
    void setName(const QString &name) override;
    QImage decorationThumbnail() override;
    void setDecorationThumbnail(const QImage &image) override;
    void setDecorationThumbnailByFile(const QString &path) override;
    QImage thumbnail() override;
    void setThumbnail(const QImage &image) override;
    void setThumbnailByFile(const QString &path) override;
    QModelIndex profileIndex() override;
    bool checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                              QString &error) override;
    bool setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                         bool skipOwnerCheck, bool quiet, QString &error) override;
    CIInput *input() override;
    XqCropHelper *xqCropHelper() override;
    XqWatermarkHelper *xqWatermarkHelper() override;
    bool updateInputData(const CIInput *source, const XqCropHelper *crop,
                         const XqWatermarkHelper *mark) override;
    void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark) override;
    int inputList(const CIInput **inputs, int capacity) override;
    int outputCount(bool checkedOnly) const override;
    COOutput *output(int n, bool checkedOnly) override;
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
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;
    bool isConvertExecutable(QString &error, QString outputFolder) override;
    bool prepareConvert(const QString &outputFolder, QWidget *parent) override;
    double calcConvertTime(bool estimate) override;

protected:
    // The single output when the node holds exactly one, else null.
    XqMediaOutputItem *singleOutput() const;

private:
    XqMediaInputItem *m_inputItem = nullptr;
    XqMediaOutputItemContainer *m_outputContainer = nullptr;
};
