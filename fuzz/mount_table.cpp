// The mount table reader (FindMount over the text of /proc/self/mountinfo) on fuzzed tables and paths.
// The input is "mode, path NUL table". The path is made absolute and resolved (no empty, "." or ".."
// components), as the caller's is. With an even mode the table is the text itself; with an odd one it is
// records separated by 0x1E, each "mount point 0x1F root 0x1F type 0x1F source 0x1F tags", from which
// the table is written as the kernel writes it (mount points made absolute and resolved, space, tab,
// line break and backslash of every path, type and source as three octal digits, the tags shared:,
// master:, propagate_from:, unbindable). Properties, checked against a reading of the table of this file's
// own (each line split at single spaces, escapes decoded, paths compared by their components):
// - on a table the kernel could have written: the answer is the mount whose point holds the path with
//   the most components, of several on that point the last, its point, type and source decoded as written;
//   not found when no point holds the path;
// - on any text: a mount found holds the path, and it is no shorter than any well-formed line's mount
//   that holds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "platform/posix/Mounts.h"

namespace {

using vorta::platform::Mount;

using vorta::fuzz::Check;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

// The components of an absolute path; "." and empty components say nothing, ".." goes up.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> pieces;
  for (const std::string_view piece : Split(path, '/')) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!pieces.empty()) pieces.pop_back();
      continue;
    }
    pieces.emplace_back(piece);
  }
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces) {
  if (pieces.empty()) return "/";
  std::string path;
  for (const std::string& piece : pieces) path += "/" + piece;
  return path;
}

bool IsDecimal(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A field as the kernel escapes it: every backslash begins three octal digits of a byte; no space, tab or
// line break stands in it. Decoded into `out`.
bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\t' || c == '\n' || c == ' ') return false;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (field.size() - i < 4) return false;
    const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
    if (a < '0' || a > '3' || b < '0' || b > '7' || d < '0' || d > '7') return false;
    out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
    i += 3;
  }
  return true;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      const auto byte = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  return out;
}

struct Line {
  std::vector<std::string> point;  // the mount point's components
  Mount mount;
};

// One line as the kernel writes it: "id parent major:minor root point options [tags...] - type source
// superoptions", single spaces (so an empty source is an empty field).
std::optional<Line> ReadLine(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, ' ');
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") {
    if (fields[separator].empty()) return std::nullopt;
    ++separator;
  }
  if (fields.size() < 10 || separator + 4 != fields.size()) return std::nullopt;
  const std::size_t colon = fields[2].find(':');
  if (!IsDecimal(fields[0]) || !IsDecimal(fields[1]) || colon == std::string_view::npos ||
      !IsDecimal(fields[2].substr(0, colon)) || !IsDecimal(fields[2].substr(colon + 1))) {
    return std::nullopt;
  }
  std::string root, point, type, source;
  if (!Unescape(fields[3], root) || !Unescape(fields[4], point) || !Unescape(fields[separator + 1], type) ||
      !Unescape(fields[separator + 2], source) || fields[5].empty() || fields[separator + 3].empty()) {
    return std::nullopt;
  }
  // Absolute and resolved paths, a type of its own.
  if (root.empty() || root[0] != '/' || point.empty() || Join(Components(point)) != point || type.empty()) return std::nullopt;
  return Line{Components(point), Mount{point, type, source}};
}

bool Holds(const std::vector<std::string>& point, const std::vector<std::string>& path) {
  if (point.size() > path.size()) return false;
  for (std::size_t i = 0; i < point.size(); ++i) {
    if (point[i] != path[i]) return false;
  }
  return true;
}

// The table the kernel would write for the records.
std::string WriteTable(std::string_view records) {
  static constexpr const char* kTags[] = {"shared:", "master:", "propagate_from:", "unbindable"};
  std::string table;
  int id = 20;
  for (const std::string_view record : Split(records, '\x1e')) {
    const std::vector<std::string_view> fields = Split(record, '\x1f');
    const auto field = [&](std::size_t i, std::string_view otherwise) {
      return i < fields.size() && !fields[i].empty() ? fields[i] : otherwise;
    };
    std::string line = std::to_string(id + 1) + " " + std::to_string(id) + " 0:" + std::to_string(id % 7) + " " +
                       Escape(Join(Components(field(1, "/")))) + " " + Escape(Join(Components(field(0, "/")))) + " rw,relatime";
    for (const char tag : field(4, "")) {
      const auto byte = static_cast<unsigned char>(tag);
      line += std::string(" ") + kTags[byte % 4];
      if (byte % 4 != 3) line += std::to_string(byte / 4 + 1);
    }
    line += " - " + Escape(field(2, "tmpfs")) + " " + Escape(fields.size() > 3 ? fields[3] : "none") + " rw\n";
    table += line;
    ++id;
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool records = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> pathComponents = Components(vorta::fuzz::NextPart(rest));
  const std::string path = Join(pathComponents);
  const std::string table = records ? WriteTable(rest) : std::string(rest);

  // The table read here: the best well-formed line, and whether every line is well formed.
  bool wellFormed = true;
  std::optional<Line> best;
  for (const std::string_view text : Split(table, '\n')) {
    if (text.empty()) continue;  // the end of the last line
    const std::optional<Line> line = ReadLine(text);
    if (!line) {
      wellFormed = false;
      continue;
    }
    if (Holds(line->point, pathComponents) && (!best || line->point.size() >= best->point.size())) best = line;
  }
  if (records) Check(wellFormed);

  Mount found{"unchanged", "unchanged", "unchanged"};
  const bool answered = vorta::platform::FindMount(table, path, found);
  if (wellFormed) {
    Check(answered == best.has_value());
    if (best) {
      Check(found.mountPoint == best->mount.mountPoint);
      Check(found.fileSystem == best->mount.fileSystem);
      Check(found.source == best->mount.source);
    }
  } else if (answered) {
    Check(Holds(Components(found.mountPoint), pathComponents) && found.mountPoint[0] == '/');
    if (best) Check(Components(found.mountPoint).size() >= best->point.size());
  } else {
    Check(!best);
  }
  return 0;
}
