#pragma once
// The call stack of a failure as text, one frame a line, for the log.
#include <string>

namespace uk {

// The stack at the most recent throw on this thread, empty when nothing was thrown. A catch
// block sees only where the failure was caught; this names where it happened.
std::string thrownStack();

}  // namespace uk
