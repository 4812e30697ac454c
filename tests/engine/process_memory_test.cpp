// Large blocks stay in mappings of their own once the threshold is fixed: freeing a big block no longer
// raises the threshold, so the next large block is mapped apart too and leaves nothing resident when freed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/engine/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

std::size_t MappedBytes() {
  return mallinfo2().hblkhd;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLibraryAllocator = false;
#else
constexpr bool kLibraryAllocator = true;
#endif

TEST(ProcessMemory, LargeBlocksStayMappedAfterABiggerOneWasFreed) {
  // The sanitizers bring allocators of their own, which the library's counts do not see.
  if (!kLibraryAllocator) GTEST_SKIP() << "the C library's allocator is not in use";
  engine::KeepLargeBlocksMapped(std::size_t{1} << 20);
  // A freed 8 MiB block is what raises the library's own threshold past a texture's size.
  void* big = std::malloc(std::size_t{8} << 20);
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 4096);
  std::free(big);

  const std::size_t before = MappedBytes();
  void* texture = std::malloc(std::size_t{2} << 20);
  ASSERT_NE(texture, nullptr);
  EXPECT_GE(MappedBytes(), before + (std::size_t{2} << 20));
  std::free(texture);
  EXPECT_EQ(MappedBytes(), before);

  // Below the threshold a block comes from the heap.
  void* small = std::malloc(std::size_t{256} << 10);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(MappedBytes(), before);
  std::free(small);
}

}  // namespace
#endif
