// Names of the call families as they stand in the platform tables.
#include "platform/effects/Family.h"

namespace mm::effects {

const char* familyName(Family family) {
  switch (family) {
    case Family::Process: return "Process";
    case Family::Ssh: return "Ssh";
    case Family::MoveDir: return "MoveDir";
    case Family::RemoteServer: return "RemoteServer";
    case Family::RemoteService: return "RemoteService";
    case Family::RegistryPush: return "RegistryPush";
    case Family::FirewallPush: return "FirewallPush";
    case Family::DedupEngine: return "DedupEngine";
    case Family::CloudPower: return "CloudPower";
    case Family::LibraryHardware: return "LibraryHardware";
  }
  return "Unknown";
}

}  // namespace mm::effects
