#include "qxqdvdinfowrapper.h"

// The disc reader on libdvdread comes with the DVD loading work; until then
// no disc opens, so every run ends at loadDVD.
struct QXQDVDInfoWrapper::Disc
{
};

QXQDVDInfoWrapper::QXQDVDInfoWrapper(QObject *parent)
    : QObject(parent)
{ }

QXQDVDInfoWrapper::~QXQDVDInfoWrapper()
{
    releaseSrc();
}

bool QXQDVDInfoWrapper::authorizeDVD(const QString &)
{
    return true;
}

bool QXQDVDInfoWrapper::loadDVD(const QString &)
{
    return false;
}

void QXQDVDInfoWrapper::set_parse_mode(int mode)
{
    m_parseMode = mode;
}

bool QXQDVDInfoWrapper::load_ifo(int)
{
    return false;
}

int QXQDVDInfoWrapper::get_title_num() const
{
    return 0;
}

int QXQDVDInfoWrapper::get_title_id(int) const
{
    return 0;
}

double QXQDVDInfoWrapper::get_title_time(int) const
{
    return 0;
}

bool QXQDVDInfoWrapper::isEncrypted(int) const
{
    return false;
}

bool QXQDVDInfoWrapper::get_video_info(int, dvd_video_info_s *) const
{
    return false;
}

int QXQDVDInfoWrapper::get_audio_stream_cnt(int) const
{
    return 0;
}

bool QXQDVDInfoWrapper::get_audio_stream_info(int, int, dvd_audio_info_s *) const
{
    return false;
}

int QXQDVDInfoWrapper::get_subp_stream_cnt(int) const
{
    return 0;
}

bool QXQDVDInfoWrapper::get_subp_stream_info(int, int, dvd_subtitle_info_s *) const
{
    return false;
}

int QXQDVDInfoWrapper::get_title_parts_num(int) const
{
    return 0;
}

double QXQDVDInfoWrapper::get_title_part_time(int, int) const
{
    return 0;
}

void QXQDVDInfoWrapper::setUserCanceled(bool canceled)
{
    m_canceled = canceled;
}

void QXQDVDInfoWrapper::releaseSrc()
{
    m_disc.reset();
}
