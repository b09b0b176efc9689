/*
 * Test doubles turn calls into text lines of the form name.Call(arguments), appended to a journal
 * that the test owns, so one vector shows the order of calls across several objects. The
 * provider's getters return public fields that a test sets directly and leave no line. Each double
 * keeps a reference to the journal, which must therefore outlive it.
 */
#pragma once
// A scripted player provider and recording observers for the video player
// service's tests: each call lands in a shared journal.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "media/interfaces/IVideoPlayerService.h"

namespace VideoTesting {

using Journal = std::vector<std::string>;

class FakeVideoPlayerProvider final : public Corvane::VideoPlayer::IVideoPlayerProvider {
public:
    explicit FakeVideoPlayerProvider(Journal& journal, std::string name = "provider")
        : journal(journal), name(std::move(name)) {}

    bool playing = false, paused = false, loaded = false, loop = false;
    float volume = 0.5f, currentTime = 0, duration = 0;

    bool IsPlaying() const override { return playing; }
    bool IsPaused() const override { return paused; }
    bool IsVideoLoaded() const override { return loaded; }
    bool Loop() const override { return loop; }
    // Stores the value before noting it, so a later Loop() reads it back; fmt writes a bool as
    // true or false.
    void SetLoop(bool value) override {
        loop = value;
        Note(fmt::format("SetLoop({})", value));
    }
    float Volume() const override { return volume; }
    void SetVolume(float value) override {
        volume = value;
        Note(fmt::format("SetVolume({})", value));
    }
    float CurrentTime() const override { return currentTime; }
    float Duration() const override { return duration; }
    void Open(const std::string& url, bool autoPlay) override {
        Note(fmt::format("Open({},{})", url, autoPlay));
    }
    // The transport calls only leave a line: playing and paused keep what the test put there, so
    // IsPlaying() stays false after Play().
    void Play() override { Note("Play"); }
    void Pause() override { Note("Pause"); }
    void Stop() override { Note("Stop"); }
    void Seek(float timeStampMS) override { Note(fmt::format("Seek({})", timeStampMS)); }
    void FastForward() override { Note("FastForward"); }
    void Rewind() override { Note("Rewind"); }

private:
    void Note(const std::string& what) { journal.push_back(name + "." + what); }
    Journal& journal;
    std::string name;
};

class RecordingPlayHandler final : public Corvane::VideoPlayer::IVideoPlayerHandler {
public:
    RecordingPlayHandler(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void Paused(Corvane::VideoPlayer::IVideoPlayerProvider* p) override { Note("Paused", p); }
    void Playing(Corvane::VideoPlayer::IVideoPlayerProvider* p) override { Note("Playing", p); }
    void Stopped(Corvane::VideoPlayer::IVideoPlayerProvider* p) override { Note("Stopped", p); }

private:
    // Tells only null from non-null: whichever provider is passed, the text is "provider", never
    // the name it was given.
    void Note(const char* what, Corvane::VideoPlayer::IVideoPlayerProvider* p) {
        journal.push_back(fmt::format("{}.{}({})", name, what, p ? "provider" : "none"));
    }
    Journal& journal;
    std::string name;
};

class ReadyHandler final : public Corvane::VideoPlayer::IVideoPlayerServiceHandler {
public:
    ReadyHandler(Journal& journal, std::string name, bool answer)
        : journal(journal), name(std::move(name)), answer(answer) {}
    bool HandleVideoReady(Engine::Vector2 resolution) override {
        // Whole floats print without a fraction, so (1920, 1080) becomes Ready(1920x1080).
        journal.push_back(fmt::format("{}.Ready({}x{})", name, resolution.x, resolution.y));
        return answer;
    }

private:
    Journal& journal;
    std::string name;
    // Returned from each HandleVideoReady call; true claims the notification.
    bool answer;
};

} // namespace VideoTesting
