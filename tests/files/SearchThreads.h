// A file system that notes which thread makes each folder search of a walk, and with what access
// when the test says how to tell; it can hold the calling thread's searches below the top folder
// until another thread has searched, so that a walk with helper readers shows them at work whatever
// the machine's timing (each hold ends after 30 s at the latest, and the walk then goes on).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ForwardingFileSystem.h"
#include "vorta/FileRoutines.h"

namespace vorta::test {

class SearchThreads final : public ForwardingFileSystem {
 public:
  struct Made {
    std::thread::id thread;
    std::string access;
  };

  // top: the walk's top folder with the delimiter; its own search is never held.
  SearchThreads(std::u16string top, bool holdCaller, std::function<std::string()> access = {})
      : top_(std::move(top)), holdCaller_(holdCaller), access_(std::move(access)) {}

  std::unique_ptr<platform::DirectorySearch> Search(const std::u16string& pattern) override {
    const std::thread::id self = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      made_.push_back({self, access_ ? access_() : std::string()});
      if (self != caller_) helperSearched_ = true;
    }
    searched_.notify_all();
    if (holdCaller_ && self == caller_ && !pattern.starts_with(top_ + u"*")) {
      std::unique_lock<std::mutex> lock(mutex_);
      searched_.wait_for(lock, std::chrono::seconds(30), [&] { return helperSearched_; });
    }
    return ForwardingFileSystem::Search(pattern);
  }

  std::vector<Made> Searches() {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
  }
  std::thread::id Caller() const { return caller_; }

 private:
  const std::u16string top_;
  const bool holdCaller_;
  const std::function<std::string()> access_;
  const std::thread::id caller_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable searched_;
  std::vector<Made> made_;
  bool helperSearched_ = false;
};

// Puts the helper readers' setting back as it was when the test ends.
class TreeReadersSetting {
 public:
  TreeReadersSetting() : saved_(FileRoutines::FRTreeReaders()) {}
  ~TreeReadersSetting() { FileRoutines::FRSetTreeReaders(saved_); }
  TreeReadersSetting(const TreeReadersSetting&) = delete;
  TreeReadersSetting& operator=(const TreeReadersSetting&) = delete;

 private:
  std::uint32_t saved_;
};

}  // namespace vorta::test
