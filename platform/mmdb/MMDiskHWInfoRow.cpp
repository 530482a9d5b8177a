// Destructor of the disk hardware record: frees its one owned text.
#include "platform/mmdb/MMDiskHWInfoRow.h"

MMDiskHWInfo_t::~MMDiskHWInfo_t() {
  delete[] Text16;
  Text16 = nullptr;
}
