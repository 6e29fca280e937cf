#pragma once

#include <functional>
#include <string>

namespace quintarn::testing {

// Runs `body` in a forked child process and returns the text it produced, so that a test can
// change process-wide state (resource limits, user id) without touching the test runner.
// Call it only while the process has a single thread. An empty result with a failed child is
// reported as "<child failed: status N>".
std::string runInChildProcess(const std::function<std::string()>& body);

}  // namespace quintarn::testing
