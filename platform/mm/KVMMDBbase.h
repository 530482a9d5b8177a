// KVMMDBbase: the base of the media manager database interface classes
// (KVMMDB*), with the look-ups they share.
//
// Thread-safety: the parameter text look-up reads constant data only; the
// media type look-up reads through the calling thread's connection.
#pragma once

class KVMMDBbase {
 public:
  KVMMDBbase() = default;
  virtual ~KVMMDBbase() = default;
  KVMMDBbase(const KVMMDBbase&) = delete;
  KVMMDBbase& operator=(const KVMMDBbase&) = delete;

  // The message ids of the display name and of the description of the
  // media manager parameter NAME ("MMS2_CONFIG_<X>"): the string catalogue
  // entries "MMS2_CONFIG_STRING_<X>_PROPNAME" and "..._DETAILS".  0 with
  // both ids set when the catalogue holds both; otherwise 1 and the ids
  // left as they were.
  static int getConfigPropertyNameAndDescriptionEvEventCodes(const char* name, int& nameTextId,
                                                             int& descriptionTextId);

  // The id of the media type named NAME (MMMediaType.MediaTypeName, compared
  // without regard to case; the name is bound, never spliced); 0 when no
  // type has that name or the table cannot be read (logged).
  static int convertMedTypeString(const char* name);
};
