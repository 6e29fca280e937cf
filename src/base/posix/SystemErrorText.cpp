/*
 * Turns an errno value into its text through the generic error category.
 */
#include "base/SystemErrorText.h"

#include <system_error>

namespace quintarn {

std::string textOfErrorNumber(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

}  // namespace quintarn
