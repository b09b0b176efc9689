#pragma once
// The binding layer's media player: a libVLC player on a shared LibVLC whose
// decoded pictures go to a memory video sink, so the engine takes the newest
// picture as its texture once a frame, and whose library events are raised
// as LibraryEvents. A "native texture" here is the newest decoded picture in
// the decoder's planar format (I420 or NV12), top row first, handed over by
// move.
//
// Threads: create, drive and release it on one thread (the main thread);
// CurrentFrame has one reader, that thread. The four events are raised on the
// library's threads (Stopped also on the thread that calls Stop), so their
// handlers must be safe there. The player holds its LibVLC; its destructor
// returns once no event handler runs any more and the decoder has stopped.
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/vlc/LibVLC.h"
#include "platform/vlc/LibraryEvent.h"
#include "platform/vlc/VideoSink.h"
#include "platform/vlc/Vlc.h"

namespace Vlc {

struct TimeChangedArgs {
    std::int64_t Time = 0; // milliseconds
};
struct EmptyArgs {};

class TextureMediaPlayer {
public:
    // Null when the library cannot make a player.
    static std::unique_ptr<TextureMediaPlayer> Create(std::shared_ptr<LibVLC> libVLC);
    ~TextureMediaPlayer();
    TextureMediaPlayer(const TextureMediaPlayer&) = delete;
    TextureMediaPlayer& operator=(const TextureMediaPlayer&) = delete;

    // Sets the media and starts it; false when the library refuses. The
    // player keeps its own reference: the caller may release media at once.
    bool Play(Media& media);
    // Resumes a paused player, or starts its media again.
    bool Play();
    void Pause();
    // Returns once the library stopped.
    void Stop();

    // The library's readings: -1 where it has none.
    std::int64_t Length() const { return player->LengthMs(); }
    std::int64_t Time() const { return player->TimeMs(); }
    float Position() const { return player->Position(); }
    void SetPosition(float position) { player->SetPosition(position); }
    // 0..100 (the library allows more); -1 without an audio output.
    int Volume() const { return player->Volume(); }
    void SetVolume(int volume) { player->SetVolume(volume); }

    // The pixel size of video track num; 0 x 0 until its output exists.
    std::pair<unsigned, unsigned> Size(unsigned num) const;

    struct Frame {
        bool updated = false;       // a picture newer than the last one taken
        Engine::ByteBuffer texture; // its planes, top row first; empty unless updated
        int width = 0;
        int height = 0;
        Engine::TextureFormat format = Engine::TextureFormat::I420;
    };
    // The newest picture decoded since the last call.
    Frame CurrentFrame();
    // Any thread: pictures decoded so far.
    std::uint64_t FramesDecoded() const { return sink->FramesDelivered(); }

    LibraryEvent<TextureMediaPlayer*, const TimeChangedArgs&> TimeChanged;
    LibraryEvent<TextureMediaPlayer*, const EmptyArgs&> EncounteredError;
    LibraryEvent<TextureMediaPlayer*, const EmptyArgs&> EndReached;
    LibraryEvent<TextureMediaPlayer*, const EmptyArgs&> Stopped;

private:
    TextureMediaPlayer(std::shared_ptr<LibVLC> libVLC, std::unique_ptr<MediaPlayer> player);
    static void OnEvent(const Event& event, void* data);

    // Declared so that the player goes first: the sink and the events must
    // outlive every callback, and the instance every player.
    std::shared_ptr<LibVLC> lib;
    std::unique_ptr<VideoSink> sink;
    std::unique_ptr<MediaPlayer> player;
};

} // namespace Vlc
