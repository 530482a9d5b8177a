// Binding of the procedure AppGetMMPerformanceHistory: the CPU and memory
// samples of a host, one row each.  Inputs: the host id and three values
// that the one caller passes as 0, 0 and 90.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_AppGetMMPerformanceHistory(PROC, COL, IN)  \
  PROC("AppGetMMPerformanceHistory", "00d:0000000000000000") \
  COL(creationDate, i)                                       \
  COL(cpuUsage, i)                                           \
  COL(physicalMemoryKB, b)                                   \
  COL(percentFreePhysicalMemory, i)                          \
  COL(virtualMemoryKB, b)                                    \
  COL(percentFreeVirtualMemory, i)                           \
  IN(hostId, i)                                              \
  IN(second, i)                                              \
  IN(third, i)                                               \
  IN(fourth, i)

MM_PROC_FAMILY(AppGetMMPerformanceHistory)
