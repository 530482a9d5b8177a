// mmhost init: creates the database files, or finds ours already there,
// and stores the host settings given on the command line.  A file that is
// neither missing, empty nor ours is never touched.
#include <string>

#include "host/Commands.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"

namespace mm::host {
namespace {

bool fresh(mm::db::FileState s) { return s == mm::db::FileState::Missing || s == mm::db::FileState::Empty; }

}  // namespace

int runInit(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string mainFile = options.db;
  const std::string platformFile = options.db + ".platform";
  std::string whyMain, whyPlatform;
  const mm::db::FileState mainState = mm::db::databaseFileState(mainFile, mm::db::DbFile::Main, &whyMain);
  const mm::db::FileState platformState =
      mm::db::databaseFileState(platformFile, mm::db::DbFile::Platform, &whyPlatform);

  if (mainState == mm::db::FileState::Foreign) {
    err << "mmhost: refusing to overwrite " << mainFile << ": it " << whyMain << "\n";
    return kExitFailed;
  }
  if (platformState == mm::db::FileState::Foreign) {
    err << "mmhost: refusing to overwrite " << platformFile << ": it " << whyPlatform << "\n";
    return kExitFailed;
  }
  const bool ours = mainState == mm::db::FileState::Ours && platformState == mm::db::FileState::Ours;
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

  out << (ours ? "database " + mainFile + " already holds the schema; it is kept"
               : "created database " + mainFile + " and " + platformFile)
      << "\n";
  for (const auto& [name, value] : options.settings) out << "host setting " << name << " = " << value << "\n";
  return kExitDone;
}

}  // namespace mm::host
