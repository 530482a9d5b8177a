// A native body that writes two MMConfigs rows named after its first input
// and then returns its second input as its result code, with the number of
// such rows it sees as its one row: what is kept or undone shows how the
// layer wraps a native body.
#include <string>

#include "procs/native/TestBodies.h"

MM_NATIVE_BODY(TestNativeWrite) {
  const std::string prefix = "native-" + mm::db::asText(call.inputs.at(0)) + "-";
  for (const char* suffix : {"a", "b"}) {
    mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO MMConfigs (name) VALUES (?1)",
                                          {prefix + suffix});
    if (!r.ok()) {
      call.error = r.error;
      return r.code;
    }
  }
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "SELECT COUNT(*) FROM MMConfigs WHERE name LIKE ?1",
                                        {prefix + "%"});
  if (!r.ok()) {
    call.error = r.error;
    return r.code;
  }
  call.rows.push_back({r.rows[0][0]});
  const int code = static_cast<int>(mm::db::asInt(call.inputs.at(1)));
  if (code != 0 && code != 100) call.error = "asked to fail with " + std::to_string(code);
  return code;
}
