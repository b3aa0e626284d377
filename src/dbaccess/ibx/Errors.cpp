// The database access layer's error classes.
#include <cstring>

#include "platform/FbApi.h"
#include "vorta/IBX.h"

namespace vorta::IBX {

namespace fb = platform::fb;

// The client's status vector points at texts in buffers of its own, which a later call overwrites:
// the error keeps copies of them and points its vector at those.
EIBError::EIBError(std::u16string message, std::int32_t ibErrorCode, std::vector<std::intptr_t> statusVector)
    : Exception(std::move(message)), ibErrorCode_(ibErrorCode), statusVector_(std::move(statusVector)) {
  auto texts = std::make_shared<std::vector<std::string>>();
  std::vector<std::size_t> entries;  // the index of each text's pointer in the vector
  std::vector<std::intptr_t>& v = statusVector_;
  for (std::size_t i = 0; i < v.size() && v[i] != fb::isc_arg_end;) {
    const std::intptr_t kind = v[i];
    if (kind == fb::isc_arg_cstring) {
      if (i + 2 >= v.size()) break;
      const auto* text = reinterpret_cast<const char*>(v[i + 2]);
      const auto length = static_cast<std::size_t>(v[i + 1]);
      texts->emplace_back(text ? std::string(text, length) : std::string());
      entries.push_back(i + 2);
      i += 3;
      continue;
    }
    if (i + 1 >= v.size()) break;
    if (kind == fb::isc_arg_string || kind == fb::isc_arg_interpreted || kind == fb::isc_arg_sql_state) {
      const auto* text = reinterpret_cast<const char*>(v[i + 1]);
      texts->emplace_back(text ? std::string(text) : std::string());
      entries.push_back(i + 1);
    }
    i += 2;
  }
  // Pointers are taken once every text is in place (a growing vector would move them).
  for (std::size_t k = 0; k < entries.size(); ++k) {
    v[entries[k]] = reinterpret_cast<std::intptr_t>((*texts)[k].c_str());
  }
  texts_ = std::move(texts);
}

}  // namespace vorta::IBX
