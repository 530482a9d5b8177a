// EvExternal: the platform's services towards the console and the clients:
// the secrets that the console sends sealed on its session, whether consoles
// want refresh notices and the notices themselves, the names under which
// consoles show entities, the media agents of a library, the directory move
// tool (MoveDir) on a media agent, and the network retry settings told to a
// client.
//
// A secret is opened with the session's key (the context's secure socket)
// and never logged.  Mode 1 (a password) seals the opened password with the
// platform's password encryption (KVPassword) for storage; mode 2 (a user
// name) hands the opened text back.
//
// A password comes in one of two forms, told apart by its first byte: the
// clear text (which never holds a NUL), or the transfer form of the
// consoles' index cache requests, whose first byte is the top byte of its
// big-endian count and so always 0: a 32-bit byte count N = 4 x the number
// of characters, then each character in four bytes, the two bytes of each
// 16-bit pair swapped (the byte b as 00 b 00 00).  A character up to 0xff is
// that byte of the password; a larger one is written in UTF-8.
//
// Outside calls (the move tool, refresh notices) go through platform/effects:
// recorded (secrets masked), answered from configuration, never through a
// shell.
//
// Thread-safety: an object belongs to one thread; it keeps no state.  The
// reads run on the calling thread's connection (inside its open transaction
// when there is one).
#pragma once

#include <string>
#include <vector>

#include "platform/audit/KvEntityType.h"

struct MessageInfo;
class DBtran;
class VLMessageBase;
namespace mm::effects {
class Command;
}

class EvExternal {
 public:
  static constexpr int kModePassword = 1;
  static constexpr int kModeUserName = 2;

  // The argument is accepted as callers pass it (0) and selects nothing.
  explicit EvExternal(int);

  // Opens the LENGTH bytes of DATA, a secret sealed on CONTEXT's session.
  //   mode 1: OUTPUT (*SIZE bytes on entry) receives the password sealed
  //           for storage, NUL-terminated, and *SIZE its length; an empty
  //           element gives an empty password.  A transfer form whose count
  //           is not its length, or that holds a character 0, a surrogate or
  //           one past U+10FFFF, does not open.
  //   mode 2: TEXT receives the opened text.
  // OUTPUT, when given with room, is emptied first in every mode.
  // Returns 1 on success; 0 when the secret cannot be opened (no session,
  // another key, changed bytes), the result does not fit, or MODE is
  // another: TEXT then says why.
  // The fifth argument is accepted as callers pass it (null).
  int decryptAndPrepForStorage(const MessageInfo* context, const char* data, unsigned long length, int mode,
                               std::string& text, void*, unsigned long* size, char* output);

  // The network host name of client CLIENTID (APP_Client.net_hostname) into
  // NAME: 0; 100 when there is no such client, another code on a database
  // error (NAME then emptied).  The last two arguments are accepted as
  // callers pass them (null).
  int getClientNetHostName(int clientId, std::string& name, void*, void*);

  // The name under which the services of client CLIENTID are reached, its
  // mangled form "host*client" (KVClient::getNetworkHostnameMangled), into
  // NAME: 0; 100 when there is no such client, another code on a database
  // error (NAME untouched).
  int getTidorcMangledName(int clientId, std::string& name);

  // Non-zero when consoles are to be sent refresh notices after a change:
  // the registry number "MediaManager"/"nAutoRefreshConsole" (KVPlatformInfo);
  // 0 when it is missing or not a number.
  int isAutoRefreshSet();

  // The name under which consoles show the mount path MOUNTPATHID
  // (MMS2getMountPathNameGUIView) into NAME.  Returns 0; 100 when there is
  // no such mount path; another code on a database error (logged by the read).  NAME is
  // emptied first.
  int getMountPathName(int mountPathId, std::string& name);
  // The name of spare media group SPAREGROUPID (MMSpareGroup.SpareGroupName)
  // into NAME (at most SIZE - 1 bytes, cut at a UTF-8 boundary; empty when
  // the group has no row).  Returns 0; 100 when there is no such group;
  // another code on a database error.  REQUIRES: NAME holds SIZE bytes.
  int getSpareGroupName(int spareGroupId, char* name, unsigned long size);
  // The name of storage policy POLICYID (archGroup.name) and of storage
  // policy copy COPYID (archGroupCopy.name) into NAME (at most 256 bytes
  // with the NUL, cut at a UTF-8 boundary; empty when there is no row).
  // Returns 0; 100 when there is no such row; another code on a database
  // error.  The last two arguments are accepted as callers pass them (null).
  // REQUIRES: NAME holds 256 bytes.
  static constexpr unsigned long kPolicyNameSize = 256;
  int getArchiveGroupName(int policyId, char* name, int*, DBtran*);
  int getArchGroupCopyName(int copyId, char* name, int*, DBtran*);

