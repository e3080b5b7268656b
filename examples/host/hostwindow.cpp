/*
 * Builds the main window: the model with its profiles and input filter, the view on it, and the
 * helper objects that add their tool bar actions and menu entries. Dropped and chosen files meet
 * in addPaths(), which lets the DVD and Blu-ray loaders go first and passes what they return to
 * the model. HostPrepare hands prepared work to HostConvert, which in turn switches the Convert
 * action off during a run. Removing and moving go through the model, after which the view's
 * current row is set again. The model's signals keep the item count in the status bar up to date.
 */
#include "hostwindow.h"

#include "hostbluray.h"
#include "hostclip.h"
#include "hostconvert.h"
#include "hostdvd.h"
#include "hosteditor.h"
#include "hostplayer.h"
#include "hostprepare.h"
#include "hostproperties.h"
#include "hostsimpleeditor.h"

#include <XqVideoEditor>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

HostWindow::HostWindow()
{
    setWindowTitle(tr("Xq Video Converter"));
    resize(1000, 640);
    // Below this a row's texts, boxes and badges no longer fit side by side (down to here
    // the names and the boxes' entries elide), and fewer than three rows show.
    setMinimumSize(780, 480);

    // 1. The model, with the profile library and the input filter.
    m_profiles = new XqProfileModel(this);
    // Has no parent, unlike the model and the profiles, so the destructor must delete it.
    m_filter = new XqFileInputFilter;
    m_model = new XqVideoModel(this);
    m_model->setProfileModel(m_profiles);
    m_model->setFileInputFilter(m_filter);

    // 2. The view shows the model; the model knows its view.
    m_view = new XqVideoView(this);
    m_view->setModel(m_model);
    m_model->setXqVideoView(m_view);
    m_view->setAcceptDrops(true);
    m_view->viewport()->setAcceptDrops(true);
    // Files can be dropped in, but rows cannot be dragged; their order changes through Move Up and
    // Move Down.
    m_view->setDragDropMode(QAbstractItemView::DropOnly);
    setCentralWidget(m_view);

    // 3. The host's own controls and signals.
    QToolBar *tools = addToolBar(tr("Media"));
    tools->setObjectName(QStringLiteral("mediaToolBar"));
    tools->setMovable(false);
    tools->addAction(tr("Add Files..."), this, &HostWindow::onAddFiles);
    tools->addAction(tr("Add Folder..."), this, &HostWindow::onAddFolder);
    tools->addSeparator();
    tools->addAction(tr("Remove"), this, &HostWindow::onRemove);
    tools->addAction(tr("Move Up"), this, &HostWindow::onMoveUp);
    tools->addAction(tr("Move Down"), this, &HostWindow::onMoveDown);
    m_editor = new HostEditor(m_model, m_view, this);
    m_editor->addActions(tools);
    m_simpleEditor = new HostSimpleEditor(m_model, m_view, this);
    m_simpleEditor->addActions(tools);
    tools->addSeparator();
    tools->addWidget(new QLabel(tr(" Profile for new files: "), tools));
    // Made before the DVD, conversion and Blu-ray helpers, which are given this pointer. It has no
    // parent at first; the tool bar takes it over in addWidget().
    m_profileBox = new XqProfileBox;
    m_profileBox->setShowMode(2);
    m_profileBox->setProfileModel(m_profiles, m_profiles->defaultIndex());
    m_profileBox->setMinimumWidth(260);
    tools->addWidget(m_profileBox);
    m_dvd = new HostDvd(m_model, m_view, m_profileBox, this);
    m_dvd->addActions(tools);
    addToolBarBreak();
    m_prepare = new HostPrepare(m_model, m_view, m_profileBox, this);
    m_prepare->addActions(addToolBar(tr("Conversion")));
    m_bluray = new HostBluray(m_model, m_view, m_profileBox, this);
    m_bluray->addActions(addToolBar(tr("Blu-ray")));
    m_convert = new HostConvert(m_model, this);
    connect(m_prepare, &HostPrepare::prepared, m_convert, &HostConvert::start);
    // Running means not enabled, so the flag is turned round: a second Convert cannot be pressed
    // until the first run has ended.
    connect(m_convert, &HostConvert::runningChanged, m_prepare,
            [this](bool running) { m_prepare->setConvertEnabled(!running); });

    m_status = new QLabel(this);
    // Added as a normal widget, so a timed message such as the player's "Playing" covers the count
    // for a moment and then gives it back.
    statusBar()->addWidget(m_status, 1);

    connect(m_view, &XqVideoView::fileDropped, this, [this](const QStringList &files) {
        QStringList paths;
        for (const QString &file : files) {
            if (!file.isEmpty())
                paths << file;
        }
        addPaths(paths);
    });
    // Created before the clip and edit helpers, which are handed this menu.
    auto *rowMenu = new HostProperties(m_view);
    // Passed as a function, so the profile is looked up at each call and follows later changes in
    // the box.
    m_clip = new HostClip(m_view, rowMenu, [this] { return profileForNewFiles(); });
    m_editor->addMenuEntry(rowMenu);
    m_simpleEditor->addMenuEntry(rowMenu);
    // Comes after the window's size and minimum are set, because the player's constructor adds the
    // panel's width to both.
    m_player = new HostPlayer(m_view, this);
    connect(m_view, &XqVideoView::triggerCurItemDelete, this, &HostWindow::onRemove);
    connect(m_view, &XqVideoView::triggerCurItemMoveUp, this, &HostWindow::onMoveUp);
    connect(m_view, &XqVideoView::triggerCurItemMoveDown, this, &HostWindow::onMoveDown);
    connect(m_model, &XqVideoModel::filesAppended, this, &HostWindow::updateStatus);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &HostWindow::updateStatus);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &HostWindow::updateStatus);
    // No signal has come for the empty list yet, so the first text is set by hand.
    updateStatus();
}

