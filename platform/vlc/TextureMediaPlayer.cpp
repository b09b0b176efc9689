/*
 * Joins one library player to a memory sink and republishes four of the library's events. Pictures
 * are pulled: the library fills the sink on its own thread, and CurrentFrame collects the newest
 * one when asked. Events are pushed: OnEvent runs on whichever thread the library reports from and
 * calls the subscribers there. Both paths are set up in the constructor, before a media can be
 * set.
 */
#include "platform/vlc/TextureMediaPlayer.h"

namespace Vlc {

std::unique_ptr<TextureMediaPlayer> TextureMediaPlayer::Create(std::shared_ptr<LibVLC> libVLC) {
    if (!libVLC)
        return nullptr;
    auto player = MediaPlayer::Create(libVLC->instance());
    if (!player)
        return nullptr;
    // The player was made from the instance above, so libVLC may be moved only now.
    return std::unique_ptr<TextureMediaPlayer>(new TextureMediaPlayer(std::move(libVLC), std::move(player)));
}

TextureMediaPlayer::TextureMediaPlayer(std::shared_ptr<LibVLC> libVLC, std::unique_ptr<MediaPlayer> mp)
    : lib(std::move(libVLC)), sink(std::make_unique<VideoSink>()), player(std::move(mp)) {
    sink->Attach(*player);
    // The library keeps this raw pointer as the callback data, so the object must stay at one
    // address until the player is released.
    for (int type :
         {MediaPlayerTimeChanged, MediaPlayerEncounteredError, MediaPlayerEndReached, MediaPlayerStopped})
        player->AttachEvent(type, &TextureMediaPlayer::OnEvent, this);
}

TextureMediaPlayer::~TextureMediaPlayer() {
    // Detaches every event and joins the decoder before the sink goes.
    player.reset();
}

bool TextureMediaPlayer::Play(Media& media) {
    player->SetMedia(media);
    return player->Play();
}

bool TextureMediaPlayer::Play() {
    return player->Play();
}

void TextureMediaPlayer::Pause() {
    player->SetPause(true);
}

void TextureMediaPlayer::Stop() {
    player->Stop();
}

std::pair<unsigned, unsigned> TextureMediaPlayer::Size(unsigned num) const {
    unsigned width = 0, height = 0;
    // The result can be ignored because VideoSize leaves 0 x 0 on failure.
    player->VideoSize(num, width, height);
    return {width, height};
}

TextureMediaPlayer::Frame TextureMediaPlayer::CurrentFrame() {
    Frame frame;
    // With nothing new the frame keeps its defaults (updated false, 0 x 0), which means keep the
    // previous texture and not show an empty one.
    if (auto newest = sink->TakeNewest()) {
        frame.updated = true;
        frame.texture = std::move(newest->pixels);
        frame.width = newest->width;
        frame.height = newest->height;
        frame.format = newest->format;
    }
    return frame;
}

void TextureMediaPlayer::OnEvent(const Event& event, void* data) {
    auto* self = static_cast<TextureMediaPlayer*>(data);
    switch (event.type) {
    case MediaPlayerTimeChanged:
        self->TimeChanged.Invoke(self, TimeChangedArgs{event.newTime});
        break;
    case MediaPlayerEncounteredError:
        self->EncounteredError.Invoke(self, EmptyArgs{});
        break;
    case MediaPlayerEndReached:
        self->EndReached.Invoke(self, EmptyArgs{});
        break;
    case MediaPlayerStopped:
        self->Stopped.Invoke(self, EmptyArgs{});
        break;
    default:
        break;
    }
}

} // namespace Vlc
