// The exported message catalogues: layout, numbering, the texts other parts
// of the system rely on, and the look-up by message id.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/log/catalogue/MessageCatalogue.h"

namespace {

struct Catalogue {
  const char* name;
  const MmCatalogueEntry* keys;
  const MmCatalogueEntry* english;
  const MmCatalogueEntry* localized;
  unsigned last;
};

const Catalogue kCatalogues[] = {
    {"errors", MmEvErrors_KeyList, MmEvErrorsEnglish_MsgList, MmEvErrors_MsgList,
     mm::text::kErrorCatalogueLast},
    {"strings", MmStrings_KeyList, MmStringsEnglish_MsgList, MmStrings_MsgList,
     mm::text::kStringCatalogueLast},
};

TEST(MessageCatalogue, Sizes) {
  EXPECT_EQ(sizeof MmEvErrors_KeyList / sizeof(MmCatalogueEntry), 3128u);
  EXPECT_EQ(sizeof MmEvErrorsEnglish_MsgList / sizeof(MmCatalogueEntry), 3128u);
  EXPECT_EQ(sizeof MmEvErrors_MsgList / sizeof(MmCatalogueEntry), 3128u);
  EXPECT_EQ(sizeof MmStrings_KeyList / sizeof(MmCatalogueEntry), 1129u);
  EXPECT_EQ(sizeof MmStringsEnglish_MsgList / sizeof(MmCatalogueEntry), 1129u);
  EXPECT_EQ(sizeof MmStrings_MsgList / sizeof(MmCatalogueEntry), 1129u);
  EXPECT_EQ(sizeof(MmCatalogueEntry), 16u);
}

TEST(MessageCatalogue, LayoutOfEveryList) {
  for (const auto& c : kCatalogues) {
    SCOPED_TRACE(c.name);
    for (const auto* list : {c.keys, c.english}) {
      EXPECT_EQ(list[0].number, 0u);
      EXPECT_EQ(list[0].text, nullptr);
      EXPECT_EQ(list[c.last + 1].number, 0u);
      EXPECT_EQ(list[c.last + 1].text, nullptr);
      for (unsigned n = 1; n <= c.last; ++n) {
        ASSERT_EQ(list[n].number, n);
        ASSERT_NE(list[n].text, nullptr);
        ASSERT_GT(std::strlen(list[n].text), 0u);
      }
    }
    for (unsigned n = 0; n <= c.last + 1; ++n) {
      ASSERT_EQ(c.localized[n].number, 0u);
      ASSERT_EQ(c.localized[n].text, nullptr);
    }
    std::set<std::string> keys;
    for (unsigned n = 1; n <= c.last; ++n) keys.insert(c.keys[n].text);
    EXPECT_EQ(keys.size(), c.last) << "key names are unique";
  }
}

TEST(MessageCatalogue, KnownEntries) {
  const struct {
    const MmCatalogueEntry* keys;
    const MmCatalogueEntry* english;
    unsigned n;
    const char* key;
    const char* text;
  } cases[] = {
      {MmEvErrors_KeyList, MmEvErrorsEnglish_MsgList, 1, "EV_E_MM_NOERROR",
       "Undefined software error occurred."},
      {MmEvErrors_KeyList, MmEvErrorsEnglish_MsgList, 2, "EV_E_MM_API_FAILURE",
       "Failed to contact MediaAgent Service."},
      {MmEvErrors_KeyList, nullptr, 184, "EV_E_MM_WRONG_LIBRARYTYPE,CLIENT", nullptr},
      {MmEvErrors_KeyList, nullptr, 3126, nullptr, nullptr},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 158,
       "MM_STRING_INVALID_MMS2CONFIG_PROPNAME_DETAIL,CLIENT",
       "There is no information available on the property you have selected."},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 458,
       "MM_CONFIG_SUBSYSTEM_MEDIAMANAGER_NAME,CLIENT", "Service Configuration"},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 459, "MM_CONFIG_SUBSYSTEM_DATAAGING_NAME,CLIENT",
       "Data Aging"},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 471, "MMS2_CONFIG_CHECK_USER_MA_RIGHT_PROPNAME",
       "Provide user with MediaAgent management rights additional capabilities for libraries, "
       "data paths, and storage policies"},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 472, "MMS2_CONFIG_CHECK_USER_MA_RIGHT_DETAILS",
       "User with MediaAgent Management rights can create and manage libraries and storage "
       "policies using the MediaAgents it has rights to access."},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 790,
       "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA_PROPNAME",
       "Pick new data for Scalable Resource Auxiliary Copy job"},
      {MmStrings_KeyList, MmStringsEnglish_MsgList, 791,
       "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA_DETAILS",
       "Periodically check for new data for Scalable Resource Auxiliary Copy job and pick them in "
       "the same job."},
      {MmStrings_KeyList, nullptr, 1, "MM_STRING_DEVICE_STATUS_DEFAULT", nullptr},
      {MmStrings_KeyList, nullptr, 1127, "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE_PROPNAME", nullptr},
  };
  for (const auto& c : cases) {
    if (c.key) {
      EXPECT_STREQ(c.keys[c.n].text, c.key) << c.n;
    }
    if (c.text) {
      EXPECT_STREQ(c.english[c.n].text, c.text) << c.n;
    }
  }
}

TEST(MessageCatalogue, ClientScopedKeys) {
  // The scope suffix ",CLIENT" marks 129 keys over the two catalogues.
  int strings = 0, errors = 0;
  auto scoped = [](const char* key) {
    const std::string k = key;
    return k.size() > 7 && k.compare(k.size() - 7, 7, ",CLIENT") == 0;
  };
  for (unsigned n = 1; n <= mm::text::kStringCatalogueLast; ++n) strings += scoped(MmStrings_KeyList[n].text);
  for (unsigned n = 1; n <= mm::text::kErrorCatalogueLast; ++n) errors += scoped(MmEvErrors_KeyList[n].text);
  EXPECT_EQ(strings + errors, 129);
}

TEST(MessageCatalogue, LookUpByMessageId) {
  EXPECT_STREQ(mm::text::catalogueText(0x400001caUL), MmStringsEnglish_MsgList[0x1ca].text);
  EXPECT_STREQ(mm::text::catalogueText(0x40000000UL + 458), "Service Configuration");
  EXPECT_EQ(mm::text::catalogueText(0x40000000UL), nullptr);
  EXPECT_EQ(mm::text::catalogueText(0x40000000UL + 1128), nullptr);
  EXPECT_EQ(mm::text::catalogueText(0x2300065cUL), nullptr);
  EXPECT_EQ(mm::text::catalogueText(0x140000001UL), nullptr);
  EXPECT_STREQ(mm::text::errorCatalogueText(2), "Failed to contact MediaAgent Service.");
  EXPECT_EQ(mm::text::errorCatalogueText(0), nullptr);
  EXPECT_EQ(mm::text::errorCatalogueText(-5), nullptr);
  EXPECT_EQ(mm::text::errorCatalogueText(3127), nullptr);
  EXPECT_NE(mm::text::errorCatalogueText(3126), nullptr);
  EXPECT_EQ(mm::text::stringCatalogueText(1128), nullptr);
}

}  // namespace
