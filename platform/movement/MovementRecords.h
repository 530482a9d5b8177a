// The records of media movement policies and rules that the request
// handlers fill and the media movement engine (CTMPolicy, CTMRule) takes,
// and the payloads of the rule and source location elements of binary
// requests.  They cross into the engine by reference or by value, so their
// layout is fixed byte for byte (little-endian; with libstdc++'s 32-byte
// std::string and 24-byte std::list), as the static_asserts below state.
//
// Ownership: a tPolicyInfo owns its description and copy list, a tRuleInfo
// its criteria list; copies are deep.  Thread-safety: a record belongs to the
// thread that built it.
#pragma once

#include <cstddef>
#include <list>
#include <string>

// One storage policy copy covered by a media movement policy (12 bytes).
struct tPolicyToCopy {
  int policyId = 0;
  int archGroupId = 0;  // the storage policy
  int copyId = 0;       // the storage policy copy
};

// One media movement policy (2,160 bytes).  A new record is all 0 with empty
// texts and lists; handlers set the -1 ("none") values themselves.
struct tPolicyInfo {
  tPolicyInfo() = default;
  tPolicyInfo(const tPolicyInfo&) = default;
  tPolicyInfo& operator=(const tPolicyInfo&) = default;
  ~tPolicyInfo() = default;

  int policyId = 0;                 // HMPolicy.PolicyId; CTMPolicy::Create sets it
  char policyName[1025] = {};       // at most 512 bytes are stored
  std::string description;          // at 1032
  int policyFlag = 0;               // 0x1 enabled, 0x2 through an in-transit location
  int destExportLocationId = 0;     // -1: none
  int destLibraryId = 0;            // -1: none
  int inTransitLocationId = 0;      // an export location id; -1: none
  int ruleId = 0;                   // -1: not known yet
  std::list<tPolicyToCopy> copyList;  // at 1088
  int reserved = 0;                 // always 0
  int containerId = 0;              // 0: none
  char containerPattern[1025] = {};  // name or name pattern of containers to create
  int containerCapacity = 0;        // media per container
  int delayTimeInMinutes = 0;
  int quitTimeInMinutes = 0;
};

// One criterion of a rule (1,044 bytes).
struct tRuleToSchema {
  int schemaId = 0;    // HMRuleSchema.SchemaId of the type, 0 when the table has none
  int schemaType = 0;  // a single bit 0x1 .. 0x2000
  int param = 0;       // the criterion's value
  int flag = 0;        // the criterion's flag
  char text[1028] = {};  // always empty
};

// One media movement rule (96 bytes).
struct tRuleInfo {
  tRuleInfo() = default;
  tRuleInfo(const tRuleInfo&) = default;
  tRuleInfo& operator=(const tRuleInfo&) = default;
  ~tRuleInfo() = default;

  int ruleId = 0;  // CTMRule::Create sets it
  char ruleName[64] = {};
  std::list<tRuleToSchema> schemaList;  // at 72, in the order the criteria were added
};

// Payload of the rule element: a 60-byte head of fifteen 32-bit numbers,
// then the rule name with its NUL.  Each valueN becomes the criterion of
// type N; 0 means "not used", except value32, where -1 means "not set".
struct tmRuleItem {
  int ruleId = 0;  // 0 for a new rule
  int criteriaFlag = 0;
  int mediaStatusMask = 0;  // criterion 1
  int value4 = 0;
  int value8 = 0;
  int value16 = 0;
  int value64 = 0;
  int value128 = 0;
  int value256 = 0;
  int value2048 = 0;
  int value4096 = 0;
  int value8192 = 0;
  int value32 = 0;
  int value512 = 0;
  int value1024 = 0;
  char ruleName[64] = {};

  static constexpr size_t kHeadSize = 60;
  // Reads the element DATA of LENGTH bytes into ITEM.  False, ITEM
  // unchanged, when the head is short or the name (up to the element's end or
  // its NUL) has more than 63 bytes: a name is never cut.
  static bool fromElement(const void* data, size_t length, tmRuleItem& item);
};

// Payload of the source location element: the first 12 bytes; whatever
// follows them (a lookup writes the location's name there) is not kept.
struct tmSourceItem {
  int locationId = 0;
  unsigned int locationFlags = 0;  // 0x1 library (0x10 not a shelf, 0x20 a shelf), 0x2 export location
  int reserved = 0;                // kept, never read

  static constexpr size_t kSize = 12;
  // Reads the first 12 bytes of DATA into ITEM.  False, ITEM unchanged, when
  // LENGTH is below 12.
  static bool fromElement(const void* data, size_t length, tmSourceItem& item);
};

// The offsets are those of the engine's records; std::list makes the types
// non-standard-layout, for which GCC's offsetof still gives the offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(std::string) == 32 && sizeof(std::list<int>) == 24, "libstdc++ layouts");
static_assert(sizeof(tPolicyToCopy) == 12);
static_assert(sizeof(tPolicyInfo) == 2160);
static_assert(offsetof(tPolicyInfo, policyName) == 4 && offsetof(tPolicyInfo, description) == 1032);
static_assert(offsetof(tPolicyInfo, policyFlag) == 1064 && offsetof(tPolicyInfo, destExportLocationId) == 1068);
static_assert(offsetof(tPolicyInfo, destLibraryId) == 1072 && offsetof(tPolicyInfo, inTransitLocationId) == 1076);
static_assert(offsetof(tPolicyInfo, ruleId) == 1080 && offsetof(tPolicyInfo, copyList) == 1088);
static_assert(offsetof(tPolicyInfo, reserved) == 1112 && offsetof(tPolicyInfo, containerId) == 1116);
static_assert(offsetof(tPolicyInfo, containerPattern) == 1120 && offsetof(tPolicyInfo, containerCapacity) == 2148);
static_assert(offsetof(tPolicyInfo, delayTimeInMinutes) == 2152 && offsetof(tPolicyInfo, quitTimeInMinutes) == 2156);
static_assert(sizeof(tRuleToSchema) == 1044 && offsetof(tRuleToSchema, text) == 16);
static_assert(sizeof(tRuleInfo) == 96 && offsetof(tRuleInfo, ruleName) == 4 && offsetof(tRuleInfo, schemaList) == 72);
static_assert(offsetof(tmRuleItem, value32) == 48 && offsetof(tmRuleItem, value1024) == 56);
static_assert(offsetof(tmRuleItem, ruleName) == tmRuleItem::kHeadSize);
static_assert(sizeof(tmSourceItem) == tmSourceItem::kSize);
#pragma GCC diagnostic pop
