/*
 * These tests push call events into a FrameProcessor and check which textures and notifications
 * come out. Frames enter through ProcessFrame and stay pending until driver.Step() runs an engine
 * frame; only then are they written to a texture per connection id and announced through
 * FrameProcessed. The helpers build tightly packed or padded input frames, and the fixture
 * collects the notifications, so a test can compare what was announced with what TextureOf
 * returns.
 */
#include <gtest/gtest.h>

#include "platform/call/FrameProcessor.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"

namespace {

using namespace Call;

CallEventArgs Event(int id, std::shared_ptr<const VideoFrame> frame) {
    CallEventArgs args;
    args.Type = CallEventType::FrameUpdate;
    args.ConnectionId = ConnectionId(static_cast<std::int16_t>(id));
    args.Frame = std::move(frame);
    return args;
}

// The buffer takes its size from the engine's own texture layout, so FromI420 gets exactly the
// bytes it needs: 17x9 gives 153 luma bytes and two chroma planes of 9x5, 243 in all. Every byte
// equals fill, so the first byte of a texture tells which frame was written last.
CallEventArgs Frame(int id, int width, int height, std::uint8_t fill, int rotation = 0) {
    return Event(
        id, VideoFrame::FromI420(
                width, height,
                std::vector<std::uint8_t>(
                    Engine::TextureLayout::Of(Engine::TextureFormat::I420, width, height).totalSize, fill),
                rotation));
}

// A frame as a decoder leaves it: rows padded to strides of its own, each byte telling its
// plane, row and column, padding 0xEE.
std::shared_ptr<VideoFrame> PaddedFrame(int width, int height, std::size_t padding) {
    auto frame = std::make_shared<VideoFrame>();
    frame->Width = width;
    frame->Height = height;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    // Offsets, not pointers, are kept while the planes are appended, because push_back may move
    // the vector's memory. The pointers are taken in a second loop, once the vector has stopped
    // growing.
    std::vector<std::size_t> offsets;
    for (int p = 0; p < 3; ++p) {
        // For a 6x4 frame with 10 bytes of padding the strides are 16, 13 and 13, and the planes
        // start at offsets 0, 64 and 90.
        const std::size_t stride = static_cast<std::size_t>(frame->PlaneRowBytes(p)) + padding;
        offsets.push_back(bytes->size());
        // Plane 1, row 1, column 2 holds 112. The values stay unambiguous only while a plane has
        // at most 10 rows of at most 10 bytes.
        for (int y = 0; y < frame->PlaneRows(p); ++y)
            for (std::size_t x = 0; x < stride; ++x)
                bytes->push_back(x < static_cast<std::size_t>(frame->PlaneRowBytes(p))
                                     ? static_cast<std::uint8_t>(p * 100 + y * 10 + x)
                                     : 0xEE);
        frame->Planes[static_cast<std::size_t>(p)].Stride = stride;
    }
    for (int p = 0; p < 3; ++p)
        frame->Planes[static_cast<std::size_t>(p)].Data =
            bytes->data() + offsets[static_cast<std::size_t>(p)];
    // The plane pointers own nothing; Storage keeps the bytes alive, and after the return it is
    // their only owner.
    frame->Storage = bytes;
    return frame;
}

// Members are initialised in this order: the driver exists before the game object is created, and
// processed exists before the callback that appends to it is subscribed.
struct FrameProcessorTest : ::testing::Test {
    Testing::FrameDriver driver;
    FrameProcessor* processor = Engine::GameObject::Create("conference")->AddComponent<FrameProcessor>();
    std::vector<ProcessedFrame> processed;
    Engine::Connection subscription =
        processor->FrameProcessed.Subscribe([this](const ProcessedFrame& f) { processed.push_back(f); });
};

TEST_F(FrameProcessorTest, TheNewestFrameOfAPeerIsWrittenOncePerEngineFrameIntoTheSameTexture) {
    driver.Step();
    processor->ProcessFrame(Frame(3, 64, 32, 10));
    // This replaces the pending frame with fill 10, so the next step makes two uploads out of
    // three frames, and peer 3 shows fill 20 and rotation 90.
    processor->ProcessFrame(Frame(3, 64, 32, 20, 90));
    processor->ProcessFrame(Frame(4, 17, 9, 30)); // odd sizes round the chroma planes up
    EXPECT_EQ(processor->Uploads(), 0u);
    driver.Step();
    ASSERT_EQ(processed.size(), 2u);
    EXPECT_EQ(processor->Uploads(), 2u);
    auto texture = processor->TextureOf(ConnectionId(3));
    ASSERT_TRUE(texture);
    EXPECT_EQ(processed[0].Texture, texture);
    EXPECT_EQ(processed[0].Rotation, 90);
    EXPECT_EQ(texture->format(), Engine::TextureFormat::I420);
    EXPECT_EQ(texture->GetRawTextureData()[0], 20);
    EXPECT_EQ(processor->TextureOf(ConnectionId(4))->width(), 17);

    driver.Step();
    EXPECT_EQ(processed.size(), 2u); // nothing new, nothing written

    processor->ProcessFrame(Frame(3, 64, 32, 40));
    driver.Step();
    // The handle taken after the first upload must see the new bytes too, so both the pointer and
    // the contents are compared.
    EXPECT_EQ(processor->TextureOf(ConnectionId(3)), texture);
    EXPECT_EQ(texture->GetRawTextureData()[0], 40);

    // A new size keeps the texture object, so whoever shows it keeps showing it.
    processor->ProcessFrame(Frame(3, 128, 64, 50));
    driver.Step();
    EXPECT_EQ(processor->TextureOf(ConnectionId(3)), texture);
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->GetRawTextureData()[0], 50);
}

