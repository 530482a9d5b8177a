// The records of the media export service (mediaExport): the criteria of a
// media search and one medium found.
#pragma once

#include <cstdint>
#include <list>
#include <string>

// The criteria of a search for media to export.  LIBRARY 0: every library.
struct mediaExportArgs_t {
  int64_t library = 0;
  std::list<int64_t> storagePolicies;  // none: any
  std::list<int64_t> values7747First;
  std::list<int64_t> values7747Second;
  int64_t value5773 = 0;
  int64_t value7344 = 0;
  int64_t value7343 = 0;
  int64_t value5774 = 0;
  int64_t value7704 = 0;

  void clear() { *this = mediaExportArgs_t(); }
};

// One medium as the export views show it.
struct exportMediaInfoForGUI {
  int64_t mediaId = 0;
  std::string barcode;
  std::string uniqueId;
  std::string location;      // the export location's name, "" when none
  std::string furtherText;   // the medium's description
  int64_t displayAttributes = 0;
};
