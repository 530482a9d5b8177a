// mmhost init: creates the database files, or finds ours already there and
// keeps them, bringing a database of an earlier schema forward (as every
// open does), and stores the host settings given on the command line.  A
// file that is neither missing, empty nor ours, of a newer schema than this
// build knows, or one the process may not write, is never touched, and
// nothing is left beside it.
#include <string>
#include <tuple>

#include "host/Commands.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/SchemaVersion.h"

namespace mm::host {
namespace {

bool fresh(mm::db::FileState s) { return s == mm::db::FileState::Missing || s == mm::db::FileState::Empty; }
bool ofOurs(mm::db::FileState s) { return s == mm::db::FileState::Ours || s == mm::db::FileState::Older; }

}  // namespace

int runInit(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string mainFile = options.db;
  const std::string platformFile = options.db + ".platform";
  std::string whyMain, whyPlatform;
  const mm::db::FileState mainState = mm::db::databaseFileState(mainFile, mm::db::DbFile::Main, &whyMain);
  const mm::db::FileState platformState =
      mm::db::databaseFileState(platformFile, mm::db::DbFile::Platform, &whyPlatform);

  for (const auto& [file, state, why] : {std::tuple{mainFile, mainState, whyMain},
                                         std::tuple{platformFile, platformState, whyPlatform}}) {
    if (state == mm::db::FileState::Foreign || state == mm::db::FileState::Newer ||
        state == mm::db::FileState::ReadOnly) {
      err << "mmhost: refusing to " << (state == mm::db::FileState::Foreign ? "overwrite " : "change ") << file
          << ": it " << why << "\n";
      return kExitFailed;
    }
  }
  const bool ours = ofOurs(mainState) && ofOurs(platformState);
  const bool older = mainState == mm::db::FileState::Older || platformState == mm::db::FileState::Older;
  if (!ours && !(fresh(mainState) && fresh(platformState))) {
    // One file is ours and the other missing or empty: a half database,
    // which a new schema would not complete.
    err << "mmhost: refusing to change " << mainFile << ": only one of it and " << platformFile
        << " holds the schema\n";
    return kExitFailed;
  }

  std::string error;
  if (!ours && mm::db::installSchema(mainFile, &error) != 0) {
    err << "mmhost: cannot create the schema: " << error << "\n";
    return kExitFailed;
  }
  if (mm::db::openDatabase(mainFile, &error) != 0) {
    err << "mmhost: cannot open " << mainFile << ": " << error << "\n";
    return kExitFailed;
  }
  int status = kExitDone;
  for (const auto& [name, value] : options.settings) {
    if (mm::db::setHostSetting(name, value) != 0) {
      err << "mmhost: cannot store host setting " << name << "\n";
      status = kExitFailed;
      break;
    }
  }
  mm::db::closeDatabase();
  if (status != kExitDone) return status;

  if (!ours) {
    out << "created database " << mainFile << " and " << platformFile << "\n";
  } else if (older) {
    out << "database " << mainFile << " holds an earlier schema of ours; it is kept and brought to schema version "
        << mm::db::kSchemaVersion << "\n";
  } else {
    out << "database " << mainFile << " already holds the schema; it is kept\n";
  }
  for (const auto& [name, value] : options.settings) out << "host setting " << name << " = " << value << "\n";
  return kExitDone;
}

}  // namespace mm::host
