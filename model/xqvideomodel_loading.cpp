// The model side of an add run: the request, the progress and result dialogs, the
// insertion of the rows that the loader thread hands over, and the synchronous loading
// paths for derived models.
#include "xqvideomodel.h"

#include "xqaddfileprocessingdlg.h"
#include "xqaddfileresultdlg.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqloadfilesthread.h"
#include "xqvideoitem.h"
#include "xqvideomodelitemcontainer.h"

#include <XqProfile>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace {
bool isAppleName(const QString &path)
{
    return XqLoadFilesThread::isAppleName(path);
}
} // namespace

// ---- requests ----------------------------------------------------------------------

bool XqVideoModel::appendFile(const QString &path, bool requireAudio,
                              const QModelIndex &profileIndex, QWidget *parent)
{
    return appendFilesWithProfiles({path}, requireAudio, {profileIndex}, false, false, parent,
                                   true);
}

bool XqVideoModel::appendFiles(const QStringList &paths, bool requireAudio,
                               const QModelIndex &profileIndex, QWidget *parent)
{
    return appendFilesWithProfiles(paths, requireAudio, {profileIndex}, false, false, parent,
                                   false);
}

bool XqVideoModel::loadFolder(const QString &folder, bool requireAudio,
                              const QModelIndex &profileIndex, QWidget *parent)
{
    return appendFiles({folder}, requireAudio, profileIndex, parent);
}

bool XqVideoModel::appendFilesWithProfiles(const QStringList &paths, bool requireAudio,
                                           const QList<QModelIndex> &profileIndexes,
                                           bool outputNameWithProfileName, bool splitVariants,
                                           QWidget *parent, bool singleFileTitle)
{
    AddRequest request;
    request.paths = paths;
    request.requireAudio = requireAudio;
    request.profileIndexes = profileIndexes;
    request.parent = parent;
    request.singleFileTitle = singleFileTitle;
    request.outputNameWithProfileName = outputNameWithProfileName;
    request.splitVariants = splitVariants;
    m_pendingAddRequests.append(request);
    QTimer::singleShot(1, this, &XqVideoModel::appendFilesImpl);
    return true;
}

// ---- the run -----------------------------------------------------------------------

void XqVideoModel::appendFilesImpl()
{
    // A request made while a run is open waits for it: the end of that run starts the
    // next one. Each request is run once.
    if (m_processingDialog || m_loaderThread || m_pendingAddRequests.isEmpty())
        return;
    const AddRequest request = m_pendingAddRequests.takeFirst();
    m_addPaths = request.paths;
    m_requireAudio = request.requireAudio;
    m_addProfileIndexes = request.profileIndexes;
    m_addParent = request.parent;
    m_addSingleFileTitle = request.singleFileTitle;
    m_outputNameWithProfileName = request.outputNameWithProfileName;
    m_splitVariants = request.splitVariants;

    m_loadedCount = 0;
    m_failedCount = 0;
    m_failedPaths.clear();
    m_failedReasons.clear();

    XqAddFileProcessingDlg dialog(m_addParent);
    m_processingDialog = &dialog;
    dialog.setModal(true);
    dialog.setScanMode(true);
    if (m_addSingleFileTitle)
        dialog.setWindowTitle(tr("Add File"));
    dialog.adjustSize();
    dialog.show();
    QCoreApplication::processEvents();

    int count = 0;
    for (const QString &entry : std::as_const(m_addPaths)) {
        const QFileInfo info(entry);
        if (info.isDir()) {
            if (!scanSubDirFolder(&dialog, entry, m_requireAudio, count)) {
                m_processingDialog = nullptr;
                m_outputNameWithProfileName = false;
                m_splitVariants = false;
                startNextAddRequest();
                return;
            }
        } else if (info.isFile() || isAppleName(entry)) {
            ++count;
        }
    }

    dialog.setScanMode(false);
    dialog.setProcessMaximum(count);
    connect(&dialog, &XqAddFileProcessingDlg::userCancelProcess, this,
            &XqVideoModel::onUserCancelAddFileProcess);

    auto *loader = new XqLoadFilesThread(nullptr);
    m_loaderThread = loader;
    loader->setLoadParam(m_addPaths, m_requireAudio, QSize(160, 120), m_fileInputFilter, this,
                         m_addProfileIndexes, m_splitVariants);
    adoptLoaderThread(loader);
    connect(loader, &QThread::finished, this, &XqVideoModel::onLoadFileThreadFinished);
    connect(loader, &XqLoadFilesThread::startLoadSingleFile, this,
            &XqVideoModel::onLoadSingleFileStarted);
    connect(loader, &XqLoadFilesThread::loadFileResult, this, &XqVideoModel::onGotSingleFileInfo,
            Qt::BlockingQueuedConnection);
    connect(loader, &XqLoadFilesThread::loadedCUEMediaFile, this, &XqVideoModel::onLoadedCUEFile,
            Qt::BlockingQueuedConnection);
    loader->start(QThread::InheritPriority);
    dialog.exec();

    m_outputNameWithProfileName = false;
    m_splitVariants = false;
    if (m_processingDialog == &dialog)
        m_processingDialog = nullptr;
    startNextAddRequest();
}

