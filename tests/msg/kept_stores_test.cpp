// Field stores kept from dropped messages: a message made or copied from a
// kept store holds nothing of the message before it, on this thread or
// across threads, for every field type.
#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"

namespace {

struct KeptCase {
  const char* name;
  std::function<VLMessageBase()> make;    // an empty message of the class
  std::function<void(VLMessageBase&)> fill;  // sets every field the class has
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongText(200, 'x');  // storage too large to keep

std::vector<KeptCase> keptCases() {
  return {
      {"texts_and_a_text_list", [] { return VLMessageBase(EVGui::CloudVendorInfo()); },
       [](VLMessageBase& m) {
         m.setInt(1, 7);
         m.setText(2, "vendor");
         m.setText(3, kLongText);
         *m.texts(4) = {"a", "b", kLongText};
       }},
      {"a_password", [] { return VLMessageBase(KvUsers::UserCredentials()); },
       [](VLMessageBase& m) {
         m.setText(1, "operator");
         m.setPassword(2, "s3cret");
       }},
      {"bytes", [] { return VLMessageBase(MediaManager::QChunkInfo()); },
       [](VLMessageBase& m) {
         m.setInt(1, 1);
         m.setInt(2, 2);
         m.setBytes(3, std::string("\0\x01key", 5));
         m.setInt(4, 5);
       }},
      {"nested_messages", [] { return VLMessageBase(KvEntities::MessageHeader()); },
       [](VLMessageBase& m) {
         m.object(1)->setInt(0, 9);
         m.object(2);
       }},
      {"a_message_list_and_a_number_list", [] { return VLMessageBase(EVGui::MMConfigCatagoryResp()); },
       [](VLMessageBase& m) {
         for (int i = 0; i < 100; ++i) {
           EVGui::MMConfigSubSystem item;
           item.setInt(1, i);
           item.setText(2, "category");
           m.list(1)->append(std::move(item));
         }
       }},
      {"an_object_and_a_number_list", [] { return VLMessageBase(App::SetMediaAgentPropertiesResp()); },
       [](VLMessageBase& m) {
         m.object(2);
         *m.numbers(3) = {1, 2, 3};
       }},
  };
}

class KeptStores : public testing::TestWithParam<KeptCase> {};

// A message made after others of its class were dropped is as new: every
// field unset, its written form the empty element.
TEST_P(KeptStores, AMessageMadeAfterOneWasDroppedHoldsNothingOfIt) {
  const KeptCase& c = GetParam();
  const VLMessageBase fresh = c.make();
  std::string emptyForm;
  ASSERT_EQ(0, fresh.serialize(emptyForm));
  for (int round = 0; round < 3; ++round) {
    {
      std::vector<VLMessageBase> dropped;
      for (int i = 0; i < 100; ++i) {
        dropped.push_back(c.make());
        c.fill(dropped.back());
      }
    }
    VLMessageBase next = c.make();
    EXPECT_EQ(fresh, next) << c.name;
    for (const mm::msg::MsgField& f : next.messageClass()->fields) EXPECT_FALSE(next.isSet(f.number)) << f.xmlName;
    std::string form;
    ASSERT_EQ(0, next.serialize(form));
    EXPECT_EQ(emptyForm, form);
    // Filled again, it holds the new values only.
    c.fill(next);
    VLMessageBase expected = c.make();
    c.fill(expected);
    EXPECT_EQ(expected, next);
  }
}

// A copy made from a kept store equals its original, and stays apart from it.
TEST_P(KeptStores, ACopyIntoAKeptStoreEqualsItsOriginal) {
  const KeptCase& c = GetParam();
  VLMessageBase original = c.make();
  c.fill(original);
  { VLMessageBase dropped = original; }
  const VLMessageBase copy = original;
  EXPECT_EQ(original, copy);
  original = c.make();
  EXPECT_NE(original, copy);
}

// Messages made on one thread and dropped on another, and stores a thread
// keeps when it ends, are given back without a leak or a second free (the
// sanitizer build checks both).
TEST_P(KeptStores, MessagesCrossThreadsAndThreadsEndWithStoresKept) {
  const KeptCase& c = GetParam();
  std::vector<VLMessageBase> made;
  std::thread maker([&] {
    for (int i = 0; i < 10; ++i) {
      made.push_back(c.make());
      c.fill(made.back());
    }
    VLMessageBase dropped = c.make();
    c.fill(dropped);
  });
  maker.join();
  std::thread dropper([&] { made.clear(); });
  dropper.join();
  VLMessageBase next = c.make();
  EXPECT_EQ(c.make(), next);
}

// The heap a thread holds in kept stores is bounded, whatever it dropped:
// dropping a thousand replies of 16 items each (about 6 MB were they all
// kept) leaves the thread holding less than a megabyte (the 256 KB bound,
// the thread's index of classes and the C library's own per-thread caches),
// and dropping as many again adds nothing but the allocator's noise.  (Under
// the sanitizers mallinfo2 reads 0 and the test says little.)
TEST(KeptStoresBound, WhatAThreadKeepsIsBoundedAndDoesNotGrow) {
  size_t afterFirst = 0, afterSecond = 0, before = 0;
  std::thread worker([&] {
    before = mallinfo2().uordblks;
    const auto dropMany = [] {
      std::vector<EVGui::MMConfigCatagoryResp> replies(1000);
      for (EVGui::MMConfigCatagoryResp& reply : replies) {
        for (int i = 0; i < 16; ++i) {
          EVGui::MMConfigSubSystem item;
          item.setInt(1, i);
          item.setText(2, std::string(60, 'n'));
          item.setText(3, std::string(60, 'd'));
          reply.list(1)->append(std::move(item));
        }
      }
    };
    dropMany();
    afterFirst = mallinfo2().uordblks;
    dropMany();
    afterSecond = mallinfo2().uordblks;
  });
  worker.join();
  EXPECT_LT(afterFirst, before + 1024 * 1024) << "held " << afterFirst - before;
  EXPECT_LE(afterSecond, afterFirst + 4096);
}

INSTANTIATE_TEST_SUITE_P(Classes, KeptStores, testing::ValuesIn(keptCases()),
                         [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

}  // namespace
