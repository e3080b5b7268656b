// The example host's DVD loading: "Add DVD Folder..." in the tool bar, and DVD folders
// among the paths the host is given (a folder holding VIDEO_TS is a DVD, not a folder of
// files).
//
// The host keeps the loading-mode answer as the library writes it ("DVD/ShowModeSel",
// "DVD/DVDLoadingMode") and passes it back at every load, and turns on the title and chapter
// pictures of its product unless its product.ini says otherwise.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class XqProfileBox;
class XqVideoModel;
class XqVideoView;
class QToolBar;
class QWidget;

class HostDvd : public QObject
{
    Q_OBJECT
public:
    HostDvd(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox, QWidget *window);

    void addActions(QToolBar *tools);
    static bool isDvdFolder(const QString &path);
    // Loads the DVD folders among paths and returns the other paths.
    QStringList loadDvdFolders(const QStringList &paths);
    bool loadFolder(const QString &folder);

public Q_SLOTS:
    void onAddDvdFolder();

private:
    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    XqProfileBox *m_profileBox = nullptr;
    QWidget *m_window = nullptr;
};
