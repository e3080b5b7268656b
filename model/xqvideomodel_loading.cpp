// The model side of loading: the add operations and loading slots, which forward to the
// model's add run (XqAddRun), and the synchronous loading paths for derived models.
#include "xqvideomodel.h"

#include "xqaddfileprocessingdlg.h"
#include "xqaddrun.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqloadfilesthread.h"
#include "xqvideoitem.h"
#include "xqvideomodelitemcontainer.h"

#include <XqProfile>

#include <QCoreApplication>
#include <QFileInfo>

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
    // Differs from appendFiles() with one path only in the last argument, which marks the request
    // as a single file.
    return appendFilesWithProfiles({path}, requireAudio, {profileIndex}, false, false, parent,
                                   true);
}

bool XqVideoModel::appendFiles(const QStringList &paths, bool requireAudio,
                               const QModelIndex &profileIndex, QWidget *parent)
{
    return appendFilesWithProfiles(paths, requireAudio, {profileIndex}, false, false, parent,
                                   false);
}

// The folder travels as an ordinary path in the request and is not expanded here.
bool XqVideoModel::loadFolder(const QString &folder, bool requireAudio,
                              const QModelIndex &profileIndex, QWidget *parent)
{
    return appendFiles({folder}, requireAudio, profileIndex, parent);
}

// Packs the arguments into one request for the add run. The result is true as soon as the request
// is handed over and says nothing about the files; their outcome arrives through the slots below.
bool XqVideoModel::appendFilesWithProfiles(const QStringList &paths, bool requireAudio,
                                           const QList<QModelIndex> &profileIndexes,
                                           bool outputNameWithProfileName, bool splitVariants,
                                           QWidget *parent, bool singleFileTitle)
{
    XqAddRun::Request request;
    request.paths = paths;
    request.requireAudio = requireAudio;
    request.profileIndexes = profileIndexes;
    request.parent = parent;
    request.singleFileTitle = singleFileTitle;
    request.outputNameWithProfileName = outputNameWithProfileName;
    request.splitVariants = splitVariants;
    m_addRun->request(request);
    return true;
}

bool XqVideoModel::outputNameWithProfileName() const
{
    return m_addRun->outputNameWithProfileName();
}

XqAddFileProcessingDlg *XqVideoModel::addFileProcessingDialog() const
{
    return m_addRun->dialog();
}

// ---- the run (XqAddRun) ------------------------------------------------------------

void XqVideoModel::appendFilesImpl()
{
    m_addRun->runNext();
}

// Adds the number of files below a folder to count, which the caller has to set beforehand. Two
// files and a subfolder with three more add 5, as folders themselves are not counted. False means
// that the path is no folder or that the user canceled.
bool XqVideoModel::scanSubDirFolder(XqAddFileProcessingDlg *dialog, const QString &folder,
                                    bool requireAudio, int &count)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // loadSubDirFiles() lists folders through the same call, so the number counted here fits the
    // entries it goes through.
    const QFileInfoList entries = XqLoadFilesThread::folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            scanSubDirFolder(dialog, entry.absoluteFilePath(), requireAudio, count);
        else
            ++count;
        // The scan runs on the dialog's thread, so a click on Cancel is noticed only if events are
        // processed between entries.
        QCoreApplication::processEvents();
        if (dialog && dialog->isUserCanceled())
            return false;
    }
    return true;
}

void XqVideoModel::onLoadSingleFileStarted(QString strFilePath)
{
    m_addRun->entryStarted(strFilePath);
}

void XqVideoModel::onGotSingleFileInfo(QString strFilePath, bool bLoadResult, QString strError,
                                       XqVideoItem *pVideoItem)
{
    // A reported success without an item is treated as a refusal, so a null row does not reach the
    // run.
    if (bLoadResult && pVideoItem)
        m_addRun->rowArrived(pVideoItem);
    else
        m_addRun->entryRefused(strFilePath, strError);
}

