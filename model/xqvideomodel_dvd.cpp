// DVD loading of the media-list model: the questions before a load, the run of the DVD loader
// thread with its progress dialog (through the model's add run), the titles it hands over,
// and the removal of every DVD source.
#include "xqvideomodel.h"

#include "xqadddvdprocessingdlg.h"
#include "xqaddrun.h"
#include "xqdvditem.h"
#include "xqdvdparsermodedlg.h"
#include "xqdvdtitleitem.h"
#include "xqloaddvdthread.h"
#include "xqvideomodelitemcontainer.h"

#include <bqfileutils.h>
#include <bqmessagebox.h>
#include <bqsettings.h>
#include <qxqdvdinfowrapper.h>

#include <QDir>

bool XqVideoModel::appendDVD(const QString &folder, bool reserved, const QModelIndex &profileIndex,
                             QWidget *parent, bool showModeDialog, int mode)
{
    return appendDVDFolder(folder, reserved, profileIndex, parent, showModeDialog, mode);
}

// Turns a disc folder into the full paths of its IFO files and passes them to appendDVDIfos().
// Returns false after a message if there are none.
bool XqVideoModel::appendDVDFolder(const QString &folder, bool reserved,
                                   const QModelIndex &profileIndex, QWidget *parent,
                                   bool showModeDialog, int mode)
{
    // "VIDEO_TS" goes right after the folder's separator; a folder given without one would
    // name a sibling folder instead.
    QString base = folder;
    // Either separator is accepted at the end: "D:/" stays as it is, and "D:/Movie" becomes
    // "D:/Movie/".
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    const QString videoTs = base + QStringLiteral("VIDEO_TS");
    // A missing VIDEO_TS folder gives an empty list just like a folder without IFO files, so the
    // one message below covers both. Sorting by name keeps the order of the files the same on
    // every load.
    const QStringList names = QDir(videoTs).entryList({QStringLiteral("*.IFO")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty()) {
        BqMessageBox::information(parent, tr("Load DVD Failed"),
                                  tr("No DVD was found in %1: it has no VIDEO_TS folder with IFO "
                                     "files.")
                                      .arg(QDir::toNativeSeparators(folder)),
                                  QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }
    QStringList ifos;
    for (const QString &name : names)
        ifos << videoTs + QLatin1Char('/') + name;
    return appendDVDIfos(ifos, reserved, profileIndex, parent, showModeDialog, mode);
}

// All questions and refusals come before the loaded DVD is removed, so the user can still back out
// without losing it. After that the old rows and reader go, a new reader is adopted, and the
// loader runs behind a modal dialog until it ends.
bool XqVideoModel::appendDVDIfos(const QStringList &ifos, bool reserved,
                                 const QModelIndex &profileIndex, QWidget *parent,
                                 bool showModeDialog, int mode)
{
    if (hasDVDItem()
        && BqMessageBox::question(parent, tr("Warning"),
                                  tr("To load another DVD, the loaded one will be removed. Are "
                                     "you sure to continue?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                  QMessageBox::Cancel)
            != QMessageBox::Yes)
        return false;
    if (ifos.isEmpty())
        return false;
    m_loadDialogParent = parent;
    // Only this copy is normalized, because the root is cut at forward slashes. The loader gets
    // the paths as they were given.
    const QString first = QString(ifos.first()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The root is what remains after the last two parts are dropped, so at least two separators
    // are needed. "VIDEO_TS/VTS_01_0.IFO" has one and is refused.
    if (first.count(QLatin1Char('/')) < 2)
        return false;
    // D:/VIDEO_TS/VTS_01_0.IFO gives D:/.
    const QString root = first.section(QLatin1Char('/'), 0, -3) + QLatin1Char('/');

    m_dvdLoadingMode = mode;
    if (showModeDialog) {
        XqDVDParserModeDlg modeDialog(m_loadDialogParent);
        modeDialog.setModal(true);
        modeDialog.setLoadingMode(mode);
        modeDialog.adjustSize();
        if (modeDialog.exec() != QDialog::Accepted)
            return false;
        m_dvdLoadingMode = modeDialog.loadingMode();
        BqSettings::instance()->setApplicationParam(QStringLiteral("DVD/ShowModeSel"),
                                                    modeDialog.isShowAgain());
        BqSettings::instance()->setApplicationParam(QStringLiteral("DVD/DVDLoadingMode"),
                                                    m_dvdLoadingMode);
    }
    // Asked after the mode dialog, whose event loop can let other work in, and before anything is
    // removed.
    if (m_addRun->isRunOpen()) {
        BqMessageBox::information(parent, tr("Load DVD Failed"),
                                  tr("Files are still being added to the list. Load the DVD "
                                     "when they are in."),
                                  QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }

    m_dvdEncrypted = false;
    XqVideoModelItem *next = nullptr;
    // Rows go before the reader. The removal may already have released the reader with the last
    // DVD row; the explicit release after it then does nothing.
    removeDVDItem(next);
    releaseDVDInfoReader();
    auto *reader = new QXQDVDInfoWrapper(nullptr);
    // From here the model owns the reader. The loader below works with the same object, so it must
    // not be released while the loader runs.
    adoptDVDInfoReader(reader);

    XqAddDVDProcessingDlg dialog(m_loadDialogParent);
    dialog.adjustSize();
    dialog.setModal(true);
    dialog.show();

    auto *loader = new XqLoadDVDThread(this);
    m_dvdLoader = loader;
    loader->setLoadParam(root, m_dvdLoadingMode, ifos, reader, this, reserved, profileIndex);
    // The blocking connection holds the loader until the model has dealt with a title, so titles
    // arrive one at a time. It needs the signal to come from the loader's own thread, since
    // emitting it from the model's thread would deadlock.
    connect(loader, &XqLoadDVDThread::loadDVDItem, this, &XqVideoModel::onLoadDVDFinished,
            Qt::BlockingQueuedConnection);
    connect(loader, &XqLoadDVDThread::DVDLost, this, &XqVideoModel::onDVDLost);
    connect(loader, &XqLoadDVDThread::dvdParserInfo, &dialog,
            &XqAddDVDProcessingDlg::setAddDVDProcessingInfo);
    connect(&dialog, &XqAddDVDProcessingDlg::userCanceled, loader, &XqLoadDVDThread::userCanceled);
    // The run waits for the loader (never terminates it) and schedules it for deletion.
    m_addRun->runDiscLoad(dialog, loader);
    // The results are copied at once, because the loader is already scheduled for deletion and the
    // message box below runs an event loop.
    const bool succeeded = loader->isSucceeded();
    const QString message = loader->resultMessage();
    const bool delivered = loader->hasLoadedTitles();
    const bool encrypted = loader->isEncrypted();
    m_dvdLoader = nullptr;

    // Once titles were handed over the reader stays, even if the load as a whole failed.
    // removeIndexes() releases it with the last DVD row.
    if (!delivered)
        releaseDVDInfoReader();
    if (encrypted)
        m_dvdEncrypted = true;
    if (!succeeded) {
        BqMessageBox::information(parent, tr("Load DVD Failed"), message, QMessageBox::Ok,
                                  QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }
    return true;
}

// Takes one title from the loader. A title that cannot be placed is deleted here, and the others
// go on to the add run.
void XqVideoModel::onLoadDVDFinished(XqDVDItem *pXqDVDItem, XqDVDTitleItem *pDVDTitle,
                                     QString strDVDPath, bool bFirst)
{
    if (!pXqDVDItem) {
        delete pDVDTitle;
        return;
    }
    if (!pDVDTitle)
        return;
    // The disc left the drive: this title goes, and so do the ones after it.
    if (BqFileUtils::isCDDriver(strDVDPath) && !BqFileUtils::isDVDDiscInDriver(strDVDPath)) {
        delete pDVDTitle;
        // Stops further deliveries from the loader, which is known here only while appendDVDIfos()
        // is running it.
        if (m_dvdLoader)
            m_dvdLoader->stopDelivery();
        return;
    }
    // The disc row gets its pictures once, with its first title.
    if (bFirst) {
        pXqDVDItem->setThumbnail(imgThumbDVDImage());
        pXqDVDItem->setDecorationThumbnail(imgThumbDVDImageSmall());
    }
    int row = -1;
    // Modes 1 and 3 place the title by time and mode 2 by the item's other ordering. Any other
    // mode passes -1 on as the row.
    if (m_dvdLoadingMode == 1 || m_dvdLoadingMode == 3)
        row = pXqDVDItem->findInsertIndexByTime(pDVDTitle);
    else if (m_dvdLoadingMode == 2)
        row = pXqDVDItem->findInsertIndex(pDVDTitle);
    m_addRun->childArrived(pXqDVDItem, pDVDTitle, bFirst, row);
}

void XqVideoModel::onDVDLost(XqDVDItem *pXqDVDItem)
{
    if (!pXqDVDItem)
        return;
    // A disc item that never reached the list is simply deleted. One that is a row has to leave
    // through removeDVDItem(), so that the views are told and the reader goes too.
    if (pXqDVDItem->parentItem() != m_rootItem) {
        delete pXqDVDItem;
        return;
    }
    XqVideoModelItem *next = nullptr;
    removeDVDItem(next);
}

// Clears next first, so it is null when there was no DVD to remove. The result is true in both
// cases.
bool XqVideoModel::removeDVDItem(XqVideoModelItem *&next)
{
    next = nullptr;
    const QModelIndexList indexes = discSourceIndexes(XqVideoModelItem::Type_DVDItem);
    if (!indexes.isEmpty())
        removeIndexes(indexes, next);
    return true;
}
