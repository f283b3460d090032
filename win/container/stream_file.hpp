#pragma once
// The open Zarrow file: opened by name or through the Open dialog, mapped whole and read-only,
// its header parsed into streamInfo.

#include <windows.h>

#include <cstdint>
#include <span>

#include "core/container/stream_info.hpp"
#include "win/container/file_dialog.hpp"

namespace zarrow::win {

extern StreamInfo streamInfo;
extern char filePath[kFileNameSize];    // the path of the open file
extern char displayName[kFileNameSize]; // shown by the status display: the dialog's file title, or the path given

// Opens a file for playing; with no path, asks for one in the Open dialog. Results:
//   0  nothing changed: the dialog was cancelled, or the file cannot be opened (the user has
//      been told); the file open before stays open and a run under way goes on
//   1  the file is open and its header valid
//   2  no playable file: the header is not valid, or the file cannot be mapped (the user has
//      been told); the previous file has been released
// Stops a run under way before it releases the previous file.
int openStreamFile(HWND owner, const char* path);

// Parses the open file's header into streamInfo again. On failure tells the user ("Bad file
// format\n", "File is of unsupported version\n") and returns false.
bool parseStreamHeader();

// The whole open file as mapped; empty when none is.
std::span<const uint8_t> mappedFile();

} // namespace zarrow::win