void XqVideoModel::onLoadedCUEFile(XqCUEItem *pCUEItem, XqCUEMediaItem *pMediaFile,
                                   QString strFilePath, bool bfirst)
{
    Q_UNUSED(strFilePath);
    // A track is placed under its sheet, so both are needed; if either is missing, nothing is
    // passed on.
    if (pCUEItem && pMediaFile)
        m_addRun->sheetTrackArrived(pCUEItem, pMediaFile, bfirst);
}

void XqVideoModel::onUserCancelAddFileProcess()
{
    m_addRun->cancel();
}

void XqVideoModel::onLoadFileThreadFinished()
{
    // sender() is valid only while a slot runs for a signal, so this must not be called directly.
    // It tells the run which loader has ended.
    m_addRun->loaderFinished(sender());
}

// ---- synchronous paths -------------------------------------------------------------

bool XqVideoModel::loadSingleVideoFile(XqAddFileProcessingDlg *dialog, const QString &path,
                                       QString &error, bool requireAudio)
{
    if (dialog) {
        dialog->setProcessingFilePath(path);
        dialog->setProcessResult(tr("Processing"));
    }
    // Lets the dialog paint the path and "Processing" before the load occupies this thread.
    QCoreApplication::processEvents();

    // Without a filter any extension goes on to the load, which then decides by itself.
    if (m_fileInputFilter) {
        bool supported = m_fileInputFilter->isInputFileExtSupported(QFileInfo(path).suffix());
        // An Apple name has to pass a second test, on the text after the last dot of the whole
        // path, or on the whole path if it has no dot.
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

    // The row knows its parent during the load but joins the list only at the end, so a failed
    // load leaves no trace in the views.
    auto *row = new XqVideoItem(this, this);
    row->setParentItem(m_rootItem);
    const QModelIndex profileIndex
        = m_profileModel ? m_profileModel->defaultIndex() : QModelIndex();
    // Stays null when the load fails. That way both outcomes pass through the event processing
    // below before the method returns.
    XqVideoItem *held = nullptr;
    if (row->loadFile(path, error, requireAudio, profileIndex)) {
        held = row;
        if (dialog)
            dialog->setProcessResult(tr("Succeeded"));
    } else {
        // The row was never inserted, so no container owns it and it has to be deleted here.
        delete row;
        if (dialog)
            dialog->setProcessResult(tr("Failed"));
    }
    QCoreApplication::processEvents();
    if (!held)
        return false;
    return m_rootItem->insertChildItems({held}, -1);
}

// Loads a folder and its subfolders one file at a time on the calling thread. The counters and
// lists are shared by all levels and only added to, so the caller starts them at zero and empty. A
// file that fails is noted and the walk continues; false comes from a cancel or from a path that
// is no folder.
bool XqVideoModel::loadSubDirFiles(XqAddFileProcessingDlg *dialog, const QString &folder,
                                   bool requireAudio, int &loaded, int &failed,
                                   QStringList &failedPaths, QStringList &failedReasons)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QFileInfoList entries = XqLoadFilesThread::folderEntries(folder);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Passing false upwards makes a cancel deep in the tree end the whole walk.
            if (!loadSubDirFiles(dialog, entry.absoluteFilePath(), requireAudio, loaded, failed,
                                 failedPaths, failedReasons))
                return false;
        } else {
            QString error;
            if (loadSingleVideoFile(dialog, entry.absoluteFilePath(), error, requireAudio)) {
                ++loaded;
            } else {
                ++failed;
                // Path and reason are added together, so equal positions in the two lists belong
                // to the same file.
                failedPaths << entry.absoluteFilePath();
                failedReasons << error;
            }
            // Failed files move the progress as well: 4 loaded and 1 failed show 5.
            if (dialog)
                dialog->setProcessValue(loaded + failed);
        }
        QCoreApplication::processEvents();
        if (dialog && dialog->isUserCanceled())
            return false;
    }
    return true;
}
