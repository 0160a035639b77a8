/*
 * Checks how figures are read from text in the form of /proc/meminfo and turned into free,
 * expanded and extended memory. Fixed text fills a HostMemory, and single fields are then changed,
 * so those expected numbers hold on any machine. The last test reads the running host instead and
 * can ask only for nonzero results.
 */
#include "system/host_memory.h"

#include <gtest/gtest.h>

namespace ostravander::system {
namespace {

// MemFree and MemAvailable differ, which shows which of them was read. SwapFree is 9 kB over a
// multiple of 16, which shows the rounding to pages.
constexpr std::string_view kMemInfo =
    "MemTotal:        8000000 kB\n"
    "MemFree:          900000 kB\n"
    "MemAvailable:    5000000 kB\n"
    "SwapCached:            0 kB\n"
    "SwapTotal:       2097152 kB\n"
    "SwapFree:        1000009 kB\n";

TEST(HostMemoryTest, ReadsTheFiguresOfMemInfo) {
  HostMemory memory;
  ReadMemInfo(kMemInfo, memory);
  EXPECT_EQ(memory.total_kb, 8'000'000u);
  EXPECT_EQ(memory.available_kb, 5'000'000u);
  EXPECT_EQ(memory.swap_total_kb, 2'097'152u);
  EXPECT_EQ(memory.swap_free_kb, 1'000'009u);
  EXPECT_EQ(KilobyteField(kMemInfo, "Missing"), std::nullopt);
  EXPECT_EQ(KilobyteField("VmSize:\t  123 kB\n", "VmSize"), 123u);
}

TEST(HostMemoryTest, AnOldKernelWithoutAnEstimateGivesItsFreeMemory) {
  HostMemory memory;
  ReadMemInfo("MemTotal: 4096 kB\nMemFree: 1000 kB\n", memory);
  EXPECT_EQ(memory.available_kb, 1000u);
}

TEST(HostMemoryTest, FreeMemoryIsBoundedByEveryLimitThatIsSet) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> address_space, data, control_group;
    std::uint64_t free_bytes;
  };
  // Limits count bytes, the figures above kB, and the smallest wins: 2'000 beats both 3'000 and
  // 5'000'000 * 1024. An empty limit is none, but 0 is a limit and leaves nothing.
  const Case cases[] = {
      {"no limits", {}, {}, {}, 5'000'000 * 1024ull},
      {"address space", 1'000'000, {}, {}, 1'000'000},
      {"data", {}, 2'000, 3'000, 2'000},
      {"control group", 9'000'000'000'000, {}, 70'000, 70'000},
      {"nothing left", 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    HostMemory memory;
    ReadMemInfo(kMemInfo, memory);
    memory.address_space_left = c.address_space;
    memory.data_left = c.data;
    memory.control_group_left = c.control_group;
    EXPECT_EQ(memory.FreeBytes(), c.free_bytes) << c.name;
  }
  EXPECT_EQ(RoomUnder(100, 30), 70u);
  // Use beyond the limit leaves 0; a plain unsigned 100 - 130 would wrap to a huge number.
  EXPECT_EQ(RoomUnder(100, 130), 0u);
  EXPECT_EQ(RoomUnder(std::nullopt, 30), std::nullopt);
}

TEST(HostMemoryTest, TheManagerIsSwapAndItsFiguresArePagesAndTheFirstMegabyteIsLeftOut) {
  HostMemory memory;
  ReadMemInfo(kMemInfo, memory);
  EXPECT_TRUE(memory.ExpandedManagerPresent());
  EXPECT_EQ(memory.FreeExpandedKb(), 1'000'000u);  // whole 16 KB pages
  // 8'000'000 - 1'024 does not fit in 16 bits, so the result stops at 65'535.
  EXPECT_EQ(memory.ExtendedKb(), 65'535);           // as a 16-bit service reports it
  memory.total_kb = 16'384;
  EXPECT_EQ(memory.ExtendedKb(), 15'360);
  memory.total_kb = 640;
  // 640 kB ends below the first megabyte, so the subtraction must stop at 0.
  EXPECT_EQ(memory.ExtendedKb(), 0);
  memory.swap_total_kb = 0;
  EXPECT_FALSE(memory.ExpandedManagerPresent());
}

TEST(HostMemoryTest, ThisHostGivesSomeFreeMemory) {
  const HostMemory memory = ReadHostMemory();
  EXPECT_GT(memory.total_kb, 0u);
  EXPECT_GT(memory.FreeBytes(), 0u);
}

}  // namespace
}  // namespace ostravander::system
