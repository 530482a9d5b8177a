// Binding of the query getDrivePoolListForLib (class GetDrivePoolListForLib):
// id and name of every drive pool whose master drive pool belongs to a
// library.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_GetDrivePoolListForLib                                     \
  "\tDECLARE @i_libraryId\tinteger \n"                                      \
  "\tSET @i_libraryId = %d \n"                                              \
  "\tSELECT MDP.DrivePoolId, \n"                                            \
  "\t\t   MDP.DrivePoolName \n"                                             \
  "\tFROM MMDrivePool MDP \n"                                               \
  "\tINNER JOIN MMMasterPool MSP ON MDP.MasterPoolId = MSP.MasterPoolId \n" \
  "\tWHERE MSP.LibraryId = @i_libraryId"

#define MM_FAMILY_GetDrivePoolListForLib(QUERY, COL, IN)            \
  QUERY("getDrivePoolListForLib", MM_BATCH_GetDrivePoolListForLib) \
  COL(id, i)                                                       \
  COL(name, sN<257>)                                               \
  IN(libraryId, i)

MM_QUERY_FAMILY(GetDrivePoolListForLib)
