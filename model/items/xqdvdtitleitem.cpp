/*
 * Extends a media row with an optional chapter node and provides the set-up steps that other disc
 * and sheet rows reuse. Set-up runs in a fixed order: loadRowInput checks the row and fills its
 * input, and only after it succeeds may initRowOutput name the output and apply the profile. The
 * row methods place the chapter node after the base class's rows, so itemCount, item and itemIndex
 * must agree on that position. Check states travel both ways between title and chapter node, with
 * m_pushingDown keeping a downward change from coming back as a new one.
 */
#include "xqdvdtitleitem.h"

#include "xqdvdchapteritemcontainer.h"
#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"

#include <MediaEngine>

XqDVDTitleItem::XqDVDTitleItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
{ }

XqDVDTitleItem::~XqDVDTitleItem()
{
    // Deleted here while the title is still whole; left to the QObject base, the node would go
    // only after the title's own part was destroyed. Deleting it also takes it off the Qt child
    // list, so it is not deleted twice.
    delete m_chapters;
    m_chapters = nullptr;
}

XqDVDChapterItemContainer *XqDVDTitleItem::chapterContainer()
{
    if (!m_chapters) {
        // A Qt child of the title: the title is made on the loader thread and moved to
        // the model's thread as a whole.
        m_chapters = new XqDVDChapterItemContainer(model(), this);
        // The QObject parent does not set the link in the item tree, so that is made separately.
        m_chapters->setParentItem(this);
    }
    return m_chapters;
}

bool XqDVDTitleItem::initMediaData(const QString &prefix, const QString &path,
                                   const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                   QImage thumbnail, bool hasThumbnail,
                                   const XqProfileItem *profile)
{
    return initDVDMediaData(this, prefix, path, profileIndex, info, thumbnail, hasThumbnail,
                            profile);
}

bool XqDVDTitleItem::initDVDMediaData(XqMediaItem *row, const QString &prefix, const QString &path,
                                      const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                      QImage thumbnail, bool hasThumbnail,
                                      const XqProfileItem *profile)
{
    if (!loadRowInput(row, path, info, thumbnail, hasThumbnail))
        return false;
    // Read after the load, since the output name is built from the input just filled: prefix Title
    // and input name 3 give Title_3.
    const QString name = row->inputItem()->name();
    initRowOutput(row, profileIndex, prefix.isEmpty() ? name : prefix + QLatin1Char('_') + name,
                  profile);
    return true;
}

bool XqDVDTitleItem::loadRowInput(XqMediaItem *row, const QString &path,
                                  const AVFileMediaInfo *info, const QImage &thumbnail,
                                  bool hasThumbnail)
{
    XqMediaInputItem *input = row ? row->inputItem() : nullptr;
    // Checking the output as well, although only the input is used here, lets initRowOutput
    // dereference both without tests of its own.
    if (!input || !row->firstOutputItem())
        return false;
    // A null info is loaded as a default-constructed record rather than refused.
    const AVFileMediaInfo empty;
    return input->loadFromMediaInfo(path, info ? *info : empty, thumbnail, hasThumbnail);
}

void XqDVDTitleItem::initRowOutput(XqMediaItem *row, const QModelIndex &profileIndex,
                                   const QString &baseName, const XqProfileItem *profile)
{
    row->firstOutputItem()->init(profileIndex, baseName, profile);
    row->inputItem()->applyProfileInputControl(profileIndex, profile);
}

int XqDVDTitleItem::itemCount() const
{
    // The node counts as a row as soon as it exists, even before it holds a chapter.
    return XqMediaItem::itemCount() + (m_chapters ? 1 : 0);
}

XqVideoModelItem *XqDVDTitleItem::item(int row) const
{
    const int count = itemCount();
    if (row < 0 || row >= count)
        return nullptr;
    // With one base row and a chapter node the count is 2, so row 1 is the node and row 0 goes to
    // the base class; with no base rows the node is row 0.
    if (m_chapters && row == count - 1)
        return m_chapters;
    return XqMediaItem::item(row);
}

int XqDVDTitleItem::itemIndex(const XqVideoModelItem *child) const
{
    if (!child)
        return -1;
    if (child == m_chapters)
        return itemCount() - 1;
    // A hidden output node has no row; row 0 may then be the chapter node.
    if (child == static_cast<const XqVideoModelItem *>(outputContainer()))
        return XqMediaItem::itemCount() > 0 ? 0 : -1;
    return XqMediaItem::itemIndex(child);
}

void XqDVDTitleItem::onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state)
{
    // The title's own push-down reaches the chapter node first; its report back is
    // answered by the title's own state change that follows.
    if (m_pushingDown || !child || child != m_chapters)
        return;
    // Goes through the full setter: if the node reports Unchecked under a checked title, the title
    // pushes Unchecked down again with the flag set, so a repeated report ends at the test above.
    setCheckState(state);
}

XqVideoModelItem::ItemType XqDVDTitleItem::itemType()
{
    return Type_DVDTitle;
}

void XqDVDTitleItem::setCheckState(Qt::CheckState state)
{
    // Stops a state the title already has from being passed on again.
    if (state == checkState())
        return;
    // A partial state is not pushed down, because it does not say which chapters are checked.
    if (m_chapters && (state == Qt::Checked || state == Qt::Unchecked)) {
        m_pushingDown = true;
        m_chapters->setCheckState(state);
        m_pushingDown = false;
    }
    // Comes after the push-down, so the chapter node already has the new state when the base class
    // handles the title's change.
    XqMediaItem::setCheckState(state);
}

void XqDVDTitleItem::onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark)
{
    XqMediaItem::onApplyWatermark2All(source, mark);
    if (m_chapters)
        m_chapters->onApplyWatermark2All(source, mark);
}

bool XqDVDTitleItem::isContainDVDItem()
{
    return true;
}

bool XqDVDTitleItem::checkOutputFileNameUsablity(XqVideoModelItem *asking,
                                                 const QString &name) const
{
    // A name is usable only if both the title's own rows and the chapter node accept it; the node
    // is not asked once the base class refuses.
    if (!XqMediaItem::checkOutputFileNameUsablity(asking, name))
        return false;
    return m_chapters ? m_chapters->checkOutputFileNameUsablity(asking, name) : true;
}
