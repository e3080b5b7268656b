// Blu-ray loading of the media-list model: a disc or folder read in one of two load modes
// (1 playlists, 0 stream files) by a loader thread while the progress dialog runs in its
// Blu-ray look (through the model's add run), the items it hands over, the two disc nodes the
// model keeps (one in the list, the other waiting outside it) and switching between them, and
// the removal of every Blu-ray source.
#include "xqvideomodel.h"

#include "vornmessagebox.h"
#include "xqadddvdprocessingdlg.h"
#include "xqaddrun.h"
#include "xqbditem.h"
#include "xqloadbdthread.h"
#include "xqvideomodelitemcontainer.h"

#include <bqfileutils.h>
#include <bqmessagebox.h>
#include <bqproductinfo.h>
#include <qxqbdinfowrapper.h>

#include <QApplication>
#include <QDesktopServices>
#include <QStyle>
#include <QUrl>

QPointer<XqBDItem> &XqVideoModel::bdNodeOfMode(int mode)
{
    return mode == 1 ? m_bdPlaylistNode : m_bdStreamFileNode;
}

bool XqVideoModel::isListedRow(XqVideoModelItem *item) const
{
    return item && m_rootItem->itemIndex(item) >= 0;
}

bool XqVideoModel::appendBD(const QString &path, bool reserved, const QModelIndex &profileIndex,
                            QWidget *parent, int mode, bool replace, char *)
{
    if (replace && hasBDItem()
        && BqMessageBox::question(parent, tr("Warning"),
                                  tr("To load another Blu-ray item, the loaded one will be "
                                     "removed. Are you sure to continue?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                  QMessageBox::Cancel)
            != QMessageBox::Yes)
        return false;
    if (m_addRun->isRunOpen()) {
        BqMessageBox::information(parent, tr("Load Blu-ray"),
                                  tr("Files are still being added to the list. Load the Blu-ray "
                                     "when they are in."),
                                  QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }
    m_loadDialogParent = parent;
    m_bdLoadProfileIndex = profileIndex;
    const QString volumeName = BqFileUtils::getCDVolumeName(path);
    if (replace) {
        XqVideoModelItem *next = nullptr;
        clearBDModel(next);
        QXQBDInfoWrapper::initBDCache(true);
    }

    XqAddDVDProcessingDlg dialog(m_loadDialogParent);
    dialog.setWindowTitle(tr("Loading Blu-ray..."));
    dialog.setAddDVDProcessingInfo(tr("Analyzing Blu-ray..."));
    // The style sheet names the look's animation (winMacGif) when the dialog is polished.
    dialog.ensurePolished();
    dialog.setBDMode();
    dialog.adjustSize();
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();

    // The node the requested mode has already stays until the new one arrives, which takes
    // its place (onLoadedBDItems): a load that brings nothing leaves the list as it was.
    auto *loader = new XqLoadBDThread;
    m_bdLoader = loader;
    loader->setLoadParam(volumeName, path, mode, this, reserved, profileIndex);
    connect(loader, &XqLoadBDThread::LoadedBDItems, this, &XqVideoModel::onLoadedBDItems,
            Qt::BlockingQueuedConnection);
    connect(loader, &XqLoadBDThread::BDLost, this, &XqVideoModel::onBDLost);
    connect(loader, &XqLoadBDThread::BDParserInfo, &dialog,
            &XqAddDVDProcessingDlg::setAddDVDProcessingInfo);
    connect(&dialog, &XqAddDVDProcessingDlg::userCanceled, loader, &XqLoadBDThread::userCanceled);
    // The run waits for the loader (never terminates it) and schedules it for deletion.
    m_addRun->runDiscLoad(dialog, loader);
    const bool succeeded = loader->isSucceeded();
    const bool newVersion = loader->isNewBDVersion();
    const QString message = loader->resultMessage();
    m_bdEncrypted = loader->isEncrypted();
    m_bdLoader = nullptr;

    if (succeeded)
        return true;
    if (!newVersion) {
        BqMessageBox::information(parent, tr("Load Blu-ray"), message, QMessageBox::Ok,
                                  QMessageBox::NoButton, QMessageBox::Cancel);
        return false;
    }
    vornMessageBox box(parent);
    box.setWindowTitle(BqProductInfo::instance()->productName());
    box.setIcon((parent ? parent->style() : QApplication::style())
                    ->standardIcon(QStyle::SP_MessageBoxInformation));
    if (box.exec() == 1)
        QDesktopServices::openUrl(QUrl(BqProductInfo::instance()->supportUrl()));
    return false;
}

bool XqVideoModel::changeLoadBDMode(int mode)
{
    if (mode == m_bdLoadMode)
        return false;
    QPointer<XqBDItem> &wanted = bdNodeOfMode(mode);
    QPointer<XqBDItem> &other = bdNodeOfMode(mode == 1 ? 0 : 1);
    if (wanted) {
        m_bdLoadMode = mode;
        int row = -1;
        if (isListedRow(other)) {
            row = m_rootItem->itemIndex(other);
            m_rootItem->removeChildItem(other);
            other->setParent(nullptr);
        }
        wanted->setParent(m_rootItem);
        wanted->setParentItem(m_rootItem);
        m_rootItem->insertChildItem(wanted, row);
        return true;
    }
    if (!m_bdPath.isEmpty())
        return appendBD(m_bdPath, false, m_bdLoadProfileIndex, m_loadDialogParent, mode, false,
                        nullptr);
    return false;
}

void XqVideoModel::onLoadedBDItems(int nLoadMode, XqBDItem *pBDItem,
                                   QList<XqVideoModelItem *> *pItems, QString strBDPath,
                                   bool bFirst)
{
    if (!pItems)
        return;
    // Items without their node would be nobody's.
    if (!pBDItem) {
        qDeleteAll(*pItems);
        pItems->clear();
        return;
    }
    // The disc left the drive: these items go, and delivery stops.
    if (BqFileUtils::isCDDriver(strBDPath) && !BqFileUtils::isBDDiscInDriver(strBDPath)) {
        qDeleteAll(*pItems);
        pItems->clear();
        if (m_bdLoader)
            m_bdLoader->stopDelivery();
        return;
    }
    const QList<XqVideoModelItem *> items = *pItems;
    pItems->clear();
    if (items.isEmpty())
        return;

    if (bFirst) {
        m_bdLoadMode = nLoadMode;
        m_bdPath = strBDPath;
        int row = -1;
        // An earlier node of this mode gives its place to the new one.
        QPointer<XqBDItem> &own = bdNodeOfMode(nLoadMode);
        if (own && own != pBDItem) {
            XqBDItem *old = own;
            own = nullptr;
            if (isListedRow(old)) {
                row = m_rootItem->itemIndex(old);
                m_rootItem->removeChildItem(old);
            }
            delete old;
        }
        own = pBDItem;
        // The other mode's node leaves the list and waits outside it; the new one takes its
        // row.
        QPointer<XqBDItem> &other = bdNodeOfMode(nLoadMode == 1 ? 0 : 1);
        if (isListedRow(other)) {
            row = m_rootItem->itemIndex(other);
            m_rootItem->removeChildItem(other);
            other->setParent(nullptr);
        }
        pBDItem->setThumbnail(imgThumbBDImage());
        pBDItem->setDecorationThumbnail(imgThumbBDImageSmall());
        m_addRun->childrenArrived(pBDItem, items, true, -1, row);
    } else if (nLoadMode == 1) {
        // 3D playlists come last and go before the 2D ones.
        m_addRun->childrenArrived(pBDItem, items, false,
                                  items.first()->isAllInput3DSource() ? 0 : -1);
    } else {
        for (XqVideoModelItem *item : items)
            m_addRun->childrenArrived(pBDItem, {item}, false, pBDItem->findInsertIndex(item));
    }
}

void XqVideoModel::onBDLost(XqBDItem *pBDItem)
{
    if (!pBDItem)
        return;
    if (pBDItem != bdNodeOfMode(m_bdLoadMode))
        delete pBDItem;
    XqVideoModelItem *next = nullptr;
    clearBDModel(next);
}

void XqVideoModel::clearBDModel(XqVideoModelItem *&next)
{
    if (m_bdLoadMode == 0 || m_bdLoadMode == 1) {
        XqBDItem *shown = bdNodeOfMode(m_bdLoadMode);
        if (isListedRow(shown))
            m_rootItem->removeChildItem(shown);
    }
    forgetBDNodes();
    removeBDItem(next);
}

bool XqVideoModel::removeBDItem(XqVideoModelItem *&next)
{
    next = nullptr;
    const QModelIndexList indexes = discSourceIndexes(XqVideoModelItem::Type_BDItem);
    if (!indexes.isEmpty())
        removeIndexes(indexes, next);
    QXQBDInfoWrapper::resetBDCache();
    return true;
}

void XqVideoModel::forgetBDNodes()
{
    // The node in the list went with the tree; the one waiting outside it goes here.
    delete m_bdStreamFileNode.data();
    delete m_bdPlaylistNode.data();
    m_bdLoadMode = -1;
    m_bdPath.clear();
}
