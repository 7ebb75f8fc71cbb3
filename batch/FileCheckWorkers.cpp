#include "batch/FileCheckWorkers.h"

#include "platform/Threads.h"

#include <algorithm>

namespace zantor {

namespace {
// Enough to keep every worker busy while the oldest file waits for a slow one, and while the taker
// sleeps until half of them are checked (see TakeOldest).
constexpr std::size_t kFilesInFlightPerWorker = 16;
} // namespace

LFileCheckWorkers::LFileCheckWorkers(std::vector<std::unique_ptr<LValidatorBase>> engine_list,
                                     LCheck file_check, LSettle file_settle)
    : engines(std::move(engine_list)), check(std::move(file_check)), settle(std::move(file_settle)),
      window(kFilesInFlightPerWorker * engines.size()) {
  // Where the system starts fewer threads, those check every file, or, without any, the taker does
  // (see TakeOldest).
  threads = StartThreads(engines.size(), [this](std::size_t i) { Work(*engines[i]); });
}

LFileCheckWorkers::~LFileCheckWorkers() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  offered.notify_all();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

bool LFileCheckWorkers::Full() const {
  const std::lock_guard lock(mutex);
  return slots.size() >= window;
}

bool LFileCheckWorkers::Empty() const {
  const std::lock_guard lock(mutex);
  return slots.empty();
}

void LFileCheckWorkers::Offer(const std::u16string& path, std::uint64_t walk_position) {
  LSlot slot;
  slot.file.path = path;
  slot.file.walk_position = walk_position;
  bool wake = false;
  {
    const std::lock_guard lock(mutex);
    slots.push_back(std::move(slot));
    wake = idle_workers > 0;
  }
  if (wake) {
    offered.notify_one();
  }
}

bool LFileCheckWorkers::OldestChecked() const {
  const std::lock_guard lock(mutex);
  return !slots.empty() && slots.front().checked;
}

LCheckedFile LFileCheckWorkers::TakeOldest() {
  std::unique_lock lock(mutex);
  if (threads.empty() && !slots.front().checked) {
    ++first_unstarted;
    LSlot& slot = slots.front();
    lock.unlock();
    CheckSlot(*engines.front(), slot);
    lock.lock();
    slot.checked = true;
    ++checked_in_a_row;
  }
  if (!slots.front().checked) {
    // Small files are checked in a fraction of the time that waking a thread costs: once it has
    // to wait, the taker sleeps until half of the window (or all of it, when less is in flight)
    // is checked in a row from the oldest, and then takes those without waiting.
    taker_wants = std::min(slots.size(), std::max<std::size_t>(window / 2, 1));
    checked.wait(lock, [this] { return checked_in_a_row >= taker_wants; });
    taker_wants = 0;
  }
  LSlot slot = std::move(slots.front());
  slots.pop_front();
  --first_unstarted;
  --checked_in_a_row;
  lock.unlock();
  if (slot.failure) {
    std::rethrow_exception(slot.failure);
  }
  if (settle) {
    settle(slot.file);
  }
  return std::move(slot.file);
}

void LFileCheckWorkers::CheckSlot(LValidatorBase& engine, LSlot& slot) {
  try {
    const std::uint64_t walk_position = slot.file.walk_position;
    slot.file = check(engine, slot.file.path, walk_position);
    slot.file.walk_position = walk_position;
  } catch (...) {
    slot.failure = std::current_exception();
  }
}

void LFileCheckWorkers::Work(LValidatorBase& engine) {
  std::unique_lock lock(mutex);
  while (true) {
    if (!stopping && first_unstarted == slots.size()) {
      ++idle_workers;
      offered.wait(lock, [this] { return stopping || first_unstarted < slots.size(); });
      --idle_workers;
    }
    if (stopping) {
      return;
    }
    LSlot& slot = slots[first_unstarted++];
    lock.unlock();
    CheckSlot(engine, slot);
    lock.lock();
    slot.checked = true;
    while (checked_in_a_row < slots.size() && slots[checked_in_a_row].checked) {
      ++checked_in_a_row;
    }
    if (taker_wants > 0 && checked_in_a_row >= taker_wants) {
      checked.notify_one();
    }
  }
}

} // namespace zantor
