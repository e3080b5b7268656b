// What the conversion tests share: a profile library with an MP4 and an MP3 profile, rows
// and merged items with named output files made from synthetic media information, and a
// scripted converter backend whose jobs the test can watch and steer by output name.
//
// Output names steer the scripted jobs: a name holding "FAIL" ends its job with an error,
// "NOPAUSE" makes its job ignore pauses (it keeps converting and ends while the run is
// paused).
#pragma once

#include "scriptedconverterbackend.h"
#include "syntheticmedia.h"
#include "xqmergeditem.h"
#include "xqvideoconvertermanger.h"
#include "xqvideoitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitemcontainer.h"

#include <bqsettings.h>
#include <xqprofilemodel.h>

#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

namespace convertfixtures {

class Profiles
{
public:
    explicit Profiles(const QString &folder)
        : model(QString(), folder)
    {
        XqProfileItem mp4;
        mp4.setExtension(QStringLiteral(".mp4"));
        mp4.setFormatName(QStringLiteral("mp4"));
        mp4.setVideoCodecName(QStringLiteral("libx264"));
        mp4.setWidth(320);
        mp4.setHeight(240);
        mp4.setFrameRate(25000);
        mp4.setVideoBitRate(400);
        mp4.setAspect(4, 3);
        mp4.setAudioCodecName(QStringLiteral("aac"));
        mp4.setAudioSampleRate(44100);
        mp4.setAudioBitRate(96);
        mp4.setAudioChannels(2);
        this->mp4 = model.addUserProfile(QStringLiteral("MP4 Test"), mp4);
        XqProfileItem mp3;
        mp3.setExtension(QStringLiteral(".mp3"));
        mp3.setFormatName(QStringLiteral("mp3"));
        mp3.setAudioOutput(true);
        mp3.setAudioCodecName(QStringLiteral("libmp3lame"));
        mp3.setAudioSampleRate(44100);
        mp3.setAudioBitRate(128);
        mp3.setAudioChannels(2);
        this->mp3 = model.addUserProfile(QStringLiteral("MP3 Test"), mp3);
    }

    XqProfileModel model;
    QModelIndex mp4;
    QModelIndex mp3;
};

inline QString outputFile(const QString &name, int n)
{
    return QStringLiteral("/converted/%1-%2.mp4").arg(name).arg(n);
}

// A row of the list with outputs checked output files named outputFile(name, n), unless
// files gives the names (an empty one leaves that output without a file).
inline XqVideoItem *addRow(XqVideoModel &model, const QModelIndex &profile, const QString &name,
                           double duration, double trimLength = 0, int outputs = 1,
                           const QStringList &files = QStringList())
{
    auto *row = new XqVideoItem(&model);
    if (!row->setLoadedFile(QStringLiteral("/media/%1.mkv").arg(name), profile,
                            syntheticMediaInfo(duration), QImage(), false))
        qFatal("cannot set up a test row");
    model.virtualRootItem()->insertChildItem(row, -1);
    row->makeOutputNamesUsable();
    for (int i = 1; i < outputs; ++i)
        row->addOutputItem();
    row->input()->trimLength = trimLength;
    for (int i = 0; i < outputs; ++i) {
        const QString file = i < files.size() ? files.at(i) : outputFile(name, i);
        row->output(i, false)->setFile(file.isEmpty() ? QString()
                                                      : QStringLiteral("ufile:") + file);
    }
    return row;
}

// A merged item (not in the list) of the sources with one output file.
inline XqMergedItem *makeMerged(XqVideoModel &model, const QModelIndex &profile,
                                const QList<XqVideoModelItem *> &sources, const QString &file)
{
    auto *merged = new XqMergedItem(&model);
    merged->setName(QStringLiteral("Merge"));
    merged->setMergedItems(sources);
    QString error;
    if (!merged->setProfileIndex(profile, nullptr, true, true, error))
        qFatal("cannot give the merged item a profile: %s", qPrintable(error));
    merged->output(0, false)->setFile(QStringLiteral("ufile:") + file);
    return merged;
}

// What the scripted jobs of a test did.
struct JobLog
{
    QList<QPointer<ScriptedConverterBackend>> backends; // null once its wrapper is gone
    QList<XqConvertTask> tasks; // in the order the jobs were set up
    QStringList outputs; // output file of each task (without "ufile:")
    QList<QStringList> calls; // the calls each backend took, once it is gone
    QList<XqConverterSettings> settings; // what each backend was set up with
    QStringList callsOf(int n) const { return backends[n] ? backends[n]->calls : calls[n]; }
    int active = 0; // jobs started and not stopped
    int maxActive = 0;
    int refuseInitOf = -1; // the n-th backend made refuses Init
};

class TrackedBackend : public ScriptedConverterBackend
{
public:
    TrackedBackend(const Script &script, JobLog *log)
        : ScriptedConverterBackend(script)
        , m_log(log)
        , m_number(int(log->backends.size()))
    {
        m_log->calls.append(QStringList());
        connect(this, &XqConverterBackend::convertStopped, this, [this] {
            if (m_counted) {
                m_counted = false;
                --m_log->active;
            }
        });
    }

    ~TrackedBackend() override { m_log->calls[m_number] = calls; }

    bool init(const XqConverterSettings &settings) override
    {
        m_log->settings << settings;
        return ScriptedConverterBackend::init(settings) && m_number != m_log->refuseInitOf;
    }
    void addTask(const XqConvertTask &task) override
    {
        ScriptedConverterBackend::addTask(task);
        QString file = task.output.fileName();
        if (file.startsWith(QLatin1String("ufile:")))
            file.remove(0, 6);
        m_log->tasks << task;
        m_log->outputs << file;
        if (file.contains(QLatin1String("FAIL")))
            script.fails = true;
        m_ignorePause = file.contains(QLatin1String("NOPAUSE"));
    }
    bool start() override
    {
        if (!ScriptedConverterBackend::start())
            return false;
        if (!m_counted) {
            m_counted = true;
            m_log->maxActive = qMax(m_log->maxActive, ++m_log->active);
        }
        return true;
    }
    bool pause() override
    {
        if (m_ignorePause) {
            calls << QStringLiteral("pause ignored");
            return false;
        }
        return ScriptedConverterBackend::pause();
    }

private:
    JobLog *m_log;
    int m_number;
    bool m_counted = false;
    bool m_ignorePause = false;
};

// Every converter wrapper made from now on gets a tracked scripted backend.
inline void installTracked(JobLog *log, const ScriptedConverterScript &script)
{
    QXQConverterWrapper::setBackendFactory([log, script] {
        auto *backend = new TrackedBackend(script, log);
        log->backends << backend;
        return backend;
    });
}

} // namespace convertfixtures
