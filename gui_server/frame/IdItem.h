// IdItem: one entity named by its 32-bit id, as EvMediaMgr::addIndexTableEntries
// takes the media agent it configures.
//
// A value type.
#pragma once

struct IdItem {
  int id = 0;
};
