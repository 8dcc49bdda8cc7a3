/*
 * Checks the exact wording of byteCountText through a table of counts and texts, each row run as a
 * test of its own.
 */
#include "common/ByteCount.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

struct ByteCountCase
{
    qint64 bytes;
    const char* text;
};

class ByteCountText : public ::testing::TestWithParam<ByteCountCase>
{};

TEST_P(ByteCountText, UsesDecimalUnitsWithOneDecimal)
{
    EXPECT_EQ(byteCountText(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Counts, ByteCountText,
                         ::testing::Values(ByteCountCase{0, "0 bytes"}, ByteCountCase{1, "1 byte"},
                                           ByteCountCase{2, "2 bytes"}, ByteCountCase{999, "999 bytes"},
                                           ByteCountCase{1000, "1 KB"}, ByteCountCase{1049, "1 KB"},
                                           ByteCountCase{1050, "1.1 KB"}, ByteCountCase{999949, "999.9 KB"},
                                           ByteCountCase{999950, "1 MB"}, ByteCountCase{2400000, "2.4 MB"},
                                           ByteCountCase{1500000000, "1.5 GB"},
                                           ByteCountCase{-2400000, "-2.4 MB"}));

} // namespace
} // namespace tovalen
