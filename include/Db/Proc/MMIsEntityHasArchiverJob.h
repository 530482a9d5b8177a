// Binding of the procedure MMIsEntityHasArchiverJob: whether the clients and
// subclients named in an XML request have jobs, read as one row:
// o_hasArchiverJob the number of their jobs of archiver agents,
// o_reserveOutput 0 (reserved), o_hasBrinkBackupJobs the number of their
// jobs on endpoint clients.  Inputs: the request document, an integer (0).
// A document that does not parse gives an error code and no row.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMIsEntityHasArchiverJob(PROC, COL, IN)  \
  PROC("MMIsEntityHasArchiverJob", "00010009008800070000") \
  COL(o_hasArchiverJob, i)                                 \
  COL(o_reserveOutput, i)                                  \
  COL(o_hasBrinkBackupJobs, i)                             \
  IN(requestXml, s)                                        \
  IN(reserved, i)

MM_PROC_FAMILY(MMIsEntityHasArchiverJob)
