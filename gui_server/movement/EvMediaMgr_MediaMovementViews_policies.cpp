// Media movement policies and rules as the policy editor reads them: the
// policy list (1115), one policy's details (1116), the rule list (1120), the
// drop-down lists (1121), one rule's details (1122) and the storage policy
// copies a policy may take media from (1127).  Policies the user may not
// manage are left out of the list and of the drop-down rules; their details
// are refused with an empty reply.  The rule list checks no right.
#include <string>

#include "Db/Proc/MMS2GetShelfLibList.h"
#include "Db/Proc/MMS2GetTMRuleToSchema.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyList.h"
#include "Db/Proc/MMS2GettmExportLocations.h"
#include "Db/Proc/MMS2GettmMovementPolicyList.h"
#include "Db/Proc/MMS2GettmPolicyDetails.h"
#include "Db/Proc/MMS2GettmRuleAssociations.h"
#include "Db/Proc/MMS2GettmRules.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/Tbl/HMPolicyToRule.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/RequestRecord.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::movementviews;

namespace {

// A heap text of a row, empty when absent.
std::string_view heapText(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Stands in as the context of a row table whose cells need nothing but the row.
struct NoContext {};

using PolicyListRow = MMS2GettmMovementPolicyList_t;

// The policy's flag and description share one element because idName packs any number with a text,
// not just an id with a name. The description goes through heapText since the row may hold a null
// pointer there.
const RowElement<PolicyListRow, NoContext> kPolicyListRow[] = {
    {kPolicy, [](const auto& r, const auto&) -> Payload { return idName(r.o_PolicyId, r.o_PolicyName); }},
    {kRule, [](const auto& r, const auto&) -> Payload { return idName(r.o_RuleId, r.o_RuleName); }},
    {kPolicyFlagAndDescription, [](const auto& r, const auto&) -> Payload {
       return idName(r.o_PolicyFlag, heapText(r.o_PolicyDescript));
     }},
    {kDestination, [](const auto& r, const auto&) -> Payload {
       return location(r.o_DestinationId, flagsByTypeBits(r.o_DestinationType, r.o_DestinationId, r.o_DestExportLocType),
                       r.o_LocationName);
     }},
};

using PolicyRow = MMS2GettmPolicyDetails_t;

struct LocaleContext {
  unsigned long locale;
};

// With bit 0x1 of the policy flag set, the result is an empty string, not a missing value, so the
// element is still sent, without text. Otherwise the stored reason is turned into text in the
// given locale, through a policy object built for this one call.
std::string offlineReason(const PolicyRow& r, unsigned long locale) {
  if (r.o_PolicyFlag & 0x1) return {};
  MMDebug debug("EvMediaMgr::lookupPolicyDetails");
  CTMPolicy policy(debug);
  std::string text;
  policy.GetOfflineReason(r.o_OfflineReason, text, locale);
  return text;
}

// A destination library counts as a shelf when its export location type
// column reads 8.
uint32_t policyDestinationFlags(const PolicyRow& r) {
  // The library bits are tested first, so a type with both 0x1 and 0x2 set counts as a library.
  // Type 0x1 with location type 8 gives 0x21, and with any other location type 0x11, the same
  // values the drop-down lists send for shelves and libraries. A type with none of the three bits
  // gives 0.
  if (r.o_DestType & (0x1 | 0x4)) return 0x1 | (r.o_DestExpLocType == kShelfLibraryType ? 0x20 : 0x10);
  if (r.o_DestType & 0x2) return exportLocationFlags(r.o_DestExpLocType);
  return 0;
}

// Destination and in-transit locations with id 0 are sent with an empty name whatever the row
// holds, so their elements are present even when nothing is set. The two compute their flags
// differently: the destination uses policyDestinationFlags, the in-transit location
// flagsByTypeBits.
const RowElement<PolicyRow, LocaleContext> kPolicyRow[] = {
    {kPolicy, [](const auto& r, const auto&) -> Payload { return idName(r.o_PolicyId, r.o_PolicyName); }},
    {kPolicyFlagAndDescription, [](const auto& r, const auto&) -> Payload {
       return idName(r.o_PolicyFlag, r.o_PolicyDescript);
     }},
    {kOfflineReason, [](const auto& r, const auto& c) -> Payload { return offlineReason(r, c.locale); }},
    {kDestination, [](const auto& r, const auto&) -> Payload {
       return location(r.o_DestinationId, policyDestinationFlags(r), r.o_DestinationId == 0 ? "" : r.o_DestLocName);
     }},
    {kInTransit, [](const auto& r, const auto&) -> Payload {
       return location(r.o_InTransitId, flagsByTypeBits(r.o_IntransitType, r.o_InTransitId, r.o_TransExpLocType),
                       r.o_InTransitId == 0 ? "" : r.o_TransitLocName);
     }},
    {kContainer, [](const auto& r, const auto&) -> Payload { return idName(r.o_ContainerId, r.o_ContainerPattern); }},
    {kContainerCapacity, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ContainerCapacity); }},
    {kDelay, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_DelayTimeInMinutes); }},
    {kQuitTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_QuitTimeInMinutes); }},
};

