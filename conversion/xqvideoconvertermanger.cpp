/*
 * Runs a set of conversion jobs, one stacked page per job, and answers queries about them by model
 * index. makeRecord builds a page with its converter, a record that holds the job's state, and a
 * runner through which the record drives the converter. Start, pause, resume and cancel go to the
 * scheduler, which works on the records. The converter's signals come back to the slots here,
 * which find the entry by sender and pass the event to its record. When a record reports a change,
 * refresh copies its values into the entry's fields, which getManger hands out.
 */
#include "xqvideoconvertermanger.h"

#include "ui_xqvideoconvertermanger.h"
#include "xqconvertrecord.h"
#include "xqconvertscheduler.h"
#include "xqtextexport.h"
#include "xqvideoconverter.h"
#include "xqvideoconverterpagewidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <MediaEngine>

// Held by unique_ptr in m_entries, so its address stays the same while the list grows. The lambda
// on the record's changed signal, m_current and the pointers from getManger rely on that.
struct XqVideoConverterManger::Entry
{
    VideoConverterManger fields;
    std::unique_ptr<XqConvertRecord> record;
};

XqVideoConverterManger::XqVideoConverterManger(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::XqVideoConverterManger)
    , m_scheduler(std::make_unique<XqConvertScheduler>())
{
    ui->setupUi(this);
    // The stack holds the job pages only, in record order.
    while (ui->stackedWidget->count() > 0) {
        // Index 0 is right in each round because the remaining pages move up. removeWidget only
        // takes the page out of the stack, so it has to be deleted separately.
        QWidget *placeholder = ui->stackedWidget->widget(0);
        ui->stackedWidget->removeWidget(placeholder);
        delete placeholder;
    }
}

XqVideoConverterManger::~XqVideoConverterManger()
{
    // The records go first, so that nothing the pages do while they are deleted reaches
    // them; each page takes its job widget, and that its job, with it.
    m_scheduler.reset();
    // The scheduler was given raw pointers to these records, so it is reset before they are
    // deleted.
    m_entries.clear();
    delete ui;
}

// Has to come before setConvertItemsList: without a model no index resolves to an item, and no job
// is made.
void XqVideoConverterManger::setVideoModel(XqVideoModel *model)
{
    m_model = model;
}

void XqVideoConverterManger::setMaxConverterCount(int count)
{
    m_scheduler->setLimit(count);
}

// Reaches a converter only in makeRecord, so it must be set before the items; jobs that exist
// already keep the mask they were made with.
void XqVideoConverterManger::setCPUAffinity(int mask)
{
    m_cpuAffinity = mask;
}

void XqVideoConverterManger::setOnlyConvertGet()
{
    m_onlyConvertGet = true;
}

// Makes a job for each index that resolves to a valid item and skips the others, so three indexes
// with one invalid item give 2 on an empty stack. Existing jobs stay, and the returned count
// includes them.
int XqVideoConverterManger::setConvertItemsList(QList<QModelIndex> list)
{
    m_list = list;
    for (const QModelIndex &index : std::as_const(list)) {
        XqVideoModelItem *item = m_model ? m_model->itemByModelIndex(index) : nullptr;
        if (item && m_model->isItemValid(item))
            makeRecord(index, item);
    }
    if (!m_entries.empty())
        setCurrentManger(m_entries.front()->fields.index);
    return ui->stackedWidget->count();
}

// A merge is a single job without a model index; the invalid index makes makeRecord bind the
// converter to the item itself.
int XqVideoConverterManger::setConvertMergeItem(XqVideoModelItem *item)
{
    if (!item)
        return 0;
    makeRecord(QModelIndex(), item);
    m_mergeItem = item;
    // Set before setCurrentManger, because entryOf accepts an invalid index only in merge mode.
    m_mergeMode = true;
    setCurrentManger(m_entries.front()->fields.index);
    return ui->stackedWidget->count();
}

