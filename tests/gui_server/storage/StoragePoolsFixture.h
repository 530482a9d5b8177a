// The small database of the storage pools tests and the helpers that run
// their requests through the dispatcher and read the answers.
//
//   user 1 is the administrator (host setting), user 3 holds no right;
//   storage pool 20 "Scale Pool" (copy 120) is the scale-out pool 7 whose
//   node client group is "ScaleGroup", on library 2 "Scale lib"; its nodes
//   are the media agents the tests add with addNode.
// The list tests replace the pool list procedure by the rows of PoolRows
// (addPool); the space, node count and active device procedures read
// SpaceRows, NodeCountRows and DeviceRows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/LibraryViewsFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/BodyRegistry.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/RequestUser.h"
#include "support/TestDb.h"

namespace mm::test {

class StoragePoolsTest : public DbTest {
 protected:
  static constexpr int kAdmin = 1;
  static constexpr int kNobody = 3;
  static constexpr unsigned long long kList = 0x769697bf;
  static constexpr unsigned long long kDetails = 0x0db6a1fd;

  void SetUp() override {
    ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "1"), 0);
    db.insert("MMLibrary", {{"LibraryId", 2}, {"LibraryName", std::string("scale")},
                            {"AliasName", std::string("Scale lib")}, {"LibraryTypeId", 3}});
    db.insert("archGroup", {{"id", 20}, {"name", std::string("Scale Pool")}, {"flags", 256}, {"defaultCopy", 120}});
    db.insert("archGroupCopy", {{"id", 120}, {"archGroupId", 20}, {"SIDBStoreId", 0}});
    db.insert("MMSDSStoragePool", {{"StoragePoolId", 7}, {"StoragePoolName", std::string("ScaleGroup")},
                                   {"LibraryId", 2}, {"GDSPId", 20}, {"DisperseFactor", 6},
                                   {"RedundancyFactor", 2}, {"NodesPerBlock", 3}, {"StoragePoolStatus", 200}});
  }

  // A node of pool 7: media agent CLIENT (named "maCLIENT") in BLOCK.
  void addNode(int client, int block, int offlineReason = 0, int attribute = 0) {
    db.insert("APP_Client", {{"id", client}, {"name", "ma" + std::to_string(client)}});
    db.insert("MMHost", {{"ClientId", client}, {"OfflineReason", offlineReason}, {"Attribute", attribute},
                         {"MMHostEnabled", 1}, {"MMHostSoftState", 1}});
    db.insert("MMSDSStoragePoolNode", {{"StoragePoolId", 7}, {"ClientId", client}, {"BlockNum", block},
                                       {"Status", 1}, {"IsConfigured", 1}, {"CapacityBytes", 1000},
                                       {"FreeBytes", 400}});
  }

  // Runs the XML request TEXT of CODE through the dispatcher as USER; the
  // answer.
  std::string run(unsigned long long code, const std::string& request, int user = kAdmin) {
    auto info = std::make_unique<MessageInfo>();
    setRequestUser(*info, user);
    info->header.sequenceNumber = 77;
    std::string text = request;
    EvMediaMgr::RequestScope scope(mgr, *info);
    EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, code, text), text.empty() ? -1 : 0);
    return text;
  }
  // "code text" of a generic response, or "" when TEXT is none.
  static std::string failure(const std::string& text) {
    KVGui::GenericResp answer;
    if (answer.unserialize(text) != 0) return "";
    return std::to_string(answer.getInt(1)) + " " + answer.getText(2);
  }

  EvMediaMgr mgr;
};

}  // namespace mm::test
