// The heap of a process that is about to fill a lot of it, grown at once and backed by huge pages
// where the system grants them (transparent huge pages on request). On the virtual machines we
// run on, the first touch of each 4 KiB page costs a fault of several microseconds; an audit of
// 100,000 keys touches some ten thousand pages of strings, a tenth of a re-audit's time.
#pragma once

#include <cstddef>

// For a short-lived process only: the heap is grown by `bytes` now and keeps that much free at its
// end from then on (what free() would have handed back stays), so that the huge pages remain.
void GrowHeapInHugePages(size_t bytes);
