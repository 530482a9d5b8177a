// The places and carriers of media movement: export locations (1117),
// containers (1129, and the container section of the policy editor's
// drop-down lists) and the customer identifiers of the off-site vault
// service (8114).  The export location list checks no right; containers
// the user may not manage are left out; the customer identifiers are sent
// only to a user who may see everything.
#include <string>

#include "Db/Proc/MMS2GetContainersList.h"
#include "Db/Proc/MMS2GettmExportLocations.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMIronMountaisCustomerId.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvVisibilityCheck.h"

using namespace mm::movementviews;

namespace {

// Cell functions in a row table get the row and a context value; this context carries the caller's
// locale to tables whose cells may need it. The export location cells leave it unused, but the
// table type still requires one to be passed.
struct LocaleContext {
  unsigned long locale;
};

using ExportLocationRow = MMS2GettmExportLocations_t;

// Each entry pairs an element id with a function that builds that element's bytes from one row, so
// a new element needs only a new entry. The media count is followed by a second integer that is
// always zero; a row with 7 media gives the pair 7, 0.
const RowElement<ExportLocationRow, LocaleContext> kExportLocationRow[] = {
    {kDestination, [](const auto& r, const auto&) -> Payload {
       return location(r.LocationId, exportLocationFlags(r.LocationType), r.LocationName);
     }},
    {kLocationDescription, [](const auto& r, const auto&) -> Payload { return std::string(r.LocationDesc); }},
    {kMediaCount, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_numMedia).append(int32Of(0)); }},
};

using ContainerRow = MMS2GetContainersList_t;

// Adds to the locale the switch that decides whether a container goes out in full or as its id and
// name only.
struct ContainerContext {
  unsigned long locale;
  bool withDetails;
};

// An element sent only with details.
Payload detail(const ContainerContext& c, std::string payload) {
  // Returning no value differs from returning an empty string: the first means there is no
  // element, the second an element without text. The payload is an argument, so the caller has
  // already built it, even when it is dropped here.
  if (!c.withDetails) return std::nullopt;
  return payload;
}

// Only the container itself and the row end bypass detail(), so a caller without details still
// gets a name and a closing mark for each container.
const RowElement<ContainerRow, ContainerContext> kContainerRow[] = {
    {kContainer, [](const auto& r, const auto&) -> Payload { return idName(r.o_ContainerId, r.o_ContainerName); }},
    {kContainerCapacity, [](const auto& r, const auto& c) -> Payload { return detail(c, int32Of(r.o_Capacity)); }},
    {kContainerFlag, [](const auto& r, const auto& c) -> Payload { return detail(c, int32Of(r.o_flag)); }},
    {kContainerMediaType, [](const auto& r, const auto& c) -> Payload {
       return detail(c, idName(r.o_MediaatypeId, r.o_MediaTypeName));
     }},
    {kContainerDescription, [](const auto& r, const auto& c) -> Payload {
       return detail(c, std::string(r.o_Description));
     }},
    {kTrackingId, [](const auto& r, const auto& c) -> Payload { return detail(c, std::string(r.o_TrackingId)); }},
    {kDedupStore, [](const auto& r, const auto& c) -> Payload { return detail(c, std::string(r.o_sidbStoreName)); }},
    {kMediaCount, [](const auto& r, const auto& c) -> Payload {
       return detail(c, int32Of(r.o_numMedia).append(int32Of(0)));
     }},
    {kDueBack, [](const auto& r, const auto& c) -> Payload {
       return detail(c, dueBackText(r.o_dueBackDateInt, c.locale));
     }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(0); }},
};

}  // namespace

bool EvMediaMgr::lookupExportLocations(unsigned long) {
  EvDebug log("EvMediaMgr::lookupExportLocations");
  const mm::request::Identity who = identity();
  MMS2GettmExportLocations places(nullptr);
  places.setValues(who.user);
  places.setIsolationType(4);
  const LocaleContext context{who.locale};
  const int code = mm::request::eachRow(places, [&](const ExportLocationRow& row) {
    // A location with an empty name gives no elements at all. The drop-down lists read the same
    // procedure without this test.
    if (row.LocationName[0] != '\0') addRowElements(*this, kExportLocationRow, row, context);
  });
  // Running out of rows is the normal end of the loop, so any other code is a failure. Rows added
  // before it stay in the reply, and the closing element still follows.
  if (code != mm::db::kNoData)
    log.error("Error retrieving the list of export locations, error = %s", places.getErrorStr(code));
  addRowEnd(*this, 1);
  return true;
}

// Adds no closing element for the list as a whole, so a caller that needs one adds it, as the
// drop-down lists do. A database failure is only logged; the result is true either way.
bool EvMediaMgr::lookupContainersList(unsigned long, bool withDetails, bool hideAutomatic) {
  EvDebug log("EvMediaMgr::lookupContainersList");
  const mm::request::Identity who = identity();
  EvSecurityCheck check(who.sequence);
  MMS2GetContainersList containers(nullptr);
  containers.setValues(hideAutomatic ? 1 : 0);
  containers.setIsolationType(4);
  const ContainerContext context{who.locale, withDetails};
  const int code = mm::request::eachRow(containers, [&](const ContainerRow& row) {
    // A refusal converts to true, so only containers without one are added. The others are dropped
    // without a log line, and one check object serves the whole loop.
    if (!containerRefusal(check, who, kLocalDomain, row.o_ContainerId))
      addRowElements(*this, kContainerRow, row, context);
  });
  if (code != mm::db::kNoData)
    log.error("Error retrieving the list of containers, error = %s", containers.getErrorStr(code));
  return true;
}

// The framing of the reply is left to answerLookup; the lambda only adds elements. A user without
// full visibility and a failed read both end in true with no customer elements, and only the
// failed read is logged.
bool EvMediaMgr::onMsgGetHaulMarkCustomerID(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetHaulMarkCustomerID", kCustomerIdsReply, {}, [&] {
    const mm::request::Identity who = identity();
    bool seesAll = false;
    {
      // The inner braces end the visibility check before the engine is created; only its verdict
      // is kept.
      EvVisibilityCheck visibility(who.sequence);
      seesAll = visibility.canSeeAll(who.user, 0);
    }
    if (!seesAll) return true;
    MMDebug debug("EvMediaMgr::onMsgGetHaulMarkCustomerID");
    CTMIronMountaisCustomerId engine(debug);
    HMIronMountainCustomerId_t* records = nullptr;
    int count = 0;
    if (engine.GetCustomerIdList(records, count) != 0) {
      EvDebug("EvMediaMgr::onMsgGetHaulMarkCustomerID")
          .error("The customer identifiers could not be read: %s", engine.getErrorText());
      return true;
    }
    for (int i = 0; i < count; ++i) {
      const std::string identifier = idName(records[i].id, records[i].customerId);
      add(kCustomerId, identifier.data(), identifier.size());
      // A null description sends no description element, while an empty one still sends an element
      // of length zero. The row end after each record therefore marks where one customer stops,
      // whether it had one element or two.
      if (records[i].description != nullptr) {
        const std::string description = records[i].description;
        add(kCustomerDescription, description.data(), description.size());
      }
      addRowEnd(*this, 0);
    }
    return true;
  });
}