  // The login name of user USERID (SecUsers.UserName) into BUFFER (at most
  // 1,024 bytes, cut at a UTF-8 boundary; empty when the user has no row).
  // 0; 100 when there is no such user; another code on a database error.
  // The two trailing arguments are accepted as callers pass them (null).
  // REQUIRES: BUFFER holds 1,024 bytes.
  int getUserLogin(int userId, char* buffer, int* = nullptr, DBtran* = nullptr);

  // The name of the client CLIENTID (APP_Client.name) into NAME, for a
  // message.  0; 100 when there is no such client; another code on a
  // database error (logged by the read).  NAME is emptied first.  The last
  // two arguments are accepted as callers pass them (null).
  int getClientName(int clientId, std::string& name, void*, void*);

  // The names of storage policy copy COPYID (archGroupCopy.name) and of its
  // storage policy (archGroup.name) into COPYNAME and POLICYNAME, for
  // messages and audit records.  0; 100 when there is no such copy; another
  // code on a database error.  Both names are emptied first.  The last two
  // arguments are accepted as callers pass them (null).
  int getArchiveGroupAndCopyNameByCopyId(int copyId, std::string& policyName, std::string& copyName, void*, void*);

  // Runs the directory move tool on the media agent CLIENTID: COMMAND is its
  // argument vector, built word by word (a password goes only as the
  // command's secret input, never as a word: the request carries it after
  // the words, where the tool reads the password of its last option, and
  // the record masks it).  Recorded as family MoveDir, operation the word
  // after "-op" (which may be the empty word: the tool is asked with it),
  // target the client's name, with "os=OSID" before the words.  Returns -1
  // when the tool did not run: the command was refused (recorded as
  // refused), has no "-op", the client has no row, or nothing answered;
  // else the answer's code, which
  // read as unsigned 32 bits is a media manager message id from 0x23000000 on
  // and otherwise the tool's answer (0 success, or a value such as a cache
  // id).  The flag and TRAN are accepted as callers pass them (false, null).
  int ExecMoveDir(int osId, const mm::effects::Command& command, bool, int clientId, DBtran* tran);

  // Asks the directory move tool on the media agent CLIENTID to rewrite its
  // index cache location ("-op overwriteicl"), after the media agent's
  // index cache profile changed.  Recorded as ExecMoveDir records it, for
  // the purpose kPurposeIndexCacheLocation: the call only informs
  // (platform/effects/CallRoles.h), so nothing is returned; a tool that did
  // not run or did not take it is logged.
  void overwriteIndexCacheLocation(int osId, int clientId);

  // Tells consoles that the entity (ENTITYID, TYPE) changed, for the browser
  // session SESSION, with the media agents MEDIAAGENTS (may be null): a
  // notice through platform/effects (family RemoteService, operation
  // "sendAutoRefreshUpdateGUM", target "consoles").  The notice only
  // informs (platform/effects/CallRoles.h): 0, whatever became of it.
  int sendAutoRefreshUpdateGUM(int entityId, KvEntities::EntityType type, unsigned int session,
                               const std::vector<int>* mediaAgents);

  // Tells the event manager service of client CLIENTID its new network
  // error retry settings (RETRY non-zero: retry; FREQUENCY, COUNT): a
  // notice through platform/effects (family RemoteService, operation
  // "notifyTidorcSetNetworkRetryInterval", target the client's name, or its
  // id when it has no row).  The notice only informs
  // (platform/effects/CallRoles.h): 0 once it was made, whatever became of
  // it; -1 when the client's name could not be read (nothing is sent).
  int notifyTidorcSetNetworkRetryInterval(int clientId, int retry, int frequency, int count);

  // The media agents of the library (MMLibraryMediaAgents) in client id
  // order into MEDIAAGENTS (replaced).  0, also for none; another code on a
  // database error (MEDIAAGENTS then empty).
  int getMAsforLibrary(int libraryId, std::vector<int>& mediaAgents);

  // Seals the password strings of a request: TEXT is read into MESSAGE (an
  // object of the request's class), each Password field, at any depth, that
  // holds a clear password gets its sealed form (KVPassword; one already
  // sealed stays), and TEXT becomes MESSAGE written out again, so the clear
  // password goes no further than this call.  0 on success; -1 when TEXT
  // does not read as MESSAGE's class, a password does not seal, or MESSAGE
  // cannot be written: TEXT is then unchanged.  CONTEXT is accepted as
  // callers pass it.
  int preProcessXMLStringForPassword(const MessageInfo* context, VLMessageBase& message, std::string& text);
};
