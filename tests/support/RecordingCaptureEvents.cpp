#include "support/RecordingCaptureEvents.h"

namespace quintarn::testing {

// Scans statuses only, in order; errors with the same code do not count.
bool RecordingEvents::hasStatus(std::int32_t code) const
{
    for (const Report& report : statuses) {
        if (report.code == code) {
            return true;
        }
    }
    return false;
}

}  // namespace quintarn::testing
