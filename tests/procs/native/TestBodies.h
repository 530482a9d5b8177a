// The native bodies of tests/procs/native/, registered through a generated
// list exactly as the library's own folders are.
#pragma once

#include "platform/db/NativeBody.h"

namespace mm::test {

mm::db::NativeBodyList procsNativeBodies();

}  // namespace mm::test
