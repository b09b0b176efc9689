#include <gtest/gtest.h>

#include "platform/framework/input/Keyboard.h"
#include "platform/framework/input/Mouse.h"
#include "testing/FrameDriver.h"

using namespace Framework::Input;

namespace {

class PhysicalInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keyboard::Reset();
        Mouse::Reset();
    }
    void TearDown() override {
        Keyboard::Reset();
        Mouse::Reset();
    }
    Testing::FrameDriver driver;
};

} // namespace

TEST_F(PhysicalInputTest, KeyEdgesHoldForTheNextFrameOnly) {
    Keyboard::SetKey(KeyCode::Tab, true);
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::Tab));
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::Tab)) << "not before the next frame";
    driver.Step();
    EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::Tab));
    driver.Step();
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::Tab));
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::Tab));
    Keyboard::SetKey(KeyCode::Tab, false);
    driver.Step();
    EXPECT_TRUE(Keyboard::GetKeyUp(KeyCode::Tab));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::Tab));

    EXPECT_FALSE(Keyboard::ShiftHeld());
    Keyboard::SetKey(KeyCode::RightShift, true);
    EXPECT_TRUE(Keyboard::ShiftHeld());
}

TEST_F(PhysicalInputTest, TypedTextIsSeenDuringOneFrame) {
    Keyboard::Type("ab");
    Keyboard::Type("\b");
    EXPECT_EQ(Keyboard::inputString(), "");
    driver.Step();
    EXPECT_EQ(Keyboard::inputString(), "ab\b");
    driver.Step();
    EXPECT_EQ(Keyboard::inputString(), "");
}

TEST_F(PhysicalInputTest, MouseButtonsPositionAndScroll) {
    Mouse::SetPosition({100, 50});
    Mouse::SetButton(0, true);
    Mouse::Scroll({0, 1});
    Mouse::Scroll({0, 2});
    driver.Step();
    EXPECT_TRUE(Mouse::GetMouseButtonDown(0));
    EXPECT_TRUE(Mouse::GetMouseButton(0));
    EXPECT_FALSE(Mouse::GetMouseButton(1));
    EXPECT_FALSE(Mouse::GetMouseButton(7)) << "unknown buttons read as up";
    EXPECT_EQ(Mouse::position(), (Engine::Vector2{100, 50}));
    EXPECT_EQ(Mouse::scrollDelta(), (Engine::Vector2{0, 3}));
    Mouse::SetButton(0, false);
    driver.Step();
    EXPECT_TRUE(Mouse::GetMouseButtonUp(0));
    EXPECT_EQ(Mouse::scrollDelta(), Engine::Vector2::zero);
}
