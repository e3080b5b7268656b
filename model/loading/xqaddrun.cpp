#include "xqaddrun.h"

#include "xqaddfileprocessingdlg.h"
#include "xqaddfileresultdlg.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqloadfilesthread.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QSize>
#include <QTimer>

namespace {
// Every output below an item gets a name unique in the list: a media row makes its own
// outputs' names usable; its other child rows (a title's chapters) and those of a node
// (a sheet, a disc) are passed through.
void makeNamesUsable(XqVideoModelItem *item)
{
    auto *row = qobject_cast<XqMediaItem *>(item);
    if (row)
        row->makeOutputNamesUsable();
    for (int r = 0; r < item->itemCount(); ++r) {
        XqVideoModelItem *child = item->item(r);
        if (child && (!row || child != row->outputContainer()))
            makeNamesUsable(child);
    }
}

// The dialog changes at most this often: a reader still sees each text for a moment.
const int kShowPauseMs = 40;
} // namespace

XqAddRun::XqAddRun(XqVideoModel *model)
    : m_model(model)
{
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &XqAddRun::flushProgress);
}

XqAddRun::~XqAddRun() = default;

void XqAddRun::request(const Request &request)
{
    m_pending.append(request);
    QTimer::singleShot(1, m_model, &XqVideoModel::appendFilesImpl);
}

void XqAddRun::scheduleNext()
{
    if (!m_pending.isEmpty())
        QTimer::singleShot(1, m_model, &XqVideoModel::appendFilesImpl);
}

bool XqAddRun::countEntries(const Request &request, int &count)
{
    for (const QString &entry : request.paths) {
        const QFileInfo info(entry);
        if (info.isDir()) {
            if (!m_model->scanSubDirFolder(m_dialog, entry, request.requireAudio, count))
                return false;
        } else if (info.isFile() || XqLoadFilesThread::isAppleName(entry)) {
            ++count;
        }
    }
    return true;
}

void XqAddRun::runNext()
{
    // A request made while a run is open waits for it: the end of that run starts the
    // next one.
    if (m_dialog || m_loader || m_pending.isEmpty())
        return;
    const Request request = m_pending.takeFirst();
    m_parent = request.parent;
    m_outputNameWithProfileName = request.outputNameWithProfileName;
    m_loadedCount = 0;
    m_failedCount = 0;
    m_failedPaths.clear();
    m_failedReasons.clear();
    m_shownPath.clear();
    m_pendingPath.clear();
    m_lastShown.invalidate();

    XqAddFileProcessingDlg dialog(m_parent);
    m_dialog = &dialog;
    dialog.setModal(true);
    dialog.setScanMode(true);
    if (request.singleFileTitle)
        dialog.setWindowTitle(XqVideoModel::tr("Add File"));
    dialog.adjustSize();
    dialog.show();
    QCoreApplication::processEvents();

    int count = 0;
    if (request.countEntries && !countEntries(request, count)) {
        m_dialog = nullptr;
        m_outputNameWithProfileName = false;
        scheduleNext();
        return;
    }
    dialog.setScanMode(false);
    dialog.setProcessMaximum(count);
    connect(&dialog, &XqAddFileProcessingDlg::userCancelProcess, m_model,
            &XqVideoModel::onUserCancelAddFileProcess);

    const LoaderMaker make = request.makeLoader ? request.makeLoader : &XqAddRun::makeFileLoader;
    XqLoaderThread *loader = make(m_model, request);
    m_loader = loader;
    m_model->adoptLoaderThread(loader);
    connect(loader, &QThread::finished, m_model, &XqVideoModel::onLoadFileThreadFinished);
    loader->start(QThread::InheritPriority);
    dialog.exec();

    m_outputNameWithProfileName = false;
    if (m_dialog == &dialog)
        m_dialog = nullptr;
    scheduleNext();
}

bool XqAddRun::runDiscLoad(QDialog &dialog, XqLoaderThread *loader)
{
    if (isRunOpen()) {
        delete loader;
        return false;
    }
    m_loadedCount = 0;
    m_failedCount = 0;
    m_loader = loader;
    m_model->adoptLoaderThread(loader);
    loader->setReceiverThread(m_model->thread());
    connect(loader, &QThread::finished, &dialog, &QDialog::accept);
    loader->start(QThread::InheritPriority);
    dialog.exec();
    // The dialog ends with the loader, unless something else ended it (a test's exec hook):
    // the loader may then still wait on a hand-over that only this thread's event loop
    // serves, so the wait runs that loop instead of blocking it.
    if (!loader->isFinished()) {
        QEventLoop loop;
        connect(loader, &QThread::finished, &loop, &QEventLoop::quit);
        if (!loader->isFinished())
            loop.exec();
    }
    loader->wait();
    loader->deleteLater();
    m_loader = nullptr;
    if (m_loadedCount > 0)
        emit m_model->filesAppended();
    scheduleNext();
    return true;
}

