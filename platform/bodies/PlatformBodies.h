// The native bodies of platform/bodies/: procedure and query bodies that
// build or read message classes (see platform/db/NativeBody.h for the form).
// Each file of this folder opens its bodies with MM_NATIVE_BODY(name), or
// MM_NATIVE_READ_BODY(name) for one that only reads; the build lists and
// registers them.
#pragma once

#include "platform/db/NativeBody.h"

namespace mm::bodies {

// The generated list of this folder.
mm::db::NativeBodyList platformNativeBodies();

}  // namespace mm::bodies
