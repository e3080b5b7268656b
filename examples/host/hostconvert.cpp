/*
 * Runs conversions of list rows in a window with a job table, a total bar and pause, continue and
 * cancel buttons. The work is done by an XqVideoConverterManger created anew for each run; the
 * table lines keep pointers to its records, and a 250 ms timer calls refresh() to copy their state
 * into the window. start() opens a run, and refresh() closes it when the manager reports that it
 * has finished. runningChanged tells listeners of both. convertAndGrab() drives a whole run from a
 * nested event loop and saves pictures of the window.
 */
#include "hostconvert.h"

#include <XqVideoEditor>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QThread>
#include <QVBoxLayout>

namespace {
const QString kParallelKey = QStringLiteral("Host/parallelJobs");
enum Column { NameColumn, OutputColumn, StateColumn, ProgressColumn, ColumnCount };
// Per job line: the manager's record, the item's output files, the job's percent.
constexpr int RecordRole = Qt::UserRole + 1;
// The record and the file list sit on the item in NameColumn; refresh() puts the percent on the
// one in ProgressColumn, where the delegate reads it.
constexpr int FilesRole = Qt::UserRole + 2;
constexpr int PercentRole = Qt::UserRole + 3;

// Formats whole seconds as hours, minutes and seconds, dropping the fraction: 3725.8 becomes 3725,
// which gives 1, 62 % 60 = 2 and 5, so "01:02:05".
QString timeText(double seconds)
{
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The words are translated in HostConvert's context, as this is a free function. A state not
// listed gives an empty text.
QString stateText(int state)
{
    switch (state) {
    case Convert_Waiting:
        return HostConvert::tr("Waiting");
    case Convert_Converting:
        return HostConvert::tr("Converting");
    case Convert_Paused:
        return HostConvert::tr("Paused");
    case Convert_Succeeded:
        return HostConvert::tr("Done");
    case Convert_Canceled:
        return HostConvert::tr("Canceled");
    case Convert_Failed:
        return HostConvert::tr("Failed");
    }
    return QString();
}

QString plainFile(const COOutput *output)
{
    QString file = output ? output->fileName() : QString();
    // Drops the six characters of the prefix, so "ufile:C:/out/a.mp4" becomes "C:/out/a.mp4"
    // before the separators are made native. A null output gives an empty name.
    if (file.startsWith(QLatin1String("ufile:")))
        file.remove(0, 6);
    return QDir::toNativeSeparators(file);
}

// The pointer is stored untyped, so the cast must match what start() put in. A line without that
// data yields null. The record comes from the manager, so the pointer is good for that manager's
// run only.
VideoConverterManger *recordOf(const QStandardItem *line)
{
    return static_cast<VideoConverterManger *>(line->data(RecordRole).value<void *>());
}

// The progress column: a bar with the job's percent.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class gets an empty index so that it draws just the cell's background and
        // selection, with no text under the bar.
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(3, 3, -3, -3);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = index.data(PercentRole).toInt();
        bar.text = QStringLiteral("%1 %").arg(bar.progress);
        bar.textVisible = true;
        // Styles read the bar's orientation from this flag; without it a current style may draw it
        // vertical.
        bar.state = option.state | QStyle::State_Horizontal;
        QWidget *widget = const_cast<QWidget *>(option.widget);
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    }
};

// Closing it during a run asks first.
class ConversionDialog : public QDialog
{
public:
    ConversionDialog(QWidget *parent, std::function<bool()> mayClose)
        : QDialog(parent)
        , m_mayClose(std::move(mayClose))
    { }

    // Escape and the Close button come through here, while the window's own close button comes
    // through closeEvent(), so both ask m_mayClose.
    void reject() override
    {
        if (m_mayClose())
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_mayClose())
            QDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    std::function<bool()> m_mayClose;
};
} // namespace

HostConvert::HostConvert(XqVideoModel *model, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &HostConvert::refresh);
    buildDialog();
}

HostConvert::~HostConvert() = default;

