/*
 * Produces an image's rows in blocks on a pool of maker threads while the calling thread hands
 * them on in block order. RunRows builds a RowQueue. Makers claim block indices in increasing
 * order through Claim and mark each finished index in its slot of ready_. The taker waits for that
 * slot, takes the block and releases it, which lets makers claim further ahead. One mutex and
 * condition variable guard every shared counter, and the first exception from either side is kept
 * by Stop, wakes every waiter and is rethrown after the threads are joined.
 */
#include "standin/render/row_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace standin {

namespace {

// Block height comes from this through RowsPerBlock: at width 150 a block is 4096 / 150 = 27 rows.
constexpr int kSamplesPerBlock = 4096;

class RowQueue {
 public:
  // blocks_ rounds up: 100 rows at 64 a block give (100 + 63) / 64 = 2 blocks. Every slot starts
  // at -1, meaning empty.
  RowQueue(int firstRow, int rowCount, int rowsPerBlock, int slots)
      : firstRow_(firstRow),
        rowCount_(rowCount),
        rowsPerBlock_(rowsPerBlock),
        blocks_((rowCount + rowsPerBlock - 1) / rowsPerBlock),
        ready_(slots, -1) {}

  int Blocks() const { return blocks_; }

  // The last block is cut at the end of the range: from row 20, with 100 rows at 64 a block, block
  // 1 covers 84 up to 120, not 148. Slots repeat every ready_.size() blocks.
  RowBlock Block(int index) const {
    const int y0 = firstRow_ + index * rowsPerBlock_;
    return {y0, std::min(y0 + rowsPerBlock_, firstRow_ + rowCount_),
            index % static_cast<int>(ready_.size())};
  }

  // Makes blocks until none is left, never more than the slots ahead of the taker.
  void Make(const RowMaker& make, int threadIndex) {
    for (int index = Claim(); index >= 0; index = Claim()) {
      try {
        make(Block(index), threadIndex);
      } catch (...) {
        Stop(std::current_exception());
        return;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The block is marked only after make returns, so the taker never sees a half-made block.
        ready_[Block(index).slot] = index;
      }
      changed_.notify_all();
    }
  }

  // False once the work has stopped.
  bool WaitUntilMade(int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waking on failure_ keeps the taker from waiting forever for a block whose maker threw.
    changed_.wait(lock, [&] { return failure_ || ready_[Block(index).slot] == index; });
    return !failure_;
  }

  void Release(int index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_[Block(index).slot] = -1;
      // Counting the taken block moves the window that Claim allows, so a waiting maker may claim
      // one more.
      ++taken_;
    }
    changed_.notify_all();
  }

  void Stop(std::exception_ptr failure) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the first failure is kept; later ones are dropped.
      if (!failure_) failure_ = failure;
    }
    changed_.notify_all();
  }

  // Reads failure_ without the lock, so it is called only after every maker has been joined.
  void RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  int Claim() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int slots = static_cast<int>(ready_.size());
    // A maker may run at most slots blocks ahead of the taker. Because slot is index modulo slots,
    // blocks taken_ .. taken_ + slots - 1 never share a slot. With 17 slots and 5 taken, blocks up
    // to 21 may be claimed.
    changed_.wait(lock, [&] { return failure_ || next_ >= blocks_ || next_ < taken_ + slots; });
    if (failure_ || next_ >= blocks_) return -1;
    return next_++;
  }

  const int firstRow_, rowCount_, rowsPerBlock_, blocks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> ready_;  // by slot: the block it holds, made and not yet taken; or -1
  int next_ = 0;            // the next block to make
  // Blocks released by the taker; together with next_ it bounds how far makers run ahead.
  int taken_ = 0;
  std::exception_ptr failure_;
};

void TakeInOrder(RowQueue& queue, const RowTaker& take, const RowProgress& progress, int rowCount) {
  int rowsDone = 0;
  // Ends early when WaitUntilMade reports a failure; blocks still held are then never released.
  for (int index = 0; index < queue.Blocks() && queue.WaitUntilMade(index); ++index) {
    try {
      const RowBlock block = queue.Block(index);
      take(block);
      rowsDone += block.y1 - block.y0;
      if (progress) progress(rowsDone, rowCount);
    } catch (...) {
      queue.Stop(std::current_exception());
      return;
    }
    // Released only after take returns, so a maker cannot refill the slot's buffer while the taker
    // still reads it.
    queue.Release(index);
  }
}

// When no thread can start, this one makes each block and then takes it.
void MakeAndTakeAlone(const RowQueue& queue, const RowMaker& make, const RowTaker& take,
                      const RowProgress& progress, int rowCount) {
  for (int index = 0; index < queue.Blocks(); ++index) {
    const RowBlock block = queue.Block(index);
    make(block, 0);
    take(block);
    // Rows done count from the first row: block.y1 minus firstRow. Exceptions here reach the
    // caller directly.
    if (progress) progress(block.y1 - queue.Block(0).y0, rowCount);
  }
}

}  // namespace

int ResolveThreadCount(int requested) {
  if (requested > 0) return requested;
  // hardware_concurrency may report 0 when unknown, so at least one thread is used.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int RowSlots(int threads) {
  // Two blocks per thread plus one: with 8 threads, 17 slots.
  return 2 * ResolveThreadCount(threads) + 1;
}

int RowsPerBlock(int width) {
  // Very wide rows still give one row a block; a width of 0 or less counts as 1.
  return std::max(1, kSamplesPerBlock / std::max(1, width));
}

void RunRows(int firstRow, int rowCount, int rowsPerBlock, int threads, const RowMaker& make,
             const RowTaker& take, const RowProgress& progress) {
  RowQueue queue(firstRow, rowCount, rowsPerBlock, RowSlots(threads));
  // No more makers than blocks, and at least one even for an empty range.
  const int makers = std::clamp(ResolveThreadCount(threads), 1, std::max(1, queue.Blocks()));
  std::vector<std::thread> pool;
  for (int index = 0; index < makers; ++index) {
    // Short of threads, fewer makers make the same rows.
    try {
      // The thread captures queue and make by reference. Both outlive it because every started
      // thread is joined before RunRows returns.
      pool.emplace_back([&queue, &make, index] { queue.Make(make, index); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) return MakeAndTakeAlone(queue, make, take, progress, rowCount);
  // Returns on success or on the first failure from either side; Stop has then woken any maker
  // waiting in Claim.
  TakeInOrder(queue, take, progress, rowCount);
  for (std::thread& thread : pool) thread.join();
  queue.RethrowFailure();
}

}  // namespace standin
