// The fuzz entry functions compiled into test_fuzz; one line per target.
#include "fuzz/FuzzTargets.h"

extern "C" {
// (entry declarations: extern "C" int mm_fuzz_<name>(const uint8_t*, size_t);)
int mm_fuzz_host_call(const uint8_t*, size_t);
int mm_fuzz_message_walker(const uint8_t*, size_t);
int mm_fuzz_xml_request(const uint8_t*, size_t);
int mm_fuzz_xml_unserialize(const uint8_t*, size_t);
}

namespace mm::fuzz {

const std::map<std::string, Entry>& targets() {
  static const std::map<std::string, Entry> all = {
      // {"<name>", &mm_fuzz_<name>},
      {"host_call", &mm_fuzz_host_call},
      {"message_walker", &mm_fuzz_message_walker},
      {"xml_request", &mm_fuzz_xml_request},
      {"xml_unserialize", &mm_fuzz_xml_unserialize},
  };
  return all;
}

}  // namespace mm::fuzz
