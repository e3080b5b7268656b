// The Qt item model of the media list.
//
// XqVideoModel owns the item tree (XqVideoModelItem) under an invisible virtual root
// and, through it, every item; it does not own the profile model, the input-file
// filter or the view the host attaches. A model index carries its item as internal
// pointer; the invalid index stands for the virtual root. Columns map to column keys
// (setShownColumns); data, edits and flags are answered by the items for the column's
// key. Items announce their changes through itemDataChanged(); row inserts, removals
// and moves are announced by the containers' announcing operations.
//
// Core operations live in xqvideomodel.cpp; list editing, conversion preparation and
// loading add their members in files of their own.
#pragma once

#include "xqvideoeditor_export.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class XqVideoModelItem;
class XqVideoModelItemContainer;
class XqVideoView;
class XqProfileModel;
class XqFileInputFilter;
class XqLoaderThread;
class XqOutputNameIndex;
class XqSourcePathMap;
class CIInputFile;
class QWidget;
// File loading (xqvideomodel_loading.cpp).
class XqAddFileProcessingDlg;
class XqAddRun;
class XqCUEItem;
class XqCUEMediaItem;
class XqVideoItem;
// List editing and conversion preparation (xqvideomodel_merge.cpp, _trim.cpp, _apply.cpp,
// _convertprep.cpp).
class CIInput;
struct COOutput;
class XqMergedItem;
class XqProfileItem;
class XqWatermarkHelper;
class QXQDVDInfoWrapper;
// DVD loading (xqvideomodel_dvd.cpp).
class XqDVDItem;
class XqDVDTitleItem;
class XqLoadDVDThread;
// Blu-ray loading (xqvideomodel_bd.cpp).
class XqBDItem;
class XqLoadBDThread;

