// Start and stop of one unit: the body of the start runs on the first start only, the body of the
// stop on the matching last stop, however often a host starts and stops the package.
#pragma once

namespace vorta::frame {

class UnitLifetime {
 public:
  using Body = void (*)();
  constexpr UnitLifetime(Body start, Body stop) : start_(start), stop_(stop) {}

  void Start() {
    if (count_++ == 0) {
      ++startBodies_;
      if (start_) start_();
    }
  }
  // A stop without a start does nothing.
  void Stop() {
    if (count_ == 0) return;
    if (--count_ == 0) {
      ++stopBodies_;
      if (stop_) stop_();
    }
  }

  int StartCount() const { return count_; }
  int StartBodiesRun() const { return startBodies_; }
  int StopBodiesRun() const { return stopBodies_; }

 private:
  Body start_;
  Body stop_;
  int count_ = 0;
  int startBodies_ = 0;
  int stopBodies_ = 0;
};

}  // namespace vorta::frame
