// IdNameItem: a display pair of the media views: a 32-bit id (a level, a
// kind) and its name, filled by EvMediaMgr::getBackupLevelItem.
//
// A value type.
#pragma once

#include <string>

struct IdNameItem {
  int id = 0;
  std::string name;
};
