// The example host's list editing and conversion preparation: Merge, Apply to All and
// Convert in the tool bar.
//
// Convert asks the model the three questions a host asks before a run (anything to
// convert, every item convertible, codec packages present), then has the model prepare
// the list of work and shows the prepared output files with the estimated time. The run
// itself is not started: the conversion manager will take the prepared list.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>

class XqProfileBox;
class XqVideoModel;
class XqVideoView;
class QAction;
class QToolBar;
class QWidget;

class HostPrepare : public QObject
{
    Q_OBJECT
public:
    HostPrepare(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox, QWidget *window);

    void addActions(QToolBar *tools);
    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &folder);
    // Screenshot mode: the prepared-outputs dialog saves a picture of itself to file and
    // closes as soon as it shows. Returns whether the picture was written.
    bool convertAndGrab(const QString &file);

public Q_SLOTS:
    void onMerge();
    void onApplyToAll();
    void onChooseOutputFolder();
    void onConvert();

private:
    void showPrepared(const QList<QModelIndex> &list, double seconds);

    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    XqProfileBox *m_profileBox = nullptr;
    QWidget *m_window = nullptr;
    QString m_outputFolder;
    QAction *m_folderAction = nullptr;
    QString m_grabFile;
    bool m_grabbed = false;
};
