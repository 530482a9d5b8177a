// The texts of a drive row that the library information and the storage
// pool details show: its accessibility and its mount status.  The caller
// picks the locales, which differ between the two views.
#include <string>

#include "Db/Proc/MMGetDriveListWC.h"
#include "gui_server/EvMediaMgr_LibraryViews.h"

namespace mm::libraryviews {

namespace {

constexpr unsigned long kMsgDriveExtraAttribute = 0x40000343;
constexpr unsigned long kMsgDriveAttribute = 0x40000344;
constexpr unsigned long kMsgNotAccessible = 0x4000017F;
constexpr unsigned long kMsgAccessible = 0x40000180;
constexpr unsigned long kMsgAccessibleOther = 0x40000181;

}  // namespace

std::string driveAccessText(const MMGetDriveListWC_t& d, unsigned long attributeLocale, unsigned long locale) {
  if (d.o_isEnabled >= 1 && (d.o_attribute & 0x100) != 0) return viewText(kMsgDriveExtraAttribute, attributeLocale);
  if (d.o_isEnabled >= 1 && (d.o_attribute & 0x80) != 0) return viewText(kMsgDriveAttribute, attributeLocale);
  switch (d.o_isAccessible) {
    case 0:
      return viewText(kMsgNotAccessible, locale);
    case 1:
      return viewText(kMsgAccessible, locale);
    case 2:
      return viewText(kMsgAccessibleOther, locale);
    default:
      return "";
  }
}

std::string driveMountStatusText(int mountStatus, unsigned long locale) {
  static constexpr unsigned long kTexts[] = {0x40000341, 0x4000033F, 0x40000340, 0x40000342};
  if (mountStatus < 1 || mountStatus > 4) return "";
  return viewText(kTexts[mountStatus - 1], locale);
}

}  // namespace mm::libraryviews
