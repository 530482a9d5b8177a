// APP_Credentials_t: a stored account (credential) as
// MMMountPathDB::getCredentialInfo fills it.  A layout contract with that
// class: fields, order and widths are fixed.  Fields named IntN, BigN,
// TextN (N = position) have no meaning that this library reads; no secret
// is ever filled in.
//
// Ownership: owns its heap text (allocated with new[]), which the
// destructor frees; copies are deleted so it is freed once.
// Thread-safety: a record belongs to the thread that built it.
#pragma once

struct APP_Credentials_t {
  int credentialId = 0;
  char credentialName[1021] = {};
  int Int3 = 0;
  char Text4[1021] = {};
  char Text5[801] = {};
  char Text6[2049] = {};
  long long Big7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  char Text10[65] = {};
  char* Text11 = nullptr;  // owned; null when absent

  APP_Credentials_t() = default;
  ~APP_Credentials_t() {
    delete[] Text11;
    Text11 = nullptr;
  }
  APP_Credentials_t(const APP_Credentials_t&) = delete;
  APP_Credentials_t& operator=(const APP_Credentials_t&) = delete;
};
