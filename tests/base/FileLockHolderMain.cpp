// Takes the FileLock on the file named by its argument, says so by creating "<file>.held" (or
// "<file>.refused" when another holds it), and holds it until it is ended from outside: the
// Windows tests' other process, whose death must give the claim up.
#include "base/FileLock.h"

#include <fstream>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        return 2;
    }
    const std::filesystem::path lockFile(argv[1]);
    quintarn::FileLock lock(lockFile);
    std::filesystem::path marker = lockFile;
    marker += lock.taken() ? L".held" : L".refused";
    std::ofstream(marker) << "1";
    if (!lock.taken()) {
        return 1;
    }
    ::Sleep(INFINITE);
    return 0;
}
