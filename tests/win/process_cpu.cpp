/*
 * Measures a process's processor use over a wait: the helper sums kernel and user time of every
 * thread the process owns at that moment, and cpuShare takes that sum before and after a sleep and
 * turns the difference into a share of one core.
 */
#include "tests/win/process_cpu.hpp"

#include <tlhelp32.h>

namespace zarrow::gui {

namespace {

// CPU time, in 100 ns units, of the threads the process has now.
ULONGLONG processCpuTime(DWORD processId)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    ULONGLONG total = 0;
    // Walks every thread in the system; only those owned by the process are counted.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        FILETIME created, ended, kernel, user;
        if (thread && GetThreadTimes(thread, &created, &ended, &kernel, &user))
            total += (ULONGLONG{kernel.dwHighDateTime} << 32 | kernel.dwLowDateTime) +
                     (ULONGLONG{user.dwHighDateTime} << 32 | user.dwLowDateTime);
        if (thread)
            CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return total;
}

} // namespace

double cpuShare(DWORD processId, DWORD milliseconds)
{
    const ULONGLONG before = processCpuTime(processId);
    const ULONGLONG start = GetTickCount64();
    Sleep(milliseconds);
    const ULONGLONG elapsedMs = GetTickCount64() - start;
    // Units of 100 ns divide by 10000 to milliseconds; for example 5,000,000 units over 1000 ms
    // elapsed is 500 ms, so 50 percent.
    return static_cast<double>(processCpuTime(processId) - before) / 10000.0 / static_cast<double>(elapsedMs) * 100.0;
}

} // namespace zarrow::gui
