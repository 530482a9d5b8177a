-- CPU and memory samples of hosts: one row per (host, sample time), hostId
-- the host's client id.  Usage and free memory are percentages, memory
-- sizes kilobytes.
CREATE TABLE IF NOT EXISTS MMPerformanceHistory (
  hostId                    INTEGER NOT NULL DEFAULT 0,
  creationDate              INTEGER NOT NULL DEFAULT 0,
  cpuUsage                  INTEGER NOT NULL DEFAULT 0,
  physicalMemoryKB          INTEGER NOT NULL DEFAULT 0,
  percentFreePhysicalMemory INTEGER NOT NULL DEFAULT 0,
  virtualMemoryKB           INTEGER NOT NULL DEFAULT 0,
  percentFreeVirtualMemory  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hostId, creationDate)
);