void XqVideoConverterManger::makeRecord(const QModelIndex &index, XqVideoModelItem *item)
{
    auto entry = std::make_unique<Entry>();
    Entry *e = entry.get();
    e->fields.index = index;
    auto *page = new XqVideoConverterPageWidget;
    XqVideoConverter *converter = page->converter();
    // Binds output 0 so that the page has something to show; the runner binds again to the output
    // it is asked to start.
    if (index.isValid())
        converter->setCurrentItem(index, 0);
    else
        converter->setMergeItem(item, 0);
    converter->setCPUAffinity(m_cpuAffinity);
    connect(converter, &XqVideoConverter::gotOutputLog, this,
            &XqVideoConverterManger::onGotOutputLog);
    connect(converter, &XqVideoConverter::convertStarted, this,
            &XqVideoConverterManger::onItemConvertStarted);
    connect(converter, &XqVideoConverter::convertPaused, this,
            &XqVideoConverterManger::onItemConvertPaused);
    connect(converter, &XqVideoConverter::convertStopped, this,
            &XqVideoConverterManger::onItemConvertStopped);
    connect(converter, &XqVideoConverter::progressChanged, this,
            &XqVideoConverterManger::onProgressChanged);
    e->fields.converter = converter;
    e->fields.page = page;
    const COOutput *first = item->output(0, true);
    converter->showAudioPriview(first && first->audioOnly == 1);
    if (m_onlyConvertGet)
        converter->setOnlyConvertGet();

    e->record = std::make_unique<XqConvertRecord>(index, item);
    XqConvertRecord *record = e->record.get();
    XqConvertRecord::Runner runner;
    // Returns false when output n does not exist or the converter does not accept it, and in both
    // cases before onConvert, so false means that nothing was started. Item and index are asked
    // from the record at each start, not captured here.
    runner.startOutput = [record, converter](int n) {
        XqVideoModelItem *source = record->item();
        const COOutput *output = source ? source->output(n, true) : nullptr;
        if (!output)
            return false;
        const bool bound = record->index().isValid() ? converter->setCurrentItem(record->index(), n)
                                                     : converter->setMergeItem(source, n);
        if (!bound)
            return false;
        converter->showAudioPriview(output->audioOnly == 1);
        converter->onConvert();
        return true;
    };
    runner.pause = [converter] { converter->onPause(); };
    runner.resume = [converter] { converter->onContinue(); };
    runner.cancel = [converter] { converter->onCancel(); };
    record->setRunner(runner);
    connect(record, &XqConvertRecord::changed, this, [this, e] { refresh(e); });
    // The connection above reports later changes only, so the fields get their first values here.
    refresh(e);
    m_scheduler->append(record);
    // The move passes on ownership only; e and record still point to the same objects.
    m_entries.push_back(std::move(entry));
    // The stack takes ownership of the page, which had no parent until now. Adding it in the same
    // call as the entry keeps pages and entries in the same order.
    ui->stackedWidget->addWidget(page);
}

void XqVideoConverterManger::refresh(Entry *entry)
{
    const XqConvertRecord *record = entry->record.get();
    entry->fields.outputNumber = record->outputNumber();
    entry->fields.state = record->state();
    entry->fields.percent = record->percent();
    entry->fields.logPath = record->logPath();
    entry->fields.converted = record->converted();
    // The text is passed on only in the failed state, so it empties again once the record leaves
    // that state.
    entry->fields.errorText = record->state() == Convert_Failed ? record->errorText() : QString();
}

// Does nothing until a list or a merge item has been set; onStartConvert goes to the scheduler
// without that check.
void XqVideoConverterManger::startConvert()
{
    if (!m_list.isEmpty() || m_mergeMode)
        onStartConvert();
}

void XqVideoConverterManger::onStartConvert()
{
    m_scheduler->start();
}

void XqVideoConverterManger::pauseConvert()
{
    m_scheduler->pause();
}

void XqVideoConverterManger::continueConvert()
{
    m_scheduler->resume();
}

void XqVideoConverterManger::cancleConvert()
{
    // Comes before the loop, which chooses what a page displays from the state the cancel has left
    // behind.
    m_scheduler->cancel();
    for (const auto &entry : m_entries) {
        XqVideoConverter *converter = entry->fields.converter;
        // A job being stopped shows so until its stop comes; a record that ended with the
        // cancel shows that it was cancelled. Pages of records that ended before keep
        // what they show.
        if (converter->isJobRunning())
            converter->updateUi(XqVideoConverter::Display_Stopping);
        else if (entry->record->state() == Convert_Canceled)
            converter->updateUi(XqVideoConverter::Display_Canceled);
    }
}