// The rule record of element 8465: fifteen words, then the name and its
// NUL; the element carries 56 + name length bytes of it.
constexpr int kRuleWords = 15;
// Marks the type-32 word as not supplied. Zero could not do this, because a parameter of 0 counts
// as a value there.
constexpr int kNoValue32 = -1;

// The word a schema type's parameter goes to; -1 for a type without one.
int ruleWordOfType(int schemaType) {
  // The types are single bits, but the words don't follow their order: type 32 goes to word 12,
  // after type 8192 in word 11. Words 2 to 14 are each used once; words 0 and 1 are filled by the
  // caller with the rule id and a flag. Type 2 has no word because its rows become source elements
  // before this is called.
  switch (schemaType) {
    case 1: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    case 64: return 6;
    case 128: return 7;
    case 256: return 8;
    case 2048: return 9;
    case 4096: return 10;
    case 8192: return 11;
    case 32: return 12;
    case 512: return 13;
    case 1024: return 14;
    default: return -1;
  }
}

// The location flags of a rule's source location row.
uint32_t ruleSourceFlags(const MMS2GetTMRuleToSchema_t& r) {
  // The first matching bit wins, in the order 0x1, 0x4, 0x2. For 0x2, a parameter below 1 names no
  // single location and gives 0x6 without looking at the location type. With a parameter of 5 and
  // a location type of 3, both type bits are carried over and the result is 0xE.
  if (r.o_Flag & 0x1) return 0x1 | 0x10;
  if (r.o_Flag & 0x4) return 0x1 | 0x20;
  if (r.o_Flag & 0x2) {
    if (r.o_Param < 1) return 0x2 | 0x4;
    return 0x2 | ((r.o_LocationType & 0x1) ? 0x4 : 0) | ((r.o_LocationType & 0x2) ? 0x8 : 0);
  }
  return 0;
}

}  // namespace

// Streams the policies through kPolicyListRow, with one security check object shared by all rows.
// A failed read is logged and the reply still closes normally, so the client sees a shorter list
// and no error.
bool EvMediaMgr::lookupMovementPolicyList(unsigned long) {
  EvDebug log("EvMediaMgr::lookupMovementPolicyList");
  const mm::request::Identity who = identity();
  EvSecurityCheck check(who.sequence);
  MMS2GettmMovementPolicyList policies(nullptr);
  policies.setValues(0);
  policies.setIsolationType(4);
  const int code = mm::request::eachRow(policies, [&](const PolicyListRow& row) {
    if (!movementPolicyRefusal(check, who, kLocalDomain, row.o_PolicyId))
      addRowElements(*this, kPolicyListRow, row, NoContext{});
  });
  if (code != mm::db::kNoData)
    log.error("Error retrieving list of Movement Policies, error = %s", policies.getErrorStr(code));
  addRowEnd(*this, 1);
  return true;
}

