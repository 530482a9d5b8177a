// getMessageName: the name of a binary element type, for log lines.
//
// Thread-safety: callable from any thread (the table is constant).
#pragma once

#include <string>

// The name of ELEMENTTYPE, or its decimal number when it has none.
std::string getMessageName(int elementType);
