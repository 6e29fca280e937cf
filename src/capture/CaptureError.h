#pragma once

#include "base/OperationError.h"

namespace quintarn {

// A failed operation of the capture control. It is the same type as the base library's
// OperationError, so that a failed file write deep in the base library (AtomicFileWriter) reaches
// the capture control's handlers as the capture failure it is.
using CaptureError = OperationError;

}  // namespace quintarn