class XQVIDEOEDITOR_EXPORT XqVideoModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit XqVideoModel(QObject *parent = nullptr);
    ~XqVideoModel() override;

    // Wiring by the host.
    void setProfileModel(XqProfileModel *profileModel);
    XqProfileModel *profileModel() const { return m_profileModel; }
    void setFileInputFilter(XqFileInputFilter *filter) { m_fileInputFilter = filter; }
    XqFileInputFilter *fileInputFilter() const { return m_fileInputFilter; }
    void setXqVideoView(XqVideoView *view) { m_view = view; }
    XqVideoView *view() const { return m_view; }
    // The switch of the add run in progress (false between runs).
    bool outputNameWithProfileName() const;
    void setDiscLoadDVD(bool on) { m_discLoadDVD = on; }
    bool isDiscLoadDVD() const { return m_discLoadDVD; }
    void setDiscLoadBD(bool on) { m_discLoadBD = on; }
    bool isDiscLoadBD() const { return m_discLoadBD; }

    // The run-wide answer to the output overwrite question: writes the stored answer
    // into overwrite and returns whether it applies to the rest of the run.
    bool useGlobalOutputConflictMethod(bool &overwrite) const;
    void setGlobalOutputConflictMethod(bool useForRun, bool overwrite);

    // Name builders.
    QString buildUsableOutputBaseName(XqVideoModelItem *asking, const QString &base,
                                      const QString &extension) const;
    QString buildUsableMergeItemName() const;
    QString buildUsableTrimItemName(const QString &base, QString &sourceName) const;

    // QAbstractItemModel.
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Columns: keys is an array of key pointers ending with a null pointer.
    void setShownColumns(const char *const *keys);
    const char *columnKey(int column) const;
    int keyColumn(const char *key) const;
    QString headerName(int column) const;

    // Items and indexes.
    XqVideoModelItemContainer *virtualRootItem() const { return m_rootItem; }
    // The same node for a host, which sees only the item interface: it may fill the root
    // with the plain child operations before it shows columns.
    XqVideoModelItem *virtualRootAsItem() const;
    XqVideoModelItem *itemByModelIndex(const QModelIndex &index) const;
    QModelIndex itemIndex(XqVideoModelItem *item, int column) const;
    bool isItemVirtualRootItem(const QModelIndex &index) const;
    bool isItemFirstLevelItem(const QModelIndex &index) const;
    bool isItemSecondLevelItem(const QModelIndex &index) const;
    bool isItemFirstChild(const QModelIndex &index) const;
    bool isItemLastChild(const QModelIndex &index) const;
    bool isItemValid(XqVideoModelItem *item) const;
    bool isIndexValid(const QModelIndex &index) const;
    XqVideoModelItem *getDVDItem() const;
    XqVideoModelItem *getBDItem() const;
    XqVideoModelItem *itemByItemPath(XqVideoModelItem *start, const QString &path) const;
    // Whether a listed source reads the file at path (cleaned absolute paths compared).
    bool isAddedItemByItemPath(const QString &path) const;
    void getPreAndNextPlayItem(XqVideoModelItem *item, XqVideoModelItem *&previous,
                               XqVideoModelItem *&next) const;

    // Check state.
    void checkAll();
    void uncheckAll();
    void checkIndex(const QModelIndex &index);
    void uncheckIndex(const QModelIndex &index);
    bool isVirtualRootChecked() const;
    bool isVirtualRootUnchecked() const;
    bool isAllFirstLevelItemStatus(Qt::CheckState state) const;

    // Cells tell the host through these.
    bool notifyIndexEditDataChanged(const QModelIndex &index);
    bool notifyDataChangedToWindow(const QModelIndex &index, int role, const QVariant &value);

    // Capability queries.
    bool isVideoEditCanPerformed(XqVideoModelItem *item) const;
    bool isAudioEditCanPerformed(XqVideoModelItem *item) const;
    bool is3DEditCanPerformed(XqVideoModelItem *item) const;
    bool isOutputItem(const QModelIndex &index, bool &video, bool &is3D) const;
    void getInputItemType(XqVideoModelItem *item, bool &video, bool &is3D) const;

    // Disc queries.
    bool isDVDEncrypted() const { return m_dvdEncrypted; }
    bool isBDEncrypted() const { return m_bdEncrypted; }
    bool isAnyDVDEncryption() const;
    bool isAnyBDEncryption() const;
    bool hasDVDItem() const;
    bool hasBDItem() const;
    bool haveDVDItemtoConvert() const;
    bool haveBDItemtoConvert() const;

    // Default pictures of items without a picture of their own (XqDefaultPictures, which
    // the skin holder fills). Any thread.
    QImage imgThumbVideoImage() const;
    QImage imgThumbAudioImage() const;
    QImage imgThumbMergeImage() const;
    QImage imgThumbTrimImage() const;
    QImage imgThumbTrimMergeImage() const;
    QImage imgThumbDVDImage() const;
    QImage imgThumbBDImage() const;
    QImage imgThumbBDPlaylistImage() const;
    QImage imgThumbCueImage() const;
    QImage imgThumbChapterImage() const;
    QImage imgThumbVideoImageSmall() const;
    QImage imgThumbAudioImageSmall() const;
    QImage imgThumbMergeImageSmall() const;
    QImage imgThumbTrimImageSmall() const;
    QImage imgThumbTrimMergeImageSmall() const;
    QImage imgThumbDVDImageSmall() const;
    QImage imgThumbBDImageSmall() const;
    QImage imgThumbBDPlaylistImageSmall() const;
    QImage imgThumbCueImageSmall() const;
    QImage imgThumbChapterImageSmall() const;
    QImage imgThumbInput3DEditImage() const;

    // The form in which paths are compared: cleaned absolute, canonical when the file
    // exists. Scheme prefixes ("ufile:") are not part of a path.
    static QString comparablePath(const QString &path);

    // List editing: removing and moving rows.
    bool isRemoveCanPerformed(const QModelIndexList &indexes) const;
    // Removes the items of the indexes, keeping discs, merged items and clips whole;
    // focus receives the row to make current next (null when none).
    bool removeIndexes(const QModelIndexList &indexes, XqVideoModelItem *&focus);
    bool removeIndex(const QModelIndex &index, XqVideoModelItem *&focus);
    bool removeAll();
    bool isMoveCanPerformed(const QModelIndex &index) const;
    // Each answers the item's new row, or -1 when nothing moved.
    int moveTop(const QModelIndex &index);
    int moveUp(const QModelIndex &index);
    int moveDown(const QModelIndex &index);
    int moveBottom(const QModelIndex &index);

public slots:
    void itemDataChanged(XqVideoModelItem *item, const char *key, int role, const QVariant &value);
    void itemDataChanged(XqVideoModelItem *item, const char *key, int role);
    void itemDataChanged(XqVideoModelItem *item, const char *key);
    void itemChanged(XqVideoModelItem *item);
    // The user deleted a profile of the profile model.
    void itemProfileDelete(const QModelIndex &profileIndex);

signals:
    void filesAppended();
    void editDataChanged(const QModelIndex &index);
    void editDataChangedDetail(const QModelIndex &index, int role, const QVariant &value);
    void connotmerge();

