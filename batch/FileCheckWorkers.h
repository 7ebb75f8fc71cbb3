#pragma once

#include "core/ValidatorBase.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zantor {

// A file that the workers are done with, in the order it was offered.
struct LCheckedFile {
  std::u16string path;
  std::unique_ptr<LValidateResults> results;
  // With cached grammars (LGrammarCacheReplay): the state of the unit's cache that the check
  // started from (its generation, and how many of the files that brought grammars to it the
  // worker's cache held, where it held none of its own), and the grammars the check read.
  std::uint64_t cache_generation = 0;
  std::size_t bringers_held = 0;
  bool held_only_bringers = true;
  LGrammarReads reads;
  // The file's place in the run's walk (SetCatalogUser).
  std::uint64_t walk_position = 0;
};

// Checks the files of one unit on worker threads, each with an engine of its own, and hands them
// back in the order they were offered, so that whoever takes them sees the files as a single
// engine would have offered them. At most a window of files (16 per worker) is in flight, so
// the results waiting for an earlier file stay few however large the unit.
class LFileCheckWorkers {
public:
  // What a worker does with one file; it may throw, and the file's taker gets the exception.
  using LCheck = std::function<LCheckedFile(LValidatorBase&, const std::u16string&, std::uint64_t)>;
  // What the taker's thread does with each file before it is handed out, in the order offered.
  using LSettle = std::function<void(LCheckedFile&)>;

  // One worker per engine, each engine prepared.
  LFileCheckWorkers(std::vector<std::unique_ptr<LValidatorBase>> engines, LCheck check,
                    LSettle settle = nullptr);
  // Lets the workers end the file each has in hand, drops the files not started and waits for
  // the workers.
  ~LFileCheckWorkers();
  LFileCheckWorkers(const LFileCheckWorkers&) = delete;
  LFileCheckWorkers& operator=(const LFileCheckWorkers&) = delete;

  // The window is full: take the oldest file before offering another.
  bool Full() const;
  bool Empty() const;
  void Offer(const std::u16string& path, std::uint64_t walk_position);
  // The oldest file offered and not taken, once it is checked; waits for it. Rethrows what its
  // check threw. Not for an empty window.
  LCheckedFile TakeOldest();
  // Whether the oldest file offered and not taken is checked, so that TakeOldest does not wait.
  bool OldestChecked() const;

private:
  struct LSlot {
    LCheckedFile file;
    std::exception_ptr failure;
    bool checked = false;
  };

  // Checks the slot's file with `engine`, keeping what the check threw.
  void CheckSlot(LValidatorBase& engine, LSlot& slot);
  void Work(LValidatorBase& engine);

  std::vector<std::unique_ptr<LValidatorBase>> engines;
  LCheck check;
  LSettle settle;
  std::size_t window;
  mutable std::mutex mutex;
  std::condition_variable offered;
  std::condition_variable checked;
  // Slots stay where they are while others are added at the back or taken from the front, so a
  // worker fills its own without holding the lock.
  std::deque<LSlot> slots;
  std::size_t first_unstarted = 0;
  // How many slots from the oldest on are checked, and how many the taker waits for (0: it does
  // not wait); workers wake the taker only when that many are.
  std::size_t checked_in_a_row = 0;
  std::size_t taker_wants = 0;
  // Workers waiting for a file: an offer wakes one only when there is one.
  std::size_t idle_workers = 0;
  bool stopping = false;
  std::vector<std::thread> threads;
};

} // namespace zantor
