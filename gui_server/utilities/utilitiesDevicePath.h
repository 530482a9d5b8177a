// Device path helpers of the mount path area: the data-server bits of a
// device path's access flags, and the display form of a stored user name.
//
// Thread-safety: stateless.
#pragma once

#include <string>

// True when any of the bits 0x10, 0x20 and 0x80 of READWRITEACCESS (a device
// path's access flags) is set: the path reaches the device through a data
// server.
bool isDataServer(unsigned int readWriteAccess);

// Cuts the proxy password out of NAME, a stored user name of the form
// user!!proxy: in the proxy part after the last "!!", the text after the
// last ':' of the host part (the part after the last '@') is dropped with
// the ':', when that ':' is not the host part's first character
// (A!!B@C:P becomes A!!B@C).  A host part that starts with ':' loses the '@'
// and everything after it (A!!B@:P becomes A!!B).  A name without "!!", a
// proxy part without '@' and a host part without ':' stay as they are.
// For display only.
void RemoveProxyPasswordFromUserName(std::string& name);
