#pragma once

#include "face/WindowView.h"

namespace quintarn::testing {

// The rules every WindowView keeps, checked with GoogleTest expectations: the recording view of
// the logic's tests and the real windows run the same cases, so the logic's tests hold for them.
// `view` must be freshly built, before its start-up.
void checkFreshViewMatchesTheControlsTable(const WindowView& view);
void checkWindowViewContract(WindowView& view);

}  // namespace quintarn::testing
