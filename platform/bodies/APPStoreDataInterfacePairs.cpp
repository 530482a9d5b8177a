// Native body of the procedure APPStoreDataInterfacePairs: stores the data
// interface pairs of an App::CreateOrUpdateDataInterfacePairsReq as pipelines
// between two clients (archPipeline) and returns each stored pair with the
// names of its clients.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bodies/RequestDocument.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlValue;

// One side of a pair, its client found by id, or by name when the id is 0.
struct Side {
  int64_t clientId = 0;
  std::string clientName;
  std::string interfaceName;
};

// 0 with SIDE filled, 100 when the side names no existing client, or an error.
int readSide(mm::db::NativeCall& call, const VLMessageBase* dataInterface, Side& side) {
  if (dataInterface == nullptr) return mm::db::kNoData;
  const VLMessageBase* client = dataInterface->findObject(6);
  const int64_t id = client ? client->getInt(0) : 0;
  const std::string name = client ? client->getText(1) : std::string();
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main,
                                        "SELECT id, name FROM APP_Client "
                                        "WHERE (?1 <> 0 AND id = ?1) OR (?1 = 0 AND name = ?2 AND ?2 <> '') "
                                        "ORDER BY id LIMIT 1",
                                        {id, name});
  if (!r.ok()) call.error = r.error;
  if (r.code != mm::db::kOk) return r.code;
  side.clientId = mm::db::asInt(r.rows[0][0]);
  side.clientName = mm::db::asText(r.rows[0][1]);
  side.interfaceName = dataInterface->getText(7);
  return mm::db::kOk;
}

// A pipeline is the same when its two clients and two interfaces are (the
// interfaces compare without regard to case); it then takes the new status.
int storePair(mm::db::NativeCall& call, const Side& source, const Side& destination, int64_t active) {
  const std::vector<SqlValue> pair = {source.clientId, destination.clientId, source.interfaceName,
                                      destination.interfaceName, active};
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main,
                                        "UPDATE archPipeline SET status = ?5 "
                                        "WHERE srcClientId = ?1 AND destClientId = ?2 AND srcInterface = ?3 "
                                        "AND destInterface = ?4 AND srcClientGroupId = 0 AND destClientGroupId = 0",
                                        pair);
  if (r.code == mm::db::kNoData) {
    r = mm::db::execSql(mm::db::DbFile::Main,
                        "INSERT INTO archPipeline (srcClientId, destClientId, srcInterface, destInterface, status) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)",
                        pair);
  }
  if (!r.ok()) return mm::db::failedWith(call, r);
  return mm::db::kOk;
}

}  // namespace

// One row per stored pair, in request order.  A pair one of whose sides names
// no existing client is not stored and gives no row.  A request that does not
// parse is refused: no row and nothing stored.
MM_NATIVE_BODY(APPStoreDataInterfacePairs) {
  App::CreateOrUpdateDataInterfacePairsReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0) {
    call.error = "APPStoreDataInterfacePairs: the request is no readable App_CreateOrUpdateDataInterfacePairsReq";
    return mm::bodies::kRefusedDocument;
  }
  const MessageList* pairs = request.findList(1);
  if (pairs == nullptr) return mm::db::kOk;
  for (const VLMessageBase& pair : *pairs) {
    Side source, destination;
    int code = readSide(call, pair.findObject(1), source);
    if (code == mm::db::kOk) code = readSide(call, pair.findObject(2), destination);
    if (code == mm::db::kNoData) continue;
    if (code != mm::db::kOk) return code;
    const int64_t active = pair.getInt(3);
    code = storePair(call, source, destination, active);
    if (code != mm::db::kOk) return code;
    call.rows.push_back({source.clientId, source.clientName, source.interfaceName, destination.clientId,
                         destination.clientName, destination.interfaceName, active});
  }
  return mm::db::kOk;
}