// Builds the window once, for the lifetime of this object. No manager exists yet, which is why the
// handlers connected here test m_manager before using it.
void HostConvert::buildDialog()
{
    // With no run going the window closes unasked; during a run it closes only if the user agrees
    // to cancel.
    auto *dialog = new ConversionDialog(m_window, [this] { return !m_running || askToCancel(); });
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("HostConversionDialog"));
    dialog->setWindowTitle(tr("Conversion"));
    dialog->resize(980, 360);
    auto *layout = new QHBoxLayout(dialog);

    // The page of the chosen job; the manager of each run goes in here.
    m_pageHolder = new QWidget(dialog);
    m_pageHolder->setObjectName(QStringLiteral("jobPage"));
    m_pageHolder->setFixedSize(402, 302);
    auto *pageLayout = new QVBoxLayout(m_pageHolder);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageHolder, 0, Qt::AlignTop);

    auto *side = new QVBoxLayout;
    layout->addLayout(side, 1);
    m_table = new XqConvertTableView(dialog);
    m_table->setObjectName(QStringLiteral("jobTable"));
    m_jobs.setColumnCount(ColumnCount);
    m_jobs.setHorizontalHeaderLabels({tr("Item"), tr("Output"), tr("State"), tr("Progress")});
    m_table->setModel(&m_jobs);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->setItemDelegateForColumn(ProgressColumn, new ProgressDelegate(m_table));
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(OutputColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(StateColumn, QHeaderView::ResizeToContents);
    header->resizeSection(ProgressColumn, 120);
    connect(m_table, &XqConvertTableView::selectedItemsChanged, this, [this](int row) {
        QStandardItem *line = m_jobs.item(row, NameColumn);
        // Selecting a line brings up the page of its job, found by the record's own index and not
        // the table row: start() may skip list entries, so the two can differ.
        if (m_manager && line && recordOf(line))
            m_manager->setCurrentManger(recordOf(line)->index);
    });
    side->addWidget(m_table, 1);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(tr("Total:"), dialog));
    m_total = new QProgressBar(dialog);
    m_total->setObjectName(QStringLiteral("totalProgress"));
    m_total->setRange(0, 100);
    totalRow->addWidget(m_total, 1);
    side->addLayout(totalRow);
    m_summary = new QLabel(dialog);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    side->addWidget(m_summary);

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("Jobs at once:"), dialog));
    m_parallel = new QSpinBox(dialog);
    m_parallel->setObjectName(QStringLiteral("parallelJobs"));
    const int processors = qMax(1, QThread::idealThreadCount());
    // At least 4 jobs can be chosen on any machine: with 2 processors the range is 1 to 4, with 16
    // it is 1 to 16. The first default is 2, or 1 on a single processor.
    m_parallel->setRange(1, qMax(4, processors));
    // Set before the signal is connected, so reading the setting does not write it back.
    m_parallel->setValue(
        BqSettings::instance()->applicationParam(kParallelKey, qMin(2, processors)).toInt());
    connect(m_parallel, qOverload<int>(&QSpinBox::valueChanged), this, [this](int count) {
        BqSettings::instance()->setApplicationParam(kParallelKey, count);
        if (m_manager) {
            // A higher limit starts waiting jobs at once; a lower one lets running jobs end.
            m_manager->setMaxConverterCount(count);
            m_manager->onStartConvert();
        }
    });
    controls->addWidget(m_parallel);
    controls->addStretch(1);
    m_pause = new QPushButton(tr("Pause"), dialog);
    m_continue = new QPushButton(tr("Continue"), dialog);
    m_cancel = new QPushButton(tr("Cancel"), dialog);
    auto *close = new QPushButton(tr("Close"), dialog);
    m_pause->setObjectName(QStringLiteral("pauseButton"));
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_pause, &QPushButton::clicked, this, &HostConvert::pause);
    connect(m_continue, &QPushButton::clicked, this, &HostConvert::resume);
    connect(m_cancel, &QPushButton::clicked, this, &HostConvert::cancel);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    for (QPushButton *button : {m_pause, m_continue, m_cancel, close})
        controls->addWidget(button);
    side->addLayout(controls);
}

int HostConvert::parallelJobs() const
{
    return m_parallel->value();
}

// The spin box clamps the count to its range, and the manager gets the clamped value: with 8
// processors, 20 becomes 8.
void HostConvert::setParallelJobs(int count)
{
    // For this session only: the setting keeps what the user chooses in the window.
    const QSignalBlocker quiet(m_parallel);
    m_parallel->setValue(count);
    if (m_manager)
        m_manager->setMaxConverterCount(m_parallel->value());
}