void XqVideoModel::startNextAddRequest()
{
    if (!m_pendingAddRequests.isEmpty())
        QTimer::singleShot(1, this, &XqVideoModel::appendFilesImpl);
}

bool XqVideoModel::scanSubDirFolder(XqAddFileProcessingDlg *dialog, const QString &folder,
                                    bool requireAudio, int &count)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QFileInfoList entries = XqLoadFilesThread::folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            scanSubDirFolder(dialog, entry.absoluteFilePath(), requireAudio, count);
        else
            ++count;
        QCoreApplication::processEvents();
        if (dialog && dialog->isUserCanceled())
            return false;
    }
    return true;
}

// ---- deliveries --------------------------------------------------------------------

void XqVideoModel::onLoadSingleFileStarted(QString strFilePath)
{
    if (!m_processingDialog)
        return;
    m_processingDialog->setProcessingFilePath(strFilePath);
    m_processingDialog->setProcessResult(tr("Processing"));
}

void XqVideoModel::onGotSingleFileInfo(QString strFilePath, bool bLoadResult, QString strError,
                                       XqVideoItem *pVideoItem)
{
    if (bLoadResult && pVideoItem) {
        pVideoItem->setParentItem(m_rootItem);
        if (m_processingDialog)
            m_processingDialog->setProcessResult(tr("Succeeded"));
        pVideoItem->setParent(m_rootItem);
        // The loader could not see the list; names are made unique here, on the
        // model's thread, against every row already listed.
        pVideoItem->makeOutputNamesUsable();
        ++m_loadedCount;
        m_rootItem->insertChildItems({pVideoItem}, -1);
    } else {
        if (m_processingDialog)
            m_processingDialog->setProcessResult(tr("Failed"));
        ++m_failedCount;
        m_failedPaths << strFilePath;
        m_failedReasons << strError;
    }
    if (m_processingDialog)
        m_processingDialog->setProcessValue(m_loadedCount + m_failedCount);
}

void XqVideoModel::onLoadedCUEFile(XqCUEItem *pCUEItem, XqCUEMediaItem *pMediaFile,
                                   QString strFilePath, bool bfirst)
{
    Q_UNUSED(strFilePath);
    if (!pCUEItem || !pMediaFile)
        return;
    pCUEItem->setParentItem(m_rootItem);
    pCUEItem->setThumbnail(imgThumbCueImage());
    pCUEItem->setDecorationThumbnail(imgThumbCueImageSmall());
    pMediaFile->setParent(pCUEItem);
    pMediaFile->makeOutputNamesUsable();
    if (bfirst) {
        pCUEItem->appendItem(pMediaFile);
        m_rootItem->insertChildItems({pCUEItem}, -1);
    } else {
        pCUEItem->insertChildItem(pMediaFile, -1);
    }
    ++m_loadedCount;
    if (m_processingDialog) {
        m_processingDialog->setProcessResult(tr("Succeeded"));
        m_processingDialog->setProcessValue(m_loadedCount + m_failedCount);
    }
}

