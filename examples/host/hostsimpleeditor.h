// The example host's second edit entry: "Quick Edit..." (in the tool bar, for the current
// row, and in a row's context menu) places the library's simple edit panel in a dialog of
// the host's own, with Restore Defaults (the tab shown), Restore All, OK and Cancel.
//
// OK writes the panel's edits into the row (and, with the panel's "Apply to all" checked,
// gives every row the picture effects and the volume); Cancel, Escape and closing the
// dialog throw them away. The dialog is modal; the list is not changed under it.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

class HostProperties;
class QToolBar;
class QWidget;
class XqVideoModel;
class XqVideoView;

class HostSimpleEditor : public QObject
{
    Q_OBJECT
public:
    HostSimpleEditor(XqVideoModel *model, XqVideoView *view, QWidget *window);

    void addActions(QToolBar *tools);
    // "Quick Edit..." in the rows' context menu, for the rows the panel can edit.
    void addMenuEntry(HostProperties *menu);
    // Whether the panel edits this row: a row with a source of its own.
    bool canEdit(const QModelIndex &row) const;
    // Opens the dialog on the row; true when OK wrote the edits back.
    bool edit(const QPersistentModelIndex &row);
    // Screenshot mode: the dialog of the current (else the first) row saves a picture of
    // itself to file once it shows, and closes. Returns whether the picture was written.
    bool editAndGrab(const QString &file);

public Q_SLOTS:
    void onEdit();

private:
    XqVideoModel *m_model;
    XqVideoView *m_view;
    QWidget *m_window;
    QString m_grabFile;
    bool m_grabbed = false;
};
