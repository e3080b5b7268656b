/*
 * Fills a combo box with the audio streams of an item's input and applies the user's choice to the
 * item. refreshAudioTracks() builds the entries, each carrying its stream number as data, with -1
 * for no audio. onAudioTrackSelectChanged() hands that number to the item and undoes the choice
 * when it is refused. Both rely on appliedRow, the row of the track last accepted.
 */
#include "itemwidgetaudiotrackcell.h"

#include "ccombobox.h"
#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqresourcemgr.h>
#include <ci_audioinfo.h>
#include <ciinput.h>
#include <xqprofilemodel.h>

namespace {
// Gives null unless the index leads to a node of the profile kind, so other nodes of the profile
// tree never count as a choice.
XqProfileItem *usableProfile(XqProfileModel *profiles, const QModelIndex &index)
{
    if (!profiles || !index.isValid())
        return nullptr;
    XqProfileModelItem *node = profiles->modelItemByModelIndexID(index.internalId());
    if (!node || node->kind() != XqProfileModelItem::Kind_Profile)
        return nullptr;
    return node->profile();
}
} // namespace

ItemWidgetAudioTrackCell::ItemWidgetAudioTrackCell()
{
    m_list = new CComboBox;
    m_list->setObjectName(QStringLiteral("listAudioCombox"));
    // The cell becomes a child of its own combo box, so deleting the box deletes the cell too.
    setParent(m_list);
    m_list->setIcon(&SpecialSkinWidget::instance()->itemAudioTrackImageIcon());
    // Only a choice of the user emits activated; refilling the list from code does not.
    connect(m_list, &QComboBox::activated, this,
            &ItemWidgetAudioTrackCell::onAudioTrackSelectChanged);
    connect(BqResourceMgr::instance(), &BqResourceMgr::languageChanged, this,
            &ItemWidgetAudioTrackCell::updateLanguage);
}

ItemWidgetAudioTrackCell::~ItemWidgetAudioTrackCell() = default;

QWidget *ItemWidgetAudioTrackCell::widget()
{
    return m_list;
}

// The item's own profile wins; otherwise the direct parent's is tried, and no ancestor above that.
XqProfileItem *ItemWidgetAudioTrackCell::usableProfileOf(XqVideoModelItem *item)
{
    XqVideoModel *model = modelOf(item);
    XqProfileModel *profiles = model ? model->profileModel() : nullptr;
    if (!profiles)
        return nullptr;
    if (XqProfileItem *own = usableProfile(profiles, item->profileIndex()))
        return own;
    XqVideoModelItem *parent = item->parentItem();
    return parent ? usableProfile(profiles, parent->profileIndex()) : nullptr;
}

void ItemWidgetAudioTrackCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    m_list->setObjectName(levelName(QStringLiteral("listAudioCombox"), rowLevel()));
    refreshAudioTracks();
    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetAudioTrackCell::onVideoItemDataChanged);
    registerWithView(m_list);
}

// Only an input with video may go without audio. The model decides what counts as video; without a
// model, the number of video streams does.
bool ItemWidgetAudioTrackCell::hasNoAudioOption() const
{
    if (!item || !item->input())
        return false;
    XqVideoModel *model = modelOf(item);
    bool video = false;
    bool is3D = false;
    if (model)
        model->getInputItemType(item, video, is3D);
    else
        video = item->input()->GetVideoStreamCount() > 0;
    return video;
}