// Refuses a second run while one is going, and an empty list. Otherwise it builds a new manager,
// gives it model, limit and list, and then makes one table line per record before the conversion
// starts.
bool HostConvert::start(const QList<QModelIndex> &list, double estimatedSeconds)
{
    if (m_running || list.isEmpty())
        return false;
    // A manager serves one run: the last run's goes with its pages.
    delete m_manager;
    m_jobs.removeRows(0, m_jobs.rowCount());
    m_manager = new XqVideoConverterManger(m_pageHolder);
    m_pageHolder->layout()->addWidget(m_manager);
    m_manager->setVideoModel(m_model);
    m_manager->setMaxConverterCount(parallelJobs());
    m_manager->setConvertItemsList(list);
    for (const QModelIndex &index : list) {
        VideoConverterManger *record = m_manager->getManger(index);
        XqVideoModelItem *item = m_model->itemByModelIndex(index);
        // Entries without a record or an item get no line. Lines therefore always have a record,
        // and refresh() and results() rely on that when they use it unchecked.
        if (!record || !item)
            continue;
        QStringList files;
        for (int n = 0; n < item->outputCount(true); ++n)
            files << plainFile(item->output(n, true));
        auto *name = new QStandardItem(
            item->data(QLatin1String(XqVideoModelItem::xqvideo_column_name), Qt::DisplayRole)
                .toString());
        name->setData(QVariant::fromValue<void *>(record), RecordRole);
        name->setData(files, FilesRole);
        // All four cells are created here because refresh() writes to them without testing whether
        // they exist.
        m_jobs.appendRow({name, new QStandardItem, new QStandardItem, new QStandardItem});
    }
    m_estimate = estimatedSeconds;
    m_running = true;
    m_paused = false;
    m_manager->startConvert();
    m_table->selectRow(0);
    // Sent before refresh(), which may already find the run finished and send false. Listeners
    // such as convertAndGrab() need the true first.
    emit runningChanged(true);
    refresh();
    m_dialog->show();
    m_dialog->raise();
    m_poll.start();
    return true;
}

// Only m_paused tells refresh() which of the two buttons to offer, so it is set before the
// refresh. Neither this nor resume() does anything outside a run.
void HostConvert::pause()
{
    if (!m_manager || !m_running)
        return;
    m_manager->pauseConvert();
    m_paused = true;
    refresh();
}

void HostConvert::resume()
{
    if (!m_manager || !m_running)
        return;
    m_manager->continueConvert();
    m_paused = false;
    refresh();
}

// Asks the manager to cancel but leaves m_running alone; refresh() clears it once the manager
// reports the end, here or on a later tick of the timer.
void HostConvert::cancel()
{
    if (!m_manager || !m_running)
        return;
    m_manager->cancleConvert();
    refresh();
}

