// Holds a file open as a virus scanner or an image viewer does: reading, sharing reading and
// writing but not deleting, so that nobody can rename it, rename over it or delete it meanwhile.
// Arguments: the file, a marker file to write once it is open ("held", or "failed <error>"), and
// how long to hold it in milliseconds ("forever": until it is ended from outside).
#include <fstream>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        return 2;
    }
    const std::wstring length = argv[3];
    const DWORD milliseconds = length == L"forever" ? INFINITE : static_cast<DWORD>(std::stoul(length));
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::ofstream(argv[2]) << "failed " << ::GetLastError();
        return 1;
    }
    std::ofstream(argv[2]) << "held";
    ::Sleep(milliseconds);
    ::CloseHandle(file);
    return 0;
}
