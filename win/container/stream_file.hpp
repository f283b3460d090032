#pragma once
// The open Zarrow file: opened by name or through the Open dialog, mapped whole and read-only,
// its header parsed into its StreamInfo. Used on the window thread only; a run reads the mapped
// bytes, so the owner stops every run before it opens another file or closes this one.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/container/stream_info.hpp"

namespace zarrow::win {

class StreamFile {
public:
    StreamFile() = default;
    ~StreamFile() { release(); }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    enum class Opened {
        unchanged, // the dialog was cancelled, or the file cannot be opened (the user has been told);
                   // the file open before stays open
        ready,     // the file is open and its header valid
        unplayable // the header is not valid, or the file cannot be mapped (the user has been told);
                   // the previous file has been released
    };
    // Opens a file for playing; with no path, asks for one in the Open dialog owned by owner.
    // beforeRelease runs once the new file has opened and before the previous one is released.
    Opened open(HWND owner, const char* path, const std::function<void()>& beforeRelease);

    // Parses the header into info() again. On failure tells the user ("Bad file format\n", "File
    // is of unsupported version\n") and returns false.
    bool parseHeader();

    const StreamInfo& info() const { return info_; }
    // Shown by the status display: the dialog's file title, or the path given.
    const std::string& displayName() const { return displayName_; }
    // The whole open file as mapped; empty when none is.
    std::span<const uint8_t> bytes() const { return {view_, viewSize_}; }
    bool isOpen() const { return view_ != nullptr; }

    void release();

private:
    bool map(HANDLE file);

    StreamInfo info_{};
    std::string displayName_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const uint8_t* view_ = nullptr;
    size_t viewSize_ = 0;
};

} // namespace zarrow::win
