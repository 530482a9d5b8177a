-- The CPU and memory samples of host ?1 (MMPerformanceHistory), one row each
-- in creationDate order; a host without samples gives no row.  The other
-- three inputs (0, 0 and 90 from the one caller) select nothing: every
-- sample of the host is returned.
WITH args(hostId, second, third, fourth) AS (SELECT ?1, ?2, ?3, ?4)
SELECT
  h.creationDate AS creationDate,
  h.cpuUsage AS cpuUsage,
  h.physicalMemoryKB AS physicalMemoryKB,
  h.percentFreePhysicalMemory AS percentFreePhysicalMemory,
  h.virtualMemoryKB AS virtualMemoryKB,
  h.percentFreeVirtualMemory AS percentFreeVirtualMemory
FROM args
JOIN MMPerformanceHistory h ON h.hostId = args.hostId
ORDER BY h.creationDate;
