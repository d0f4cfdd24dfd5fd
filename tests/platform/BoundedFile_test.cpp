/*
 * Checks the bounded reader against a real pipe and against files on disk. A pipe shows how much
 * was pulled from the source, which the returned text alone cannot prove; a short file and two
 * unreadable paths cover the remaining results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/BoundedFile.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const char* name) {
  fs::path p = fs::temp_directory_path() / ("howl-bounded-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(p);
  return p;
}

// A pipe that gives as much as is asked of it, up to 32 MB: what it wrote before the reader closed
// it is how far the reader read.
TEST(BoundedFile, ReadingStopsOneBytePastTheLimit) {
  // By default a write to a pipe whose reader has gone kills the process; ignored, it returns -1
  // and ends the loop.
  signal(SIGPIPE, SIG_IGN);
  const fs::path fifo = Scratch("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::size_t written = 0;
  std::thread writer([&] {
    // Blocks until a reader opens the pipe, hence the separate thread.
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string chunk(1 << 16, '{');
    while (written < (32u << 20)) {
      const ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;  // the reader closed its end
      written += static_cast<std::size_t>(n);
    }
    close(fd);
  });
  std::string error;
  const auto text = platform::ReadUpTo(fifo, 1 << 20, error);
  writer.join();
  ASSERT_TRUE(text.has_value()) << error;
  EXPECT_EQ(text->size(), (1u << 20) + 1);
  // The pipe's own buffer takes some bytes the reader never asks for, so this bound is loose.
  EXPECT_LT(written, 2u << 20);
  fs::remove(fifo);
}

TEST(BoundedFile, AShortFileIsReadWholeAndWhatCannotBeReadSaysWhy) {
  const fs::path file = Scratch("file");
  std::ofstream(file, std::ios::binary) << "{\"a\":1}";
  std::string error;
  EXPECT_EQ(platform::ReadUpTo(file, 100, error), std::optional<std::string>("{\"a\":1}"));
  // Limit 3 yields four bytes: the extra one tells an oversized file from one that just fits.
  EXPECT_EQ(platform::ReadUpTo(file, 3, error), std::optional<std::string>("{\"a\""));
  EXPECT_FALSE(platform::ReadUpTo(file.parent_path(), 100, error));
  EXPECT_EQ(error, "it is a folder");
  EXPECT_FALSE(platform::ReadUpTo(file.string() + "-none", 100, error));
  EXPECT_EQ(error, "No such file or directory");
  fs::remove(file);
}

}  // namespace