HostWindow::~HostWindow()
{
    // The view goes before the model it shows; the filter is the host's own.
    delete m_view;
    // The filter goes after the model that was given it. The profiles are a child of the window
    // and are deleted later still, by the base class.
    delete m_model;
    delete m_filter;
}

// The one rule for new items, shared by added files, added folders and the clip helper: the box's
// choice, or the library's default when nothing is chosen.
QModelIndex HostWindow::profileForNewFiles() const
{
    const QModelIndex chosen = m_profileBox->currentItemIndex();
    return chosen.isValid() ? chosen : m_profiles->defaultIndex();
}

void HostWindow::addPaths(const QStringList &given)
{
    // A folder holding VIDEO_TS is a DVD, one holding BDMV or BDAV a Blu-ray.
    const QStringList paths = m_bluray->loadBlurayFolders(m_dvd->loadDvdFolders(given));
    if (paths.isEmpty())
        return;
    m_model->appendFilesWithProfiles(paths, false, {profileForNewFiles()}, false, false, this,
                                     false);
}

void HostWindow::expandAll()
{
    m_view->expandAll();
}

// Cancelling gives an empty list, which needs no test here because addPaths() does not call the
// model when no paths are left.
void HostWindow::onAddFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add Files"));
    addPaths(files);
}

void HostWindow::onAddFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add Folder"));
    // A folder chosen here goes to the model's own folder loading, not through addPaths() and its
    // disc loaders.
    if (!folder.isEmpty())
        m_model->loadFolder(folder, false, profileForNewFiles(), this);
}

void HostWindow::onRemove()
{
    const QModelIndexList selected = m_view->selectedItems();
    if (selected.isEmpty() || !m_model->isRemoveCanPerformed(selected))
        return;
    XqVideoModelItem *focus = nullptr;
    // The model names the item to go to through focus; when it stays null, the view is left to
    // itself.
    if (m_model->removeIndexes(selected, focus) && focus)
        m_view->setCurrentItem(m_model->itemIndex(focus, 0));
}

// Shared by both directions; the caller passes the model method that moves the row, and a negative
// result means that nothing moved.
void HostWindow::moveCurrent(int (XqVideoModel::*move)(const QModelIndex &))
{
    const QModelIndex current = m_view->currentItem();
    if (!current.isValid() || !m_model->isMoveCanPerformed(current))
        return;
    // The item is fetched before the move because a plain index does not follow its row: after row
    // 3 has moved up to 2, current still says 3, while the item leads to its new index.
    XqVideoModelItem *item = m_model->itemByModelIndex(current);
    // The moved row stays the current one at its new place.
    if ((m_model->*move)(current) >= 0)
        m_view->setCurrentItem(m_model->itemIndex(item, 0));
}

void HostWindow::onMoveUp()
{
    moveCurrent(&XqVideoModel::moveUp);
}

void HostWindow::onMoveDown()
{
    moveCurrent(&XqVideoModel::moveDown);
}

void HostWindow::updateStatus()
{
    // Counts top-level rows only, so a disc or sheet is one item however many titles or tracks it
    // holds. %n is replaced by the number and lets translations choose the plural form.
    m_status->setText(tr("%n item(s) in the list", nullptr, m_model->rowCount()));
}
