#pragma once
// Running the built zr in a scratch folder, and what an in-process run of the same settings
// writes, to compare with.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/container/container_header.hpp"
#include "core/decoder/decoder_state.hpp"
#include "core/unpack/output_format.hpp"
#include "core/unpack/unpack_run.hpp"
#include "unit/unpack/memory_sink.hpp"

namespace zarrow::test {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// A name as UTF-8 text, as zr takes it on every system.
inline std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// One word for the shell: sh on POSIX, cmd.exe on Windows (names in tests hold no quotes).
inline std::string quoted(const std::string& word)
{
#ifdef _WIN32
    return "\"" + word + "\"";
#else
    return "'" + word + "'";
#endif
}

struct ZrResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The files `beside`.out and `beside`.err that a run's standard output and error go to.
struct CaughtOutput {
    explicit CaughtOutput(const std::filesystem::path& beside) : out(beside), err(beside)
    {
        out += ".out";
        err += ".err";
    }

    // The run's result: its status, and the two files' bytes, which are removed.
    ZrResult collect(int status) const
    {
        ZrResult result;
        result.status = status;
        const auto o = readBytes(out), e = readBytes(err);
        result.out.assign(o.begin(), o.end());
        result.err.assign(e.begin(), e.end());
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return result;
    }

    std::filesystem::path out, err;
};

// A text in UTF-8 as the wide text of the Windows calls.
inline std::wstring wideText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

// Runs a shell command line with its standard output and error caught beside `beside`
// (CaughtOutput); standardOutput sends standard output elsewhere (a device) instead.
inline ZrResult runShellLine(const std::string& command, const std::filesystem::path& beside,
                             const std::string& standardOutput = "")
{
    const CaughtOutput caught(beside);
    const std::string line = command + " > " + quoted(standardOutput.empty() ? utf8(caught.out) : standardOutput) +
                             " 2> " + quoted(utf8(caught.err));
#ifdef _WIN32
    // cmd.exe, given the line in UTF-16 so that names in any script reach it whole.
    return caught.collect(_wsystem(wideText(line).c_str()));
#else
    const int raw = std::system(line.c_str());
    return caught.collect(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
#endif
}

// A scratch folder that zr runs in; removed with the test.
class ZrFolder {
public:
    ZrFolder()
    {
#ifdef _WIN32
        static int made = 0;
        do
            path_ = std::filesystem::temp_directory_path() /
                    ("zr_cli_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(made++));
        while (!std::filesystem::create_directory(path_));
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_cli_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
#endif
    }
    ~ZrFolder() { std::filesystem::remove_all(path_); }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Runs `zr <arguments>` here through the shell; `prefix` runs first in the same shell
    // (ulimit, trap). Standard output and error are kept apart from the folder's files;
    // standardOutput sends standard output elsewhere (a device) instead.
    ZrResult run(const std::string& arguments, const std::string& prefix = "", const std::string& standardOutput = "") const
    {
#ifdef _WIN32
        const std::string change = "cd /d ";
#else
        const std::string change = "cd ";
#endif
        return runShellLine(change + quoted(utf8(path_)) + " && " + prefix + " " + quoted(ZR_EXECUTABLE) + " " + arguments,
                            path_, standardOutput);
    }

    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(utf8(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// zr started in a folder without waiting for it, to be interrupted as Ctrl+C does: SIGINT on
// POSIX, a Ctrl+C event on the console on Windows.
class BackgroundZr {
public:
    BackgroundZr(const ZrFolder& folder, const std::string& arguments) : caught_(folder.path())
    {
#ifdef _WIN32
        // A console of this process's own, which zr shares: control events go through it (the one
        // Wine gives a program started without a terminal carries none).
        static const bool ownConsole = FreeConsole() && AllocConsole();
        (void)ownConsole;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const auto create = [&](const std::filesystem::path& path) {
            return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
        };
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = create(caught_.out);
        start.hStdError = create(caught_.err);
        std::wstring command = wideText(quoted(ZR_EXECUTABLE) + " " + arguments);
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.path().c_str(), &start,
                           &process)) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
        CloseHandle(start.hStdOutput);
        CloseHandle(start.hStdError);
#else
        const std::string line = "exec " + quoted(ZR_EXECUTABLE) + " " + arguments;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.path().c_str()) != 0)
                ::_exit(127);
            ::dup2(::open(caught_.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(caught_.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
#endif
    }

    bool started() const
    {
#ifdef _WIN32
        return process_ != nullptr;
#else
        return pid_ > 0;
#endif
    }

    void interrupt()
    {
#ifdef _WIN32
        SetConsoleCtrlHandler(nullptr, TRUE); // Ctrl+C goes to every program on the console: not to this one
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
        ::kill(pid_, SIGINT);
#endif
    }

    // Its exit status and what it wrote, once it has ended.
    ZrResult wait()
    {
        int status = -1;
#ifdef _WIN32
        DWORD code = 0;
        if (WaitForSingleObject(process_, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(process_, &code))
            status = static_cast<int>(code);
        CloseHandle(process_);
#else
        int raw = 0;
        if (::waitpid(pid_, &raw, 0) == pid_)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        return caught_.collect(status);
    }

private:
    CaughtOutput caught_;
#ifdef _WIN32
    HANDLE process_ = nullptr;
#else
    pid_t pid_ = -1;
#endif
};

// What the library writes for this file and these settings, decoded from noise seed 0.
inline std::vector<uint8_t> unpackedInProcess(const std::vector<uint8_t>& file, const PlayerSettings& settings)
{
    StreamInfo info;
    EXPECT_EQ(parseContainerHeader(file, info), HeaderResult::Ok);
    const OutputFormat format = deriveOutputFormat(info, settings, true);
    DecoderState decoder;
    NoiseSeed seed;
    int32_t rateShift = format.rateShift;
    EXPECT_EQ(decoder.decoderSetUp({info.streamData, size_t(info.streamBytes)}, format.sampleFrames, info.streamRateShift,
                                   rateShift, info.channels, runDownmixesToMono(settings, true), info.bandLayout, seed),
              kSetUpOk);
    MemorySink sink;
    const std::atomic<bool> stop{false};
    const UnpackResult result =
        unpackRun(decoder, settings.equalizer.bands, {.format = format, .info = info, .file = file, .sink = sink, .stop = stop});
    EXPECT_EQ(result.outcome, UnpackOutcome::finished);
    return sink.bytes;
}

} // namespace zarrow::test
