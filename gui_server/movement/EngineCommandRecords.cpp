// The records of the units the media movement engine took (see the header).
#include "gui_server/movement/EngineCommandRecords.h"

#include <cstdint>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestCommitPoint.h"

namespace mm::movement {
namespace {

// Audit parameters and entities of a medium's record.
constexpr int kParamAction = 0x55000140;
constexpr int kParamContainer = 0x550000bb;
constexpr int kParamBarcodes = 0x55000005;
constexpr int kEntityMedium = 46;

}  // namespace

std::string EngineCommandRecords::writeMedium(int operation, int action, const std::string* container, int medium) {
  char stored[EvMediaMgr::kMediaBarcodeSize];
  const std::string barcode = EvMediaMgr::getMediaBarcode(static_cast<uint32_t>(medium), stored);
  record_.operation(operation, user_);
  if (action != 0) record_.param(kParamAction, static_cast<unsigned int>(action));
  if (container != nullptr) record_.param(kParamContainer, *container);
  record_.param(kParamBarcodes, barcode);
  record_.entity(static_cast<KvEntities::EntityType>(kEntityMedium), medium);
  record_.write();
  return barcode;
}

bool EngineCommandRecords::keep(EvDebug& log, const mm::db::SourcePlace& where) {
  kept_ = true;
  return mm::request::commitPoint(log, "a command the engine took stays with its record", where) == 0;
}

}  // namespace mm::movement
