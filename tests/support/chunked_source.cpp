// The in-memory layer source of the stream layer tests.
#include "support/chunked_source.h"

#include <algorithm>
#include <cstring>

int ChunkedSource::Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* source = static_cast<ChunkedSource*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    source->requests.push_back(capacity);
    if (source->position >= source->failAt)
        return 0;
    const size_t read = source->requests.size() - 1;
    const uint32_t limit = read < source->pattern.size() ? source->pattern[read] : source->chunk;
    const size_t count = std::min<size_t>({capacity, limit, source->data.size() - source->position,
        source->failAt - source->position});
    std::memcpy(buffer, source->data.data() + source->position, count);
    source->position += count;
    *delivered = static_cast<uint32_t>(count);
    return 1;
}
