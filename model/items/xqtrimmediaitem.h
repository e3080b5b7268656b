// A segment of a clip (XqTrimItem): a media row whose input is a copy of the clip's
// source with the segment's trim range (trim start = start, trim length = end - start).
//
// The segment is made with its clip as Qt parent, which it keeps as its owning clip;
// the clip owns it as a container child. While the clip merges its segments the
// segment carries no output and no check box of its own (the clip converts them as one
// job); otherwise it answers as a media row. A segment without an owning clip answers
// no data, no flags and no outputs.
#pragma once

#include "xqmediaitem.h"

#include <QModelIndex>
#include <QPointer>

class XqTrimItem;

class XqTrimMediaItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqTrimMediaItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqTrimMediaItem() override;

    // Set-ups; each copies the input, sets the trim range and copies the forced-subtitle
    // flags of the item it was made from. False for a null item or a missing own node,
    // or when the item has no input to copy.
    bool initFromSource(XqVideoModelItem *source, double start, double end,
                        const QModelIndex &profileIndex);
    bool initFromSegment(XqTrimMediaItem *earlier, double start, double end, bool copyOutput,
                         const QModelIndex &profileIndex);
    bool initFromTrimSource(XqTrimItem *clip, double start, double end,
                            const QModelIndex &profileIndex);
    // The output name of the segment's first output (a name the user typed is kept).
    bool setSegmentName(const QString &name);
    XqTrimItem *trimItem() const { return m_clip.data(); }

    // The complete base name of a path; for an "apple:" entry the text between its last
    // "/" and its last ".".
    static QString segmentBaseName(const QString &path);

    ItemType itemType() override;
    QModelIndex profileIndex() override;
    bool setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                         bool skipOwnerCheck, bool quiet, QString &error) override;
    void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark) override;
    int outputCount(bool checkedOnly) const override;
    COOutput *output(int n, bool checkedOnly) override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;
    bool isConvertExecutable(QString &error, QString outputFolder) override;
    bool prepareConvert(const QString &outputFolder, QWidget *parent) override;

private:
    // The segment behaves as a media row of its own: it has a clip that does not merge.
    bool isOwnRow() const;
    bool clipMerges() const;
    bool copyInput(XqVideoModelItem *from, double start, double end);

    QPointer<XqTrimItem> m_clip;
};
