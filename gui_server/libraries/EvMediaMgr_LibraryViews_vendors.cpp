// The cloud vendors: the exported vendor type ids, the fixed list of the
// vendors the console offers with their texts in a locale, and the XML
// request that answers it.
#include <string>
#include <vector>

#include "gui_server/libraries/CloudVendors.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

// In the order they are laid out.
const int AmazonS3 = 2;
const int MicrosoftAzure = 3;
const int NIRVANIX_MFS = 4;
const int RACKSPACE_CLOUD_FILES = 5;
const int IRON_MOUNTAIN_ARCHIVE = 6;
const int SUN_CLOUD = 7;
const int SEATGATE_CLOUD = 8;
const int EMC_ATMOS = 9;
const int ATT_SYNAPTIC = 10;
const int KV_OBJECT_SERVER = 11;
const int HDS_HCP = 12;
const int MEZEO_CS = 13;
const int OPENSTACK = 14;
const int CMCCoNest = 16;
const int VerizonCloud = 18;
const int GoogleCloud = 19;
const int CARINGO_CASTOR = 51;
const int DELL_DX_OBJECTSTORAGE = 52;
const int DDN_WOS = 54;
const int LOCAL_FILE = 63;
const int Boost = 80;

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetCloudVendorListXML";

// One vendor of the list: its type id, the message id of its name (the four
// ids after it are its further texts) and its default service endpoint.
struct Vendor {
  const int& type;
  unsigned long nameId;
  const char* endpoint;
};

const Vendor kVendors[] = {
    {AmazonS3, 0x23000A29, "s3.amazonaws.com"},
    {VerizonCloud, 0x23000A2E, "storage.cloud.verizon.com"},
    {GoogleCloud, 0x23000A33, "storage.googleapis.com"},
    {MicrosoftAzure, 0x23000A38, "blob.core.windows.net"},
    {NIRVANIX_MFS, 0x23000A3D, "services.nirvanix.com"},
    {RACKSPACE_CLOUD_FILES, 0x23000A42, "auth.api.rackspacecloud.com"},
    {OPENSTACK, 0x23000A47, ""},
    {IRON_MOUNTAIN_ARCHIVE, 0x23000A4C, ""},
};
constexpr int kFurtherTexts = 4;

}  // namespace

void GetCloudVendorList(std::vector<EVGui::CloudVendorInfo>& list, int locale) {
  const unsigned long textLocale = static_cast<unsigned long>(locale);
  for (const Vendor& vendor : kVendors) {
    EVGui::CloudVendorInfo record;
    record.setInt(1, vendor.type);
    record.setText(2, mm::libraryviews::viewText(vendor.nameId, textLocale));
    record.setText(3, vendor.endpoint);
    std::vector<std::string>* texts = record.texts(4);
    for (int i = 1; i <= kFurtherTexts; ++i) texts->push_back(mm::libraryviews::viewText(vendor.nameId + i, textLocale));
    list.push_back(record);
  }
}

long EvMediaMgr::onMsgGetCloudVendorListXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EVGui::GetCloudVendorListReq request;
  EVGui::GetCloudVendorListResp reply;
  mm::request::XmlViewFrame frame(*this, responder);
  if (frame.open(request, text, "Error [%d] return from EVGui::GetCloudVendorListReq::unserialize.")) {
    std::vector<EVGui::CloudVendorInfo> vendors;
    GetCloudVendorList(vendors, static_cast<int>(responder.identity().locale));
    MessageList* records = reply.list(1);
    for (const EVGui::CloudVendorInfo& vendor : vendors) records->append(vendor);
  }
  frame.answer(reply, text, "Error [%d] return from EVGui::GetCloudVendorListResp::serialize.");
  return 0;
}
