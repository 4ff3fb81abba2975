/*
 * Appends each piece to the vector and reports an allocation failure as false.
 */
#include "byte_sink.h"

#include <new>

namespace tavrel {

bool VectorSink::Write(std::span<const std::uint8_t> bytes) {
    try {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace tavrel
