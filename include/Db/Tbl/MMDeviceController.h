// Binding of the table MMDeviceController: one row for each way a client reaches a
// storage device (the device, the client, its folder and credentials, state and
// access type).  The device-controller data-access class fills
// MMDeviceController_t directly, so its fields keep this order and these widths.
#pragma once

#include "Db/TableFamily.h"

// Each text column here has a declared size and none is on the heap, so the record holds no text
// it would have to release. The sizes differ between neighbours: UserName and Folder are 1025 but
// UserPassword is 2049, so a copy must use the bound of its own target field. VolumeRecoveryTime
// and RMStatusUpdateTime are plain i columns, unlike the x time stamps in MMDrive.
#define MM_FAMILY_MMDeviceController(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMDeviceController", "1.13.304.3")                                              \
  COL(DeviceControllerId, i)                                                             \
  COL(ClientId, i)                                                                       \
  COL(DeviceId, i)                                                                       \
  COL(DeviceControllerActive, i)                                                         \
  COL(DeviceControllerEnabled, i)                                                        \
  COL(SNRVolumeId, i)                                                                    \
  COL(UseCount, i)                                                                       \
  COL(UserName, sN<1025>)                                                                \
  COL(UserPassword, sN<2049>)                                                            \
  COL(Folder, sN<1025>)                                                                  \
  COL(DeviceMounted, i)                                                                  \
  COL(DeviceAccessible, i)                                                               \
  COL(VolumeRecoveryStatus, i)                                                           \
  COL(VolumeRecoveryTime, i)                                                             \
  COL(VolumeScsiReserved, i)                                                             \
  COL(DeviceAccessType, i)                                                               \
  COL(RMStatus, i)                                                                       \
  COL(RMStatusUpdateTime, i)                                                             \
  COL(CredentialAssocId, i)                                                              \
  KEY(DeviceControllerId)                                                                \
  IDENTITY(DeviceControllerId)                                                           \
  FOREIGN_KEY(DeviceId, MMDevice, DeviceId)                                              \
  FOREIGN_KEY(SNRVolumeId, XBPhysicalDevice, id)

// Two references are declared: DeviceId to MMDevice, and SNRVolumeId to the column id of
// XBPhysicalDevice, where the names differ. ClientId and CredentialAssocId have no such entry, so
// nothing in this list says which table they match. One device may have several rows, so select by
// DeviceControllerId to change a single path.
MM_TABLE_FAMILY(MMDeviceController)
