#include "services/ProgramLauncher.h"

namespace quintarn {

void ProgramLauncher::RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                      const std::string& sParams, const std::string& sDirectory, int nShowCmd)
{
    // The end of a run calls this; nothing that goes wrong here may stop or alter that, so every
    // failure, an exception from a port included, ends silently.
    try {
        const ShellRequest request{sTopic, sFile, sParams, sDirectory, nShowCmd};
        if (shell_.open(request) == ShellOpenResult::NoAssociation) {
            // Offered for the very file that had no program; whether a chooser came up is not ours
            // to report.
            shell_.offerOpenWith(sFile);
        }
    } catch (...) {
    }
}

}  // namespace quintarn
