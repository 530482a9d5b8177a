// The file system agent types (isFileSystemAppType.h).
#include "platform/clients/isFileSystemAppType.h"

namespace {
constexpr int kWindowsFileSystem = 33;
constexpr int kUnixFileSystem = 29;
}  // namespace

bool isFileSystemAppType(int appType) { return appType == kWindowsFileSystem || appType == kUnixFileSystem; }
