// The records of the units the media movement engine took (see the header).
#include "gui_server/movement/EngineCommandRecords.h"

#include <cstdint>
#include <utility>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestCommitPoint.h"

namespace mm::movement {
namespace {

// Audit parameters and entities of a medium's record.
constexpr int kParamAction = 0x55000140;
constexpr int kParamContainer = 0x550000bb;
constexpr int kParamBarcodes = 0x55000005;
constexpr int kEntityMedium = 46;

std::string barcodeOf(int medium) {
  char stored[EvMediaMgr::kMediaBarcodeSize];
  // The returned string is built before the local buffer goes away, so nothing refers to it
  // afterwards.
  return EvMediaMgr::getMediaBarcode(static_cast<uint32_t>(medium), stored);
}

}  // namespace

void EngineCommandRecords::write(std::string unit, Fill fill) {
  const int user = user_;
  // The function owns copies of the user and the fill step, so it can run again later, and builds
  // a fresh audit record on each run.
  mm::request::RecordWrite write = [user, fill = std::move(fill)](bool atOnce) {
    mm::request::AuditRecord record(KvEntities::EntityType{}, 0, 0, user);
    fill(record);
    return atOnce ? record.writeAtOnce() : record.write();
  };
  // The ordinary write must come before the next line, which moves the function away into the
  // holder.
  written_ = write(false) == 0;
  held_ = mm::request::holdRecord("The record of " + unit, std::move(write));
}

std::string EngineCommandRecords::writeMedium(int operation, int action, const std::string* container, int medium) {
  // The container text is copied because the held function may run after the caller's string is
  // gone. A null pointer leaves the parameter out; an empty string is still recorded.
  const std::optional<std::string> handed =
      container != nullptr ? std::optional<std::string>(*container) : std::nullopt;
  const int user = user_;
  write("medium [" + std::to_string(medium) + "] commanded", [=](mm::request::AuditRecord& record) {
    record.operation(operation, user);
    // Action 0 means no action parameter.
    if (action != 0) record.param(kParamAction, static_cast<unsigned int>(action));
    if (handed) record.param(kParamContainer, *handed);
    record.param(kParamBarcodes, barcodeOf(medium));
    record.entity(static_cast<KvEntities::EntityType>(kEntityMedium), medium);
  });
  return barcodeOf(medium);
}

bool EngineCommandRecords::keep(EvDebug& log, const mm::db::SourcePlace& where) {
  kept_ = true;
  // The commit point stands left of the &&, so it is reached even when the record was not written.
  // The held record is released only if both succeeded.
  const bool keptNow =
      mm::request::commitPoint(log, "a command the engine took stays with its record", where) == 0 && written_;
  if (keptNow) held_.release();
  return keptNow;
}

}  // namespace mm::movement
