// The first line of "setup.inf" as the launcher reads it, and the question it asks.
#include "setup_inf.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvel::setup {
namespace {

class SetupInfFile : public ::testing::Test {
protected:
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("setup_inf_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".inf");
    void write(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void TearDown() override { std::filesystem::remove(path); }
};

struct FirstLineCase {
    const char* what;
    std::string bytes;
    std::string productName;
};

TEST_F(SetupInfFile, FirstLineGivesProductNameAndQuestion) {
    const std::string long300(300, 'x');
    const FirstLineCase cases[] = {
        {"CRLF", "Demo Game\r\nsecond line\r\n", "Demo Game"},
        {"LF", "Demo Game\nsecond line\n", "Demo Game"},
        {"no line end at end of file", "Demo Game", "Demo Game"},
        {"blanks kept", "  Demo  Game \t\n", "  Demo  Game \t"},
        {"empty file", "", ""},
        {"only a line end", "\r\n", ""},
        {"lone CR kept", "Demo\rGame\n", "Demo\rGame"},
        {"300 characters: the first 254", long300 + "\n", std::string(254, 'x')},
        {"Ctrl-Z ends text", std::string("Demo\x1AGame\n"), "Demo"},
        {"binary bytes pass through", std::string("\x01\xff\x80 \x7f\n", 6), std::string("\x01\xff\x80 \x7f", 5)},
        {"NUL inside the line kept", std::string("De\0mo\n", 6), std::string("De\0mo", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        const auto line = readFirstLine(path.c_str());
        ASSERT_TRUE(line.has_value());
        const std::string name = removeCharacter(*line, '\n');
        EXPECT_EQ(name, c.productName);
        EXPECT_EQ(question(name), "Do you wish to install " + c.productName + "?");
    }
}

TEST_F(SetupInfFile, LineEndCountsTowardsTheLimit) {
    write(std::string(253, 'a') + "\r\nmore");
    EXPECT_EQ(readFirstLine(path.c_str()), std::string(253, 'a') + "\n");
    write(std::string(254, 'a') + "\n");
    EXPECT_EQ(readFirstLine(path.c_str()), std::string(254, 'a'));
}

TEST_F(SetupInfFile, TenMegabyteLineReadsOnlyTheLimit) {
    write(std::string(10 * 1024 * 1024, 'z'));
    const auto line = readFirstLine(path.c_str());
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->size(), kFirstLineLimit);
}

TEST(SetupInf, MissingFileGivesNothing) {
    EXPECT_FALSE(readFirstLine("/nonexistent/folder/setup.inf").has_value());
}

TEST(SetupInf, QuestionHoldsLongNamesWhole) {
    const std::string name(254, 'n');  // longer than the 231 characters a fixed 256-byte area holds
    const std::string q = question(name);
    EXPECT_EQ(q.size(), 23 + 254 + 1);
    EXPECT_EQ(q.substr(23, 254), name);
    EXPECT_EQ(q.back(), '?');
}

TEST(SetupInf, RemoveCharacterRemovesEveryOccurrence) {
    EXPECT_EQ(removeCharacter("\na\nb\n\n", '\n'), "ab");
    EXPECT_EQ(removeCharacter("", '\n'), "");
    EXPECT_EQ(removeCharacter("abc", 'x'), "abc");
}

}  // namespace
}  // namespace orvel::setup
