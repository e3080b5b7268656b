// The example host's list editing and conversion preparation: Merge, Apply to All and
// Convert in the tool bar.
//
// Convert asks the model the three questions a host asks before a run (anything to
// convert, every item convertible, codec packages present), then has the model prepare
// the list of work in the output folder and hands it on (prepared(); HostConvert runs
// it). The output folder the user chooses is kept in the host's settings.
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
    // For this session (the command line's folder); the user's choice is also kept.
    void setOutputFolder(const QString &folder);
    void setConvertEnabled(bool enabled);

public Q_SLOTS:
    void onMerge();
    void onApplyToAll();
    void onChooseOutputFolder();
    void onConvert();

Q_SIGNALS:
    // The items to convert, prepared in the output folder, and the estimated seconds.
    void prepared(const QList<QModelIndex> &list, double seconds);

private:
    XqVideoModel *m_model = nullptr;
    XqVideoView *m_view = nullptr;
    XqProfileBox *m_profileBox = nullptr;
    QWidget *m_window = nullptr;
    QString m_outputFolder;
    QAction *m_folderAction = nullptr;
    QAction *m_convertAction = nullptr;
};
