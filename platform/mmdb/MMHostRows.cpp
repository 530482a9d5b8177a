// Destructors of the media agent host records: each frees its one owned text.
#include "platform/mmdb/MMHostRows.h"

MMHost_t::~MMHost_t() {
  delete[] Text14;
  Text14 = nullptr;
}

MMGetMediaAgentInfo_t::~MMGetMediaAgentInfo_t() {
  delete[] Description;
  Description = nullptr;
}
