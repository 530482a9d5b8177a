// The display texts of the state codes the media manager keeps as numbers:
// library status reasons, mount path, media agent, index cache and index
// access path offline reasons, drive operation phases and drive offline
// reasons, volume (media side) states, and the status and volume-full
// reasons of media.
//
// Each set maps its codes to entries of the string catalogue (message id
// 0x40000000 | entry).  Code 0 (no reason) and codes a set does not know have
// no text: "" and message id 0.  The codes of a set number its catalogue
// entries in the order the catalogue lists them, the set's "default" entry
// being code 0 (see ReasonTexts.cpp).
//
// Thread-safety: reentrant; the key index is built once.
#pragma once

#include <string>

namespace mm::log {

enum class ReasonSet {
  LibraryStatus,
  MountPathOffline,
  MediaAgentOffline,
  IndexCacheOffline,
  IndexAccessPathOffline,
  DriveOperationPhase,
  DriveOffline,
  VolumeStatus,
  MediaStatusReason,
  VolumeFullReason,
  ExportPhase,
};

// The message id of CODE in SET; 0 when it has none.
unsigned long reasonMessageId(ReasonSet set, int code);

// The text of CODE in SET in LOCALE ("" when none); MESSAGEID gets its
// message id (0 when none).
std::string reasonText(ReasonSet set, int code, int locale, int& messageId);

}  // namespace mm::log
