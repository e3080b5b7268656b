/*
 * Merges rows, spreads one profile over the list and prepares a conversion, acting on the model
 * with what the view has selected and the profile box shows. The output folder is shared state: it
 * starts from the settings, is shown as a tool tip and is passed to the model when converting.
 * onConvert() runs a chain of checks and emits prepared() only when the last one has passed. The
 * tool bar actions exist only after addActions(), so code that may run earlier tests their
 * pointers.
 */
#include "hostprepare.h"

#include <XqVideoEditor>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QToolBar>

namespace {
const QString kOutputFolderKey = QStringLiteral("Host/outputFolder");
} // namespace

HostPrepare::HostPrepare(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox,
                         QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_profileBox(profileBox)
    , m_window(window)
{
    // The movies folder, or the home folder where the platform names none, is just the fallback
    // for a setting that has not been stored yet.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    setOutputFolder(BqSettings::instance()->applicationParam(kOutputFolderKey, folder).toString());
}

void HostPrepare::addActions(QToolBar *tools)
{
    tools->setObjectName(QStringLiteral("conversionToolBar"));
    tools->setMovable(false);
    tools->addAction(tr("Merge"), this, &HostPrepare::onMerge);
    tools->addAction(tr("Apply to All"), this, &HostPrepare::onApplyToAll);
    tools->addSeparator();
    m_folderAction
        = tools->addAction(tr("Output Folder..."), this, &HostPrepare::onChooseOutputFolder);
    // The constructor set the folder before this action existed, so the first tool tip has to be
    // filled in here.
    m_folderAction->setToolTip(QDir::toNativeSeparators(m_outputFolder));
    m_convertAction = tools->addAction(tr("Convert"), this, &HostPrepare::onConvert);
}

// Greys the tool bar action while a conversion runs. A direct call of onConvert() is not held back
// by it.
void HostPrepare::setConvertEnabled(bool enabled)
{
    if (m_convertAction)
        m_convertAction->setEnabled(enabled);
}

void HostPrepare::onMerge()
{
    const QModelIndexList selected = m_view->selectedItems();
    int reason = 0;
    if (!m_model->isMergeCanPerformed(selected, reason)) {
        // The model tells why through reason: 2 gets the text about 3D sources, any other value
        // the general one.
        const QString why = reason == 2
            ? tr("3D sources cannot be merged with other files.")
            : tr("Select at least two files, titles, tracks or clips to merge.");
        BqMessageBox::information(m_window, tr("Merge"), why);
        return;
    }
    // The code below takes the last top-level row for the merged one: with 4 rows after the
    // append, that is row 3.
    if (!m_model->appendMergedItem(selected))
        return;
    // A new merged row has no profile yet: it takes the one chosen for new files.
    const QModelIndex row = m_model->index(m_model->rowCount() - 1, 0);
    XqVideoModelItem *merged = m_model->itemByModelIndex(row);
    QModelIndex profile = m_profileBox->currentItemIndex();
    if (!profile.isValid() && m_model->profileModel())
        profile = m_model->profileModel()->defaultIndex();
    QString error;
    merged->setProfileIndex(profile, nullptr, false, false, error);
    m_view->setCurrentItem(row);
}

void HostPrepare::onApplyToAll()
{
    // The current row's profile, with its settings, goes to every other item; without a
    // current row that has one, the tool bar's profile goes to every item as it is.
    XqVideoModelItem *current = m_model->itemByModelIndex(m_view->currentItem());
    const QModelIndex rowProfile = current ? current->profileIndex() : QModelIndex();
    // Without a current item rowProfile stays invalid, so that case and a row without a profile
    // both end in the second branch.
    if (rowProfile.isValid())
        m_model->applyProfile2All(rowProfile, current, m_window);
    else
        m_model->applyProfile2All(m_profileBox->currentItemIndex(), nullptr, m_window);
}

void HostPrepare::onChooseOutputFolder()
{
    const QString folder
        = QFileDialog::getExistingDirectory(m_window, tr("Output Folder"), m_outputFolder);
    if (folder.isEmpty())
        return;
    setOutputFolder(folder);
    // Stores the cleaned absolute path, not the dialog's text. This is the only place that writes
    // the setting; setOutputFolder() alone changes just the running session.
    BqSettings::instance()->setApplicationParam(kOutputFolderKey, m_outputFolder);
}

void HostPrepare::setOutputFolder(const QString &folder)
{
    // Made absolute so that a later change of the working directory does not move the output.
    // Example: "out/../clips" given in /home/u becomes /home/u/clips.
    m_outputFolder = QDir::cleanPath(QDir(folder).absolutePath());
    if (m_folderAction)
        m_folderAction->setToolTip(QDir::toNativeSeparators(m_outputFolder));
}

void HostPrepare::onConvert()
{
    if (!m_model->canPerformConvert()) {
        BqMessageBox::information(m_window, tr("Convert"),
                                  tr("Check the items and outputs you want to convert."));
        return;
    }
    // mkpath() also succeeds when the folder is there already. It runs before the checks below,
    // which are given this folder.
    if (!QDir().mkpath(m_outputFolder)) {
        BqMessageBox::critical(m_window, tr("Convert"),
                               tr("The output folder %1 cannot be made.")
                                   .arg(QDir::toNativeSeparators(m_outputFolder)));
        return;
    }
    // The second check is skipped when the first one refuses, so the user is not asked about both.
    if (!m_model->isAllItemsConvertable(m_window, m_outputFolder)
        || !m_model->isAllPlugInsCheckOK(m_window))
        return;
    QList<QModelIndex> list;
    double seconds = 0;
    // The model has told the user why when it refuses.
    if (!m_model->createConvertItemList(list, seconds, m_window, m_outputFolder, true))
        return;
    emit prepared(list, seconds);
}
