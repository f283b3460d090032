#include "core/container/container_header.hpp"

namespace zarrow {

const char* headerMessage(HeaderResult result)
{
    switch (result) {
    case HeaderResult::Ok: return nullptr;
    case HeaderResult::BadFormat: return "Bad file format\n";
    case HeaderResult::UnsupportedVersion: return "File is of unsupported version\n";
    }
    return "Bad file format\n";
}

} // namespace zarrow
