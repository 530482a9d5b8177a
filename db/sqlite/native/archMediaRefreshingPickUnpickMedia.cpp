// Native body of the procedure archMediaRefreshingPickUnpickMedia: picks
// (?1 = 1) or unpicks (?1 = 2) the media of the list ?2 ("12,345") for
// refreshing.  A picked medium has a row in MMMediaRefreshing (picking it
// again keeps its first pick); unpicking deletes the row, so unpick undoes
// pick.
//
// The answer starts with exactly one status row (o_bucketId 0) whose
// o_reason is
//   -1  the list is not ids joined by "," (digits and commas only),
//   -2  the operation is neither 1 nor 2,
//   -3  a listed medium does not exist
// (each refusal changes nothing), else the number of dependent-media rows
// that follow it (0: none).  A dependent pair is a listed medium and another
// medium holding chunks of one of its jobs (MMMediaArchFiles: the same job
// id in the same domain); its row has the bucket of the listed medium (its
// place in the list, from 1, a medium listed twice counting once), both
// media with their barcodes, and reason 1 (they share a job).  Rows follow
// the list order, then the required media's id order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/sqlite/native/ListInputs.h"
#include "platform/db/NativeBody.h"

namespace {

using mm::db::SqlValue;

constexpr int kPick = 1;
constexpr int kUnpick = 2;
constexpr int64_t kBadList = -1;
constexpr int64_t kBadOperation = -2;
constexpr int64_t kUnknownMedium = -3;
constexpr int64_t kSharesAJob = 1;

}  // namespace

MM_NATIVE_BODY(archMediaRefreshingPickUnpickMedia) {
  using mm::db::execSql;
  using mm::db::lists::placeholders;
  auto status = [&call](int64_t reason) {
    call.rows.insert(call.rows.begin(), {int64_t{0}, int64_t{0}, std::string(), int64_t{0}, std::string(), reason});
    return mm::db::kOk;
  };

  std::vector<int64_t> listed;
  if (!mm::db::lists::parseIdList(mm::db::asText(call.inputs.at(1)), listed)) return status(kBadList);
  const int64_t operation = mm::db::asInt(call.inputs.at(0));
  if (operation != kPick && operation != kUnpick) return status(kBadOperation);

  const std::vector<int64_t> media = mm::db::lists::uniqueInOrder(listed);
  std::vector<SqlValue> ids(media.begin(), media.end());
  const std::string in = "(" + placeholders(1, media.size()) + ")";

  mm::db::SqlResult barcodes =
      execSql(mm::db::DbFile::Main, "SELECT MediaId, BarCode FROM MMMedia WHERE MediaId IN " + in, ids);
  if (!barcodes.ok()) return mm::db::failedWith(call, barcodes);
  std::map<int64_t, std::string> barcodeOf;
  for (const mm::db::SqlRow& row : barcodes.rows) barcodeOf[mm::db::asInt(row[0])] = mm::db::asText(row[1]);
  if (barcodeOf.size() != media.size()) return status(kUnknownMedium);

  mm::db::SqlResult pairs =
      execSql(mm::db::DbFile::Main,
              "SELECT DISTINCT s.MediaId, r.MediaId, m.BarCode FROM MMMediaArchFiles s "
              "JOIN MMMediaArchFiles r ON r.JobId = s.JobId AND r.DomionId = s.DomionId AND r.MediaId <> s.MediaId "
              "JOIN MMMedia m ON m.MediaId = r.MediaId "
              "WHERE s.MediaId IN " +
                  in + " ORDER BY s.MediaId, r.MediaId",
              ids);
  if (!pairs.ok()) return mm::db::failedWith(call, pairs);

  mm::db::SqlResult write =
      operation == kPick
          ? execSql(mm::db::DbFile::Main,
                    "INSERT OR IGNORE INTO MMMediaRefreshing (MediaId, PickedTime) "
                    "SELECT MediaId, CAST(strftime('%s', 'now') AS INTEGER) FROM MMMedia WHERE MediaId IN " +
                        in,
                    ids)
          : execSql(mm::db::DbFile::Main, "DELETE FROM MMMediaRefreshing WHERE MediaId IN " + in, ids);
  if (!write.ok()) return mm::db::failedWith(call, write);

  for (size_t bucket = 0; bucket < media.size(); ++bucket) {
    const int64_t source = media[bucket];
    for (const mm::db::SqlRow& pair : pairs.rows) {
      if (mm::db::asInt(pair[0]) != source) continue;
      call.rows.push_back({static_cast<int64_t>(bucket + 1), source, barcodeOf[source], mm::db::asInt(pair[1]),
                           mm::db::asText(pair[2]), kSharesAJob});
    }
  }
  return status(static_cast<int64_t>(call.rows.size()));
}