void XqVideoModel::onUserCancelAddFileProcess()
{
    // A cancel that arrives after the loader has gone has nothing left to stop.
    if (m_loaderThread)
        m_loaderThread->setUserCanceled();
}

void XqVideoModel::onLoadFileThreadFinished()
{
    auto *loader = qobject_cast<XqLoadFilesThread *>(sender());
    if (loader && loader != m_loaderThread)
        return;

    if (m_processingDialog) {
        m_processingDialog->accept();
        m_processingDialog = nullptr;
    }

    if (m_failedCount > 0) {
        XqAddFileResultDlg result(m_addParent);
        result.setModal(true);
        result.setInfoText(tr("Failed: %1").arg(m_failedCount));
        result.setFailedFiles(m_failedPaths, m_failedReasons);
        result.show();
        result.exec();
    }

    if (m_loaderThread) {
        // finished() comes from the thread's last moments; the wait is over at once.
        m_loaderThread->wait();
        m_loaderThread->deleteLater();
        m_loaderThread = nullptr;
    }

    if (m_loadedCount > 0)
        emit filesAppended();
    // A dialog closed before the loader ended left the next request to this point.
    startNextAddRequest();
}

// ---- synchronous paths -------------------------------------------------------------

bool XqVideoModel::loadSingleVideoFile(XqAddFileProcessingDlg *dialog, const QString &path,
                                       QString &error, bool requireAudio)
{
    if (dialog) {
        dialog->setProcessingFilePath(path);
        dialog->setProcessResult(tr("Processing"));
    }
    QCoreApplication::processEvents();

    if (m_fileInputFilter) {
        bool supported = m_fileInputFilter->isInputFileExtSupported(QFileInfo(path).suffix());
        if (supported && isAppleName(path)) {
            const int dot = path.lastIndexOf(QLatin1Char('.'));
            supported
                = m_fileInputFilter->isInputFileExtSupported(dot < 0 ? path : path.mid(dot + 1));
        }
        if (!supported) {
            if (dialog)
                dialog->setProcessResult(tr("Failed"));
            error = tr("Not supported file formats.");
            return false;
        }
    }

    auto *row = new XqVideoItem(this, this);
    row->setParentItem(m_rootItem);
    const QModelIndex profileIndex
        = m_profileModel ? m_profileModel->defaultIndex() : QModelIndex();
    XqVideoItem *held = nullptr;
    if (row->loadFile(path, error, requireAudio, profileIndex)) {
        held = row;
        if (dialog)
            dialog->setProcessResult(tr("Succeeded"));
    } else {
        delete row;
        if (dialog)
            dialog->setProcessResult(tr("Failed"));
    }
    QCoreApplication::processEvents();
    if (!held)
        return false;
    return m_rootItem->insertChildItems({held}, -1);
}

bool XqVideoModel::loadSubDirFiles(XqAddFileProcessingDlg *dialog, const QString &folder,
                                   bool requireAudio, int &loaded, int &failed,
                                   QStringList &failedPaths, QStringList &failedReasons)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QFileInfoList entries = XqLoadFilesThread::folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (!loadSubDirFiles(dialog, entry.absoluteFilePath(), requireAudio, loaded, failed,
                                 failedPaths, failedReasons))
                return false;
        } else {
            QString error;
            if (loadSingleVideoFile(dialog, entry.absoluteFilePath(), error, requireAudio)) {
                ++loaded;
            } else {
                ++failed;
                failedPaths << entry.absoluteFilePath();
                failedReasons << error;
            }
            if (dialog)
                dialog->setProcessValue(loaded + failed);
        }
        QCoreApplication::processEvents();
        if (dialog && dialog->isUserCanceled())
            return false;
    }
    return true;
}
