// The example host's editing: "Edit..." (in the tool bar, for the current row, and in a
// row's context menu) opens the library's edit dialog on that row, with the list's items
// beside the extended edit panel, so that several rows are edited in one session.
//
// The panel works on copies: Apply writes them into the item; switching to another item of
// the dialog's list (or with the panel's previous and next buttons) and closing ask first
// when there are unsaved changes. The dialog is modal; when it closes, the host's list
// moves to the row edited last.
#pragma once

#include <QObject>
#include <QString>

class HostProperties;
class QToolBar;
class QWidget;
class XqVideoModel;
class XqVideoModelItem;
class XqVideoView;

class HostEditor : public QObject
{
    Q_OBJECT
public:
    HostEditor(XqVideoModel *model, XqVideoView *view, QWidget *window);

    void addActions(QToolBar *tools);
    // "Edit..." in the rows' context menu, for the rows the panel can edit.
    void addMenuEntry(HostProperties *menu);
    // Screenshot mode: the edit dialog of the current (else the first) row saves a picture
    // of itself to file once it shows, and closes. Returns whether the picture was written.
    bool editAndGrab(const QString &file);

public Q_SLOTS:
    void onEdit();

private:
    void edit(XqVideoModelItem *item);

    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    QWidget *m_window = nullptr;
    QString m_grabFile;
    bool m_grabbed = false;
};
