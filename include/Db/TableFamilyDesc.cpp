// Texts derived from a family's description, and the look-up of a table
// family by name.
#include "Db/TableFamilyDesc.h"

#include "platform/db/ColumnCodec.h"

namespace mm::db {
namespace {

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

std::string joined(const char* const* names, int count, const char* separator,
                   bool quote) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    if (k > 0) out += separator;
    out += quote ? quoted(names[k]) : std::string(names[k]);
  }
  return out;
}

std::string schemaToken(const ColumnBinding& column) {
  std::string token(1, column.letter);
  if (column.width > 0) token += std::to_string(column.width);
  return token + "|";
}

bool isText(char letter) { return letter == 's' || letter == 'u'; }

// The identity column is SQLite's rowid alias, so a row inserted without
// it gets the next number; a key that is not the identity column stays
// unique beside it.  Every other integer column defaults to 0 (and may still
// be NULL), so a row written without it reads 0, as flag tests expect.
std::string tableDdl(const TableFamilyDesc& family) {
  const std::string identity = family.identity;
  std::string ddl = "CREATE TABLE " + quoted(family.objectName) + " (";
  for (int k = 0; k < family.columnCount; ++k) {
    const ColumnBinding& column = family.columns[k];
    if (k > 0) ddl += ", ";
    const std::string type = codecFor(column.letter)->sqlType;
    ddl += quoted(column.name) + " " + type;
    if (!identity.empty() && identity == column.name) {
      ddl += " PRIMARY KEY AUTOINCREMENT";
    } else if (isText(column.letter)) {
      ddl += " COLLATE NOCASE";
    } else if (type == "INTEGER") {
      ddl += " DEFAULT 0";
    }
  }
  const bool keyIsIdentity = family.keyCount == 1 && identity == family.keys[0];
  if (family.keyCount > 0 && !keyIsIdentity) {
    ddl += identity.empty() ? ", PRIMARY KEY (" : ", UNIQUE (";
    ddl += joined(family.keys, family.keyCount, ", ", true) + ")";
  }
  return ddl + ")";
}

}  // namespace

FamilyTexts::FamilyTexts(const TableFamilyDesc& family)
    : plan(family.columns, static_cast<std::size_t>(family.columnCount)) {
  for (int k = 0; k < family.columnCount; ++k) {
    if (k > 0) columnList += ", ";
    columnList += family.columns[k].name;
    structSchema += schemaToken(family.columns[k]);
  }
  if (family.keyCount > 0) {
    orderBy = joined(family.keys, family.keyCount, ", ", false);
  } else {
    orderBy = family.identity;
  }
  const char* kindWord = family.kind == 2 ? "Procedure " : family.kind == 3 ? "Cursor " : "Table ";
  displayName = std::string(kindWord) + family.className;
  if (family.kind == 1) ddl = tableDdl(family);
}

int identityColumnIndex(const TableFamilyDesc& family) {
  const std::string identity = family.identity;
  if (identity.empty()) return -1;
  for (int k = 0; k < family.columnCount; ++k) {
    if (identity == family.columns[k].name) return k;
  }
  return -1;
}

const TableFamilyDesc* findTableFamily(const std::string& name) {
  for (const TableFamilyDesc* family : tableFamilies()) {
    if (name == family->className) return family;
  }
  return nullptr;
}

}  // namespace mm::db
