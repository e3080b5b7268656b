/*
 * Fills a combo box with the input's subtitle streams and a closing entry for none, and handles
 * the user's choice. Each entry carries its stream index as data, with -1 for none, and lookups go
 * by that data, not by row. The shown stream is also kept as a property on the item, so refilling
 * the box finds the choice again. Picking a stream is passed to the window through the model,
 * while picking none is applied to the item directly.
 */
#include "itemwidgetsubtitlecell.h"

#include "ccombobox.h"
#include "specialskinwidget.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <bqresourcemgr.h>
#include <ci_subtitle.h>
#include <ciinput.h>

namespace {
// The item's property that holds the stream of the entry its row shows.
const char *const kShownStream = "xqShownSubtitleStream";
} // namespace

ItemWidgetSubtitleCell::ItemWidgetSubtitleCell()
{
    m_list = new CComboBox;
    m_list->setObjectName(QStringLiteral("listSubtitleCombox"));
    setParent(m_list);
    m_list->setIcon(&SpecialSkinWidget::instance()->itemSubTrackImageIcon());
    connect(m_list, &QComboBox::activated, this, &ItemWidgetSubtitleCell::onSubtitleSelectChanged);
    connect(BqResourceMgr::instance(), &BqResourceMgr::languageChanged, this,
            &ItemWidgetSubtitleCell::updateLanguage);
}

ItemWidgetSubtitleCell::~ItemWidgetSubtitleCell() = default;

QWidget *ItemWidgetSubtitleCell::widget()
{
    return m_list;
}

void ItemWidgetSubtitleCell::setItem(XqVideoModelItem *newItem)
{
    item = newItem;
    if (!item)
        return;
    m_list->setObjectName(levelName(QStringLiteral("listSubtitleCombox"), rowLevel()));
    connect(item, &XqVideoModelItem::videoItemDataChanged, this,
            &ItemWidgetSubtitleCell::onVideoItemDataChanged);
    refreshSubtitles();
    // Re-applied so that a checked state without the enabled flag is cleared.
    bool enabled = false;
    bool checked = false;
    item->isForceSubtitle(&enabled, &checked);
    item->setForceSubtitle(enabled, checked);
    registerWithView(m_list);
}

void ItemWidgetSubtitleCell::refreshSubtitles()
{
    m_list->clear();
    CIInput *input = item ? item->input() : nullptr;
    // Also the data of the "No Subtitle" entry, so that entry is selected when no stream is
    // enabled.
    int defaultStream = -1;
    if (input) {
        QMap<int, CI_Subtitle> *tracks = nullptr;
        item->getSubtitleEx(&tracks);
        const bool unknownLanguage = showsUnknownLanguage(item);
        const int count = input->GetSubStreamCount();
        for (int i = 0; i < count; ++i) {
            const AVSubtitleInfo *info = input->GetSubtitleInfo(i);
            // Skipped streams make rows and stream indexes differ: if stream 1 of 0 to 2 has no
            // information, row 1 holds stream 2.
            if (!info)
                continue;
            QString language = BqResourceMgr::longLanguage(
                fixedText(info->language, int(sizeof info->language)));
            if (language.isEmpty() && unknownLanguage)
                language = tr("Unknown");
            int shownId = info->id;
            if (tracks) {
                // A track the item holds under this source id replaces both the language and the
                // id shown. Its empty language becomes "Unknown" whatever unknownLanguage says.
                const auto found = tracks->constFind(info->sourceId);
                if (found != tracks->constEnd()) {
                    language = BqResourceMgr::longLanguage(
                        fixedText(found->language, int(sizeof found->language)));
                    if (language.isEmpty())
                        language = tr("Unknown");
                    shownId = found->id;
                }
            }
            // The id is shown in hexadecimal: English with id 32 gives "English (0x20)". With no
            // language the text would start with a space, which trimmed() removes.
            const QString text
                = QStringLiteral("%1 (0x%2)").arg(language, QString::number(shownId, 16));
            m_list->addItem(QIcon(), text.trimmed(), i);
            const CISubtitleStream *stream = input->GetSubStream(i);
            // The first enabled stream wins; later ones do not replace it.
            if (defaultStream < 0 && stream && stream->enabled)
                defaultStream = i;
        }
    }
    m_list->addItem(QIcon(), tr("No Subtitle"), -1);
    const QVariant shown = item ? item->property(kShownStream) : QVariant();
    // A remembered stream that is no longer listed gives -1, and the default is used instead.
    const int shownRow = shown.isValid() ? m_list->findData(shown.toInt()) : -1;
    m_list->setCurrentIndex(shownRow >= 0 ? shownRow : m_list->findData(defaultStream));
    // With only the "No Subtitle" entry there is nothing to choose.
    m_list->setEnabled(m_list->count() > 1);
}

void ItemWidgetSubtitleCell::showStream(int stream)
{
    m_list->setCurrentIndex(m_list->findData(stream));
    // Kept on the item and not in the cell, so it outlasts the entries, which refreshSubtitles()
    // clears.
    if (item)
        item->setProperty(kShownStream, stream);
}

void ItemWidgetSubtitleCell::onSubtitleSelectChanged(int row)
{
    if (!item || row < 0)
        return;
    const int stream = m_list->itemData(row).toInt();
    XqVideoModel *model = modelOf(item);
    // The item's track is not set here for a real stream; the model passes the request on with the
    // stream index.
    if (stream >= 0) {
        showStream(stream);
        if (model)
            model->notifyDataChangedToWindow(indexOf(item), XqVideoModelItem::SubtitleStreamRole,
                                             stream);
        return;
    }
    // The choice is remembered and announced only if the item accepts having no track.
    if (!item->setSubtitleTrack(-1))
        return;
    showStream(-1);
    // Forced subtitles make no sense without a track, so both flags are cleared before the change
    // is announced.
    item->setForceSubtitle(false, false);
    if (model)
        model->notifyIndexEditDataChanged(indexOf(item));
}

void ItemWidgetSubtitleCell::onVideoItemDataChanged(const char *key, int role,
                                                    const QVariant &value)
{
    // Only the announcement that no stream is used, -1, is followed; other values leave the box as
    // it is.
    if (key != XqVideoModelItem::xqvideo_column_name || role != XqVideoModelItem::SubtitleStreamRole
        || value.toInt() != -1)
        return;
    // Changing the current entry from code does not emit activated, so the host is not
    // told again.
    showStream(-1);
}

void ItemWidgetSubtitleCell::updateLanguage(const QString &)
{
    // Entry texts are translated when they are added, so a new language needs a refill; the item's
    // property restores the selection.
    refreshSubtitles();
}