protected:
    bool isDescendantItem(XqVideoModelItem *ancestor, XqVideoModelItem *item) const;
    // Takes a loader thread into the model's care: the destructor stops it without
    // waiting on a hand-over that the model can no longer receive.
    void adoptLoaderThread(XqLoaderThread *thread);

    // Helpers of list editing.
    bool isAncestorItem(XqVideoModelItem *ancestor, XqVideoModelItem *item) const;
    int compareOrder(XqVideoModelItem *left, XqVideoModelItem *right) const;
    int getItemOrder(XqVideoModelItem *item) const;
    void appendAncestorItem(QList<XqVideoModelItem *> &list, XqVideoModelItem *item) const;
    void combineRemoveItemIfWhole(QList<XqVideoModelItem *> &list) const;
    void removeChildren(QList<XqVideoModelItem *> &list, XqVideoModelItem *parent) const;
    bool isAllSubItemInList(const QList<XqVideoModelItem *> &list, XqVideoModelItem *parent) const;
    XqVideoModelItem *getLastItemInRemoveLst(const QList<XqVideoModelItem *> &list) const;
    XqVideoModelItem *getNextFocusItem(const QList<XqVideoModelItem *> &list,
                                       XqVideoModelItem *item) const;
    void getSubItemWithOutput(XqVideoModelItem *parent, QList<XqVideoModelItem *> &items) const;

private:
    friend class XqVideoModelItem;
    friend class XqVideoModelItemContainer;
    friend class XqMediaOutputItem;
    friend class XqAddRun;
    enum MoveKind { MoveToTop, MoveOneUp, MoveOneDown, MoveToBottom };
    int moveItem(const QModelIndex &index, MoveKind kind);

    // Row announcements of the items. Each begin is matched by its end; a begin that
    // is not passed on (item outside the tree, other thread) makes its end a no-op.
    bool announceAllowed(XqVideoModelItem *item) const;
    void announceBeginInsertRows(XqVideoModelItem *parent, int first, int last);
    void announceEndInsertRows();
    void announceBeginRemoveRows(XqVideoModelItem *parent, int first, int last);
    void announceEndRemoveRows();
    bool announceBeginMoveRows(XqVideoModelItem *parent, int first, int last, int destinationRow);
    void announceEndMoveRows();
    QModelIndex parentIndexOf(XqVideoModelItem *item) const;
    bool isDVDRow(XqVideoModelItem *row) const;
    bool isBDRow(XqVideoModelItem *row) const;
    // Every source of the list from a disc of discType (the item type of a DVD or Blu-ray disc
    // node): the disc rows, the disc inputs of merged items and the clips cut from disc rows.
    QModelIndexList discSourceIndexes(int discType) const;
    void stopLoaderThreads();
    // Has the default pictures filled on the GUI thread, before any loader can ask for one.
    void initDefaultPictures();

    // The name index and the path map follow the tree through these, which the
    // containers' child-list operations call (they act on the model's thread only).
    void noteChildAdded(const XqVideoModelItemContainer *parent, XqVideoModelItem *child);
    void noteChildRemoved(const XqVideoModelItemContainer *parent, XqVideoModelItem *child);
    // The name index, on the model's thread only (null on any other).
    XqOutputNameIndex *outputNamesHere() const;
    // Whether only the library's own item classes were ever listed: then the index and
    // the path map answer as the walks would.
    bool lookUpsAnswer() const;

    XqVideoModelItemContainer *m_rootItem = nullptr;
    QMap<int, const char *> m_columnMap;
    XqProfileModel *m_profileModel = nullptr;
    XqFileInputFilter *m_fileInputFilter = nullptr;
    XqVideoView *m_view = nullptr;
    bool m_globalConflictUseForRun = false;
    bool m_globalConflictOverwrite = false;
    bool m_dvdEncrypted = false;
    bool m_bdEncrypted = false;
    bool m_discLoadBD = false;
    bool m_discLoadDVD = false;
    // One entry per open row announcement: whether it was passed on to Qt.
    QVector<bool> m_openInserts;
    QVector<bool> m_openRemovals;
    QVector<bool> m_openMoves;
    QList<QPointer<XqLoaderThread>> m_loaderThreads;
    // Comparable form of each listed source's main file name, worked out once per name:
    // searches by path run once per output and would otherwise resolve every source. The
    // entry keeps the raw name, so a changed name or a reused record is worked out anew.
    struct SourcePath
    {
        QByteArray raw;
        QString comparable;
    };
    mutable QHash<const CIInputFile *, SourcePath> m_sourcePathCache;
    std::unique_ptr<XqOutputNameIndex> m_outputNames;
    std::unique_ptr<XqSourcePathMap> m_rootPaths;
    bool m_onlyOwnItemClasses = true;
    // ---- File loading: add runs through the loader thread (an XqAddRun, to which these
    // operations and slots forward), and the synchronous paths for derived models
    // (xqvideomodel_loading.cpp). -----------------------------------------------------