TEST_F(FrameProcessorTest, PaddedDecoderRowsAreCopiedOnceWithoutTheirPaddingAndTheFrameIsLetGo) {
    auto frame = PaddedFrame(6, 4, 10);
    std::weak_ptr<const void> storage = frame->Storage;
    // The frame is moved in so that the test keeps no reference of its own; otherwise storage
    // could not expire below, whatever the processor does.
    processor->ProcessFrame(Event(2, std::move(frame)));
    driver.Step();
    auto texture = processor->TextureOf(ConnectionId(2));
    ASSERT_TRUE(texture);
    // 24 luma and 12 chroma bytes make 36; with the padding left in it would be 116.
    ASSERT_EQ(texture->GetRawTextureData().size(), 6u * 4u + 2u * 3u * 2u);
    for (int p = 0; p < 3; ++p) {
        auto plane = texture->GetPlaneData(p);
        const int rowBytes = p == 0 ? 6 : 3;
        // Undoes the pattern of PaddedFrame from the packed index: in plane 1, byte 4 is row 1,
        // column 1, so 111.
        for (std::size_t i = 0; i < plane.size(); ++i)
            ASSERT_EQ(plane[i],
                      p * 100 + static_cast<int>(i) / rowBytes * 10 + static_cast<int>(i) % rowBytes)
                << "plane " << p << " byte " << i;
    }
    // Copied: the decoder's buffer goes back as soon as the frame is written.
    EXPECT_TRUE(storage.expired());
}

TEST_F(FrameProcessorTest, BrokenFramesAndOtherEventsAreDroppedAndAnEndedPeerIsForgotten) {
    auto narrow = PaddedFrame(8, 8, 0);
    narrow->Planes[1].Stride = 3; // shorter than a chroma row
    processor->ProcessFrame(Event(3, narrow));
    auto missing = PaddedFrame(8, 8, 0);
    missing->Planes[2].Data = nullptr;
    processor->ProcessFrame(Event(4, missing));
    // A 64x32 picture needs 2048 + 2 * 512 = 3072 bytes; with only 10 no frame is made at all.
    EXPECT_EQ(VideoFrame::FromI420(64, 32, std::vector<std::uint8_t>(10)), nullptr);
    CallEventArgs message;
    message.Type = CallEventType::Message;
    processor->ProcessFrame(message);
    driver.Step();
    EXPECT_TRUE(processed.empty());

    processor->ProcessFrame(Frame(5, 8, 8, 1));
    driver.Step();
    ASSERT_TRUE(processor->TextureOf(ConnectionId(5)));
    // This frame is still pending when Forget is called. Forget has to drop it along with the
    // texture, or the next step would bring the peer back and announce a second frame.
    processor->ProcessFrame(Frame(5, 8, 8, 2));
    processor->Forget(ConnectionId(5));
    driver.Step();
    EXPECT_FALSE(processor->TextureOf(ConnectionId(5)));
    EXPECT_EQ(processed.size(), 1u);
}

} // namespace
