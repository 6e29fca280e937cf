#pragma once

#include "platform/TextCell.h"

namespace quintarn {

// The six captions that are the whole state of a run. Not owned.
struct RunStateCells {
    TextCell& Label1;  // frame counter, "1".."250": the next frame to save
    TextCell& Label2;  // run status, "Working..." or "Timer Stopped"
    TextCell& Label4;  // interval value, "5", "10", "30", "60"
    TextCell& Label5;  // interval unit, " Secs" or " Mins"
    TextCell& Label6;  // interval index, "0".."7" (hidden)
    TextCell& Label7;  // "/250", never changed
};

}  // namespace quintarn