// Rebuilds the list from the input alone. The selection comes from the stream that is enabled, not
// from the row selected before, so a rebuild keeps the track in use.
void ItemWidgetAudioTrackCell::refreshAudioTracks()
{
    m_list->clear();
    CIInput *input = item ? item->input() : nullptr;
    if (!input) {
        hasNoAudioEntry = false;
        appliedRow = -1;
        m_list->setEnabled(false);
        return;
    }
    QMap<int, CI_AudioInfo> *tracks = nullptr;
    item->getAudioInputsEx(&tracks);
    const bool unknownLanguage = showsUnknownLanguage(item);
    int shownTableId = -1;
    int shownStreamId = -1;
    int defaultStream = -1;
    const int count = input->GetAudioStreamCount();
    for (int k = 0; k < count; ++k) {
        const AVAudioInfo *info = input->GetAudioInfo(k);
        // Skipped streams make rows and stream numbers differ: if stream 1 of 0 to 2 has no info,
        // rows 0 and 1 carry 0 and 2. Use the item data, never the row, as the stream number.
        if (!info)
            continue;
        QString language
            = BqResourceMgr::longLanguage(fixedText(info->language, int(sizeof info->language)));
        // Otherwise the language stays empty, and trimmed() below removes the blank it leaves in
        // front.
        if (language.isEmpty() && unknownLanguage)
            language = tr("Unknown");
        QString text;
        const CI_AudioInfo *track = nullptr;
        if (tracks) {
            // The map is keyed by source id, not by stream number. A match replaces the stream's
            // own language, codec and id with those of the track.
            const auto found = tracks->constFind(info->sourceId);
            if (found != tracks->constEnd())
                track = &found.value();
        }
        if (track) {
            language = BqResourceMgr::longLanguage(
                fixedText(track->language, int(sizeof track->language)));
            if (language.isEmpty())
                language = tr("Unknown");
            // The shown numbers always rise, also where a disc gives two tracks one id.
            shownTableId = track->id > shownTableId ? track->id : shownTableId + 1;
            text = QStringLiteral("%1 %2 %3ch (0x%4)")
                       .arg(language, fixedText(track->codec, int(sizeof track->codec)),
                            QString::number(info->channels), QString::number(shownTableId, 16));
        } else {
            // Same rule with a separate counter: ids 1, 1, 2 are shown as 1, 2, 3.
            shownStreamId = info->id > shownStreamId ? info->id : shownStreamId + 1;
            text = QStringLiteral("%1 %2 %3 (0x%4)")
                       .arg(language, fixedText(info->codecName, int(sizeof info->codecName)),
                            fixedText(info->channelLayout, int(sizeof info->channelLayout)),
                            QString::number(shownStreamId, 16));
        }
        m_list->addItem(QIcon(), text.trimmed(), k);
        const CIAudioStream *stream = input->GetAudioStream(k);
        // The first enabled stream wins if several are enabled.
        if (defaultStream < 0 && stream && stream->enabled)
            defaultStream = k;
    }
    hasNoAudioEntry = hasNoAudioOption();
    if (hasNoAudioEntry)
        m_list->addItem(QIcon(), tr("No Audio"), -1);
    if (m_list->count() > 0) {
        // With no stream enabled this looks for -1, which is the "No Audio" entry; if that is
        // absent too, findData() gives -1 and nothing is selected.
        appliedRow = m_list->findData(defaultStream);
        m_list->setCurrentIndex(appliedRow);
    } else {
        appliedRow = -1;
    }
    m_list->setEnabled(!(m_list->count() == 1 && hasNoAudioEntry));
}

void ItemWidgetAudioTrackCell::onAudioTrackSelectChanged(int row)
{
    if (!item || row < 0 || row >= m_list->count())
        return;
    XqProfileItem *profile = usableProfileOf(item);
    const int stream = m_list->itemData(row).toInt();
    // The track is set before the profile check, so that the check sees the item with the new
    // choice; a refusal therefore has to be undone below.
    bool accepted = item->setAudioTrack(stream);
    // Without a usable profile there are no profile rules to apply: the choice stands
    // on what setAudioTrack said.
    if (accepted && profile) {
        QString error;
        accepted = item->checkProfileUsablity(profile, false, true, error);
    }
    if (accepted) {
        // Moves only after both steps have accepted, which keeps it usable as the row to return
        // to.
        appliedRow = row;
        if (XqVideoModel *model = modelOf(item))
            model->notifyIndexEditDataChanged(indexOf(item));
        return;
    }
    // Refused (by setAudioTrack, which explained itself, or by the profile check): the
    // track that was in use before is put back, in the item and in the list.
    if (appliedRow != row) {
        const int previous = appliedRow >= 0 ? m_list->itemData(appliedRow).toInt() : -1;
        item->setAudioTrack(previous);
    }
    // If row 0 was applied and row 2 is refused, the item gets row 0's stream back and the list
    // returns to row 0. Setting the index from code does not emit activated, so this slot is not
    // entered again.
    m_list->setCurrentIndex(appliedRow);
}

void ItemWidgetAudioTrackCell::onVideoItemDataChanged(const char *key, int, const QVariant &)
{
    if (!item || key != XqVideoModelItem::xqvideo_column_profile)
        return;
    // A profile change matters here only if it adds or removes the "No Audio" entry; otherwise the
    // list is left alone.
    if (hasNoAudioOption() != hasNoAudioEntry)
        refreshAudioTracks();
}

// Language names and translated words are fixed in the entry texts, so the entries have to be
// built anew.
void ItemWidgetAudioTrackCell::updateLanguage(const QString &)
{
    refreshAudioTracks();
}