// The right is checked before any element is added, so a refusal returns false with nothing in the
// reply. After that the result is true, even when the read fails or no such policy exists; in both
// cases the closing element is still added.
bool EvMediaMgr::lookupPolicyDetails(long long sequenceNumber, unsigned long word1, unsigned long policyId) {
  EvDebug log("EvMediaMgr::lookupPolicyDetails");
  const mm::request::Identity who = identity();
  {
    EvSecurityCheck check(who.sequence);
    if (const mm::request::Refusal refused =
            movementPolicyRefusal(check, who, kLocalDomain, static_cast<long>(policyId))) {
      log.debug("User [%d] has no right to access policy [%lu]: %s", who.user, policyId, refused.text().c_str());
      return false;
    }
  }
  MMS2GettmPolicyDetails details(nullptr);
  details.setValues(static_cast<int>(policyId));
  details.setIsolationType(4);
  // The locale is taken from the sequence number passed in, not from the identity; it decides the
  // language of the offline reason.
  const LocaleContext context{returnLocaleId(sequenceNumber)};
  const int code = mm::request::eachRow(details, [&](const PolicyRow& row) {
    // The rule's elements go out ahead of the policy's own. Associations must stay off here: with
    // them, the nested call would add a policy element for every policy linked to the rule, and a
    // closing element in the middle of this reply.
    if (!lookupTmRuleDetails(word1, static_cast<unsigned long>(row.o_RuleId), false))
      log.error("Error retrieving Rule Details for the policy %lu", policyId);
    addRowElements(*this, kPolicyRow, row, context);
  });
  if (code != mm::db::kNoData)
    log.error("Error retrieving Policy details for the policy %lu, error = %s", policyId, details.getErrorStr(code));
  addRowEnd(*this, 1);
  return true;
}

bool EvMediaMgr::lookupTmRules(unsigned long) {
  EvDebug log("EvMediaMgr::lookupTmRules");
  MMS2GettmRules rules(nullptr);
  rules.setValues(0, "");
  rules.setIsolationType(4);
  const int code = mm::request::eachRow(rules, [&](const MMS2GettmRules_t& row) {
    // Each rule is a single element with its id and name, so there is no row table and no row end
    // between rules; one closing element ends the list.
    const std::string payload = idName(row.o_RuleId, row.o_RuleName);
    add(kRule, payload.data(), payload.size());
  });
  if (code != mm::db::kNoData) log.error("Error retrieving the rules, error = %s", rules.getErrorStr(code));
  addRowEnd(*this, 1);
  return true;
}

