// The exported message catalogues: layout, numbering, the texts other parts
// of the system rely on, and the look-up by message id.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/log/EvGetLocText.h"
#include "platform/log/LocTextList.h"
#include "platform/log/catalogue/MessageCatalogue.h"

namespace {

// Ties together the three parallel lists of one catalogue: the key names, the English texts and
// the localized texts, all indexed by the same message number. The field last is the highest
// number in use, so valid entries run from 1 to last, with an empty entry at 0 and another at last
// + 1.
struct Catalogue {
  const char* name;
  const MmCatalogueEntry* keys;
  const MmCatalogueEntry* english;
  const MmCatalogueEntry* localized;
  unsigned last;
};

// The layout test walks this table, so a catalogue added here gets the same layout checks. The
// name is used only in the trace that says which catalogue a failure belongs to.
const Catalogue kCatalogues[] = {
    {"errors", MmEvErrors_KeyList, MmEvErrorsEnglish_MsgList, MmEvErrors_MsgList,
     mm::text::kErrorCatalogueLast},
    {"strings", MmStrings_KeyList, MmStringsEnglish_MsgList, MmStrings_MsgList,
     mm::text::kStringCatalogueLast},
};

// Each size is the highest message number plus the two empty end entries: 3126 + 2 = 3128 for
// errors and 1127 + 2 = 1129 for strings. Taking sizeof needs the lists declared as arrays with
// their bounds, not as pointers. The 16 bytes of an entry hold for a platform with 64-bit
// pointers.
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
    // Only the key and English lists are filled; the localized one follows other rules and is
    // checked further down.
    for (const auto* list : {c.keys, c.english}) {
      EXPECT_EQ(list[0].number, 0u);
      EXPECT_EQ(list[0].text, nullptr);
      EXPECT_EQ(list[c.last + 1].number, 0u);
      EXPECT_EQ(list[c.last + 1].text, nullptr);
      for (unsigned n = 1; n <= c.last; ++n) {
        // An entry's number must equal its index, because the other tests here reach entry n
        // directly as list[n]. The null check has to come before strlen, and as an ASSERT it ends
        // the test before a null text is read.
        ASSERT_EQ(list[n].number, n);
        ASSERT_NE(list[n].text, nullptr);
        ASSERT_GT(std::strlen(list[n].text), 0u);
      }
    }
    // The localized lists have the same length but hold no texts: every entry, both ends included,
    // has number 0 and a null text.
    for (unsigned n = 0; n <= c.last + 1; ++n) {
      ASSERT_EQ(c.localized[n].number, 0u);
      ASSERT_EQ(c.localized[n].text, nullptr);
    }
    // A set drops repeats, so two entries with the same key name would leave it smaller than the
    // count of entries.
    std::set<std::string> keys;
    for (unsigned n = 1; n <= c.last; ++n) keys.insert(c.keys[n].text);
    EXPECT_EQ(keys.size(), c.last) << "key names are unique";
  }
}

// Pins a few entries by number, so that an insertion or removal that shifts the numbering shows
// up. A null key or text leaves that half of a row unchecked; rows without a text also pass a null
// English list, which is then not indexed.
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
  // The suffix ",CLIENT" is 7 characters long. Asking for more than 7 keeps the subtraction from
  // wrapping below zero and leaves out a key that is nothing but the suffix.
  auto scoped = [](const char* key) {
    const std::string k = key;
    return k.size() > 7 && k.compare(k.size() - 7, 7, ",CLIENT") == 0;
  };
  // The count runs from 1 to the last number, because the end entries have null texts and a
  // std::string must not be built from null. Each true adds 1 to the sum.
  for (unsigned n = 1; n <= mm::text::kStringCatalogueLast; ++n) strings += scoped(MmStrings_KeyList[n].text);
  for (unsigned n = 1; n <= mm::text::kErrorCatalogueLast; ++n) errors += scoped(MmEvErrors_KeyList[n].text);
  EXPECT_EQ(strings + errors, 129);
}

