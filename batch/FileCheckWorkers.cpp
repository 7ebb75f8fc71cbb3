#include "batch/FileCheckWorkers.h"

namespace zantor {

namespace {
// Enough to keep every worker busy while the oldest file waits for a slow one.
constexpr std::size_t kFilesInFlightPerWorker = 4;
} // namespace

LFileCheckWorkers::LFileCheckWorkers(std::vector<std::unique_ptr<LValidatorBase>> engine_list,
                                     LCheck file_check, LSettle file_settle)
    : engines(std::move(engine_list)), check(std::move(file_check)), settle(std::move(file_settle)),
      window(kFilesInFlightPerWorker * engines.size()) {
  threads.reserve(engines.size());
  for (const auto& engine : engines) {
    threads.emplace_back([this, &engine] { Work(*engine); });
  }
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
  {
    const std::lock_guard lock(mutex);
    slots.push_back(LSlot{LCheckedFile{path, nullptr, true, 0, walk_position}, nullptr, false});
  }
  offered.notify_one();
}

bool LFileCheckWorkers::OldestChecked() const {
  const std::lock_guard lock(mutex);
  return !slots.empty() && slots.front().checked;
}

LCheckedFile LFileCheckWorkers::TakeOldest() {
  std::unique_lock lock(mutex);
  checked.wait(lock, [this] { return slots.front().checked; });
  LSlot slot = std::move(slots.front());
  slots.pop_front();
  --first_unstarted;
  lock.unlock();
  if (slot.failure) {
    std::rethrow_exception(slot.failure);
  }
  if (settle) {
    settle(slot.file);
  }
  return std::move(slot.file);
}

void LFileCheckWorkers::Work(LValidatorBase& engine) {
  std::unique_lock lock(mutex);
  while (true) {
    offered.wait(lock, [this] { return stopping || first_unstarted < slots.size(); });
    if (stopping) {
      return;
    }
    LSlot& slot = slots[first_unstarted++];
    lock.unlock();
    try {
      const std::uint64_t walk_position = slot.file.walk_position;
      slot.file = check(engine, slot.file.path, walk_position);
      slot.file.walk_position = walk_position;
    } catch (...) {
      slot.failure = std::current_exception();
    }
    lock.lock();
    slot.checked = true;
    // The taker waits for the oldest file alone.
    if (&slot == &slots.front()) {
      checked.notify_one();
    }
  }
}

} // namespace zantor
