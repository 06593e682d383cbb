// Rows of an image made by a pool of threads and handed on in order on the calling thread, so
// that a writer can encode each row as it comes while only a few blocks of rows are held.
#pragma once

#include <functional>

namespace standin {

// 0 or less asks for one thread per hardware thread.
int ResolveThreadCount(int requested);

struct RowBlock {
  int y0, y1;  // y1 exclusive
  int slot;    // which of the caller's RowSlots buffers holds the block
};

// How many blocks are held at once with `threads` makers: the buffers a caller provides.
int RowSlots(int threads);

// About a few thousand samples a block: long enough that handing blocks on costs little.
int RowsPerBlock(int width);

// Called with the rows handed on so far, increasing, on the calling thread.
using RowProgress = std::function<void(int rowsDone, int rowsTotal)>;
using RowMaker = std::function<void(const RowBlock& block, int threadIndex)>;
using RowTaker = std::function<void(const RowBlock& block)>;

// Runs `make` for every block of the rows firstRow .. firstRow + rowCount - 1 on `threads`
// threads (each with its index, 0 up), and `take` for each block in order on this thread,
// then `progress`. The first exception from any of them stops the rest and is rethrown here.
void RunRows(int firstRow, int rowCount, int rowsPerBlock, int threads, const RowMaker& make,
             const RowTaker& take, const RowProgress& progress);

}  // namespace standin
