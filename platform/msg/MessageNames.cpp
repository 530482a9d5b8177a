// The names of binary element types that log lines show.  Rows are kept in
// ascending type order; a type without a row is shown by its number.
#include "platform/msg/MessageNames.h"

#include <algorithm>
#include <iterator>

namespace {

struct ElementName {
  int type;
  const char* name;
};

constexpr ElementName kNames[] = {
    {2051, "MSG_ELEMENT_RESULT"},
    {2052, "MSG_ELEMENT_ROW_END"},
    {4001, "MSG_ELEMENT_OPERATION"},
    {9310, "MSG_ELEMENT_SUMMARY_PAGE"},
    {9311, "MSG_ELEMENT_SUMMARY_PAGE_STATUS"},
};

static_assert(std::is_sorted(std::begin(kNames), std::end(kNames),
                             [](const ElementName& a, const ElementName& b) { return a.type < b.type; }),
              "element names must be in ascending type order");

}  // namespace

std::string getMessageName(int elementType) {
  const auto* it = std::lower_bound(std::begin(kNames), std::end(kNames), elementType,
                                    [](const ElementName& e, int t) { return e.type < t; });
  if (it != std::end(kNames) && it->type == elementType) return it->name;
  return std::to_string(elementType);
}
