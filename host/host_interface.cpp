/*
 * Holds the application table handed over at init and answers library and interface lookups
 * through its lookup entries. A known library's answer, including a null one, is cached in its own
 * slot until the application table is set again. LibraryFind and GradientRenderDataFind first take
 * the cached answer and then apply WithSize, so a cached table is still refused on any call whose
 * minimum size it does not reach. SetHostInterface must come before any lookup, and
 * ClearHostInterface leaves every lookup answering null.
 */
#include "host/host_interface.h"

namespace host {
namespace {

// One lookup answer, kept once it is known. Render threads may be first to look, so the slot
// is written and read with atomics: two threads that both look store the same answer.
struct CachedTable {
  // The host's answer to one lookup; it is meaningful only once known is set.
  const void* table;
  // Zero until the lookup has been made; it is written with release and read with acquire.
  int32_t known;
};

// Null before SetHostInterface and after ClearHostInterface, which makes every application entry
// fall back.
const HostApplicationTable* application = nullptr;

// Only these ids get a cache slot; the slot index is the id's position in this list.
const int32_t kLibraryIds[] = {LIBRARY_DESCRIPTION, LIBRARY_LAYER_SHADER, LIBRARY_NOISE,
                               LIBRARY_GRADIENT, LIBRARY_SPLINE};
const int kLibraryCount = sizeof(kLibraryIds) / sizeof(kLibraryIds[0]);

CachedTable libraryCache[kLibraryCount];
CachedTable gradientRenderDataCache;

// Setting known to zero first means no reader can take the cleared table as an answer.
void Forget(CachedTable& slot) {
  __atomic_store_n(&slot.known, 0, __ATOMIC_RELEASE);
  __atomic_store_n(&slot.table, static_cast<const void*>(nullptr), __ATOMIC_RELAXED);
}

template <typename Lookup, typename Key>
const void* Cached(CachedTable& slot, Lookup lookup, Key key) {
  // This acquire load pairs with the release store below, so a thread that sees known == 1 also
  // sees the table stored before it.
  if (__atomic_load_n(&slot.known, __ATOMIC_ACQUIRE)) {
    return __atomic_load_n(&slot.table, __ATOMIC_RELAXED);
  }
  // Without a LibraryLookup entry the slot caches null, so the library stays missing until the
  // interface is set again.
  const void* table = lookup != nullptr ? lookup(key) : nullptr;
  __atomic_store_n(&slot.table, table, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.known, 1, __ATOMIC_RELEASE);
  return table;
}

// Every host table starts with its size.
const void* WithSize(const void* table, size_t minimumSize) {
  // A negative or short size refuses the table; for example, a stated size of 40 against a minimum
  // of 48 gives null.
  if (table == nullptr || !Covers(*static_cast<const int32_t*>(table), minimumSize)) {
    return nullptr;
  }
  return table;
}

}  // namespace

void SetHostInterface(const HostApplicationTable* table) {
  application = table;
  for (CachedTable& slot : libraryCache) Forget(slot);
  Forget(gradientRenderDataCache);
}

void ClearHostInterface() {
  SetHostInterface(nullptr);
}

const HostApplicationTable* Application() {
  return application;
}

const void* LibraryFind(int32_t id, size_t minimumSize) {
  auto lookup = ApplicationEntry(&HostApplicationTable::LibraryLookup);
  for (int slot = 0; slot < kLibraryCount; ++slot) {
    if (kLibraryIds[slot] == id) {
      // The size check runs on every call, because callers ask for different minimums from the
      // same cached table.
      return WithSize(Cached(libraryCache[slot], lookup, id), minimumSize);
    }
  }
  // Ids outside kLibraryIds are not cached and are looked up on every call.
  return WithSize(lookup != nullptr ? lookup(id) : nullptr, minimumSize);
}

const GradientRenderDataInterface* GradientRenderDataFind(size_t minimumSize) {
  // The render data interface is found through InterfaceLookup, not LibraryLookup, and it has a
  // cache slot of its own.
  auto lookup = ApplicationEntry(&HostApplicationTable::InterfaceLookup);
  return static_cast<const GradientRenderDataInterface*>(WithSize(
      Cached(gradientRenderDataCache, lookup, GRADIENT_RENDER_DATA_INTERFACE), minimumSize));
}

}  // namespace host
