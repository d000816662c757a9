// The allocator pair the data tree tests install: the counting C heap (bytes live, their peak and
// the largest block), with a count of live blocks (so a test can prove that nothing was left
// behind), a count of the blocks taken since the last ResetCounters, and an optional failure
// after N allocations.
#pragma once

#include <gtest/gtest.h>

#include "datatree/datatree.h"
#include "support/counting_heap.h"

class TreeTestHeap {
public:
    static void* Allocate(size_t size)
    {
        if (failAfter_ == 0)
            return nullptr;
        if (failAfter_ > 0)
            --failAfter_;
        void* block = CountingHeap::Allocate(size);
        if (block) {
            ++live_;
            ++allocations_;
        }
        return block;
    }
    static void Release(void* block)
    {
        if (block)
            --live_;
        CountingHeap::Release(block);
    }
    static long Live() { return live_; }
    static size_t LiveBytes() { return CountingHeap::live; }
    // Since the last ResetCounters: the most bytes live at once, the largest block, the blocks taken.
    static size_t PeakBytes() { return CountingHeap::peak; }
    static size_t Largest() { return CountingHeap::largest; }
    static size_t Allocations() { return allocations_; }
    static void ResetCounters()
    {
        CountingHeap::peak = CountingHeap::live;
        CountingHeap::largest = 0;
        allocations_ = 0;
    }
    // The next n allocations succeed, every later one fails; -1 lifts the limit.
    static void FailAfter(long n) { failAfter_ = n; }

private:
    static inline long live_ = 0;
    static inline long failAfter_ = -1;
    static inline size_t allocations_ = 0;
};

// Installs the test heap and checks, at the end of each test, that every block came back.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DT_SetAllocator(TreeTestHeap::Allocate, TreeTestHeap::Release), 1);
        liveAtStart_ = TreeTestHeap::Live();
    }
    void TearDown() override
    {
        TreeTestHeap::FailAfter(-1);
        EXPECT_EQ(TreeTestHeap::Live(), liveAtStart_) << "tree memory left behind";
    }

private:
    long liveAtStart_ = 0;
};