// An id is a catalogue prefix in its upper part and a message number in its lower part. For
// example 0x400001ca is string number 0x1ca, which is 458, so the first two lines reach the same
// entry.
TEST(MessageCatalogue, LookUpByMessageId) {
  EXPECT_STREQ(mm::text::catalogueText(0x400001caUL), MmStringsEnglish_MsgList[0x1ca].text);
  EXPECT_STREQ(mm::text::catalogueText(0x40000000UL + 458), "Service Configuration");
  // Number 0 and the number just past the last, 1128, fall on the empty end entries and must give
  // null.
  EXPECT_EQ(mm::text::catalogueText(0x40000000UL), nullptr);
  EXPECT_EQ(mm::text::catalogueText(0x40000000UL + 1128), nullptr);
  EXPECT_EQ(mm::text::catalogueText(0x2300065cUL), nullptr);
  // This id needs more than 32 bits. Cut down to 32 it would be 0x40000001, a valid string id, so
  // the look-up must compare the full value.
  EXPECT_EQ(mm::text::catalogueText(0x140000001UL), nullptr);
  EXPECT_STREQ(mm::text::errorCatalogueText(2), "Failed to contact MediaAgent Service.");
  EXPECT_EQ(mm::text::errorCatalogueText(0), nullptr);
  // A negative code must give null just as 0 does.
  EXPECT_EQ(mm::text::errorCatalogueText(-5), nullptr);
  EXPECT_EQ(mm::text::errorCatalogueText(3127), nullptr);
  EXPECT_NE(mm::text::errorCatalogueText(3126), nullptr);
  EXPECT_EQ(mm::text::stringCatalogueText(1128), nullptr);
}

