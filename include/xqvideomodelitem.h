// Base class of every node of the media list: the model's virtual root, source rows,
// their input and output nodes, disc, title, chapter and sheet nodes, merged items,
// clips and their segments.
//
// An item belongs to one XqVideoModel (model()) and has a tree parent (parentItem(),
// set by the container that takes it in; not the QObject parent). Containers
// (XqVideoModelItemContainer) own their children. The item keeps the row widget that
// the row builder made for it through a guarded pointer: the view owns that widget and
// may delete it at any time, after which getItemWidget() answers null again. The view
// also lets go of the widgets of rows far from what it shows (takeItemWidget()); the row
// gets a new widget when it comes back into view.
//
// Column keys are exported statics. The model and the row cells compare the key
// pointer with these statics; the items' data()/setData()/flags() compare the text.
// Whoever announces a change therefore passes the static itself.
#pragma once

#include "xqvideoeditor_export.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class XqVideoModel;
class XqVideoModelItemContainer;
class XqProfileItem;
class XqCropHelper;
class XqWatermarkHelper;
class CIInput;
struct COOutput;
struct CI_AudioInfo;
struct CI_Subtitle;

class XQVIDEOEDITOR_EXPORT XqVideoModelItem : public QObject
{
    Q_OBJECT
public:
    enum ItemType {
        Type_ModelItem = 1,
        Type_MediaInput = 2,
        Type_MediaItem = 3,
        Type_DVDChapter = 4,
        Type_DVDTitle = 5,
        Type_VideoItem = 6,
        Type_MediaOutput = 7,
        Type_ModelItemContainer = 8,
        Type_DVDChapterItemContainer = 9,
        Type_DVDItem = 10,
        Type_MediaOutputItemContainer = 11,
        Type_MergedItem = 12,
        Type_BDItem = 13,
        Type_BDMediaItem = 14,
        Type_CUEItem = 15,
        Type_CUEMediaItem = 16,
        Type_TrimItem = 17,
        Type_TrimMediaItem = 18,
    };
    Q_ENUM(ItemType)

    enum ProcessState {
        State_Undef = 0,
        State_Prepare = 1,
        State_Process = 2,
        State_Paused = 3,
        State_Finish = 4,
        State_Error = 5,
    };
    Q_ENUM(ProcessState)

    enum PlayState { Play_Stopped = 0, Play_Playing = 1, Play_Paused = 2 };

    // Roles that travel only as change announcements on a key (never answered by data()).
    enum AnnouncementRole {
        ForceSubtitleEnabledRole = 33,
        ForceSubtitleCheckedRole = 34,
        SubtitleStreamRole = 35,
        EditRequestRole = 36,
    };

    // Column keys.
    static const char *const xqvideo_column_index;
    static const char *const xqvideo_column_name;
    static const char *const xqvideo_column_resolution;
    static const char *const xqvideo_column_duration;
    static const char *const xqvideo_column_trimmed_length;
    static const char *const xqvideo_column_profile;
    static const char *const xqvideo_column_status;
    static const char *const xqvideo_column_output;
    static const char *const xqvideo_column_estimated_size;
    static const char *const xqvideo_column_filepath;
    static const char *const xqvideo_column_operation;
    static const char *const xqvideo_column_3dflags;
    // The twelve keys in the order above followed by a null pointer: translation
    // sources of the column names and tool tips.
    static const char *const xqvideo_columnname_translate[13];
    static const char *const xqvideo_columntooltip_translate[13];
    // Translation contexts of the column names and tool tips.
    static const char *const xqvideo_columnname_context;
    static const char *const xqvideo_columntooltip_context;

    // Builds the row widget of an item. The row builder registers itself here; without
    // a registered builder generateWidget() builds nothing.
    using WidgetFactory = QWidget *(*)(XqVideoModelItem *item);
    static void setWidgetFactory(WidgetFactory factory);
    static WidgetFactory widgetFactory();

    XqVideoModelItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqVideoModelItem() override;

    XqVideoModel *model() const { return m_model; }
    void setModel(XqVideoModel *model) { m_model = model; }
    XqVideoModelItem *parentItem() const { return m_parentItem; }
    void setParentItem(XqVideoModelItem *parent) { m_parentItem = parent; }

    // The row widget, or null when none was built or the view deleted it.
    QWidget *getItemWidget() const { return m_rowWidget.data(); }
    // Builds the row widget when there is none (or the view deleted it) and keeps it.
    QWidget *generateWidget();
    // Forgets the row widget and returns it (null when there is none): the view, which
    // owns it, deletes it, and the next generateWidget() builds a new one.
    QWidget *takeItemWidget();

    // Asks the row widget to start editing the key's cell.
    void edit(const char *key);
    // Tells the row widget that the key's data changed.
    void shouldEmitDataChanged(const char *key, int role, const QVariant &value);
    void isForceSubtitle(bool *enabled, bool *checked) const;
    void setForceSubtitle(bool enabled, bool checked);
    void setNoSubtitleSel();
    // Asks the row's check-box cell for its top coordinate (written into top).
    void getCheckBoxTop(int &top);

