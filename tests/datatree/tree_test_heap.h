// The allocator pair the data tree tests install: the C heap, with a count of live blocks (so a
// test can prove that nothing was left behind) and an optional failure after N allocations.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include "datatree/datatree.h"

class TreeTestHeap {
public:
    static void* Allocate(size_t size)
    {
        if (failAfter_ == 0)
            return nullptr;
        if (failAfter_ > 0)
            --failAfter_;
        void* block = std::malloc(size ? size : 1);
        if (block)
            ++live_;
        return block;
    }
    static void Release(void* block)
    {
        if (block)
            --live_;
        std::free(block);
    }
    static long Live() { return live_; }
    // The next n allocations succeed, every later one fails; -1 lifts the limit.
    static void FailAfter(long n) { failAfter_ = n; }

private:
    static inline long live_ = 0;
    static inline long failAfter_ = -1;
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
