// The key service (Kvc): hexadecimal text to bytes, and a wrapped key
// opened under this installation's key file, or refused with a line that
// shows neither form of the key.
#include <gtest/gtest.h>

#include <string>

#include "platform/log/LogSink.h"
#include "platform/security/Kvc.h"
#include "support/TestDb.h"
#include "support/WrappedKeys.h"

namespace {

TEST(KeyService, HexadecimalTextToBytes) {
  struct Case {
    const char* hex;
    std::string bytes;
  };
  const Case cases[] = {{"00ff10", std::string("\x00\xff\x10", 3)}, {"ABcd", "\xab\xcd"}, {"", ""},
                        {"abc", ""},  {"0x12", ""}, {"12 34", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(Kvc::hex2bin(c.hex).view(), c.bytes);
  }
  EXPECT_EQ(Kvc::hex2bin(nullptr).getSize(), 0u);
}

class KeyUnwrap : public mm::test::DbTest {};

TEST_F(KeyUnwrap, OpensUnderTheKeyFileOrGivesNothing) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  const std::string hex = mm::test::wrapKey(key);
  EXPECT_EQ(Kvc::unWrapKey(hex.c_str()).view(), key);

  // One byte changed: nothing, and a line without either form of the key.
  std::string changed = hex;
  changed[changed.size() - 1] = changed.back() == '0' ? '1' : '0';
  mm::log::Capture log;
  EXPECT_EQ(Kvc::unWrapKey(changed.c_str()).getSize(), 0u);
  EXPECT_EQ(log.count(mm::log::Level::Error, "does not unwrap"), 1);
  EXPECT_FALSE(log.contains(key));
  EXPECT_FALSE(log.contains(hex.substr(0, 20)));
  EXPECT_EQ(Kvc::unWrapKey("not hex").getSize(), 0u);
}

}  // namespace
