// Reads and writes of a database file by the host tests, each on a
// connection of its own (as another program would open the file): what a
// request left, and rows a test sets up around it.
//
// Thread-safety: plain functions; each opens and closes its own connection.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mm::test::host {

// The whole content of PATH ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);

// The first column of each row SQL gives on FILE, as text (NULL as "").
std::vector<std::string> column(const std::string& file, const std::string& sql);

// Runs SQL on FILE (created when missing), with the views' function
// host_setting answering NULL to any number of arguments (the host's takes
// one); a failure fails the test.
void execute(const std::string& file, const std::string& sql);

}  // namespace mm::test::host
