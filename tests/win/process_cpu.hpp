#pragma once
// The processor use of a process under test, for the measurements that print it.

#include <windows.h>

namespace zarrow::gui {

// Percent of one core the process's threads (Wine's sound threads included) use over the next
// `milliseconds`.
double cpuShare(DWORD processId, DWORD milliseconds);

} // namespace zarrow::gui