XqLoaderThread *XqAddRun::makeFileLoader(XqVideoModel *model, const Request &request)
{
    auto *loader = new XqLoadFilesThread(nullptr);
    loader->setLoadParam(request.paths, request.requireAudio, QSize(160, 120),
                         model->fileInputFilter(), model, request.profileIndexes,
                         request.splitVariants);
    connect(loader, &XqLoadFilesThread::startLoadSingleFile, model,
            &XqVideoModel::onLoadSingleFileStarted);
    connect(loader, &XqLoadFilesThread::loadFileResult, model, &XqVideoModel::onGotSingleFileInfo,
            Qt::BlockingQueuedConnection);
    connect(loader, &XqLoadFilesThread::loadedCUEMediaFile, model, &XqVideoModel::onLoadedCUEFile,
            Qt::BlockingQueuedConnection);
    return loader;
}

// ---- deliveries --------------------------------------------------------------------

void XqAddRun::showProgress(const QString &path, const QString &result)
{
    m_pendingPath = path;
    m_pendingResult = result;
    if (!m_lastShown.isValid() || m_lastShown.elapsed() >= kShowPauseMs)
        flushProgress();
    else if (!m_showTimer.isActive())
        m_showTimer.start(kShowPauseMs - int(m_lastShown.elapsed()));
}

void XqAddRun::flushProgress()
{
    m_showTimer.stop();
    if (!m_dialog)
        return;
    if (m_pendingPath != m_shownPath) {
        m_dialog->setProcessingFilePath(m_pendingPath);
        m_shownPath = m_pendingPath;
    }
    m_dialog->setProcessResult(m_pendingResult);
    // The bar moves with the deliveries; before the first it keeps its start.
    if (m_loadedCount + m_failedCount > 0)
        m_dialog->setProcessValue(m_loadedCount + m_failedCount);
    m_lastShown.start();
}

void XqAddRun::entryStarted(const QString &path)
{
    if (m_dialog)
        showProgress(path, XqVideoModel::tr("Processing"));
}

void XqAddRun::delivered(bool ok)
{
    if (ok)
        ++m_loadedCount;
    else
        ++m_failedCount;
    if (!m_dialog)
        return;
    showProgress(m_pendingPath, ok ? XqVideoModel::tr("Succeeded") : XqVideoModel::tr("Failed"));
    // The first delivery shows at once (with the bar's floor, a long run shows some
    // progress from its first item on).
    if (m_loadedCount + m_failedCount == 1)
        flushProgress();
}

void XqAddRun::rowArrived(XqVideoModelItem *row)
{
    XqVideoModelItemContainer *root = m_model->virtualRootItem();
    row->setParentItem(root);
    row->setParent(root);
    // The loader could not see the list; names are made unique here, against every row
    // already listed.
    makeNamesUsable(row);
    root->insertChildItems({row}, -1);
    delivered(true);
}

void XqAddRun::childArrived(XqVideoModelItemContainer *node, XqVideoModelItem *child, bool first,
                            int row)
{
    childrenArrived(node, {child}, first, row);
}

void XqAddRun::childrenArrived(XqVideoModelItemContainer *node,
                               const QList<XqVideoModelItem *> &children, bool first, int row,
                               int nodeRow)
{
    XqVideoModelItemContainer *root = m_model->virtualRootItem();
    node->setParentItem(root);
    if (first)
        node->setParent(root);
    for (XqVideoModelItem *child : children) {
        child->setParent(node);
        makeNamesUsable(child);
    }
    if (first) {
        node->appendItem(children);
        root->insertChildItems({node}, nodeRow);
    } else {
        node->insertChildItems(children, row);
    }
    for (int i = 0; i < children.size(); ++i)
        delivered(true);
}

void XqAddRun::sheetTrackArrived(XqCUEItem *sheet, XqCUEMediaItem *track, bool first)
{
    sheet->setThumbnail(m_model->imgThumbCueImage());
    sheet->setDecorationThumbnail(m_model->imgThumbCueImageSmall());
    childArrived(sheet, track, first);
}

void XqAddRun::entryRefused(const QString &path, const QString &error)
{
    m_failedPaths << path;
    m_failedReasons << error;
    delivered(false);
}

void XqAddRun::cancel()
{
    // A cancel that arrives after the loader has gone has nothing left to stop.
    if (m_loader)
        m_loader->setUserCanceled();
}

void XqAddRun::loaderFinished(QObject *loader)
{
    if (loader && loader != m_loader)
        return;

    if (m_dialog) {
        flushProgress();
        m_dialog->accept();
        m_dialog = nullptr;
    }

    if (m_failedCount > 0) {
        XqAddFileResultDlg result(m_parent);
        result.setModal(true);
        result.setInfoText(XqVideoModel::tr("Failed: %1").arg(m_failedCount));
        result.setFailedFiles(m_failedPaths, m_failedReasons);
        result.show();
        result.exec();
    }

    if (m_loader) {
        // finished() comes from the thread's last moments; the wait is over at once.
        m_loader->wait();
        m_loader->deleteLater();
        m_loader = nullptr;
    }

    if (m_loadedCount > 0)
        emit m_model->filesAppended();
    // A dialog closed before the loader ended left the next request to this point.
    scheduleNext();
}
