// Global parameters read from OxGlobalParam (KVGlobalParam.h).
#include "platform/hostinfo/KVGlobalParam.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Looks up one named row of OxGlobalParam and gives its value as text or as an int. The int form
// calls the text form first, passes its failure codes on unchanged, and only then parses, so VALUE
// is written as the last step of a successful call.
int KVGlobalParam::get(const char* name, std::string& value, DBtran* /*tran*/) {
  if (name == nullptr) return kNotFound;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT Value FROM OxGlobalParam WHERE Name = :name",
                                 {std::string(name)});
  // kNoData is let through here because it means an absent parameter, which is answered below
  // without a log line.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    EvDebug().Error("KVGlobalParam::get", "The global parameter [%s] cannot be read: %s", name, r.error.c_str());
    return r.code;
  }
  if (r.rows.empty()) return kNotFound;
  value = mm::db::asText(r.rows[0][0]);
  return 0;
}

int KVGlobalParam::get(const char* name, int& value, DBtran* tran) {
  std::string text;
  if (const int code = get(name, text, tran); code != 0) return code;
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an older ERANGE would otherwise
  // reject a good value.
  errno = 0;
  const long long n = std::strtoll(begin, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing blanks are accepted: "42 " gives 42, while "42x" and 2147483648 give kNotANumber.
  if (end == begin || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) return kNotANumber;
  value = static_cast<int>(n);
  return 0;
}
