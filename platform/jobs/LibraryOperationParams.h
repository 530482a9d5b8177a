// LibraryOperationParams: one entry of a library operation task of the task
// service (EvLibraryOperations): the operation, its library and drive, and
// the values the operation reads.  Members in the order the task service
// declares them; the meaning of the numbered values belongs to the task
// that runs the operation, which reads them by position.  Integers are
// 32-bit signed unless said otherwise.  A new record is all zero with its
// nine texts empty, so a member its writer does not set never holds a stray
// value.
//
// Ownership: a value (texts owned).  Thread-safety: belongs to one thread.
#pragma once

#include <cstdint>
#include <string>

struct LibraryOperationParams {
  int32_t operationType = 0;       // 1 export media, 2 drive controller, 4 stamp media, 5 and 6 drive values
  int32_t libraryId = 0;
  int32_t driveId = 0;
  int32_t driveControllerId = 0;
  int32_t volumeId = 0;
  int32_t value5 = 0;
  int32_t value6 = 0;
  int32_t value7 = 0;
  int32_t value8 = 0;
  std::string text9;
  int32_t value10 = 0;
  std::string barcode;
  std::string exportLocation;
  int64_t jobContext = 0;
  int32_t driveValue = 0;          // the drive's value of the request's per-drive list
  int32_t value15 = 0;
  int32_t value16 = 0;
  int32_t value17 = 0;
  int32_t value18 = 0;
  int32_t value19 = 0;
  int32_t value20 = 0;
  int32_t value21 = 0;
  int32_t mediaAgentId = 0;
  std::string text23;
  int32_t value24 = 0;
  std::string text25;
  int8_t flag26 = 0;
  int32_t value27 = 0;
  int32_t value28 = 0;
  int8_t flag29 = 0;
  std::string text30;
  std::string text31;
  std::string text32;
  int32_t value33 = 0;
  int32_t value34 = 0;
  int32_t value35 = 0;
  std::string text36;
  int32_t value37 = 0;
  int32_t value38 = 0;
  int32_t value39 = 0;
  int32_t value40 = 0;
};
