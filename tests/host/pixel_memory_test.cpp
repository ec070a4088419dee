// Rows of samples into and out of a plug-in's interleaved pixels: every step and every row
// length around the sixteen-sample blocks the copies take at a time.

#include "host/model/pixel_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelMemory, RowsLandOnTheirSamplesAndLeaveTheBytesBetweenThem) {
    for (int32_t step = 1; step <= 5; ++step)
        for (int32_t count : {1, 15, 16, 17, 18, 31, 32, 33, 47, 128, 131}) {
            SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(count) +
                         " samples");
            std::vector<uint8_t> samples(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
                samples[size_t(i)] = uint8_t(i * 7 + 3);
            // The row starts 5 bytes in; its pixels are followed by more of the caller's bytes.
            const size_t used = size_t(5 + (count - 1) * step + 1);
            std::vector<uint8_t> pixels(used + 40, 0xA5);
            const PixelMemoryDesc desc{pixels.data(), 0, step * 8, 5 * 8, 8};
            hostapp::MemoryLayout layout;
            ASSERT_EQ(hostapp::CheckLayout(desc, layout), 0);

            hostapp::PutRow(layout, 0, 0, samples.data(), count, false);
            for (size_t at = 0; at < pixels.size(); ++at) {
                const bool sample = at >= 5 && at < used && (at - 5) % size_t(step) == 0;
                ASSERT_EQ(pixels[at], sample ? samples[(at - 5) / size_t(step)] : 0xA5)
                    << "byte " << at;
            }
            std::vector<uint8_t> back(size_t(count) + 1, 0x11);
            hostapp::GetRow(layout, 0, 0, back.data(), count, false);
            back.pop_back();
            EXPECT_EQ(back, samples);
        }
}

} // namespace
