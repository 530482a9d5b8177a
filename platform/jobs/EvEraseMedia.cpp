// EvEraseMedia: the erase job's task row.
#include "platform/jobs/EvEraseMedia.h"

#include <nlohmann/json.hpp>

#include "platform/text/JsonText.h"

namespace {

// Packs an erase job's parameter record into JSON, adds the job context and the user, and lets
// addJobTask store it under the task kind given to the base class at construction.
constexpr int kEntityLibrary = 9;

}  // namespace

long long EvEraseMedia::addTaskToDB(const EraseJobParams* params, long long jobContext, unsigned long userId) {
  // No record means no task: 0 cannot be mistaken for a new id, since those are above 0.
  if (params == nullptr) return 0;
  // The keys are part of the stored row, so renaming one changes what a reader of the arguments
  // finds.
  const nlohmann::json arguments = {{"value1", params->value1},
                                    {"eraseMode", params->eraseMode},
                                    {"libraryId", params->libraryId},
                                    {"value4", params->value4},
                                    {"value5", params->value5},
                                    {"value6", params->value6},
                                    {"sequenceNumber", params->sequenceNumber},
                                    {"jobContext", jobContext},
                                    {"userId", userId}};
  return addJobTask("EvEraseMedia::addTaskToDB", kEntityLibrary, params->libraryId, userId, mm::text::jsonText(arguments));
}
