#include "qxqdvdinfowrapper.h"

#include "dvd/xqdvddisc.h"
#include "xqfixedfield.h"

#include <QVector>

#include <algorithm>

struct QXQDVDInfoWrapper::Disc
{
    XqDVDDisc disc;
    // Titles of the loaded title set.
    QVector<XqDVDTitleLayout> titles;
};

namespace {

// Two letters of an ISO 639 code, as the attribute tables store them.
QByteArray languageCode(uint16_t code)
{
    const char first = char(code >> 8);
    const char second = char(code & 0xff);
    if (first < 'a' || first > 'z' || second < 'a' || second > 'z')
        return QByteArray();
    return QByteArray() + first + second;
}

} // namespace

QXQDVDInfoWrapper::QXQDVDInfoWrapper(QObject *parent)
    : QObject(parent)
{ }

QXQDVDInfoWrapper::~QXQDVDInfoWrapper()
{
    releaseSrc();
}

bool QXQDVDInfoWrapper::authorizeDVD(const QString &)
{
    // libdvdread asks libdvdcss for the keys itself when it opens the disc.
    return true;
}

bool QXQDVDInfoWrapper::loadDVD(const QString &root)
{
    releaseSrc();
    auto disc = std::make_unique<Disc>();
    if (!disc->disc.open(root))
        return false;
    // The title sets are read here once, so that their count shows while it lasts; the title
    // table names the title set of every title.
    int sets = 0;
    for (int t = 1; t <= disc->disc.titleCount(); ++t)
        sets = std::max(sets, disc->disc.titleSetOf(t));
    for (int n = 1; n <= sets && !m_canceled.load(); ++n) {
        disc->disc.titleSet(n);
        emit displayDVDMenu(n, sets);
    }
    m_disc = std::move(disc);
    return true;
}

void QXQDVDInfoWrapper::set_parse_mode(int mode)
{
    m_parseMode = mode;
}

bool QXQDVDInfoWrapper::load_ifo(int n)
{
    if (!m_disc)
        return false;
    m_disc->titles.clear();
    if (!m_disc->disc.titleSet(n))
        return false;
    for (int t = 1; t <= m_disc->disc.titleCount() && !m_canceled.load(); ++t) {
        XqDVDTitleLayout layout;
        if (m_disc->disc.titleSetOf(t) == n && m_disc->disc.layout(t, &layout))
            m_disc->titles.append(layout);
    }
    return true;
}

const XqDVDTitleLayout *QXQDVDInfoWrapper::title(int title) const
{
    if (!m_disc || title < 0 || title >= m_disc->titles.size())
        return nullptr;
    return &m_disc->titles.at(title);
}

int QXQDVDInfoWrapper::get_title_num() const
{
    return m_disc ? int(m_disc->titles.size()) : 0;
}

int QXQDVDInfoWrapper::get_title_id(int index) const
{
    const XqDVDTitleLayout *t = title(index);
    return t ? t->number : 0;
}

double QXQDVDInfoWrapper::get_title_time(int index) const
{
    const XqDVDTitleLayout *t = title(index);
    return t ? t->seconds : 0;
}

bool QXQDVDInfoWrapper::isEncrypted(int titleId) const
{
    if (!m_disc)
        return false;
    XqDVDTitleLayout layout;
    if (!m_disc->disc.layout(titleId, &layout))
        return false;
    const QVector<XqDVDCell> cells = layout.cells();
    return !cells.isEmpty() && m_disc->disc.isScrambled(layout.titleSet, cells.first());
}

bool QXQDVDInfoWrapper::get_video_info(int index, dvd_video_info_s *info) const
{
    const XqDVDTitleLayout *t = title(index);
    const ifo_handle_t *set = t ? m_disc->disc.titleSet(t->titleSet) : nullptr;
    if (!set || !set->vtsi_mat || t->cells().isEmpty())
        return false;
    if (info) {
        const video_attr_t &video = set->vtsi_mat->vts_video_attr;
        const bool pal = video.video_format == 1;
        static const int widths[4] = {720, 704, 352, 352};
        info->width = widths[video.picture_size & 3];
        info->height = (video.picture_size == 3 ? 1 : 2) * (pal ? 288 : 240);
        info->aspectNum = video.display_aspect_ratio == 3 ? 16 : 4;
        info->aspectDen = video.display_aspect_ratio == 3 ? 9 : 3;
        info->frameRateNum = pal ? 25 : 30000;
        info->frameRateDen = pal ? 1 : 1001;
    }
    return true;
}

