// A file system that passes every call to the real one: a test derives from it and overrides only the
// calls whose answers the real system cannot give here (a locked file, a failing folder query).
#pragma once

#include "platform/Files.h"

namespace vorta::test {

// Every override below calls the same method on real_ with the arguments unchanged and returns its
// answer, so a call a test does not override behaves as the default system does.
class ForwardingFileSystem : public platform::FileSystem {
 public:
  // Binds a reference to the default file system at construction; every forwarded call reaches
  // that same object.
  ForwardingFileSystem() : real_(platform::FileSystem::Default()) {}

  // The delimiter and drive answers are the real system's, so paths built for the real tree still
  // fit.
  char16_t PathDelimiter() override { return real_.PathDelimiter(); }
  bool HasDrives() override { return real_.HasDrives(); }
  std::string ReadWholeFile(const std::u16string& fileName) override { return real_.ReadWholeFile(fileName); }
  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    real_.WriteWholeFile(fileName, bytes);
  }
  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    return real_.ProbeOpenForReading(fileName);
  }
  void WriteBlock(const std::u16string& fileName, const void* buffer, std::int64_t position,
                  std::size_t count) override {
    // Block writes and reads pass the caller's position and count through unchanged.
    real_.WriteBlock(fileName, buffer, position, count);
  }
  std::size_t ReadBlock(const std::u16string& fileName, void* buffer, std::int64_t position,
                        std::size_t count) override {
    return real_.ReadBlock(fileName, buffer, position, count);
  }
  std::unique_ptr<platform::DirectorySearch> Search(const std::u16string& pattern) override {
    // The search object the real system makes is handed straight to the caller, who then owns it.
    return real_.Search(pattern);
  }
  // Through Search, so that a test's own Search answers the listings too.
  std::unique_ptr<platform::DirectorySearch> SearchWithoutTimes(const std::u16string& pattern) override {
    // real_.SearchWithoutTimes is never reached from this class; both kinds of listing get
    // whatever Search returns.
    return Search(pattern);
  }
  std::uint32_t QuerySystemFolder(platform::SystemFolder which, std::uint32_t capacity,
                                  std::u16string& path) override {
    // The capacity and the out path go to the real query untouched, and its return value comes
    // back as is.
    return real_.QuerySystemFolder(which, capacity, path);
  }
  bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix,
                        std::u16string& created) override {
    return real_.CreateUniqueFile(folder, prefix, created);
  }
  bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
    return real_.GetAttributesAndSize(path, attributes, size);
  }
  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
    return real_.SetAttributes(path, attributes);
  }
  bool OpenedFileSize(const std::u16string& fileName, std::uint64_t& size) override {
    return real_.OpenedFileSize(fileName, size);
  }
  platform::DriveType DriveTypeOf(const std::u16string& path) override { return real_.DriveTypeOf(path); }
  bool CreateFolder(const std::u16string& path) override { return real_.CreateFolder(path); }
  bool SetTimes(const std::u16string& path, const platform::LocalTime& creation,
                const platform::LocalTime& lastAccess, const platform::LocalTime& lastWrite) override {
    return real_.SetTimes(path, creation, lastAccess, lastWrite);
  }

  EntryKind KindOf(const std::u16string& path) override { return real_.KindOf(path); }
  bool CopyWholeFile(const std::u16string& source, const std::u16string& target, bool failIfExists,
                     std::uint32_t attributes) override {
    return real_.CopyWholeFile(source, target, failIfExists, attributes);
  }
  bool CopyLink(const std::u16string& source, const std::u16string& target) override {
    // Link copying and removal forward too, so a test on links sees the real system's answers
    // unless it overrides these.
    return real_.CopyLink(source, target);
  }
  bool RemoveFile(const std::u16string& path) override { return real_.RemoveFile(path); }
  bool RemoveLink(const std::u16string& path) override { return real_.RemoveLink(path); }
  bool RemoveFolder(const std::u16string& path) override { return real_.RemoveFolder(path); }
  TreeRemoval RemoveTree(const std::u16string& folder, std::u16string& failed) override {
    // failed is filled by the real removal; this class adds nothing to it.
    return real_.RemoveTree(folder, failed);
  }
  bool MoveReplacing(const std::u16string& source, const std::u16string& target) override {
    return real_.MoveReplacing(source, target);
  }
  bool RenameNotReplacing(const std::u16string& source, const std::u16string& target) override {
    return real_.RenameNotReplacing(source, target);
  }
  bool SameFile(const std::u16string& first, const std::u16string& second) override {
    return real_.SameFile(first, second);
  }
  Replacement ReplaceUnlessInUse(const std::u16string& source, const std::u16string& target) override {
    return real_.ReplaceUnlessInUse(source, target);
  }
  std::uint32_t ShortPathName(const std::u16string& path, std::uint32_t capacity, std::u16string& shortPath) override {
    return real_.ShortPathName(path, capacity, shortPath);
  }

 private:
  // A reference fixed at construction; assignment cannot rebind it to another system.
  platform::FileSystem& real_;
};

}  // namespace vorta::test