public:
    // Each stores the request and starts the run from the model's event loop 1 ms later;
    // they return true at once. Every profile index gives its own row per file.
    bool appendFile(const QString &path, bool requireAudio, const QModelIndex &profileIndex,
                    QWidget *parent);
    bool appendFiles(const QStringList &paths, bool requireAudio, const QModelIndex &profileIndex,
                     QWidget *parent);
    bool loadFolder(const QString &folder, bool requireAudio, const QModelIndex &profileIndex,
                    QWidget *parent);
    bool appendFilesWithProfiles(const QStringList &paths, bool requireAudio,
                                 const QList<QModelIndex> &profileIndexes,
                                 bool outputNameWithProfileName, bool splitVariants,
                                 QWidget *parent, bool singleFileTitle);
    // The progress dialog of the run in progress, null between runs.
    XqAddFileProcessingDlg *addFileProcessingDialog() const;

public Q_SLOTS:
    void appendFilesImpl();
    void onLoadSingleFileStarted(QString strFilePath);
    void onGotSingleFileInfo(QString strFilePath, bool bLoadResult, QString strError,
                             XqVideoItem *pVideoItem);
    void onLoadedCUEFile(XqCUEItem *pCUEItem, XqCUEMediaItem *pMediaFile, QString strFilePath,
                         bool bfirst);
    void onLoadFileThreadFinished();
    void onUserCancelAddFileProcess();

protected:
    bool scanSubDirFolder(XqAddFileProcessingDlg *dialog, const QString &folder, bool requireAudio,
                          int &count);
    bool loadSingleVideoFile(XqAddFileProcessingDlg *dialog, const QString &path, QString &error,
                             bool requireAudio);
    bool loadSubDirFiles(XqAddFileProcessingDlg *dialog, const QString &folder, bool requireAudio,
                         int &loaded, int &failed, QStringList &failedPaths,
                         QStringList &failedReasons);
    // The add run, for loaders of other kinds (discs): their requests name the loader to
    // make, and their hand-over slots pass the items to its deliveries.
    XqAddRun *addRun() const { return m_addRun.get(); }

private:
    std::unique_ptr<XqAddRun> m_addRun;
    // ---- end of file loading -------------------------------------------------------

    // ---- List editing: merging, clips, outputs and apply-to-all; conversion preparation
    // (xqvideomodel_merge.cpp, _trim.cpp, _apply.cpp, _convertprep.cpp). -----------
