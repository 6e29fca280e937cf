#pragma once

#include <string>
#include <vector>

#include "platform/ShellPort.h"

namespace quintarn::testing {

// A desktop shell that starts nothing: records every open request and every offer of the
// application chooser, and answers as configured (Started and true by default).
class RecordingShell final : public ShellPort {
public:
    ShellOpenResult open(const ShellRequest& request) override;
    bool offerOpenWith(const std::string& file) override;

    void setOpenResult(ShellOpenResult result) { openResult_ = result; }
    void setOfferOpenWithResult(bool started) { offerOpenWithResult_ = started; }

    const std::vector<ShellRequest>& requests() const { return requests_; }
    const std::vector<std::string>& openWithOffers() const { return openWithOffers_; }
    void clear();

private:
    ShellOpenResult openResult_ = ShellOpenResult::Started;
    bool offerOpenWithResult_ = true;
    std::vector<ShellRequest> requests_;
    std::vector<std::string> openWithOffers_;
};

}  // namespace quintarn::testing
