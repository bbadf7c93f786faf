// Helpers shared by the image loader's test files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imagefixtures.h"
#include "tools/kvcimageloader.h"

namespace KvTest {

// A folder of its own for the running test, under the test's working
// directory, emptied first.
std::string TestDir();

// The first `bytes` bytes of the loader's image; empty when it holds none.
ByteVector DataOf(const KvCImageLoader &loader, size_t bytes);

// A loader that has refused a file holds no image at all.
void ExpectEmpty(const KvCImageLoader &loader);

void SetU16(ByteVector &bytes, size_t at, unsigned value);
void SetU32(ByteVector &bytes, size_t at, std::uint32_t value);

// The module lines of the call-stack reports in captured output, in order.
std::vector<std::string> ReportedModules(const std::string &text);

// What can stand where an image file is expected and is not a regular file.
enum class SpecialFile { Fifo, Folder, Device };
const char *NameOf(SpecialFile kind);
// Makes one at `path` (a device: a symbolic link to /dev/null).
void MakeSpecialFile(SpecialFile kind, const std::string &path);

// Runs `load` on a thread of its own and waits for it. A load still blocked
// after a long while (a reader waiting in open for a FIFO's writer) fails the
// test and is then let go by opening the writing end of every FIFO in
// `folder`, so that a regression shows as a failure, not as a hung program.
void RunWithoutHanging(const std::function<void()> &load, const std::string &folder);

}  // namespace KvTest
