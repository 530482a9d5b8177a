// The drive record that the library information and the storage pool
// details show for a drive row, and its accessibility and mount status
// texts.  The caller picks the locales, which differ between the two views.
#include <string>

#include "Db/Proc/MMGetDriveListWC.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "platform/msg/MessageClasses.h"

namespace mm::libraryviews {

namespace {

constexpr unsigned long kMsgDriveExtraAttribute = 0x40000343;
constexpr unsigned long kMsgDriveAttribute = 0x40000344;
constexpr unsigned long kMsgNotAccessible = 0x4000017F;
constexpr unsigned long kMsgAccessible = 0x40000180;
constexpr unsigned long kMsgAccessibleOther = 0x40000181;

// The attribute bits are tested before o_isAccessible, and 0x100 before 0x80, so an enabled drive
// with o_attribute 0x180 gets the extra attribute text. With o_isEnabled at 0 both bits are passed
// over and o_isAccessible alone decides; a value outside 0 to 2 gives an empty text.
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

}  // namespace

EVGui::DriveInfoWC driveRecord(const MMGetDriveListWC_t& d, unsigned long attributeLocale, unsigned long locale) {
  EVGui::DriveInfoWC drive;
  drive.setInt(1, d.o_driveId);
  drive.setText(2, d.o_aliasName);
  drive.setInt(3, d.o_dmsDrivePoolId);
  drive.setText(4, d.o_dmsDrivePoolName);
  drive.setText(5, d.o_driveTypeName);
  drive.setText(6, driveAccessText(d, attributeLocale, locale));
  drive.setText(7, viewText(d.o_isOnline != 0 ? kMsgOnline : kMsgOffline, locale));
  drive.setText(8, d.o_barCode);
  // A null job list becomes an empty text, so the field is set in every record.
  drive.setText(9, d.o_jobIdList != nullptr ? d.o_jobIdList : "");
  drive.setText(10, d.o_dmsDPMAName);
  return drive;
}

std::string driveMountStatusText(int mountStatus, unsigned long locale) {
  // The table is indexed by the status less one, and its message ids are not in numeric order:
  // status 1 gives 0x40000341, status 2 gives 0x4000033F. The range test below keeps the index
  // within 0 to 3, so 0 or 5 gives an empty text.
  static constexpr unsigned long kTexts[] = {0x40000341, 0x4000033F, 0x40000340, 0x40000342};
  if (mountStatus < 1 || mountStatus > 4) return "";
  return viewText(kTexts[mountStatus - 1], locale);
}

}  // namespace mm::libraryviews
