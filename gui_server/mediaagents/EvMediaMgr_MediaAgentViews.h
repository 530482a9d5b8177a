// What the files of the media agent views share (EvMediaMgr_MediaAgentViews*.cpp):
// the texts they answer with and the status text of a media agent.
//
// Thread-safety: pure functions.
#pragma once

#include <string>

namespace mm::mediaagentviews {

// Texts of the views, by message id.
inline constexpr unsigned long kMsgReady = 0x4000000b;
inline constexpr unsigned long kMsgOffline = 0x4000000c;
inline constexpr unsigned long kMsgDatabaseRead = 0x230001e3;
inline constexpr unsigned long kMsgNotAMediaAgent = 0x230008b0;
inline constexpr unsigned long kMsgLibraryNotFound = 0x230008b1;
inline constexpr unsigned long kMsgMediaAgentNotRead = 0x2300025f;
inline constexpr unsigned long kMsgInformationNotRead = 0x3e000040;  // its text has no place for the user's name
inline constexpr unsigned long kMsgUnknownRequestKind = 0x3e0004ea;
inline constexpr unsigned long kMsgRequestNotRead = 0x23000452;
inline constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
inline constexpr unsigned long kMsgRightsNotRead = 0x23000704;  // the user's id

// The size of the buffer a view looks a text up into.
inline constexpr unsigned long kTextSize = 1024;

// The status text of a media agent in LOCALE: "Ready" when ENABLED and
// SOFTSTATE are both at least 1, else "Offline".
std::string statusText(int enabled, int softState, unsigned long locale);

// The part of an operating system text "system:-hardware" before the first
// ":-" and the part after the last; a text without ":-" is all system.
struct SystemText {
  std::string system;
  std::string hardware;
};
SystemText splitSystemText(const std::string& text);

}  // namespace mm::mediaagentviews
