// The console's text: UTF-8 reaches a console in UTF-16 whole, however it is cut into writes, and
// a pipe is left to the stream's own bytes.
#include "base/win32/ConsoleText.h"

#include "base/win32/UniqueHandle.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace quintarn {
namespace {

struct UnfinishedCase {
    const char* name;
    std::string text;
    std::size_t heldBack;
};

class UnfinishedCharacter : public ::testing::TestWithParam<UnfinishedCase> {};

TEST_P(UnfinishedCharacter, HoldsBackOnlyACharacterYetToBeFinished)
{
    EXPECT_EQ(unfinishedCharacterBytes(GetParam().text), GetParam().heldBack);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnfinishedCharacter,
                         ::testing::Values(UnfinishedCase{"Empty", "", 0},
                                           UnfinishedCase{"Ascii", "abc\n", 0},
                                           UnfinishedCase{"TwoByteWhole", "caf\xC3\xA9", 0},
                                           UnfinishedCase{"TwoByteCut", "caf\xC3", 1},
                                           UnfinishedCase{"ThreeByteWhole", "\xE2\x9C\x93", 0},
                                           UnfinishedCase{"ThreeByteCutAfterOne", "x\xE2", 1},
                                           UnfinishedCase{"ThreeByteCutAfterTwo", "x\xE2\x9C", 2},
                                           UnfinishedCase{"FourByteCutAfterThree", "\xF0\x9F\x8E", 3},
                                           UnfinishedCase{"FourByteWhole", "\xF0\x9F\x8E\xA5", 0},
                                           UnfinishedCase{"StrayContinuations", "\x80\x80\x80\x80\x80", 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ConsoleText, APipeIsNoConsoleAndKeepsTheStreamsOwnBytes)
{
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ASSERT_TRUE(::CreatePipe(&reading, &writing, nullptr, 0));
    const UniqueHandle readEnd(reading);
    const UniqueHandle writeEnd(writing);
    EXPECT_FALSE(isConsole(writing));
    std::ostringstream stream;
    {
        const ConsoleTextForStream console(stream, writing);
        EXPECT_FALSE(console.toConsole());
        stream << "Z:\\vid\xC3\xA9o \xE2\x9C\x93.mp4\n";
    }
    EXPECT_EQ(stream.str(), "Z:\\vid\xC3\xA9o \xE2\x9C\x93.mp4\n");
}

// A console of the test's own: what is written shows in its characters, read back from its screen.
TEST(ConsoleText, AConsoleShowsEveryCharacterWholeWhereverTheWritesCutIt)
{
    // A screen buffer of the console the test runs in, or of one made for it.
    const auto newScreen = [] {
        return UniqueHandle(::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        CONSOLE_TEXTMODE_BUFFER, nullptr));
    };
    const auto made = [](const UniqueHandle& handle) {
        return handle && handle.get() != INVALID_HANDLE_VALUE;
    };
    UniqueHandle screen = newScreen();
    // Wine gives a process started from a pipe a console of no screen: it is left for one of its own.
    if (!made(screen) && (::FreeConsole(), ::AllocConsole())) {
        screen = newScreen();
    }
    if (!made(screen)) {
        GTEST_SKIP() << "no console here: " << ::GetLastError();
    }
    ASSERT_TRUE(isConsole(screen.get()));
    // Not the code page's characters: the console's output code page is left as it is.
    const UINT codePage = ::GetConsoleOutputCP();
    std::ostringstream unused;
    {
        const ConsoleTextForStream console(unused, screen.get());
        ASSERT_TRUE(console.toConsole());
        // The é and the ✓ each cut between two flushed writes, as standard error writes them.
        unused << "vid\xC3" << std::flush;
        unused << "\xA9o \xE2\x9C" << std::flush;
        unused << "\x93" << std::flush;
    }
    EXPECT_EQ(::GetConsoleOutputCP(), codePage);
    EXPECT_TRUE(unused.str().empty()) << "the bytes went to the stream's own buffer too";
    wchar_t shown[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen.get(), shown, 7, COORD{0, 0}, &read));
    EXPECT_EQ(std::wstring(shown, read), L"vid\u00e9o \u2713");
}

}  // namespace
}  // namespace quintarn
