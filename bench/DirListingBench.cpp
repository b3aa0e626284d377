// The directory-listing benchmark's program (run by bench/dir-listing.sh):
//   vorta_dirbench generate DIR FILES FOLDERS   makes a tree of FILES files spread over FOLDERS folders
//   vorta_dirbench list DIR [--text]            lists it with FRFindCompleteDirList and reports, as
//                                               name=value lines: entries, total size, the time taken
//                                               and the peak memory; with --text also the size of the
//                                               listing's text (counted after the listing, so that
//                                               the timed runs do nothing but list).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vorta/FileRoutines.h"
#include "vorta/Package.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

namespace fs = std::filesystem;

// Folders two levels deep (a tenth of them at the top), files spread evenly, names of a few shapes
// (Czech letters, several dots, none), sizes up to 64 KiB as sparse files.
int Generate(const fs::path& root, long files, long folders) {
  std::vector<fs::path> all;
  const long top = std::max(1L, folders / 10);
  for (long i = 0; i < folders; ++i) {
    const fs::path folder = i < top ? root / ("slozka-" + std::to_string(i))
                                    : all[static_cast<std::size_t>(i % top)] / ("podadresář " + std::to_string(i));
    fs::create_directories(folder);
    all.push_back(folder);
  }
  static const char* const shapes[] = {"soubor-%ld.txt", "účetní doklad %ld.pdf", "archiv.%ld.tar.gz", "README%ld",
                                       "Obrázek_%ld.JPG"};
  for (long i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, shapes[i % 5], i);
    const fs::path file = all[static_cast<std::size_t>(i % folders)] / name;
    std::ofstream(file).close();
    fs::resize_file(file, static_cast<std::uintmax_t>((i * 7919) % 65536));
  }
  std::printf("generated %ld files in %ld folders under %s\n", files, folders, root.c_str());
  return 0;
}

// The length the text would have as UTF-8, without building it (the process's time is measured too).
std::size_t Utf8Length(const std::u16string& text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  return length;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int List(const std::string& root, bool measureText) {
  vorta::Initialize();
  const long before = ResidentKiB();
  vorta::TStringList list;
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t total =
      vorta::FileRoutines::FRFindCompleteDirList(vorta::FromUtf8(root), list, vorta::faAnyFile, true);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("entries=%d\ntotal_size=%lld\nlist_ms=%.1f\nrss_before_kib=%ld\npeak_rss_kib=%ld\n", list.Count(),
              static_cast<long long>(total), std::chrono::duration<double, std::milli>(elapsed).count(), before,
              usage.ru_maxrss);
  if (measureText) {
    std::size_t utf16Bytes = 0, utf8Bytes = 0;
    for (int i = 0; i < list.Count(); ++i) {
      utf16Bytes += list[i].size() * sizeof(char16_t);
      utf8Bytes += Utf8Length(list[i]);
    }
    std::printf("text_utf16_bytes=%zu\ntext_utf8_bytes=%zu\n", utf16Bytes, utf8Bytes);
  }
  vorta::Finalize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "generate" && argc == 5) return Generate(argv[2], std::atol(argv[3]), std::atol(argv[4]));
  if (command == "list" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--text"))) {
    return List(argv[2], argc == 4);
  }
  std::fprintf(stderr, "usage: %s generate DIR FILES FOLDERS | list DIR [--text]\n", argv[0]);
  return 2;
}