public:
    // Merging. Only items with something to play count: media rows, inputs, merged items
    // with inputs and clips with segments; never discs, sheets, chapter nodes or outputs.
    // False with reason 1 when fewer than two such items are given, 2 when one of them is
    // a 3D source.
    bool isMergeCanPerformed(const QModelIndexList &indexes, int &reason) const;
    // A merged item of the items of the indexes, appended as the last first-level row.
    bool appendMergedItem(const QModelIndexList &indexes);
    // A new merged item of the checked items for a merge conversion, with the default
    // profile; it is never shown in the list. False (and no merged item) when it cannot
    // be made; reason as isMergeCanPerformed.
    bool creatMergeItem(int &reason);
    // The merged item creatMergeItem made, making one when there is none; null when none
    // can be made.
    XqMergedItem *getMergeItem(int &reason);

    // Clips made by the clip dialog.
    bool isTrimCanPerformed(const QModelIndex &index) const;
    // Appends a clip (type 17) as the last first-level row and numbers its segments.
    bool appendTrimItem(XqVideoModelItem *item);
    // Puts newItem (a clip) where oldItem (a clip, or a segment of one) stands; the old
    // clip leaves the list without being deleted, the caller owns it from then on.
    bool editTrimItem(XqVideoModelItem *oldItem, XqVideoModelItem *newItem);

    // Outputs and apply-to-all.
    // A further output for a media row or a merged item.
    bool addItemOutput(const QModelIndex &index);
    // The input and the single output that describe item for a profile adjustment.
    bool getProfileRelatedInputOutput(XqVideoModelItem *item, CIInput *&input,
                                      COOutput *&output) const;
    // Gives every item but item the profile (adjusted to item's input and output when it
    // has them); refusals are listed in one dialog on parent, then connotmerge() is
    // emitted. Items with several outputs take it through their outputs.
    void applyProfile2All(const QModelIndex &profileIndex, XqVideoModelItem *item, QWidget *parent);
    // Gives every item the picture effects of input, and first-level items its volume too
    // when withAudio is set.
    void applyEffect2All(const CIInput *input, bool withAudio);
    void applyWatermark2All(const CIInput *input, const XqWatermarkHelper *mark);

    // Conversion preparation: three independent checks, then the list of work.
    // Whether a fully checked DVD title with chapters converts as one title (true) or as
    // its chapters.
    void setOnlyTitleOut(bool onlyTitle) { m_onlyTitleOut = onlyTitle; }
    bool isOnlyTitleOut() const { return m_onlyTitleOut; }
    bool canPerformConvert() const;
    // Lists the checked items that cannot be converted into outputFolder on parent.
    bool isAllItemsConvertable(QWidget *parent, const QString &outputFolder) const;
    // Asks whether to go on when an output needs a codec package that is not installed.
    bool isAllPlugInsCheckOK(QWidget *parent) const;
    // Prepares every chosen item's checked outputs (names, overwrite questions), appends
    // the indexes of the items to convert to list and adds the estimated time to time.
    // False when an output refused to prepare.
    bool createConvertItemList(QList<QModelIndex> &list, double &time, QWidget *parent,
                               const QString &outputFolder, bool estimate);

protected:
    void filterVirtualNode(const QModelIndexList &indexes, QList<XqVideoModelItem *> &items) const;
    void applyProfile2Child(XqVideoModelItem *parent, const QModelIndex &profileIndex,
                            const XqProfileItem &profile, XqVideoModelItem *skipped,
                            QStringList &names, QStringList &reasons);
    void applyEffect2Child(XqVideoModelItem *parent, const CIInput *input, bool withAudio);
    bool isSubItemsNeedConvert(const QModelIndex &index) const;
    void checkSubItemConvertable(const QModelIndex &index, QStringList &names, QStringList &reasons,
                                 const QString &outputFolder) const;
    bool checkSubItemPlugIns(const QModelIndex &index) const;
    // takenNames holds the output file names the run prepared so far.
    bool createConvertSubItemList(const QModelIndex &index, QList<QModelIndex> &list, double &time,
                                  QWidget *parent, const QString &outputFolder, bool estimate,
                                  QSet<QString> &takenNames);
    // The checked items with outputs that a merge conversion joins, with their indexes.
    bool getCheckedItems(QModelIndexList &indexes, QList<XqVideoModelItem *> &items,
                         const QModelIndex &parent) const;
    // The DVD information reader: the model owns it. Adopting one releases and deletes the
    // reader before it; releasing leaves none.
    QXQDVDInfoWrapper *dvdInfoReader() const { return m_dvdInfoReader; }
    void adoptDVDInfoReader(QXQDVDInfoWrapper *reader);
    void releaseDVDInfoReader();

private:
    // The indexes of the rows under parent, in row order (column 0).
    QModelIndexList childIndexes(const QModelIndex &parent) const;
    // A DVD title with at least one chapter row below its chapter node.
    static bool hasChapters(XqVideoModelItem *title);
    // Whether the titles-or-chapters choice, asked at most once per run, keeps a fully
    // checked DVD title whole.
    bool askOnlyTitleOut(QWidget *parent);
    bool prepareItemOutputs(XqVideoModelItem *item, const QString &outputFolder, QWidget *parent,
                            QSet<QString> &takenNames);
    void deletePendingMergeItem();

    QPointer<XqMergedItem> m_pendingMergeItem;
    QXQDVDInfoWrapper *m_dvdInfoReader = nullptr;
    bool m_onlyTitleOut = true;
    bool m_onlyTitleAsked = false;
    // ---- end of list editing and conversion preparation ---------------------------

    // ---- DVD loading: a disc or a folder holding VIDEO_TS, read by a loader thread while
    // the modal progress dialog runs (xqvideomodel_dvd.cpp). -------------------------
