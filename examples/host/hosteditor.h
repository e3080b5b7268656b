// The example host's editing: "Edit..." (in the tool bar, for the current row, and in a
// row's context menu) opens the library's extended edit panel in a window of its own,
// with Apply and Close (the library's edit dialog will take this window's place).
//
// The panel works on copies: Apply writes them into the item, Close (or moving to the
// previous or next item with the panel's buttons) asks first when there are unsaved
// changes. The window is modal; the list is not changed under it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class HostProperties;
class QDialog;
class QPushButton;
class QToolBar;
class QWidget;
class XqVideoEditorEx;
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
    // Screenshot mode: the edit window of the first row saves a picture of itself to file
    // once it shows, and closes. Returns whether the picture was written.
    bool editAndGrab(const QString &file);

public Q_SLOTS:
    void onEdit();

private:
    // Asks whether to save unsaved changes; false when the user cancels.
    bool settleChanges();
    void edit(XqVideoModelItem *item);

    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    QWidget *m_window = nullptr;
    QPointer<QDialog> m_dialog;
    XqVideoEditorEx *m_panel = nullptr;
    QPushButton *m_apply = nullptr;
    QString m_grabFile;
    bool m_grabbed = false;
};
