#include "tovel/framework/runtime.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tovel::framework {
namespace {

using Job = std::move_only_function<void()>;

// A job that throws must not take its worker thread down with it.
void run_guarded(Job& job) {
  try {
    job();
  } catch (...) {
  }
}

class FixedPool {
 public:
  explicit FixedPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) std::thread([this] { work(); }).detach();
  }

  void push(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      run_guarded(job);
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
};

// Threads that stay idle this long end, so a burst of blocking work does not leave its threads
// behind for the rest of the run.
constexpr auto blocking_idle_time = std::chrono::seconds(10);

class GrowingPool {
 public:
  void push(Job job) {
    bool grow = false;
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      grow = idle_ < jobs_.size();
      if (grow) ++idle_;  // the new thread counts as idle until it takes a job
    }
    if (grow) {
      std::thread([this] { work(); }).detach();
    } else {
      ready_.notify_one();
    }
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!ready_.wait_for(lock, blocking_idle_time, [this] { return !jobs_.empty(); })) {
        --idle_;
        return;
      }
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      --idle_;
      lock.unlock();
      run_guarded(job);
      lock.lock();
      ++idle_;
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::size_t idle_ = 0;
};

// Both pools are deliberately leaked: their threads may still run while the process exits,
// and a destroyed pool would pull the queue out from under them.
FixedPool& task_pool() {
  static FixedPool* pool = new FixedPool(std::max(1u, std::thread::hardware_concurrency()));
  return *pool;
}

GrowingPool& blocking_pool() {
  static GrowingPool* pool = new GrowingPool();
  return *pool;
}

}  // namespace

void spawn_task(std::move_only_function<void()> task) { task_pool().push(std::move(task)); }

namespace detail {
void run_blocking(std::move_only_function<void()> job) { blocking_pool().push(std::move(job)); }
}  // namespace detail

}  // namespace tovel::framework
