#include "cli/input_file.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size() && !failed) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (n == 0)
                break; // the file shrank while it was read: take it as far as it went
            else
                failed = errno != EINTR;
        }
        if (!failed) {
            bytes.resize(got);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

namespace {

// The mappings the SIGBUS handler may repair. A slot is claimed through `taken`, then filled
// and published by setting `start`; the handler looks only at published slots. Lock-free
// atomics, since the handler reads them.
struct GuardSlot {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> start{0};
    std::atomic<size_t> length{0};
    std::atomic<bool> changed{false};
};
std::array<GuardSlot, MappedFile::kGuardedMappings> guardSlots;
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

// A read past the end of a file that shrank while mapped: the mapping is replaced in place by
// zero pages (mmap is a plain system call here, safe in a handler), and the read is retried.
// A fault anywhere else is not ours to mend: the default action is restored and the signal
// raised again, to end the program as before once the handler returns.
extern "C" void onBusError(int, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardSlot& slot : guardSlots) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        const size_t length = slot.length.load(std::memory_order_acquire);
        if (start != 0 && address >= start && address - start < length &&
            ::mmap(reinterpret_cast<void*>(start), length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
            slot.changed.store(true, std::memory_order_relaxed);
            return;
        }
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

void installBusErrorHandler()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    (void)installed;
}

// A free slot, now guarding [start, start + length); -1 when every slot is taken.
int takeGuardSlot(const void* start, size_t length)
{
    for (int i = 0; i < MappedFile::kGuardedMappings; ++i) {
        GuardSlot& slot = guardSlots[size_t(i)];
        bool taken = false;
        if (!slot.taken.compare_exchange_strong(taken, true, std::memory_order_acq_rel))
            continue;
        slot.changed.store(false, std::memory_order_relaxed);
        slot.length.store(length, std::memory_order_release);
        slot.start.store(reinterpret_cast<uintptr_t>(start), std::memory_order_release);
        return i;
    }
    return -1;
}

} // namespace

std::optional<MappedFile> MappedFile::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<MappedFile> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<size_t>(info.st_size);
        if (size == 0) {
            result.emplace(MappedFile(nullptr, 0, -1)); // nothing to map: an empty file
        } else if (void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0); data != MAP_FAILED) {
            installBusErrorHandler();
            if (const int slot = takeGuardSlot(data, size); slot >= 0) {
                ::madvise(data, size, MADV_SEQUENTIAL); // the stream is read front to back
                result.emplace(MappedFile(static_cast<const uint8_t*>(data), size, slot));
            } else {
                ::munmap(data, size);
            }
        }
    }
    ::close(fd); // the mapping stays
    if (!result) {
        // Not mapped (no guard slot free, or the system refused): read whole, if it is a file.
        if (auto bytes = readWholeFile(path)) {
            result.emplace(MappedFile(nullptr, 0, -1));
            result->copy_ = std::move(*bytes);
            result->data_ = result->copy_.data();
            result->size_ = result->copy_.size();
        }
    }
    return result;
}

bool MappedFile::changed() const
{
    return slot_ >= 0 && guardSlots[size_t(slot_)].changed.load(std::memory_order_relaxed);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(other.data_), size_(other.size_), slot_(other.slot_), copy_(std::move(other.copy_))
{
    other.data_ = nullptr;
    other.size_ = 0;
    other.slot_ = -1;
}

MappedFile::~MappedFile()
{
    if (slot_ < 0)
        return;
    // Withdrawn from the handler before the range is given back, so that it never mends a
    // mapping made later at the same place.
    GuardSlot& slot = guardSlots[size_t(slot_)];
    slot.start.store(0, std::memory_order_release);
    ::munmap(const_cast<uint8_t*>(data_), size_);
    slot.taken.store(false, std::memory_order_release);
}

} // namespace zr
