// One output of a media row: the engine's output record filled from an output profile,
// a base name that is unique in the list, and the profile's file extension.
//
// The row (or merged or clip item) that owns the output is its owner; the output is a
// Qt child of that row and a tree child of the row's output container, which deletes it.
// Before a conversion the output prepares itself (prepareConvert): it settles what
// happens to an existing file of the same name, renames itself "%1(%2)" when asked or
// needed, writes the output file into its record and adds GPU encoder flags.
#pragma once

#include "xqvideomodelitem.h"

#include <MediaEngine>

#include <QModelIndex>
#include <QString>

class XqOutputNameIndex;

class XqMediaOutputItem : public XqVideoModelItem
{
    Q_OBJECT
public:
    XqMediaOutputItem(XqVideoModel *model, QObject *parent = nullptr);
    ~XqMediaOutputItem() override;

    // The base name made from name (cleanName, then fittedName); then the profile (the
    // given one, else the index's), without owner check and without message.
    void init(const QModelIndex &profileIndex, const QString &name,
              const XqProfileItem *profile = nullptr);
    void setMediaItem(XqVideoModelItem *owner) { m_owner = owner; }
    XqVideoModelItem *mediaItem() const { return m_owner; }
    // A new automatic name; kept away when the user has typed a name.
    bool setOutputName(const QString &name);
    bool copyFrom(const XqMediaOutputItem *other);
    // Makes the base name unique in the list (on the model's thread only).
    void makeNameUsable();

    QString baseName() const { return m_baseName; }
    QString extension() const { return m_extension; }
    QString profileParams() const { return m_profileParams; }
    int renameCounter() const { return m_renameCounter; }
    bool isUserRenamed() const { return m_userRenamed; }

    // The name without ? \ / : " | * < > and without control characters (a line
    // break in a source file's name, for instance).
    static QString cleanName(const QString &name);
    // The longest start of name that keeps a file name within the 255 bytes a file
    // system allows: name, the extension and room for a "(n)" that the list may add
    // to keep names unique. Cut before a whole character, never inside one.
    static QString fittedName(const QString &name, const QString &extension);

    QModelIndex profileIndex() override;
    bool setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                         bool skipOwnerCheck, bool quiet, QString &error) override;
    int outputCount(bool checkedOnly) const override;
    COOutput *output(int n, bool checkedOnly) override;
    QVariant data(const QString &key, int role) override;
    bool setData(const QString &key, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QString &key) override;
    bool checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const override;
    bool prepareConvert(const QString &outputFolder, QWidget *parent) override;
    ItemType itemType() override;

    // Whether a file is the input of any item in the model's list, at any depth (rows,
    // merged inputs, clip sources, sheet tracks, companion files).
    static bool isListedInput(XqVideoModel *model, const QString &path);

private:
    friend class XqOutputNameIndex;

    bool hasValidProfileIndex() const;
    // Tells the list's name index the current file name (on the model's thread only).
    void reindex();
    QString uniqueName(const QString &base) const;
    void announce(const char *key);
    void appendGpuFlags(const XqProfileItem *profile);

    COOutput m_output;
    QModelIndex m_profileIndex;
    QString m_baseName;
    QString m_extension;
    QString m_profileParams;
    XqVideoModelItem *m_owner = nullptr;
    int m_renameCounter = 0;
    bool m_userRenamed = false;
    // Where the name index holds this output, and under which name.
    XqOutputNameIndex *m_nameIndex = nullptr;
    QString m_indexedName;
};
