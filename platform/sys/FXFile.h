// FXFile: files that the library writes for a moment and removes again,
// and whether a file exists.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <string>

class FXFile {
 public:
  // Creates the new file FOLDER/NAME holding CONTENT, mode 0600, and sets
  // PATH to it.  A name that exists (a file, a link, anything) is never
  // opened: the next of NAME-1, NAME-2, ... up to NAME-99 that does not
  // exist is taken instead.  Returns 0, or the system error number (nothing
  // is left behind).
  static int CreateNewFile(const std::string& folder, const std::string& name, const std::string& content,
                           std::string& path);
  // Removes the file PATH; 0, or the system error number.
  static int RemoveFile(const std::string& path);
  // True when PATH names an existing regular file (a link is followed).
  static bool DoesFileExist(const std::string& path);
};
