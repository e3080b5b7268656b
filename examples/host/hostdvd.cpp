/*
 * Turns folders that hold a DVD into entries of the video list, coming from the tool bar's folder
 * dialog or from a list of paths. Both ways end in loadFolder, which gathers the profile and the
 * stored loading mode, hands them to the model and expands the disc's row.
 */
#include "hostdvd.h"

#include <Hostkit>
#include <XqProfile>
#include <XqVideoEditor>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>

HostDvd::HostDvd(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_profileBox(profileBox)
    , m_window(window)
{
    BqProductInfo *product = BqProductInfo::instance();
    for (const QString &key :
         {QStringLiteral("isShowTitleThumbnail"), QStringLiteral("isShowChapterThumbnail")}) {
        // An empty parameter alone is filled in, so a value the product already has, such as "0",
        // stays as it is.
        if (product->extendParam(key).isEmpty())
            product->setExtendParam(key, QStringLiteral("1"));
    }
}

void HostDvd::addActions(QToolBar *tools)
{
    tools->addAction(tr("Add DVD Folder..."), this, &HostDvd::onAddDvdFolder);
}

bool HostDvd::isDvdFolder(const QString &path)
{
    return QFileInfo(path).isDir() && QFileInfo(path + QStringLiteral("/VIDEO_TS")).isDir();
}

QStringList HostDvd::loadDvdFolders(const QStringList &paths)
{
    QStringList others;
    for (const QString &path : paths) {
        // A DVD folder is left out of the returned list even when its load fails, so the caller
        // does not get it back as an ordinary path.
        if (isDvdFolder(path))
            loadFolder(path);
        else
            others << path;
    }
    return others;
}

bool HostDvd::loadFolder(const QString &folder)
{
    BqSettings *settings = BqSettings::instance();
    const bool ask = settings->applicationParam(QStringLiteral("DVD/ShowModeSel"), true).toBool();
    const int mode = settings->applicationParam(QStringLiteral("DVD/DVDLoadingMode"), 1).toInt();
    const QModelIndex chosen = m_profileBox->currentItemIndex();
    const QModelIndex profile = chosen.isValid() ? chosen : m_model->profileModel()->defaultIndex();
    // The model gets an absolute path with a closing slash: "/media/disc" becomes "/media/disc/",
    // while the root "/" already ends in one and stays.
    QString root = QDir(folder).absolutePath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    if (!m_model->appendDVDFolder(root, false, profile, m_window, ask, mode))
        return false;
    if (XqVideoModelItem *disc = m_model->getDVDItem())
        m_view->expand(m_model->itemIndex(disc, 0));
    return true;
}

void HostDvd::onAddDvdFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        m_window, tr("Add DVD Folder (the folder holding VIDEO_TS)"));
    if (!folder.isEmpty())
        loadFolder(folder);
}
