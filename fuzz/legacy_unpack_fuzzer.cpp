// LegacyUnpack: the first two input bytes give the payload capacity (up to the container's 5119
// bytes), the rest is the packed block. Both buffers have exactly their stated sizes, so that a
// step outside either is caught.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "keyfile/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t capacity = (data[0] | data[1] << 8) % 5120;
    std::vector<uint8_t> packed(data + 2, data + size);
    std::vector<uint8_t> payload(capacity);
    std::string damage;
    const std::optional<size_t> produced =
        LegacyUnpack(packed.data(), packed.size(), payload.data(), payload.size(), &damage);
    if (produced ? *produced > capacity : damage.empty())
        std::abort();
    return 0;
}
