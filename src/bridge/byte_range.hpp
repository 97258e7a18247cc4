#pragma once
// The part of a file a request's Range header asks for, so that a long video can seek.
#include <cstdint>
#include <string_view>

namespace quillion::bridge {

struct ByteRange {
    enum class Kind {
        whole,          // no usable Range header: the whole file, status 200
        part,           // one satisfiable range: status 206
        unsatisfiable,  // a range wholly past the end: status 416
    };
    Kind kind = Kind::whole;
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};

// header: the Range header's value ("" when absent) for a file of size bytes. One range of
// bytes is served ("bytes=a-b", "bytes=a-", "bytes=-n"), a last byte past the end is cut
// to it; a malformed header or several ranges give the whole file, as a server may.
ByteRange byteRangeOf(std::string_view header, std::uint64_t size);

}  // namespace quillion::bridge
