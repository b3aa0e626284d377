// Carrying out the restart file (FRCarryOutRestartFile) on arbitrary file contents, with moves and
// deletions that fail where the input says. The file system is an in-memory fake: it keeps the restart
// file in a folder whose name holds a line break, which no line of the file can name, and records every
// move and deletion the file's lines ask for. The input is "flags, failures (4 bytes), answers (4 bytes),
// file": flag 1 gives an error handler (else the first failure raises), 2 makes the restart file
// read-only, 4 makes writing its new version fail (a full disk), 8 leaves it missing, the high bits pick
// the first OS error; failure bit k fails the k-th move or deletion, answer bit k is the handler's k-th
// answer (1: go on). The file is loaded as the restart file is (any encoding). Properties:
// - the moves and deletions are exactly the [rename] section's destination=source lines in order (the
//   first header, letter case ignored; destination NUL deletes the source), up to the first failure
//   when it raises or the handler says stop; a line without "=" is a failure that calls nothing;
// - each failure reaches the handler once, its reason naming the line, or the source, the destination
//   and the system's text of the error; without a handler it is the exception raised;
// - the answer is the number done; the file afterwards is the old lines less the done ones (an emptied
//   section less its header), written in the ANSI code page with CR LF through a temporary file, a
//   read-only one set to normal first; it is gone when no line but blank ones is left, untouched when
//   nothing was done, and whole when writing its new version failed; no temporary file is left over.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "platform/Files.h"
#include "platform/Restart.h"
#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::platform::FileSystem;

using vorta::fuzz::Check;

// The restart file's folder: a name no line of the file can hold, since lines end at a line break.
constexpr char16_t kFolder[] = u"/vorta\nrestart/";
constexpr char16_t kRestartFile[] = u"/vorta\nrestart/restart.ini";
constexpr std::uint32_t kCodes[] = {ENOENT, EACCES, EBUSY, EISDIR, ENOSPC, EPERM, ENOTSUP, EROFS};

bool InFolder(const std::u16string& path) { return path.compare(0, std::u16string_view(kFolder).size(), kFolder) == 0; }

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? static_cast<char16_t>(text[i] - 0x20) : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

bool Blank(std::u16string_view line) {
  for (const char16_t c : line) {
    if (c > u' ') return false;
  }
  return true;
}

struct Call {
  bool deletion;
  std::u16string source, destination;
  bool operator==(const Call&) const = default;
};

// Files of the restart folder in memory; every other path is a line's source or destination, whose
// moves and deletions are recorded and fail as the input says.
class RecordingFiles final : public FileSystem {
 public:
  RecordingFiles(std::uint32_t failures, std::uint32_t codeOffset, bool diskFull)
      : failures_(failures), codeOffset_(codeOffset), diskFull_(diskFull) {}

  std::map<std::u16string, std::string> files;
  bool readOnly = false;
  std::vector<Call> calls;
  std::vector<std::uint32_t> codes;  // the error left by each failed call, in order
  bool normalBeforeReplacing = true;
  int unexpected = 0;

