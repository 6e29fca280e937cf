#pragma once

#include "services/ShellExecutor.h"
#include "services/ShellRequest.h"

#include <functional>
#include <utility>
#include <vector>

namespace quintarn::testing {

// Starts nothing: records every ShellExecute request exactly as the caller made it.
class RecordingShellExecutor final : public ShellExecutor {
public:
    void RunShellExecute(const std::string& sTopic, const std::string& sFile, const std::string& sParams,
                         const std::string& sDirectory, int nShowCmd) override
    {
        requests_.push_back({sTopic, sFile, sParams, sDirectory, nShowCmd});
        if (onRequest_) {
            onRequest_(requests_.back());
        }
    }

    // Runs at each request, as the started program would (for example to look at what it reads).
    void setOnRequest(std::function<void(const ShellRequest&)> hook) { onRequest_ = std::move(hook); }

    const std::vector<ShellRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<ShellRequest> requests_;
    std::function<void(const ShellRequest&)> onRequest_;
};

}  // namespace quintarn::testing