// Folds the rows of a rule, one for each schema entry, into a single record. Source locations are
// the exception: each is sent as its own element while the rows are read, so they precede the
// record. Without associations no closing element is added, which lets lookupPolicyDetails embed
// the result in its own reply.
bool EvMediaMgr::lookupTmRuleDetails(unsigned long, unsigned long ruleId, bool withAssociations) {
  EvDebug log("EvMediaMgr::lookupTmRuleDetails");
  MMS2GetTMRuleToSchema schema(nullptr);
  schema.setValues(static_cast<int>(ruleId));
  schema.setIsolationType(4);
  // Criteria for which no row arrives stay 0 in the record.
  int words[kRuleWords] = {};
  // Stays at -1 unless a type-32 row sets it. Once it is 0 or more, words 2, 3, 4 and 7 to 11 are
  // cleared after the last row, so the order in which rows arrive does not matter. The flag in
  // word 1 and words 5, 6, 13 and 14 survive.
  words[12] = kNoValue32;
  std::string name;
  bool anyRow = false;
  const int code = mm::request::eachRow(schema, [&](const MMS2GetTMRuleToSchema_t& row) {
    // Set before the type is looked at, so a rule with nothing but source rows or unknown types
    // still gets its record. A rule without rows gets none.
    anyRow = true;
    words[0] = static_cast<int>(ruleId);
    name = row.o_RuleName;
    // A source row fills no word and returns early. A rule may have several sources, and a fixed
    // word could hold only one.
    if (row.o_SchemaType == 2) {
      const std::string payload = paddedLocation(row.o_Param, ruleSourceFlags(row), row.o_LocationName);
      add(kSource, payload.data(), payload.size());
      return;
    }
    const int word = ruleWordOfType(row.o_SchemaType);
    if (word < 0) return;
    words[word] = row.o_Param;
    // Only types 4 and 8 pass on their flag, and they share word 1; if a rule has both, the row
    // read last decides.
    if (row.o_SchemaType == 4 || row.o_SchemaType == 8) words[1] = row.o_Flag;
  });
  // After a failed read the record is withheld, since its words could be incomplete. Source
  // elements already added remain, and the associations are still read if they were asked for.
  if (code != mm::db::kNoData) {
    log.error("Error retrieving the rules, error = %s", schema.getErrorStr(code));
  } else if (anyRow) {
    // A rule with a type-32 criterion keeps none of the criteria it
    // replaces.
    if (words[12] >= 0)
      for (int cleared : {2, 3, 4, 7, 8, 9, 10, 11}) words[cleared] = 0;
    // The words are written in index order, so the index fixes the position: word 12 starts at
    // byte 48. Reordering or inserting words changes the layout for the reader.
    std::string record;
    for (int w : words) record += int32Of(w);
    record.append(name).push_back('\0');
    // The peers read 56 + name length bytes: the record less its last four.
    add(kRuleRecord, record.data(), 56 + name.size());
  }
  if (!withAssociations) return true;

  MMS2GettmRuleAssociations associations(nullptr);
  associations.setValues(static_cast<int>(ruleId));
  associations.setIsolationType(4);
  // Sends one policy element for each policy linked to the rule. No right is checked on these
  // policies here.
  const int linked = mm::request::eachRow(associations, [&](const MMS2GettmRuleAssociations_t& row) {
    const std::string payload = idName(row.o_PolicyId, row.o_PolicyName);
    add(kPolicy, payload.data(), payload.size());
  });
  if (linked != mm::db::kNoData) log.error("Error retrieving the rules, error = %s", associations.getErrorStr(linked));
  addRowEnd(*this, 1);
  return true;
}