    // Child rows (containers and the items with child rows override these).
    virtual int itemCount() const;
    virtual XqVideoModelItem *item(int row) const;
    virtual int itemIndex(const XqVideoModelItem *child) const;
    virtual void setItemIndex(XqVideoModelItem *child, int row);
    virtual void onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state);
    virtual void appendItem(const QList<XqVideoModelItem *> &items);
    virtual void appendItem(XqVideoModelItem *item);
    virtual void insertItem(int row, const QList<XqVideoModelItem *> &items);
    virtual void insertItem(int row, XqVideoModelItem *item);
    virtual void removeItem(XqVideoModelItem *item);
    virtual void removeItem(int row);
    virtual void removeAll(bool deleteItems);

    virtual ItemType itemType();
    virtual bool isAllInput3DSource() const;
    // Row in the tree parent, -1 without a parent.
    virtual int index() const;
    virtual void setIndex(int row);
    virtual Qt::CheckState checkState();
    virtual void setCheckState(Qt::CheckState state);
    virtual QString name();
    virtual void setName(const QString &name);
    virtual bool isDecorationThumbnailValid() const;
    virtual QImage decorationThumbnail();
    virtual void setDecorationThumbnail(const QImage &image);
    virtual void setDecorationThumbnailByFile(const QString &path);
    virtual QImage thumbnail();
    virtual void setThumbnail(const QImage &image);
    virtual void setThumbnailByFile(const QString &path);

    virtual QModelIndex profileIndex();
    // pickTracks: an accepted multichannel profile also selects the matching audio
    // track; showMessage: a refusal is also shown in a message box.
    virtual bool checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                                      QString &error);
    // quiet: a refusal is only written into error, never shown in a message box.
    virtual bool setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                 bool skipOwnerCheck, bool quiet, QString &error);
    virtual CIInput *input();
    virtual XqCropHelper *xqCropHelper();
    virtual XqWatermarkHelper *xqWatermarkHelper();
    virtual bool updateInputData(const CIInput *source, const XqCropHelper *crop,
                                 const XqWatermarkHelper *mark);
    virtual void onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark);
    // Writes up to capacity input records into inputs; returns the number written.
    virtual int inputList(const CIInput **inputs, int capacity);
    virtual int outputCount(bool checkedOnly) const;
    virtual COOutput *output(int n, bool checkedOnly);
    // The owner's check before one of its outputs takes profile; quiet as for
    // setProfileIndex.
    virtual bool onPrevOutputItemChanged(XqVideoModelItem *outputItem, const XqProfileItem *profile,
                                         bool pickTracks, bool quiet, QString &error);
    virtual int getKeepOriginalFrameRateValue();
    virtual void saveSnapshotPicture(QImage image, bool asThumbnail);
    virtual ProcessState processState() const;
    virtual void setProcessState(ProcessState state);
    virtual int processPercentage() const;
    virtual void setProcessPercentage(int percentage);
    virtual PlayState playState();
    virtual void setPlayState(PlayState state);
    virtual bool setAudioTrack(int stream);
    virtual bool setSubtitleTrack(int stream);
    virtual QVariant data(const QString &key, int role) = 0;
    virtual bool setData(const QString &key, const QVariant &value, int role) = 0;
    virtual Qt::ItemFlags flags(const QString &key) = 0;
    virtual void getAudioInputsEx(QMap<int, CI_AudioInfo> **audios);
    virtual void getSubtitleEx(QMap<int, CI_Subtitle> **subtitles);
    virtual bool isContainDVDItem();
    virtual bool isContainBDItem();
    virtual bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const;
    virtual bool isConvertExecutable(QString &error, QString outputFolder);
    virtual bool prepareConvert(const QString &outputFolder, QWidget *parent);
    virtual double calcConvertTime(bool estimate);

public slots:
    // A cell changed the key's data: turned into setData() with the key's text.
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);

signals:
    void videoItemDataChanged(const char *key, int role, const QVariant &value);
    void needCheckBoxChildWidgetTop(int &top);

protected:
    // Row announcements to the model. They do nothing for an item outside the model's
    // tree and when called from a thread other than the model's.
    void modelBeginInsertRows(XqVideoModelItem *item, int first, int last);
    void modelEndInsertRows();
    void modelBeginRemoveRows(XqVideoModelItem *item, int first, int last);
    void modelEndRemoveRows();
    bool modelBeginMoveRows(XqVideoModelItem *item, int first, int last,
                            XqVideoModelItem *destination, int destinationRow);
    void modelEndMoveRows();

private:
    friend class XqVideoModelItemContainer;

    XqVideoModel *m_model = nullptr;
    XqVideoModelItem *m_parentItem = nullptr;
    // Kept by the container whose list holds the item: that container, how many times it
    // holds it, and the row where the item last was. The row is checked against the list
    // before it is trusted, so a row found once is found again at once (QStandardItem
    // keeps its row the same way).
    XqVideoModelItemContainer *m_listedIn = nullptr;
    int m_listedCount = 0;
    mutable int m_rowHint = -1;
    Qt::CheckState m_checkState = Qt::Checked;
    QString m_name;
    QImage m_thumbnail;
    QImage m_decorationThumbnail;
    PlayState m_playState = Play_Stopped;
    QPointer<QWidget> m_rowWidget;
    bool m_forceSubtitleChecked = false;
    bool m_forceSubtitleEnabled = false;
};
