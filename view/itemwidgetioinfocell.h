// The information part of a row ("ioinfo", "listIOInfoFrm" plus the level suffix): the
// source's name, resolution and length on the left ("listSrcInfoFrm"); the output's name
// with its in-place editor, resolution and duration on the right ("listTarInfoFrm"); and
// between them the source type, an arrow and the output type. The output name is edited
// in place ("listNameEdit", opened by the edit button "listEditBtn" shown while the mouse
// is over the row, by a double click on the name or by the item's edit request); the
// editor takes only characters an output name may hold; Enter or leaving it renames,
// Escape closes it and keeps the name. The editor is built when it is first needed
// (editing starts, or nameEditor() is asked for it): a list keeps a row widget for every
// row near the view, and few rows are ever renamed. The type pictures between source and
// output are painted by one widget (ItemWidgetTypeBadges). For a clip segment without a
// profile of its own (setNoProfile) the output part shows only the duration.
//
// A widget cell: the frame is the cell and owns every child widget; the row widget owns
// the frame.
#pragma once

#include "itemwidgetcell.h"

#include <QFrame>
#include <QVariant>

class CAutoScaleTextLabel;
class ItemWidgetTypeBadges;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

class ItemWidgetIOInfoCell : public QFrame, public ItemWidgetCell
{
    Q_OBJECT
public:
    explicit ItemWidgetIOInfoCell(QWidget *parent = nullptr);
    ~ItemWidgetIOInfoCell() override;

    QString name() const override { return QStringLiteral("ioinfo"); }
    void setItem(XqVideoModelItem *item) override;
    QWidget *widget() override { return this; }

    // Hides the output name, the output resolution and the type pictures.
    void setNoProfile();
    void updateOutputResolution();
    bool isEditorOpen() const { return editorOpen; }

    // The output name editor's pattern: up to 256 characters, none of ? \ / : " | * < >.
    static const char *const outputNamePattern;

    CAutoScaleTextLabel *sourceName() const { return sourceNameLabel; }
    QLabel *sourceResolution() const { return sourceResolutionLabel; }
    QLabel *sourceDuration() const { return sourceDurationLabel; }
    CAutoScaleTextLabel *targetName() const { return targetNameLabel; }
    // The output name editor, built on the first call.
    QLineEdit *nameEditor();
    QToolButton *editButton() const { return m_editButton; }
    QLabel *targetResolution() const { return targetResolutionLabel; }
    QLabel *targetDuration() const { return targetDurationLabel; }
    ItemWidgetTypeBadges *typeBadgesWidget() const { return typeBadges; }
    // Closes the output name editor without renaming (Escape does).
    void closeEditor();

public slots:
    void onVideoItemDataChanged(const char *key, int role, const QVariant &value);
    void onEditBtnClicked();
    void onEditFinished();
    void updateLanguage(const QString &language);

    // Asks for room for names of about 20 characters, not for the whole of long names:
    // the names elide, and a row's profile box should not give way to them.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Escape in the name editor.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QString itemText(const char *key, int role = Qt::DisplayRole) const;
    // The height of the name editor as it would be built now (measured once per look).
    int editorHeight();

    CAutoScaleTextLabel *sourceNameLabel = nullptr;
    QLabel *sourceResolutionLabel = nullptr;
    QLabel *sourceDurationLabel = nullptr;
    CAutoScaleTextLabel *targetNameLabel = nullptr;
    QLineEdit *m_editor = nullptr;
    QToolButton *m_editButton = nullptr;
    QLabel *targetResolutionLabel = nullptr;
    QLabel *targetDurationLabel = nullptr;
    ItemWidgetTypeBadges *typeBadges = nullptr;
    QFrame *m_sourceFrame = nullptr;
    QFrame *m_targetFrame = nullptr;
    QHBoxLayout *m_nameLayout = nullptr;
    bool editorOpen = false;
    bool m_noProfile = false;
    int level = 1;
};
