// The cloud storage vendors: their exported type ids, each a 32-bit
// constant under its own name, and the list of the vendors the console
// offers (GetCloudVendorList).  15 and 17 have no constant; only the eight
// vendors of the list are used here.
//
// Thread-safety: constants, and a function that keeps no state.
#pragma once

#include <vector>

namespace EVGui {
class CloudVendorInfo;
}  // namespace EVGui

extern const int AmazonS3;
extern const int MicrosoftAzure;
extern const int NIRVANIX_MFS;
extern const int RACKSPACE_CLOUD_FILES;
extern const int IRON_MOUNTAIN_ARCHIVE;
extern const int SUN_CLOUD;
extern const int SEATGATE_CLOUD;
extern const int EMC_ATMOS;
extern const int ATT_SYNAPTIC;
extern const int KV_OBJECT_SERVER;
extern const int HDS_HCP;
extern const int MEZEO_CS;
extern const int OPENSTACK;
extern const int CMCCoNest;
extern const int VerizonCloud;
extern const int GoogleCloud;
extern const int CARINGO_CASTOR;
extern const int DELL_DX_OBJECTSTORAGE;
extern const int DDN_WOS;
extern const int LOCAL_FILE;
extern const int Boost;

// Appends to LIST the eight vendors the console offers, in their fixed
// order, each with its type id (field 1), its name (field 2) and four
// further texts (field 4) in LOCALE, and its default service endpoint
// (field 3, a public host name, or empty).
void GetCloudVendorList(std::vector<EVGui::CloudVendorInfo>& list, int locale);
