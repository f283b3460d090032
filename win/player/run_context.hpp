#pragma once
// What a run's thread works with: a snapshot taken on the window thread when the run starts.
// The thread decodes, fills the wave buffers or writes the unpack output, and tells the window
// thread what happened only by posting messages; it never calls a window procedure, never
// shows a box and never waits for the window thread.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/container/stream_info.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "win/player/run_messages.hpp"
#include "win/player/wave_output.hpp"
#include "win/shell/message_boxes.hpp"

namespace zarrow::win {

struct RunContext {
    DecoderState& decoder;         // set up for the run; the window thread only seeks it and sets its bands
    WaveOutput& wave;              // closed by the thread when the run is over
    const std::atomic<bool>& stop; // asks the run to end; read between frames and in every wait
    OutputFormat format;
    StreamInfo info;                // the open file's header
    std::span<const uint8_t> file;  // the open file, mapped; stays mapped until the run has ended
    int priority = THREAD_PRIORITY_NORMAL; // the thread's priority while it decodes
    HWND notify = nullptr;          // the main window, to which the run posts
    WPARAM run = 0;                 // the run's number
    std::function<void(RunContext&)> body; // plays, or unpacks
    std::vector<BoxText> reports;   // failures, shown by the window thread once the run has ended
    // How far an unpack run is, in steps of its progress bar; read by the window thread.
    std::atomic<int64_t> progressStep{0};
    std::atomic<bool> progressPosted{false}; // a kRunProgressMessage is on its way

    void post(UINT message, LPARAM value) const { PostMessageA(notify, message, run, value); }
    // A new step: one kRunProgressMessage at a time is on its way, and the window thread reads
    // the latest step when it comes, so the bar never lags behind a queue of old steps.
    void showProgress(int64_t step)
    {
        progressStep = step;
        if (!progressPosted.exchange(true))
            post(kRunProgressMessage, 0);
    }
};

} // namespace zarrow::win
