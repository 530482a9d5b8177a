// DBAnsiToUnicode: a text in the database's Unicode form.  Texts are UTF-8
// throughout, in requests and in the database alike, so the form is the
// text itself.
//
// Thread-safety: reentrant.
#pragma once

#include <string>
#include <string_view>

// Writes TEXT in the database's Unicode form into OUT (replacing what OUT
// held); non-zero on success.
int DBAnsiToUnicode(std::string_view text, std::string& out);