// No is the default button, so a stray Enter keeps the run. If the run ends while the question is
// open, cancel() does nothing and a Yes still lets the window close.
bool HostConvert::askToCancel()
{
    const auto answer = BqMessageBox::question(m_dialog, tr("Conversion"),
                                               tr("Cancel the conversion that is running?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    cancel();
    return true;
}

// Copies the records' state into the table, the total bar, the summary and the buttons, and
// detects the end of the run. It reads and never steers the jobs, so it can be called at any time;
// without a manager it returns.
void HostConvert::refresh()
{
    if (!m_manager)
        return;
    double total = 0;
    double done = 0;
    int ended[3] = {0, 0, 0}; // done, failed, cancelled
    for (int row = 0; row < m_jobs.rowCount(); ++row) {
        QStandardItem *line = m_jobs.item(row, NameColumn);
        const VideoConverterManger *record = recordOf(line);
        const QStringList files = line->data(FilesRole).toStringList();
        // An item without files still counts as one output, and a length below 1 counts as 1, so
        // each job has some weight in the total.
        const int outputs = qMax(1, int(files.size()));
        const bool final = record->state == Convert_Succeeded || record->state == Convert_Failed
            || record->state == Convert_Canceled;
        // The library holds a job at 99 % until it ends; a finished job shows 100 %.
        const int percent = record->state == Convert_Succeeded ? 100 : record->percent;
        const double length = qMax(1.0, record->converter->getm_nConvertLength());
        total += length * outputs;
        // A job weighs its length once per output. With length 100, two outputs, the second
        // (outputNumber 1) at 50 %, it adds 100 * 1.5 = 150 of 200, or 75 %. Failed and cancelled
        // jobs count in full, or they would hold the bar back for good.
        done += final ? length * outputs : length * (record->outputNumber + percent / 100.0);
        if (record->state == Convert_Succeeded)
            ++ended[0];
        else if (record->state == Convert_Failed)
            ++ended[1];
        else if (record->state == Convert_Canceled)
            ++ended[2];

        // The file's name; its folder is in the tool tip.
        QString output = QFileInfo(files.value(record->outputNumber)).fileName();
        if (outputs > 1)
            output += tr(" (%1 of %2)").arg(record->outputNumber + 1).arg(outputs);
        m_jobs.item(row, OutputColumn)->setText(output);
        m_jobs.item(row, OutputColumn)->setToolTip(files.join(QLatin1Char('\n')));
        QStandardItem *state = m_jobs.item(row, StateColumn);
        state->setText(stateText(record->state));
        state->setToolTip(record->errorText);
        state->setForeground(record->state == Convert_Failed ? QBrush(Qt::red) : QBrush());
        m_jobs.item(row, ProgressColumn)->setData(percent, PercentRole);
    }
    // The test avoids a division by zero when the table is empty.
    m_total->setValue(total > 0 ? int(done * 100 / total) : 0);

    const bool finished = m_manager->isConvertFinished();
    if (finished) {
        const QStandardItem *first = m_jobs.item(0, NameColumn);
        // The folder named in the summary is that of the first line's first file.
        const QString folder = first
            ? QFileInfo(first->data(FilesRole).toStringList().value(0)).absolutePath()
            : QString();
        m_summary->setText(tr("Finished: %1 converted, %2 failed, %3 canceled, in %4.")
                               .arg(ended[0])
                               .arg(ended[1])
                               .arg(ended[2])
                               .arg(QDir::toNativeSeparators(folder)));
    } else {
        m_summary->setText(tr("%1 of %2 job(s) ended%3. Estimated time of the run: %4.")
                               .arg(ended[0] + ended[1] + ended[2])
                               .arg(m_jobs.rowCount())
                               .arg(m_paused ? tr(", paused") : QString())
                               .arg(timeText(m_estimate)));
    }
    m_pause->setEnabled(!finished && !m_paused);
    m_continue->setEnabled(!finished && m_paused);
    m_cancel->setEnabled(!finished);
    // The m_running test makes the end be reported once, even if refresh() is called again after
    // it. The flag and the timer are settled before the signal, so a listener already finds the
    // run over.
    if (finished && m_running) {
        m_running = false;
        m_poll.stop();
        emit runningChanged(false);
    }
}

// Gives a line of text per job, such as "Intro" Done: followed by its files joined with "; ", or
// the state and error text of a job that did not succeed. The lines last until the next start(),
// so this also works after the run.
QStringList HostConvert::results() const
{
    QStringList lines;
    for (int row = 0; row < m_jobs.rowCount(); ++row) {
        const QStandardItem *line = m_jobs.item(row, NameColumn);
        const VideoConverterManger *record = recordOf(line);
        QString text = QStringLiteral("\"%1\" %2").arg(line->text(), stateText(record->state));
        if (record->state == Convert_Succeeded)
            text += QStringLiteral(": ")
                + line->data(FilesRole).toStringList().join(QStringLiteral("; "));
        else if (!record->errorText.isEmpty())
            text += QStringLiteral(": ") + record->errorText;
        lines << text;
    }
    return lines;
}

// Starts a run through pressConvert, waits for its end or the timeout, and saves the window to
// file, plus one picture taken during the run. False means that no run started, the time ran out
// or the final picture could not be saved.
bool HostConvert::convertAndGrab(const std::function<void()> &pressConvert, const QString &file,
                                 int timeoutSeconds, bool *runningPicture)
{
    // The second picture goes beside the first: "shots/run.png" gives "shots/run-running.png".
    const QFileInfo info(file);
    const QString runningFile = info.path() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral("-running.") + info.suffix();
    bool started = false;
    bool timedOut = false;
    bool runningShot = false;
    QEventLoop wait;
    // started remembers that a run began, since by the time the loop ends m_running is false
    // again.
    auto connection = connect(this, &HostConvert::runningChanged, &wait, [&](bool running) {
        started = started || running;
        if (!running)
            wait.quit();
    });
    // A picture once a job shows progress.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (runningShot || !m_running || !m_manager)
            return;
        for (int row = 0; row < m_jobs.rowCount(); ++row) {
            const VideoConverterManger *record = recordOf(m_jobs.item(row, NameColumn));
            // Needs a converting job above 0 %, so the picture shows a bar that has moved. A
            // failed save leaves runningShot false and the next tick tries again.
            if (record->state == Convert_Converting && record->percent > 0) {
                refresh();
                runningShot = m_dialog->grab().save(runningFile, "PNG");
                return;
            }
        }
    });
    watch.start(50);
    // Bound to the local loop, so if the run ends first the pending call goes away with it and
    // cannot touch locals that no longer exist.
    QTimer::singleShot(timeoutSeconds * 1000, &wait, [&] {
        timedOut = true;
        // Nobody answers a question in this mode.
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        // A message box runs its own event loop inside this one, so quitting takes effect only
        // after the box has been closed.
        wait.quit();
    });
    // Runs pressConvert from inside the loop: a run that ends at once calls quit(), which would be
    // lost if exec() had not begun yet. When nothing started, the loop is left immediately and not
    // at the timeout.
    QTimer::singleShot(0, this, [&] {
        pressConvert();
        if (!started)
            wait.quit();
    });
    wait.exec();
    watch.stop();
    disconnect(connection);
    if (!started)
        return false;
    // Brings the window to the final state, and the events processed after it let the repaint
    // happen before the picture is taken.
    refresh();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (runningPicture)
        *runningPicture = runningShot;
    // The picture is saved first and the timeout judged after, so a run that took too long still
    // leaves a picture of how far it got.
    return m_dialog->grab().save(file, "PNG") && !timedOut;
}
