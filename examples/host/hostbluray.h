// The example host's Blu-ray loading: "Add Blu-ray Folder..." and the load mode (playlists or
// stream files) in the tool bar, and Blu-ray folders among the paths the host is given (a
// folder holding BDMV or BDAV is a disc, not a folder of files).
//
// The chosen mode is kept in the settings ("Bluray/LoadMode", 1 playlists, 0 stream files)
// and used by every load; choosing the other mode while a disc is listed shows that mode of the
// disc (read once, then kept by the model).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QToolBar;
class QWidget;
class XqProfileBox;
class XqVideoModel;
class XqVideoView;

class HostBluray : public QObject
{
    Q_OBJECT
public:
    HostBluray(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox, QWidget *window);

    void addActions(QToolBar *tools);
    static bool isBlurayFolder(const QString &path);
    // Loads the Blu-ray folders among paths and returns the other paths.
    QStringList loadBlurayFolders(const QStringList &paths);
    bool loadFolder(const QString &folder);
    // The load mode of the next load: 1 playlists, 0 stream files.
    int loadMode() const;

public Q_SLOTS:
    void onAddBlurayFolder();
    void onModeChosen(int comboIndex);

private:
    void showMode(int mode);

    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    XqProfileBox *m_profileBox = nullptr;
    QWidget *m_window = nullptr;
    QComboBox *m_mode = nullptr;
};
