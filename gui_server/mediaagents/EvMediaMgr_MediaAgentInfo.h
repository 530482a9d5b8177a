// What the files of the media agent information area share
// (EvMediaMgr_MediaAgentInfo*.cpp): the reply types and element types they
// write, and the index cache section of the properties block.
//
// Thread-safety: the section writes into the reply open on the calling
// thread; it belongs to the thread serving the request.
#pragma once

class EvMediaMgr;
struct MessageInfo;

namespace mm::mediaagentinfo {

// Reply types of the area's requests.
inline constexpr unsigned long kListReply = 1021;
inline constexpr unsigned long kChildrenReply = 1043;
inline constexpr unsigned long kCompatibleReply = 1106;
inline constexpr unsigned long kLibraryMediaAgentsReply = 1108;
inline constexpr unsigned long kPropertiesReply = 8091;
inline constexpr unsigned long kFromClientReply = 8093;
inline constexpr unsigned long kCatalogServersReply = 9429;

// Elements several files write.
inline constexpr unsigned long kMediaAgent = 2048;       // {id; name}
inline constexpr unsigned long kLibrary = 2049;          // {id; alias}
inline constexpr unsigned long kResult = 2051;           // {code; text}
inline constexpr unsigned long kRowEnd = 2052;           // 32-bit 1
inline constexpr unsigned long kNetworkName = 2055;      // {id; network host name}
inline constexpr unsigned long kDrivePool = 8061;        // {id; name}
inline constexpr unsigned long kIndexCache = 9097;       // {id; name}
inline constexpr unsigned long kCatalogServer = 9430;    // {id; name}
inline constexpr unsigned long kProfile = 9433;          // {id; name}
inline constexpr unsigned long kVersionPatches = 8287;   // text

// Writes the index cache (catalog) settings of media agent MEDIAAGENTID
// into the reply MGR has open: from its client properties for a media agent
// of the newer index configuration, else from its index pool, caches and
// access paths, else the defaults; then the file-system share profiles of
// the shared pools.  Logs what it cannot read and leaves those elements out;
// never ends the block.
// REQUIRES: INFO is the request under way; a reply is open.
void addIndexCacheSection(EvMediaMgr& mgr, MessageInfo* info, int mediaAgentId);

}  // namespace mm::mediaagentinfo