  char16_t PathDelimiter() override { return u'/'; }
  bool HasDrives() override { return false; }
  std::string ReadWholeFile(const std::u16string& fileName) override {
    const auto found = files.find(fileName);
    if (found == files.end()) {
      ++unexpected;
      throw vorta::EFOpenError(fileName, ENOENT);
    }
    return found->second;
  }
  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    const auto found = files.find(fileName);
    if (found == files.end() || fileName == kRestartFile) {
      ++unexpected;  // only a temporary of its own is written, never the file itself
      throw vorta::EFCreateError(fileName, EACCES);
    }
    if (diskFull_) {
      found->second = bytes.substr(0, bytes.size() / 2);
      throw vorta::EFileWriteError(fileName, ENOSPC);
    }
    found->second = bytes;
  }
  bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
    if (path == kFolder || path + u"/" == kFolder) {
      attributes = vorta::faDirectory;
      size = 0;
      return true;
    }
    if (!InFolder(path)) return Unexpected(false);
    const auto found = files.find(path);
    if (found == files.end()) return Fail(ENOENT);
    attributes = vorta::faArchive | (path == kRestartFile && readOnly ? vorta::faReadOnly : 0);
    size = found->second.size();
    return true;
  }
  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
    if (path != kRestartFile || files.count(path) == 0) return Unexpected(false);
    readOnly = (attributes & vorta::faReadOnly) != 0;
    return true;
  }
  bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix, std::u16string& created) override {
    if (folder + u"/" != kFolder) return Unexpected(false);
    for (int n = 1;; ++n) {
      created = folder + u"/" + prefix.substr(0, 3) + vorta::IntToStr(n) + u".TMP";
      if (files.emplace(created, std::string()).second) return true;
    }
  }
  bool MoveReplacing(const std::u16string& source, const std::u16string& target) override {
    if (InFolder(source) || InFolder(target)) {
      // Putting the new version in place: a read-only file is not replaced, as on Windows.
      if (source == kRestartFile || target != kRestartFile || files.count(source) == 0) return Unexpected(false);
      if (readOnly && files.count(target) != 0) {
        normalBeforeReplacing = false;
        return Fail(EACCES);
      }
      files[target] = files[source];
      files.erase(source);
      return true;
    }
    return Carry({false, source, target});
  }
  bool RemoveFile(const std::u16string& path) override {
    if (InFolder(path)) {
      if (files.erase(path) == 0) return Fail(ENOENT);
      if (path == kRestartFile) readOnly = false;
      return true;
    }
    return Carry({true, path, std::u16string()});
  }

  // Nothing else is asked of the file system.
  std::uint32_t ProbeOpenForReading(const std::u16string&) override { return Unexpected(EACCES); }
  void WriteBlock(const std::u16string& fileName, const void*, std::int64_t, std::size_t) override {
    ++unexpected;
    throw vorta::EFCreateError(fileName, EACCES);
  }
  std::size_t ReadBlock(const std::u16string& fileName, void*, std::int64_t, std::size_t) override {
    ++unexpected;
    throw vorta::EFOpenError(fileName, EACCES);
  }
  std::unique_ptr<vorta::platform::DirectorySearch> Search(const std::u16string&) override { return Unexpected(nullptr); }
  std::unique_ptr<vorta::platform::DirectorySearch> SearchWithoutTimes(const std::u16string&) override {
    return Unexpected(nullptr);
  }
  std::uint32_t QuerySystemFolder(vorta::platform::SystemFolder, std::uint32_t, std::u16string&) override {
    return Unexpected(0);
  }
  bool OpenedFileSize(const std::u16string&, std::uint64_t&) override { return Unexpected(false); }
  vorta::platform::DriveType DriveTypeOf(const std::u16string&) override {
    return Unexpected(vorta::platform::DriveType::Unknown);
  }
  bool CreateFolder(const std::u16string&) override { return Unexpected(false); }
  bool SetTimes(const std::u16string&, const vorta::platform::LocalTime&, const vorta::platform::LocalTime&,
                const vorta::platform::LocalTime&) override {
    return Unexpected(false);
  }
  EntryKind KindOf(const std::u16string&) override { return Unexpected(EntryKind::Missing); }
  bool CopyWholeFile(const std::u16string&, const std::u16string&, bool, std::uint32_t) override { return Unexpected(false); }
  bool CopyLink(const std::u16string&, const std::u16string&) override { return Unexpected(false); }
  bool RemoveLink(const std::u16string&) override { return Unexpected(false); }
  bool RemoveFolder(const std::u16string&) override { return Unexpected(false); }
  TreeRemoval RemoveTree(const std::u16string&, std::u16string&) override { return Unexpected(TreeRemoval::Unsupported); }
  bool RenameNotReplacing(const std::u16string&, const std::u16string&) override { return Unexpected(false); }
  bool SameFile(const std::u16string&, const std::u16string&) override { return Unexpected(false); }
  Replacement ReplaceUnlessInUse(const std::u16string&, const std::u16string&) override {
    return Unexpected(Replacement::Failed);
  }
  std::uint32_t ShortPathName(const std::u16string&, std::uint32_t, std::u16string&) override { return Unexpected(0); }

 private:
  template <class T>
  T Unexpected(T answer) {
    ++unexpected;
    vorta::platform::Use<vorta::platform::SystemErrors>().SetLastError(EACCES);
    return answer;
  }
  static bool Fail(std::uint32_t code) {
    vorta::platform::Use<vorta::platform::SystemErrors>().SetLastError(code);
    return false;
  }
  bool Carry(Call call) {
    const std::size_t index = calls.size();
    calls.push_back(std::move(call));
    if (index >= 32 || ((failures_ >> index) & 1) == 0) return true;
    const std::uint32_t code = kCodes[(index + codeOffset_) % std::size(kCodes)];
    codes.push_back(code);
    return Fail(code);
  }

  std::uint32_t failures_, codeOffset_;
  bool diskFull_;
};