public:
    // The IFO files of folder + "VIDEO_TS" (folder ends with "/" or "\"; one is added
    // when it does not), then appendDVDIfos with the other arguments. False, after telling
    // the user, when the folder holds no IFO file.
    bool appendDVD(const QString &folder, bool reserved, const QModelIndex &profileIndex,
                   QWidget *parent, bool showModeDialog, int mode);
    bool appendDVDFolder(const QString &folder, bool reserved, const QModelIndex &profileIndex,
                         QWidget *parent, bool showModeDialog, int mode);
    // Loads a DVD from its IFO files: asks before it replaces a DVD already listed, asks for
    // the loading mode when showModeDialog is set (the answer goes to "DVD/ShowModeSel" and
    // "DVD/DVDLoadingMode"), then runs the loader and shows its failure. True unless a
    // question was declined, the input was unusable, the mode question was cancelled or the
    // load failed; a load the user cancelled is true and keeps the titles it delivered. The
    // second argument is taken for the host's interface and not used.
    bool appendDVDIfos(const QStringList &ifos, bool reserved, const QModelIndex &profileIndex,
                       QWidget *parent, bool showModeDialog, int mode);
    // Removes every DVD source (disc rows, DVD inputs of merged items, clips of DVD titles);
    // next receives the row to make current. Always true.
    bool removeDVDItem(XqVideoModelItem *&next);
    // The loading mode of the last DVD load (1, 2 or 3), which orders its titles.
    int dvdLoadingMode() const { return m_dvdLoadingMode; }

public Q_SLOTS:
    // One title from the DVD loader, on the model's thread while the loader waits.
    void onLoadDVDFinished(XqDVDItem *pXqDVDItem, XqDVDTitleItem *pDVDTitle, QString strDVDPath,
                           bool bFirst);
    // The end of a DVD load that delivered nothing or whose delivery was stopped.
    void onDVDLost(XqDVDItem *pXqDVDItem);

private:
    int m_dvdLoadingMode = 1;
    QPointer<XqLoadDVDThread> m_dvdLoader;
    QPointer<QWidget> m_loadDialogParent;
    // ---- end of DVD loading ----------------------------------------------------------
    // ---- Blu-ray loading: a disc or a folder holding BDMV or BDAV, read by a loader thread
    // while the progress dialog runs in its Blu-ray look (xqvideomodel_bd.cpp). The model
    // keeps the disc node of each load mode (1 playlists, 0 stream files): the node of the
    // current mode is a first-level row, the other waits outside the list with its items. --
public:
    // Loads the disc or folder at path in mode. replace true starts a new disc (asking first
    // when a Blu-ray is listed); false adds the other mode of the disc already loaded (the
    // node a mode already has is replaced, in its row, when the new one arrives). True when
    // the load succeeded, after telling the user why when it did not. The second and the last
    // arguments are taken for the host's interface and not used.
    bool appendBD(const QString &path, bool reserved, const QModelIndex &profileIndex,
                  QWidget *parent, int mode, bool replace, char *reserved2);
    // Shows the disc node of mode, loading it when the model has none: false when mode is
    // the current one or no Blu-ray was loaded.
    bool changeLoadBDMode(int mode);
    // The current load mode, -1 while no Blu-ray is loaded.
    int bdLoadMode() const { return m_bdLoadMode; }
    // Removes the shown disc node and deletes both nodes, then removeBDItem.
    void clearBDModel(XqVideoModelItem *&next);
    // Removes every Blu-ray source (disc rows, Blu-ray inputs of merged items, clips of
    // Blu-ray rows); next receives the row to make current. Always true.
    bool removeBDItem(XqVideoModelItem *&next);

public Q_SLOTS:
    // Items from the Blu-ray loader, on the model's thread while the loader waits.
    void onLoadedBDItems(int nLoadMode, XqBDItem *pBDItem, QList<XqVideoModelItem *> *pItems,
                         QString strBDPath, bool bFirst);
    // The end of a Blu-ray load whose disc does not read (or left its drive).
    void onBDLost(XqBDItem *pBDItem);

private:
    QPointer<XqBDItem> &bdNodeOfMode(int mode);
    bool isListedRow(XqVideoModelItem *item) const;
    // Deletes the node waiting outside the list and forgets the Blu-ray path and mode.
    void forgetBDNodes();

    QPointer<XqBDItem> m_bdPlaylistNode;
    QPointer<XqBDItem> m_bdStreamFileNode;
    QString m_bdPath;
    int m_bdLoadMode = -1;
    QPersistentModelIndex m_bdLoadProfileIndex;
    QPointer<XqLoadBDThread> m_bdLoader;
    // ---- end of Blu-ray loading --------------------------------------------------------
};
