// The platform file's records as a test reads them, oldest first: audit
// records, alerts and recorded outside calls as short texts to compare with
// a list of expected lines, and the answers the outside world gives.
//
// Thread-safety: read and write on the calling thread's connections.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/effects/Family.h"
#include "support/TestDb.h"

namespace mm::test {

// "operation entityType/entityId message[argument,...] ...", ids in
// hexadecimal: "5400006a 9/1 550000bf[Tape library one] 55000638[70]".
std::vector<std::string> auditTexts(TestDb& db);
// The same without the entity, each argument with its kind, for records
// whose argument types matter: "54000027 550000b8[11:NAME,5:0,6:1]".
std::vector<std::string> auditTextsWithKinds(TestDb& db);
// "alertId/condition/whom: message".
std::vector<std::string> alertTexts(TestDb& db);
// "family operation target" of each recorded call.
std::vector<std::string> callTexts(TestDb& db);
// "family operation target: result" ("answered", "not reachable", ...).
std::vector<std::string> callResults(TestDb& db);
// "family operation target: arguments", the arguments as a JSON array.
std::vector<std::string> callTextsWithArguments(TestDb& db);
// The same two lists of the calls that went out: a call refused before it
// was made (one a stopped request no longer makes, say) is left out.
std::vector<std::string> madeCallTexts(TestDb& db);
std::vector<std::string> madeCallTextsWithArguments(TestDb& db);
// The argument vector of each recorded call (a JSON array of texts); MADE:
// of the calls that went out only.
std::vector<nlohmann::json> callArguments(TestDb& db, bool made = false);

// Makes every record of kind WHAT ("audit record", "alert", "event") that a
// commit holds impossible to write with its change (a trigger on the main
// file's pending records): the commit fails and its change is rolled back.
void refuseRecords(TestDb& db, const std::string& what);

// Makes platform/effects answer calls of FAMILY and OPERATION on TARGET (""
// for every target without an answer of its own) with CODE and OUTPUT;
// a failure to configure it fails the test.
void answer(mm::effects::Family family, const std::string& operation, const std::string& target, int code,
            const std::string& output = "");

}  // namespace mm::test