int QXQDVDInfoWrapper::get_audio_stream_cnt(int index) const
{
    const XqDVDTitleLayout *t = title(index);
    const ifo_handle_t *set = t ? m_disc->disc.titleSet(t->titleSet) : nullptr;
    return set && set->vtsi_mat ? std::min<int>(set->vtsi_mat->nr_of_vts_audio_streams, 8) : 0;
}

bool QXQDVDInfoWrapper::get_audio_stream_info(int index, int stream, dvd_audio_info_s *info) const
{
    const XqDVDTitleLayout *t = title(index);
    if (!t || !t->pgc || stream < 0 || stream >= get_audio_stream_cnt(index))
        return false;
    const uint16_t control = t->pgc->audio_control[stream];
    // Bit 15: the stream is present in this program chain.
    if (!(control & 0x8000))
        return false;
    if (!info)
        return true;
    const int physical = (control >> 8) & 7;
    const audio_attr_t &attr = m_disc->disc.titleSet(t->titleSet)->vtsi_mat->vts_audio_attr[stream];
    switch (attr.audio_format) {
    case 0:
        info->codingType = 1;
        info->streamId = 0x80 + physical;
        break;
    case 2:
    case 3:
        info->codingType = attr.audio_format;
        info->streamId = 0x1C0 + physical;
        break;
    case 4:
        info->codingType = 4;
        info->streamId = 0xA0 + physical;
        break;
    case 6:
        info->codingType = 5;
        info->streamId = 0x88 + physical;
        break;
    default:
        info->codingType = -1;
        info->streamId = 0;
        break;
    }
    info->channels = attr.channels + 1;
    info->sampleRate = attr.sample_frequency == 1 ? 96000 : 48000;
    xqWriteDisplayField(info->language,
                        attr.lang_type == 1 ? languageCode(attr.lang_code) : QByteArray());
    return true;
}

int QXQDVDInfoWrapper::get_subp_stream_cnt(int index) const
{
    const XqDVDTitleLayout *t = title(index);
    const ifo_handle_t *set = t ? m_disc->disc.titleSet(t->titleSet) : nullptr;
    return set && set->vtsi_mat ? std::min<int>(set->vtsi_mat->nr_of_vts_subp_streams, 32) : 0;
}

bool QXQDVDInfoWrapper::get_subp_stream_info(int index, int stream, dvd_subtitle_info_s *info) const
{
    const XqDVDTitleLayout *t = title(index);
    if (!t || !t->pgc || stream < 0 || stream >= get_subp_stream_cnt(index))
        return false;
    const uint32_t control = t->pgc->subp_control[stream];
    // Bit 31: the stream is present in this program chain.
    if (!(control & 0x80000000u))
        return false;
    if (!info)
        return true;
    const vtsi_mat_t *mat = m_disc->disc.titleSet(t->titleSet)->vtsi_mat;
    // The physical number for a 4:3 picture, else the one for a wide picture.
    const bool wide = mat->vts_video_attr.display_aspect_ratio != 0;
    info->streamId = 0x20 + int((control >> (wide ? 16 : 24)) & 0x1f);
    const subp_attr_t &attr = mat->vts_subp_attr[stream];
    xqWriteDisplayField(info->language,
                        attr.type == 1 ? languageCode(attr.lang_code) : QByteArray());
    return true;
}

int QXQDVDInfoWrapper::get_title_parts_num(int index) const
{
    const XqDVDTitleLayout *t = title(index);
    return t ? int(t->parts.size()) : 0;
}

double QXQDVDInfoWrapper::get_title_part_time(int index, int part) const
{
    const XqDVDTitleLayout *t = title(index);
    if (!t || part < 0 || part >= t->parts.size())
        return 0;
    return t->parts.at(part).seconds;
}

void QXQDVDInfoWrapper::setUserCanceled(bool canceled)
{
    m_canceled = canceled;
}

void QXQDVDInfoWrapper::releaseSrc()
{
    m_disc.reset();
}

bool QXQDVDInfoWrapper::isDecryptionAvailable()
{
    return XqDVDDisc::hasDecryption();
}

void QXQDVDInfoWrapper::forceDecryptionAvailable(std::optional<bool> answer)
{
    XqDVDDisc::forceDecryption(answer);
}
