// The reader of version resources in PE files, on arbitrary bytes: whole files, and version blocks
// alone. Properties: it answers a status and never reads outside what it was given; a block it copies
// out lies within the file; every value a query finds lies within the block it searched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "platform/PeVersionResource.h"

namespace {

using vorta::fuzz::Check;

bool Within(std::span<const std::byte> part, std::span<const std::byte> whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

const char16_t* const kQueries[] = {u"\\",
                                    u"\\VarFileInfo\\Translation",
                                    u"\\StringFileInfo\\040504E2\\FileVersion",
                                    u"\\StringFileInfo\\040904B0\\CompanyName",
                                    u"StringFileInfo\\\\040504e2\\ProductName",
                                    u""};

void QueryAll(std::span<const std::byte> block) {
  for (const char16_t* query : kQueries) {
    vorta::platform::VersionValue value;
    if (vorta::platform::QueryVersionValue(block, query, value)) {
      Check(Within(value.bytes, block));
      if (value.text) Check(vorta::platform::VersionText(value).size() <= value.bytes.size() / 2);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  std::string block;
  // The language entry is chosen as for a Czech user; the choice itself is a table tested elsewhere.
  const vorta::platform::LanguagePreference czech{0x0405, 0x0405};
  const vorta::platform::VersionResourceStatus status = vorta::platform::ReadVersionResource(bytes, czech, block);
  if (status == vorta::platform::VersionResourceStatus::Found) {
    Check(block.size() <= size);
    QueryAll(std::as_bytes(std::span<const char>(block)));
  } else {
    Check(status != vorta::platform::VersionResourceStatus::ReadError);  // bytes in memory always read
  }
  // The same bytes taken as a version block themselves.
  QueryAll(bytes);
  return 0;
}
