// Reader of a DVD's structure: title sets, titles with their times, audio and
// subpicture streams, and chapters (parts), read with libdvdread.
//
// Made on the GUI thread, then called by one loader thread during a run; only
// setUserCanceled() may be called from another thread meanwhile. The reader
// owns the open disc until releaseSrc() or destruction. Stream ids are in the
// numbering of FFmpeg's program-stream demuxer (AC-3 0x80+n, DTS 0x88+n,
// LPCM 0xA0+n, MPEG audio 0x1C0+n, subpictures 0x20+n, n the stream's physical
// number in the program chain), so they match the probe's sourceId of the same
// streams in the "udvd:" title.
//
// Titles are those of the disc's title table that lie in the loaded title set
// and whose program chains the IFO files describe, in title-number order; a
// title whose tables are damaged is left out. The parse mode is kept for the
// caller; every mode reads the disc's own title table.
//
// Encrypted discs: libdvdread decrypts CSS with libdvdcss when the machine has
// it. isEncrypted() tells whether a title's packs still come out scrambled, so
// that the caller can say why it cannot be read; isDecryptionAvailable() whether
// libdvdcss is there.
#pragma once

#include "mediaengine_export.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

struct XqDVDTitleLayout;

struct dvd_video_info_s
{
    int width = 0;
    int height = 0;
    int aspectNum = 0;
    int aspectDen = 0;
    int frameRateNum = 0;
    int frameRateDen = 1;
};

// codingType: 0 none, 1 AC-3, 2 MPEG-1, 3 MPEG-2, 4 LPCM, 5 DTS, -1 another coding
// (no stream id: FFmpeg reads none of them).
struct dvd_audio_info_s
{
    int codingType = 0;
    int channels = 0;
    int sampleRate = 0;
    int streamId = 0;
    char language[64] = {};
};

struct dvd_subtitle_info_s
{
    int streamId = 0;
    char language[64] = {};
};

class MEDIAENGINE_EXPORT QXQDVDInfoWrapper : public QObject
{
    Q_OBJECT
public:
    explicit QXQDVDInfoWrapper(QObject *parent = nullptr);
    ~QXQDVDInfoWrapper() override;

    bool authorizeDVD(const QString &root);
    // root: the folder holding VIDEO_TS (or the device), with its trailing "/".
    bool loadDVD(const QString &root);
    void set_parse_mode(int mode);
    // Loads title set n (VTS_n_0.IFO); titles are then addressed by index.
    bool load_ifo(int n);
    int get_title_num() const;
    int get_title_id(int title) const;
    double get_title_time(int title) const;
    bool isEncrypted(int titleId) const;
    bool get_video_info(int title, dvd_video_info_s *info) const;
    int get_audio_stream_cnt(int title) const;
    bool get_audio_stream_info(int title, int stream, dvd_audio_info_s *info) const;
    int get_subp_stream_cnt(int title) const;
    bool get_subp_stream_info(int title, int stream, dvd_subtitle_info_s *info) const;
    int get_title_parts_num(int title) const;
    double get_title_part_time(int title, int part) const;
    void setUserCanceled(bool canceled);
    void releaseSrc();

    // Whether libdvdcss, which libdvdread loads to decrypt CSS, is on this machine.
    static bool isDecryptionAvailable();
    // Test seam: a value forces isDecryptionAvailable's answer, std::nullopt looks again.
    static void forceDecryptionAvailable(std::optional<bool> answer);

signals:
    void displayDVDMenu(int current, int total);

private:
    struct Disc;
    // The title of the loaded title set at index title, null when there is none.
    const XqDVDTitleLayout *title(int title) const;
    std::unique_ptr<Disc> m_disc;
    std::atomic<bool> m_canceled {false};
    int m_parseMode = 1;
};