// The English texts that the rest of the system quotes for its message ids,
// looked up as handlers look them up (own list first, then the catalogues).
TEST(MessageCatalogue, QuotedTextsOfMessageIds) {
  // The prefix tells where a text is kept: 0x3e ids come from the error catalogue and 0x40 ids
  // from the string catalogue, while the 0x23 ids stand in the handlers' own list. Texts are
  // compared to the last character, so a trailing line break as in 0x4000000d or the double space
  // in 0x4000038b counts.
  const struct {
    unsigned long id;
    const char* text;
  } cases[] = {
      {0x4000000b, "Ready"},
      {0x4000000c, "Offline"},
      {0x4000000d, "Offline\n"},
      {0x4000002a, "N/A"},
      {0x4000042c, "Library is offline"},
      {0x40000347, "Device is not enabled or there are no controller/share paths that are online."},
      {0x400001ca, "Service Configuration"},
      {0x400001cb, "Data Aging"},
      {0x400003fa, "^1%s ^2%s Serial:^3%s"},
      {0x400003f8, "CPU ^1%d, Cores/CPU ^2%d, Threads/Core ^3%d, ^4%s"},
      {0x400003f9, "^1%d of ^2%d OK"},
      {0x40000384, "Disk I/O Test Success"},
      {0x40000383, "Disk I/O Test Failure"},
      {0x40000381, "S.M.A.R.T Health Good"},
      {0x40000380, "S.M.A.R.T Health Bad"},
      {0x400003db, "Disk replaced and data is being recovered."},
      {0x400003dc, "Replace action failed, please check MediaAgent logs"},
      {0x400003da, "Ready"},
      {0x400003d9, "Offline"},
      {0x400003dd, "IO Test Status [^1%s]\nS.M.A.R.T Status[^2%s]\nBrick Status [^3%s]"},
      {0x400003d8, "Good"},
      {0x400003d7, "Bad"},
      {0x230003c3, "Multiple"},
      {0x230005ff, "Good"},
      {0x23000600, "Bad"},
      {0x4000037c, "Nodes : Offline"},
      {0x4000037d, "Nodes : Online"},
      {0x40000385, "Nodes : Partly Online"},
      {0x4000037f, "Disks : Healthy"},
      {0x4000037e, "Disks : Faulty"},
      {0x40000382, "Disks : Partly Healthy"},
      {0x4000038a, "Online"},
      {0x4000038b, "^1%d of ^2%d  partitions online"},
      {0x3e0004e9, "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {0x3e000aa7, "Adding partitions is not supported for MediaAgents older than version 10."},
      {0x3e000040, "Failure to fetch information from Centore Database."},
      {0x3e0006d6, "Operation to update DDB access path is not allowed while the DDB is in use."},
      {0x3e000460, "Centore Media Manager service error has occurred."},
      {0x3e00095a,
       "The Deduplication database for this copy has not had any deduped backups run to "
       "it. Skipping reconstruction."},
      {0x3e0009af, "Deduplication Database is currently under maintenance."},
      {0x3e000943, "A Move Partition job is currently in progress for this deduplication database."},
      {0x3e000944, "Request for SIDB Reconstruction is already in progress for copy."},
      {0x3e000978,
       "Some deduplication partitions of this Storage Policy Copy are skipped due to "
       "reconstruction threshold. Skipping reconstruction. Please check event viewer for "
       "details."},
      {0x3e0009e5,
       "Cannot mark partition for recovery as one or more partitions of this "
       "Deduplication Engine are being resync-ed. Please try after sometime."},
      {0x3e000a51,
       "A Partition requires upgrade or is currently being upgraded for this "
       "deduplication database."},
      {0x3e000973,
       "The deduplication partition is still uninitialized. Not marking the partition "
       "for recovery."},
      {0x3e000a8d, "The deduplication partition is already marked for recovery."},
      {0x3e000974, "Successfully set the Store Partition for copy[^1%s] for recovery by user."},
      {0x3e0009c4,
       "Marked [^1%d] Deduplication Engines for resync. Note that engines hosted by "
       "MediaAgents lower than 10.0 SP6A are not eligible for resync."},
  };
  for (const auto& c : cases) {
    const char* text = mm::log::findLocText(c.id, 0);
    // An ASSERT ends the whole test, so the first id without a text hides the rows after it.
    ASSERT_NE(text, nullptr) << std::hex << c.id;
    EXPECT_STREQ(text, c.text) << std::hex << c.id;
  }
}

// Numbered placeholders take their arguments by number, so a text may use
// them in any order of its words.
TEST(MessageCatalogue, NumberedPlaceholdersAreFilledInTheirOrder) {
  // The arguments are given as texts even where the placeholder is %d, and they are put in as they
  // stand: "3" and "4" fill ^1%d and ^2%d.
  const struct {
    unsigned long id;
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {0x4000038b, {"3", "4"}, "3 of 4  partitions online"},
      {0x400003dd, {"Good", "Bad", "good brick"},
       "IO Test Status [Good]\nS.M.A.R.T Status[Bad]\nBrick Status [good brick]"},
      {0x400003f8, {"2", "8", "2", "Xeon"}, "CPU 2, Cores/CPU 8, Threads/Core 2, Xeon"},
      {0x3e000974, {"primary"}, "Successfully set the Store Partition for copy[primary] for recovery by user."},
  };
  for (const auto& c : cases) {
    mm::log::EventArguments args;
    // The loop takes each argument by reference, so the pointers lead into c.args, which outlives
    // the locText call below.
    for (const std::string& a : c.args) args.push_back(mm::log::EventArgument::fromText(a.c_str()));
    EXPECT_EQ(mm::log::locText(c.id, 0, args), c.text) << std::hex << c.id;
  }
  // The same text through the call that writes into a caller's buffer and takes its arguments as
  // plain numbers. The result is 25 characters long and fits in the 64 bytes with its terminator.
  char buffer[64];
  EvGetLocText(0x4000038b, buffer, sizeof buffer, 0, 5, 7);
  EXPECT_STREQ(buffer, "5 of 7  partitions online");
}

}  // namespace
