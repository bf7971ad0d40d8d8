#include "platform/sys/Memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

namespace {

// Read-only data of the program, several pages long, not page-aligned.
constexpr auto make_table()
{
    std::array<uint32_t, 5000> table {};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint32_t(i * 2654435761u);
    return table;
}
alignas(4) constexpr std::array<uint32_t, 5000> table = make_table();

TEST(Memory, ReleasedPagesReadTheSameAgain)
{
    auto sum = [] { return std::accumulate(table.begin(), table.end(), uint64_t(0)); };
    uint64_t before = sum();
    platform::sys::release_program_pages(table.data() + 1, (table.size() - 1) * sizeof(uint32_t));
    EXPECT_EQ(sum(), before);
    platform::sys::release_program_pages(table.data(), 10); // less than a page: nothing to do
    EXPECT_EQ(table[4999], uint32_t(4999 * 2654435761u));
}

}
