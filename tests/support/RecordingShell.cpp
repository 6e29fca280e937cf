#include "RecordingShell.h"

namespace quintarn::testing {

ShellOpenResult RecordingShell::open(const ShellRequest& request)
{
    requests_.push_back(request);
    return openResult_;
}

bool RecordingShell::offerOpenWith(const std::string& file)
{
    openWithOffers_.push_back(file);
    return offerOpenWithResult_;
}

void RecordingShell::clear()
{
    requests_.clear();
    openWithOffers_.clear();
}

}  // namespace quintarn::testing
