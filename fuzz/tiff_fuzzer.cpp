// One reader alone, without the content recogniser in front: every byte string reaches it.
#include "fuzz_target.h"
#include "picture_checks.h"
#include "workspace/codecs/tiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::CheckDecoded(tavrel::DecodeTiff({data, size}));
    return 0;
}
