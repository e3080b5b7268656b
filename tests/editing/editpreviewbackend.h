// A preview backend that plays a script instead of media, for the edit panel's tests
// (until the shared scripted preview backend is in tests/support): it records every call
// and every live edit, plays idle -> playing <-> paused -> idle, reports the position and
// a source and a rendered frame on each tick of a timer, and ends by itself after a
// number of ticks when the script says so. Its reports are emitted right inside the
// calls; the wrapper queues them. The frames are plain pictures at the sizes Init asked
// for.
//
// install() makes every wrapper constructed afterwards get a scripted backend; the last
// one made is lastMade(). uninstall() restores the engine's own backend. GUI thread only.
#pragma once

#include <MediaEngine>

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

struct EditPreviewScript
{
    bool initOk = true;
    int tickMs = 10;
    int ticks = -1; // ticks before the play ends by itself; -1 plays until stopped
    double secondsPerTick = 1.0;
    QColor originalColor = QColor(0, 128, 128);
    QColor renderColor = QColor(128, 0, 128);
};

// No meta-object of its own (no signals or slots beyond the backend's), so no moc step.
class EditPreviewBackend : public XqPreviewBackend
{
public:
    using Script = EditPreviewScript;

    explicit EditPreviewBackend(const Script &script);

    static void install(const Script &script = Script());
    static void uninstall();
    static EditPreviewBackend *lastMade();
    // Backends made since the last install().
    static int madeCount();

    bool init(const XqPreviewInitParams &params, const CIInput &input) override;
    void play() override;
    void pause() override;
    void stop() override;
    void pauseAfterPlay() override;
    void seekPos(int seconds) override;
    void seekNext() override;
    void seekPosWithCookie(double seconds, void *cookie) override;
    void snap() override;
    int progress(int *seconds) const override;
    int state() const override { return m_state; }
    void setEffectV(const CIEffectV &effect) override;
    void setEffectA(const CIEffectA &effect) override;
    void setCropAndZoom(const CICropAndZoom &crop) override;
    void setWaterMark(const AVWaterMark &mark) override;
    void setV3D(const AVVideo3D &video3D) override;
    bool setEffectS(const CIEffectS &effect) override;
    bool retrieveOutputPicture(QImage &picture) override;
    bool retrieveOutputOriginal(QImage &picture) override;
    bool retrieveOutputRender(QImage &picture) override;

    // How many recorded calls start with name ("init", "play", "setWaterMark"...).
    int callCount(const QString &name) const;

    Script script;
    QStringList calls;
    XqPreviewInitParams params; // of the last init
    CIInput input; // a copy of the last init's record
    QVector<CIEffectV> effects;
    QVector<CIEffectA> volumes;
    QVector<CICropAndZoom> crops;
    QVector<AVWaterMark> marks;
    QVector<AVVideo3D> threeDs;

private:
    void tick();
    void emitFrames();

    QTimer m_timer;
    int m_state = 0;
    bool m_ready = false;
    int m_tick = 0;
    double m_position = 0;
};
