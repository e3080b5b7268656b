// A DVD title row under a DVD disc node (XqDVDItem): a media row whose input is filled
// from what the DVD loader read, with an optional "Chapters" node
// (XqDVDChapterItemContainer) as its last child row.
//
// The title owns its chapter node, which is made on first use as a Qt child of the
// title (so that moving the title to the model's thread moves the node and, through
// it, the chapters) and deleted by the title's destructor. Checking or unchecking the
// title checks or unchecks every chapter; a chapter's change travels up through the
// chapter node to the title and on to the disc node.
#pragma once

#include "xqmediaitem.h"

#include <QImage>
#include <QModelIndex>

class AVFileMediaInfo;
class XqDVDChapterItemContainer;

class XqDVDTitleItem : public XqMediaItem
{
    Q_OBJECT
public:
    XqDVDTitleItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqDVDTitleItem() override;

    // The chapter node, made when there is none yet.
    XqDVDChapterItemContainer *chapterContainer();
    // The chapter node or null; never makes one.
    XqDVDChapterItemContainer *existingChapterContainer() const { return m_chapters; }

    // Set-up from the DVD loader's probe: the input from path and info, the first
    // output named prefix + "_" + the input's name (the name alone for an empty
    // prefix) with the profile (a given profile stands in for the one of the index, so
    // that a loader thread need not ask the profile model). False when the input name
    // does not fit the engine.
    bool initMediaData(const QString &prefix, const QString &path, const QModelIndex &profileIndex,
                       AVFileMediaInfo *info, QImage thumbnail, bool hasThumbnail,
                       const XqProfileItem *profile = nullptr);
    // The same set-up for any DVD row (titles and chapters).
    static bool initDVDMediaData(XqMediaItem *row, const QString &prefix, const QString &path,
                                 const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                 QImage thumbnail, bool hasThumbnail,
                                 const XqProfileItem *profile = nullptr);

    int itemCount() const override;
    XqVideoModelItem *item(int row) const override;
    int itemIndex(const XqVideoModelItem *child) const override;
    void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state) override;
    ItemType itemType() override;
    void setCheckState(Qt::CheckState state) override;
    void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark) override;
    bool isContainDVDItem() override;
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;

    // Steps shared by the disc and sheet set-ups: fill the row's input from the loader's
    // information (false when the input name does not fit the engine), then name and
    // profile the row's first output and copy the profile's 3D settings into the input
    // (a given profile stands in for the one of the index).
    static bool loadRowInput(XqMediaItem *row, const QString &path, const AVFileMediaInfo *info,
                             const QImage &thumbnail, bool hasThumbnail);
    static void initRowOutput(XqMediaItem *row, const QModelIndex &profileIndex,
                              const QString &baseName, const XqProfileItem *profile = nullptr);

private:
    XqDVDChapterItemContainer *m_chapters = nullptr;
    bool m_pushingDown = false;
};
