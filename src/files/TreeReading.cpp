#include "files/TreeReading.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/AccessTokens.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"

namespace vorta::files {
namespace {

// More readers than this gain nothing on the disks and file systems the applications run on; the
// host's setting (FRSetTreeReaders) may ask for fewer, down to none.
constexpr std::uint32_t kDefaultHelpers = 7;
constexpr std::uint32_t kMostHelpers = 64;
std::atomic<std::uint32_t> helperSetting{kDefaultHelpers};
// The helpers read ahead of the walk by at most about this many entries (read, not yet handed on), so
// that what they hold stays small beside the listing itself.
constexpr std::size_t kMostReadAhead = 4096;

std::u16string Delimiter() { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }

// A folder of the tree, from being found to being handed on. Nodes live until the walk ends (a reader
// may still hold one that the walk has taken over); what they read is freed as soon as it is handed on.
struct Node {
  enum class State { Waiting, Reading, Read };
  std::u16string prefix;
  State state = State::Waiting;
  FolderLevel level;
  std::vector<std::unique_ptr<Node>> children;  // one per subfolder to enter, in the level's order
  std::exception_ptr error;
};

class TreeReader {
 public:
  TreeReader(std::uint32_t mask, std::u16string delimiter) : mask_(mask), delimiter_(std::move(delimiter)) {}

  ~TreeReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    workToDo_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }
  TreeReader(const TreeReader&) = delete;
  TreeReader& operator=(const TreeReader&) = delete;

  void Walk(Node& node, const TreeVisitor& visitor) {
    Await(node);
    if (node.error) std::rethrow_exception(node.error);
    const FolderLevel& level = node.level;
    for (const FolderLevel::Entry& file : level.files) visitor.file(node.prefix, level.Name(file), file);
    HandedOn(level.files.size() + level.folders.size());  // the walk holds the folders from here on
    std::size_t child = 0;
    for (const FolderLevel::Entry& folder : level.folders) {
      visitor.folder(node.prefix, level.Name(folder), folder);
      if (IsFolderToEnter(folder.attributes)) Walk(*node.children[child++], visitor);
    }
    node.level = {};
    node.prefix = {};
  }

 private:
  void HandedOn(std::size_t entries) {
    bool roomAgain = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      roomAgain = readAhead_ >= kMostReadAhead && readAhead_ - entries < kMostReadAhead;
      readAhead_ -= entries;
    }
    if (roomAgain) workToDo_.notify_all();
  }

