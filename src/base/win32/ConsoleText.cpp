#include "base/win32/ConsoleText.h"

#include "base/win32/Utf16Text.h"

namespace quintarn {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

std::size_t unfinishedCharacterBytes(std::string_view utf8)
{
    // From the end back over continuation bytes (10xxxxxx) to the byte that begins the last
    // character; a character is at most four bytes.
    for (std::size_t back = 1; back <= 4 && back <= utf8.size(); ++back) {
        const auto byte = static_cast<unsigned char>(utf8[utf8.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;  // no beginning in reach: not UTF-8, written as it is (shown as replacements)
}

ConsoleTextBuffer::~ConsoleTextBuffer()
{
    // What is left, even a cut character (shown as a replacement): nothing is dropped.
    if (!pending_.empty()) {
        const std::wstring text = utf16FromUtf8ForDisplay(pending_);
        DWORD written = 0;
        ::WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type character)
{
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    const char byte = traits_type::to_char_type(character);
    pending_ += byte;
    if (byte == '\n' && !writePending()) {
        return traits_type::eof();
    }
    return character;
}

std::streamsize ConsoleTextBuffer::xsputn(const char* text, std::streamsize count)
{
    pending_.append(text, static_cast<std::size_t>(count));
    if (std::string_view(text, static_cast<std::size_t>(count)).find('\n') != std::string_view::npos &&
        !writePending()) {
        return 0;
    }
    return count;
}

int ConsoleTextBuffer::sync()
{
    return writePending() ? 0 : -1;
}

bool ConsoleTextBuffer::writePending()
{
    const std::size_t ready = pending_.size() - unfinishedCharacterBytes(pending_);
    if (ready == 0) {
        return true;
    }
    const std::wstring text = utf16FromUtf8ForDisplay(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    // WriteConsoleW may write less than asked of a long text: the rest follows.
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (::WriteConsoleW(console_, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                            nullptr) == 0 ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

ConsoleTextForStream::ConsoleTextForStream(std::ostream& stream, HANDLE handle)
    : stream_(stream), buffer_(handle)
{
    if (isConsole(handle)) {
        stream_.flush();
        previous_ = stream_.rdbuf(&buffer_);
    }
}

ConsoleTextForStream::~ConsoleTextForStream()
{
    if (previous_ != nullptr) {
        stream_.flush();
        stream_.rdbuf(previous_);
    }
}

}  // namespace quintarn
