#include "hostprepare.h"

#include <XqVideoEditor>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString timeText(double seconds)
{
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString itemName(XqVideoModelItem *item)
{
    return item->data(QLatin1String(XqVideoModelItem::xqvideo_column_name), Qt::DisplayRole)
        .toString();
}

QString outputFile(const COOutput *output)
{
    QString file = QString::fromUtf8(xqReadFixedField(output->file));
    if (file.startsWith(QLatin1String("ufile:")))
        file.remove(0, 6);
    return QDir::toNativeSeparators(file);
}
} // namespace

HostPrepare::HostPrepare(XqVideoModel *model, XqVideoView *view, XqProfileBox *profileBox,
                         QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_view(view)
    , m_profileBox(profileBox)
    , m_window(window)
{
    m_outputFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (m_outputFolder.isEmpty())
        m_outputFolder = QDir::homePath();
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
    m_folderAction->setToolTip(QDir::toNativeSeparators(m_outputFolder));
    tools->addAction(tr("Convert"), this, &HostPrepare::onConvert);
}

void HostPrepare::onMerge()
{
    const QModelIndexList selected = m_view->selectedItems();
    int reason = 0;
    if (!m_model->isMergeCanPerformed(selected, reason)) {
        const QString why = reason == 2
            ? tr("3D sources cannot be merged with other files.")
            : tr("Select at least two files, titles, tracks or clips to merge.");
        BqMessageBox::information(m_window, tr("Merge"), why);
        return;
    }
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
    if (rowProfile.isValid())
        m_model->applyProfile2All(rowProfile, current, m_window);
    else
        m_model->applyProfile2All(m_profileBox->currentItemIndex(), nullptr, m_window);
}

void HostPrepare::onChooseOutputFolder()
{
    const QString folder
        = QFileDialog::getExistingDirectory(m_window, tr("Output Folder"), m_outputFolder);
    if (!folder.isEmpty())
        setOutputFolder(folder);
}

void HostPrepare::setOutputFolder(const QString &folder)
{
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
    if (!m_model->isAllItemsConvertable(m_window, m_outputFolder)
        || !m_model->isAllPlugInsCheckOK(m_window))
        return;
    QList<QModelIndex> list;
    double seconds = 0;
    // The model has told the user why when it refuses.
    if (!m_model->createConvertItemList(list, seconds, m_window, m_outputFolder, true))
        return;
    showPrepared(list, seconds);
}

void HostPrepare::showPrepared(const QList<QModelIndex> &list, double seconds)
{
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("HostPreparedDialog"));
    dialog.setWindowTitle(tr("Prepared for Conversion"));
    dialog.resize(720, 420);
    auto *layout = new QVBoxLayout(&dialog);
    auto *tree = new QTreeWidget(&dialog);
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Item"), tr("Output file")});
    tree->setRootIsDecorated(false);
    int files = 0;
    for (const QModelIndex &index : list) {
        XqVideoModelItem *item = m_model->itemByModelIndex(index);
        if (!item)
            continue;
        const int outputs = item->outputCount(true);
        for (int n = 0; n < outputs; ++n) {
            auto *row = new QTreeWidgetItem(tree);
            row->setText(0, n == 0 ? itemName(item) : QString());
            row->setText(1, outputFile(item->output(n, true)));
            row->setToolTip(1, row->text(1));
            ++files;
        }
    }
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *summary
        = new QLabel(tr("%n item(s) to convert into %1 output file(s) in %2. Estimated time: %3.",
                        nullptr, int(list.size()))
                         .arg(files)
                         .arg(QDir::toNativeSeparators(m_outputFolder))
                         .arg(timeText(seconds)),
                     &dialog);
    summary->setWordWrap(true);
    auto *note = new QLabel(tr("The conversion itself is not part of this example yet."), &dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(summary);
    layout->addWidget(tree);
    layout->addWidget(note);
    layout->addWidget(buttons);
    if (!m_grabFile.isEmpty()) {
        QTimer::singleShot(300, &dialog, [this, &dialog] {
            m_grabbed = dialog.grab().save(m_grabFile, "PNG");
            dialog.reject();
        });
    }
    dialog.exec();
}

bool HostPrepare::convertAndGrab(const QString &file)
{
    m_grabFile = file;
    m_grabbed = false;
    onConvert();
    m_grabFile.clear();
    return m_grabbed;
}