// Fills one reply with five sections in a fixed order: rules, libraries, shelves, export
// locations, containers. Each read logs its own failure and the next one still runs, so a failed
// section is short or empty and the result is still true. Only the last line closes the reply.
bool EvMediaMgr::lookupTmComprehensiveDropDownLists(unsigned long word1, MessageInfo*, unsigned long) {
  EvDebug log("EvMediaMgr::lookupTmComprehensiveDropDownLists");
  const mm::request::Identity who = identity();
  {
    EvSecurityCheck check(who.sequence);
    HMPolicyToRule links(nullptr);
    const int code = mm::request::eachRow(links, [&](const HMPolicyToRule_t& row) {
      // The right is asked on the policy, but the element names the rule. A rule appears once for
      // each link row that passes, so one linked to two manageable policies is sent twice. The
      // domain comes from the check object, where the policy list passes kLocalDomain.
      if (movementPolicyRefusal(check, who, static_cast<long>(check.getLocalDomionId()), row.PolicyId)) return;
      const std::string payload = idName(row.RuleId, "");
      add(kRule, payload.data(), payload.size());
    });
    if (code != mm::db::kNoData) log.error("Error retrieving list of hm policies, error = %s", links.getErrorStr(code));
  }
  {
    MMS2getLibList libraries(nullptr);
    libraries.setValues(who.user, 0x7ffffbff);
    libraries.setIsolationType(4);
    const int code = mm::request::eachRow(libraries, [&](const MMS2getLibList_t& row) {
      const int type = row.LibraryTypeId;
      // Only library types 1, 2, 4 and 5 are offered; any other, such as 3, is skipped without a
      // log line.
      if (type != 1 && type != 2 && type != 4 && type != 5) return;
      const std::string payload = location(row.LibraryId, 0x11, row.AliasName);
      add(kLibraryLocation, payload.data(), payload.size());
    });
    if (code != mm::db::kNoData) log.error("Error retrieving list of libraries, error = %s", libraries.getErrorStr(code));
  }
  {
    MMS2GetShelfLibList shelves(nullptr);
    shelves.setValues(who.user, 0);
    shelves.setIsolationType(4);
    const int code = mm::request::eachRow(shelves, [&](const MMS2GetShelfLibList_t& row) {
      // Shelves use the same element id as libraries, so the flags alone tell them apart: 0x21
      // here, 0x11 above. ruleSourceFlags yields the same two values for a rule's sources.
      const std::string payload = location(row.o_LibraryId, 0x21, row.o_AliasName);
      add(kLibraryLocation, payload.data(), payload.size());
    });
    if (code != mm::db::kNoData) log.error("Error retrieving list of shelves, error = %s", shelves.getErrorStr(code));
  }
  {
    MMS2GettmExportLocations places(nullptr);
    places.setValues(who.user);
    places.setIsolationType(4);
    const int code = mm::request::eachRow(places, [&](const MMS2GettmExportLocations_t& row) {
      // These use the destination element, which keeps them apart from the library locations.
      // Unlike lookupExportLocations, this loop also sends locations with an empty name.
      const std::string payload = location(row.LocationId, exportLocationFlags(row.LocationType), row.LocationName);
      add(kDestination, payload.data(), payload.size());
    });
    if (code != mm::db::kNoData)
      log.error("Error retrieving list of export locations, error = %s", places.getErrorStr(code));
  }
  int showAutomatic = 0;
  {
    MMDebug debug("EvMediaMgr::lookupTmComprehensiveDropDownLists");
    MMConfigsDB configs(debug);
    if (configs.getConfigParamValue("MMCONFIG_SHOW_AUTO_CONTAINER", showAutomatic) != mm::db::kOk) {
      log.error("Unable to get the config param value for [MMCONFIG_SHOW_AUTO_CONTAINER]. Defaulting to 0.");
      // Overwrites whatever the failed call left in the variable, so a read error leads to
      // automatic containers being hidden.
      showAutomatic = 0;
    }
  }
  if (showAutomatic > 0) log.debugLvl(3, "Allow user to select auto created container for HM policy");
  // The setting is inverted on the way: 1 passes false and the containers procedure receives 0,
  // while 0 or a negative value passes true and it receives 1. Details are off, so each container
  // brings only its id with name and a row end.
  if (!lookupContainersList(word1, false, showAutomatic <= 0)) log.error("Error retrieving the Containers list");
  addRowEnd(*this, 1);
  return true;
}

// The user id comes from the caller and goes straight to the procedure together with the policy
// id; the identity is not consulted. Each copy is one self-contained element, so no row ends
// separate them.
bool EvMediaMgr::lookupTmPolicyToCopyAssociations(unsigned long, unsigned long policyId, unsigned long userId) {
  EvDebug log("EvMediaMgr::lookupTmPolicyToCopyAssociations");
  MMS2GetTmPolicyToCopyList copies(nullptr);
  copies.setValues(static_cast<int>(policyId), static_cast<int>(userId));
  copies.setIsolationType(4);
  const int code = mm::request::eachRow(copies, [&](const MMS2GetTmPolicyToCopyList_t& row) {
    // The offsets must add up to the size: three integers at 0, 4 and 8, nothing put at 12 to 15,
    // then two texts of 64 bytes at 16 and 80, ending at 144. Widening one field moves those after
    // it and changes what the client reads.
    mm::request::FixedRecord record(144);
    record.putInt32(0, row.o_archGroupId);
    record.putInt32(4, row.o_copyId);
    record.putInt32(8, row.o_isSelected);
    record.putText(16, 64, row.o_archGroupName);
    record.putText(80, 64, row.o_copyName);
    add(kCopyAssociation, record.data(), record.size());
  });
  if (code != mm::db::kNoData)
    log.error("Error retrieving the list of Associated Copies for Policy %lu, error = %s", policyId,
              copies.getErrorStr(code));
  // Closes with 0, where the other lists in this file close with 1.
  addRowEnd(*this, 0);
  return true;
}