bool XqVideoConverterManger::doStopConvert(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry && entry->record->stop();
}

// Outside merge mode the old page's preview is closed before the new one's is opened. An index
// without a job leaves m_current null and the visible page as it was. In merge mode the index is
// ignored and the single entry is chosen once.
void XqVideoConverterManger::setCurrentManger(QModelIndex index)
{
    if (m_mergeMode) {
        if (!m_current && !m_entries.empty())
            m_current = m_entries.front().get();
    } else {
        if (m_current)
            m_current->fields.converter->uninitPreviewMovie();
        m_current = entryOf(index);
    }
    if (m_current) {
        ui->stackedWidget->setCurrentWidget(m_current->fields.page);
        m_current->fields.converter->initPreviewMovie();
    }
}

// Merge mode answers for any index with its one entry. Otherwise the first match counts, so if an
// index was listed twice, its second job is not reached this way.
XqVideoConverterManger::Entry *XqVideoConverterManger::entryOf(const QModelIndex &index) const
{
    if (m_mergeMode)
        return m_entries.empty() ? nullptr : m_entries.front().get();
    // The invalid index names no record, also not one whose item has gone.
    if (!index.isValid())
        return nullptr;
    for (const auto &entry : m_entries) {
        if (entry->fields.index == index)
            return entry.get();
    }
    return nullptr;
}

// sender() names the emitting object only while a slot runs for its signal. Without a matching
// converter the result is null, and the calling slots then do nothing.
XqVideoConverterManger::Entry *XqVideoConverterManger::entryOfSender() const
{
    auto *converter = qobject_cast<XqVideoConverter *>(sender());
    for (const auto &entry : m_entries) {
        if (converter && entry->fields.converter == converter)
            return entry.get();
    }
    return nullptr;
}

// The pointer leads into the entry itself, so later refreshes show through it; it is null for an
// unknown index.
VideoConverterManger *XqVideoConverterManger::getManger(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? &entry->fields : nullptr;
}

VideoConverterManger *XqVideoConverterManger::getmangerbyconverter(XqVideoConverter *converter)
{
    for (const auto &entry : m_entries) {
        if (converter && entry->fields.converter == converter)
            return &entry->fields;
    }
    return nullptr;
}

ConvertState XqVideoConverterManger::getConvertstate(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? entry->record->state() : Convert_Unknown;
}

// Gives -1 for an index without a job, which keeps it apart from a job that stands at 0 percent.
int XqVideoConverterManger::getConvertProgress(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? entry->record->percent() : -1;
}

double XqVideoConverterManger::getConvertLength(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? entry->record->converted() : -1;
}

// Asks the converter directly, whereas getConvertLength takes its value from the record.
double XqVideoConverterManger::getm_nConvertLength(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? entry->fields.converter->getm_nConvertLength() : -1;
}

QString XqVideoConverterManger::getConvertError(QModelIndex index)
{
    Entry *entry = entryOf(index);
    return entry ? entry->fields.errorText : QString();
}

bool XqVideoConverterManger::isConvertFinished()
{
    return m_scheduler->isFinished();
}

bool XqVideoConverterManger::writetologfile(QString path, QString text)
{
    return XqTextExport::appendText(path, text);
}

void XqVideoConverterManger::onItemConvertStarted()
{
    if (Entry *entry = entryOfSender())
        entry->record->jobStarted();
}

void XqVideoConverterManger::onItemConvertPaused()
{
    if (Entry *entry = entryOfSender())
        entry->record->jobPaused();
}

void XqVideoConverterManger::onProgressChanged(double nProgress)
{
    if (Entry *entry = entryOfSender())
        entry->record->jobProgress(nProgress, entry->fields.converter->getm_nConvertLength());
}

// The error text is handed over however the job ended; refresh lets it through only if the record
// ends up failed.
void XqVideoConverterManger::onItemConvertStopped(bool bError, bool bCanceled)
{
    if (Entry *entry = entryOfSender())
        entry->record->jobStopped(bError, bCanceled, entry->fields.converter->lastErrorText());
}

void XqVideoConverterManger::onGotOutputLog(QString strLog)
{
    // The engine's log lines are not kept; a failed job's last one becomes its error.
    Q_UNUSED(strLog);
}
