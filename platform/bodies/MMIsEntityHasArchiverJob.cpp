// Native body of the procedure MMIsEntityHasArchiverJob: whether the clients
// and subclients that a request document names have jobs of archiver agents
// or jobs on endpoint clients.  Jobs are rows of JMJobInfo; the application
// a job runs for comes from its JMAdminJobInfoTable row (appID), its client
// from that application (APP_Application).
#include <cstdint>
#include <set>
#include <string>

#include "platform/bodies/RequestDocument.h"

namespace {

// The jobs of the named entities, ?1 the client ids and ?2 the subclient ids
// (JSON arrays), counted in one row: those of archiver agents (application
// types 52, 54 and 56: the file, mailbox and compliance archivers), the
// reserved 0, and those of endpoint clients.
constexpr const char* kCountJobs =
    "SELECT "
    "COUNT(CASE WHEN a.appTypeId IN (52, 54, 56) THEN 1 END), "
    "0, "
    "COUNT(CASE WHEN EXISTS (SELECT 1 FROM App_BrinkDriveAssociation b WHERE b.clientId = a.clientId) "
    "THEN 1 END) "
    "FROM JMJobInfo j "
    "JOIN JMAdminJobInfoTable ad ON ad.jobId = j.jobId AND ad.domionId = j.domionId "
    "JOIN APP_Application a ON a.id = ad.appID "
    "WHERE a.clientId IN (SELECT value FROM json_each(?1)) OR a.id IN (SELECT value FROM json_each(?2))";

// The clients and subclients a document names.  An element with a
// subclientId above 0 names that subclient (its clientId only says whose it
// is); any other element with a clientId above 0 names that client, and one
// with a clientName and no client id the client of that name.
struct Entities {
  std::set<int64_t> clients;
  std::set<int64_t> subclients;
};

int collect(mm::db::NativeCall& call, pugi::xml_node element, Entities& found) {
  const long long client = element.attribute("clientId").as_llong(0);
  const long long subclient = element.attribute("subclientId").as_llong(0);
  const char* name = element.attribute("clientName").value();
  if (subclient > 0) {
    found.subclients.insert(subclient);
  } else if (client > 0) {
    found.clients.insert(client);
  } else if (client == 0 && name[0] != '\0') {
    mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "SELECT id FROM APP_Client WHERE name = ?1",
                                          {std::string(name)});
    if (!r.ok()) return mm::db::failedWith(call, r);
    for (const mm::db::SqlRow& row : r.rows) found.clients.insert(mm::db::asInt(row[0]));
  }
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const int code = collect(call, child, found);
    if (code != mm::db::kOk) return code;
  }
  return mm::db::kOk;
}

// A JSON array of the ids, bound as one text and read with json_each.
std::string idArray(const std::set<int64_t>& ids) {
  std::string text = "[";
  for (int64_t id : ids) text += (text.size() > 1 ? "," : "") + std::to_string(id);
  return text + "]";
}

}  // namespace

// Exactly one row: the number of the named entities' jobs of archiver
// agents, 0 (the reserved answer), and the number of their jobs on endpoint
// clients (clients with an endpoint drive association).  A job of a named
// client's subclient counts once.  A document that does not parse is
// refused: no row.
MM_NATIVE_READ_BODY(MMIsEntityHasArchiverJob) {
  pugi::xml_document doc;
  pugi::xml_node root = mm::bodies::parseInputDocument(call, 0, "MMIsEntityHasArchiverJob", doc);
  if (!root) return mm::bodies::kRefusedDocument;
  Entities found;
  const int code = collect(call, root, found);
  if (code != mm::db::kOk) return code;
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kCountJobs,
                                        {idArray(found.clients), idArray(found.subclients)});
  if (!r.ok()) return mm::db::failedWith(call, r);
  call.rows.push_back(r.rows.at(0));
  return mm::db::kOk;
}
