// EvLibraryOperations: the task row of library operations.
#include "platform/jobs/EvLibraryOperations.h"

#include <nlohmann/json.hpp>

#include "platform/text/JsonText.h"

namespace {

// Stores a batch of library operations as one task whose arguments are JSON text. The single-entry
// overload wraps its entry in a vector and calls the list overload, which turns each entry into an
// object through entryArguments and passes the result to addJobTask. The jobContext given to the
// call sits beside the entries list, while an entry's own jobContext stays inside its object; the
// two are not compared.
constexpr int kEntityLibrary = 9;

// Each inner pair starts with a string, which is why nlohmann::json builds an object here and not
// an array. Renaming a key changes the stored format for new rows only.
nlohmann::json entryArguments(const LibraryOperationParams& p) {
  return {{"operationType", p.operationType}, {"libraryId", p.libraryId},
          {"driveId", p.driveId},             {"driveControllerId", p.driveControllerId},
          {"volumeId", p.volumeId},           {"value5", p.value5},
          {"value6", p.value6},               {"value7", p.value7},
          {"value8", p.value8},               {"text9", p.text9},
          {"value10", p.value10},             {"barcode", p.barcode},
          {"exportLocation", p.exportLocation}, {"jobContext", p.jobContext},
          {"driveValue", p.driveValue},       {"value15", p.value15},
          {"value16", p.value16},             {"value17", p.value17},
          {"value18", p.value18},             {"value19", p.value19},
          {"value20", p.value20},             {"value21", p.value21},
          {"mediaAgentId", p.mediaAgentId},   {"text23", p.text23},
          {"value24", p.value24},             {"text25", p.text25},
          {"flag26", p.flag26},               {"value27", p.value27},
          {"value28", p.value28},             {"flag29", p.flag29},
          {"text30", p.text30},               {"text31", p.text31},
          {"text32", p.text32},               {"value33", p.value33},
          {"value34", p.value34},             {"value35", p.value35},
          {"text36", p.text36},               {"value37", p.value37},
          {"value38", p.value38},             {"value39", p.value39},
          {"value40", p.value40}};
}

}  // namespace

long long EvLibraryOperations::addTaskToDB(const LibraryOperationParams* entry, long long jobContext,
                                           unsigned long userId) {
  if (entry == nullptr) return 0;
  return addTaskToDB(std::vector<LibraryOperationParams>{*entry}, jobContext, userId);
}

long long EvLibraryOperations::addTaskToDB(const std::vector<LibraryOperationParams>& entries, long long jobContext,
                                           unsigned long userId) {
  if (entries.empty()) return 0;
  nlohmann::json list = nlohmann::json::array();
  // Keeps the caller's order and any duplicates: entries A, B, A give three objects.
  for (const LibraryOperationParams& e : entries) list.push_back(entryArguments(e));
  const nlohmann::json arguments = {{"entries", list}, {"jobContext", jobContext}, {"userId", userId}};
  // The first entry's library stands for the whole task: entries for libraries 7 and 8, in that
  // order, are filed under 7. front() relies on the empty check above.
  return addJobTask("EvLibraryOperations::addTaskToDB", kEntityLibrary, entries.front().libraryId, userId,
                    mm::text::jsonText(arguments));
}
