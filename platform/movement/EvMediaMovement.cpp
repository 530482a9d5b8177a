// EvMediaMovement: Tasks and Schedules rows of media movement tasks.
#include "platform/movement/EvMediaMovement.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/movement/MovementErrors.h"
#include "platform/text/JsonText.h"

using mm::db::SqlResult;
using nlohmann::json;

namespace {

// Turns the arguments of a media movement task into a JSON object and passes it to addJobTask,
// which stores the task. The policy overload also supplies a check that the policy exists, while
// the export overload supplies none. Null text is mapped to an empty string here, because a
// std::string must not be built from a null pointer.
std::string textOf(const char* text) { return text == nullptr ? "" : text; }

}  // namespace

long long EvMediaMovement::addTaskToDB(int policyId, int value2, int value3, long long sequenceNumber,
                                       unsigned long userId) {
  const json arguments = {{"policyId", policyId},
                          {"value2", value2},
                          {"value3", value3},
                          {"sequenceNumber", sequenceNumber},
                          {"userId", userId}};
  const char* tag = "EvMediaMovement::addTaskToDB";
  // Type 21 equals CTMPolicy::kEntityPolicy, the value CTMPolicy::Delete uses to remove a policy's
  // tasks, so the two constants must stay equal. A nonzero result from the callback refuses the
  // task.
  return addJobTask(tag, kEntityPolicy, policyId, userId, mm::text::jsonText(arguments), [&]() -> int {
    SqlResult r;
    if (!exec(tag, "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {int64_t{policyId}}, r)) return getErrorCode();
    if (r.rows.empty())
      return fail(tag, mm::movement::kErrInvalidArgument, "policy [" + std::to_string(policyId) + "]: no such policy");
    return 0;
  });
}

long long EvMediaMovement::addTaskToDB(unsigned long destinationLocationId, unsigned long exportLocationId,
                                       const std::vector<unsigned long>& mediaIds, unsigned long value4,
                                       unsigned long value5, unsigned long value6, unsigned long exportFlag,
                                       long long sequenceNumber, unsigned long userId, unsigned long containerId,
                                       const char* containerPattern, unsigned long containerCapacity,
                                       unsigned long operation, unsigned long sourceLocationId,
                                       const char* destinationName, unsigned long value16, unsigned long value17,
                                       unsigned long value18, const char* text19) {
  // Each inner pair starts with a string, which is what makes the JSON library build an object and
  // not an array. Media ids 4 and 9 become the array [4,9]. A null text19 stays a JSON null,
  // distinct from an empty text, whereas the other two texts lose that difference through textOf.
  const json arguments = {{"destinationLocationId", destinationLocationId},
                          {"exportLocationId", exportLocationId},
                          {"mediaIds", mediaIds},
                          {"value4", value4},
                          {"value5", value5},
                          {"value6", value6},
                          {"exportFlag", exportFlag},
                          {"sequenceNumber", sequenceNumber},
                          {"userId", userId},
                          {"containerId", containerId},
                          {"containerPattern", textOf(containerPattern)},
                          {"containerCapacity", containerCapacity},
                          {"operation", operation},
                          {"sourceLocationId", sourceLocationId},
                          {"destinationName", textOf(destinationName)},
                          {"value16", value16},
                          {"value17", value17},
                          {"value18", value18},
                          {"text19", text19 == nullptr ? json(nullptr) : json(text19)}};
  // Entity type and id are both 0, so the task belongs to no policy and deleting a policy leaves
  // it in place.
  return addJobTask("EvMediaMovement::addTaskToDB", 0, 0, userId, mm::text::jsonText(arguments));
}