  // Reads a node that this thread has claimed, outside the lock, and publishes what it found.
  void Read(Node& node) {
    std::vector<std::unique_ptr<Node>> children;
    try {
      node.level = ReadFolderLevel(node.prefix + u"*.*", mask_);
      for (const FolderLevel::Entry& folder : node.level.folders) {
        if (!IsFolderToEnter(folder.attributes)) continue;
        auto child = std::make_unique<Node>();
        child->prefix.reserve(node.prefix.size() + folder.nameLength + delimiter_.size());
        child->prefix.append(node.prefix).append(node.level.Name(folder)).append(delimiter_);
        children.push_back(std::move(child));
      }
    } catch (...) {
      node.level = {};
      children.clear();
      node.error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      node.children = std::move(children);
      node.state = Node::State::Read;
      readAhead_ += node.level.files.size() + node.level.folders.size();
      // The first subfolder on top: the helpers read ahead in the order the walk will want them.
      for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) waiting_.push_back(it->get());
    }
    read_.notify_all();
    if (!node.children.empty()) workToDo_.notify_all();
  }

  // Until the node is read: reads it here when no helper has claimed it, else waits for the helper.
  void Await(Node& node) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (node.state == Node::State::Waiting) {
      node.state = Node::State::Reading;  // its entry in waiting_ is skipped by the helpers
      lock.unlock();
      Read(node);
      if (!node.children.empty()) StartHelpers();
      return;
    }
    read_.wait(lock, [&] { return node.state == Node::State::Read; });
  }

  void Help() {
    for (;;) {
      Node* node = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workToDo_.wait(lock, [&] {
          while (!waiting_.empty() && waiting_.back()->state != Node::State::Waiting) waiting_.pop_back();
          return stopping_ || (!waiting_.empty() && readAhead_ < kMostReadAhead);
        });
        if (stopping_) return;
        node = waiting_.back();
        waiting_.pop_back();
        node->state = Node::State::Reading;
      }
      Read(*node);
    }
  }

  // The walk starts the helpers when it first finds subfolders, so a folder without any costs no
  // thread. A system that refuses a thread leaves the reading to the threads there are; so does a
  // caller whose access the helpers cannot take over.
  void StartHelpers() {
    if (helpersStarted_) return;
    helpersStarted_ = true;
    const std::uint32_t setting = helperSetting.load(std::memory_order_relaxed);
    const std::uint32_t count = std::min(setting, std::max(std::thread::hardware_concurrency(), 1u));
    if (count == 0) return;
    access_ = platform::CallerAccess::OfCallingThread();
    if (!access_.Usable()) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      try {
        helpers_.emplace_back([this] {
          platform::NameThisThread("vorta-reader");
          if (!access_.Assume()) return;
          Help();
          access_.Drop();
        });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  const std::uint32_t mask_;
  const std::u16string delimiter_;
  std::mutex mutex_;
  std::condition_variable workToDo_;
  std::condition_variable read_;
  std::vector<Node*> waiting_;  // a stack; nodes claimed by the walk itself are skipped
  std::size_t readAhead_ = 0;   // entries of folders read and not yet handed on
  bool stopping_ = false;
  bool helpersStarted_ = false;  // the walking thread's own
  platform::CallerAccess access_;  // set before the helpers start, read-only for them
  std::vector<std::thread> helpers_;
};

}  // namespace

bool IsFolderToEnter(std::uint32_t attributes) {
  return (attributes & faDirectory) != 0 && (attributes & faSymLink) == 0;
}

// The directory search of FindFirst and FindNext with their attribute rule, straight from the
// platform: one entry record for the whole folder, and no times (the listings hold none).
FolderLevel ReadFolderLevel(const std::u16string& pattern, std::uint32_t mask) {
  constexpr std::uint32_t kMaskable = faHidden | faSysFile | faVolumeID | faDirectory;
  const std::uint32_t excluded = ~(mask | faDirectory) & kMaskable;
  FolderLevel level;
  std::unique_ptr<platform::DirectorySearch> search =
      platform::Use<platform::FileSystem>().SearchWithoutTimes(pattern);
  if (!search) return level;
  platform::FileEntry entry;
  while (search->Next(entry)) {
    const std::uint32_t attributes = entry.attributes;
    if ((attributes & excluded) != 0) continue;
    const bool isFolder = (attributes & faDirectory) != 0;
    if (isFolder && (attributes & (faHidden | faSysFile | faVolumeID)) != 0) continue;
    (isFolder ? level.folders : level.files)
        .push_back({level.names.size(), entry.name.size(), attributes,
                    isFolder ? 0 : static_cast<std::int64_t>(entry.size)});
    level.names += entry.name;
  }
  return level;
}

void WalkTree(const std::u16string& prefix, std::uint32_t mask, const TreeVisitor& visitor) {
  Node root;
  root.prefix = prefix;
  TreeReader reader(mask, Delimiter());
  reader.Walk(root, visitor);
}

}  // namespace vorta::files

namespace vorta::FileRoutines {

void FRSetTreeReaders(std::uint32_t count) {
  files::helperSetting.store(std::min(count, files::kMostHelpers), std::memory_order_relaxed);
}

std::uint32_t FRTreeReaders() { return files::helperSetting.load(std::memory_order_relaxed); }

}  // namespace vorta::FileRoutines
