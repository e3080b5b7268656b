/*
 * Loads Blu-ray folders into the host's video list and lets the user pick the load mode in the
 * tool bar. The menu action and the paths given to the host both end in loadFolder(), which reads
 * the mode from the application settings, not from the combo box. The box therefore need not exist
 * for a load, and addActions() may come later or not at all.
 */
#include "hostbluray.h"

#include <Hostkit>
#include <XqProfile>
#include <XqVideoEditor>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

const QString kModeKey = QStringLiteral("Bluray/LoadMode");

} // namespace

HostBluray::HostBluray(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox,
                       QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_profileBox(profileBox)
    , m_window(window)
{ }

void HostBluray::addActions(QToolBar *tools)
{
    tools->addAction(tr("Add Blu-ray Folder..."), this, &HostBluray::onAddBlurayFolder);
    tools->addWidget(new QLabel(tr(" Blu-ray: "), tools));
    m_mode = new QComboBox(tools);
    m_mode->setObjectName(QStringLiteral("blurayModeBox"));
    m_mode->addItem(tr("Playlists"), 1);
    m_mode->addItem(tr("Stream Files"), 0);
    // The stored mode is shown before the signal is connected, and activated is in any case
    // emitted for a user's choice, not for setCurrentIndex().
    showMode(loadMode());
    connect(m_mode, qOverload<int>(&QComboBox::activated), this, &HostBluray::onModeChosen);
    tools->addWidget(m_mode);
}

int HostBluray::loadMode() const
{
    // An unset value gives 1, and a number other than 0 also becomes 1, so a stored 5 reads as
    // playlists. Text that is no number converts to 0 and reads as stream files.
    return BqSettings::instance()->applicationParam(kModeKey, 1).toInt() == 0 ? 0 : 1;
}

void HostBluray::showMode(int mode)
{
    // The box is null until addActions() has run.
    if (!m_mode)
        return;
    const QSignalBlocker blocker(m_mode);
    // Looks the row up by its data, because the order differs from the numbers: mode 1 is row 0
    // and mode 0 is row 1.
    m_mode->setCurrentIndex(m_mode->findData(mode));
}

bool HostBluray::isBlurayFolder(const QString &path)
{
    return QFileInfo(path).isDir()
        && (QFileInfo(path + QStringLiteral("/BDMV")).isDir()
            || QFileInfo(path + QStringLiteral("/BDAV")).isDir());
}

// The result of each load is dropped: a disc folder that fails to load is not returned among the
// others, so the caller won't try it as a folder of files.
QStringList HostBluray::loadBlurayFolders(const QStringList &paths)
{
    QStringList others;
    for (const QString &path : paths) {
        if (isBlurayFolder(path))
            loadFolder(path);
        else
            others << path;
    }
    return others;
}

bool HostBluray::loadFolder(const QString &folder)
{
    const QModelIndex chosen = m_profileBox->currentItemIndex();
    // Without a chosen profile in the box, the model's default one is used.
    const QModelIndex profile = chosen.isValid() ? chosen : m_model->profileModel()->defaultIndex();
    const bool loaded = m_model->appendBD(QDir(folder).absolutePath(), false, profile, m_window,
                                          loadMode(), true, nullptr);
    if (XqVideoModelItem *disc = m_model->getBDItem())
        m_view->expand(m_model->itemIndex(disc, 0));
    return loaded;
}

void HostBluray::onAddBlurayFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        m_window, tr("Add Blu-ray Folder (the folder holding BDMV)"));
    // The dialog returns an empty string when cancelled.
    if (!folder.isEmpty())
        loadFolder(folder);
}

void HostBluray::onModeChosen(int comboIndex)
{
    const int mode = m_mode->itemData(comboIndex).toInt();
    // Saved before the model is asked, so the choice counts for later loads even with no disc
    // listed.
    BqSettings::instance()->setApplicationParam(kModeKey, mode);
    // A listed disc shows the chosen mode; one the user gave up on keeps what it had.
    if (m_model->bdLoadMode() != -1 && m_model->bdLoadMode() != mode
        && !m_model->changeLoadBDMode(mode) && m_model->bdLoadMode() != -1)
        showMode(m_model->bdLoadMode());
    if (XqVideoModelItem *disc = m_model->getBDItem())
        m_view->expand(m_model->itemIndex(disc, 0));
}
