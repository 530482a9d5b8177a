// EvBlindMedia: the inventory job's task row.
#include "platform/jobs/EvBlindMedia.h"

#include <nlohmann/json.hpp>

#include "platform/text/JsonText.h"

namespace {

// Packs an inventory job's parameter record, job context and user into JSON and hands it to
// addJobTask, which gives the id returned to the caller.
constexpr int kEntityLibrary = 9;

}  // namespace

long long EvBlindMedia::addTaskToDB(const InventoryJobParams* params, long long jobContext, unsigned long userId) {
  // Null is answered with 0 before the fields are read through the pointer.
  if (params == nullptr) return 0;
  const nlohmann::json arguments = {{"mode", params->mode},
                                    {"libraryId", params->libraryId},
                                    {"value3", params->value3},
                                    {"value4", params->value4},
                                    {"value5", params->value5},
                                    {"value6", params->value6},
                                    {"value7", params->value7},
                                    {"inventoryFlag", params->inventoryFlag},
                                    {"jobContext", jobContext},
                                    {"userId", userId}};
  // The library id goes in twice: inside the arguments and as the entity the task is about.
  return addJobTask("EvBlindMedia::addTaskToDB", kEntityLibrary, params->libraryId, userId, mm::text::jsonText(arguments));
}
