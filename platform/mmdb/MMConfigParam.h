// The value of one media manager parameter (table MMConfigs), read on its
// own until the parameter store MMConfigsDB takes this over.
//
// Thread-safety: any thread; runs on the thread's connections.
#pragma once

namespace mm::mmdb {

// Sets VALUE and returns 0 when the parameter NAME exists; returns 100
// when it does not and another code on a database error (VALUE unchanged).
int readConfigParamValue(const char* name, int& value);

}  // namespace mm::mmdb
