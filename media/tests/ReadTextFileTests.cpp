#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "media/core/ReadTextFile.h"
#include "testing/LogCapture.h"

using Nuvok::VirtualTour::ReadTextFile;

namespace {

class ReadTextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("readtextfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) {
        auto path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    Testing::LogCapture logs;
    std::filesystem::path folder;
};

// The text's code points in UTF-16 or UTF-32, little or big endian.
std::string Encode(const std::u32string& text, int unitBytes, bool bigEndian) {
    std::string out;
    auto put = [&](char32_t unit) {
        for (int i = 0; i < unitBytes; ++i) {
            int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
            out.push_back(static_cast<char>((unit >> shift) & 0xFF));
        }
    };
    put(0xFEFF);
    for (char32_t cp : text) {
        if (unitBytes == 2 && cp > 0xFFFF) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

TEST_F(ReadTextFileTest, ByteOrderMarksAreHonoured) {
    const std::u32string text = U"{\"a\":\"\u00e9\U0001F600\"}";
    const std::string expected = "{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"plain", expected},
        {"utf8-bom", "\xEF\xBB\xBF" + expected},
        {"utf16le", Encode(text, 2, false)},
        {"utf16be", Encode(text, 2, true)},
        {"utf32le", Encode(text, 4, false)},
        {"utf32be", Encode(text, 4, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadTextFile::loadText(Write(c.name, c.bytes)), expected);
    }
}

TEST_F(ReadTextFileTest, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(ReadTextFile::loadText(Write("bad", "a\xFF"
                                                  "b")),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(ReadTextFileTest, MissingEmptyOrFolderGivesNullWithTheWarningLine) {
    const std::string paths[] = {(folder / "missing.json").string(), Write("empty.json", ""),
                                 folder.string()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        logs.Clear();
        EXPECT_FALSE(ReadTextFile::loadTextFromPath(path).has_value());
        EXPECT_EQ(logs.Lines(), (std::vector<std::string>{"[NUVOK_LIVE]file read " + path,
                                                          "[NUVOK_LIVE]WARNING! no text found at path"}));
    }
    EXPECT_FALSE(ReadTextFile::loadText((folder / "missing.json").string()).has_value());
    EXPECT_EQ(ReadTextFile::loadText(paths[1]), "");
}

TEST_F(ReadTextFileTest, AFileIsReadWhole) {
    const std::string path = Write("config.json", "{\"serverPort\": 1}\n");
    EXPECT_EQ(ReadTextFile::loadTextFromPath(path), "{\"serverPort\": 1}\n");
    EXPECT_EQ(logs.Lines(), (std::vector<std::string>{"[NUVOK_LIVE]file read " + path}));
}

} // namespace
