#include <gtest/gtest.h>

#include "platform/call/FrameProcessor.h"
#include "platform/engine/GameObject.h"
#include "testing/FrameDriver.h"

namespace {

using namespace Call;

CallEventArgs Frame(int id, int width, int height, std::uint8_t fill, int rotation = 0) {
    auto frame = std::make_shared<VideoFrame>();
    frame->Width = width;
    frame->Height = height;
    frame->Rotation = rotation;
    frame->Buffer.assign(Engine::TextureLayout::Of(Engine::TextureFormat::I420, width, height).totalSize,
                         fill);
    CallEventArgs args;
    args.Type = CallEventType::FrameUpdate;
    args.ConnectionId = ConnectionId(static_cast<std::int16_t>(id));
    args.Frame = frame;
    return args;
}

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
    EXPECT_EQ(processor->TextureOf(ConnectionId(3)), texture);
    EXPECT_EQ(texture->GetRawTextureData()[0], 40);

    // A new size keeps the texture object, so whoever shows it keeps showing it.
    processor->ProcessFrame(Frame(3, 128, 64, 50));
    driver.Step();
    EXPECT_EQ(processor->TextureOf(ConnectionId(3)), texture);
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->GetRawTextureData()[0], 50);
}

TEST_F(FrameProcessorTest, BrokenFramesAndOtherEventsAreDroppedAndAnEndedPeerIsForgotten) {
    auto broken = Frame(3, 64, 32, 1);
    std::const_pointer_cast<VideoFrame>(broken.Frame)->Buffer.resize(10);
    processor->ProcessFrame(broken);
    CallEventArgs message;
    message.Type = CallEventType::Message;
    processor->ProcessFrame(message);
    driver.Step();
    EXPECT_TRUE(processed.empty());

    processor->ProcessFrame(Frame(5, 8, 8, 1));
    driver.Step();
    ASSERT_TRUE(processor->TextureOf(ConnectionId(5)));
    processor->ProcessFrame(Frame(5, 8, 8, 2));
    processor->Forget(ConnectionId(5));
    driver.Step();
    EXPECT_FALSE(processor->TextureOf(ConnectionId(5)));
    EXPECT_EQ(processed.size(), 1u);
}

} // namespace
