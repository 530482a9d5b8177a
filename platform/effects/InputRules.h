// The rules that outside text must pass before it may become part of a
// command: paths and barcodes, words that a remote shell will read, and any
// other value.  Each check returns the reason for a refusal, or nothing when
// the text may be used.  The reasons quote the offending text in printable
// form (see printable()), so they are safe to log.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mm::effects {

// A path or a barcode: refused when empty or when it holds a quote (', ", `)
// or a control character (below 0x20, or 0x7f).
std::optional<std::string> refusalOfPathOrBarcode(std::string_view what, std::string_view text);

// Any other outside value that becomes one argument word: refused when it
// holds a control character (an argument vector keeps every other byte as
// data).
std::optional<std::string> refusalOfValue(std::string_view what, std::string_view text);

// A word that a remote shell will read (each word of an ssh remote command,
// the remote user and host): refused unless it is non-empty and made only of
// letters, digits and the characters ._-/:@+ (ASCII only).  Argument vectors
// do not protect text that ssh hands to the remote shell, so nothing else may
// pass.
std::optional<std::string> refusalOfRemoteWord(std::string_view what, std::string_view text);

// An outside word that stands free in an argument vector: refused when it
// begins with '-', since the program would read it as an option.  Command
// applies it to every outside word, except the argument of an option the
// command itself names and words after an explicit end-of-options marker.
std::optional<std::string> refusalOfOptionLike(std::string_view what, std::string_view text);

// TEXT with every control character, quote, backslash and non-ASCII byte
// written as \xHH, so that a log line or a reason shows it on one line as it
// is.
std::string printable(std::string_view text);

}  // namespace mm::effects
