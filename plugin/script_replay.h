#pragma once
// TScriptReplay: replays a session's script-only events (ui/session_event.h), the ones no window
// shell makes: answers, waits, pointer samples, snapshots and areas. The session's application
// hands them over while the replay is attached to it (FApplication::AttachScriptReplay).
//
// - Answers and waits go to the platform's scripted input (platform/scripted_input.h): each
//   answer is queued for the next box, dialog or file dialog of its kind, and a wait moves the
//   clock, on which double clicks and progress are judged. Without scripted input (a real
//   system answers) they are left to the system. Colour answers are read and not used yet: the
//   colour picker is the host's own window, which no script reaches.
// - A pointer sample is one more sample of the brush stroke in progress, at its place in the
//   script; outside a stroke there is no sampler to take it.
// - A snapshot writes the work view as the document shows in it, without the pointer's cue.
// - An area line marks the keep or drop area from its picture, one step of the history each.
//
// Lives for one session, attached to its application for that time. Host thread only.

#include "ui/session_event.h"

namespace platform {
class IScriptedInput;
}
class TSelvageApplication;

class TScriptReplay {
public:
    // `input` may be null.
    TScriptReplay(TSelvageApplication& application, platform::IScriptedInput* input);
    ~TScriptReplay();
    TScriptReplay(const TScriptReplay&) = delete;
    TScriptReplay& operator=(const TScriptReplay&) = delete;

    void Replay(const ui::MessageAnswer& answer);
    void Replay(const ui::DialogAnswer& answer);
    void Replay(const ui::ColourAnswer& answer);
    void Replay(const ui::FileAnswer& answer);
    void Replay(const ui::WaitEvent& wait);
    void Replay(const ui::PointerSample& sample);
    void Replay(const ui::SnapshotEvent& snapshot);
    void Replay(const ui::AreaEvent& area);

private:
    TSelvageApplication& application_;
    platform::IScriptedInput* input_;
};
