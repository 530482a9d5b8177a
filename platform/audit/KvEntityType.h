// KvEntities::EntityType: the kind of a storage entity in audit records and
// in refresh notices to consoles (library 9, drive 51, mount path 52, ...).
// Values are the suite's numbers; callers name them by number or by the
// constants they need.
#pragma once

namespace KvEntities {

enum EntityType : int {};

}  // namespace KvEntities