// Only the restart file's name is asked of the restart facility.
class FixedRestartFile final : public vorta::platform::SystemRestart {
 public:
  int unexpected = 0;
  bool MoveAtRestart(const std::u16string&, const std::u16string*, std::uint32_t) override { return ++unexpected, false; }
  std::u16string OwnRestartFile() override { return kRestartFile; }
  bool OpenProcessToken(std::uint32_t, std::uintptr_t&) override { return ++unexpected, false; }
  bool LookupPrivilege(const std::u16string&, std::uint64_t&) override { return ++unexpected, false; }
  bool AdjustTokenPrivilege(std::uintptr_t, std::uint64_t, std::uint32_t) override { return ++unexpected, false; }
  void CloseToken(std::uintptr_t) override { ++unexpected; }
  bool InitiateShutdown(const std::u16string&, std::uint32_t, bool, bool) override { return ++unexpected, false; }
  bool RequestExitWindows(std::uint32_t, std::uint32_t) override { return ++unexpected, false; }
};

// What a failure's reason must name.
struct Failure {
  std::u16string line;            // a line without "=": the line
  std::u16string source, destination;
  bool call = false;              // a failed move or deletion: its source, destination and error text
};

bool Contains(const std::u16string& text, const std::u16string& piece) { return text.find(piece) != std::u16string::npos; }

