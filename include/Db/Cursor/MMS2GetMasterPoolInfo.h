// Binding of the query MMS2GetMasterPoolInfo: one master drive pool's drive
// counts (total, reserved, good), host switch limit, state and description
// in one row.  Input: the master drive pool id.
#pragma once

#include "Db/CallFamily.h"

// The id is formatted once into a variable because two places use it. totaldrives is read as
// stored in the pool's row, while the other two counts are taken when the query runs. A drive is
// good only if it passes all four tests: with 6 drives, one disabled and another due for cleaning,
// gooddrives is 4. Reserved drives are not subtracted from it. An unknown pool id gives no row at
// all, not a row of zeros.
#define MM_BATCH_MMS2GetMasterPoolInfo                                                     \
  "\tDECLARE @i_masterPoolId Integer \n"                                                   \
  "\tSET @i_masterPoolId = %d \n"                                                          \
  "\tselect mm.totaldrives, \n"                                                            \
  "\treservedDrives = (select count(*) from MMResource where MasterPoolId = \n"            \
  "\t\t\t\t\t\t@i_masterPoolId and HasJobInterrupted = 0), \n"                             \
  "\tgooddrives=(select count(*) from MMDrive as md where md.masterpoolid = \n"            \
  "\t\t\t\t\tmm.masterpoolid and md.drivesoftstate = 1 and md.driveenabled = 1 \n"         \
  "\t\t\t\t\tand md.drivebroken = 0 and md.cleaningrequired = 0), \n"                      \
  "\tmm.maxswitchforhost, mm.masterpoolsoftstate, mm.masterpoolenabled, mm.Descript \n"    \
  "\tfrom MMMasterPool as mm \n"                                                           \
  "\twhere mm.masterpoolid = @i_masterPoolId"

// The COL entries keep the order of the select list. The first six are all integers, so two
// swapped entries would still bind and would only show up as wrong values.
#define MM_FAMILY_MMS2GetMasterPoolInfo(QUERY, COL, IN)           \
  QUERY("MMS2GetMasterPoolInfo", MM_BATCH_MMS2GetMasterPoolInfo) \
  COL(o_totalDrives, i)                                          \
  COL(o_reservedDrives, i)                                       \
  COL(o_goodDrives, i)                                           \
  COL(o_maxSwitchForHost, i)                                     \
  COL(o_softState, i)                                            \
  COL(o_enabled, i)                                              \
  COL(o_description, u)                                          \
  IN(masterPoolId, i)

MM_QUERY_FAMILY(MMS2GetMasterPoolInfo)
