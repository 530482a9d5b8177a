// EvExternal: opening the console's sealed secrets and preparing passwords
// for storage (the clear text lives only in a buffer wiped before return);
// the console refresh switch, notices and display names; the media agents of
// a library; the directory move tool through platform/effects.
#include "platform/external/EvExternal.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "platform/clients/KVClient.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Command.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/MessageInfo.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/VLMessageBase.h"
#include "platform/security/KVPassword.h"
#include "platform/security/pstring.h"

namespace {

// Wipes a clear secret when it goes out of scope.
struct WipedText {
  std::string text;
  // Wipes the size() bytes the string holds at that moment, on whichever return path the scope
  // ends. sodium_memzero is a wipe the compiler may not drop, unlike a plain memset on memory
  // about to be freed.
  ~WipedText() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
};

// The password in the transfer form TRANSFER (see EvExternal.h) into
// PASSWORD; false when TRANSFER is not such a form.
bool decodeTransferForm(const std::string& transfer, std::string& password) {
  if (transfer.size() < 4) return false;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(transfer[i]); };
  const unsigned long count = (static_cast<unsigned long>(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
  // The count must match exactly what follows it: "AB" comes as 00 00 00 08 and eight more bytes,
  // 12 in all. The multiple of four also keeps byte(at + 3) in the loop inside the text. A count
  // of 0 with nothing after it passes and leaves an empty password.
  if (count % 4 != 0 || count != transfer.size() - 4) return false;
  for (size_t at = 4; at < transfer.size(); at += 4) {
    // From lowest to highest, the value takes the second, first, fourth and third byte of the
    // group: 00 41 00 00 gives 0x41, and F6 00 00 01 gives 0x1f600.
    const unsigned long c = static_cast<unsigned long>(byte(at + 1)) | (static_cast<unsigned long>(byte(at)) << 8) |
                            (static_cast<unsigned long>(byte(at + 3)) << 16) |
                            (static_cast<unsigned long>(byte(at + 2)) << 24);
    // Surrogates and values past 0x10ffff have no valid UTF-8 form, and a 0 would put a NUL into
    // the password. Characters decoded before the bad one stay in the password, so the caller must
    // discard it on false.
    if (c == 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return false;
    // Up to 0xff the value is taken as a byte and not encoded: 0xe9 stays the single byte E9 and
    // does not become C3 A9. A password whose UTF-8 bytes were sent one per character therefore
    // comes out unchanged.
    if (c <= 0xff) {
      password.push_back(static_cast<char>(c));
    } else if (c <= 0x7ff) {
      password.push_back(static_cast<char>(0xc0 | (c >> 6)));
      password.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c <= 0xffff) {
      // Three bytes: 0x20ac becomes E2 82 AC.
      password.push_back(static_cast<char>(0xe0 | (c >> 12)));
      password.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      password.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
      // Four bytes: 0x1f600 becomes F0 9F 98 80.
      password.push_back(static_cast<char>(0xf0 | (c >> 18)));
      password.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
      password.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      password.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return true;
}

}  // namespace

EvExternal::EvExternal(int) {}

int EvExternal::decryptAndPrepForStorage(const MessageInfo* context, const char* data, unsigned long length,
                                         int mode, std::string& text, void*, unsigned long* size, char* output) {
  const bool room = output != nullptr && size != nullptr && *size > 0;
  // Done before any check can return, so that a caller who reads the buffer after a failure finds
  // an empty string and not old bytes.
  if (room) output[0] = '\0';
  if (mode == kModePassword && !room) {
    text = "no room for the password";
    return 0;
  }
  if (mode != kModePassword && mode != kModeUserName) {
    text = "unknown mode";
    return 0;
  }
  WipedText clear;
  // An empty element needs no session: clear stays empty, so a user name comes back empty and a
  // password ends at the empty case below.
  if (length > 0) {
    const CBaseSecureSocket* session = context != nullptr ? context->secureSocket : nullptr;
    if (session == nullptr || !session->open(data, length, clear.text)) {
      text = "the secret was not sealed on this session";
      return 0;
    }
  }
  if (mode == kModeUserName) {
    text = clear.text;
    return 1;
  }
  // The transfer form starts with the top byte of its count, 0; a clear
  // password never holds a NUL.
  const bool transferForm = !clear.text.empty() && clear.text[0] == '\0';
  WipedText decoded;
  if (transferForm) {
    // Room reserved before decoding (the decoded form is never longer), so
    // that no clear byte is left in a buffer the string gives up as it grows.
    decoded.text.reserve(clear.text.size());
    if (!decodeTransferForm(clear.text, decoded.text)) {
      text = "the password is not in its transfer form";
      return 0;
    }
  }
  // A reference, not a copy: another string with the clear password would need wiping too.
  const std::string& password = transferForm ? decoded.text : clear.text;
  // Also reached by a transfer form whose count is 0. The output already holds its NUL from the
  // start of the method, so only the length is left to set.
  if (password.empty()) {
    *size = 0;
    return 1;
  }
  // *size goes in as the room in the output and comes back as the sealed length. On failure the
  // output is emptied again, whatever was left in it.
  if (!KVPassword().encrypt(password, output, size)) {
    text = "the password could not be prepared for storage";
    output[0] = '\0';
    return 0;
  }
  return 1;
}

int EvExternal::getClientNetHostName(int clientId, std::string& name, void*, void*) {
  // Emptied first, so that a failed read cannot leave an earlier client's name behind. The first
  // row is touched only under kOk, because a missing row has a code of its own.
  name.clear();
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT net_hostname FROM APP_Client WHERE id = ?1", {int64_t{clientId}});
  if (r.code == mm::db::kOk) name = mm::db::asText(r.rows[0][0]);
  return r.code;
}

int EvExternal::getTidorcMangledName(int clientId, std::string& name) {
  KVClient client(clientId);
  return client.getNetworkHostnameMangled(name, nullptr);
}

int EvExternal::isAutoRefreshSet() {
  KVPlatformInfo info;
  unsigned long value = 0;
  // The result is 1 or 0 whatever the stored number is: a 5 gives 1. The value counts only when
  // getNumber succeeded.
  return info.getNumber("MediaManager", "nAutoRefreshConsole", &value) && value != 0 ? 1 : 0;
}

int EvExternal::getMountPathName(int mountPathId, std::string& name) {
  name.clear();
  const auto result = mm::db::execSql(mm::db::DbFile::Main,
                                      "SELECT MountPathName FROM MMS2getMountPathNameGUIView WHERE MountPathId = :id",
                                      {static_cast<int64_t>(mountPathId)});
  if (result.code == mm::db::kOk) name = mm::db::asText(result.rows[0][0]);
  return result.code;
}

int EvExternal::getSpareGroupName(int spareGroupId, char* name, unsigned long size) {
  const auto result = mm::db::execSql(mm::db::DbFile::Main,
                                      "SELECT SpareGroupName FROM MMSpareGroup WHERE SpareGroupId = ?1",
                                      {int64_t{spareGroupId}});
  // The copy runs after a failed read too, with an empty text, so the caller's buffer is
  // overwritten on both paths. The other getters that fill a char buffer do the same.
  mm::log::copyTextCut(result.code == mm::db::kOk ? mm::db::asText(result.rows[0][0]) : std::string(), name, size);
  return result.code;
}

int EvExternal::getArchiveGroupName(int policyId, char* name, int*, DBtran*) {
  const auto result =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM archGroup WHERE id = ?1", {int64_t{policyId}});
  mm::log::copyTextCut(result.code == mm::db::kOk ? mm::db::asText(result.rows[0][0]) : std::string(), name,
                       kPolicyNameSize);
  return result.code;
}

int EvExternal::getArchGroupCopyName(int copyId, char* name, int*, DBtran*) {
  const auto result =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM archGroupCopy WHERE id = ?1", {int64_t{copyId}});
  mm::log::copyTextCut(result.code == mm::db::kOk ? mm::db::asText(result.rows[0][0]) : std::string(), name,
                       kPolicyNameSize);
  return result.code;
}

int EvExternal::getUserLogin(int userId, char* buffer, int*, DBtran*) {
  const auto result =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = ?1", {int64_t{userId}});
  mm::log::copyTextCut(result.code == mm::db::kOk ? mm::db::asText(result.rows[0][0]) : std::string(), buffer, 1024);
  return result.code;
}

int EvExternal::getClientName(int clientId, std::string& name, void*, void*) {
  name.clear();
  const auto result =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM APP_Client WHERE id = ?1", {int64_t{clientId}});
  if (result.code == mm::db::kOk) name = mm::db::asText(result.rows[0][0]);
  return result.code;
}

int EvExternal::getArchiveGroupAndCopyNameByCopyId(int copyId, std::string& policyName, std::string& copyName, void*,
                                                   void*) {
  policyName.clear();
  copyName.clear();
  // With the inner join, a copy whose policy row is missing gives no row at all, so the two names
  // are filled together or both stay empty.
  const auto result = mm::db::execSql(mm::db::DbFile::Main,
                                      "SELECT G.name, C.name FROM archGroupCopy C"
                                      " JOIN archGroup G ON G.id = C.archGroupId WHERE C.id = ?1",
                                      {int64_t{copyId}});
  if (result.code == mm::db::kOk) {
    policyName = mm::db::asText(result.rows[0][0]);
    copyName = mm::db::asText(result.rows[0][1]);
  }
  return result.code;
}

namespace {

// The way of ExecMoveDir, for a call made for PURPOSE (empty: none).
int runMoveDir(int osId, const mm::effects::Command& command, int clientId, const char* purpose) {
  const char* tag = "EvExternal::ExecMoveDir";
  const std::vector<std::string>& argv = command.argv();
  const auto op = std::find(argv.begin(), argv.end(), std::string("-op"));
  // An "-op" that is the last word names nothing, and the test for op + 1 keeps the read inside
  // the vector. For "-op", "overwriteicl" the operation is "overwriteicl"; an empty word after
  // "-op" still counts as named.
  const bool named = op != argv.end() && op + 1 != argv.end();
  const std::string operation = named ? *(op + 1) : "";
  // Read before the refusal check, so that the record of a refused call can carry the client's
  // name too. A failed read leaves the target empty here and stops the call only further down.
  const auto client =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM APP_Client WHERE id = ?1", {int64_t{clientId}});
  const std::string target = client.code == mm::db::kOk ? mm::db::asText(client.rows[0][0]) : "";
  mm::effects::Origin origin{mm::effects::Family::MoveDir, operation, target, ""};
  origin.purpose = purpose;

  // A refused command is recorded as refused and never asked.
  if (command.refused()) {
    mm::effects::run(origin, command);
    return -1;
  }
  if (!named) {
    EvDebug(tag).Error(tag, "The directory move tool was given no operation (-op); not run on client [%d].",
                       clientId);
    return -1;
  }
  if (client.code != mm::db::kOk) {
    EvDebug(tag).Error(tag, "No client [%d] to run the directory move tool on.", clientId);
    return -1;
  }
  // With osId 2 the list is "os=2", then the command's words in their order, then the secret input
  // if there is one. Nothing may be appended after the secret, since the tool finds it by its
  // place behind the last option.
  std::vector<std::string> arguments{"os=" + std::to_string(osId)};
  arguments.insert(arguments.end(), argv.begin(), argv.end());
  // The tool reads a password as the word after its option: the command's
  // secret input travels last, masked in the record.
  if (!command.input().empty()) arguments.push_back(command.input());
  // The secrets go along with the arguments because the password has just become an ordinary word
  // among them; they tell the request what to mask.
  const mm::effects::Answer answer = mm::effects::request(origin, arguments, command.secrets());
  if (answer.undelivered) return 0;
  // When the tool was not reached the code is no answer of its own, so -1 is given, as for the
  // checks above.
  return answer.reached() ? answer.code : -1;
}

}  // namespace

int EvExternal::ExecMoveDir(int osId, const mm::effects::Command& command, bool, int clientId, DBtran* /*tran*/) {
  return runMoveDir(osId, command, clientId, "");
}

void EvExternal::overwriteIndexCacheLocation(int osId, int clientId) {
  mm::effects::Command command("MoveDir");
  command.option("-op").option("overwriteicl");
  // Takes the same path as ExecMoveDir, which passes an empty purpose. The result is dropped, so a
  // caller cannot tell from here whether the tool ran.
  runMoveDir(osId, command, clientId, mm::effects::kPurposeIndexCacheLocation);
}

int EvExternal::notifyTidorcSetNetworkRetryInterval(int clientId, int retry, int frequency, int count) {
  const auto client =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM APP_Client WHERE id = ?1", {int64_t{clientId}});
  // A name that cannot be read is no reason to notify another target.
  if (client.code != mm::db::kOk && client.code != mm::db::kNoData) return -1;
  // A client without a row is still notified, under its id: client 17 gives the target "17".
  const std::string target = client.code == mm::db::kOk ? mm::db::asText(client.rows[0][0]) : std::to_string(clientId);
  // Only informs: whatever became of the notice is logged by platform/effects.
  mm::effects::notify(
      mm::effects::Origin{mm::effects::Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", target, ""},
      {"retry=" + std::to_string(retry), "frequency=" + std::to_string(frequency), "count=" + std::to_string(count)});
  return 0;
}

int EvExternal::sendAutoRefreshUpdateGUM(int entityId, KvEntities::EntityType type, unsigned int session,
                                         const std::vector<int>* mediaAgents) {
  // The values are told apart by position only: entity 12 of type 3 in session 7 with the media
  // agents 4 and 9 gives "12", "3", "7", "4", "9". A null list and an empty one give the same
  // three words.
  std::vector<std::string> arguments{std::to_string(entityId), std::to_string(static_cast<int>(type)),
                                     std::to_string(session)};
  if (mediaAgents != nullptr) {
    for (int id : *mediaAgents) arguments.push_back(std::to_string(id));
  }
  // Only informs: whatever became of the notice is logged by platform/effects.
  mm::effects::notify(
      mm::effects::Origin{mm::effects::Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", ""}, arguments);
  return 0;
}

int EvExternal::getMAsforLibrary(int libraryId, std::vector<int>& mediaAgents) {
  mediaAgents.clear();
  // DISTINCT keeps a client that has several rows for the library from being listed twice.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT DISTINCT ClientId FROM MMLibraryMediaAgents WHERE LibraryId = ?1 ORDER BY ClientId",
                                 {int64_t{libraryId}});
  // Past this check kOk is returned whatever r.code holds, so a library without media agents is a
  // success with an empty list.
  if (!r.ok()) return r.code;
  for (const auto& row : r.rows) mediaAgents.push_back(static_cast<int>(mm::db::asInt(row[0])));
  return mm::db::kOk;
}

namespace {

// Seals the clear passwords of MESSAGE and of every message below it; false
// when one does not seal.
bool sealPasswords(VLMessageBase& message) {
  const mm::msg::MsgClass* cls = message.messageClass();
  // Password fields are found through the class's field list, so a message without a class, or an
  // untyped one, is passed over and counts as success.
  if (cls == nullptr || message.untyped()) return true;
  for (const mm::msg::MsgField& f : cls->fields) {
    if (!message.isSet(f.number)) continue;
    if (f.type == mm::msg::FieldType::Password) {
      const std::string* text = message.findPassword(f.number);
      // The sealed() test lets a request pass through here twice: without it, a sealed password
      // would be taken for clear text and sealed again.
      if (text == nullptr || text->empty() || pstring(text).sealed()) continue;
      // The room grows with the password: ten clear bytes get 276. If encrypt still fails, the
      // whole call fails and no cut value is stored.
      std::vector<char> sealed(2 * text->size() + 256);
      unsigned long size = sealed.size();
      KVPassword password;
      if (!password.encrypt(*text, sealed.data(), &size)) return false;
      // By now size is the length of the sealed form, so the unused tail of the buffer stays out
      // of the field.
      if (message.setPassword(f.number, std::string(sealed.data(), size)) != 0) return false;
    } else if (f.type == mm::msg::FieldType::Object) {
      // A failure below ends the walk at once, and fields sealed before it stay sealed in the
      // message.
      if (VLMessageBase* inner = message.object(f.number); inner && !sealPasswords(*inner)) return false;
    } else if (f.type == mm::msg::FieldType::ObjectList) {
      // The items are sealed in place, each with its own nested messages; a null list is passed
      // over.
      if (MessageList* items = message.list(f.number))
        for (size_t i = 0; i < items->size(); ++i)
          if (!sealPasswords(items->at(i))) return false;
    }
  }
  return true;
}

}  // namespace

int EvExternal::preProcessXMLStringForPassword(const MessageInfo*, VLMessageBase& message, std::string& text) {
  if (message.unserialize(text) != 0) return -1;
  if (!sealPasswords(message)) return -1;
  std::string sealed;
  if (message.serialize(sealed) != 0) return -1;
  // Swapped in only after every step has succeeded, so each -1 above leaves the text as it came.
  // The message gives no such promise: after a failure it may hold the request with only some
  // passwords sealed.
  text.swap(sealed);
  return 0;
}