std::uint32_t Word(const std::uint8_t* data) {
  return data[0] | (std::uint32_t{data[1]} << 8) | (std::uint32_t{data[2]} << 16) | (std::uint32_t{data[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const std::uint8_t flags = data[0];
  const bool handler = (flags & 1) != 0, readOnly = (flags & 2) != 0, diskFull = (flags & 4) != 0;
  const bool missing = (flags & 8) != 0;
  const std::uint32_t failures = Word(data + 1), answers = Word(data + 5);
  const std::string content(reinterpret_cast<const char*>(data) + 9, size - 9);

  RecordingFiles fs(failures, flags >> 4, diskFull);
  if (!missing) fs.files[kRestartFile] = content;
  fs.readOnly = readOnly && !missing;
  FixedRestartFile restart;
  vorta::platform::ScopedOverride<FileSystem> useFiles{fs};
  vorta::platform::ScopedOverride<vorta::platform::SystemRestart> useRestart{restart};

  // What the run must do, worked out from the lines.
  vorta::TStringList list;
  list.LoadFromBytes(content);
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  std::vector<Call> calls;
  std::vector<Failure> failed;
  std::vector<bool> answered;
  int done = 0;
  bool raises = false;
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size() && !missing; ++i) {
    if (EqualsIgnoringAsciiCase(lines[i], u"[RENAME]")) {
      header = i;
      break;
    }
  }
  std::size_t end = header;
  if (header < lines.size()) {
    end = header + 1;
    while (end < lines.size() && !lines[end].empty() && lines[end][0] != u'[') ++end;
  }
  std::vector<std::u16string> left = lines;
  for (std::size_t at = header + 1; at < end;) {
    const std::u16string line = left[at];
    const std::size_t equals = line.find(u'=');
    Failure failure{line, {}, {}, false};
    if (equals != std::u16string::npos) {
      const std::u16string destination = line.substr(0, equals), source = line.substr(equals + 1);
      const bool deletion = EqualsIgnoringAsciiCase(destination, u"NUL");
      const std::size_t index = calls.size();
      calls.push_back({deletion, source, deletion ? std::u16string() : destination});
      if (index >= 32 || ((failures >> index) & 1) == 0) {
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        --end;
        ++done;
        continue;
      }
      failure = {line, source, destination, true};
    }
    failed.push_back(failure);
    if (!handler) {
      raises = true;
      break;
    }
    const std::size_t asked = answered.size();
    answered.push_back(asked >= 32 || ((answers >> asked) & 1) != 0);
    if (!answered.back()) break;
    ++at;
  }
  bool saves = false, removes = false;
  if (done > 0) {
    if (!raises && end == header + 1) left.erase(left.begin() + static_cast<std::ptrdiff_t>(header));
    bool anything = raises;  // a failed line stays, and its section's header with it
    for (const std::u16string& line : left) anything = anything || !Blank(line);
    saves = anything;
    removes = !anything;
  }

  // The run.
  std::vector<std::u16string> reasons;
  std::size_t asked = 0;
  const vorta::TErrorFunc onError = [&](const std::u16string& reason) {
    reasons.push_back(reason);
    const bool goOn = asked >= 32 || ((answers >> asked) & 1) != 0;
    ++asked;
    return goOn;
  };
  enum class Outcome { Answered, WriteFailed, Raised, Other } outcome = Outcome::Other;
  std::int32_t answer = -1;
  std::u16string raised;
  try {
    answer = vorta::FileRoutines::FRCarryOutRestartFile(handler ? onError : vorta::TErrorFunc());
    outcome = Outcome::Answered;
  } catch (const vorta::EFileWriteError& e) {
    outcome = e.OSErrorCode() == ENOSPC ? Outcome::WriteFailed : Outcome::Other;
  } catch (const vorta::EFileStreamError&) {
    outcome = Outcome::Other;
  } catch (const vorta::Exception& e) {
    outcome = Outcome::Raised;
    raised = e.Message();
  }

  Check(fs.unexpected == 0 && restart.unexpected == 0);
  Check(fs.calls == calls);
  if (handler) Check(reasons.size() == failed.size());
  if (raises) reasons.push_back(raised);
  std::size_t codeIndex = 0;
  if (outcome == Outcome::Raised || outcome == Outcome::Answered) {
    Check(reasons.size() == failed.size());
    for (std::size_t i = 0; i < failed.size(); ++i) {
      if (!failed[i].call) {
        Check(Contains(reasons[i], failed[i].line));
        continue;
      }
      Check(codeIndex < fs.codes.size());
      const std::u16string text =
          vorta::platform::Use<vorta::platform::SystemErrors>().Text(fs.codes[codeIndex++]);
      Check(Contains(reasons[i], text) && Contains(reasons[i], u"\"" + failed[i].source + u"\"") &&
            Contains(reasons[i], u"\"" + failed[i].destination + u"\""));
    }
  }
  const bool writeFails = saves && diskFull;
  if (writeFails) {
    Check(outcome == Outcome::WriteFailed);
  } else if (raises) {
    Check(outcome == Outcome::Raised);
  } else {
    Check(outcome == Outcome::Answered && answer == done);
  }

  // The restart file afterwards, and nothing else in its folder.
  const auto file = fs.files.find(kRestartFile);
  Check(fs.files.size() == (file == fs.files.end() ? 0u : 1u));
  if (missing || removes) {
    Check(file == fs.files.end());
  } else if (saves && !writeFails) {
    std::u16string text;
    for (const std::u16string& line : left) text += line + u"\r\n";
    Check(file != fs.files.end() && file->second == vorta::ToAnsi(text) && !fs.readOnly);
  } else {
    // A read-only file is set to normal before its new version is written, so only an untouched one
    // keeps the attribute.
    Check(file != fs.files.end() && file->second == content && (writeFails || fs.readOnly == readOnly));
  }
  Check(fs.normalBeforeReplacing);
  return 0;
}
