// What a run of a request read: each value its handler read of a binary
// element (the element walk's read hook, gui_server/frame/RequestReadHook.h),
// each attribute value the message framework's XML reader took into a field
// (platform/msg/XmlReadHook.h), and the rows of the main file its statements
// read (RowsReadWatch.h).  The corpus oracle varies each of them that names
// a stored entity (ReadVariants.h).
//
// Thread-safety: one ReadsWatch at a time per process, on the thread that
// drives the runs; the hooks note the reads of every thread meanwhile.
// REQUIRES: installReadHook() ran before the run's connections were opened.
#pragma once

#include <compare>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "gui_server/frame/RequestReadHook.h"
#include "oracles/RowsReadWatch.h"

namespace mm::test {

// A value read of a binary element: its type, how and from which byte it
// was read, and the bytes read (four or eight for a number, the text).
struct ElementRead {
  unsigned int type = 0;
  mm::request::test::ReadForm form = mm::request::test::ReadForm::Word32;
  size_t offset = 0;
  std::string value;
  auto operator<=>(const ElementRead&) const = default;
};

// An attribute value of an XML text taken into a field.
struct AttributeRead {
  std::string element;
  std::string attribute;
  std::string value;
  auto operator<=>(const AttributeRead&) const = default;
};

struct RunReads {
  std::set<ElementRead> elements;
  std::set<AttributeRead> attributes;
  std::vector<RowRead> rows;
};

class ReadsWatch {
 public:
  ReadsWatch();
  ~ReadsWatch();
  ReadsWatch(const ReadsWatch&) = delete;
  ReadsWatch& operator=(const ReadsWatch&) = delete;

  // What was read since the watch began.
  RunReads reads() const;

 private:
  static void elementRead(void* self, unsigned int type, mm::request::test::ReadForm form, size_t offset,
                          std::string_view value);
  static void attributeRead(void* self, const char* element, const char* attribute, const char* value);

  mutable std::mutex mutex_;
  RunReads reads_;
  RowsReadWatch rows_;
};

}  // namespace mm::test
