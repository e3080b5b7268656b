// The example host's main window: the media list with its toolbar.
//
// It wires the library the way a host does: the profile model and the
// input-file filter go to the model, the model to the view and the view back
// to the model; the view's row triggers and drops are answered here.
#pragma once

#include <QMainWindow>
#include <QModelIndex>
#include <QStringList>

class XqProfileModel;
class XqFileInputFilter;
class XqVideoModel;
class XqVideoView;
class XqProfileBox;
class QLabel;
class HostBluray;
class HostDvd;
class HostPrepare;
class HostConvert;
class HostEditor;
class HostPlayer;
class HostClip;
class HostSimpleEditor;

class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow();
    ~HostWindow() override;

    XqVideoModel *model() const { return m_model; }
    HostPrepare *prepare() const { return m_prepare; }
    HostConvert *convert() const { return m_convert; }
    HostEditor *editor() const { return m_editor; }
    HostPlayer *player() const { return m_player; }
    HostClip *clip() const { return m_clip; }
    HostSimpleEditor *simpleEditor() const { return m_simpleEditor; }
    // Adds files, folders, DVD and Blu-ray folders with the profile chosen in the toolbar.
    void addPaths(const QStringList &paths);
    void expandAll();

private Q_SLOTS:
    void onAddFiles();
    void onAddFolder();
    void onRemove();
    void onMoveUp();
    void onMoveDown();
    void updateStatus();

private:
    // The profile chosen in the toolbar, else the library's default.
    QModelIndex profileForNewFiles() const;
    void moveCurrent(int (XqVideoModel::*move)(const QModelIndex &));

    XqProfileModel *m_profiles = nullptr;
    XqFileInputFilter *m_filter = nullptr;
    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    XqProfileBox *m_profileBox = nullptr;
    QLabel *m_status = nullptr;
    HostPrepare *m_prepare = nullptr;
    HostConvert *m_convert = nullptr;
    HostEditor *m_editor = nullptr;
    HostSimpleEditor *m_simpleEditor = nullptr;
    HostDvd *m_dvd = nullptr;
    HostPlayer *m_player = nullptr;
    HostClip *m_clip = nullptr;
    HostBluray *m_bluray = nullptr;
};
