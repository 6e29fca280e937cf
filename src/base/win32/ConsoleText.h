#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <windows.h>

namespace quintarn {

// Whether `handle` is a console's (GetConsoleMode answers only for one), rather than a pipe's or a
// file's.
bool isConsole(HANDLE handle);

// How many bytes at the end of `utf8` begin a character that the rest of the text has yet to
// finish (0 to 3): held back until it comes, so that no character is cut in two.
std::size_t unfinishedCharacterBytes(std::string_view utf8);

// A stream buffer that writes the program's UTF-8 text to a console in UTF-16 (WriteConsoleW), so
// that every character shows as it is meant whatever the console's code page; what a pipe or a
// file receives is not its business (those get the UTF-8 bytes as they are). The text is written
// on each flush and at each line's end.
class ConsoleTextBuffer final : public std::streambuf {
public:
    explicit ConsoleTextBuffer(HANDLE console) : console_(console) {}
    ~ConsoleTextBuffer() override;
    ConsoleTextBuffer(const ConsoleTextBuffer&) = delete;
    ConsoleTextBuffer& operator=(const ConsoleTextBuffer&) = delete;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes what is pending but an unfinished last character; false when the console refused it.
    bool writePending();

    HANDLE console_;
    std::string pending_;
};

// For as long as it lives, `stream` writes through a ConsoleTextBuffer when `handle` is a
// console's, and as before otherwise; its own buffer comes back (flushed) when it goes.
class ConsoleTextForStream {
public:
    ConsoleTextForStream(std::ostream& stream, HANDLE handle);
    ~ConsoleTextForStream();
    ConsoleTextForStream(const ConsoleTextForStream&) = delete;
    ConsoleTextForStream& operator=(const ConsoleTextForStream&) = delete;

    bool toConsole() const { return previous_ != nullptr; }

private:
    std::ostream& stream_;
    ConsoleTextBuffer buffer_;
    std::streambuf* previous_ = nullptr;
};

}  // namespace quintarn
