// The example host's conversion run: the list that Convert prepared goes through the
// library's conversion manager, in a window of its own.
//
// The window shows the page of the chosen job (its status picture), one line per job
// with its state and a progress bar, the total progress, Pause, Continue and Cancel, and
// the number of jobs that run at once (kept in the host's settings; a change applies at
// once). The manager has no signals, so the window reads it four times a second. One run
// at a time; closing the window during a run asks whether to cancel it.
#pragma once

#include <xqvideoconvertermanger.h>

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <QTimer>
#include <functional>

class XqConvertTableView;
class XqVideoModel;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

class HostConvert : public QObject
{
    Q_OBJECT
public:
    HostConvert(XqVideoModel *model, QWidget *window);
    ~HostConvert() override;

    // Starts a run of the prepared items; false while a run is going on.
    bool start(const QList<QModelIndex> &list, double estimatedSeconds);
    bool isRunning() const { return m_running; }
    QDialog *dialog() const { return m_dialog; }
    XqVideoConverterManger *manager() const { return m_manager; }
    int parallelJobs() const;
    void setParallelJobs(int count);
    // One line per job of the last run: its state, its output files and why it failed.
    QStringList results() const;

    // Headless mode: presses Convert, writes a picture of the conversion window to file
    // with "-running" before the extension once a job shows progress (runningPicture says
    // whether it was), and to file itself when the run is over. True when a run started,
    // ended within timeoutSeconds and its picture was written.
    bool convertAndGrab(const std::function<void()> &pressConvert, const QString &file,
                        int timeoutSeconds, bool *runningPicture = nullptr);

public Q_SLOTS:
    void pause();
    void resume();
    void cancel();

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void buildDialog();
    void refresh();
    bool askToCancel();

    XqVideoModel *m_model = nullptr;
    QWidget *m_window = nullptr;
    QDialog *m_dialog = nullptr;
    QWidget *m_pageHolder = nullptr;
    XqConvertTableView *m_table = nullptr;
    QStandardItemModel m_jobs;
    QProgressBar *m_total = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_cancel = nullptr;
    QSpinBox *m_parallel = nullptr;
    QPointer<XqVideoConverterManger> m_manager;
    QList<QPersistentModelIndex> m_list;
    QTimer m_poll;
    double m_estimate = 0;
    bool m_running = false;
    bool m_paused = false;
};
