// The copy-and-delete benchmark's program (run by bench/copy-delete.sh):
//   vorta_copybench large DIR COUNT MIB   makes COUNT files of MIB MiB each of data that does not
//                                         compress (no holes)
//   vorta_copybench copy SOURCE TARGET    copies the tree with FRCopyDirList (whole tree, every entry)
//   vorta_copybench delete DIR            deletes the tree with FRDeleteAnyDir
// After copy or delete, with --peak, the process's peak memory (peak_rss_kib=...). Failures of single
// entries are counted and reported, and fail the program.
#include <sys/resource.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace {

namespace fs = std::filesystem;
namespace fr = vorta::FileRoutines;

int Large(const fs::path& root, long count, long mib) {
  fs::create_directories(root);
  std::vector<char> block(1 << 20);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (long i = 0; i < count; ++i) {
    std::ofstream out(root / ("velký soubor " + std::to_string(i) + ".bin"), std::ios::binary);
    for (long m = 0; m < mib; ++m) {
      for (std::size_t k = 0; k + 8 <= block.size(); k += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (int b = 0; b < 8; ++b) block[k + static_cast<std::size_t>(b)] = static_cast<char>(state >> (8 * b));
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  std::printf("generated %ld files of %ld MiB under %s\n", count, mib, root.c_str());
  return 0;
}

int Copy(const std::string& source, const std::string& target) {
  long failures = 0;
  fr::FRCopyDirList(vorta::FromUtf8(source), vorta::FromUtf8(target), true, 0x1FF, nullptr,
                    [&](const std::u16string& text) {
                      if (failures++ < 5) std::fprintf(stderr, "%s\n", vorta::ToUtf8(text).c_str());
                      return true;
                    });
  if (failures > 0) std::fprintf(stderr, "%ld entries failed\n", failures);
  return failures > 0 ? 1 : 0;
}

int Delete(const std::string& directory) {
  fr::FRDeleteAnyDir(vorta::FromUtf8(directory));
  return fs::exists(directory) ? 1 : 0;
}

void PrintPeak() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_rss_kib=%ld\n", usage.ru_maxrss);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "large") return Large(args[1], std::stol(args[2]), std::stol(args[3]));
    const bool peak = !args.empty() && args.back() == "--peak";
    const std::size_t count = args.size() - (peak ? 1 : 0);
    int status = -1;
    if (count == 3 && args[0] == "copy") status = Copy(args[1], args[2]);
    if (count == 2 && args[0] == "delete") status = Delete(args[1]);
    if (status >= 0) {
      if (peak) PrintPeak();
      return status;
    }
  } catch (const vorta::Exception& e) {
    std::fprintf(stderr, "vorta_copybench: %s\n", e.what());
    return 1;
  }
  std::fputs("usage: vorta_copybench large DIR COUNT MIB | copy SOURCE TARGET [--peak] | delete DIR [--peak]\n", stderr);
  return 2;
}
