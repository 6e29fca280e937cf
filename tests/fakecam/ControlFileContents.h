#pragma once

#include "CameraLine.h"

#include <map>
#include <string>
#include <string_view>

namespace quintarn::fakecam {

// The cameras a control file describes. The file has one camera a line:
//
//     <id> <state> [<display name ...>]
//
// id: one or more of a-z, 0-9, '_' and '-'; state: plugged, stalled, failing or unplugged
// (CameraState); the display name is the rest of the line with surrounding blanks removed, "Fake
// Camera <id>" when absent. Blank lines and lines starting with '#' are skipped, so are malformed
// lines; a later line for the same id replaces an earlier one. A camera not in the file is
// unplugged.
class ControlFileContents {
public:
    static ControlFileContents parse(std::string_view text);
    // The file's contents, or no cameras when the file cannot be read (missing, say).
    static ControlFileContents read(const std::string& path);

    static bool isValidId(std::string_view id);
    static std::string defaultDisplayName(std::string_view id);

    // Every camera the file names, unplugged ones included, by id.
    const std::map<std::string, CameraLine>& cameras() const { return cameras_; }
    // The camera's line, or an unplugged camera with the default name when the file lacks it.
    CameraLine camera(const std::string& id) const;

private:
    std::map<std::string, CameraLine> cameras_;
};

}  // namespace quintarn::fakecam
