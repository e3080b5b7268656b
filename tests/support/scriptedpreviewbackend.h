// A preview backend that plays a script instead of media, for tests of the preview wrapper and
// of whatever drives it (the player, the clip dialog, the edit panels): it records every call
// and live edit, goes idle -> playing <-> paused -> idle (a play needs an init before it: without
// one it ends at once with an error), reports progress and a frame on a
// timer, ends by itself after the script's length, holds a first frame on PauseAfterPlay,
// echoes seek cookies before the seek's frame, and makes snapshots. Frames are plain
// pictures of the asked sizes (render view; source view when it is not empty) in the colour
// frameColour() gives, which the live edits change, so a test can see an edit reach a frame.
//
// Reports come right inside the calls on purpose (the wrapper must queue them). The script can
// also break the rules (a second stop, reports after the stop, a stop it never reports, a stop
// report while idle, no start report) to show that the wrapper's report gate masks it.
//
// install() makes every wrapper constructed afterwards get a scripted backend; the last one
// made is lastMade(). uninstall() restores the engine's own backend. GUI thread only, except
// that the backend follows its wrapper to another thread for an Init there.
#pragma once

#include <MediaEngine>

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

struct ScriptedPreviewScript
{
    bool initOk = true;
    double length = 3.0; // seconds of the source timeline played before the end
    double startAt = 0; // where playing starts (the trim start of a real preview)
    int stepMs = 20; // one frame and a progress check per step
    double secondsPerStep = 0.25;
    double frameSeconds = 0.04; // SeekNext moves this far
    bool endsWithError = false; // the end is reported as an error
    bool effectSAnswer = true;
    QStringList initLog; // log lines said inside init, as the engine's while it opens the source
    // Rule breaks the wrapper must mask:
    bool stopTwice = false; // every stop is reported twice
    bool reportAfterStop = false; // progress, a frame and a start after every stop
    bool stopUnanswered = false; // stop() ends the play and reports nothing
    bool stopWhileIdle = false; // stop() reports a stop even when nothing plays
    bool noStartReport = false; // play() reports no start
};

// No meta-object of its own (no signals or slots beyond the backend's), so no moc step.
class ScriptedPreviewBackend : public XqPreviewBackend
{
public:
    using Script = ScriptedPreviewScript;

    explicit ScriptedPreviewBackend(const Script &script);

    static void install(const Script &script = Script());
    static void uninstall();
    static ScriptedPreviewBackend *lastMade();
    // Every backend made since install(), oldest first (deleted ones are null).
    static QVector<QPointer<ScriptedPreviewBackend>> allMade();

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

    // Ends the play now as the script's end would (for orderings a test must force).
    void finishNow(bool error);
    // The colour of the frames: grey, red raised by brightness, green by the volume, blue by
    // the 3D output type; a crop or a watermark with a file makes it white.
    QColor frameColour() const;
    double position() const { return m_position; }

    Script script;
    QStringList calls; // "init 320x180", "play", "seek 4", "cookie 2.5", "effectV", ...
    XqPreviewInitParams params;
    CIInput input; // as init received it
    int inits = 0;
    // The last live edit of each kind (and what init brought).
    CIEffectV effectV;
    CIEffectA effectA;
    CICropAndZoom crop;
    AVWaterMark mark;
    AVVideo3D video3D;

private:
    void step();
    void frame();

    QTimer *m_timer; // a child, so it follows the backend to another thread
    int m_state = 0;
    bool m_ready = false; // initialised and not yet played: a play needs an init
    double m_position = 0;
};
