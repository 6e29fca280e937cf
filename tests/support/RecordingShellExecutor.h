#pragma once

#include "services/ShellExecutor.h"
#include "services/ShellRequest.h"

#include <vector>

namespace quintarn::testing {

// Starts nothing: records every ShellExecute request exactly as the caller made it.
class RecordingShellExecutor final : public ShellExecutor {
public:
    void RunShellExecute(const std::string& sTopic, const std::string& sFile, const std::string& sParams,
                         const std::string& sDirectory, int nShowCmd) override
    {
        requests_.push_back({sTopic, sFile, sParams, sDirectory, nShowCmd});
    }

    const std::vector<ShellRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<ShellRequest> requests_;
};

}  // namespace quintarn::testing
