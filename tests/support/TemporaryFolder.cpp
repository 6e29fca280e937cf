#include "TemporaryFolder.h"

#include "base/PathText.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quintarn::testing {

TemporaryFolder::TemporaryFolder()
{
    // A new folder of a random name, as mkdtemp makes, on every system: create_directory reports
    // whether it made the folder, so one that already exists is never taken over.
    const auto parent = std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "quintarn-test-%08x", static_cast<unsigned>(entropy()));
        std::error_code error;
        if (std::filesystem::create_directory(parent / name, error)) {
            path_ = parent / name;
            return;
        }
        if (error) {
            throw std::runtime_error("Cannot make a folder in " + utf8FromPath(parent) + ": " +
                                     error.message());
        }
    }
    throw std::runtime_error("Cannot make a new folder in " + utf8FromPath(parent));
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Read-only folders made by a test must not survive it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quintarn::testing
