/*
 * Keeps the first signal's number and forwards every signal.
 */
#include "base/TerminationSignals.h"

namespace quintarn {

void TerminationSignals::deliver(int number)
{
    int none = 0;
    received_.compare_exchange_strong(none, number);
    onSignal_(number);
}

}  // namespace quintarn
