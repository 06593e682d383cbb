/*
 * Builds, for each table layout, a list of its entry names and offsets by expanding that layout's
 * entry macro from host_abi.h, and answers whether a name belongs to any of the seven lists.
 * HandOut in the header walks these lists and calls NullEntry at each named offset. It then passes
 * its copy to KeepHandedOut, which parks it in a process-wide vector. A pointer HandOut returned
 * stays valid until ReleaseHandedOutTables empties that vector.
 */
#include "standin/host/table_controls.h"

#include <cstring>

namespace standin {

namespace {

// A function-local static, built on first use. Holding shared_ptr<const void> keeps a copy of any
// table type alive, and each pointer's own deleter still destroys the right type.
std::vector<std::shared_ptr<const void>>& HandedOut() {
  static std::vector<std::shared_ptr<const void>> tables;
  return tables;
}

template <typename Table>
bool Names(const std::string& name) {
  // Only the argument's type picks the EntriesOf overload; the value-initialised temporary is
  // never read.
  const std::vector<TableEntry>& entries = EntriesOf(Table{});
  return std::any_of(entries.begin(), entries.end(),
                     [&](const TableEntry& entry) { return name == entry.name; });
}

}  // namespace

// Every entry of a table's list in host_abi.h, by name and place.
#define VERDANTA_TABLE_ENTRY(result, name, parameters) TableEntry{#name, offsetof(T, name)},

const std::vector<TableEntry>& EntriesOf(const HostApplicationTable&) {
  using T = HostApplicationTable;
  // Built once on the first call: each entry of the macro becomes one TableEntry, e.g. MemoryAlloc
  // gives {"MemoryAlloc", offsetof(HostApplicationTable, MemoryAlloc)}.
  static const std::vector<TableEntry> entries = {HOST_APPLICATION_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const DescriptionLibrary&) {
  using T = DescriptionLibrary;
  static const std::vector<TableEntry> entries = {
      DESCRIPTION_LIBRARY_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const LayerShaderLibrary&) {
  using T = LayerShaderLibrary;
  static const std::vector<TableEntry> entries = {
      LAYER_SHADER_LIBRARY_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const NoiseLibrary&) {
  using T = NoiseLibrary;
  static const std::vector<TableEntry> entries = {NOISE_LIBRARY_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const GradientLibrary&) {
  using T = GradientLibrary;
  static const std::vector<TableEntry> entries = {GRADIENT_LIBRARY_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const GradientRenderDataInterface&) {
  using T = GradientRenderDataInterface;
  static const std::vector<TableEntry> entries = {
      GRADIENT_RENDER_DATA_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

const std::vector<TableEntry>& EntriesOf(const SplineLibrary&) {
  using T = SplineLibrary;
  static const std::vector<TableEntry> entries = {SPLINE_LIBRARY_ENTRIES(VERDANTA_TABLE_ENTRY)};
  return entries;
}

#undef VERDANTA_TABLE_ENTRY

// Exact, case-sensitive match against every list, so "memoryAlloc" and the size field's name
// "size" are unknown.
bool IsKnownEntryName(const std::string& name) {
  return Names<HostApplicationTable>(name) || Names<DescriptionLibrary>(name) ||
         Names<LayerShaderLibrary>(name) || Names<NoiseLibrary>(name) ||
         Names<GradientLibrary>(name) || Names<GradientRenderDataInterface>(name) ||
         Names<SplineLibrary>(name);
}

void KeepHandedOut(std::shared_ptr<const void> table) {
  HandedOut().push_back(std::move(table));
}

void ReleaseHandedOutTables() {
  // Drops the last references held here, so every table handed out before may be freed; tests call
  // this in TearDown.
  HandedOut().clear();
}

void NullEntry(void* table, size_t offset) {
  // Zeroes exactly one function-pointer slot; the offset is expected to come from an EntriesOf
  // list.
  std::memset(static_cast<char*>(table) + offset, 0, sizeof(void (*)()));
}

}  // namespace standin
